/*
 * Sums mono snippets into one interleaved float buffer, then shapes the level of the result. The
 * constructor fixes the length, at least one frame even for zero seconds, and each mix adds to
 * what is already there. Mastering rewrites the samples in place, so it belongs after the last mix
 * and runs once: a second pass would bend the peaks again.
 */
#include "AudioBuffer.hpp"

#include <algorithm>
#include <cmath>

namespace contentgen {

AudioBuffer::AudioBuffer(double seconds, int channels, bool looping)
    : chans(std::clamp(channels, 1, 2)), loop(looping),
      data(static_cast<std::size_t>(std::max<std::int64_t>(1, frameAt(seconds))) * chans, 0.0f) {}

std::int64_t AudioBuffer::frameAt(double seconds) {
    return std::llround(seconds * kRate);
}

void AudioBuffer::mix(const std::vector<float>& mono, std::int64_t start, float gain, float pan) {
    const std::int64_t n = frames();
    float gl = gain, gr = gain;
    if (chans == 2) {
        // Equal-power pan.
        float a = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * 0.25f * 3.14159265f;
        // Root two makes the centre neutral: pan 0 gives an angle of pi/4 and `gain` on both
        // sides, while pan -1 gives 1.414 times `gain` left and nothing right.
        gl = gain * std::cos(a) * 1.41421356f;
        gr = gain * std::sin(a) * 1.41421356f;
    }
    for (std::size_t i = 0; i < mono.size(); ++i) {
        std::int64_t f = start + static_cast<std::int64_t>(i);
        if (loop) {
            f %= n;
            // The remainder keeps a negative sign: with n = 10, frame -3 stays -3 and becomes 7
            // here.
            if (f < 0) f += n;
        } else if (f < 0 || f >= n) {
            continue;
        }
        if (chans == 1) {
            data[f] += mono[i] * gl;
        } else {
            data[f * 2] += mono[i] * gl;
            data[f * 2 + 1] += mono[i] * gr;
        }
    }
}

void AudioBuffer::master(float gain) {
    // Soft knee from 0.65 to a ceiling of 0.8: the encoder overshoots sharp peaks, and the
    // decoded file must still stay below full scale.
    const float knee = 0.65f, room = 0.15f;
    for (float& s : data) {
        float x = s * gain;
        float a = std::abs(x);
        if (a > knee) x = std::copysign(knee + room * std::tanh((a - knee) / room), x);
        s = x;
    }
    if (!loop) {
        // A one-shot ends in silence rather than mid-wave.
        const std::int64_t n = frames(), fade = std::min<std::int64_t>(n, frameAt(0.03));
        // Counts back from the last frame, which gets gain 0; 0.03 s is 1323 frames.
        for (std::int64_t i = 0; i < fade; ++i) {
            float g = static_cast<float>(i) / static_cast<float>(fade);
            for (int c = 0; c < chans; ++c)
                data[(n - 1 - i) * chans + c] *= g;
        }
    }
}

float AudioBuffer::peak() const {
    float p = 0;
    for (float s : data)
        p = std::max(p, std::abs(s));
    return p;
}

} // namespace contentgen
