// The game's fonts resolve to the Simplified Chinese face of Noto Sans CJK, and every letter the
// game shows has a glyph in it.
#include "backends/sdl/sdl_platform.h"
#include "engine/log.h"
#include "offscreen_fixture.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <vector>

namespace eng::testing {
namespace {

const std::string kFonts = std::string(TAPSTORY_ASSETS) + "/fonts/";

struct FaceCase {
    std::string path;
    const char* style;
};

TEST(FontFaces, EveryGameFontIsTheSimplifiedChineseFace) {
    const FaceCase cases[] = {
        {kFonts + "rounded-mplus-1c-medium.ttf", "Regular"},
        {kFonts + "rounded-mplus-1c-heavy.ttf", "Bold"},
        {kFonts + "rounded-mplus-1m-bold.ttf", "Bold"},
        {"", "Regular"}, // the system font
        // Without the made files the same faces come from the system's collections.
        {"/nonexistent/fonts/rounded-mplus-1c-medium.ttf", "Regular"},
        {"/nonexistent/fonts/rounded-mplus-1c-heavy.ttf", "Bold"},
        // A collection opened by its path gives its SC face, never its first (Japanese) one.
        {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", "Regular"},
    };
    for (const FaceCase& c : cases) {
        FontFace f = resolveFontFace(c.path);
        EXPECT_EQ(f.family, "Noto Sans CJK SC") << c.path << " -> " << f.file << " #" << f.index;
        EXPECT_EQ(f.style, c.style) << c.path;
    }
}

std::vector<std::string>* g_warnings = nullptr;
void collect(log::Level l, std::string_view text) {
    if (l >= log::Level::Warn && g_warnings) g_warnings->emplace_back(text);
}

using GameGlyphs = Offscreen;

TEST_F(GameGlyphs, SymbolsAndChineseAllHaveGlyphs) {
    // Full-width punctuation and the symbols of the game's texts, and some of its Chinese.
    const std::u32string letters = U"★☆♪▼・！？。，、：；（）「」『』…～♥♡→←↑↓●○◆■□▲△※×"
                                   U"你好世界的我们故事在天边花店命运之日战斗升级胜利";
    std::vector<std::string> warnings;
    g_warnings = &warnings;
    log::setSink(collect);
    for (const char* file : {"fonts/rounded-mplus-1c-medium.ttf", "fonts/rounded-mplus-1c-heavy.ttf", ""}) {
        for (float outline : {0.0f, 2.0f}) {
            FontSpec font{file, 30, outline};
            for (char32_t c : letters) {
                Glyph g = engine_->platform().glyph(font, c);
                EXPECT_TRUE(g.texture && g.width > 0 && g.height > 0)
                    << file << " U+" << std::hex << uint32_t(c);
                EXPECT_GT(engine_->platform().advance(font, c), 0)
                    << file << " U+" << std::hex << uint32_t(c);
            }
        }
    }
    log::setSink(nullptr);
    g_warnings = nullptr;
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

TEST_F(GameGlyphs, MetricsAreInDesignUnitsAndOutlinesKeepThePen) {
    Platform& p = engine_->platform();
    const FontSpec plain{"fonts/rounded-mplus-1c-medium.ttf", 40, 0}, outlined{plain.file, 40, 3};
    FontMetrics m = p.metrics(plain);
    EXPECT_NEAR(m.lineHeight, 58, 3); // the face's line gap at 40
    EXPECT_GT(m.ascent, 30);
    EXPECT_NEAR(p.advance(plain, U'中'), 40, 1); // a wide letter advances by the size
    EXPECT_NEAR(p.advance(plain, U'中'), p.advance(outlined, U'中'), 0.01);
    // The outline glyph is the plain one grown by the outline on every side.
    for (char32_t c : {U'中', U'A', U'g', U'★'}) {
        Glyph a = p.glyph(plain, c), b = p.glyph(outlined, c);
        EXPECT_NEAR(b.bearingX, a.bearingX - 3, 1.01) << uint32_t(c);
        EXPECT_NEAR(b.bearingY, a.bearingY - 3, 1.01) << uint32_t(c);
        EXPECT_NEAR(b.width, a.width + 6, 1.01) << uint32_t(c);
        EXPECT_NEAR(b.height, a.height + 6, 1.01) << uint32_t(c);
    }
    EXPECT_FALSE(p.glyph(plain, U' ').texture);      // blanks have no picture
    for (char32_t control : {U'\n', U'\r', U'\t'}) { // and control characters take no room either
        EXPECT_FALSE(p.glyph(plain, control).texture) << uint32_t(control);
        EXPECT_EQ(p.advance(plain, control), 0) << uint32_t(control);
    }
}

TEST_F(GameGlyphs, FacesPutInPlaceAreDrawnFromOnceTheFontsAreReopened) {
    // A face without Chinese stands where the game's whole face is put later (a page's first
    // load has cut faces): the open face keeps drawing until the fonts are reopened.
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(engine_->files().writablePath()) / "fonts";
    fs::create_directories(folder);
    fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", folder / "face.ttf");
    const FontSpec font{"fonts/face.ttf", 30, 0};
    std::vector<std::string> warnings;
    g_warnings = &warnings;
    log::setSink(collect);
    auto missing = [&](char32_t c) {
        warnings.clear();
        engine_->platform().glyph(font, c);
        return std::any_of(warnings.begin(), warnings.end(),
                           [](const std::string& w) { return w.find("has no glyph") != std::string::npos; });
    };
    EXPECT_TRUE(missing(U'中'));
    fs::copy_file(kFonts + "rounded-mplus-1c-medium.ttf", folder / "face.ttf.part");
    fs::rename(folder / "face.ttf.part", folder / "face.ttf");
    EXPECT_TRUE(missing(U'国')) << "the open face draws until the fonts are reopened";
    dynamic_cast<sdl::SdlPlatform&>(engine_->platform()).fonts().reopen();
    EXPECT_FALSE(missing(U'人'));
    const Glyph g = engine_->platform().glyph(font, U'国');
    EXPECT_TRUE(g.texture && g.width > 20) << "drawn from the whole face";
    EXPECT_NEAR(engine_->platform().advance(font, U'国'), 30, 1);
    log::setSink(nullptr);
    g_warnings = nullptr;
}

} // namespace
} // namespace eng::testing
