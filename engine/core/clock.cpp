// Wall clocks and the local hour by the TZ variable (UTC when it is unset).
#include "engine/clock.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>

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
    const auto t = static_cast<std::time_t>(std::floor(epochSeconds));
    std::tm parts{};
    const char* tz = std::getenv("TZ");
    if (!tz) {
        if (!gmtime_r(&t, &parts)) return 0;
    } else {
        tzset(); // TZ may have changed since the last call
        if (!localtime_r(&t, &parts)) return 0;
    }
    return parts.tm_hour;
}

} // namespace eng
