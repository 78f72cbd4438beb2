#pragma once
#include <cstdint>
#include <ctime>
#include <string>

namespace platform {

// Local wall-clock time, broken down.
struct LocalTime {
    int year = 1970;
    int month = 1;   // 1..12
    int day = 1;     // 1..31
    int hour = 0;    // 0..23
    int minute = 0;  // 0..59
    int second = 0;  // 0..60
    int weekday = 4; // 0 = Sunday
    int yearDay = 0; // 0..365

    // "%Y-%m-%d %H:%M:%S"
    std::string format() const;
    // From the C library's broken-down time.
    static LocalTime fromTm(const std::tm& tm);
};

// The one source of time. Monotonic time starts near 0 when the clock is made;
// UTC and local time are wall-clock readings.
class Clock {
  public:
    virtual ~Clock() = default;

    virtual double nowMs() const = 0;
    virtual std::int64_t utcMs() const = 0;
    virtual LocalTime localTime() const = 0;
    // True for a clock the test steps: nothing may sleep on it.
    virtual bool isTestClock() const { return false; }

    double nowSeconds() const { return nowMs() / 1000.0; }
    double nowMicros() const { return nowMs() * 1000.0; }
    std::int64_t nowMsInt() const { return static_cast<std::int64_t>(nowMs()); }
    std::int64_t nowMicrosInt() const { return static_cast<std::int64_t>(nowMs() * 1000.0); }
};

// The process-wide clock. Starts as a RealClock; tests inject a TestClock.
Clock& currentClock();
// Installs `c` as the current clock (not owned); nullptr restores the real one.
void setClock(Clock* c);
// A clock that reads whichever clock is current at the time of each reading.
Clock& currentClockProxy();

} // namespace platform
