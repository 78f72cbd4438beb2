#pragma once

// The character editor on the bundled content seen from a temporary root, with a writable
// mods/ folder for the test's own characters and sheets. Header only, so the pixel checks (a
// binary of their own) use it too.

#include "ManifestResources.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/Controls.hpp"
#include "backend/Paths.hpp"
#include "states/PlayState.hpp"
#include "states/editors/CharacterEditorState.hpp"

#include "flixel/addons/transition/FlxTransitionableState.hpp"
#include "flixel/openfl/utils/Assets.hpp"

#include "platform/graphics/Image.hpp"

#include "support/ContentRoot.hpp"
#include "support/Game.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace charactereditortest {

using Nums = std::vector<double>;

// A list of numbers as doubles (empty for anything else).
inline Nums nums(const core::Value& list) {
    Nums out;
    if (list.isArray())
        for (const core::Value& v : list.asArray().items)
            out.push_back(v.toFloat());
    return out;
}

// Three animations of the "poser" sheet, with their offsets.
inline const char* kThreeAnims = R"([
    {"anim": "idle", "name": "pose idle", "fps": 24, "loop": false, "indices": [], "offsets": [5, 6]},
    {"anim": "singLEFT", "name": "pose left", "fps": 24, "loop": false, "indices": [], "offsets": [1, 2]},
    {"anim": "singDOWN", "name": "pose down", "fps": 24, "loop": false, "indices": [], "offsets": [-3, 4]}])";

class CharacterEditorFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        for (const char* folder : {"assets", "manifest"})
            fs::create_directory_symlink(fs::path(ZELQ_SOURCE_DIR) / folder,
                                         fs::path(content.path()) / folder);
        ManifestResources::init();
        ASSERT_EQ(ManifestResources::preload(), 3);
        backend::Controls::instance = core::make<backend::Controls>();
        backend::ClientPrefs::loadDefaultKeys();
        flixel::addons::transition::FlxTransitionableState::skipNextTransIn = true;
        flixel::addons::transition::FlxTransitionableState::skipNextTransOut = true;
    }
    void TearDown() override {
        backend::Controls::instance = nullptr;
        states::PlayState::resetForTests();
        ManifestResources::resetForTests();
        backend::Paths::resetForTests();
        openfl::utils::Assets::resetForTests();
    }

    // The editor created and run for one frame.
    states::editors::CharacterEditorState& open(std::optional<std::string> name = std::string("bf"),
                                                bool goToPlayState = false) {
        // No fade-in, so the editor takes keys from its first frame.
        flixel::addons::transition::FlxTransitionableState::skipNextTransIn = true;
        flixel::addons::transition::FlxTransitionableState::skipNextTransOut = true;
        game.boot([=] {
            return core::Ref<flixel::FlxState>(
                core::make<states::editors::CharacterEditorState>(name, goToPlayState));
        });
        auto* editor = game.state<states::editors::CharacterEditorState>();
        EXPECT_NE(editor, nullptr);
        return *editor;
    }

    // mods/images/<key>.png and .xml: `frames` frames of w x h for each prefix, one row per prefix.
    void sheet(const std::string& key, const std::vector<std::string>& prefixes, int frames, int w = 20,
               int h = 30) {
        const int width = w * frames, height = h * static_cast<int>(prefixes.size());
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4, 180);
        std::filesystem::create_directories(
            std::filesystem::path(content.file("mods/images/" + key)).parent_path());
        platform::Image::savePng(content.file("mods/images/" + key + ".png"), width, height, rgba.data());
        std::string xml = "<TextureAtlas imagePath=\"" + key + ".png\">";
        for (std::size_t p = 0; p < prefixes.size(); ++p)
            for (int f = 0; f < frames; ++f) {
                std::string n = std::to_string(f);
                n = std::string(4 - n.size(), '0') + n;
                xml += "<SubTexture name=\"" + prefixes[p] + n + "\" x=\"" + std::to_string(f * w) +
                       "\" y=\"" + std::to_string(static_cast<int>(p) * h) + "\" width=\"" +
                       std::to_string(w) + "\" height=\"" + std::to_string(h) + "\"/>";
            }
        content.write("mods/images/" + key + ".xml", xml + "</TextureAtlas>");
    }

    // mods/characters/<name>.json: the animations (JSON list text) and any further keys
    // (JSON members text, each followed by a comma) over a plain default.
    void character(const std::string& name, const std::string& animations, const std::string& extra = "",
                   const std::string& image = "characters/BOYFRIEND") {
        content.write("mods/characters/" + name + ".json",
                      "{" + extra + R"("image": ")" + image + R"(", "animations": )" + animations +
                          R"(, "scale": 1, "sing_duration": 4, "healthicon": "face"})");
    }

    // "poser" on the opponent side: three animations of ten frames each (kThreeAnims).
    states::editors::CharacterEditorState& poser(const std::string& extra = "") {
        sheet("poser", {"pose idle", "pose left", "pose down"}, 10);
        character("poser", kThreeAnims, extra, "poser");
        return open("poser");
    }
    void holdFor(const std::vector<int>& keys, double seconds) {
        for (int k : keys)
            game.hold(k);
        game.run(seconds);
        for (int k : keys)
            game.release(k);
        game.step();
    }
    // Keys down together for one frame.
    void chord(const std::vector<int>& keys) {
        for (int k : keys)
            game.hold(k);
        game.step();
        for (int k : keys)
            game.release(k);
        game.step();
    }

    test::Game game; // resets everything first, so the content root comes after it
    test::ContentRoot content;
};

} // namespace charactereditortest
