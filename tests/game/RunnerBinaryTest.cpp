// The built `tapstory` as another program drives it: its options and exit statuses, and the
// scripted runner over standard input, answered line by line.
#include "../engine_services/test_support.h"
#include "../support/game_process.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

using svc_test::TempDir;

const std::string kAssets = std::string(TAPSTORY_TEST_DATA) + "/game";

using test_support::GameProcess;

// A game that holds its output back fails the test rather than hanging it.
constexpr std::chrono::seconds kAnswerTime{20};

// One line of output; a failure when none comes.
std::string readLine(GameProcess& game) {
    auto line = game.readLine(kAnswerTime);
    if (!line) ADD_FAILURE() << "no output line from the game";
    return line.value_or("");
}

std::vector<std::string> headless(const TempDir& save) {
    return {"--headless", "--script", "-", "--assets", kAssets, "--save-dir", save.path()};
}

TEST(RunnerBinaryTest, AnswersEachCommandFromStandardInputAsItArrives) {
    TempDir save;
    GameProcess game(headless(save));
    EXPECT_TRUE(game.send("dump\n"));
    // The first dump arrives while the game waits for more input.
    const auto first = nlohmann::json::parse(readLine(game));
    EXPECT_EQ(first["scene"], "StoryScene");
    EXPECT_EQ(first["frame"], 1);
    EXPECT_TRUE(game.send("frames 30\ndump\n"));
    EXPECT_EQ(nlohmann::json::parse(readLine(game))["frame"], 31);
    EXPECT_TRUE(game.send("quit\n"));
    EXPECT_EQ(game.wait(), 0) << game.errors();
}

TEST(RunnerBinaryTest, SecondLaunchOnTheSameFolderContinues) {
    TempDir save;
    {
        GameProcess game(headless(save));
        EXPECT_TRUE(game.send(
            "set userName 小明\nset charaAName 小红\nset charaBName 小蓝\nset storyId 4\nset charaId 3\n"
            "frames 10\n"
            "background\n"));
        game.closeInput();  // the end of the script closes the app
        EXPECT_EQ(game.wait(), 0) << game.errors();
    }
    GameProcess again(headless(save));
    EXPECT_TRUE(again.send("dump\n"));
    again.closeInput();
    const auto d = nlohmann::json::parse(readLine(again));
    EXPECT_EQ(again.wait(), 0) << again.errors();
    EXPECT_EQ(d["scene"], "MainScene");
    EXPECT_EQ(d["player"]["storyId"], 4);
    EXPECT_EQ(d["player"]["charaBName"], "小蓝");

    // The first run's trip to the background left four reminders in the save folder.
    std::vector<std::string> list = {"--reminders", "--save-dir", save.path()};
    GameProcess reminders(list);
    const std::string shown = reminders.readAll(kAnswerTime);
    EXPECT_EQ(reminders.wait(), 0);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 4) << shown;
}

TEST(RunnerBinaryTest, QuitEndsTheAppAsAKillWouldAndTheEndOfTheScriptClosesIt) {
    // A kill leaves the last transactions in the store's journal; closing the app folds them into
    // the file and removes the journal.
    for (bool quit : {true, false}) {
        SCOPED_TRACE(quit ? "quit" : "end of the script");
        TempDir save;
        GameProcess game(headless(save));
        EXPECT_TRUE(game.send(std::string("set userName 小明\nframes 10\n") + (quit ? "quit\n" : "")));
        game.closeInput();
        EXPECT_EQ(game.wait(), 0) << game.errors();
        std::error_code ec;
        const auto journal = std::filesystem::file_size(save / "tapstory.db-wal", ec);
        EXPECT_EQ(!ec && journal > 0, quit) << "the journal after the run";
        GameProcess again(headless(save));
        EXPECT_TRUE(again.send("dump\n"));
        again.closeInput();
        EXPECT_EQ(nlohmann::json::parse(readLine(again))["player"]["userName"], "小明") << "saved either way";
        EXPECT_EQ(again.wait(), 0);
    }
}

TEST(RunnerBinaryTest, ExitStatusSaysWhatWentWrong) {
    struct Case {
        std::vector<std::string> args;
        std::string script;
        int status;
        const char* says;
    };
    TempDir save;
    const Case cases[] = {
        {{"--no-such-option"}, "", 2, "--no-such-option"},
        {{"--headless", "--platform", "windows"}, "", 2, "platform"},
        {{"--offscreen"}, "", 2, "--headless"},
        {{"--headless", "--seed", "many"}, "", 2, "seed"},
        {{"--headless", "--script", save / "missing.txt"}, "", 2, "missing.txt"},
        {{"--headless", "--assets", kAssets}, "frames 1\njump\n", 2, "line 2: unknown command: jump"},
        {{"--headless", "--assets", kAssets}, "press 没有的按钮\n", 3, "没有的按钮"},
        {{"--headless", "--assets", kAssets, "--platform", "iPhone"}, "dump\n", 0, ""},
    };
    for (const Case& c : cases) {
        GameProcess game(c.args);
        EXPECT_TRUE(game.send(c.script));
        game.closeInput();
        game.readAll(kAnswerTime);
        EXPECT_EQ(game.wait(), c.status) << c.args[0] << " " << c.script;
        EXPECT_NE(game.errors().find(c.says), std::string::npos) << game.errors();
    }
}

TEST(RunnerBinaryTest, PlatformOptionOverridesTheSettings) {
    GameProcess game({"--headless", "--verbose", "--assets", kAssets, "--platform", "ipad"});
    EXPECT_TRUE(game.send("dump\n"));
    game.closeInput();
    game.readAll(kAnswerTime);
    EXPECT_EQ(game.wait(), 0);
    // On an iPad the launch prepares the iOS interstitial (a line of the verbose log).
    EXPECT_NE(game.errors().find("iOS:initFullBanner"), std::string::npos) << game.errors();
}

std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(RunnerBinaryTest, OffscreenShotsArePicturesOfTheFrameAtThatMoment) {
    TempDir dir;
    GameProcess game({"--headless", "--offscreen", "--assets", kAssets});
    // The launch frame is the first half of the opening fade: the fade colour alone.
    EXPECT_TRUE(
        game.send("shot " + (dir / "launch.png") + "\nwait 6\nshot " + (dir / "later.png") + "\ndump\n"));
    game.closeInput();
    const auto later = nlohmann::json::parse(readLine(game));
    ASSERT_EQ(game.wait(), 0) << game.errors();
    const auto first = fileBytes(dir / "launch.png"), second = fileBytes(dir / "later.png");
    for (const auto* png : {&first, &second}) {
        ASSERT_GE(png->size(), 24u);
        EXPECT_EQ(std::string(png->begin() + 1, png->begin() + 4), "PNG");
        // Width and height: the big-endian words after the IHDR tag.
        auto word = [&](std::size_t at) {
            return (int((*png)[at]) << 24) | (int((*png)[at + 1]) << 16) | (int((*png)[at + 2]) << 8) | int((*png)[at + 3]);
        };
        EXPECT_EQ(word(16), 640);
        EXPECT_EQ(word(20), 1136);
    }
    if (!later["texts"].empty()) {
        EXPECT_NE(first, second) << "the later picture shows the screen's texts";
    }
}

TEST(RunnerBinaryTest, HelpAndVersion) {
    GameProcess help({"--help"});
    const std::string text = help.readAll(kAnswerTime);
    EXPECT_EQ(help.wait(), 0);
    for (const char* option : {"--headless", "--offscreen", "--save-dir", "--assets", "--platform", "--seed",
                               "--clock", "--script", "--reminders", "--lint", "--stats", "--verbose", "--version"}) {
        EXPECT_NE(text.find(option), std::string::npos) << option;
    }
    EXPECT_NE(text.find("=1767225600 "), std::string::npos) << "the clock's default as a whole number\n" << text;
    EXPECT_EQ(text.find(std::string(TAPSTORY_SOURCE_DIR) + "/assets"), std::string::npos)
        << "the assets of the build, not of the source tree\n" << text;
    GameProcess version({"--version"});
    EXPECT_EQ(readLine(version).rfind("tapstory ", 0), 0u);
    EXPECT_EQ(version.wait(), 0);
}

} // namespace
