#pragma once
// The one seeded random source of the process, and independent streams (particles) seeded from it.
#include <cstdint>

namespace eng {

class Random {
public:
    explicit Random(uint64_t seed = 1) { reseed(seed); }
    void reseed(uint64_t seed);
    uint64_t seed() const { return seed_; }
    uint32_t next();      // uniform 32-bit
    double uniform();     // uniform in [0, 1)
    // A stream of its own for effects, so that they never change what the game decides.
    Random fork(uint64_t salt) const;

private:
    uint64_t seed_ = 1;
    uint64_t s_[2]{};
};

} // namespace eng
