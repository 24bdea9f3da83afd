/*
 * Plays a runner script within the page's frame loop. The order is load, begin, then step once a
 * refresh; before begin, step returns -1 and progress reports zero commands. Both the script's end
 * and a failure set over_, but only the script's end fills in end_.
 */
#include "web/PageReplay.h"

#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/log.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace {

constexpr uint64_t kRunnerSeed = 1; // a script's default, as `tapstory --headless` has it

} // namespace

bool PageReplay::load(const std::string& file) {
    std::ifstream in(file);
    if (!in) {
        eng::log::error("replay: cannot read {}", file);
        return false;
    }
    std::string why;
    if (!parseScript(in, commands_, why)) {
        eng::log::error("replay: {}: {}", file, why);
        return false;
    }
    return true;
}

void PageReplay::begin(eng::Engine& engine, eng::AppDelegate& app) {
    auto clock = std::make_unique<eng::VirtualClock>();
    Runner::Context context;
    context.app = &app;
    // Taken before the move, which leaves the local pointer null; the engine then owns the clock.
    context.clock = clock.get();
    engine.setClock(std::move(clock));
    engine.random().reseed(kRunnerSeed);
    runner_ = std::make_unique<Runner>(context);
    // The parsed commands are moved out here, so another begin needs another load.
    replay_ = std::make_unique<ScriptReplay>(*runner_, engine.director(), context.clock, std::move(commands_));
    eng::log::info("replay: {} commands", replay_->size());
}

int64_t PageReplay::step(int64_t frames) {
    if (!replay_ || over_) return -1;
    const int64_t stepped = replay_->play(frames, [](eng::Director& d) { d.stepFrame(); });
    if (stepped < 0) {
        over_ = true;
        eng::log::error("replay stopped: {}", replay_->error());
        return -1;
    }
    frames_ += stepped;
    // The step that finishes the script still returns its frame count; the next one returns -1.
    if (replay_->done()) {
        over_ = true;
        DumpSources none;
        end_ = dumpState(none, inBackground());
        eng::log::info("replay: over after {} frames; the game plays on in real time", frames_);
    }
    return stepped;
}

std::string PageReplay::progress() const {
    nlohmann::json p = {{"commands", replay_ ? replay_->size() : 0}, {"played", replay_ ? replay_->played() : 0},
                        {"frames", frames_},
                        {"done", over_},
                        {"error", replay_ ? replay_->error() : std::string()},
                        {"end", end_}};
    // Invalid UTF-8 in the texts is replaced instead of making dump throw.
    return p.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
