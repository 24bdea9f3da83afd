#pragma once
// Wall clock: seconds since the epoch and the local hour. Virtual in the null backend.
#include <cstdint>

namespace eng {

class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;          // wall seconds since the epoch
    virtual int localHour() const;           // 0..23, local time (TZ, else the system's zone)
    virtual void advance(double /*seconds*/) {} // called once per frame with 1/60 (virtual clocks move)
};

// Real time from the operating system.
class SystemClock : public Clock {
public:
    double now() const override;
};

// A clock that moves only when told: by frames and by the scripted runner.
class VirtualClock : public Clock {
public:
    explicit VirtualClock(double start = 1767225600.0) : t_(start) {}
    double now() const override { return t_; }
    void set(double t) { t_ = t; }
    void advance(double s) override { t_ += s; }

private:
    double t_;
};

// Local hour of an epoch time in the system's time zone, as the C library reads it (TZ when set).
// A clock too far off to break down into a date gives 0.
int localHourOf(double epochSeconds);

} // namespace eng
