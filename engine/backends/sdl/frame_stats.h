#pragma once
// Per-frame times for --stats: the median and the 99th percentile of update and draw time.
#include <string>
#include <vector>

namespace eng::sdl {

class FrameStats {
public:
    void add(double updateSeconds, double drawSeconds) {
        update_.push_back(updateSeconds);
        draw_.push_back(drawSeconds);
    }
    std::size_t frames() const { return update_.size(); }
    // The q-quantile (0..1) of a set of times, nearest rank; 0 when there are none.
    static double quantile(std::vector<double> v, double q);
    // "frames 600: update median 0.21 ms, p99 0.80 ms; draw median 1.90 ms, p99 3.10 ms"
    std::string report() const;

private:
    std::vector<double> update_, draw_;
};

} // namespace eng::sdl
