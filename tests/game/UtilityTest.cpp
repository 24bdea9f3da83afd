/*
 * Checks the game's shared helpers in two groups. The text tests call trim, replace and
 * getTimeFormat directly with tables of input and expected output, with no engine behind them. The
 * other tests run in a fixture that pins the process's time zone, then steer the helpers through
 * engine state (clock, target platform, current character) and inspect the result or the nodes
 * built. Table loops print the failing input or case name with most expectations, so a broken row
 * can be found without a debugger.
 */
#include "core/Utility.h"

#include "GameTestFixture.h"
#include "engine/clock.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <limits>

namespace {

using namespace game_test;

TEST(UtilityText, TrimRemovesOnlySurroundingBlanks) {
    // The last input spells 中 as its UTF-8 bytes, which are negative where char is signed; trim
    // has to keep them and drop just the space after them.
    const std::pair<const char*, const char*> cases[] = {{"  a b  ", "a b"}, {"\t\v\r\nx\r\n", "x"},
                                                         {"   ", ""},        {"", ""},
                                                         {"abc", "abc"},     {"\xe4\xb8\xad ", "中"}};
    for (auto [in, out] : cases)
        EXPECT_EQ(Utility::trim(in), out) << '"' << in << '"';
}

// The search has to resume behind the inserted text. With "a" replaced by "aa", "aaa" gives six
// letters; a search restarted inside the insertion would find a new "a" each time and never end.
// An empty search text leaves the input unchanged.
TEST(UtilityText, ReplaceNeverReplacesWhatItInserted) {
    struct Case {
        const char* text;
        const char* from;
        const char* to;
        const char* expected;
    };
    const Case cases[] = {
        {"a$b$c$", "$", "\n", "a\nb\nc\n"},
        {"aaa", "a", "aa", "aaaaaa"},
        {"__ME__好__ME__", "__ME__", "__ME____ME__", "__ME____ME__好__ME____ME__"},
        {"abc", "x", "y", "abc"},
        {"abc", "", "y", "abc"},
        {"", "a", "b", ""},
        {"abab", "ab", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utility::replace(c.text, c.from, c.to), c.expected) << c.text;
}

// Whole hours are dropped and fractions cut off: 3725 s leaves 125 s, shown as 2:05, and 59.999 s
// stays 0:59. Exactly 3600 s is the exception and reads 60:00, while 7200 s reads 0:00. Negative,
// NaN and infinite inputs give 0:00. The 1e12 row exceeds a 32-bit int: its remainder is 2925 s,
// hence 48:45.
TEST(UtilityText, TimeFormatShowsThePartBelowTheHour) {
    const std::pair<double, const char*> cases[] = {{299.5, "4:59"},
                                                    {60, "1:00"},
                                                    {59, "0:59"},
                                                    {59.999, "0:59"},
                                                    {0, "0:00"},
                                                    {3600, "60:00"},
                                                    {3725, "2:05"},
                                                    {7200, "0:00"},
                                                    {3599.5, "59:59"},
                                                    {86400 + 61, "1:01"},
                                                    {-5, "0:00"},
                                                    {1e12 + 125, "48:45"},
                                                    {std::numeric_limits<double>::quiet_NaN(), "0:00"},
                                                    {std::numeric_limits<double>::infinity(), "0:00"}};
    for (auto [seconds, text] : cases)
        EXPECT_EQ(Utility::getTimeFormat(seconds), text) << seconds;
}

// TZ belongs to the whole process, so the fixture puts it back after each test; otherwise one
// test's zone would leak into the next.
class UtilityTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        const char* tz = std::getenv("TZ");
        // Copied into a string because a later setenv may invalidate the pointer from getenv. The
        // optional keeps an unset TZ apart from one set to an empty text, so TearDown can restore
        // either state.
        savedTz_ = tz ? std::optional<std::string>(tz) : std::nullopt;
        setenv("TZ", "UTC", 1);
        // Makes the C library reread TZ; it is needed after each change of the variable.
        tzset();
    }
    void TearDown() override {
        if (savedTz_)
            setenv("TZ", savedTz_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        GameTest::TearDown();
    }
    // Installs a virtual clock starting at t, in seconds on the same scale as kStartClock.
    void setClock(double t) { engine().setClock(std::make_unique<eng::VirtualClock>(t)); }
    std::optional<std::string> savedTz_;
};

TEST_F(UtilityTest, TimeZoneBoundaries) {
    const double midnight = kStartClock; // 2026-01-01 00:00 UTC
    struct Case {
        int hour, minute, zone;
    };
    // Rows sit on both sides of each change of zone: 5:59 is still 0 and 6:00 is 1. Zone 0 wraps
    // around midnight, covering 19:00 to 5:59.
    const Case cases[] = {{0, 0, 0},   {5, 59, 0}, {6, 0, 1},   {10, 59, 1}, {11, 0, 2},
                          {16, 59, 2}, {17, 0, 3}, {18, 59, 3}, {19, 0, 0},  {23, 59, 0}};
    for (const Case& c : cases) {
        setClock(midnight + c.hour * 3600 + c.minute * 60);
        EXPECT_EQ(Utility::getTimeZone(), c.zone) << c.hour << ":" << c.minute;
    }
}

TEST_F(UtilityTest, TimeZoneFollowsTheLocalTime) {
    // POSIX writes the offset with the sign reversed, so -8 means east of UTC. Read as UTC, 23:00
    // would give zone 0, so the expected 1 proves that local time is used.
    setenv("TZ", "CST-8", 1); // UTC+8: 23:00 UTC is 07:00 there
    tzset();
    setClock(kStartClock + 23 * 3600);
    EXPECT_EQ(Utility::getTimeZone(), 1);
}

TEST_F(UtilityTest, PlatformCode) {
    struct Case {
        eng::TargetPlatform platform;
        int code;
        bool android, ios;
    };
    // Phone and tablet have separate codes, 4 and 5, yet both count as iOS; desktop is neither iOS
    // nor Android.
    const Case cases[] = {{eng::TargetPlatform::Android, 3, true, false},
                          {eng::TargetPlatform::IPhone, 4, false, true},
                          {eng::TargetPlatform::IPad, 5, false, true},
                          {eng::TargetPlatform::Desktop, 1, false, false}};
    for (const auto& c : cases) {
        engine().setTargetPlatform(c.platform);
        EXPECT_EQ(Utility::getPlatForm(), c.code);
        EXPECT_EQ(Utility::isAndroid(), c.android) << c.code;
        EXPECT_EQ(Utility::isIos(), c.ios) << c.code;
    }
}

TEST_F(UtilityTest, LabelFactoriesFixTheGameLook) {
    struct Case {
        const char* name;
        eng::Ptr<eng::Label> label;
        const char* font;
        float size;
        eng::Color4B color;
    };
    const eng::Color4B white{255, 255, 255, 255};
    // The system label is the odd one out, with opaque black text where the others are white.
    const Case cases[] = {
        {"common", Utility::getCommonLbl(26), FONT_ROUNDED, 26, white},
        {"largeTitle", Utility::getLargeTitleLbl(), FONT_ROUNDED, 34, white},
        {"popupMes", Utility::getPopupMesLbl(), FONT_ROUNDED, 28, white},
        {"withFont", Utility::getFontWithLabelName(20, "fonts/other.ttf"), "fonts/other.ttf", 20, white},
        {"system", Utility::getSystemLbl(20), "", 20, {0, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        // Fatal on purpose: the checks below dereference the label.
        ASSERT_TRUE(c.label) << c.name;
        EXPECT_EQ(c.label->getString(), "") << c.name;
        EXPECT_EQ(c.label->font().file, c.font) << c.name;
        EXPECT_EQ(c.label->font().size, c.size) << c.name;
        EXPECT_EQ(c.label->getTextColor(), c.color) << c.name;
        EXPECT_TRUE(c.label->isIgnoreAnchorPointForPosition()) << c.name;
        EXPECT_EQ(c.label->getDimensions(), eng::Size()) << c.name;
    }
}

TEST_F(UtilityTest, CommonLabelIsPlacedByItsLowerLeftCornerWithItsLineHeight) {
    auto label = Utility::getCommonLbl(20);
    label->setString("一\n二");
    label->setPosition(100, 200);
    const eng::Rect box = label->worldBoundingBox();
    EXPECT_FLOAT_EQ(box.minX(), 100);
    EXPECT_FLOAT_EQ(box.minY(), 200);
    // The height comes from the line height, not the font size: 2 × 44 = 88 although the font size
    // is 20.
    EXPECT_FLOAT_EQ(box.size.height, 88) << "two lines of 44";
}

TEST_F(UtilityTest, ShowBgTwiceLeavesOneBackgroundOfTheCurrentCharacter) {
    auto layer = eng::Layer::create();
    PlayerData* p = PlayerData::getInstance();
    p->charaId = 3;
    Utility::showBg(layer.get(), -1);
    // Changing the character between the calls shows that the second call replaces the first
    // background; merely keeping the old one would also leave a single child, but with the wrong
    // picture.
    p->charaId = 11;
    Utility::showBg(layer.get(), -1);
    ASSERT_EQ(layer->getChildrenCount(), 1u);
    auto* bg = dynamic_cast<eng::Sprite*>(layer->getChildByTag(Utility::BG_TAG));
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->getTexturePath(), "Images/bg_11_01.jpg");
    EXPECT_EQ(bg->getLocalZOrder(), -1);
    EXPECT_EQ(bg->getAnchorPoint(), eng::Vec2(0, 0));
    EXPECT_EQ(bg->getPosition(), eng::Vec2(0, 0));
}

TEST_F(UtilityTest, CloseButtonIsAOneItemMenuAtTheBottomCentre) {
    auto parent = eng::Layer::create();
    eng::Node* tapped = nullptr;
    // The 999999 is the menu's z-order in the parent; 7 is the tag of the item inside the menu.
    // The menu itself is found under CLOSE_MENU_TAG.
    eng::Menu* menu = Utility::createCloseButton(
        parent.get(), "Images/btn_close.png", "Images/btn_close.png",
        [&](eng::Node* sender) { tapped = sender; }, 999999, 7);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(parent->getChildByTag(Utility::CLOSE_MENU_TAG), menu);
    EXPECT_EQ(menu->getLocalZOrder(), 999999);
    EXPECT_EQ(menu->getPosition(), eng::Vec2(320, 35));
    EXPECT_EQ(menu->getAnchorPoint(), eng::Vec2(0.5f, 0));
    ASSERT_EQ(menu->getChildrenCount(), 1u);
    auto* item = dynamic_cast<eng::MenuItem*>(menu->getChildByTag(7));
    ASSERT_NE(item, nullptr);
    // Runs the callback directly, without a simulated touch; tapped is captured by reference, so
    // it is set by the next line.
    item->activate();
    EXPECT_EQ(tapped, item) << "the callback receives the item";
}

TEST_F(UtilityTest, TutorialNaviBobsForEver) {
    struct Case {
        bool horizontal;
        eng::Vec2 away;
    };
    for (const Case& c : {Case{true, {-30, 0}}, Case{false, {0, -30}}}) {
        auto scene = eng::Scene::create();
        director().replaceScene(scene);
        // Spends a frame on the scene change before the navi exists, so the counts of 60 below
        // cover its motion alone.
        frames(1);
        const eng::Vec2 start{200, 300};
        auto navi = Utility::createTutorialNavi(start, 45, c.horizontal);
        EXPECT_EQ(navi->getTexturePath(), "Images/navi.png");
        EXPECT_FLOAT_EQ(navi->getScaleX(), 0.5f);
        EXPECT_FLOAT_EQ(navi->getScaleY(), 0.5f);
        EXPECT_FLOAT_EQ(navi->getRotation(), 45);
        scene->addChild(navi);
        // One cycle is 60 frames out and 60 back: x goes from 200 to 170 and returns when
        // horizontal, y from 300 to 270 otherwise. The second cycle shows that the motion repeats
        // and does not drift from its start; the 0.01 allows for rounding over the frame steps.
        for (int cycle = 0; cycle < 2; ++cycle) {
            frames(60);
            EXPECT_NEAR(navi->getPositionX(), start.x + c.away.x, 0.01) << cycle;
            EXPECT_NEAR(navi->getPositionY(), start.y + c.away.y, 0.01) << cycle;
            frames(60);
            EXPECT_NEAR(navi->getPositionX(), start.x, 0.01) << cycle;
            EXPECT_NEAR(navi->getPositionY(), start.y, 0.01) << cycle;
        }
    }
}

} // namespace
