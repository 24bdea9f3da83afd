#pragma once
// Replays a runner script in this process, frame by frame: each frame of a `frames` or `wait`
// command is stepped by the caller's `step` (so that it can be timed, or presented in a window),
// every other command by the runner, as `tapstory --headless --script` would. The playthrough
// scripts come from tools/perf/record_playthrough.py (bench/report records one); the variable
// TAPSTORY_PLAYTHROUGH names the file.
#include "engine/clock.h"
#include "engine/director.h"
#include "engine/engine.h"
#include "runner/Launch.h"
#include "runner/ScriptCommand.h"
#include "runner/ScriptReplay.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace bench {

struct Script {
    std::vector<ScriptCommand> commands;
    int64_t recordedFrames = -1; // as its first line says ("... of N frames"), or -1
};

// The script TAPSTORY_PLAYTHROUGH names; false, with the reason, when there is none to read.
inline bool loadPlaythrough(Script& script, std::string& why) {
    const char* path = std::getenv("TAPSTORY_PLAYTHROUGH");
    if (!path || !*path) {
        why = "TAPSTORY_PLAYTHROUGH names no script (bench/report records one with tools/perf/record_playthrough.py)";
        return false;
    }
    std::ifstream in(path);
    if (!in) {
        why = std::string("cannot read ") + path;
        return false;
    }
    std::string first;
    std::getline(in, first);
    const auto at = first.find(" of ");
    if (at != std::string::npos) script.recordedFrames = std::atoll(first.c_str() + at + 4);
    in.seekg(0);
    return parseScript(in, script.commands, why);
}

// A game to replay a script on: the shipped assets, its save in `saveDir`, the runner's default
// seed and clock (as the recording had them). Null, with the reason, when it cannot start.
inline std::unique_ptr<ScriptedGame> replayGame(LaunchOptions::Mode mode, const std::string& saveDir,
                                                std::string& why) {
    LaunchOptions o;
    o.mode = mode;
    o.assets = TAPSTORY_ASSETS;
    o.saveDir = saveDir;
    return ScriptedGame::create(o, &why);
}

// Plays `script` on `game`; step(director) must step one frame. The frames stepped; -1, with the
// reason, when a command fails.
template <class Step>
int64_t replay(ScriptedGame& game, const Script& script, Step&& step, std::string& why) {
    ScriptReplay replay(game.runner(), game.engine().director(), dynamic_cast<eng::VirtualClock*>(&game.engine().clock()),
                        script.commands);
    const int64_t frames = replay.play(INT64_MAX, step);
    if (frames < 0) why = replay.error();
    return frames;
}

} // namespace bench
