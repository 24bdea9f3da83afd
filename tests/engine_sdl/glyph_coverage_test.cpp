// Whether a text can be drawn in the game's fonts, rather than as the font's empty box: the
// window's faces, the headless backend's reading of the same files and a page's list of the whole
// faces give one answer for every font the game draws names in.
#include "backends/sdl/glyph_list.h"
#include "engine/files.h"
#include "engine/headless.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/sdl.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace eng::testing {
namespace {

namespace fs = std::filesystem;

struct TextCase {
    const char* what;
    const char* text;
    bool drawable;
};

// One undrawable letter refuses the whole text: "小明" passes, yet "小明😀" fails. Letters that show
// nothing, such as U+200B or the line break, do not count against it, and a text with no letters
// passes too.
const TextCase kTexts[] = {
    {"ASCII", "Hello, 123 ~!", true},
    {"common hanzi", "小明", true},
    {"rare hanzi of the face, outside GB 2312 (what the page's first load has)", "堃喆", true},
    {"a hanzi of extension A", "㐀", true},
    {"a hanzi the face lacks (extension B)", "\U00020000", false},
    {"an emoji", "😀", false},
    {"a name with an emoji after it", "小明😀", false},
    {"a private-use code point", "\uE000", false},
    {"the replacement character of broken bytes", "\uFFFD", false},
    {"the empty text", "", true},
    {"invisible characters the face lacks (drawn as nothing)", "\u200B小\u200D明\uFEFF", true},
    {"a line break", "第一\n第二", true},
};

const char* const kGameFonts[] = {"fonts/rounded-mplus-1c-medium.ttf", "fonts/rounded-mplus-1c-heavy.ttf",
                                  "fonts/rounded-mplus-1m-bold.ttf"};

// canDrawText takes no engine, so the caller must make one first and keep it alive across this
// call. The backend name only labels failures. Three fonts by twelve texts make 36 checks.
void expectTheTable(const char* backend) {
    for (const char* font : kGameFonts)
        for (const TextCase& c : kTexts)
            EXPECT_EQ(canDrawText(font, c.text), c.drawable) << backend << ", " << font << ": " << c.what;
}

// collect is a plain function with no object to write to, so it reaches the current list through
// this pointer. While it is null, messages are dropped.
std::vector<std::string>* g_warnings = nullptr;
void collect(log::Level l, std::string_view text) {
    if (l >= log::Level::Warn && g_warnings) g_warnings->emplace_back(text);
}
// Only one may live at a time: a second would take over the pointer, and its end would leave the
// first one deaf. Tests declare it before the engine, so messages from making the engine are
// caught and, as locals die in reverse order, those from its destruction too.
struct Warnings {
    std::vector<std::string> lines;
    Warnings() {
        g_warnings = &lines;
        log::setSink(collect);
    }
    ~Warnings() {
        log::setSink(nullptr);
        g_warnings = nullptr;
    }
};

std::unique_ptr<Engine> offscreen(const std::string& assets, const std::string& glyphList = {}) {
    SdlOptions o;
    o.offscreen = true;
    o.assets = assets;
    o.writable = fs::temp_directory_path().string();
    o.glyphList = glyphList;
    return makeSdlEngine(o);
}

TEST(GlyphCoverage, TheWindowAnswersFromTheFacesItDrawsWith) {
    auto engine = offscreen(TAPSTORY_ASSETS);
    ASSERT_TRUE(engine);
    expectTheTable("sdl");
}

TEST(GlyphCoverage, TheHeadlessBackendGivesTheWindowsAnswers) {
    Warnings warnings;
    HeadlessOptions o;
    o.assets = TAPSTORY_ASSETS;
    auto engine = makeHeadlessEngine(o);
    expectTheTable("null");
    // front() on an empty list would be undefined, but gtest evaluates the streamed part only when
    // the check has failed, and then there is a line.
    EXPECT_TRUE(warnings.lines.empty()) << warnings.lines.front();
}

TEST(GlyphCoverage, AMissingFontNeverRefusesATextInTheHeadlessBackend) {
    Warnings warnings;
    HeadlessOptions o;
    o.assets = TAPSTORY_ASSETS;
    auto engine = makeHeadlessEngine(o);
    // With a font that can be read, the table refuses the last two of these; here no face was
    // read, so there is no ground to refuse.
    for (const char* text : {"小明", "😀", "\uE000"})
        EXPECT_TRUE(canDrawText("fonts/no-such-font.ttf", text)) << text;
    ASSERT_EQ(warnings.lines.size(), 1u) << "said once for the file";
    EXPECT_NE(warnings.lines[0].find("fonts/no-such-font.ttf"), std::string::npos) << warnings.lines[0];
    EXPECT_TRUE(canDrawText("", "😀")) << "the headless backend has no system font to ask";
}

TEST(GlyphCoverage, AMissingFontInTheWindowAnswersForTheSystemFaceThatDrawsInstead) {
    auto engine = offscreen(TAPSTORY_ASSETS);
    ASSERT_TRUE(engine);
    EXPECT_TRUE(canDrawText("fonts/no-such-font.ttf", "小明堃"));
    EXPECT_FALSE(canDrawText("fonts/no-such-font.ttf", "😀"));
    EXPECT_FALSE(canDrawText("", "😀")) << "the system font";
}

TEST(GlyphCoverage, AnInvisibleLetterTheFaceLacksIsDrawnAsNothingAndAnEmojiAsABox) {
    auto engine = offscreen(TAPSTORY_ASSETS);
    ASSERT_TRUE(engine);
    Platform& p = engine->platform();
    for (float outline : {0.0f, 2.0f}) {
        const FontSpec font{"fonts/rounded-mplus-1c-medium.ttf", 30, outline};
        for (char32_t invisible : {U'\u200B', U'\u200D', U'\uFEFF', U'\u2060'}) {
            EXPECT_FALSE(p.glyph(font, invisible).texture) << std::hex << uint32_t(invisible);
            EXPECT_EQ(p.advance(font, invisible), 0) << std::hex << uint32_t(invisible);
        }
        // The box is a real texture with a width, so getting a texture is no proof that the face
        // has the letter; canDrawText has to tell the two apart.
        EXPECT_TRUE(p.glyph(font, U'\U0001F600').texture) << "what a name with an emoji would show";
        EXPECT_GT(p.advance(font, U'\U0001F600'), 0);
    }
}

// A page's first load has cut-down faces; the whole faces' list answers in their place. Here the
// faces are a Latin font named as the game's, which has no hanzi at all.
class PageFaces : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(TAPSTORY_GLYPH_LIST)) GTEST_SKIP() << "no " << TAPSTORY_GLYPH_LIST << " (fontTools missing)";
        ASSERT_TRUE(fs::exists(kLatin)) << "fonts-dejavu-core";
        // The process id keeps parallel runs apart. Tests in one process share the path, so each
        // must clear it, or create_symlink would throw on the names left behind.
        dir_ = fs::temp_directory_path() / ("tapstory-page-faces-" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "fonts");
        for (const char* font : kGameFonts)
            fs::create_symlink(kLatin, dir_ / font);
        fs::create_symlink(kLatin, dir_ / "fonts/other.ttf");
        fs::copy_file(TAPSTORY_GLYPH_LIST, dir_ / "fonts/coverage.txt");
    }
    void TearDown() override {
        std::error_code ec;
        // The links are removed, not the font they point to. After a skip dir_ is still empty and
        // nothing is removed; the error code keeps a failed removal from throwing.
        fs::remove_all(dir_, ec);
    }
    static constexpr const char* kLatin = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    fs::path dir_;
};

TEST_F(PageFaces, AreAnsweredForByTheWholeFacesList) {
    auto engine = offscreen(dir_.string(), "fonts/coverage.txt");
    ASSERT_TRUE(engine);
    expectTheTable("page");
    // This is the same font file as behind the three game names, so their different answer for 小明
    // can only come from the list.
    EXPECT_FALSE(canDrawText("fonts/other.ttf", "小明")) << "a face the list does not name answers itself";
    EXPECT_TRUE(canDrawText("fonts/other.ttf", "Hello"));
}

TEST_F(PageFaces, WithoutTheListAnswerForThemselves) {
    Warnings warnings;
    fs::remove(dir_ / "fonts/coverage.txt");
    auto engine = offscreen(dir_.string(), "fonts/coverage.txt");
    ASSERT_TRUE(engine);
    EXPECT_FALSE(canDrawText(kGameFonts[0], "小明"));
    EXPECT_TRUE(canDrawText(kGameFonts[0], "Hello"));
    EXPECT_FALSE(warnings.lines.empty()) << "the missing list is said";
}

struct ListCase {
    const char* what;
    const char* text;
    // Counts lines, not words. One bad word drops its whole line, so "medium.ttf: 41 110000" gives
    // 1 here and -1 even for U+41.
    int badLines;
    // Answers for medium.ttf: U+41, U+4E00, U+4E01, U+9FA5, U+1F600 (-1: the list does not name it)
    int answers[5];
};

TEST(GlyphList, ReadsFacesRangesAndRefusesWhatItCannotRead) {
    const char32_t asked[5] = {0x41, 0x4E00, 0x4E01, 0x9FA5, 0x1F600};
    const ListCase cases[] = {
        {"one face", "medium.ttf: 20-7e 4e00\n", 0, {1, 1, 0, 0, 0}},
        {"two faces of one map, comments, ranges out of order and overlapping",
         "# a comment\n\nheavy.ttf medium.ttf: 9fa0-9fa5 4e00-4e01 4e01-4e05 41\n", 0, {1, 1, 1, 1, 0}},
        {"another face only", "heavy.ttf: 20-7e\n", 0, {-1, -1, -1, -1, -1}},
        {"a word that is no code point", "medium.ttf: 20-7e 4e0g\n", 1, {-1, -1, -1, -1, -1}},
        {"a range that runs backwards", "medium.ttf: 7e-20\n", 1, {-1, -1, -1, -1, -1}},
        {"past the last code point", "medium.ttf: 41 110000\n", 1, {-1, -1, -1, -1, -1}},
        {"no colon", "medium.ttf 20-7e\n", 1, {-1, -1, -1, -1, -1}},
        {"a bad line beside a good one", "heavy.ttf: zz\r\nmedium.ttf: 1f600\r\n", 1, {0, 0, 0, 0, 1}},
        {"nothing", "", 0, {-1, -1, -1, -1, -1}},
    };
    for (const ListCase& c : cases) {
        // Starts at a value no case expects, so a parse that never wrote the count would fail.
        int bad = -1;
        const sdl::GlyphList list = sdl::GlyphList::parse(c.text, &bad);
        EXPECT_EQ(bad, c.badLines) << c.what;
        for (int i = 0; i < 5; ++i) {
            // The list names bare files and the question carries a folder, so the match is on the
            // file name. An empty result means an unlisted face, not a missing letter: "heavy.ttf:
            // 20-7e" gives -1 for medium.ttf, while "medium.ttf: 20-7e 4e00" gives 0 for U+4E01.
            const auto has = list.has("fonts/medium.ttf", asked[i]);
            const int got = has ? int(*has) : -1;
            EXPECT_EQ(got, c.answers[i]) << c.what << ", U+" << std::hex << uint32_t(asked[i]);
        }
    }
}

} // namespace
} // namespace eng::testing
