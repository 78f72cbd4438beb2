/*
 * Prepares the content that the dialogue tests run on: portraits, a bubble atlas, silent sounds
 * and the controls. Each shared file is put on disk and also listed in the default asset library,
 * so that lookups through either find it. The base fixture has to be set up first, because it
 * provides the content folder that everything here is written to.
 */
#include "cutscenes/DialogueFixture.hpp"

#include "backend/Controls.hpp"
#include "backend/Paths.hpp"
#include "core/Json.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/lime/utils/AssetLibrary.hpp"
#include "flixel/openfl/utils/Assets.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "platform/audio/SoundBuffer.hpp"

#include <filesystem>
#include <fstream>
#include <vector>

namespace dialoguetest {

namespace fs = std::filesystem;
using lime::utils::AssetType;

namespace {
AssetType typeOf(const std::string& path) {
    if (path.ends_with(".png")) return AssetType::IMAGE;
    // Sound files are told apart by folder: music/tune.ogg is listed as music,
    // sounds/dialogueClose.ogg as a sound.
    if (path.ends_with(".ogg"))
        return path.find("/music/") != std::string::npos ? AssetType::MUSIC : AssetType::SOUND;
    return AssetType::TEXT;
}

void listInLibrary(const std::string& relative) {
    // Files under mods are left out of the library and exist on disk alone.
    if (!relative.starts_with("assets/shared/")) return;
    if (auto library = openfl::utils::Assets::getLibrary("default"))
        library->addAsset(relative, relative, typeOf(relative));
}
} // namespace

void DialogueTest::SetUp() {
    SpriteFontTest::SetUp();
    install("portrait.png", "assets/shared/images/dialogue/portrait.png");
    install("portrait.xml", "assets/shared/images/dialogue/portrait.xml");
    install("speech_bubble.png", "assets/shared/images/speech_bubble.png");
    install("speech_bubble.xml", "assets/shared/images/speech_bubble.xml");
    install("left.json", "assets/shared/images/dialogue/bf.json");
    install("right.json", "assets/shared/images/dialogue/dad.json");
    install("center.json", "assets/shared/images/dialogue/gf.json");
    for (const char* key : {"sounds/dialogueClose", "music/tune"}) {
        std::string relative = std::string("assets/shared/") + key + ".ogg";
        fs::path file = content.file(relative);
        fs::create_directories(file.parent_path());
        // 220500 zero samples at 22050 Hz are 10 s of silence, long enough for a sound to be still
        // playing, and countable, when a test looks for it.
        auto silence = platform::SoundBuffer::fromPcm(22050, 1, std::vector<std::int16_t>(22050 * 10, 0));
        ASSERT_TRUE(platform::writeOgg(file.string(), *silence));
        listInLibrary(relative);
    }
    backend::Controls::instance = core::make<backend::Controls>();
}

void DialogueTest::TearDown() {
    // Undone in reverse order: the controls go before the base fixture takes down what they were
    // created on top of.
    backend::Controls::instance = nullptr;
    SpriteFontTest::TearDown();
}

void DialogueTest::install(const std::string& name, const std::string& to) {
    fs::path target = content.file(to);
    fs::create_directories(target.parent_path());
    // Overwriting lets a test install a fixture again over a portrait it has replaced or removed.
    fs::copy_file(fs::path(ZELQ_FIXTURES_DIR) / "cutscenes" / name, target,
                  fs::copy_options::overwrite_existing);
    listInLibrary(to);
}

void DialogueTest::writeContent(const std::string& relative, const std::string& text) {
    content.write(relative, text);
    listInLibrary(relative);
}

int DialogueTest::closeSounds() {
    auto close = backend::Paths::sound("dialogueClose");
    int count = 0;
    // Matches by buffer, so other sounds in the list are not counted; if the close sound cannot be
    // loaded, the count is 0.
    for (const auto& s : flixel::FlxG::sound->list->members)
        if (s && s->exists && close && s->buffer() == close) ++count;
    return count;
}

core::Value DialogueTest::lines(const std::string& json) {
    // The text is pasted in as it is, so a test can pass something that is not a list, such as a
    // quoted string.
    return core::Json::parse("{\"dialogue\": " + json + "}");
}

} // namespace dialoguetest
