// xoroshiro128+ seeded through splitmix64: small, fast and the same on every platform.
#include "engine/random.h"

namespace eng {

namespace {

uint64_t splitmix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint64_t rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

} // namespace

void Random::reseed(uint64_t seed) {
    seed_ = seed;
    uint64_t x = seed;
    s_[0] = splitmix(x);
    s_[1] = splitmix(x);
    if (s_[0] == 0 && s_[1] == 0) s_[1] = 1; // the one state the generator cannot leave
}

namespace {

uint64_t next64(uint64_t (&s)[2]) {
    const uint64_t s0 = s[0];
    uint64_t s1 = s[1];
    const uint64_t result = s0 + s1;
    s1 ^= s0;
    s[0] = rotl(s0, 24) ^ s1 ^ (s1 << 16);
    s[1] = rotl(s1, 37);
    return result;
}

} // namespace

// The upper bits of xoroshiro128+ are its best.
uint32_t Random::next() {
    return static_cast<uint32_t>(next64(s_) >> 32);
}

double Random::uniform() {
    return static_cast<double>(next64(s_) >> 11) * 0x1.0p-53;
}

Random Random::fork(uint64_t salt) const {
    // Depends on the seed and the salt only: effects get the same stream however many numbers
    // the game has drawn.
    uint64_t x = seed_ ^ (salt * 0xD1B54A32D192ED03ull);
    return Random(splitmix(x));
}

} // namespace eng
