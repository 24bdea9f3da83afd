// Hostile input through the script runner, as a player or a paste would give it: odd names at
// the story's name entry and set directly, shown on the story and home screens; the clock set
// back a day and on a year; a thousand taps in one frame; and the app sent to the background and
// back in the middle of every fade between two screens.
#include "../engine_services/test_support.h"
#include "AutoPlayer.h"
#include "HostileTexts.h"
#include "PlayedGame.h"
#include "core/SceneManager.h"
#include "data/PlayerData.h"
#include "engine/director.h"
#include "engine/engine.h"
#include "engine/store.h"
#include "runner/StateDump.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <regex>

namespace {

using nlohmann::json;
using SM = SceneManager;
using svc_test::LogCapture;

constexpr double kStart = 1767225600.0;

bool showsText(const json& dump, const std::string& part) {
    for (const json& t : dump["texts"])
        if (t.value("text", "").find(part) != std::string::npos) return true;
    return false;
}

void openScreen(rel::PlayedGame& game, int id) {
    game.open(id, SM::SCENE_MAIN);
    game.settle();
}

void named(rel::PlayedGame& game, const std::string& user = "小明") {
    ASSERT_TRUE(game.play({"set userName " + user, "set charaAName 小红", "set charaBName 小蓝",
                           "set storyId 4", "set charaId 4"}));
}

struct NameCase {
    std::string typed;
    std::string kept; // what the one-line box keeps: no control characters, at most eight letters
    bool drawn = true; // false: a letter the game's fonts have no glyph for, so the name is refused
    std::string offered{}; // refused: what the box offers again, the letters that draw
};

std::vector<NameCase> nameCases() {
    const auto& t = rel::hostileTexts();
    return {
        {t[0], "一二三四五六七八"},
        {t[1], "一二三四五六七八"},
        {t[2], "😀🌸👍🏽🎉", false, ""},
        {t[3], "👨‍👩‍👧‍👦家", false, "\u200D\u200D\u200D家"},
        {t[4], "%s%n%x%d"},
        {t[5], "{}{0}{:>"},
        {t[6], "$"},
        {t[7], "$$$$"},
        {t[8], "__ME__"},
        {t[9], "__A____B"},
        {t[10], "a[31mbc"},
        {t[11], "\uFFFD\uFFFD\uFFFD(\uFFFD\uFFFD", false, "("}, // each byte that starts nothing is a letter of its own
        {t[12], t[12]},
        {t[13], "'); DROP"},
        {t[14], "../../.."},
        {t[15], "AAAAAAAA"},
        {t[16], "长长长长长长长长"},
    };
}

// A fresh game's story up to its first name entry, the name typed there and confirmed, then on
// until the story shows it; the home screen after. A name the fonts cannot draw is refused with
// the reason, the box offering its letters that draw, and nothing is stored.
TEST(HostileNames, TypedAtTheNameEntryAreKeptAsTypedAndShownByTheStoryAndHome) {
    const auto cases = nameCases();
    ASSERT_EQ(cases.size(), rel::hostileTexts().size());
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.kept);
        rel::PlayedGame game({TAPSTORY_ASSETS, "", 3, kStart});
        bool asked = false, confirmed = false, shownInStory = false, refused = false;
        for (int step = 0; step < 600 && !shownInStory && !refused; ++step) {
            const json d = game.dump();
            const json& popup = d["popup"];
            std::string why;
            if (asked && popup.is_object() && popup["edit"].is_object() && popup["edit"].value("note", "") != "") {
                EXPECT_FALSE(c.drawn) << "refused: " << popup["edit"]["note"];
                EXPECT_EQ(popup["edit"]["text"], c.offered) << "the box offers the letters that draw";
                EXPECT_EQ(PlayerData::getInstance()->userName, "") << "not taken";
                refused = true;
            } else if (popup.is_object() && popup["edit"].is_object() && popup["edit"]["text"] == "") {
                // The first name asked for is the hero's; the others get plain names.
                ASSERT_TRUE(game.play({std::string("type ") + (asked ? "小红" : c.typed), "frames 1"}, &why))
                    << why;
                if (!asked) {
                    EXPECT_EQ(game.dump()["popup"]["edit"]["text"], c.kept) << "what the box keeps";
                }
                asked = true;
            } else if (popup.is_object() && !popup["buttons"].empty()) {
                const std::string button = popup["buttons"].back();
                if (!confirmed && asked && popup.value("message", "").find(c.kept) != std::string::npos) {
                    EXPECT_EQ(PlayerData::getInstance()->userName, c.kept)
                        << "saved as kept, before it is confirmed";
                    confirmed = true;
                }
                ASSERT_TRUE(game.play({"press " + button}, &why)) << why;
            } else {
                shownInStory =
                    confirmed && d["scene"] == "StoryScene" && showsText(d, c.kept) && popup.is_null();
                ASSERT_TRUE(game.play({"tap 320 500", "frames 8"}, &why)) << why;
            }
            game.play("frames 2");
        }
        EXPECT_TRUE(asked) << "the story asks for the hero's name";
        if (!c.drawn) {
            EXPECT_TRUE(refused) << "a name the fonts cannot draw is refused";
            EXPECT_EQ(game.dump()["store"].value("SAVED_KEY_USER_NAME", ""), "");
            continue;
        }
        EXPECT_TRUE(confirmed) << "and shows it in its confirmation";
        EXPECT_TRUE(shownInStory) << "and in its lines";
        EXPECT_EQ(game.dump()["store"]["SAVED_KEY_USER_NAME"], c.kept);

        game.play({"set charaAName 小红", "set charaBName 小蓝"});
        openScreen(game, SM::SCENE_MAIN);
        EXPECT_EQ(game.dump()["scene"], "MainScene");
        EXPECT_TRUE(showsText(game.dump(), c.kept)) << "the header shows the name";
    }
}

// `set` stores what it is given: every text, control characters, broken bytes and all, is kept
// byte for byte and shown by every screen that shows names.
TEST(HostileNames, SetDirectlyAreStoredExactlyAndShownWithoutHarm) {
    rel::PlayedGame game({TAPSTORY_ASSETS, "", 5, kStart});
    for (const std::string& name : rel::hostileTexts()) {
        SCOPED_TRACE(name.substr(0, 40));
        named(game, name);
        EXPECT_EQ(PlayerData::getInstance()->userName, name) << "kept byte for byte";
        // Home greets the player; the gallery replays a chapter with the names in it; the story
        // of the next chapter uses them.
        for (const int screen : {SM::SCENE_MAIN, SM::SCENE_STORY, SM::SCENE_GALLERY, SM::SCENE_MAIN}) {
            openScreen(game, screen);
            if (screen == SM::SCENE_MAIN) {
                bool shown = false; // the header's label holds the very bytes
                for (const VisibleText& t : visibleTexts(eng::engine().director().getRunningScene()))
                    shown |= t.text == name;
                EXPECT_TRUE(shown) << "the header shows the name";
            }
            rel::AutoPlayer player(5, {.disturbances = 0, .hostileNames = false});
            for (int step = 0; step < 10; ++step)
                ASSERT_TRUE(game.play(player.nextStep(game.dump())));
        }
        game.play({"background", "foreground", "frames 5"});
        EXPECT_EQ(eng::engine().store().getString("SAVED_KEY_USER_NAME"), name);
    }
}

// The launch logs the three names with a format whose arguments they are: each name comes out
// as it is, whatever directives it holds.
TEST(HostileNames, TheLaunchLogsThemAsText) {
    svc_test::TempDir save;
    for (const std::string& name : rel::hostileTexts()) {
        SCOPED_TRACE(name.substr(0, 40));
        {
            rel::PlayedGame game({TAPSTORY_ASSETS, save.path(), 5, kStart});
            named(game, name);
        }
        LogCapture log;
        rel::PlayedGame again({TAPSTORY_ASSETS, save.path(), 5, kStart});
        again.play("frames 1");
        EXPECT_EQ(log.count("ME:" + name + " A:小红 B:小蓝"), 1);
    }
}

// --- the clock ---

struct Countdown {
    bool shown = false;
    int minutes = -1, seconds = -1;
};

Countdown countdown(const json& dump) {
    Countdown c;
    const json& text = dump["screen"]["countdown"];
    if (!text.is_string()) return c;
    c.shown = true;
    std::smatch m;
    const std::string s = text.get<std::string>();
    if (std::regex_search(s, m, std::regex("(\\d+):(\\d\\d)$"))) {
        c.minutes = std::stoi(m[1]);
        c.seconds = std::stoi(m[2]);
    }
    return c;
}

TEST(Clock, SetBackADayAndForwardAgainGrantsOnlyTheTimeThatPassed) {
    rel::PlayedGame game({TAPSTORY_ASSETS, "", 1, kStart});
    named(game);
    const double start = kStart - 200;
    game.play({"set stamina 2", "set lastStaminaChangeTime " + fmt::format("{}", start)});
    openScreen(game, SM::SCENE_MAIN);
    ASSERT_EQ(game.dump()["player"]["stamina"], 2);

    game.play({"clock -86400", "frames 12"});
    json d = game.dump();
    EXPECT_EQ(d["player"]["stamina"], 2) << "nothing lost, nothing granted";
    EXPECT_DOUBLE_EQ(d["player"]["lastStaminaChangeTime"].get<double>(), start) << "the period's start stays";
    Countdown c = countdown(d);
    EXPECT_TRUE(c.shown);
    EXPECT_EQ(c.minutes * 60 + c.seconds, 300) << "at most a period: " << d["screen"]["countdown"];

    game.play({"clock +86400", "frames 12"});
    d = game.dump();
    EXPECT_EQ(d["player"]["stamina"], 2) << "a day back and forward again is no full bar";
    c = countdown(d);
    EXPECT_LE(c.minutes * 60 + c.seconds, 100) << "the wait goes on from the old start: " << d["screen"]["countdown"];
    game.play({"clock +100", "frames 1"});
    EXPECT_EQ(game.dump()["player"]["stamina"], 3) << "a point 300 s after the old start";
}

TEST(Clock, OnAYearRecoveryStopsAtTheMaximumAndStaminaAboveItIsKept) {
    for (const int stamina : {0, 2, 4, 5, 7}) {
        SCOPED_TRACE(stamina);
        rel::PlayedGame game({TAPSTORY_ASSETS, "", 1, kStart});
        named(game);
        game.play({fmt::format("set stamina {}", stamina),
                   "set lastStaminaChangeTime " + fmt::format("{}", kStart)});
        openScreen(game, SM::SCENE_MAIN);
        game.play({"clock +31536000", "frames 12"});
        const json d = game.dump();
        EXPECT_EQ(d["player"]["stamina"], std::max(stamina, 5));
        EXPECT_FALSE(countdown(d).shown) << "full: no countdown";
        EXPECT_EQ(d["store"]["SAVED_KEY_STAMINA"], std::max(stamina, 5)) << "and saved";
    }
}

TEST(Clock, JumpsDuringABattleSpawnNoMoreEnemiesThanTheFieldHolds) {
    for (const char* jump : {"clock -86400", "clock +31536000", "clock -31536000"}) {
        SCOPED_TRACE(jump);
        rel::PlayedGame game({TAPSTORY_ASSETS, "", 2, kStart});
        named(game);
        openScreen(game, SM::SCENE_BATTLE);
        rel::AutoPlayer player(2, {.disturbances = 0});
        for (int step = 0; step < 20; ++step)
            game.play(player.nextStep(game.dump()));
        game.play({jump, "frames 600"});
        const json d = game.dump();
        const int slots = d["player"]["enemyBornMaxCount"];
        if (d["scene"] == "BattleScene") {
            EXPECT_LE(d["screen"]["enemies"].size(), static_cast<std::size_t>(slots));
        }
        EXPECT_GE(d["player"]["enemyCount"].get<int>(), 0);
        EXPECT_LE(d["player"]["enemyCount"].get<int>(), slots);
    }
}

// --- many taps ---

TEST(ManyTaps, AThousandInOneFrameOnEveryScreenLeaveItWhole) {
    for (const rel::Screen& s : rel::kScreens) {
        SCOPED_TRACE(s.name);
        const int screen = s.id;
        rel::PlayedGame game({TAPSTORY_ASSETS, "", 4, kStart});
        named(game);
        // Stamina the recovery will not touch in the time the test plays.
        game.play({"set stamina 2", fmt::format("set lastStaminaChangeTime {}", kStart)});
        openScreen(game, screen);
        std::mt19937 rng(static_cast<uint32_t>(screen));
        for (int burst = 0; burst < 2; ++burst) {
            const json before = game.dump();
            std::vector<std::string> taps;
            for (int i = 0; i < 1000; ++i)
                taps.push_back(burst == 0 ? "tap 320 500" : rel::tapAt(rng() % 640, rng() % 1136));
            taps.push_back("frames 1");
            ASSERT_TRUE(game.play(taps));
            game.play("frames 120");
            const json after = game.dump();
            // A frame's taps reward once at most: one heart at home.
            EXPECT_LE(after["player"]["stamina"].get<int>(), before["player"]["stamina"].get<int>() + 1);
            EXPECT_GE(after["player"]["enemyCount"].get<int>(), 0);
            if (after["scene"] == "BattleScene") {
                const int slots = after["player"]["enemyBornMaxCount"];
                EXPECT_LE(after["screen"]["enemies"].size(), static_cast<std::size_t>(slots));
                EXPECT_LE(after["player"]["enemyCount"].get<int>(), slots);
                EXPECT_GE(after["screen"]["remainDelNorma"].get<int>(), 0) << "no particle counted off twice";
            }
        }
    }
}

// --- the background during fades ---

TEST(BackgroundDuringFades, EveryFadeBetweenTwoScreensEndsOnTheNewScreenAfterATripAway) {
    rel::PlayedGame game({TAPSTORY_ASSETS, "", 6, kStart});
    named(game);
    int trips = 0;
    for (const rel::Screen& from : rel::kScreens) {
        for (const rel::Screen& to : rel::kScreens) {
            if (from.id == to.id) continue;
            // How long this fade is (half a second, or four from the story), then trips away
            // before its first frame, in its middle and on its last frame.
            openScreen(game, from.id);
            SM::gotoScene(to.id, from.id);
            int length = 0;
            for (game.play("frames 1"); game.fading() && length < 600; game.play("frames 1"))
                ++length;
            for (const int framesIn : {0, length / 2, length}) {
                SCOPED_TRACE(testing::Message() << from.name << " to " << to.name << ", away " << framesIn
                                                << " frames into the fade");
                openScreen(game, from.id);
                ASSERT_EQ(game.dump()["scene"], from.name);
                game.settle();
                SM::gotoScene(to.id, from.id);
                ASSERT_TRUE(game.play(
                    {fmt::format("frames {}", framesIn), "background", "wait 30", "foreground", "frames 1"}));
                ++trips;
                EXPECT_EQ(game.dump()["scene"], to.name) << "the new screen is on";
                game.settle();
                EXPECT_EQ(game.dump()["transition"], false) << "the fade ends";
                EXPECT_EQ(game.dump()["background"], false);
                // And the screen answers: a few steps of play.
                rel::AutoPlayer player(6, {.disturbances = 0, .maxFramesPerStep = 5, .longWaits = 0});
                for (int step = 0; step < 3; ++step)
                    ASSERT_TRUE(game.play(player.nextStep(game.dump())));
            }
        }
    }
    EXPECT_EQ(trips, 5 * 4 * 3);
}

} // namespace
