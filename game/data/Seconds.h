#pragma once
// Times are kept as whole seconds in ints in places; a stored or given double becomes one here.
#include <cmath>
#include <cstdint>

// Truncated toward zero; not a number reads as 0 and values beyond the int range are clamped
// (a damaged save or a far clock must not be undefined).
inline int wholeSeconds(double seconds) {
    if (std::isnan(seconds)) return 0;
    if (seconds >= static_cast<double>(INT32_MAX)) return INT32_MAX;
    if (seconds <= static_cast<double>(INT32_MIN)) return INT32_MIN;
    return static_cast<int>(seconds);
}
