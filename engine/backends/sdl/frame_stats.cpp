#include "backends/sdl/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace eng::sdl {

double FrameStats::quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    q = std::clamp(q, 0.0, 1.0);
    // Nearest rank: the smallest value with at least q of the values at or below it.
    std::size_t rank = std::size_t(std::ceil(q * double(v.size())));
    std::size_t i = rank == 0 ? 0 : rank - 1;
    std::nth_element(v.begin(), v.begin() + i, v.end());
    return v[i];
}

std::string FrameStats::report() const {
    return fmt::format(
        "frames {}: update median {:.2f} ms, p99 {:.2f} ms; draw median {:.2f} ms, p99 {:.2f} ms", frames(),
        quantile(update_, 0.5) * 1e3, quantile(update_, 0.99) * 1e3, quantile(draw_, 0.5) * 1e3,
        quantile(draw_, 0.99) * 1e3);
}

} // namespace eng::sdl
