#pragma once
// The sizes of the long runs: the tests run their short form unless the environment asks for
// more (tools/soak/run-all sets these).
//   TAPSTORY_KILL_ROUNDS   kills of the game in the crash-safety test (default 20)
//   TAPSTORY_SOAK_FRAMES   frames of random play in the soak (default 50000)
//   TAPSTORY_SEED          the seed of the random play (default: fixed per test)
//   TAPSTORY_SWEEP_EVERY_FRAME  1: the kill sweep launches on what a kill leaves after every
//                          frame, not once on each distinct save (tools/soak/run-sweep)
#include <cstdint>
#include <cstdlib>
#include <string>

namespace rel {

inline int64_t envNumber(const char* name, int64_t fallback) {
    const char* v = std::getenv(name);
    if (!v || !*v) return fallback;
    char* end = nullptr;
    const long long n = std::strtoll(v, &end, 10);
    return end && *end == '\0' && n > 0 ? n : fallback;
}

inline const std::string kShippedAssets = TAPSTORY_ASSETS;

} // namespace rel
