#pragma once
#include "platform/time/Clock.hpp"

namespace platform {

// Holds the frame loop to a frame rate: sleeps most of the wait, then spins
// the last stretch for precision. On a test clock it never waits.
class FramePacer {
  public:
    explicit FramePacer(Clock& clock);

    // 0 means unlimited; other values are held to 60..240.
    void setFrameRate(int fps);
    int frameRate() const { return fps_; }

    // Waits until the next frame is due; returns the time it is due at (ms).
    double waitForNextFrame();
    void reset();

  private:
    Clock& clock_;
    int fps_ = 60;
    double nextDueMs_ = -1.0;
};

} // namespace platform
