// Wall clocks and the local hour in the system's time zone (TZ when it is set).
#include "engine/clock.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>

namespace eng {

int Clock::localHour() const {
    return localHourOf(now());
}

double SystemClock::now() const {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

int localHourOf(double epochSeconds) {
    if (!std::isfinite(epochSeconds)) return 0;
    // Far beyond any calendar the C library can break down (and beyond what time_t holds):
    // such a clock has no hour worth telling.
    constexpr double kFar = 1e15;
    const double whole = std::floor(epochSeconds);
    if (whole > kFar || whole < -kFar) return 0;
    const auto t = static_cast<std::time_t>(whole);
    std::tm parts{};
    tzset(); // TZ (or the system's zone) may have changed since the last call
    if (!localtime_r(&t, &parts)) return 0;
    return parts.tm_hour;
}

} // namespace eng
