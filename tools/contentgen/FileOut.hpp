#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace contentgen {

// Every generated file goes through here: several build folders may run the generator into the
// same tree at once, so a file is written beside its target and renamed into place.
class FileOut {
  public:
    static bool writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
    static bool writeText(const std::filesystem::path& path, std::string_view text);
    static bool copyFile(const std::filesystem::path& from, const std::filesystem::path& to);
    static std::vector<std::uint8_t> readBytes(const std::filesystem::path& path, bool* ok = nullptr);
    static std::string readText(const std::filesystem::path& path, bool* ok = nullptr);
};

// FNV-1a: fixed per-file numbers (Ogg serials) and frame de-duplication.
std::uint32_t fnv1a(std::string_view text);
std::uint32_t fnv1a(const void* data, std::size_t size, std::uint32_t seed = 2166136261u);

} // namespace contentgen
