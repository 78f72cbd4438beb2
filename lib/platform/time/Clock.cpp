/*
 * Keeps one process-wide pointer to the current clock, with a real clock standing in while the
 * pointer is null. The proxy holds no clock of its own: its readings go through currentClock(), so
 * a reference to it stays good across setClock().
 */
#include "platform/time/Clock.hpp"

#include <cstdio>

#include "platform/time/RealClock.hpp"

namespace platform {

namespace {
Clock* g_current = nullptr;
RealClock& realClock() {
    // Built on first use, so its time starts near 0 at that moment.
    static RealClock real;
    return real;
}
} // namespace

LocalTime LocalTime::fromTm(const std::tm& tm) {
    LocalTime lt;
    // tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
    lt.year = tm.tm_year + 1900;
    lt.month = tm.tm_mon + 1;
    lt.day = tm.tm_mday;
    lt.hour = tm.tm_hour;
    lt.minute = tm.tm_min;
    lt.second = tm.tm_sec;
    lt.weekday = tm.tm_wday;
    lt.yearDay = tm.tm_yday;
    return lt;
}

std::string LocalTime::format() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
    return buf;
}

Clock& currentClock() { return g_current ? *g_current : realClock(); }

void setClock(Clock* c) { g_current = c; }

namespace {
class ProxyClock : public Clock {
  public:
    double nowMs() const override { return currentClock().nowMs(); }
    std::int64_t utcMs() const override { return currentClock().utcMs(); }
    LocalTime localTime() const override { return currentClock().localTime(); }
    bool isTestClock() const override { return currentClock().isTestClock(); }
};
} // namespace

Clock& currentClockProxy() {
    static ProxyClock proxy;
    return proxy;
}

} // namespace platform
