#pragma once

#include "AudioBuffer.hpp"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace contentgen {

// Ogg Vorbis encoding with fixed settings and a fixed stream serial, so the same samples give
// the same bytes on every run.
class OggWriter {
  public:
    static std::vector<std::uint8_t> encode(const AudioBuffer& audio, float quality, std::uint32_t serial);
    // The serial is derived from `serialKey` (the file's path inside assets/).
    static bool write(const std::filesystem::path& path, const AudioBuffer& audio, float quality,
                      const std::string& serialKey);
};

} // namespace contentgen
