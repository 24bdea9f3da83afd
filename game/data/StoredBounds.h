#pragma once
// What the game can take of the stored values that size the battle field and feed the
// experience and story arithmetic. A damaged or edited save holds anything; the loader (and the
// runner's `set`) hold such a value to these bounds, with a log line, so that nothing hangs,
// grows without end or overflows.
#include <cstdint>
#include <string>

class PlayerData;

namespace stored_bounds {

inline constexpr int FIELD_SIZE_MAX = 500;       // enemies a battle frame holds within its budget
inline constexpr int EXP_MAX = 1'000'000'000;    // experience, far above any target
inline constexpr int CLEAR_TIMES_MAX = 1'000'000; // completed story cycles
inline constexpr int STORY_ID_MAX = 12;          // the last chapter
inline constexpr int CHARA_ID_MAX = 12;          // past the last character, on the way to chapter 12
inline constexpr int BATTLE_LV_MAX = 1000;       // multiplier of hit points and experience

// Holds every bounded field of `player` to its range; logs each value it changes.
void boundPlayer(PlayerData& player);
// The same for one field by name (nothing for a field without bounds).
void boundField(PlayerData& player, const std::string& name);

// a × b (× c) held to the int range: the experience arithmetic cannot overflow.
int saturatingProduct(int64_t a, int64_t b, int64_t c = 1);
// a + b held to the int range.
int saturatingSum(int64_t a, int64_t b);

} // namespace stored_bounds
