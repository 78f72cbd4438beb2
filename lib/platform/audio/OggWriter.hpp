#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform {

// Ogg Vorbis encoding. The output depends only on the samples and the settings (the
// encoder draws no random stream serial), so the content generator gets the same bytes on
// every run.
class OggWriter {
  public:
    struct Settings {
        float quality = 0.4f; // -0.1..1
        int serial = 0x5a454c51;
        std::string encoder; // the ENCODER comment; none when empty
    };
    // Interleaved float samples, full scale at +-1; empty with a readable `error` on failure.
    static std::vector<std::uint8_t> encode(std::span<const float> samples, int channels, int sampleRate,
                                            const Settings& settings, std::string* error = nullptr);
};

} // namespace platform
