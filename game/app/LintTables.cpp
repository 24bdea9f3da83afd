// The table checks of the content lint: the layouts of enemy.csv, story.csv and comments.csv,
// the values the screens accept, and what the tables make the game ask for.
#include "app/LintSupport.h"

#include <map>
#include <set>

namespace lint {

namespace {

// Checks the three text tables before the game uses them, adding findings to the shared Report and
// picture paths to the shared Requests. Each check loads its table, tests a row's cell count,
// reads its cells through Row, and then compares values within the row and across rows. A bad cell
// does not stop its row: the reader records the finding and hands back a value, so one run can
// list many faults. The story and comment checks end with a pass over what no row supplied.
constexpr int kCharacters = assets::kCharacters; // character ids 0 to 11 battle and talk at home
constexpr int kChapters = 13;    // story chapters 0 to 12
constexpr int kFirstTarget = 20; // the launch repair and a new cycle set needExp to 20 by hand

// The one list of situations the game asks for. checkComments uses it both to recognise a row's
// situation and to demand lines, so a new entry here at once requires a line for each character
// whom neverAsked does not exclude.
const std::map<int, const char*>& situations() {
    static const std::map<int, const char*> s = {
        {1, "on arrival"},          {3, "the 1- and 6-hour reminders"}, {4, "the one-day reminder"},
        {5, "the three-day reminder"}, {10, "in the daytime"},          {11, "in the evening"},
        {12, "at night"},           {13, "in the morning"},             {70, "when touched"},
        {71, "back from a battle"}};
    return s;
}

// Why a character never says lines of a situation; null when the game asks for them. Reminders
// go out once the story has begun (character 0 is story 0) and name the player's character, up
// to 12 while the last chapter plays. Home lines name the character at home: 0 to 9 (10 never
// gets there: chapter 10 runs on into 11, and a launch during it moves on to 11), and in heaven
// mode (11) the visitor, one of 2 to 9. Characters 0 and 1 never talk on their own.
const char* neverAsked(int chara, int situation) {
    const bool reminder = situation == 3 || situation == 4 || situation == 5;
    const bool ownTalk = situation >= 10 && situation <= 13;
    // Reminders are settled before the tests on single characters, because 10, 11 and 12 do get
    // them. Character 11 in situation 4 returns null here, while 11 in situation 70 goes on to the
    // heaven mode reason.
    if (reminder) return chara == 0 ? "story 0 schedules no reminders" : nullptr;
    if (chara == 10) return "character 10 never reaches the home screen";
    if (chara == 11) return "in heaven mode the visiting character speaks";
    if (chara == 12) return "character 12 only plays the last chapter";
    // Excludes only situations 10 to 13: character 1 needs no line for 12, but still needs one for
    // 70.
    if (ownTalk && chara <= 1) return "characters 0 and 1 never talk on their own";
    return nullptr;
}

// Reads a table; reports a missing or empty file and returns nothing then.
std::optional<std::vector<TableLine>> load(Report& report, const std::string& file, const char* role) {
    auto text = readFile(report.full(file));
    if (!text) {
        report.error(file, 1, std::string("missing: ") + role);
        return std::nullopt;
    }
    auto lines = tableLines(*text);
    // A file with only a header is treated like a missing one. Callers that get a value therefore
    // hold at least one row, which checkEnemies relies on when it takes lines->back().
    if (lines.empty()) {
        report.error(file, 1, "no rows after the header line");
        return std::nullopt;
    }
    return lines;
}

// A checked cell reader for one row: reports what does not fit and returns a default.
struct Row {
    // References, not copies: a Row is built inside the loop for one table line and must not
    // outlive it. The readers are const and can still add findings, since the report is reached
    // through a reference.
    Report& report;
    const std::string& file;
    const TableLine& t;

    // `range` says what the values mean when one is out of range.
    int whole(size_t column, const char* name, int min, int max = 2147483647, const char* range = nullptr) const {
        // The column is not bounds-checked here, so hasCells must have passed for the row first.
        const auto v = wholeNumber(t.cells[column]);
        if (!v) {
            report.error(file, t.line, "column " + std::to_string(column) + " (" + name + ") is '" +
                                           t.cells[column] + "', not a whole number");
            // The caller cannot tell this fallback from a real value. Where that would cause a
            // second, misleading finding, it calls wholeNumber on the cell again.
            return min;
        }
        // An out-of-range value is reported but returned as it is, not clamped: background 120
        // gives a finding and still comes back as 120, so callers must cope with values beyond the
        // limits.
        if (*v < min || *v > max) {
            report.error(file, t.line, "column " + std::to_string(column) + " (" + name + ") is " +
                                           std::to_string(*v) + (range ? std::string(": ") + range : ", out of range"));
        }
        return *v;
    }
    // Returns the cell unchanged, carriage return included. A cell holding only a carriage return
    // gets two findings, one for being empty and one for the return.
    std::string text(size_t column, const char* name) const {
        const std::string& s = t.cells[column];
        if (s.empty() || s == "\r") report.error(file, t.line, std::string("column ") + std::to_string(column) + " (" + name + ") is empty");
        if (s.find('\r') != std::string::npos)
            report.error(file, t.line, std::string("column ") + std::to_string(column) + " (" + name +
                                           ") ends in a carriage return, which the game shows");
        return s;
    }
};

// Guards the unchecked indexing in Row: `needed` must be at least the highest column read plus
// one, so reading column 7 of an enemy row takes 8. Longer rows pass.
bool hasCells(Report& report, const std::string& file, const TableLine& t, size_t needed, const char* what) {
    if (t.cells.size() >= needed) return true;
    report.error(file, t.line, "short row: " + std::to_string(t.cells.size()) + " cells, " + what + " needs " +
                                   std::to_string(needed));
    return false;
}

// ------------------------------------------------------------------ enemy.csv

void checkEnemies(Report& report) {
    const std::string file = "Csv/enemy.csv";
    auto lines = load(report, file, "the battles read their stages from it");
    if (!lines) return;
    for (size_t r = 0; r < lines->size(); ++r) {
        const TableLine& t = (*lines)[r];
        // The character is the row's position among the kept rows, not its id cell. A short row is
        // skipped below but still uses up its position, so the rows after it keep their numbers.
        const int id = static_cast<int>(r);
        if (id >= kCharacters) {
            report.warning(file, t.line, "row " + std::to_string(id) + ": characters above 11 never battle");
            continue;
        }
        if (!hasCells(report, file, t, 8, "a stage row (id, name, note, size, speed, hit points, experience, target)"))
            continue;
        Row row{report, file, t};
        const int rowId = row.whole(0, "id", 0);
        // The second reading keeps an unreadable id from being reported twice: whole has already
        // complained and returned 0, which would differ from the position on all rows but the
        // first.
        if (wholeNumber(t.cells[0]) && rowId != id)
            report.error(file, t.line, "id " + std::to_string(rowId) + " on the row of character " + std::to_string(id) +
                                           ": stages are read by position");
        row.text(1, "stage name");
        row.whole(3, "body size", 1);
        const auto speed = decimal(t.cells[4]);
        if (!speed || *speed < 0)
            report.error(file, t.line, "column 4 (speed) is '" + t.cells[4] + "', not a decimal of 0 or more");
        row.whole(5, "hit points", 1);
        row.whole(6, "experience", 1);
        const int target = row.whole(7, "experience target", 1);
        // Only the first row is tied to the fixed target. An unreadable cell came back as 1 and is
        // left out, as its own finding already covers it.
        if (id == 0 && wholeNumber(t.cells[7]) && target != kFirstTarget)
            report.error(file, t.line, "the first target is " + std::to_string(target) +
                                           ", but the launch repair and a new cycle set it to 20");
    }
    // Reported on the last row, where the table stops: 10 rows leave characters 10 and 11 without
    // a stage.
    if (lines->size() < static_cast<size_t>(kCharacters))
        report.error(file, lines->back().line, "only " + std::to_string(lines->size()) +
                                                   " of the 12 stage rows: characters 0 to 11 need one each");
}

// ------------------------------------------------------------------ story.csv

const char* kPlaceholders[] = {"__ME__", "__A__", "__B__"};

// The name placeholders and plates a row uses, as indexes 0 hero, 1 A, 2 B.
std::set<int> namesUsed(const std::string& text, int speaker) {
    // A set, so a row that has both the plate and the placeholder of one name gives one finding,
    // not two.
    std::set<int> used;
    for (int i = 0; i < 3; ++i)
        if (text.find(kPlaceholders[i]) != std::string::npos) used.insert(i);
    if (speaker == 1) used.insert(0);
    // Speaker numbers and name indexes cross over: speaker 3 is A at index 1, speaker 2 is B at
    // index 2.
    if (speaker == 3) used.insert(1);
    if (speaker == 2) used.insert(2);
    return used;
}

// "__WORD__" marks that the story screen does not know.
std::optional<std::string> unknownMark(const std::string& text) {
    // Looks at pairs of "__" from left to right and returns the first unknown mark, so a row
    // reports one at most.
    for (size_t at = text.find("__"); at != std::string::npos; at = text.find("__", at + 2)) {
        const size_t end = text.find("__", at + 2);
        if (end == std::string::npos) break;
        const std::string mark = text.substr(at, end + 2 - at);
        // More than four characters means something stands between the underscores; "____" is no
        // mark. The loop then allows only capitals A to Z, so "__a1__" is plain text.
        bool word = mark.size() > 4;
        for (size_t i = 2; i + 2 < mark.size(); ++i)
            if (!(mark[i] >= 'A' && mark[i] <= 'Z')) word = false;
        // Moves on by two characters only, so the closing "__" can open the next mark. In "__
        // __FOO__" the first pair encloses a space and is dropped, and the search from its second
        // "__" finds "__FOO__".
        if (!word) continue;
        // "__CHANGE__" is known here but is missing from kPlaceholders, as it uses no name.
        if (mark != "__ME__" && mark != "__A__" && mark != "__B__" && mark != "__CHANGE__") return mark;
        // Jumps to the closing "__" of a known mark, so that it is not taken as the opening of
        // another.
        at = end;
    }
    return std::nullopt;
}

void checkStory(Report& report, Requests& requests) {
    const std::string file = "Csv/story.csv";
    auto lines = load(report, file, "the story screen plays its chapters from it");
    if (!lines) return;
    static const char* who[] = {"the hero", "__A__", "__B__"};
    std::map<int, int> firstLine;  // chapter -> first line
    std::map<int, int> namedAt;    // name index -> line of its entry in chapter 0
    // The shake of body 11 lasts on one screen until body 24 shows; chapter 10 runs on into 11.
    int shakeLine = 0;
    int previousChapter = -1;
    for (const TableLine& t : *lines) {
        // A short row is dropped whole: it requests no pictures, does not count as a row of its
        // chapter and leaves the shake state alone.
        if (!hasCells(report, file, t, 7, "a story row (chapter, row, background, human, face, speaker, text)"))
            continue;
        Row row{report, file, t};
        const int chapter = row.whole(0, "chapter", 0, kChapters - 1, "the chapters are 0 to 12");
        const int bg = row.whole(2, "background", -1, 99, "-1 narration on black, 0 none, 1 to 99 a picture");
        const int human = row.whole(3, "human", 0, 99, "0 nobody, 1 to 99 a body");
        const int face = row.whole(4, "face", 0, 99, "0 none, 1 to 99 a face");
        const int speaker = row.whole(5, "speaker", -1, 3, "-1 name entry, 0 narrator, 1 the hero, 2 __B__, 3 __A__");
        const std::string text = row.text(6, "text");
        firstLine.emplace(chapter, t.line);
        // A change of chapter ends the shake, except from 10 to 11. Body 11 in chapter 10 followed
        // by body 5 in chapter 11 still warns; with chapter 12 in place of 11 it would not.
        if (chapter != previousChapter && !(previousChapter == 10 && chapter == 11)) shakeLine = 0;
        previousChapter = chapter;

        if (bg >= 1)
            requests.picture(assets::storyBackground(bg), file, t.line, "story background " + std::to_string(bg));
        if (human != 0)
            requests.picture(assets::bodyPicture(human), file, t.line, "body " + std::to_string(human));
        if (face >= 1)
            requests.picture(assets::facePicture(face), file, t.line, "face " + std::to_string(face));

        if (human >= 3 && human <= 8 && face == 0)
            report.warning(file, t.line, "body " + std::to_string(human) +
                                             " with face 0: its face fades out and stays hidden while the body stays");
        if (human == 11) {
            // Keeps the line where the shake began; a repeated body 11 does not move it. Zero
            // means no shake is running.
            if (!shakeLine) shakeLine = t.line;
        } else if (human == 24) {
            shakeLine = 0;
        } else if (human != 0 && shakeLine) {
            report.warning(file, t.line, "body " + std::to_string(human) + " shakes: the shake that body 11 began on line " +
                                             std::to_string(shakeLine) + " stops only when body 24 shows");
        }
        if (auto mark = unknownMark(text)) report.error(file, t.line, "unknown mark " + *mark + " in the text");

        if (speaker == -1) {
            // Stays -1 when the body fits no name, and then nothing is recorded as asked for.
            int name = -1;
            if (human == 21) name = text.find("主角") != std::string::npos ? 0 : 1;
            else if (human == 22) name = 2;
            else report.error(file, t.line, "a name entry needs human 21 (the hero with 主角 in the text, else __A__) or 22 (__B__)");
            if (chapter == 0 && name >= 0) namedAt.emplace(name, t.line);
            // Name entries skip the test below, so the text of an entry may hold a name that has
            // not been asked for yet.
            continue;
        }
        if (chapter == 0) {
            for (int n : namesUsed(text, speaker))
                if (!namedAt.count(n))
                    report.error(file, t.line, std::string("uses the name of ") + who[n] +
                                                   " before chapter 0 asks for it");
        }
    }
    for (int c = 0; c < kChapters; ++c)
        if (!firstLine.count(c)) report.error(file, 1, "chapter " + std::to_string(c) + " has no rows");
    // Without rows in chapter 0 the loop above has already reported the chapter, so three more
    // findings for its names would add nothing.
    if (firstLine.count(0)) {
        static const char* entry[] = {"the hero's name (human 21, text with 主角)", "__A__'s name (human 21)",
                                      "__B__'s name (human 22)"};
        for (int n = 0; n < 3; ++n)
            if (!namedAt.count(n)) report.error(file, firstLine[0], std::string("chapter 0 never asks for ") + entry[n]);
    }
}

// ------------------------------------------------------------------ comments.csv

void checkComments(Report& report, Requests& requests) {
    const std::string file = "Csv/comments.csv";
    auto lines = load(report, file, "the home screen and the reminders read their lines from it");
    if (!lines) return;
    std::map<int, int> idLine;
    std::set<std::pair<int, int>> covered;
    for (const TableLine& t : *lines) {
        if (!hasCells(report, file, t, 6, "a comment row (id, character, situation, note, line, face)")) continue;
        Row row{report, file, t};
        // Kept as an optional beside the reading by whole, which turns an unreadable id into 0.
        // Otherwise two unreadable ids would be reported as duplicates of each other.
        const auto id = wholeNumber(t.cells[0]);
        row.whole(0, "comment id", 0);
        if (id) {
            auto [it, fresh] = idLine.emplace(*id, t.line);
            if (!fresh)
                report.error(file, t.line, "comment id " + std::to_string(*id) + " is also on line " +
                                               std::to_string(it->second) + ": they would share one seen mark");
        }
        const int chara = row.whole(1, "character", 0);
        const int situation = row.whole(2, "situation", 0);
        const std::string text = row.text(4, "line");
        const int face = row.whole(5, "face", 0);
        // Character 12 is accepted here, unlike in enemy.csv, because reminders can name it.
        if (chara > kCharacters)
            report.warning(file, t.line, "character " + std::to_string(chara) + " never speaks");
        if (!situations().count(situation))
            report.warning(file, t.line, "situation " + std::to_string(situation) + " is never asked for");
        if ((situation == 3 || situation == 4 || situation == 5) && text.find('$') != std::string::npos)
            report.warning(file, t.line, "a reminder shows '$' as it stands");
        for (const char* p : kPlaceholders)
            if (text.find(p) != std::string::npos)
                report.warning(file, t.line, std::string("home lines and reminders show ") + p + " as it stands");
        if (face >= 1)
            requests.picture(assets::facePicture(face), file, t.line, "face " + std::to_string(face));
        // Unknown situations and characters above 12 have had their warning already, so only known
        // pairs are asked for a reason.
        if (situations().count(situation) && chara <= kCharacters)
            if (const char* why = neverAsked(chara, situation))
                report.error(file, t.line, "never shown: " + std::string(why));
        // A row covers its pair even when other cells of it had findings, so a faulty line is not
        // reported as a missing one too.
        covered.insert({chara, situation});
    }
    // Runs to 12 inclusive. Character 5 needs a line in all ten situations, character 0 only in 1,
    // 70 and 71, and character 12 only in 3, 4 and 5.
    for (int c = 0; c <= kCharacters; ++c)
        for (const auto& [s, when] : situations())
            if (!neverAsked(c, s) && !covered.count({c, s}))
                report.error(file, 1, "no line for character " + std::to_string(c) + " in situation " +
                                          std::to_string(s) + " (" + when + ")");
}

} // namespace

// The order decides who is named for a shared picture: Requests keeps the first request of a path,
// so a face used in both tables is traced to its story row. A table that fails to load does not
// stop the checks after it.
void checkTables(Report& report, Requests& requests) {
    checkEnemies(report);
    checkStory(report, requests);
    checkComments(report, requests);
}

} // namespace lint
