// The content lint over the shipped assets and over copies of them with one fault each: the
// copy links every shipped file and replaces or removes what a fixture of tests/data/lint names,
// so each case must report exactly its own errors, whatever else the shipped assets hold.
#include "app/DesktopLintReaders.h"
#include "core/Assets.h"

#include "../engine_services/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using svc_test::TempDir;

// Runs the asset lint over folders and compares its error lines as sets. A fault case builds an
// AssetCopy, changes a few files in it, lints it and subtracts the errors of baseline(), so that
// only what the fault added is compared. errors() replaces the folder by a fixed mark, without
// which the results of two temporary folders could never match. The last two tests work on the
// catalogue instead: one removes the listed files from a copy, the other adds entries to the list.
const std::string kShipped = TAPSTORY_ASSETS;
const std::string kFixtures = std::string(TAPSTORY_TEST_DATA) + "/lint";

// A folder that links every shipped asset, so that a case changes only what it names.
class AssetCopy {
public:
    // Folders are made for real and only files are links, so a case can remove or add entries
    // without touching the shipped folders.
    AssetCopy() {
        // The build's asset folder links the source's folders in, and one font names another.
        for (const auto& e : fs::recursive_directory_iterator(kShipped, fs::directory_options::follow_directory_symlink)) {
            // The path is taken as text. fs::relative would resolve the linked folders first and
            // could give a place outside the copy.
            const fs::path to = root() / e.path().lexically_relative(kShipped);
            if (e.is_directory()) fs::create_directories(to);
            else fs::create_symlink(fs::canonical(e.path()), to);
        }
    }
    fs::path root() const { return dir_.path(); }
    // Copies the files of a fixture folder over the assets; "remove.txt" lists assets to delete.
    void apply(const std::string& fixture) {
        // A fixture mirrors the layout of the asset folder: its Csv/story.csv takes the place of
        // the asset with the same relative path.
        const fs::path from = fs::path(kFixtures) / fixture;
        for (const auto& e : fs::recursive_directory_iterator(from)) {
            if (e.is_directory()) continue;
            const fs::path rel = fs::relative(e.path(), from);
            // The list itself is an instruction and is not copied into the assets.
            if (rel == "remove.txt") {
                std::ifstream list(e.path());
                for (std::string line; std::getline(list, line);)
                    if (!line.empty()) fs::remove(root() / line);
                continue;
            }
            // A fixture may bring a file in a folder that the assets do not have.
            fs::create_directories((root() / rel).parent_path());
            // The link has to go first, because copy_file refuses a target that exists.
            fs::remove(root() / rel);
            fs::copy_file(e.path(), root() / rel);
        }
    }
    void write(const std::string& rel, const std::string& text) {
        // Without this the stream would follow the link and overwrite the shipped file itself. The
        // folder of `rel` must already exist, as none is made here.
        fs::remove(root() / rel);
        std::ofstream(root() / rel, std::ios::binary) << text;
    }

private:
    TempDir dir_;
};

// What one run returned and printed, line by line in the order of output; the summary is the last
// line.
struct LintRun {
    int status = 0;
    std::vector<std::string> lines;
};

LintRun lint(const std::string& dir, const std::vector<assets::Asset>& catalogue = assets::catalogue()) {
    std::ostringstream out;
    LintRun r;
    // The copies link the shipped pictures: each is decoded once for the whole suite.
    static std::map<std::string, std::string> remembered;
    LintReaders readers = desktopLintReaders();
    // The readers get only a pointer, so the map has to outlive the run; being static, it also
    // carries the decoded results over to the next one.
    readers.remembered = &remembered;
    r.status = runLint(dir, readers, out, catalogue);
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) r.lines.push_back(line);
    return r;
}

// Error lines with the folder written as "{dir}", so that runs over different copies compare.
std::set<std::string> errors(const LintRun& run, const std::string& dir) {
    // A set drops the order and any repeated line, so cases compare content only.
    std::set<std::string> out;
    for (std::string line : run.lines) {
        if (line.find(": error: ") == std::string::npos) continue;
        // Only a leading folder is replaced: "<copy>/Csv/story.csv:4: error: ..." becomes
        // "{dir}/Csv/story.csv:4: error: ...".
        if (line.compare(0, dir.size(), dir) == 0) line = "{dir}" + line.substr(dir.size());
        out.insert(line);
    }
    return out;
}

// The errors of an unchanged copy: what every case starts from.
const std::set<std::string>& baseline() {
    // Computed once, on first use. The copy is gone when the lambda returns, but the strings no
    // longer name its folder and stay valid for every case.
    static const std::set<std::string> base = [] {
        AssetCopy copy;
        return errors(lint(copy.root().string()), copy.root().string());
    }();
    return base;
}

TEST(Lint, ShippedAssetsPass) {
    const LintRun run = lint(kShipped);
    std::string all;
    for (const auto& l : run.lines) all += l + "\n";
    EXPECT_EQ(run.status, 0) << all;
    ASSERT_FALSE(run.lines.empty());
    // rfind with position 0 tests for a prefix, so what follows the error count in the summary is
    // free to vary.
    EXPECT_EQ(run.lines.back().rfind("lint: 0 errors", 0), 0u) << all;
}

struct FaultCase {
    const char* name;
    // Runs inside the test on its own fresh copy, not when the list of cases is built.
    std::function<void(AssetCopy&)> make;
    std::set<std::string> expected;  // exactly the errors the fault adds
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FaultCase; without it a failure would print the raw bytes of the struct.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

// A comment table with one line for each character and situation the game asks for, then
// `extra` lines.
std::string comments(const std::function<bool(int, int)>& keep, const std::string& extra) {
    std::string t = "id,chara,situation,memo,text,face\n";
    int id = 1;
    for (int c = 0; c <= 12; ++c)
        for (int s : {1, 3, 4, 5, 10, 11, 12, 13, 70, 71}) {
            const bool reminder = s == 3 || s == 4 || s == 5;
            // Reminders go to characters 1 to 12. The other situations go to 0 to 9, except that 0
            // and 1 have no lines for 10 to 13. That makes 12 * 3 = 36 reminders, 8 * 7 = 56 lines
            // for characters 2 to 9 and 2 * 3 = 6 for 0 and 1: 98 in all.
            const bool said = reminder ? c >= 1 : c <= 9 && (c >= 2 || s < 10 || s > 13);
            // A row that `keep` refuses uses up no id, so the ids stay without gaps and all later
            // rows move up one line.
            if (said && keep(c, s))
                t += std::to_string(id++) + "," + std::to_string(c) + "," + std::to_string(s) + ",m,你好,1\n";
        }
    return t + extra;
}

const std::string kStageRow = ", a stage row (id, name, note, size, speed, hit points, experience, target) needs 8";

class LintFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(LintFault, ReportsExactlyItsOwnErrors) {
    const std::set<std::string>& base = baseline();
    AssetCopy copy;
    // Changes the copy before it is linted; the baseline came from another, unchanged copy.
    GetParam().make(copy);
    const std::string dir = copy.root().string();
    const LintRun run = lint(dir);
    std::set<std::string> added;
    for (const auto& e : errors(run, dir))
        if (!base.count(e)) added.insert(e);
    EXPECT_EQ(run.status, 1);
    // Messages have to match to the letter, line numbers included, so a fault that sets off a
    // second error must list that one too.
    EXPECT_EQ(added, GetParam().expected);
}

// The last argument turns each case's name into part of the test's name, so names must be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Assets, LintFault,
    ::testing::Values(
        FaultCase{"MissingPicture", [](AssetCopy& c) { c.apply("missing_picture"); },
                  {"{dir}/Images/btn_skip.png:1: error: Images/btn_skip.png is missing (the skip button)"}},
        FaultCase{"PictureThatDoesNotDecode", [](AssetCopy& c) { c.apply("broken_picture"); },
                  {"{dir}/Images/title.png:1: error: Images/title.png is not a PNG or JPEG picture (the title)"}},
        FaultCase{"SoundThatIsNoMp3", [](AssetCopy& c) { c.apply("broken_sound"); },
                  {"{dir}/Sounds/se_sun.mp3:1: error: Sounds/se_sun.mp3 is not an MP3 stream at byte 0 (a sound effect)"}},
        FaultCase{"SoundCutShort",
                  [](AssetCopy& c) {
                      // One whole frame (MPEG-1 layer III, 128 kbit/s, 44.1 kHz: 417 bytes), then
                      // the start of a second one.
                      const std::string header = "\xff\xfb\x90\x64";
                      // 4 header bytes and 413 zeros fill the 417 of the first frame; the second
                      // header has only 6 bytes after it, so the stream ends inside frame 2.
                      c.write("Sounds/se_puyon1.mp3", header + std::string(413, '\0') + header + std::string(6, '\0'));
                  },
                  {"{dir}/Sounds/se_puyon1.mp3:1: error: Sounds/se_puyon1.mp3 is cut short in frame 2 (a sound effect)"}},
        FaultCase{"FontOfAnotherFamily",
                  [](AssetCopy& c) {
                      const fs::path font = c.root() / "fonts/rounded-mplus-1c-medium.ttf";
                      // Takes away the link, since copy_file would throw on an existing target.
                      fs::remove(font);
                      // The case needs this font installed on the machine; copy_file throws when
                      // it is not there.
                      fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", font);
                  },
                  {"{dir}/fonts/rounded-mplus-1c-medium.ttf:1: error: fonts/rounded-mplus-1c-medium.ttf is the face "
                   "\"DejaVu Sans\", not \"Noto Sans CJK SC\" (a font of the game's labels)"}},
        FaultCase{"ShortEnemyRow", [](AssetCopy& c) { c.apply("short_row"); },
                  {"{dir}/Csv/enemy.csv:6: error: short row: 4 cells" + kStageRow}},
        FaultCase{"MissingChapter", [](AssetCopy& c) { c.apply("missing_chapter"); },
                  {"{dir}/Csv/story.csv:1: error: chapter 7 has no rows"}},
        FaultCase{"StoryBackgroundWithoutPicture", [](AssetCopy& c) { c.apply("missing_background"); },
                  {"{dir}/Csv/story.csv:13: error: Images/story/bg_15.jpg is missing (story background 15)"}},
        FaultCase{"NameUsedBeforeItsEntry", [](AssetCopy& c) { c.apply("name_before_entry"); },
                  {"{dir}/Csv/story.csv:4: error: uses the name of __A__ before chapter 0 asks for it"}},
        FaultCase{"CommentsMissingASituationAndSharingAnId",
                  [](AssetCopy& c) {
                      c.write("Csv/comments.csv",
                              comments([](int ch, int s) { return !(ch == 5 && s == 71); }, "7,2,1,m,又见面了,1\n"));
                  },
                  {"{dir}/Csv/comments.csv:1: error: no line for character 5 in situation 71 (back from a battle)",
                   "{dir}/Csv/comments.csv:99: error: comment id 7 is also on line 8: they would share one seen mark"}},
        FaultCase{"CommentsThatAreNeverShown",
                  [](AssetCopy& c) {
                      c.write("Csv/comments.csv", comments([](int, int) { return true; },
                                                           "900,10,1,m,你好,1\n901,1,12,m,晚安,1\n902,0,3,m,快来,1\n"));
                  },
                  {"{dir}/Csv/comments.csv:100: error: never shown: character 10 never reaches the home screen",
                   "{dir}/Csv/comments.csv:101: error: never shown: characters 0 and 1 never talk on their own",
                   "{dir}/Csv/comments.csv:102: error: never shown: story 0 schedules no reminders"}},
        FaultCase{"FirstTargetIsNot20",
                  [](AssetCopy& c) {
                      // The row has all 8 cells, so it is not reported as short. Being the only
                      // row, it also brings the error about the missing stages, which is why two
                      // are expected.
                      c.write("Csv/enemy.csv", "id,name,note,size,speed,hp,exp,need\n0,种子,x,150,1.0,1,2,25\n");
                  },
                  {"{dir}/Csv/enemy.csv:2: error: the first target is 25, but the launch repair and a new cycle set it to 20",
                   "{dir}/Csv/enemy.csv:2: error: only 1 of the 12 stage rows: characters 0 to 11 need one each"}},
        FaultCase{"SpeakerAndBackgroundOutOfRange",
                  [](AssetCopy& c) {
                      std::ifstream in(kFixtures + "/missing_chapter/Csv/story.csv");
                      std::string story((std::istreambuf_iterator<char>(in)), {});
                      c.write("Csv/story.csv", story + "7,7-1,-2,0,0,5,第七章\n");
                  },
                  {"{dir}/Csv/story.csv:18: error: column 2 (background) is -2: -1 narration on black, 0 none, 1 to 99 "
                   "a picture",
                   "{dir}/Csv/story.csv:18: error: column 5 (speaker) is 5: -1 name entry, 0 narrator, 1 the hero, 2 __B__, "
                   "3 __A__"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The lint checks what the asset catalogue lists: with every catalogued file taken out of the
// folder, each one is reported missing (by the table line that names it first, or by itself).
TEST(Lint, ReportsEveryCataloguedAssetThatIsMissing) {
    const auto catalogue = assets::catalogue();
    ASSERT_FALSE(catalogue.empty());
    AssetCopy copy;
    // Removes the links of the copy, never the shipped files. An asset listed twice does no harm,
    // as removing a path that is already gone only returns false.
    for (const auto& a : catalogue) fs::remove(copy.root() / a.path);
    const std::string dir = copy.root().string();
    const LintRun run = lint(dir);
    const auto found = errors(run, dir);
    std::string unreported;
    for (const auto& a : catalogue) {
        // Leaves out the place before the error and the purpose in the brackets, because a missing
        // file may be reported from the table line that names it.
        const std::string said = ": error: " + a.path + " is missing (";
        if (std::none_of(found.begin(), found.end(), [&](const std::string& e) { return e.find(said) != std::string::npos; }))
            unreported += a.path + "\n";
    }
    EXPECT_EQ(run.status, 1);
    // On failure the difference shows the path of each asset that was not reported.
    EXPECT_EQ(unreported, "");
}

// An asset added to the catalogue is checked from then on, by the check of its kind.
TEST(Lint, ChecksAnAssetAddedToTheCatalogue) {
    using assets::Kind;
    // The first four name files that do not exist, one each for four kinds. The last names a table
    // that does exist, so it gets past the check for a missing file and must fail on its content.
    const std::pair<assets::Asset, std::string> added[] = {
        {{"Images/img_not_shipped.png", Kind::Picture, "a new picture"},
         "{dir}/Images/img_not_shipped.png:1: error: Images/img_not_shipped.png is missing (a new picture)"},
        {{"Particles/p_not_shipped.plist", Kind::Particles, "a new effect"},
         "{dir}/Particles/p_not_shipped.plist:1: error: Particles/p_not_shipped.plist is missing (a new effect)"},
        {{assets::soundPath("se_not_shipped"), Kind::Effect, "a new sound"},
         "{dir}/Sounds/se_not_shipped.mp3:1: error: Sounds/se_not_shipped.mp3 is missing (a new sound)"},
        {{"fonts/not-shipped.ttf", Kind::Font, "a new font"},
         "{dir}/fonts/not-shipped.ttf:1: error: fonts/not-shipped.ttf is missing (a new font)"},
        {{"Csv/enemy.csv", Kind::Music, "a table listed as music"},
         "{dir}/Csv/enemy.csv:1: error: Csv/enemy.csv is not an MP3 stream at byte 0 (a table listed as music)"},
    };
    auto catalogue = assets::catalogue();
    std::set<std::string> expected;
    for (const auto& [asset, error] : added) {
        catalogue.push_back(asset);
        expected.insert(error);
    }
    // Lints the shipped folder directly, which is possible because only the catalogue differs and
    // no file is changed.
    const LintRun run = lint(kShipped, catalogue);
    EXPECT_EQ(run.status, 1);
    // No baseline is subtracted, so this also relies on the shipped assets having no errors of
    // their own.
    EXPECT_EQ(errors(run, kShipped), expected);
}

} // namespace
