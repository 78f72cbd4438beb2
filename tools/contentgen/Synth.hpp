#pragma once

#include <cstdint>
#include <vector>

namespace contentgen {

// Building blocks of the synthesiser and the instruments made from them. Every instrument
// returns a mono snippet that starts with its attack at sample 0, so a note mixed in at a
// frame is heard from exactly that frame.
namespace synth {

constexpr float kRate = 44100.0f;

double midiToHz(double midi);

// xorshift32: the same noise on every run.
class Noise {
  public:
    explicit Noise(std::uint32_t seed) : s(seed ? seed : 0x9E3779B9u) {}
    float next(); // -1..1
  private:
    std::uint32_t s;
};

enum class Wave { Sine, Square, Saw, Triangle };

// Band-limited (polyBLEP) saw and square, plain sine and triangle.
class Oscillator {
  public:
    Oscillator(Wave wave, double hz, double phase = 0.0) : wave(wave), phase(phase), inc(hz / kRate) {}
    void setFrequency(double hz) { inc = hz / kRate; }
    float next();

  private:
    Wave wave;
    double phase, inc;
};

// Attack, decay to sustain, held for `hold` seconds from the start, then release.
struct Envelope {
    float attack = 0.001f, decay = 0.1f, sustain = 0.0f, release = 0.05f;
    float level(float t, float hold) const;
    float length(float hold) const { return hold + release; }
};

// RBJ biquad filter.
class Biquad {
  public:
    enum class Type { LowPass, HighPass, BandPass };
    Biquad(Type type, float hz, float q = 0.707f);
    float process(float x);

  private:
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
};

// --- instruments ---
std::vector<float> kick(float velocity = 1.0f);
std::vector<float> snare(std::uint32_t seed, float velocity = 1.0f);
std::vector<float> hat(std::uint32_t seed, bool open = false, float velocity = 1.0f);
std::vector<float> bass(double hz, float seconds, float velocity = 1.0f);
// A soft chord bed (no sharp attack: it never adds onsets of its own).
std::vector<float> pad(const std::vector<double>& hz, float seconds, float velocity = 1.0f);

struct Timbre {
    Wave wave = Wave::Square;
    float cutoff = 3000; // low-pass of the body
    float detune = 0.0f; // second oscillator, in semitones (0: none)
    float click = 0.35f; // noise burst at the attack: makes the onset unmistakable
    Envelope env{0.0015f, 0.07f, 0.45f, 0.04f};
};
// A sung / played note: `hold` seconds long (a tap is a short hold), attack at sample 0.
std::vector<float> voice(double hz, float hold, const Timbre& timbre, std::uint32_t seed,
                         float velocity = 1.0f);
// A short pitched blip with an exponential pitch glide (menu sounds).
std::vector<float> blip(double hzFrom, double hzTo, float seconds, Wave wave, float velocity = 1.0f);
// Bell-like tone (sine partials with fast decay).
std::vector<float> bell(double hz, float seconds, float velocity = 1.0f);

} // namespace synth
} // namespace contentgen
