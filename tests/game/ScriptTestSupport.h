#pragma once
// The game started as `tapstory --headless` starts it, on a scratch save folder, for the tests
// that play it through the scripted runner: a launch (each one a new start of the app), and a
// script played to its end with its exit status, what it printed and its dumps.
#include "../engine_services/test_support.h"
#include "runner/Launch.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace script_test {

// What a script did: its exit status, its standard output and error, and the output's dumps.
struct Played {
    int status = 0;
    std::string out, err;
    std::vector<nlohmann::json> dumps;
};

// A headless launch on the save folder `saveDir` with the assets of `assets`; null, with a
// failed expectation that says why, when the engine cannot start.
inline std::unique_ptr<ScriptedGame> launchHeadless(const std::string& saveDir,
                                                    const std::string& assets = TAPSTORY_ASSETS) {
    LaunchOptions o;
    o.mode = LaunchOptions::Mode::Headless;
    o.assets = assets;
    o.saveDir = saveDir;
    std::string why;
    auto game = ScriptedGame::create(o, &why);
    EXPECT_NE(game, nullptr) << why;
    return game;
}

// Plays `script` on `game` to its end (or its first bad line). Every output line is a dump.
inline Played playScript(ScriptedGame& game, const std::string& script) {
    std::istringstream in(script);
    std::ostringstream out, err;
    Played p;
    p.status = game.runner().run(in, out, err);
    p.out = out.str();
    p.err = err.str();
    std::istringstream lines(p.out);
    for (std::string line; std::getline(lines, line);)
        p.dumps.push_back(nlohmann::json::parse(line));
    return p;
}

class ScriptTest : public ::testing::Test {
protected:
    // A new start of the app on the save folder (or on `folder`): a fresh game object, so the
    // player data loads again.
    void launch(const std::string& assets = TAPSTORY_ASSETS) { launchOn(save_.path(), assets); }
    void launchOn(const std::string& folder, const std::string& assets = TAPSTORY_ASSETS) {
        game_.reset(); // the old one goes first, as the app's process would
        game_ = launchHeadless(folder, assets);
        ASSERT_NE(game_, nullptr);
    }
    Played play(const std::string& script) { return playScript(*game_, script); }

    svc_test::TempDir save_;
    std::unique_ptr<ScriptedGame> game_;
};

} // namespace script_test
