#include "platform/graphics/Image.hpp"

#include "core/FileSystem.hpp"
#include "core/ScriptSandbox.hpp"

#include <algorithm>
#include <climits>
#include <cstring>

// stb is third-party code: its own warnings are not ours to fix.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_IMPLEMENTATION
// No texture is larger than this on any card we run on, and a small file may declare a far larger
// picture that decodes to gigabytes: refuse it before anything is decoded.
#define STBI_MAX_DIMENSIONS 16384
#define STBI_FAILURE_USERMSG
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace platform {

namespace {
Image fromStb(unsigned char* data, int w, int h, std::string* error, const std::string& what) {
    Image img;
    if (!data) {
        if (error)
            *error = what + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "unreadable image");
        return img;
    }
    img.width = w;
    img.height = h;
    img.rgba.assign(data, data + std::size_t(w) * h * 4);
    stbi_image_free(data);
    return img;
}
} // namespace

std::atomic<std::uint64_t> Image::decodes_{0};

Image Image::load(const std::string& path, std::string* error) {
    decodes_.fetch_add(1, std::memory_order_relaxed);
    // Opened through the disk layer, which judges what the file really is before reading it.
    const core::FileSystem::Handle file = core::FileSystem::open(path);
    if (!file) {
        if (error)
            *error = file.status() == core::FileSystem::Handle::Status::Refused
                         ? core::ScriptSandbox::deniedMessage(path)
                         : path + ": can't fopen";
        return {};
    }
    const std::optional<std::vector<std::uint8_t>> bytes = core::FileSystem::readBytes(file);
    if (!bytes) {
        if (error) *error = path + ": unreadable image";
        return {};
    }
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load_from_memory(
        bytes->data(), int(std::min<std::size_t>(bytes->size(), INT_MAX)), &w, &h, &n, 4);
    return fromStb(data, w, h, error, path);
}

Image Image::decode(const void* data, std::size_t size, std::string* error) {
    decodes_.fetch_add(1, std::memory_order_relaxed);
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load_from_memory(static_cast<const stbi_uc*>(data), int(size), &w, &h, &n, 4);
    return fromStb(px, w, h, error, "image data");
}

bool Image::savePng(const std::string& path, int width, int height, const std::uint8_t* rgba) {
    if (width <= 0 || height <= 0 || !rgba) return false;
    return stbi_write_png(path.c_str(), width, height, 4, rgba, width * 4) != 0;
}

} // namespace platform
