/*
 * Computes drum, bass, pad, voice, blip and bell sounds as sample buffers at kRate. Oscillators,
 * noise and filters handle one sample per call and carry state between calls, so an instrument
 * creates fresh ones and runs a single loop over its buffer. In that loop t is the time of sample
 * i in seconds, which drives the decays and envelopes. Oscillator phase counts cycles from 0 to 1,
 * and kTwoPi turns cycles into radians. Random parts take a seed, so equal arguments give equal
 * samples.
 */
#include "Synth.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace contentgen::synth {

namespace {
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Rounds down but returns at least 1, so a zero or negative length still gives a buffer with one
// sample.
std::size_t samplesFor(float seconds) {
    return static_cast<std::size_t>(std::max(1.0f, seconds * kRate));
}

// Correction that rounds off a jump of height 2 where the phase wraps. It climbs from 0 to +1 over
// the last dt of the cycle and from -1 back to 0 over the first, and is 0 elsewhere. The saw
// subtracts it, so both sides of its wrap meet at 0 instead of leaping from 1 to -1.
double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}
} // namespace

// Note 69 is 440 Hz and 12 steps double it, so 81 gives 880.
double midiToHz(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

// The state can't become zero, since the shifts map only zero to zero and the constructor replaces
// a zero seed. Dividing by 2^31 gives 0..2, hence the -1.
float Noise::next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return static_cast<float>(s) / 2147483648.0f - 1.0f;
}

// Returns the value at the current phase and advances afterwards, so the first sample sits at the
// starting phase. The wrap subtracts one cycle at most, which needs a frequency below kRate.
float Oscillator::next() {
    double v = 0;
    switch (wave) {
    case Wave::Sine:
        v = std::sin(phase * kTwoPi);
        break;
    case Wave::Saw:
        v = 2.0 * phase - 1.0 - polyBlep(phase, inc);
        break;
    case Wave::Square: {
        v = phase < 0.5 ? 1.0 : -1.0;
        v += polyBlep(phase, inc);
        // The falling edge is at phase 0.5; shifting by half a cycle moves it to the wrap, where
        // polyBlep works.
        v -= polyBlep(std::fmod(phase + 0.5, 1.0), inc);
        break;
    }
    case Wave::Triangle:
        v = 1.0 - 4.0 * std::abs(phase - 0.5);
        break;
    }
    phase += inc;
    if (phase >= 1.0) phase -= 1.0;
    return static_cast<float>(v);
}

// With attack 0.002, decay 0.12 and sustain 0.55, t = 0.062 is halfway down the decay and gives
// 0.775.
float Envelope::level(float t, float hold) const {
    if (t < 0) return 0;
    float v;
    if (t < attack)
        v = t / attack;
    else if (t < attack + decay)
        v = 1.0f - (1.0f - sustain) * ((t - attack) / decay);
    else
        v = sustain;
    // The inner call gets a hold one second later, so it can't enter this branch and recurse
    // again. The fade is squared: halfway through the release a quarter of the level is left.
    if (t >= hold) {
        // Release from wherever the envelope stood when the hold ended.
        float atHold = level(hold - 1e-6f, hold + 1.0f);
        float r = (t - hold) / std::max(release, 1e-4f);
        v = r >= 1 ? 0 : atHold * (1 - r) * (1 - r);
    }
    return v;
}

Biquad::Biquad(Type type, float hz, float q) {
    float w = static_cast<float>(kTwoPi) * std::clamp(hz, 10.0f, kRate * 0.45f) / kRate;
    float cw = std::cos(w), alpha = std::sin(w) / (2 * q);
    float a0 = 1 + alpha;
    switch (type) {
    case Type::LowPass:
        b0 = (1 - cw) / 2, b1 = 1 - cw, b2 = (1 - cw) / 2;
        break;
    case Type::HighPass:
        b0 = (1 + cw) / 2, b1 = -(1 + cw), b2 = (1 + cw) / 2;
        break;
    case Type::BandPass:
        b0 = alpha, b1 = 0, b2 = -alpha;
        break;
    }
    a1 = -2 * cw;
    a2 = 1 - alpha;
    // Must come last: dividing by a0 here lets process run without a division.
    b0 /= a0, b1 /= a0, b2 /= a0, a1 /= a0, a2 /= a0;
}

float Biquad::process(float x) {
    float y = b0 * x + z1;
    // z1 takes the old z2, so it has to be updated before z2 is.
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
}

std::vector<float> kick(float velocity) {
    const float len = 0.32f;
    std::vector<float> out(samplesFor(len));
    double phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        double hz = 48.0 + 110.0 * std::exp(-t * 28.0);
        // The pitch falls from 158 towards 48 Hz, so phase is summed step by step; sin(hz * t)
        // would bend the sweep.
        phase += hz / kRate;
        float body = static_cast<float>(std::sin(phase * kTwoPi)) * std::exp(-t * 9.0f);
        float click = t < 0.004f ? (1.0f - t / 0.004f) * 0.5f : 0.0f;
        out[i] = velocity * (body + click) * std::min(1.0f, t / 0.0005f + 0.3f);
    }
    return out;
}

std::vector<float> snare(std::uint32_t seed, float velocity) {
    const float len = 0.22f;
    std::vector<float> out(samplesFor(len));
    Noise n(seed);
    Biquad bp(Biquad::Type::BandPass, 2500, 0.6f);
    Oscillator tone(Wave::Triangle, 185);
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        float rattle = bp.process(n.next()) * 2.2f * std::exp(-t * 18.0f);
        float body = tone.next() * 0.5f * std::exp(-t * 30.0f);
        out[i] = velocity * (rattle + body);
    }
    return out;
}

std::vector<float> hat(std::uint32_t seed, bool open, float velocity) {
    const float len = open ? 0.25f : 0.05f;
    std::vector<float> out(samplesFor(len));
    Noise n(seed);
    Biquad hp(Biquad::Type::HighPass, 7000, 0.7f);
    float decay = open ? 12.0f : 70.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        out[i] = velocity * hp.process(n.next()) * 0.6f * std::exp(-t * decay);
    }
    return out;
}

std::vector<float> bass(double hz, float seconds, float velocity) {
    Envelope env{0.002f, 0.12f, 0.55f, 0.05f};
    std::vector<float> out(samplesFor(env.length(seconds)));
    // The sine an octave below bypasses the low-pass.
    Oscillator a(Wave::Saw, hz), b(Wave::Sine, hz / 2);
    Biquad lp(Biquad::Type::LowPass, 700, 0.9f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        out[i] = velocity * env.level(t, seconds) * (lp.process(a.next() * 0.6f) + b.next() * 0.5f);
    }
    return out;
}

std::vector<float> pad(const std::vector<double>& hz, float seconds, float velocity) {
    Envelope env{0.25f, 0.3f, 0.8f, 0.4f};
    std::vector<float> out(samplesFor(env.length(seconds)));
    std::vector<Oscillator> osc;
    for (std::size_t k = 0; k < hz.size(); ++k) {
        osc.emplace_back(Wave::Saw, hz[k] * 1.003, 0.13 * static_cast<double>(k));
        osc.emplace_back(Wave::Saw, hz[k] * 0.997, 0.57 * static_cast<double>(k));
    }
    Biquad lp(Biquad::Type::LowPass, 1400, 0.5f);
    // Keeps the level independent of chord size: three notes make six saws, each at a sixth. An
    // empty chord gives silence, and the max avoids dividing by zero.
    float norm = velocity / static_cast<float>(std::max<std::size_t>(1, osc.size()));
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        float s = 0;
        for (auto& o : osc)
            s += o.next();
        out[i] = lp.process(s * norm) * env.level(t, seconds);
    }
    return out;
}

std::vector<float> voice(double hz, float hold, const Timbre& tb, std::uint32_t seed, float velocity) {
    std::vector<float> out(samplesFor(tb.env.length(hold)));
    Oscillator a(tb.wave, hz), b(tb.wave, hz * std::pow(2.0, tb.detune / 12.0), 0.25);
    Oscillator sub(Wave::Sine, hz);
    Biquad lp(Biquad::Type::LowPass, tb.cutoff, 0.8f);
    Noise n(seed);
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        float body = a.next() * 0.5f + sub.next() * 0.35f;
        if (tb.detune != 0.0f) body += b.next() * 0.3f;
        // The filter opens at the attack and closes: the "pluck".
        float s = lp.process(body) * (1.0f + 1.5f * std::exp(-t * 40.0f));
        // Added outside the envelope, which is still 0 at t = 0, so the note sounds from its first
        // sample.
        float click = t < 0.006f ? n.next() * tb.click * (1.0f - t / 0.006f) : 0.0f;
        out[i] = velocity * (s * tb.env.level(t, hold) * 0.6f + click);
    }
    return out;
}

std::vector<float> blip(double hzFrom, double hzTo, float seconds, Wave wave, float velocity) {
    std::vector<float> out(samplesFor(seconds));
    Oscillator o(wave, hzFrom);
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        float u = t / seconds;
        // The glide ends two thirds of the way through: from 400 to 1600 Hz it passes 800 at u =
        // 1/3. Both pitches must be above zero.
        o.setFrequency(hzFrom * std::pow(hzTo / hzFrom, std::min(1.0f, u * 1.5f)));
        float env = std::min(1.0f, t / 0.002f) * std::pow(1.0f - u, 2.0f);
        out[i] = velocity * o.next() * env;
    }
    return out;
}

std::vector<float> bell(double hz, float seconds, float velocity) {
    std::vector<float> out(samplesFor(seconds));
    // The upper two partials are off the whole-number ratios, and higher partials are quieter and
    // die sooner. The three arrays are read in step by k.
    const double ratios[] = {1.0, 2.0, 3.01, 4.2};
    const float amps[] = {0.6f, 0.25f, 0.12f, 0.06f};
    const float decays[] = {5.0f, 8.0f, 12.0f, 18.0f};
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        float s = 0;
        for (int k = 0; k < 4; ++k)
            s += amps[k] * std::exp(-t * decays[k]) *
                 static_cast<float>(std::sin(kTwoPi * hz * ratios[k] * t));
        out[i] = velocity * s * std::min(1.0f, t / 0.0015f);
    }
    return out;
}

} // namespace contentgen::synth
