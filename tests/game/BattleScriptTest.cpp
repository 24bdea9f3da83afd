// Battles played by the scripted runner on the shipped data, as a player would: from home through
// the stage panel into the battle, the first tutorial closed, enemies tapped where the dumps show
// them; one battle levels up and goes on to the story, the other clears its field and its closing
// speech leads home.
#include "ScriptTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

class BattleScriptTest : public script_test::ScriptTest {
protected:
    void SetUp() override {
        // The first launch opens the story (no names yet); the names are set as the story would.
        launch();
        play("set userName 小明\nset charaAName 小红\nset charaBName 小蓝\n");
        launch();
    }
    // Plays `script` and returns its last dump (null when it dumps nothing).
    nlohmann::json play(const std::string& script) {
        const script_test::Played p = ScriptTest::play(script);
        EXPECT_EQ(p.status, 0) << p.err << "\nin:\n" << script;
        return p.dumps.empty() ? nlohmann::json() : p.dumps.back();
    }
    // Home, the stage panel, its confirmation, and the battle's introduction with tutorial 1 (two
    // pages: the right arrow, then the close button).
    nlohmann::json enterBattle() {
        play("frames 30\ntap 320 200\nframes 2\ntap 320 340\nframes 10\npress 移动\nframes 60\n");
        nlohmann::json d = play("frames 210\ndump\n");
        EXPECT_EQ(d["scene"], "BattleScene");
        EXPECT_TRUE(d["screen"]["isTutorial"].get<bool>());
        EXPECT_EQ(d["screen"]["tutorial"]["id"], 1);
        d = play("tap 540 500\nframes 30\ntap 320 135\nframes 2\ndump\n");
        EXPECT_FALSE(d["screen"]["isTutorial"].get<bool>());
        EXPECT_TRUE(d["screen"]["canTouch"].get<bool>());
        return d;
    }
    // Taps an ordinary live enemy that the dump shows, one that a tap would reach (a tap goes to
    // the first enemy in the list within 80 units, which may be one that is dying), and runs a
    // frame. Without such an enemy it waits a little instead. False once no live enemy is left.
    bool tapAnEnemy(const nlohmann::json& dump) {
        const nlohmann::json& enemies = dump["screen"]["enemies"];
        auto alive = [](const nlohmann::json& e) { return e["status"] == 0 && !e["fever"].get<bool>(); };
        bool anyAlive = false;
        for (const auto& target : enemies) {
            if (!alive(target)) continue;
            anyAlive = true;
            const double x = target["x"], y = target["y"].get<double>() + 10;
            // With a margin for the frame the enemies move before the tap arrives.
            for (const auto& e : enemies) {
                const double d = std::hypot(e["x"].get<double>() - x, e["y"].get<double>() + 10 - y);
                if (d >= 85) continue;
                if (!alive(e)) break; // a dying one would take the tap
                if (d >= 75) continue;
                play("tap " + std::to_string(x) + " " + std::to_string(y) + "\nframes 1\n");
                return true;
            }
        }
        if (anyAlive) play("frames 10\n");
        return anyAlive;
    }
};

TEST_F(BattleScriptTest, FromHomeToALevelUpAndOnToTheStory) {
    nlohmann::json d = enterBattle();
    EXPECT_EQ(d["screen"]["enemies"].size(), 20u);
    EXPECT_EQ(d["player"]["needExp"], 20);
    // Ten enemies of 2 each reach the target of 20.
    for (int taps = 0; taps < 200 && !d["screen"]["isLevelUp"].get<bool>(); ++taps) {
        ASSERT_TRUE(tapAnEnemy(d));
        d = play("frames 20\ndump\n");
    }
    d = play("wait 2\ndump\n");
    ASSERT_TRUE(d["screen"]["isLevelUp"].get<bool>());
    EXPECT_EQ(d["store"]["SAVED_KEY_CHARA_ID"], 1);
    EXPECT_EQ(d["store"]["SAVED_KEY_STORY_ID"], 1);
    EXPECT_EQ(d["store"]["SAVED_KEY_NEED_EXP"], 30);
    EXPECT_EQ(d["store"]["SAVED_KEY_EXP"], 0);
    EXPECT_TRUE(d["screen"]["goStoryOnTap"].get<bool>());

    d = play("tap 320 300\nframes 1\ndump\nwait 5\ndump\n");
    EXPECT_EQ(d["scene"], "StoryScene");
    EXPECT_EQ(d["store"]["SAVED_KEY_AGO_SCENE"], 5);
    EXPECT_EQ(d["audio"]["bgm"], "bgm_bko");
}

TEST_F(BattleScriptTest, AClearedFieldClosesWithTheSpeechAndItsLastTapGoesHome) {
    play("set needExp 1000\n");
    nlohmann::json d = enterBattle();
    for (int taps = 0; taps < 200 && tapAnEnemy(d); ++taps)
        d = play("frames 5\ndump\n");
    d = play("wait 3\ndump\n");
    ASSERT_TRUE(d["screen"]["enemies"].empty()) << d["screen"].dump();
    EXPECT_EQ(d["player"]["exp"], 40);
    ASSERT_TRUE(d["screen"]["isSerif"].get<bool>());
    EXPECT_EQ(d["screen"]["serif"]["text"], "呼，弄到了不少呢。");
    EXPECT_EQ(d["store"]["SAVED_KEY_BATTLE_WIN"], -1);

    d = play("tap 320 600\nframes 1\ndump\n");
    EXPECT_EQ(d["screen"]["serif"]["text"], "好，我们先返回小蓝那里吧！");
    d = play("wait 2\ntap 320 600\nframes 1\nwait 2\ndump\n");
    EXPECT_EQ(d["scene"], "MainScene");
    EXPECT_EQ(d["store"]["SAVED_KEY_AGO_SCENE"], 5);
    EXPECT_EQ(d["player"]["exp"], 40) << "the battle's experience is kept";
}

} // namespace
