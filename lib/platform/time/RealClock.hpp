#pragma once
#include "platform/time/Clock.hpp"

namespace platform {

// Steady monotonic clock plus the system's wall clock.
class RealClock : public Clock {
  public:
    RealClock();
    double nowMs() const override;
    std::int64_t utcMs() const override;
    LocalTime localTime() const override;

  private:
    std::int64_t startNs_;
};

} // namespace platform
