/*
 * Checks how named actions are answered from key and gamepad bindings. A test feeds raw events to
 * a keyboard and a virtual pad, runs frame() to turn them into pressed, held and released states,
 * and then asks Controls. Asking is not neutral: a check that succeeds also records in
 * controllerMode which device answered. The binding maps are shared with ClientPrefs and scripts,
 * so an edit counts from the next question on. The last test goes through a whole game with a
 * screen that polls its controls.
 */
#include "BackendTestSupport.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Controls.hpp"
#include "backend/MusicBeatState.hpp"
#include "core/Reflect.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/input/gamepad/FlxGamepad.hpp"
#include "flixel/input/gamepad/FlxGamepadManager.hpp"
#include "flixel/input/keyboard/FlxKeyboard.hpp"
#include "platform/KeyCodes.hpp"
#include "support/Game.hpp"

using backend::Controls;
using backendtest::BackendTest;
namespace Key = platform::Key;
namespace Pad = platform::PadButton;

namespace {

class Actions : public BackendTest {
protected:
    // The globals are pointed at this fixture's own devices, so events reach only what the test
    // drives. The pad is added up front because its buttons are pressed through the returned
    // object.
    void SetUp() override {
        BackendTest::SetUp();
        flixel::FlxG::keys = &keys;
        flixel::FlxG::gamepads = &pads;
        pad = pads.addVirtual(flixel::input::gamepad::FlxGamepadModel::XINPUT);
        controls = core::make<Controls>();
    }
    // One frame: the events, then the input update, as the game loop runs them.
    void frame() {
        // Events only queue up a change; these updates turn it into a state. A second call without
        // new events makes a fresh press a plain hold.
        keys.update();
        pads.update();
    }

    flixel::input::keyboard::FlxKeyboard keys;
    flixel::input::gamepad::FlxGamepadManager pads;
    core::Ref<flixel::input::gamepad::FlxGamepad> pad;
    core::Ref<Controls> controls;
};

} // namespace

TEST_F(Actions, OneKeyAnswersTheNoteAndTheUiActionItIsBoundTo) {
    keys.onKeyDown(Key::A);
    frame();
    EXPECT_TRUE(controls->NOTE_LEFT_P());
    EXPECT_TRUE(controls->UI_LEFT_P());
    EXPECT_TRUE(controls->NOTE_LEFT());
    EXPECT_FALSE(controls->NOTE_RIGHT_P());
    // No event in between: the key is still down, but the press itself was true for one frame
    // only.
    frame();
    EXPECT_FALSE(controls->NOTE_LEFT_P());
    EXPECT_TRUE(controls->NOTE_LEFT());
    keys.onKeyUp(Key::A);
    frame();
    EXPECT_TRUE(controls->NOTE_LEFT_R());
    EXPECT_FALSE(controls->NOTE_LEFT());
}

TEST_F(Actions, AGamepadPressSetsControllerModeAndTheKeyboardClearsIt) {
    pad->pressButton(Pad::START);
    frame();
    // The mode is set by this check and not by the button press, so it has to come before the look
    // at controllerMode.
    EXPECT_TRUE(controls->ACCEPT());
    EXPECT_TRUE(controls->PAUSE());
    EXPECT_TRUE(controls->controllerMode);
    pad->releaseButton(Pad::START);
    keys.onKeyDown(Key::SPACE);
    frame();
    EXPECT_TRUE(controls->ACCEPT());
    EXPECT_FALSE(controls->controllerMode);
    // A failed check leaves the mode as it was.
    EXPECT_FALSE(controls->BACK());
    EXPECT_FALSE(controls->controllerMode);
}

TEST_F(Actions, TheKeyboardIsAskedFirst) {
    // Starts from the opposite value, so that false afterwards proves the keyboard gave the answer
    // although the pad's button went down in the same frame.
    controls->controllerMode = true;
    keys.onKeyDown(Key::ENTER);
    pad->pressButton(Pad::A);
    frame();
    EXPECT_TRUE(controls->ACCEPT());
    EXPECT_FALSE(controls->controllerMode);
}

TEST_F(Actions, BindingsAreReadLiveAndUnknownActionsAnswerFalse) {
    EXPECT_FALSE(controls->justPressed("no_such_action"));
    EXPECT_FALSE(controls->pressed("volume_mute")); // no gamepad list
    pad->pressButton(Pad::X);
    frame();
    EXPECT_FALSE(controls->BACK()); // only B answers "back"
    // The same Controls object is used before and after this change, so its bindings cannot be a
    // copy made when it was created.
    backend::ClientPrefs::keyBinds.set("back", {Key::Q});
    keys.onKeyDown(Key::Q);
    frame();
    EXPECT_TRUE(controls->BACK());
}

TEST_F(Actions, ABindingAScriptEditsInPlaceIsTheOneInForce) {
    core::Value binds =
        core::Reflect::getProperty(core::Type::resolveClass("backend.ClientPrefs"), "keyBinds");
    ASSERT_TRUE(binds.isMap());
    // Equal payloads mean that both properties lead to one and the same map, which is why the
    // edits below reach the controls.
    EXPECT_EQ(core::Reflect::getProperty(core::Value(controls), "keyboardBinds").payload(), binds.payload());
    // Two kinds of edit: one slot changed inside an existing list, then a whole list replaced.
    binds.asMap().get(core::Value("back")).setAt(0, int(Key::Q));
    binds.asMap().set(core::Value("accept"), core::Value::array({int(Key::Z)}));
    keys.onKeyDown(Key::Q);
    keys.onKeyDown(Key::Z);
    frame();
    EXPECT_TRUE(controls->BACK());
    EXPECT_TRUE(controls->ACCEPT());
    binds.asMap().remove(core::Value("accept"));
    // Z went down in this very frame and no new frame has run, so only the missing binding can
    // turn the answer to false.
    EXPECT_FALSE(controls->ACCEPT());

    core::Value pads = core::Reflect::getProperty(core::Value(controls), "gamepadBinds");
    pads.asMap().get(core::Value("pause")).push(int(Pad::Y));
    pad->pressButton(Pad::Y);
    frame();
    EXPECT_TRUE(controls->PAUSE());
}

namespace {

// A menu that leaves as soon as it hears "accept", and counts frames a lane reads as held.
class AcceptScreen : public backend::MusicBeatState {
  public:
    bool accepted = false;
    int leftHeldFrames = 0;
    void update(float elapsed) override {
        backend::MusicBeatState::update(elapsed);
        // Stays true once set, so a single false accept during the idle second would still show at
        // the end.
        if (get_controls()->ACCEPT()) accepted = true;
        if (get_controls()->NOTE_LEFT()) ++leftHeldFrames;
    }
};

} // namespace

TEST(EmptyBindingSlots, AMenuWaitsForTheBoundKeyAndNoLaneIsHeldByItself) {
    test::Game game;
    backend::Controls::instance = core::make<Controls>();
    // -1 is an empty slot. It stands second here and first in the line below, so both positions
    // are covered.
    backend::ClientPrefs::keyBinds.set("accept", {Key::ENTER, -1});
    backend::ClientPrefs::keyBinds.set("note_left", {-1, Key::LEFT});
    auto& screen = game.boot<AcceptScreen>();
    // A second without input: if an empty slot counted as a pressed key, the menu would accept and
    // the lane would count frames.
    game.run(1.0);
    EXPECT_FALSE(screen.accepted);
    EXPECT_EQ(screen.leftHeldFrames, 0);
    game.press(Key::ENTER);
    EXPECT_TRUE(screen.accepted);
    game.hold(Key::LEFT);
    game.frames(3);
    // One count for each of the three frames, so hold() adds none of its own.
    EXPECT_EQ(screen.leftHeldFrames, 3);
}
