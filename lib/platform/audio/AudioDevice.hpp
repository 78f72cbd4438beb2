#pragma once
#include <memory>

namespace platform {

class Mixer;

// Where the mixer's sound goes.
class AudioDevice {
  public:
    virtual ~AudioDevice() = default;
    virtual bool isNull() const = 0;
    virtual int sampleRate() const = 0;
    virtual Mixer& mixer() = 0;
    // Pauses or resumes the output stream (focus loss).
    virtual void setPaused(bool paused) = 0;
};

} // namespace platform
