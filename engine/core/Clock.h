#pragma once

#include <cstdint>

namespace engine {

// Wall-clock time, handed to whoever needs it. Game code never reads the system clock itself, so a
// test can fix the time. Frame time is not read from here: the frame loop hands each step's delta in.
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since the Unix epoch, with sub-second precision.
    virtual double wallSeconds() const = 0;

    int64_t wholeSeconds() const;
    // Seconds times 1000 plus microseconds divided by 1000.
    int64_t milliseconds() const;
};

class SystemClock final : public Clock {
public:
    double wallSeconds() const override;
};

// A clock that moves only when told to.
class ManualClock final : public Clock {
public:
    explicit ManualClock(double startSeconds = 1'700'000'000.0) : now_(startSeconds) {}
    double wallSeconds() const override { return now_; }
    void set(double seconds) { now_ = seconds; }
    void advance(double seconds) { now_ += seconds; }

private:
    double now_;
};

} // namespace engine
