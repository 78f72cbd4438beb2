#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// A decoded picture in straight (not premultiplied) RGBA, rows top to bottom.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    bool empty() const { return width <= 0 || height <= 0; }

    // PNG (or anything stb_image reads). An empty image with `error` set on failure.
    static Image load(const std::string& path, std::string* error = nullptr);
    static Image decode(const void* data, std::size_t size, std::string* error = nullptr);
    // Writes a PNG; false on failure.
    static bool savePng(const std::string& path, int width, int height, const std::uint8_t* rgba);

    // Pictures decoded by load and decode since the program started, successful or not: what
    // caches are checked against (a frame of play should decode none).
    static std::uint64_t decodeCount() { return decodes_.load(std::memory_order_relaxed); }

  private:
    static std::atomic<std::uint64_t> decodes_;
};

} // namespace platform
