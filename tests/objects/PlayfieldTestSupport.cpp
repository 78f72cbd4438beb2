/*
 * Builds the content that the playfield tests load: PNG sheets, atlas XML and text go to disk, and
 * each path is then listed in the "default" library. The skin writers only make frame lists and
 * hand them to writeAtlas; the writers that create files end in addAsset, which registers the
 * whole list again, so a test can add art at any point before the object that loads it is built.
 * The chart and the random generator are globals that the fixture replaces.
 */
#include "PlayfieldTestSupport.hpp"

#include "backend/Song.hpp"
#include "flixel/FlxG.hpp"
#include "states/PlayState.hpp"

#include <algorithm>
#include <filesystem>

namespace playfieldtest {

// The old generator is kept because random_ is a member of the fixture: once the test object is
// gone, a global still pointing at it would dangle.
void PlayfieldTest::SetUp() {
    ChartTest::SetUp();
    previousRandom_ = flixel::FlxG::random;
    flixel::FlxG::random = &random_;
}

void PlayfieldTest::TearDown() {
    flixel::FlxG::random = previousRandom_;
    ChartTest::TearDown();
}

void PlayfieldTest::writeAtlas(const std::string& key, const std::vector<AtlasFrame>& frames) {
    // Every frame shows the sheet's top-left corner: the sheet stays as small as the largest frame.
    int width = 1, height = 1;
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TextureAtlas imagePath=\"" + key + ".png\">\n";
    for (const auto& f : frames) {
        xml += "  <SubTexture name=\"" + f.name + "\" x=\"0\" y=\"0\" width=\"" + std::to_string(f.width) +
               "\" height=\"" + std::to_string(f.height) + "\"/>\n";
        // Width and height grow separately, so frames of 10x50 and 40x20 give a 40x50 sheet. Both
        // start at 1, which keeps the image valid for an empty frame list.
        width = std::max(width, f.width);
        height = std::max(height, f.height);
    }
    xml += "</TextureAtlas>\n";
    writeImage(key, width, height);
    write("assets/shared/images/" + key + ".xml", xml);
    addAsset("assets/shared/images/" + key + ".xml");
}

void PlayfieldTest::writeImage(const std::string& key, int width, int height, unsigned argb) {
    writePng("assets/shared/images/" + key + ".png", width, height, argb);
    addAsset("assets/shared/images/" + key + ".png");
}

void PlayfieldTest::writeText(const std::string& relative, const std::string& text) {
    write("assets/shared/" + relative, text);
    addAsset("assets/shared/" + relative);
}

// Takes the full path from the content root, unlike writeText, which puts "assets/shared/" in
// front. The file and its list entry go together, so the library does not name a file that is
// gone.
void PlayfieldTest::removeAsset(const std::string& relative) {
    std::filesystem::remove(root + "/" + relative);
    assets_.erase(std::remove(assets_.begin(), assets_.end(), relative), assets_.end());
    registerAssets("default", assets_);
}

void PlayfieldTest::addAsset(const std::string& relative) {
    // Writing the same key twice replaces the file but lists its path once.
    if (std::find(assets_.begin(), assets_.end(), relative) == assets_.end()) assets_.push_back(relative);
    registerAssets("default", assets_);
}

void PlayfieldTest::writeNoteSkin(const std::string& key) {
    std::vector<AtlasFrame> frames;
    for (const char* word : {"purple", "blue", "green", "red"}) {
        // A 160-pixel head has to stay the first frame of the sheet: the receptor tests expect a
        // width of 112, which is 0.7 of it.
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
    // Runs one past the complete variants to add the partial one. With variants 2 and partialLanes
    // 3 it makes 8 + 8 + 6 = 22 frames; with partialLanes 0 the last round adds nothing.
    // partialLanes may be at most 4, the length of words.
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
    // The caller's fields are set after the default name, so a "song" field takes the place of
    // "Test".
    for (const auto& [name, value] : fields.asObject().entries())
        song.set(name, value);
    states::PlayState::SONG = backend::ChartSong(song);
}

} // namespace playfieldtest
