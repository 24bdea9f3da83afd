// Settings: the shipped file, the user's file over it, the command line over both, and what a
// badly written file still gives.
#include "engine/settings.h"

#include "engine/application.h"
#include "engine/files.h"

#include "test_support.h"

namespace {

using svc_test::LogCapture;
using svc_test::TempDir;

// Only urls.recommend is set in all three layers, so its final value shows which layer wins. The
// user file leaves out store_ios, and the shipped address must still come through: the merge goes
// key by key and does not replace a whole section.
TEST(Settings, UserFileOverridesShippedOneAndTheCommandLineBoth) {
    TempDir dir;
    dir.write("assets/settings.ini", "[platform]\ntarget = android\n[urls]\nrecommend = https://example.com/a\n"
                                     "store_ios = https://example.com/s\n");
    dir.write("config/settings.ini", "[platform]\ntarget = desktop\n[urls]\nrecommend = https://example.com/mine\n");
    auto files = eng::makeDiskFiles({dir / "assets"}, dir / "save");
    eng::Settings s;
    s.load(*files, dir / "config");
    s.set("urls.recommend", "https://example.com/cli");
    EXPECT_EQ(s.get("urls.store_ios"), "https://example.com/s") << "shipped";
    EXPECT_EQ(s.get("platform.target"), "desktop") << "user file";
    EXPECT_EQ(s.get("urls.recommend"), "https://example.com/cli") << "command line";
    EXPECT_EQ(s.get("urls.none", "fallback"), "fallback");
}

// The folder no-config is never created. The shipped value must load all the same, and the
// capture, started before load, must stay empty.
TEST(Settings, MissingUserFileIsNoError) {
    TempDir dir;
    dir.write("assets/settings.ini", "[a]\nb = 1\n");
    auto files = eng::makeDiskFiles({dir / "assets"}, dir / "save");
    LogCapture log;
    eng::Settings s;
    s.load(*files, dir / "no-config");
    EXPECT_EQ(s.getInt("a.b"), 1);
    EXPECT_TRUE(log.all().empty());
}

// In each case the bad line is the third, with a good one on either side. mergeIni returns false,
// yet the values before and after the bad line must both be there.
TEST(Settings, BadLinesAreReportedWithFileAndLineAndTheRestIsKept) {
    struct Case {
        const char* name;
        std::string text;
        std::string reported; // "<source>:<line>"
    } cases[] = {
        {"line without a value", "[ads]\nbanner_key = k1\nthis line is wrong\nbanner_spot = 7\n", "user.ini:3"},
        {"unclosed section", "[ads]\nbanner_key = k1\n[urls\nbanner_spot = 7\n", "user.ini:3"},
        {"overlong line", "[ads]\nbanner_key = k1\nrecommend = https://example.com/" + std::string(300, 'x') +
                              "\nbanner_spot = 7\n",
         "user.ini:3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        eng::Settings s;
        EXPECT_FALSE(s.mergeIni(c.text, "user.ini"));
        EXPECT_EQ(log.all().size(), 1u);
        // The message checks for an empty log first, because all()[0] would be out of range when
        // nothing was reported.
        EXPECT_EQ(log.count(c.reported), 1) << (log.all().empty() ? "" : log.all()[0]);
        EXPECT_EQ(s.get("ads.banner_key"), "k1");
        // In the unclosed section case this also shows that the broken "[urls" header leaves ads
        // as the current section.
        EXPECT_EQ(s.getInt("ads.banner_spot"), 7) << "the line after the bad one still counts";
    }
}

// Leading spaces must not turn the line into a continuation of k1, and the text from the semicolon
// on is not part of the value.
TEST(Settings, IndentedLineIsAValueOfItsOwn) {
    eng::Settings s;
    EXPECT_TRUE(s.mergeIni("[ads]\nbanner_key = k1\n    banner_spot = 7 ; the bottom banner\n", "x.ini"));
    EXPECT_EQ(s.get("ads.banner_key"), "k1");
    EXPECT_EQ(s.get("ads.banner_spot"), "7");
}

// The whole text has to be a number: reading just the leading digits would give 12. The fallback 5
// differs from both 12 and 0, so neither can pass for it.
TEST(Settings, NumberThatIsNotOneGivesTheFallback) {
    eng::Settings s;
    s.set("a.n", "12abc");
    LogCapture log;
    EXPECT_EQ(s.getInt("a.n", 5), 5);
    EXPECT_EQ(log.count("a.n"), 1);
}

TEST(Settings, ShippedFileNamesNoPageAndHasEveryAdSetting) {
    auto files = eng::makeDiskFiles({TAPSTORY_ASSETS}, "/nonexistent");
    auto text = files->readText("settings.ini");
    ASSERT_TRUE(text);
    LogCapture log;
    eng::Settings s;
    EXPECT_TRUE(s.mergeIni(*text, "settings.ini"));
    EXPECT_TRUE(log.all().empty());
    EXPECT_EQ(eng::targetPlatformSetting(s), eng::TargetPlatform::Android);
    // No placeholder pages: each address is left for the one who publishes the game to fill in.
    for (const char* key : {"urls.store_android", "urls.store_ios", "urls.recommend", "urls.recommend_ios"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(s.values().count(key)) << "documented in the file";
        EXPECT_EQ(s.get(key, "unset"), "");
    }
    for (const char* ad : {"banner", "interstitial_android", "interstitial_ios"}) {
        SCOPED_TRACE(ad);
        std::string key = s.get(std::string("ads.") + ad + "_key");
        std::string spot = s.get(std::string("ads.") + ad + "_spot");
        EXPECT_EQ(key.size(), 40u);
        EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos);
        // Checked on its own because find_first_not_of also gives npos for an empty string, which
        // would pass the digit test below.
        EXPECT_FALSE(spot.empty());
        EXPECT_EQ(spot.find_first_not_of("0123456789"), std::string::npos);
    }
}

} // namespace
