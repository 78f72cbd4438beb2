/*
 * Measures monotonic time from its own construction and reads the wall clock separately, so a
 * change of the system time moves utcMs() and localTime() but not nowMs().
 */
#include "platform/time/RealClock.hpp"

#include <chrono>
#include <ctime>

namespace platform {

namespace {
std::int64_t steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

RealClock::RealClock() : startNs_(steadyNs()) {}

// Subtracts as integers before converting, which keeps the precision: 2500000 ns gives 2.5 ms.
double RealClock::nowMs() const { return double(steadyNs() - startNs_) / 1e6; }

std::int64_t RealClock::utcMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

LocalTime RealClock::localTime() const {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return LocalTime::fromTm(tm);
}

} // namespace platform
