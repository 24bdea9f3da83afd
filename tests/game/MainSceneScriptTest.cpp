// The home screen played by the scripted runner on the shipped data, as a player would: a save
// with the names set opens at home, the stage panel opens from the status bar, and its
// confirmation leads to the battle for one stamina.
#include "ScriptTestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <vector>

namespace {

using script_test::Played;

class MainSceneScriptTest : public script_test::ScriptTest {
protected:
    // One launch of the game on the save folder, playing `script`.
    Played play(const std::string& script) {
        launch();
        return game_ ? ScriptTest::play(script) : Played{};
    }
};

TEST_F(MainSceneScriptTest, FromHomeThroughTheStagePanelToTheBattle) {
    // The first launch opens the story (no names yet); the names are then set as the story would.
    const Played naming = play("set userName 小明\nset charaAName 小红\nset charaBName 小蓝\n");
    ASSERT_EQ(naming.status, 0) << naming.err;

    const Played p = play("frames 30\n"
                          "dump\n"
                          "tap 320 200\n"   // the status bar's stage button
                          "frames 2\n"
                          "dump\n"
                          "tap 320 340\n"   // the panel's start button
                          "frames 10\n"
                          "dump\n"
                          "press 移动\n"
                          "frames 60\n"
                          "dump\n");
    ASSERT_EQ(p.status, 0) << p.err;
    ASSERT_EQ(p.dumps.size(), 4u);

    const nlohmann::json& home = p.dumps[0];
    EXPECT_EQ(home["scene"], "MainScene");
    EXPECT_EQ(home["player"]["stamina"], 5);
    EXPECT_EQ(home["screen"]["hearts"], 5);
    EXPECT_TRUE(home["screen"]["countdown"].is_null()) << "hidden while full";
    EXPECT_EQ(home["screen"]["gauge"], 0);
    EXPECT_FALSE(home["screen"]["stagePanel"].get<bool>());
    EXPECT_FALSE(home["screen"]["heaven"].get<bool>());
    EXPECT_TRUE(home["screen"]["visitor"].is_null());

    EXPECT_TRUE(p.dumps[1]["screen"]["stagePanel"].get<bool>());

    const nlohmann::json& confirm = p.dumps[2]["popup"];
    ASSERT_TRUE(confirm.is_object());
    EXPECT_EQ(confirm["message"], "将要消耗体力\n移动至目标关卡，\n\n请问您确定吗？");
    EXPECT_EQ(confirm["buttons"], (nlohmann::json{"取消", "移动"}));

    const nlohmann::json& battle = p.dumps[3];
    EXPECT_EQ(battle["scene"], "BattleScene");
    EXPECT_EQ(battle["player"]["stamina"], 4);
    EXPECT_EQ(battle["store"]["SAVED_KEY_STAMINA"], 4);
}

} // namespace
