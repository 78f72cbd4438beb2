// A binding changed on the controls page is what the play state reads, now and after a restart.

#include "states/PlayStateFixture.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Conductor.hpp"
#include "backend/Controls.hpp"
#include "backend/CoolUtil.hpp"
#include "options/ControlsSubState.hpp"
#include "options/OptionsState.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/addons/transition/FlxTransitionableState.hpp"
#include "flixel/input/gamepad/FlxGamepadInputID.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/util/FlxSave.hpp"

#include <algorithm>
#include <functional>

namespace {

using backend::ClientPrefs;
using flixel::FlxG;
using states::PlayState;
namespace Key = flixel::input::keyboard::FlxKey;
namespace Pad = flixel::input::gamepad::FlxGamepadInputID;

class RebindEndToEnd : public playstatetest::PlayStateFixture {
  protected:
    static void bindTheMainSave() { FlxG::save->bind("marvik", backend::CoolUtil::getSavePath()); }

    // From the options hub: the controls page, the first column of the note-left row taken by
    // `input` (in gamepad mode when asked), then the page and the hub closed.
    void rebindFromTheHub(bool gamepadMode, const std::function<void()>& input) {
        game.boot<options::OptionsState>();
        bindTheMainSave();
        game.press(Key::DOWN);
        game.press(Key::ENTER);
        game.step();
        auto* page = dynamic_cast<options::ControlsSubState*>(FlxG::state()->subState());
        ASSERT_NE(page, nullptr);
        game.run(0.15);
        if (gamepadMode) game.press(Key::CONTROL);
        game.press(Key::ENTER);
        ASSERT_TRUE(page->binding);
        input();
        ASSERT_FALSE(page->binding);
        game.press(Key::ESCAPE);
        game.step();
        ASSERT_EQ(FlxG::state()->subState(), nullptr);
        game.press(Key::ESCAPE);
        game.run(1);
    }

    // Two left notes of the player, 1 s apart.
    PlayState& playing() {
        audio("test-song", "tindlewop", false);
        chart(R"({"notes": [{"mustHitSection": true, "sectionBeats": 4,
                             "sectionNotes": [[1500, 0, 0], [2500, 0, 0]]}]})");
        PlayState& ps = boot();
        while (ps.startingSong)
            game.step();
        return ps;
    }

    // `down` at the frame the music reaches `songMs`, `up` with the next one.
    void at(double songMs, const std::function<void()>& down, const std::function<void()>& up) {
        flixel::sound::FlxSound& music = *FlxG::sound->music;
        for (int guard = 0; guard < 100000 && music.get_time() + 1000 * test::Game::kFrame < songMs; ++guard)
            game.step();
        down();
        game.step();
        up();
        game.step();
    }
    void keyAt(int key, double songMs) {
        at(
            songMs, [&] { game.hold(key); }, [&] { game.release(key); });
    }
    void padAt(int button, double songMs) {
        at(
            songMs, [&] { game.padDown(button); }, [&] { game.padUp(button); });
    }

    // A new run on the same save folder, with the preferences and bindings read back as the title
    // screen reads them.
    void restart() {
        game.restart([] { return core::Ref<flixel::FlxState>(core::make<flixel::FlxState>()); });
        backend::Controls::instance = core::make<backend::Controls>();
        ClientPrefs::loadDefaultKeys();
        game.step();
        bindTheMainSave();
        ClientPrefs::loadPrefs();
        flixel::addons::transition::FlxTransitionableState::skipNextTransIn = true;
        flixel::addons::transition::FlxTransitionableState::skipNextTransOut = true;
    }
};

TEST_F(RebindEndToEnd, AKeyBoundOnThePageHitsNotesAndTheReplacedKeyNoLonger) {
    rebindFromTheHub(false, [&] { game.press(Key::J); });
    EXPECT_EQ(ClientPrefs::keyBinds.getOr("note_left", {}).toVector(), (std::vector<int>{Key::J, Key::LEFT}));

    PlayState& ps = playing();
    keyAt(Key::J, 1500);
    EXPECT_EQ(ps.songHits, 1) << "J hits the left note";
    keyAt(Key::A, 2500);
    EXPECT_EQ(ps.songHits, 1) << "A, which J replaced, does not";

    restart();
    PlayState& again = playing();
    keyAt(Key::J, 1500);
    EXPECT_EQ(again.songHits, 1) << "the binding is read back after a restart";
}

TEST_F(RebindEndToEnd, AGamepadTriggerBoundOnThePageHitsNotes) {
    rebindFromTheHub(true, [&] { game.padPress(Pad::LEFT_TRIGGER); });
    EXPECT_EQ(ClientPrefs::gamepadBinds.getOr("note_left", {}).toVector(),
              (std::vector<int>{Pad::LEFT_TRIGGER, Pad::X}));

    PlayState& ps = playing();
    padAt(Pad::LEFT_TRIGGER, 1500);
    EXPECT_EQ(ps.songHits, 1);

    restart();
    PlayState& again = playing();
    padAt(Pad::LEFT_TRIGGER, 1500);
    EXPECT_EQ(again.songHits, 1);
}

} // namespace
