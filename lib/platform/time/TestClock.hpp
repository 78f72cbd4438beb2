#pragma once
#include "platform/time/Clock.hpp"

namespace platform {

// A clock that moves only when the test says so. Time is kept in double
// milliseconds so that steps of 1/60 s add up to whole seconds.
class TestClock : public Clock {
  public:
    explicit TestClock(double startMs = 0.0, std::int64_t utcStartMs = 1700000000000);

    void advance(double ms) { nowMs_ += ms; }
    void advanceSeconds(double s) { nowMs_ += s * 1000.0; }
    void setNow(double ms) { nowMs_ = ms; }
    // Local time is computed from UTC with this offset (no time zone database in tests).
    void setUtcOffsetMinutes(int minutes) { utcOffsetMin_ = minutes; }
    void setUtcStart(std::int64_t ms) { utcStartMs_ = ms; }

    double nowMs() const override { return nowMs_; }
    std::int64_t utcMs() const override;
    LocalTime localTime() const override;
    bool isTestClock() const override { return true; }

  private:
    double nowMs_;
    double startMs_;
    std::int64_t utcStartMs_;
    int utcOffsetMin_ = 0;
};

// Installs a clock for the lifetime of a scope (tests).
class ScopedClock {
  public:
    explicit ScopedClock(Clock& c);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

  private:
    Clock* previous_;
};

} // namespace platform
