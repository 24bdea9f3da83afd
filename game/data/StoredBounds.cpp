/*
 * Clamps player fields in place through one table of member pointers, for the whole player or for
 * one name, and offers int arithmetic that saturates. The arithmetic runs in 64 bits and narrows
 * to int only after clamping.
 */
#include "data/StoredBounds.h"

#include "data/PlayerData.h"
#include "engine/log.h"

#include <algorithm>
#include <limits>

namespace stored_bounds {
namespace {

struct Bound {
    const char* name;
    int PlayerData::*field;
    int low, high;
};

// Both passes below read this table, so one entry bounds a field everywhere. The name is matched
// exactly against the text given to boundField.
constexpr Bound kBounds[] = {
    {"enemyBornMaxCount", &PlayerData::enemyBornMaxCount, 0, FIELD_SIZE_MAX},
    {"exp", &PlayerData::exp, 0, EXP_MAX},
    {"clearTimes", &PlayerData::clearTimes, 0, CLEAR_TIMES_MAX},
    {"storyId", &PlayerData::storyId, 0, STORY_ID_MAX},
    {"charaId", &PlayerData::charaId, 0, CHARA_ID_MAX},
    {"battleLv", &PlayerData::battleLv, 0, BATTLE_LV_MAX}, // 0: a missing key still loads as zero
};

void apply(PlayerData& player, const Bound& b) {
    int& value = player.*b.field;
    const int held = std::clamp(value, b.low, b.high);
    if (held == value) return;
    eng::log::warn("player data: {} {} is out of range ({} to {}); {} is used", b.name, value, b.low, b.high, held);
    value = held;
}

int toInt(int64_t v) {
    constexpr int64_t lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(v, lo, hi));
}

// Both factors held to the int range first, so that their product fits in 64 bits.
int64_t product64(int64_t a, int64_t b) {
    // The largest product is 2^31 × 2^31 = 2^62, below the 2^63 limit.
    constexpr int64_t lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    return std::clamp(a, lo, hi) * std::clamp(b, lo, hi);
}

} // namespace

void boundPlayer(PlayerData& player) {
    for (const Bound& b : kBounds)
        apply(player, b);
}

void boundField(PlayerData& player, const std::string& name) {
    for (const Bound& b : kBounds)
        if (name == b.name) apply(player, b);
}

// The first product is held before c multiplies it: 100000 × 100000 × 2 goes on as 2147483647 × 2
// and is held again to 2147483647.
int saturatingProduct(int64_t a, int64_t b, int64_t c) {
    const int ab = toInt(product64(a, b));
    return toInt(product64(ab, c));
}

int saturatingSum(int64_t a, int64_t b) {
    return toInt(toInt(a) + static_cast<int64_t>(toInt(b)));
}

} // namespace stored_bounds
