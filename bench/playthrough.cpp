// A whole headless playthrough (bench/script_replay.h): the recorded session replayed on the null
// backend with its save on disk, as `tapstory --headless` plays a script. "fps" is the frames of
// the session over the time of the whole replay (every command, taps and saves included; the
// launch too); median_us and p99_us are single frames. Budget: 20,000 frames a second.
#include "frame_samples.h"
#include "scratch_folder.h"
#include "script_replay.h"

#include "engine/log.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

void headlessPlaythrough(benchmark::State& state) {
    eng::log::setLevel(eng::log::Level::Error);
    bench::Script script;
    std::string why;
    if (!bench::loadPlaythrough(script, why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    bench::FrameSamples samples(state);
    int64_t frames = 0;
    double seconds = 0;
    for (auto _ : state) {
        bench::ScratchFolder save;
        const auto start = std::chrono::steady_clock::now();
        auto game = bench::replayGame(LaunchOptions::Mode::Headless, save.path(), why);
        if (!game) {
            state.SkipWithError(why.c_str());
            return;
        }
        frames = bench::replay(*game, script, [&](eng::Director& d) { samples.time([&] { d.stepFrame(); }); }, why);
        game.reset();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (frames < 0) {
            state.SkipWithError(why.c_str());
            return;
        }
    }
    if (script.recordedFrames >= 0 && frames != script.recordedFrames) {
        state.SkipWithError("the replay ran another number of frames than the recording: it played another game");
        return;
    }
    samples.report();
    state.counters["frames"] = double(frames);
    state.counters["fps"] = double(frames) / seconds;
}
BENCHMARK(headlessPlaythrough)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
