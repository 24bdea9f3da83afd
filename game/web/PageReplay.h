#pragma once
// A runner script played in the page instead of the player (web/PageGame.h): its commands through
// the runner on the runner's seed and virtual clock, a few frames each display refresh, so that a
// recorded playthrough plays in the browser exactly as `tapstory --headless --script` plays it.
// The benchmarks (tests/web/bench.js) measure the page over one.
#include "runner/Runner.h"
#include "runner/ScriptReplay.h"

#include <cstdint>
#include <memory>
#include <string>

namespace eng {
class AppDelegate;
class Engine;
}

class PageReplay {
public:
    // Reads the script; false, with the reason logged, when it cannot be read.
    bool load(const std::string& file);
    // Gives the engine the runner's clock and seed; the app launches with the script's first command.
    void begin(eng::Engine& engine, eng::AppDelegate& app);
    // One refresh's frames (at most `frames`); negative once the script is over or has failed.
    int64_t step(int64_t frames);
    bool inBackground() const { return runner_ && runner_->inBackground(); }
    // {"commands": n, "played": n, "frames": n, "done": bool, "error": text, "end": the state dump
    // when the script was over (null before)} as JSON.
    std::string progress() const;

private:
    std::vector<ScriptCommand> commands_;
    std::unique_ptr<Runner> runner_;
    std::unique_ptr<ScriptReplay> replay_;
    int64_t frames_ = 0;
    bool over_ = false;
    nlohmann::json end_;
};
