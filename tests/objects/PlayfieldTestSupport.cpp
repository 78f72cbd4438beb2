#include "PlayfieldTestSupport.hpp"

#include "backend/Song.hpp"
#include "states/PlayState.hpp"

#include <algorithm>

namespace playfieldtest {

void PlayfieldTest::writeAtlas(const std::string& key, const std::vector<AtlasFrame>& frames) {
    int width = 0, height = 1;
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TextureAtlas imagePath=\"" + key + ".png\">\n";
    for (const auto& f : frames) {
        xml += "  <SubTexture name=\"" + f.name + "\" x=\"" + std::to_string(width) + "\" y=\"0\" width=\"" +
               std::to_string(f.width) + "\" height=\"" + std::to_string(f.height) + "\"/>\n";
        width += f.width;
        height = std::max(height, f.height);
    }
    xml += "</TextureAtlas>\n";
    writePng("assets/shared/images/" + key + ".png", std::max(1, width), height);
    write("assets/shared/images/" + key + ".xml", xml);
}

void PlayfieldTest::writeNoteSkin(const std::string& key) {
    std::vector<AtlasFrame> frames;
    for (const char* word : {"purple", "blue", "green", "red"}) {
        frames.push_back({std::string(word) + "0000", 160, 160});
        frames.push_back({std::string(word) + " hold piece0000", 50, 44});
        frames.push_back({std::string(word) + " hold end0000", 50, 44});
    }
    for (const char* dir : {"LEFT", "DOWN", "UP", "RIGHT"})
        frames.push_back({std::string("arrow") + dir + "0000", 150, 150});
    for (const char* dir : {"left", "down", "up", "right"}) {
        for (int i = 0; i < 2; ++i) {
            frames.push_back({std::string(dir) + " press000" + std::to_string(i), 140, 140});
            frames.push_back({std::string(dir) + " confirm000" + std::to_string(i), 200, 200});
        }
    }
    writeAtlas(key, frames);
}

void PlayfieldTest::writeSplashSkin(const std::string& key, int variants, int partialLanes,
                                    const std::string& anim) {
    std::vector<AtlasFrame> frames;
    const char* words[] = {"purple", "blue", "green", "red"};
    for (int v = 1; v <= variants + 1; ++v) {
        int lanes = v <= variants ? 4 : partialLanes;
        for (int lane = 0; lane < lanes; ++lane)
            for (int i = 0; i < 2; ++i)
                frames.push_back(
                    {anim + " " + words[lane] + " " + std::to_string(v) + "000" + std::to_string(i), 100,
                     100});
    }
    writeAtlas(key, frames);
}

void PlayfieldTest::setChart(const core::Value& fields) {
    auto song = core::Value::object();
    song.set("song", "Test");
    for (const auto& [name, value] : fields.asObject().entries())
        song.set(name, value);
    states::PlayState::SONG = backend::ChartSong(song);
}

} // namespace playfieldtest
