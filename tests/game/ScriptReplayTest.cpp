// A script played a piece at a time (runner/ScriptReplay.h) plays the same game as the runner
// playing it whole: the same frames, clock, player data, store and screen, through the launch,
// taps, a trip to the background and back, and pieces that end in the middle of a `frames`.
#include "ScriptTestSupport.h"
#include "runner/ScriptReplay.h"

#include "engine/clock.h"
#include "engine/director.h"
#include "engine/engine.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

namespace {

using script_test::launchHeadless;
using script_test::playScript;

// A first launch: the story types its opening, is tapped on, goes to the background for ten
// minutes and comes back.
constexpr const char* kScript = "seed 7\n"
                                "frames 90\n"
                                "tap 320 700\n"
                                "frames 45\n"
                                "down 320 700\n"
                                "frames 2\n"
                                "up 320 700\n"
                                "frames 120\n"
                                "background\n"
                                "wait 600\n"
                                "frames 30\n"
                                "foreground\n"
                                "frames 61\n"
                                "dump\n";

std::vector<ScriptCommand> commands(const std::string& script) {
    std::istringstream in(script);
    std::vector<ScriptCommand> parsed;
    std::string why;
    EXPECT_TRUE(parseScript(in, parsed, why)) << why;
    return parsed;
}

// What two plays must agree on.
nlohmann::json playedState(ScriptedGame& game) {
    nlohmann::json d = game.runner().dump();
    return {{"frame", d["frame"]}, {"time", d["time"]},       {"scene", d["scene"]}, {"background", d["background"]},
            {"player", d["player"]}, {"store", d["store"]}, {"screen", d["screen"]}, {"texts", d["texts"]}};
}

TEST(ScriptReplayTest, PlayedInPiecesItPlaysTheGameTheRunnerPlaysWhole) {
    svc_test::TempDir wholeSave, piecesSave;
    nlohmann::json wholeState;
    {
        // One game at a time: an engine is the process's current one while it lives.
        auto whole = launchHeadless(wholeSave.path());
        ASSERT_NE(whole, nullptr);
        ASSERT_EQ(playScript(*whole, kScript).status, Runner::EXIT_OK);
        wholeState = playedState(*whole);
    }

    auto pieces = launchHeadless(piecesSave.path());
    ASSERT_NE(pieces, nullptr);
    eng::Engine& engine = pieces->engine();
    ScriptReplay replay(pieces->runner(), engine.director(), dynamic_cast<eng::VirtualClock*>(&engine.clock()),
                        commands(kScript));
    int64_t stepped = 0, calls = 0;
    while (!replay.done()) {
        const int64_t n = replay.play(7, [&](eng::Director& d) { d.stepFrame(); });
        ASSERT_GE(n, 0) << replay.error();
        ASSERT_LE(n, 8) << "a piece of 7 frames (and the launch's)";
        stepped += n;
        ++calls;
    }
    EXPECT_GT(calls, 40);
    EXPECT_EQ(replay.played(), replay.size());
    EXPECT_EQ(stepped, int64_t(engine.director().frameCount())) << "every frame went through the pieces";
    EXPECT_EQ(playedState(*pieces), wholeState);
    EXPECT_GT(playedState(*pieces)["time"].get<double>(), 1767225600.0 + 600) << "the background's ten minutes";
}

TEST(ScriptReplayTest, StopsAtAFailedCommandWithItsReasonAndAtQuitWithout) {
    struct Case {
        const char* script;
        int64_t frames; // stepped (the launch's first frame and ten), or -1: failed
        const char* reason;
    };
    const Case cases[] = {
        {"frames 10\npress 没有这个字\nframes 10\n", -1, "没有这个字"},
        {"frames 10\nquit\nframes 10\n", 11, ""},
        {"frames 10\nup 1 1\n", -1, "no touch is down"},
    };
    for (const Case& c : cases) {
        svc_test::TempDir save;
        auto game = launchHeadless(save.path());
        ASSERT_NE(game, nullptr);
        eng::Engine& engine = game->engine();
        ScriptReplay replay(game->runner(), engine.director(), dynamic_cast<eng::VirtualClock*>(&engine.clock()),
                            commands(c.script));
        EXPECT_EQ(replay.play(1000, [](eng::Director& d) { d.stepFrame(); }), c.frames) << c.script;
        EXPECT_TRUE(replay.done()) << c.script;
        EXPECT_NE(replay.error().find(c.reason), std::string::npos) << c.script << ": " << replay.error();
        EXPECT_EQ(replay.error().empty(), c.frames >= 0) << c.script;
        EXPECT_EQ(engine.director().frameCount(), 11u) << c.script << ": nothing after the stop";
    }
}

TEST(ScriptReplayTest, ABadLineIsNamed) {
    std::istringstream in("frames 3\nfly away\n");
    std::vector<ScriptCommand> parsed;
    std::string why;
    EXPECT_FALSE(parseScript(in, parsed, why));
    EXPECT_NE(why.find("line 2"), std::string::npos) << why;
}

} // namespace
