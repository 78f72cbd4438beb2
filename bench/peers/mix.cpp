// Sixteen voices of one 44.1 kHz stereo Ogg, each at its own pitch (0.5 ... 2.0) and volume,
// mixed for 10 s of stereo output as fast as possible: our mixer (what its device pulls) and
// OpenAL Soft through its loopback device. Prints "mix ours X" and "mix openal Y", the
// multiples of real time.
#include "platform/audio/Mixer.hpp"
#include "platform/audio/OggWriter.hpp"
#include "platform/audio/SoundBuffer.hpp"
#include "platform/audio/Source.hpp"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int kVoices = 16;
constexpr int kSeconds = 10;
constexpr int kBlock = 512;

double pitchOf(int i) { return 0.5 + 1.5 * i / (kVoices - 1); }
double volumeOf(int i) { return 0.3 + 0.04 * i; }

// Three seconds of a two-tone stereo chord, through the Ogg encoder and back, so both
// mixers get the same decoded samples of a real Ogg file.
std::shared_ptr<platform::SoundBuffer> makeSound() {
    std::vector<std::int16_t> pcm(kRate * 3 * 2);
    for (int i = 0; i < kRate * 3; ++i) {
        double t = double(i) / kRate;
        pcm[2 * i] = std::int16_t(9000 * std::sin(2 * M_PI * 220 * t));
        pcm[2 * i + 1] = std::int16_t(9000 * std::sin(2 * M_PI * 331 * t));
    }
    auto raw = platform::SoundBuffer::fromPcm(kRate, 2, std::move(pcm));
    auto ogg = platform::encodeOgg(*raw, 0.4f);
    std::string error;
    auto decoded = platform::SoundBuffer::fromOggMemory(ogg.data(), ogg.size(), &error);
    if (!decoded) std::fprintf(stderr, "ogg: %s\n", error.c_str());
    return decoded;
}

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double mixOurs(const std::shared_ptr<platform::SoundBuffer>& sound) {
    auto mixer = platform::Mixer::create(kRate);
    std::vector<std::shared_ptr<platform::Source>> voices;
    for (int i = 0; i < kVoices; ++i) {
        auto s = mixer->createSource(sound);
        s->setPitch(float(pitchOf(i)));
        s->setVolume(float(volumeOf(i)));
        s->setLooping(true, 0);
        s->play();
        voices.push_back(s);
    }
    std::vector<float> out(kBlock * 2);
    auto start = std::chrono::steady_clock::now();
    for (int done = 0; done < kRate * kSeconds; done += kBlock) mixer->mix(out.data(), kBlock);
    return kSeconds / seconds(start);
}

double mixOpenAL(const std::shared_ptr<platform::SoundBuffer>& sound) {
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openLoopback || !render) {
        std::fprintf(stderr, "openal: no loopback device\n");
        return 0;
    }
    ALCdevice* device = openLoopback(nullptr);
    ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                      ALC_FREQUENCY, kRate, 0};
    ALCcontext* context = alcCreateContext(device, attrs);
    alcMakeContextCurrent(context);
    ALuint buffer;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_STEREO16, sound->samples().data(), ALsizei(sound->byteSize()), kRate);
    ALuint sources[kVoices];
    alGenSources(kVoices, sources);
    for (int i = 0; i < kVoices; ++i) {
        alSourcei(sources[i], AL_BUFFER, ALint(buffer));
        alSourcef(sources[i], AL_PITCH, float(pitchOf(i)));
        alSourcef(sources[i], AL_GAIN, float(volumeOf(i)));
        alSourcei(sources[i], AL_LOOPING, AL_TRUE);
        alSourcePlay(sources[i]);
    }
    std::vector<float> out(kBlock * 2);
    auto start = std::chrono::steady_clock::now();
    for (int done = 0; done < kRate * kSeconds; done += kBlock) render(device, out.data(), kBlock);
    double multiple = kSeconds / seconds(start);
    alDeleteSources(kVoices, sources);
    alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
    return multiple;
}

} // namespace

int main() {
    auto sound = makeSound();
    if (!sound) return 1;
    // Best of three runs each, alternating, so a busy moment hurts neither side alone.
    double ours = 0, openal = 0;
    for (int run = 0; run < 3; ++run) {
        ours = std::max(ours, mixOurs(sound));
        openal = std::max(openal, mixOpenAL(sound));
    }
    std::printf("mix ours %.1f\nmix openal %.1f\n", ours, openal);
    return 0;
}
