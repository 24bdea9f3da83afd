// The window game's memory over a playthrough: the recorded session (bench/script_replay.h)
// replayed in a real SDL window, every frame drawn by the window's renderer and presented, as
// fast as it comes, while the process's resident memory is read every 500 frames
// (/proc/self/status). Needs a display: bench/report runs it under xvfb-run.
//   peak_mb    the most the process ever held (VmHWM), start-up included; budget 120 MB
//   steady_mb  the median of the readings over the second half of the session
// TAPSTORY_MEMORY_CSV=<file> writes the readings (frame, rss_mb): bench/report reads its growth
// from them (the memory follows the screen on show, so growth is a line fitted to the readings
// after the first cycle of the story, not one reading against another).
#include "backends/sdl/sdl_platform.h"
#include "scratch_folder.h"
#include "script_replay.h"

#include "engine/log.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <vector>

namespace {

// VmRSS and VmHWM of this process, in MB.
struct Resident {
    double now = 0, peak = 0;
};
Resident resident() {
    Resident r;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        long kb = 0;
        if (std::sscanf(line.c_str(), "VmRSS: %ld kB", &kb) == 1) r.now = double(kb) / 1024;
        if (std::sscanf(line.c_str(), "VmHWM: %ld kB", &kb) == 1) r.peak = double(kb) / 1024;
    }
    return r;
}

void windowPlaythroughMemory(benchmark::State& state) {
    eng::log::setLevel(eng::log::Level::Error);
    bench::Script script;
    std::string why;
    if (!bench::loadPlaythrough(script, why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    constexpr int kEvery = 500;
    std::vector<double> frames, rss;
    double peak = 0, pictures = 0, glyphPages = 0;
    int64_t played = 0;
    for (auto _ : state) {
        bench::ScratchFolder save;
        auto game = bench::replayGame(LaunchOptions::Mode::Window, save.path(), why);
        if (!game) {
            state.SkipWithError(("no window: " + why).c_str());
            return;
        }
        auto* platform = dynamic_cast<eng::sdl::SdlPlatform*>(&game->engine().platform());
        std::vector<eng::InputEvent> ignored;
        int64_t count = 0;
        played = bench::replay(
            *game, script,
            [&](eng::Director& d) {
                d.stepFrame();
                platform->present();
                if (++count % kEvery == 0) {
                    ignored.clear();
                    platform->pollInput(ignored); // the window answers its display
                    frames.push_back(double(count));
                    rss.push_back(resident().now);
                }
            },
            why);
        peak = resident().peak;
        pictures = double(game->engine().textures().size());
        glyphPages = double(platform->fonts().atlas().pageCount());
        if (played < 0) {
            state.SkipWithError(why.c_str());
            return;
        }
    }
    if (rss.size() < 20) {
        state.SkipWithError("the playthrough is too short to tell growth (bench/report records 110,000 frames)");
        return;
    }
    std::vector<double> secondHalf(rss.begin() + long(rss.size() / 2), rss.end());
    std::nth_element(secondHalf.begin(), secondHalf.begin() + long(secondHalf.size() / 2), secondHalf.end());
    state.counters["frames"] = double(played);
    state.counters["peak_mb"] = peak;
    state.counters["steady_mb"] = secondHalf[secondHalf.size() / 2];
    state.counters["pictures"] = pictures;     // in the picture cache at the end
    state.counters["glyph_pages"] = glyphPages; // 1024 x 1024 pages of glyphs at the end
    if (const char* csv = std::getenv("TAPSTORY_MEMORY_CSV")) {
        std::ofstream out(csv);
        out << "frame,rss_mb\n";
        for (size_t i = 0; i < rss.size(); ++i)
            out << frames[i] << ',' << rss[i] << '\n';
    }
}
BENCHMARK(windowPlaythroughMemory)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
