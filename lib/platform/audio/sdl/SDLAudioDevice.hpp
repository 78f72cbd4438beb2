#pragma once
#include <memory>
#include <string>

#include "platform/audio/AudioDevice.hpp"
#include "platform/audio/Mixer.hpp"

namespace platform {

// SDL2 output, stereo float at the mixer's rate (44.1 or 48 kHz); the callback
// calls Mixer::mix, and positions are interpolated from the real clock between blocks.
class SDLAudioDevice : public AudioDevice {
  public:
    static std::unique_ptr<SDLAudioDevice> create(std::shared_ptr<Mixer> mixer, std::string* error = nullptr);
    ~SDLAudioDevice() override;
    bool isNull() const override { return false; }
    int sampleRate() const override;
    Mixer& mixer() override { return *mixer_; }
    void setPaused(bool paused) override;

  private:
    SDLAudioDevice() = default;
    static void callback(void* self, unsigned char* stream, int len);
    std::shared_ptr<Mixer> mixer_;
    unsigned device_ = 0;
};

} // namespace platform
