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

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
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
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (number == 1) {
            const auto at = line.find(" of ");
            if (at != std::string::npos) script.recordedFrames = std::atoll(line.c_str() + at + 4);
        }
        ScriptLine parsed = parseScriptLine(line, number);
        if (!parsed.error.empty()) {
            why = "line " + std::to_string(number) + ": " + parsed.error;
            return false;
        }
        if (parsed.command) script.commands.push_back(*parsed.command);
    }
    return true;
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
    using Kind = ScriptCommand::Kind;
    Runner& runner = game.runner();
    eng::Director& director = game.engine().director();
    auto* clock = dynamic_cast<eng::VirtualClock*>(&game.engine().clock());
    std::ostringstream out, err;
    int64_t frames = 0;
    auto run = [&](const ScriptCommand& c) {
        out.str({});
        const int status = runner.execute(c, out, err);
        if (status != Runner::EXIT_OK && status != -1) why = err.str();
        return status;
    };
    for (const ScriptCommand& c : script.commands) {
        if (c.kind == Kind::Dump) continue;
        if (c.kind != Kind::Frames && c.kind != Kind::Wait) {
            if (run(c) != Runner::EXIT_OK) return why.empty() ? frames : -1;
            continue;
        }
        if (!runner.launched()) {
            ScriptCommand launch; // no frames: only the launch, with its first frame
            launch.kind = Kind::Frames;
            if (run(launch) != Runner::EXIT_OK) return -1;
            ++frames;
        }
        if (!director.isAnimating()) {
            // In the background: time alone goes on, as the runner does it.
            if (clock) clock->advance(c.kind == Kind::Wait ? c.seconds : double(c.frames) * eng::Director::kFrameSeconds);
            continue;
        }
        for (int64_t i = 0; i < c.frames; ++i) {
            if (!director.isAnimating()) {
                if (clock) clock->advance(double(c.frames - i) * eng::Director::kFrameSeconds);
                break;
            }
            step(director);
            ++frames;
        }
    }
    return frames;
}

} // namespace bench
