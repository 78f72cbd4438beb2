#pragma once

#include <cstdint>
#include <vector>

namespace contentgen {

// A mix bus: float samples at 44.1 kHz, mono or stereo interleaved. Sounds are rendered as
// mono snippets and mixed in at a frame; a looping buffer folds what runs past its end back
// onto its start, so a loop's tails ring into its first bar instead of being cut.
class AudioBuffer {
  public:
    static constexpr int kRate = 44100;

    AudioBuffer(double seconds, int channels = 1, bool looping = false);

    int channels() const { return chans; }
    std::int64_t frames() const { return static_cast<std::int64_t>(data.size()) / chans; }
    double seconds() const { return static_cast<double>(frames()) / kRate; }
    static std::int64_t frameAt(double seconds);

    // pan -1 (left) .. 1 (right); ignored for mono.
    void mix(const std::vector<float>& mono, std::int64_t startFrame, float gain = 1.0f, float pan = 0.0f);
    void mixAt(const std::vector<float>& mono, double seconds, float gain = 1.0f, float pan = 0.0f) {
        mix(mono, frameAt(seconds), gain, pan);
    }
    // Scales by `gain` and rounds off peaks above 0.65 towards 0.8, so nothing clips; a
    // one-shot buffer also fades out over its last 30 ms.
    void master(float gain);
    float peak() const;

    const std::vector<float>& samples() const { return data; }

  private:
    int chans;
    bool loop;
    std::vector<float> data;
};

} // namespace contentgen
