/*
 * Exercises gamepad input at three levels: one pad fed raw axis values and button presses, a
 * manager that gives pads their slots and answers questions across them, and the lookups for
 * controller models and input names. Button states move by frames, so the tests set input, call
 * update() on the pad or on its manager, and then read the result. Pads come from addVirtual or
 * from platform events, and each test that needs them builds its own, so no state passes from one
 * test to the next.
 */
#include <gtest/gtest.h>

#include "core/Reflect.hpp"
#include "flixel/input/gamepad/FlxGamepadManager.hpp"
#include "platform/window/Event.hpp"

using flixel::input::FlxInputState;
using flixel::input::gamepad::FlxGamepad;
using flixel::input::gamepad::FlxGamepadManager;
using flixel::input::gamepad::FlxGamepadModel;
using platform::GamepadAxis;
namespace ID = flixel::input::gamepad::FlxGamepadInputID;

TEST(FlxGamepad, VirtualPadWithAModelFillsTheFirstSlot) {
    FlxGamepadManager pads;
    EXPECT_EQ(pads.firstActive, nullptr);
    EXPECT_EQ(pads.getByID(0), nullptr);
    auto pad = pads.addVirtual(FlxGamepadModel::PS4);
    EXPECT_EQ(pads.firstActive, pad);
    EXPECT_EQ(pads.lastActive, pad);
    EXPECT_EQ(pads.getByID(0), pad);
    EXPECT_EQ(pads.getByID(1), nullptr);
    EXPECT_EQ(pads.numActiveGamepads, 1);
    EXPECT_EQ(pad->model, FlxGamepadModel::PS4);
    EXPECT_EQ(pad->detectedModel, FlxGamepadModel::PS4);

    // The second pad takes slot 1, so removing the first leaves a hole in front of it. Slots are
    // not shifted down: the second pad keeps its place, and firstActive skips the hole to reach
    // it.
    auto second = pads.addVirtual();
    pads.removeVirtual(pad);
    EXPECT_EQ(pads.getByID(0), nullptr); // an empty slot stays
    EXPECT_EQ(pads.firstActive, second);
    EXPECT_EQ(pads.getActiveGamepads().size(), 1u);
    auto third = pads.addVirtual(FlxGamepadModel::SWITCH_PRO);
    EXPECT_EQ(third->id, 0); // and is reused
}

TEST(FlxGamepad, SticksReadExactlyZeroInsideTheDeadZone) {
    FlxGamepad pad(0);
    struct Case {
        double raw, want;
    };
    // 0.1 and -0.149 fall inside the dead zone and read as exactly 0. 0.6 comes back as 0.6, not
    // rescaled from the edge of the zone, and 3.0 is cut to 1.0.
    for (Case c : {Case{0.0, 0.0}, Case{0.1, 0.0}, Case{-0.149, 0.0}, Case{0.6, 0.6}, Case{-1.0, -1.0},
                   Case{3.0, 1.0}}) {
        // Axis values can be read straight after being set; unlike the button states, they need no
        // update().
        pad.setAxis(GamepadAxis::LeftX, c.raw);
        pad.setAxis(GamepadAxis::RightY, c.raw);
        EXPECT_EQ(pad.getXAxis(ID::LEFT_ANALOG_STICK), c.want) << c.raw;
        EXPECT_EQ(pad.getYAxis(ID::RIGHT_ANALOG_STICK), c.want) << c.raw;
    }
    // An id that is not a stick gives 0 rather than an error.
    EXPECT_EQ(pad.getXAxis(ID::A), 0.0);
}

TEST(FlxGamepad, TriggersAndStickDirectionsActAsButtons) {
    FlxGamepad pad(0);
    pad.setAxis(GamepadAxis::TriggerLeft, 0.9);
    // A negative Y means up, so -0.8 presses LEFT_STICK_DIGITAL_UP and leaves the DOWN direction
    // unpressed.
    pad.setAxis(GamepadAxis::LeftY, -0.8);
    pad.update();
    // The stick's own id also works as a button: it goes down when the stick leaves its centre in
    // some direction.
    for (int id : {ID::LEFT_TRIGGER, ID::LEFT_TRIGGER_BUTTON, ID::LEFT_STICK_DIGITAL_UP, ID::LEFT_ANALOG_STICK}) {
        EXPECT_TRUE(pad.checkStatus(id, FlxInputState::JUST_PRESSED)) << id;
        EXPECT_TRUE(pad.justPressed->check(id)) << id;
    }
    EXPECT_FALSE(pad.checkStatus(ID::LEFT_STICK_DIGITAL_DOWN, FlxInputState::PRESSED));
    EXPECT_FALSE(pad.checkStatus(ID::RIGHT_TRIGGER, FlxInputState::PRESSED));
    // Nothing is set between the two updates. The trigger keeps its 0.9, so the press ages from
    // just pressed to held.
    pad.update();
    EXPECT_TRUE(pad.checkStatus(ID::LEFT_TRIGGER, FlxInputState::PRESSED));
    EXPECT_FALSE(pad.checkStatus(ID::LEFT_TRIGGER, FlxInputState::JUST_PRESSED));
    // 0.1 is not zero but is too small to count as held, so the next update reports a release. The
    // left stick was not touched and stays up.
    pad.setAxis(GamepadAxis::TriggerLeft, 0.1);
    pad.update();
    EXPECT_TRUE(pad.checkStatus(ID::LEFT_TRIGGER, FlxInputState::JUST_RELEASED));
    EXPECT_TRUE(pad.checkStatus(ID::LEFT_STICK_DIGITAL_UP, FlxInputState::PRESSED));

    // DPAD is any of the four directions.
    pad.pressButton(ID::DPAD_LEFT);
    pad.update();
    EXPECT_TRUE(pad.checkStatus(ID::DPAD, FlxInputState::JUST_PRESSED));
}

TEST(FlxGamepad, AnyQueriesAcrossPads) {
    FlxGamepadManager pads;
    auto first = pads.addVirtual();
    auto second = pads.addVirtual(FlxGamepadModel::PS4);
    pads.update();
    EXPECT_FALSE(pads.anyJustPressed(ID::ANY));
    EXPECT_FALSE(pads.anyInput());

    second->pressButton(ID::START);
    pads.update();
    EXPECT_TRUE(pads.anyJustPressed(ID::START));
    EXPECT_TRUE(pads.anyJustPressed(ID::ANY));
    // PRESSED also holds on the frame of the press itself, together with JUST_PRESSED.
    EXPECT_TRUE(pads.anyHasState(ID::START, FlxInputState::PRESSED));
    EXPECT_FALSE(pads.anyPressed(ID::A));
    EXPECT_TRUE(pads.anyInput());
    EXPECT_EQ(pads.lastActive, second);
    EXPECT_EQ(second->firstJustPressedID(), ID::START);
    // A pad with no fresh press answers NONE, even while another pad under the same manager has
    // one.
    EXPECT_EQ(first->firstJustPressedID(), ID::NONE);

    second->releaseButton(ID::START);
    pads.update();
    EXPECT_TRUE(pads.anyJustReleased(ID::START));
    EXPECT_EQ(second->firstJustReleasedID(), ID::START);

    // By name through reflection, as scripts read it.
    second->pressButton(ID::A);
    pads.update();
    EXPECT_TRUE(core::Reflect::getProperty(core::Value(second->justPressed), "A").asBool());
    EXPECT_FALSE(core::Reflect::getProperty(core::Value(second->justPressed), "B").asBool());
}

TEST(FlxGamepad, PlatformEventsConnectPadsAndDetectTheirModel) {
    FlxGamepadManager pads;
    int connected = 0;
    pads.deviceConnected.add([&](core::Ref<FlxGamepad>) { ++connected; });
    platform::Event added = platform::Event::simple(platform::EventType::GamepadAdded);
    // Later events must carry this same number to reach the pad made here; it need not match the
    // pad's slot.
    added.gamepad = 7;
    added.padName = "PS4 Controller";
    pads.handleEvent(added);
    // Stops the test here on failure, since the next lines dereference firstActive.
    ASSERT_NE(pads.firstActive, nullptr);
    EXPECT_EQ(pads.firstActive->model, FlxGamepadModel::PS4);
    EXPECT_EQ(connected, 1);

    platform::Event down = platform::Event::simple(platform::EventType::GamepadButtonDown);
    down.gamepad = 7;
    down.padButton = ID::B;
    pads.handleEvent(down);
    pads.update();
    EXPECT_TRUE(pads.firstActive->justPressed->check(ID::B));

    platform::Event removed = platform::Event::simple(platform::EventType::GamepadRemoved);
    removed.gamepad = 7;
    pads.handleEvent(removed);
    EXPECT_EQ(pads.firstActive, nullptr);
    EXPECT_EQ(pads.numActiveGamepads, 0);
}

TEST(FlxGamepadModel, DetectedFromControllerNames) {
    using flixel::input::gamepad::modelFromName;
    struct Case {
        const char* name;
        FlxGamepadModel model;
    };
    // Several names share one model: the PS5 name maps to PS4, and both Xbox names map to XINPUT.
    // A name that matches nothing gives UNKNOWN.
    for (Case c : {Case{"Xbox 360 Controller", FlxGamepadModel::XINPUT},
                   Case{"Xbox Wireless Controller", FlxGamepadModel::XINPUT},
                   Case{"Sony Interactive Entertainment Wireless Controller", FlxGamepadModel::PS4},
                   Case{"PS5 Controller", FlxGamepadModel::PS4},
                   Case{"Nintendo Switch Pro Controller", FlxGamepadModel::SWITCH_PRO},
                   Case{"Nintendo Switch Joy-Con (L)", FlxGamepadModel::SWITCH_JOYCON_LEFT},
                   Case{"Logitech Dual Action", FlxGamepadModel::LOGITECH},
                   Case{"Some Arcade Stick", FlxGamepadModel::UNKNOWN}})
        EXPECT_EQ(modelFromName(c.name), c.model) << c.name;
}

TEST(FlxGamepadInputID, NamesIncludeAnyAndNone) {
    namespace G = flixel::input::gamepad::FlxGamepadInputID;
    EXPECT_EQ(G::fromString("ANY"), -2);
    EXPECT_EQ(G::fromString("NONE"), -1);
    EXPECT_EQ(G::fromString("LEFT_TRIGGER"), 17);
    EXPECT_EQ(G::fromString("RIGHT_STICK_DIGITAL_LEFT"), 41);
    EXPECT_EQ(G::fromString("EXTRA_3"), 29);
    // Names are case-sensitive, and an unknown name gives -1, the same value as NONE, so the
    // result alone cannot tell the two apart.
    EXPECT_EQ(G::fromString("start"), -1);
    EXPECT_EQ(G::toString(-1).value_or(""), "NONE");
    EXPECT_EQ(G::toString(7).value_or(""), "START");
    // A code without a name gives an empty optional. The value_or("") above turns that case into a
    // failed comparison instead of a bad access.
    EXPECT_FALSE(G::toString(31).has_value());
}
