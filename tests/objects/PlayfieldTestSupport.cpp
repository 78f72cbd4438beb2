#include "objects/PlayfieldTestSupport.hpp"

#include "platform/graphics/Image.hpp"

#include <filesystem>
#include <vector>

namespace playfieldtest {

namespace fs = std::filesystem;

void PlayfieldTest::png(const std::string& relative, int width, int height, std::uint32_t argb) {
    fs::create_directories(fs::path(content.file(relative)).parent_path());
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = (argb >> 16) & 0xFF;
        rgba[i + 1] = (argb >> 8) & 0xFF;
        rgba[i + 2] = argb & 0xFF;
        rgba[i + 3] = (argb >> 24) & 0xFF;
    }
    ASSERT_TRUE(platform::Image::savePng(content.file(relative), width, height, rgba.data()));
}

void PlayfieldTest::copyFixture(const std::string& fixture, const std::string& relative) {
    fs::create_directories(fs::path(content.file(relative)).parent_path());
    fs::copy_file(std::string(ZELQ_FIXTURES_DIR) + "/" + fixture, content.file(relative),
                  fs::copy_options::overwrite_existing);
}

void PlayfieldTest::character(const std::string& name, int width, int height, std::uint32_t argb) {
    png("mods/images/" + name + ".png", width, height, argb);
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
}

} // namespace playfieldtest
