#pragma once
// The time of every single iteration of a benchmark loop, reported as the counters "median_us"
// and "p99_us" (nearest rank). Google Benchmark itself gives the mean of a run; a frame budget is
// about the typical frame and the slow ones, so bench/report reads these.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace bench {

class FrameSamples {
public:
    explicit FrameSamples(benchmark::State& state) : state_(state) {
        micros_.reserve(static_cast<size_t>(state.max_iterations));
    }

    // Times one call of `work` (the clock's own cost, some 20 ns, is included).
    template <class Work>
    void time(Work&& work) {
        const auto start = Clock::now();
        work();
        micros_.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }

    // Sets the counters; call once, after the loop.
    void report() {
        if (micros_.empty()) return;
        std::sort(micros_.begin(), micros_.end());
        state_.counters["median_us"] = quantile(0.5);
        state_.counters["p99_us"] = quantile(0.99);
    }

private:
    using Clock = std::chrono::steady_clock;
    double quantile(double q) const {
        const auto rank = static_cast<size_t>(std::ceil(q * static_cast<double>(micros_.size())));
        return micros_[std::clamp<size_t>(rank, 1, micros_.size()) - 1];
    }

    benchmark::State& state_;
    std::vector<double> micros_;
};

} // namespace bench
