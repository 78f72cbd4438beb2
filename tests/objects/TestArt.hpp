#pragma once

// Small art written into a test's content tree: solid images and one-frame characters. Header
// only, so the render binaries (which link only their own files) can use it too.

#include "support/ContentRoot.hpp"

#include "platform/graphics/Image.hpp"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testart {

// A solid PNG at `relative` under the content root; false when it could not be written.
inline bool solidPng(const test::ContentRoot& content, const std::string& relative, int width, int height,
                     std::uint32_t argb = 0xFFFFFFFFu) {
    std::filesystem::create_directories(std::filesystem::path(content.file(relative)).parent_path());
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = (argb >> 16) & 0xFF;
        rgba[i + 1] = (argb >> 8) & 0xFF;
        rgba[i + 2] = argb & 0xFF;
        rgba[i + 3] = (argb >> 24) & 0xFF;
    }
    return platform::Image::savePng(content.file(relative), width, height, rgba.data());
}

// mods/characters/<name>.json with one idle frame of width x height in a flat colour, its
// health icon named after it.
inline bool character(const test::ContentRoot& content, const std::string& name, int width, int height,
                      std::uint32_t argb = 0xFF3060C0u) {
    if (!solidPng(content, "mods/images/" + name + ".png", width, height, argb)) return false;
    content.write("mods/images/" + name + ".xml",
                  "<TextureAtlas imagePath=\"" + name +
                      ".png\"><SubTexture name=\"idle0000\" x=\"0\" y=\"0\" width=\"" +
                      std::to_string(width) + "\" height=\"" + std::to_string(height) +
                      "\"/></TextureAtlas>");
    content.write(
        "mods/characters/" + name + ".json",
        R"({"image": ")" + name +
            R"(", "animations": [{"anim": "idle", "name": "idle", "fps": 24, "loop": false, "indices": [], "offsets": [0, 0]}],
                      "scale": 1, "sing_duration": 4, "healthicon": ")" +
            name + R"(", "position": [0, 0], "camera_position": [0, 0], "flip_x": false,
                      "no_antialiasing": false, "healthbar_colors": [49, 176, 209]})");
    return true;
}

} // namespace testart
