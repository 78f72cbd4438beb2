/*
 * Plays a mixer through SDL: once create has opened the device, SDL calls back from its own thread
 * whenever it needs a block, and the mixer fills it. The mixer also gets a running clock to
 * estimate positions between blocks.
 */
#include "platform/audio/sdl/SDLAudioDevice.hpp"

#include <SDL2/SDL.h>

#include "platform/time/Clock.hpp"
#include "platform/system/SignalStack.hpp"
#include "platform/time/RealClock.hpp"

namespace platform {

namespace {
// Interpolation needs a clock that moves on its own, whatever clock the game reads.
const RealClock& deviceClock() {
    static const RealClock clock;
    return clock;
}
} // namespace

std::unique_ptr<SDLAudioDevice> SDLAudioDevice::create(std::shared_ptr<Mixer> mixer, std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = std::string("SDL audio: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SDLAudioDevice> d(new SDLAudioDevice());
    d->mixer_ = std::move(mixer);
    SDL_AudioSpec want{}, have{};
    want.freq = d->mixer_->sampleRate();
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;
    want.callback = &SDLAudioDevice::callback;
    want.userdata = d.get();
    // Allowing no changes makes SDL convert for the hardware itself, so the callback gets the
    // format asked for.
    d->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (d->device_ == 0) {
        if (error) *error = std::string("no audio device: ") + SDL_GetError();
        // `device_` is 0 here, so the destructor skips its own quit and the init is balanced once.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    d->mixer_->interpolateWith(&deviceClock());
    // SDL opens devices paused; playback starts only after the clock is set.
    SDL_PauseAudioDevice(d->device_, 0);
    return d;
}

SDLAudioDevice::~SDLAudioDevice() {
    if (device_) {
        // Closed first, so no callback can still be using the mixer or this object.
        SDL_CloseAudioDevice(device_);
        mixer_->interpolateWith(nullptr);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

int SDLAudioDevice::sampleRate() const { return mixer_->sampleRate(); }

void SDLAudioDevice::setPaused(bool paused) { SDL_PauseAudioDevice(device_, paused ? 1 : 0); }

void SDLAudioDevice::callback(void* self, unsigned char* stream, int len) {
    // The device's thread is SDL's own: it gets its signal stack here, once.
    SignalStack::ensureForThisThread();
    auto* d = static_cast<SDLAudioDevice*>(self);
    // A stereo float frame is 8 bytes: 4096 bytes make 512 frames.
    d->mixer_->mix(reinterpret_cast<float*>(stream), len / int(2 * sizeof(float)));
}

} // namespace platform
