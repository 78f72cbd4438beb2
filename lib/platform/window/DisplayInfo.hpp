#pragma once

namespace platform {

// What the monitor reports. Headless SDL reports 0 or 60, so tests pick the value.
class DisplayInfo {
  public:
    virtual ~DisplayInfo() = default;
    // Refresh rate in Hz of the display that holds the window; 0 when unknown.
    virtual int refreshRate() const = 0;
};

class FixedDisplayInfo : public DisplayInfo {
  public:
    explicit FixedDisplayInfo(int hz = 60) : hz_(hz) {}
    int refreshRate() const override { return hz_; }
    void setRefreshRate(int hz) { hz_ = hz; }

  private:
    int hz_;
};

} // namespace platform
