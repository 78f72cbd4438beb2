// Sixteen voices at assorted pitches and pans, one second of 44.1 kHz stereo, in device-sized blocks.
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/audio/Mixer.hpp"

using namespace platform;

static void BM_Mix16VoicesOneSecond(benchmark::State& state) {
    auto mixer = Mixer::create(44100);
    std::vector<std::int16_t> pcm(44100 * 2 * 3);
    for (std::size_t i = 0; i < pcm.size(); ++i) pcm[i] = std::int16_t(8000 * std::sin(double(i) * 0.01));
    auto buffer = SoundBuffer::fromPcm(44100, 2, std::move(pcm));
    std::vector<std::shared_ptr<Source>> voices;
    for (int i = 0; i < 16; ++i) {
        auto s = mixer->createSource(buffer);
        // Pitch runs from 0.75 to 1.5 and pan from -0.8 to 0.7, so no two voices share settings.
        s->setPitch(0.75f + 0.05f * i);
        s->setPan(-0.8f + 0.1f * i);
        s->setVolume(0.5f);
        // The buffer holds three seconds and every iteration mixes one more, so the voices must
        // loop to keep sounding through the run.
        s->setLooping(true, 100);
        s->play();
        voices.push_back(s);
    }
    std::vector<float> out(512 * 2);
    for (auto _ : state) {
        // 44100 is not a multiple of 512: after 86 full blocks the last call mixes 68 frames.
        for (int done = 0; done < 44100; done += 512) mixer->mix(out.data(), std::min(512, 44100 - done));
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_Mix16VoicesOneSecond)->Unit(benchmark::kMillisecond);
