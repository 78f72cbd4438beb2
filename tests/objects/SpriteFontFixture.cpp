/*
 * Sets up a booted game that can load the sprite fonts, the check-box atlas and the dialogue
 * sound. SetUp works in a fixed order: reset the static state, put the files on disk, register
 * them as the "default" library, then boot. The free functions work out where a scaled glyph's
 * edges fall on screen from its position, offset and sizes.
 */
#include "objects/SpriteFontFixture.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Mods.hpp"
#include "backend/Paths.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxState.hpp"
#include "flixel/group/FlxGroup.hpp"
#include "flixel/lime/utils/AssetLibrary.hpp"
#include "flixel/openfl/utils/Assets.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "objects/Alphabet.hpp"
#include "platform/audio/SoundBuffer.hpp"

#include <filesystem>
#include <vector>

namespace spritefont {

namespace fs = std::filesystem;

void SpriteFontTest::SetUp() {
    backend::Paths::resetForTests();
    backend::Mods::resetForTests();
    backend::ClientPrefs::resetForTests();
    for (const char* name : {"alphabet.png", "alphabet.xml", "alphabet2.png", "alphabet2.xml",
                             "checkboxanim.png", "checkboxanim.xml"})
        installImage(name);
    fs::path sound = content.file("assets/shared/sounds/dialogue.ogg");
    fs::create_directories(sound.parent_path());
    // Mono at 22050 samples a second, so 22050 * 10 samples last ten seconds.
    auto silence = platform::SoundBuffer::fromPcm(22050, 1, std::vector<std::int16_t>(22050 * 10, 0));
    ASSERT_TRUE(platform::writeOgg(sound.string(), *silence));
    // The base assets as the asset layer lists them, as the manifest would.
    auto library = core::make<lime::utils::AssetLibrary>("default");
    using lime::utils::AssetType;
    for (const char* name : {"alphabet", "alphabet2", "checkboxanim"}) {
        std::string base = std::string("assets/shared/images/") + name;
        library->addAsset(base + ".png", base + ".png", AssetType::IMAGE);
        library->addAsset(base + ".xml", base + ".xml", AssetType::TEXT);
    }
    library->addAsset("assets/shared/sounds/dialogue.ogg", "assets/shared/sounds/dialogue.ogg",
                      AssetType::SOUND);
    openfl::utils::Assets::registerLibrary("default", library);
    // Booting comes last, so the first state already finds the library and its files.
    game.boot<flixel::FlxState>();
}

void SpriteFontTest::TearDown() {
    openfl::utils::Assets::resetForTests();
    backend::Paths::resetForTests();
    backend::Mods::resetForTests();
}

void SpriteFontTest::installImage(const std::string& name) {
    fs::path to = content.file("assets/shared/images/" + name);
    fs::create_directories(to.parent_path());
    // Overwriting lets a test install a name that SetUp has already copied; without the option
    // copy_file would report an error.
    fs::copy_file(fs::path(ZELQ_FIXTURES_DIR) / "objects" / name, to, fs::copy_options::overwrite_existing);
}

// Counts the sounds that still exist, so it equals the number started only while none has ended;
// the ten-second sound provides for that.
int SpriteFontTest::soundsStarted() {
    int count = 0;
    for (const auto& s : flixel::FlxG::sound->list->members)
        if (s && s->exists) ++count;
    return count;
}

// The picture scales about its middle, so half the difference between hitbox and frame is taken
// off again. For a 60-pixel frame at scale 0.5 with height 30 and offset 15, the top is y - 15 +
// 15 = y.
double drawnTop(const objects::AlphaCharacter& letter) {
    return letter.y - letter.offset->y - (letter.height - letter.frameHeight) / 2;
}
// frameHeight is the unscaled size, so it is multiplied here: 60 at scale 0.5 ends 30 pixels below
// the top.
double drawnBottom(const objects::AlphaCharacter& letter) {
    return drawnTop(letter) + letter.frameHeight * letter.scale->y;
}
double drawnLeft(const objects::AlphaCharacter& letter) {
    return letter.x - letter.offset->x - (letter.width - letter.frameWidth) / 2;
}

} // namespace spritefont
