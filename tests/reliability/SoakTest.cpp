// The soak: random play through the script runner (taps, swipes, texts, trips to the background,
// clock jumps) on a real save folder, for TAPSTORY_SOAK_FRAMES frames (50,000 here; a million
// from tools/soak/run). Under the sanitizers any memory or undefined-behaviour error ends it; on
// top of that the log must hold no error, and memory must stay flat: the live heap and the
// nodes on screen, sampled as it plays, may not climb from the first half to the second.
#include "../engine_services/test_support.h"
#include "AutoPlayer.h"
#include "Knobs.h"
#include "PlayedGame.h"
#include "engine/director.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/node.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <malloc.h>
#include <map>
#include <set>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAPSTORY_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TAPSTORY_ASAN 1
#endif
#ifdef TAPSTORY_ASAN
// The sanitizer runtime's count of the bytes the program holds (GCC ships no header for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

using nlohmann::json;

// Bytes the program holds on the heap now (the sanitizer's own count when it runs).
std::size_t liveHeapBytes() {
#ifdef TAPSTORY_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

std::size_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

std::size_t nodesUnder(const eng::Node* node) {
    if (!node) return 0;
    std::size_t n = 1;
    for (const auto& child : node->getChildren())
        n += nodesUnder(child.get());
    return n;
}

// The log's error lines, kept for the report (a sink is a plain function).
std::vector<std::string>& errorLines() {
    static std::vector<std::string> lines;
    return lines;
}
int& warningCount() {
    static int n = 0;
    return n;
}

struct Sample {
    int64_t frame;
    std::string scene;
    std::size_t heap, nodes;
};

std::size_t lowest(const std::vector<Sample>& s, std::size_t from, std::size_t to,
                   std::size_t Sample::*what) {
    std::size_t low = SIZE_MAX;
    for (std::size_t i = from; i < to && i < s.size(); ++i)
        low = std::min(low, s[i].*what);
    return low;
}

TEST(Soak, RandomPlayForManyFramesStaysCleanAndFlat) {
    const int64_t frames = rel::envNumber("TAPSTORY_SOAK_FRAMES", 50000);
    const uint64_t seed = static_cast<uint64_t>(rel::envNumber("TAPSTORY_SEED", 2026));
    svc_test::TempDir save;
    errorLines().clear();
    warningCount() = 0;
    eng::log::setLevel(eng::log::Level::Info);
    eng::log::setSink([](eng::log::Level level, std::string_view text) {
        if (level == eng::log::Level::Error) errorLines().emplace_back(text);
        if (level == eng::log::Level::Warn) ++warningCount();
    });

    const auto started = std::chrono::steady_clock::now();
    rel::PlayedGame game({TAPSTORY_ASSETS, save.path(), seed, 1767225600.0});
    ASSERT_TRUE(game.ok());
    rel::AutoPlayer player(seed);
    std::vector<Sample> samples;
    std::map<std::string, int> dumpsPerScene;
    const std::size_t rssAtStart = residentBytes();
    int64_t frame = 0, steps = 0, nextSample = 0;
    int storyCycles = 0;
    while (frame < frames) {
        const json dump = game.dump();
        frame = dump["frame"];
        const std::string scene = dump["scene"].is_string() ? dump["scene"].get<std::string>() : "";
        ++dumpsPerScene[scene];
        storyCycles = dump["player"].value("clearTimes", 0);
        if (frame >= nextSample) {
            samples.push_back(
                {frame, scene, liveHeapBytes(), nodesUnder(eng::engine().director().getRunningScene())});
            nextSample = frame + std::max<int64_t>(frames / 400, 50);
        }
        std::string why;
        ASSERT_TRUE(game.play(player.nextStep(dump), &why)) << why << " at frame " << frame;
        ++steps;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    eng::log::setSink(nullptr);

    EXPECT_EQ(errorLines(), std::vector<std::string>{}) << "no error in the log";

    // Flat: the lowest live heap and node count of the last quarter against those of the
    // second one (the first quarter still fills caches: pictures, tables, glyphs).
    ASSERT_GE(samples.size(), 8u);
    const std::size_t q = samples.size() / 4;
    const std::size_t heapEarly = lowest(samples, q, 2 * q, &Sample::heap);
    const std::size_t heapLate = lowest(samples, 3 * q, samples.size(), &Sample::heap);
    const std::size_t nodesEarly = lowest(samples, q, 2 * q, &Sample::nodes);
    const std::size_t nodesLate = lowest(samples, 3 * q, samples.size(), &Sample::nodes);
    std::size_t heapPeak = 0, nodesPeak = 0;
    for (const Sample& s : samples)
        heapPeak = std::max(heapPeak, s.heap), nodesPeak = std::max(nodesPeak, s.nodes);
    EXPECT_LE(heapLate, heapEarly + std::max<std::size_t>(heapEarly / 10, 1 << 20)) << "the heap climbs";
    EXPECT_LE(nodesLate, nodesEarly + 50) << "nodes pile up";

    std::string screens;
    for (const auto& [name, n] : dumpsPerScene)
        screens += " " + name + " " + std::to_string(n);
    std::cout << "[ soak     ] " << frame << " frames, " << steps << " steps in " << static_cast<int>(seconds)
              << " s; dumps per screen:" << screens << "; " << storyCycles << " story cycles; "
              << warningCount() << " warnings, " << errorLines().size() << " errors\n"
              << "[ soak     ] live heap lowest " << heapEarly / 1024 << " KiB (2nd quarter) -> "
              << heapLate / 1024 << " KiB (last quarter), peak " << heapPeak / 1024 << " KiB; nodes lowest "
              << nodesEarly << " -> " << nodesLate << ", peak " << nodesPeak << "; resident "
              << rssAtStart / (1 << 20) << " -> " << residentBytes() / (1 << 20) << " MiB\n";
}

} // namespace
