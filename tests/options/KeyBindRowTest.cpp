/*
 * Exercises the key-binding row of the options menu: accepting it opens an overlay, the next key
 * or button is stored for the device in use, and holding certain keys cancels or clears instead.
 * BindPage supplies one such row whose getter and setter work on a small record with a keyboard
 * and a gamepad name. The tests compare that record, the text shown, the sounds and the volume
 * keys, which are disabled while the overlay is up. Which half of the record is read or written
 * depends on the controller mode at that moment.
 */
#include "options/BaseOptionsMenu.hpp"

#include "options/OptionsTestSupport.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Controls.hpp"
#include "backend/InputFormatter.hpp"
#include "objects/Alphabet.hpp"
#include "objects/AttachedText.hpp"
#include "options/Option.hpp"

#include "flixel/FlxSprite.hpp"
#include "flixel/input/gamepad/FlxGamepadInputID.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/text/FlxText.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using flixel::FlxG;
using menutest::soundsOf;
using options::Option;
namespace Key = flixel::input::keyboard::FlxKey;
namespace Pad = flixel::input::gamepad::FlxGamepadInputID;

core::Value keyRecord(const char* keyboard, const char* gamepad) {
    return core::Value::object({{"keyboard", keyboard}, {"gamepad", gamepad}});
}

// One key-binding row over a record of its own, as a mod's page keeps it.
class BindPage : public options::BaseOptionsMenu {
  public:
    // The row has to be added before build(), which is why the base is constructed in its deferred
    // form.
    BindPage() : BaseOptionsMenu(Deferred{}), stored(keyRecord("Q", "X")) {
        auto row = core::make<Option>("Dash", "", "dash", "keybind");
        // Different from the starting Q and X, so a reset is visible on either device.
        row->defaultKeys = keyRecord("SPACE", "A");
        // The closures capture this handle, which refers to the same record as stored; that is how
        // the tests see what the row writes.
        core::Value record = stored;
        // Evaluated on each read and write, so switching device takes effect without rebuilding
        // the row.
        auto field = [] { return backend::Controls::instance->controllerMode ? "gamepad" : "keyboard"; };
        row->getValue = core::Value::function([record, field](core::Args) { return record.get(field()); });
        row->setValue = core::Value::function([record, field](core::Args args) -> core::Value {
            record.set(field(), args[0]);
            return {};
        });
        addOption(row);
        build();
    }
    std::string shown() const { return optionsArray[0]->get_text().toString(); }
    core::Value stored;
};

class KeyBindRow : public ::testing::Test {
  protected:
    // Past the page's first five frames.
    BindPage& open() {
        BindPage& p = pages.open<BindPage>();
        game.frames(5);
        return p;
    }
    // ACCEPT from the keyboard, or from a pad (which puts the game in controller mode).
    void accept(BindPage& p, bool pad) {
        if (pad)
            game.padPress(Pad::A);
        else
            game.press(Key::ENTER);
        ASSERT_TRUE(p.bindingKey);
    }

    optionstest::PageGame pages;
    test::Game& game = pages.game;
};

TEST_F(KeyBindRow, AcceptOpensTheOverlayOverThePage) {
    BindPage& p = open();
    EXPECT_EQ(p.shown(), "Q");
    accept(p, false);
    EXPECT_EQ(p.bindingText->get_text(), "Rebinding Dash");
    EXPECT_EQ(p.bindingBlack->get_color(), flixel::util::FlxColor::WHITE);
    EXPECT_EQ(p.bindingBlack->width, FlxG::width);
    // The fade starts at 0 and ends at 0.6: partway after 0.2 seconds, finished by 0.5.
    EXPECT_EQ(p.bindingBlack->get_alpha(), 0);
    game.run(0.2);
    EXPECT_GT(p.bindingBlack->get_alpha(), 0.2);
    EXPECT_LT(p.bindingBlack->get_alpha(), 0.5);
    game.run(0.3);
    EXPECT_DOUBLE_EQ(p.bindingBlack->get_alpha(), 0.6);
    // A higher index is drawn later and so lies on top.
    EXPECT_GT(p.indexOf(p.bindingBlack.get()), p.indexOf(p.descText.get())) << "over the page";
    // The press alone cannot decide, because ESCAPE means "bind me" when tapped and "cancel" when
    // held.
    game.press(Key::ESCAPE);
    EXPECT_TRUE(p.bindingKey) << "ESCAPE waits for its release";
    game.step();
    EXPECT_FALSE(p.bindingKey);
    EXPECT_TRUE(pages.pageOpen()) << "the ESCAPE went to the binding, not to the page";
    EXPECT_EQ(p.stored.get("keyboard").toString(), "ESCAPE");
}

// A 0.2 second tap binds even ESCAPE or B, while 0.6 seconds of ESCAPE or B cancels and of
// Backspace or BACK stores NONE. The other device's name has to survive in each case.
TEST_F(KeyBindRow, TakesTheNextKeyOrButtonForTheDeviceInUse) {
    auto holdFor = [](int key, double seconds) {
        return [key, seconds](test::Game& g) {
            g.hold(key);
            g.run(seconds);
            g.release(key);
            g.step();
        };
    };
    auto padHoldFor = [](int button, double seconds) {
        return [button, seconds](test::Game& g) {
            g.padDown(button);
            g.run(seconds);
            g.padUp(button);
            g.step();
        };
    };
    struct Case {
        const char* name;
        bool pad;
        std::function<void(test::Game&)> input;
        // The two names expected in the record afterwards, with Q and X as the starting pair.
        const char* keyboard;
        const char* gamepad;
        const char* sound;
    };
    const Case cases[] = {
        {"F at once", false, [](test::Game& g) { g.press(Key::F); }, "F", "X", "confirmMenu"},
        {"ESCAPE tapped", false, holdFor(Key::ESCAPE, 0.2), "ESCAPE", "X", "confirmMenu"},
        {"ESCAPE held", false, holdFor(Key::ESCAPE, 0.6), "Q", "X", "cancelMenu"},
        {"Backspace held", false, holdFor(Key::BACKSPACE, 0.6), "NONE", "X", "cancelMenu"},
        {"B tapped", true, padHoldFor(Pad::B, 0.2), "Q", "B", "confirmMenu"},
        {"B held", true, padHoldFor(Pad::B, 0.6), "Q", "X", "cancelMenu"},
        {"BACK held", true, padHoldFor(Pad::BACK, 0.6), "Q", "NONE", "cancelMenu"},
        {"a trigger", true, [](test::Game& g) { g.padPress(Pad::LEFT_TRIGGER); }, "Q", "LEFT_TRIGGER",
         "confirmMenu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new game and page for each case, so the record starts at Q and X again and no held
        // input carries over.
        optionstest::PageGame fresh;
        auto& p = fresh.open<BindPage>();
        fresh.game.frames(5);
        if (c.pad)
            fresh.game.padPress(Pad::A);
        else
            fresh.game.press(Key::ENTER);
        ASSERT_TRUE(p.bindingKey);
        // Taken after the accept, when a pad press has already switched the game to controller
        // mode.
        const std::string before = p.shown();
        c.input(fresh.game);
        EXPECT_FALSE(p.bindingKey);
        EXPECT_EQ(p.stored.get("keyboard").toString(), c.keyboard);
        EXPECT_EQ(p.stored.get("gamepad").toString(), c.gamepad);
        const std::string name = c.pad ? c.gamepad : c.keyboard;
        // The expected text is built from the stored name by way of its code; a name without a
        // code goes to the formatter as -1.
        const auto code = c.pad ? platform::padButtonFromName(name) : platform::keyCodeFromName(name);
        const std::string expected = c.pad ? backend::InputFormatter::getGamepadName(code.value_or(-1))
                                           : backend::InputFormatter::getKeyName(code.value_or(-1));
        // An untouched pair means the binding was cancelled and the text must not change. Clearing
        // also plays cancelMenu but stores NONE, so it counts as a change here.
        const bool cancelled = std::string(c.keyboard) == "Q" && std::string(c.gamepad) == "X";
        EXPECT_EQ(p.shown(), cancelled ? before : expected);
        EXPECT_GE(soundsOf(c.sound), 1);
        // Rebinding replaces the text object, so the group must hold just the row's current child.
        EXPECT_EQ(p.grpTexts->length(), 1) << "the old value text is gone";
        EXPECT_EQ(p.grpTexts->members[0], p.optionsArray[0]->child);
    }
}

TEST_F(KeyBindRow, NamesWiderThanTheLimitAreSqueezed) {
    BindPage& p = open();
    accept(p, false);
    game.press(Key::SCROLL_LOCK);
    const auto& text = p.optionsArray[0]->child;
    EXPECT_EQ(text->get_text(), "Scroll Lock");
    // The long name is scaled down horizontally to about 320 pixels.
    EXPECT_NEAR(text->get_width(), 320, 1);
    // Binding a short name next shows that the squeeze is not carried over to the new text.
    accept(p, false);
    game.press(Key::F);
    EXPECT_EQ(p.optionsArray[0]->child->get_scaleX(), 1);
}

TEST_F(KeyBindRow, ResetRestoresOnlyTheDeviceInUse) {
    BindPage& p = open();
    game.press(Key::R);
    EXPECT_EQ(p.stored.get("keyboard").toString(), "SPACE");
    EXPECT_EQ(p.stored.get("gamepad").toString(), "X");
    EXPECT_EQ(p.shown(), "Space");
    EXPECT_GE(soundsOf("cancelMenu"), 1);
    // The pad press also switches the device, so this second reset touches the gamepad half and
    // leaves SPACE in place.
    game.padPress(Pad::BACK); // the gamepad's RESET
    EXPECT_EQ(p.stored.get("gamepad").toString(), "A");
    EXPECT_EQ(p.stored.get("keyboard").toString(), "SPACE");
}

TEST_F(KeyBindRow, VolumeKeysStayOffUntilTheOverlayClosesHoweverItCloses) {
    // Three ways out: binding a key, cancelling with a held ESCAPE, and clearing with a held
    // Backspace.
    const std::function<void(test::Game&)> endings[] = {
        [](test::Game& g) { g.press(Key::F); },
        [](test::Game& g) {
            g.hold(Key::ESCAPE);
            g.run(0.6);
            g.release(Key::ESCAPE);
        },
        [](test::Game& g) {
            g.hold(Key::BACKSPACE);
            g.run(0.6);
            g.release(Key::BACKSPACE);
        },
    };
    // One page serves all endings, so the volume keys must go off again after having been
    // restored.
    BindPage& p = open();
    // The restored keys are expected to match the player's own volume_up binding.
    const std::vector<int> volumeUp = backend::ClientPrefs::keyBinds.getOr("volume_up", {}).toVector();
    for (const auto& end : endings) {
        accept(p, false);
        EXPECT_TRUE(FlxG::sound->volumeUpKeys.empty());
        EXPECT_TRUE(FlxG::sound->muteKeys.empty());
        game.run(0.3);
        EXPECT_TRUE(FlxG::sound->volumeDownKeys.empty());
        end(game);
        EXPECT_FALSE(p.bindingKey);
        // Checked before another frame runs, so the keys must be back as soon as the overlay has
        // closed.
        EXPECT_EQ(FlxG::sound->volumeUpKeys, volumeUp);
        game.step();
    }
}

} // namespace
