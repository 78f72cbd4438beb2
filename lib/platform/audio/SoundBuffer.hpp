#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Decoded PCM, shared by every source that plays it: interleaved signed 16-bit
// samples (kept as is for the chart editor's waveform).
class SoundBuffer {
  public:
    // Ogg Vorbis from a file or from memory; nullptr with a readable `error` on failure.
    static std::shared_ptr<SoundBuffer> loadOgg(const std::string& path, std::string* error = nullptr);
    static std::shared_ptr<SoundBuffer> fromOggMemory(const void* data, std::size_t size,
                                                      std::string* error = nullptr);
    // Raw interleaved samples (synthesised sounds, tests).
    static std::shared_ptr<SoundBuffer> fromPcm(int sampleRate, int channels, std::vector<std::int16_t> samples);

    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    std::int64_t frames() const { return channels_ > 0 ? std::int64_t(samples_.size()) / channels_ : 0; }
    double lengthMs() const { return sampleRate_ > 0 ? double(frames()) * 1000.0 / sampleRate_ : 0.0; }
    const std::vector<std::int16_t>& samples() const { return samples_; }
    // Little-endian bytes of the samples (what the waveform view reads).
    const std::uint8_t* bytes() const { return reinterpret_cast<const std::uint8_t*>(samples_.data()); }
    std::size_t byteSize() const { return samples_.size() * sizeof(std::int16_t); }

  private:
    SoundBuffer() = default;
    int sampleRate_ = 44100;
    int channels_ = 2;
    std::vector<std::int16_t> samples_;
};

// Encodes PCM as Ogg Vorbis (content generator, test fixtures). `quality` is -0.1..1.
bool writeOgg(const std::string& path, const SoundBuffer& sound, float quality = 0.4f,
              std::string* error = nullptr);
std::vector<std::uint8_t> encodeOgg(const SoundBuffer& sound, float quality = 0.4f, std::string* error = nullptr);

} // namespace platform
