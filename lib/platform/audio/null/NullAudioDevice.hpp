#pragma once
#include <memory>

#include "platform/audio/AudioDevice.hpp"
#include "platform/audio/Mixer.hpp"

namespace platform {

class Clock;

// No sound card: the mixer follows the given clock (the test clock in tests), so a
// source's position after 10 s of test time is exactly 10 s further on.
class NullAudioDevice : public AudioDevice {
  public:
    NullAudioDevice(std::shared_ptr<Mixer> mixer, const Clock& clock);
    ~NullAudioDevice() override;
    bool isNull() const override { return true; }
    int sampleRate() const override;
    Mixer& mixer() override { return *mixer_; }
    void setPaused(bool paused) override;

  private:
    std::shared_ptr<Mixer> mixer_;
    const Clock& clock_;
};

} // namespace platform
