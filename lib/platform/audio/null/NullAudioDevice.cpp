#include "platform/audio/null/NullAudioDevice.hpp"

#include "platform/time/Clock.hpp"

namespace platform {

NullAudioDevice::NullAudioDevice(std::shared_ptr<Mixer> mixer, const Clock& clock)
    : mixer_(std::move(mixer)), clock_(clock) {
    mixer_->followClock(&clock_);
}

NullAudioDevice::~NullAudioDevice() { mixer_->followClock(nullptr); }

int NullAudioDevice::sampleRate() const { return mixer_->sampleRate(); }

// A paused device stops time for every source, as a stalled sound card would.
void NullAudioDevice::setPaused(bool paused) {
    if (paused) {
        mixer_->sync();
        mixer_->followClock(nullptr);
    } else {
        mixer_->followClock(&clock_);
    }
}

} // namespace platform
