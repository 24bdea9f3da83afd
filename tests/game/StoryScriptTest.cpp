// The shipped story played by the scripted runner as a new player would: the first launch opens
// chapter 0, the three names are typed into their popups and confirmed, the chapter is read to
// its end, and the home screen opens with the names stored.
#include "ScriptTestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Plays the game through script lines alone, as a user would. launch starts it, play parses and
// executes one line, and dump returns the state as JSON, from which the test picks its next
// action. The loop answers whatever is on screen, a name popup, a confirmation or a story line,
// until the scene changes, and what it gathered on the way is checked afterwards.
class StoryScriptTest : public script_test::ScriptTest {
protected:
    void SetUp() override { launch(); }
    // Runs one script line; false when the runner refuses it.
    bool play(const std::string& line) {
        // The counter goes up before use, so the first line played is number 1.
        const ScriptLine parsed = parseScriptLine(line, ++lines_);
        // Failures are reported with EXPECT because the fatal ASSERT macros cannot be used in a
        // function that returns a value; callers assert the result to stop the test. A line that
        // failed to parse must not reach the dereference below.
        EXPECT_TRUE(parsed.command) << line << ": " << parsed.error;
        if (!parsed.command) return false;
        std::ostringstream out, err;
        const int status = game_->runner().execute(*parsed.command, out, err);
        EXPECT_EQ(status, Runner::EXIT_OK) << line << ": " << err.str();
        return status == Runner::EXIT_OK;
    }
    nlohmann::json dump() { return game_->runner().dump(); }

    int lines_ = 0;
};

TEST_F(StoryScriptTest, AFirstLaunchNamesEveryoneAndReadsTheOpeningChapterToTheHomeScreen) {
    const std::vector<std::string> names = {"小明", "小红", "小蓝"};
    std::vector<std::string> asked;       // the popup messages, in order
    std::set<std::string> plates;         // every speaker's name plate seen
    std::vector<std::string> lines;       // every line read
    ASSERT_TRUE(play("frames 1"));
    nlohmann::json d = dump();
    ASSERT_EQ(d["scene"], "StoryScene") << "no names yet: the story opens";
    EXPECT_EQ(d["screen"]["chapter"], 0);

    std::size_t named = 0;
    // The step limit keeps a story that stops advancing from looping forever; the check on the
    // scene after the loop then fails.
    for (int step = 0; step < 3000 && d["scene"] == "StoryScene"; ++step) {
        // Both references point into d, so they hold only until d is replaced at the end of the
        // step.
        const nlohmann::json& popup = d["popup"];
        const nlohmann::json& screen = d["screen"];
        if (screen.value("speaker", nlohmann::json()).is_string()) plates.insert(screen["speaker"]);
        // The same line is seen over several steps, once while typing and again when complete, so
        // a text equal to the last one kept is not added twice.
        if (screen["line"].is_object() && (lines.empty() || lines.back() != screen["line"]["text"]))
            lines.push_back(screen["line"]["text"]);
        // An edit field marks the popup that asks for a name; the popup without one asks to
        // confirm it.
        if (popup.is_object() && popup["edit"].is_object()) {
            // Also guards the index into the names below, should the story ask more often than
            // expected.
            ASSERT_LT(named, names.size()) << "a fourth name asked for";
            asked.push_back(popup["message"]);
            ASSERT_TRUE(play("type " + names[named++]));
            ASSERT_TRUE(play("press 确认"));
            ASSERT_TRUE(play("frames 10"));
        } else if (popup.is_object()) {
            // Checks both buttons before pressing, since the other choice would lead back to
            // correcting the name.
            ASSERT_EQ(popup["buttons"], (nlohmann::json{"更正", "确定"})) << popup.dump();
            ASSERT_TRUE(play("press 确定"));
            ASSERT_TRUE(play("frames 10"));
        } else {
            ASSERT_TRUE(play("tap 320 700"));
            ASSERT_TRUE(play("frames 5"));
        }
        d = dump();
    }
    ASSERT_EQ(d["scene"], "MainScene") << "the chapter ends at home";
    EXPECT_EQ(named, 3u);
    // The size is asserted first because the next checks index the list directly; their order ties
    // each question to the name typed for it.
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_NE(asked[0].find("主角(男性)"), std::string::npos);
    EXPECT_NE(asked[1].find("喜欢的女性"), std::string::npos);
    EXPECT_NE(asked[2].find("过去曾经喜欢的女性"), std::string::npos);
    // An exact set, so a plate with any other name, such as one shown before the typed name took
    // effect, would fail.
    EXPECT_EQ(plates, (std::set<std::string>{"小明", "小红", "小蓝"})) << "every speaker's plate shows the typed name";
    bool heroNamed = false;
    for (const auto& l : lines) {
        EXPECT_EQ(l.find("__"), std::string::npos) << "a marker left in " << l;
        heroNamed = heroNamed || l.find("小明") != std::string::npos;
    }
    EXPECT_TRUE(heroNamed) << "the lines use the hero's name";

    // Gives the fade time to finish, so that the home screen is checked at rest.
    ASSERT_TRUE(play("frames 300"));
    d = dump();
    EXPECT_EQ(d["scene"], "MainScene");
    EXPECT_FALSE(d["transition"].get<bool>());
    EXPECT_EQ(d["player"]["userName"], "小明");
    EXPECT_EQ(d["player"]["charaAName"], "小红");
    EXPECT_EQ(d["player"]["charaBName"], "小蓝");
    // The player's values could be right in memory only; these show that the names also reached
    // the store.
    EXPECT_EQ(d["store"]["SAVED_KEY_USER_NAME"], "小明");
    EXPECT_EQ(d["store"]["SAVED_KEY_CHARA_A_NAME"], "小红");
    EXPECT_EQ(d["store"]["SAVED_KEY_CHARA_B_NAME"], "小蓝");
    EXPECT_EQ(d["store"]["SAVED_KEY_AGO_SCENE"], 9);
    // Finishing the opening chapter leaves the story id at 0.
    EXPECT_EQ(d["player"]["storyId"], 0);
    EXPECT_EQ(d["player"]["exp"], 0);
}

} // namespace
