/*
 * Builds the content the small menus need, turns menu actions into key or pad input, and undoes
 * the shared state afterwards. SetUp writes the font, silent sounds and an icon into the test's
 * content folder, then prepares the difficulties, the save and the controls. Actions pass through
 * hold and release, which pick the keyboard or the virtual pad by whether usePad has stored a pad
 * id.
 */
#include "substates/SubstateFixture.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Controls.hpp"
#include "backend/CoolUtil.hpp"
#include "backend/Difficulty.hpp"
#include "backend/FrameworkAccess.hpp"
#include "backend/Highscore.hpp"
#include "backend/Paths.hpp"
#include "backend/WeekData.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/util/FlxSave.hpp"
#include "platform/KeyCodes.hpp"
#include "platform/audio/SoundBuffer.hpp"
#include "platform/graphics/Image.hpp"
#include "platform/window/null/NullWindow.hpp"

#include <filesystem>
#include <vector>

namespace substatetest {

namespace fs = std::filesystem;
namespace Key = platform::Key;

void SubstateTest::SetUp() {
    // The base class provides the content folder and the game that the rest of this method uses,
    // so it is set up first and torn down last.
    SpriteFontTest::SetUp();
    // The real menu font, so rows are as wide as players see them.
    for (const char* name : {"alphabet.png", "alphabet.xml"})
        fs::copy_file(fs::path(ZELQ_SOURCE_DIR) / "assets/shared/images" / name,
                      content.file(std::string("assets/shared/images/") + name),
                      fs::copy_options::overwrite_existing);
    // 22050 * 20 samples at 22050 per second make 20 seconds of silence, long enough for a started
    // sound to remain in the list when played counts it.
    auto silence = platform::SoundBuffer::fromPcm(22050, 1, std::vector<std::int16_t>(22050 * 20, 0));
    fs::create_directories(content.file("mods/sounds"));
    for (const char* name : {"scrollMenu", "cancelMenu"})
        ASSERT_TRUE(platform::writeOgg(content.file(std::string("mods/sounds/") + name + ".ogg"), *silence));
    // A two-frame icon: a blue face and a red losing face.
    std::vector<std::uint8_t> rgba(300 * 150 * 4);
    // i % 300 is the pixel's column: columns 0 to 149 become the blue face and 150 to 299 the red
    // one. Green keeps the zero the vector starts with.
    for (int i = 0; i < 300 * 150; ++i) {
        bool losing = i % 300 >= 150;
        rgba[i * 4 + 0] = losing ? 220 : 30;
        rgba[i * 4 + 2] = losing ? 30 : 220;
        rgba[i * 4 + 3] = 255;
    }
    fs::create_directories(content.file("mods/images/icons"));
    ASSERT_TRUE(
        platform::Image::savePng(content.file("mods/images/icons/icon-tester.png"), 300, 150, rgba.data()));

    backend::Difficulty::resetList();
    backend::FrameworkAccess::mainSave().bind("marvik", backend::CoolUtil::getSavePath());
    backend::Controls::instance = core::make<backend::Controls>();
}

void SubstateTest::TearDown() {
    // These objects and lists are static and would otherwise carry over into the next test.
    backend::Controls::instance = nullptr;
    backend::Highscore::resetForTests();
    backend::WeekData::weeksList.clear();
    backend::WeekData::weeksLoaded.clear();
    backend::Difficulty::resetForTests();
    SpriteFontTest::TearDown();
}

// Matches sounds by their buffer, not by name, which relies on Paths::sound giving the same buffer
// for the same key. A key without a buffer counts as 0. Sounds that no longer exist are left out,
// so callers compare two counts taken close together.
int SubstateTest::played(const std::string& key) {
    auto buffer = backend::Paths::sound(key);
    int count = 0;
    for (const auto& s : flixel::FlxG::sound->list->members)
        if (s && s->exists && buffer && s->buffer() == buffer) ++count;
    return count;
}

void SubstateTest::usePad() {
    pad_ = game.window().connectGamepad("Virtual Pad");
    // Runs a frame so that the game can notice the new pad before any button is pressed.
    game.step();
}

int SubstateTest::key(Action action) const {
    switch (action) {
    case Action::Up:
        return Key::UP;
    case Action::Down:
        return Key::DOWN;
    case Action::Left:
        return Key::LEFT;
    case Action::Right:
        return Key::RIGHT;
    case Action::Accept:
        return Key::ENTER;
    case Action::Back:
        return Key::ESCAPE;
    case Action::Reset:
        return Key::R;
    }
    // Reached only for a value outside the enum, since every named action returns above.
    return Key::NONE;
}

int SubstateTest::button(Action action) const {
    namespace Pad = platform::PadButton;
    switch (action) {
    case Action::Up:
        return Pad::DPAD_UP;
    case Action::Down:
        return Pad::DPAD_DOWN;
    case Action::Left:
        return Pad::DPAD_LEFT;
    case Action::Right:
        return Pad::DPAD_RIGHT;
    case Action::Accept:
        return Pad::A;
    case Action::Back:
        return Pad::B;
    case Action::Reset:
        return Pad::BACK;
    }
    return Pad::NONE;
}

// Sets the input down without running a frame; it stays down until release is called for the same
// action.
void SubstateTest::hold(Action action) {
    if (pad_ >= 0)
        game.window().injectPadButton(pad_, button(action), true);
    else
        game.hold(key(action));
}

void SubstateTest::release(Action action) {
    if (pad_ >= 0)
        game.window().injectPadButton(pad_, button(action), false);
    else
        game.release(key(action));
}

void SubstateTest::press(Action action) {
    hold(action);
    // The frame must run while the input is down, or the game would never see the press.
    game.step();
    release(action);
}

} // namespace substatetest
