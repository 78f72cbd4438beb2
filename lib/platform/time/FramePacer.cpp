#include "platform/time/FramePacer.hpp"

#include <algorithm>
#include <chrono>
#include <thread>

namespace platform {

namespace {
// The OS wakes us up to a millisecond or two late, so the last stretch is spun.
constexpr double kSpinMs = 1.5;
} // namespace

FramePacer::FramePacer(Clock& clock) : clock_(clock) {}

void FramePacer::setFrameRate(int fps) {
    fps_ = fps <= 0 ? 0 : std::clamp(fps, 60, 240);
    nextDueMs_ = -1.0;
}

void FramePacer::reset() { nextDueMs_ = -1.0; }

double FramePacer::waitForNextFrame() {
    double now = clock_.nowMs();
    if (fps_ == 0 || clock_.isTestClock()) return now;
    const double period = 1000.0 / fps_;
    if (nextDueMs_ < 0.0 || now - nextDueMs_ > period * 2) nextDueMs_ = now; // start, or fell far behind
    nextDueMs_ += period;
    double wait = nextDueMs_ - now;
    if (wait > kSpinMs)
        std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long long>((wait - kSpinMs) * 1000.0)));
    while (clock_.nowMs() < nextDueMs_) {
    }
    return nextDueMs_;
}

} // namespace platform
