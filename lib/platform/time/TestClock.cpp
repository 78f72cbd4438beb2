/*
 * Derives wall-clock time from the stepped monotonic time, and swaps the current clock for the
 * length of a scope.
 */
#include "platform/time/TestClock.hpp"

#include <cmath>
#include <ctime>

namespace platform {

TestClock::TestClock(double startMs, std::int64_t utcStartMs)
    : nowMs_(startMs), startMs_(startMs), utcStartMs_(utcStartMs) {}

std::int64_t TestClock::utcMs() const {
    return utcStartMs_ + static_cast<std::int64_t>(std::floor(nowMs_ - startMs_));
}

LocalTime TestClock::localTime() const {
    std::int64_t ms = utcMs() + std::int64_t(utcOffsetMin_) * 60000;
    // Rounds down before 1970 too: -1 ms gives -1000 / 1000 = -1 s, where plain division would
    // give 0.
    std::time_t t = static_cast<std::time_t>(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
    std::tm tm{};
    gmtime_r(&t, &tm);
    return LocalTime::fromTm(tm);
}

ScopedClock::ScopedClock(Clock& c) : previous_(&currentClock()) { setClock(&c); }

ScopedClock::~ScopedClock() { setClock(previous_); }

} // namespace platform
