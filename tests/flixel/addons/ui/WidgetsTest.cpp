/*
 * Drives the UI widgets with simulated mouse and keyboard input and checks their values, callbacks
 * and events without reading pixels. A test boots a screen whose builder creates the widgets and
 * stores them in the test's locals; the screen then logs widget events as text in the order they
 * arrive. Input goes through the game helper, with frames stepped so that the widgets can react
 * before the assertions run. A recurring rule is that a change made by the user is reported while
 * the same change made from code is silent, which the tests show by comparing log sizes.
 */
#include "flixel/addons/ui/FlxUICheckBox.hpp"
#include "flixel/addons/ui/FlxUIDropDownMenu.hpp"
#include "flixel/addons/ui/FlxUIInputText.hpp"
#include "flixel/addons/ui/FlxUINumericStepper.hpp"
#include "flixel/addons/ui/FlxUISlider.hpp"
#include "flixel/addons/ui/FlxUIState.hpp"
#include "flixel/addons/ui/FlxUITabMenu.hpp"
#include "flixel/ui/FlxButton.hpp"

#include "platform/KeyCodes.hpp"

#include "core/Reflect.hpp"
#include "core/Std.hpp"

#include "support/Game.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace flixel::addons::ui;
using flixel::ui::FlxButton;
namespace Key = platform::Key;

// A screen that writes down every widget event ("id=data") and, through log(),
// every callback, in the order they happen.
class WidgetScreen : public FlxUIState {
  public:
    // May be left empty, in which case create makes a screen without widgets.
    std::function<void(WidgetScreen&)> build;
    std::vector<std::string> log;
    // Gets one entry per event and none for callback lines, so its indexes can differ from those
    // of log: in the check box test senders[0] belongs to log[1]. The pointers own nothing.
    std::vector<core::Object*> senders;

    void create() override {
        FlxUIState::create();
        if (build) build(*this);
    }
    void getEvent(const std::string& id, core::Object* sender, const core::Value& data,
                  const core::Value&) override {
        log.push_back(id + "=" + data.toString());
        senders.push_back(sender);
    }
    // Returns the reference it was given, with its full type, so a builder can create, add and
    // keep a widget in one expression.
    template <class W> core::Ref<W> put(core::Ref<W> widget) {
        add(widget);
        return widget;
    }
};

class Widgets : public ::testing::Test {
  protected:
    // The factory holds its own copy of build, but whatever build captured by reference must still
    // exist when the screen is created. The returned reference points to a state the game owns, so
    // a test that looks at the screen after a state switch has to hold a Ref of its own.
    WidgetScreen& boot(std::function<void(WidgetScreen&)> build) {
        game.boot([build] {
            auto screen = core::make<WidgetScreen>();
            screen->build = build;
            return core::Ref<flixel::FlxState>(screen);
        });
        return *game.state<WidgetScreen>();
    }
    // A whole click: press on one frame, release on the next.
    void click(double x, double y) {
        game.click(x, y);
        game.step();
    }
    void type(const std::string& text) { game.typeText(text); }
    void key(int code) {
        game.press(code);
        game.step();
    }
    // GoogleTest constructs a new fixture for each test, so no widget, focus or pressed key
    // carries over from one test to the next.
    test::Game game;
};

TEST_F(Widgets, CheckBoxTogglesOnceFromBoxOrLabelCallbackFirstAndSilentFromCode) {
    core::Ref<FlxUICheckBox> box;
    WidgetScreen& s = boot([&](WidgetScreen& screen) {
        box = screen.put(core::make<FlxUICheckBox>(10, 10, "Must hit section", 100));
        box->callback = [&] {
            screen.log.push_back(std::string("callback sees ") + (box->get_checked() ? "on" : "off"));
        };
    });
    click(15, 15); // the box
    EXPECT_EQ(s.log, (std::vector<std::string>{"callback sees on", "click_check_box=true"}));
    EXPECT_EQ(s.senders.at(0), box.get());
    click(40, 15); // the label
    EXPECT_FALSE(box->get_checked());
    // A click writes two lines, the callback's and the event's, so two clicks make four. More
    // would mean that the box and the label had both reacted to one press.
    EXPECT_EQ(s.log.size(), 4u);
    EXPECT_EQ(box->getLabel()->get_text(), "Must hit section");

    box->set_checked(true);
    game.step();
    // The count is still four after a frame, so set_checked ran neither the callback nor the
    // event.
    EXPECT_EQ(s.log.size(), 4u);
}

TEST_F(Widgets, StepperButtonsClampRoundAndReportOnlyChanges) {
    core::Ref<FlxUINumericStepper> atMax, tenths;
    WidgetScreen& s = boot([&](WidgetScreen& screen) {
        // After the position come step, start value, minimum, maximum and decimals. This one
        // starts at its maximum of 400, so pressing plus has nothing to change and must stay
        // silent.
        atMax = screen.put(core::make<FlxUINumericStepper>(10, 10, 1, 400, 1, 400, 0));
        tenths = screen.put(core::make<FlxUINumericStepper>(10, 60, 0.1, 1, 0, 2, 1));
    });
    click(atMax->button_plus->x + 5, atMax->button_plus->y + 5);
    EXPECT_TRUE(s.log.empty());
    EXPECT_EQ(atMax->get_value(), 400);

    click(tenths->button_minus->x + 5, tenths->button_minus->y + 5);
    // Compared exactly, so the result of 1 - 0.1 has to be the double nearest to 0.9, with no
    // leftover from the arithmetic.
    EXPECT_EQ(tenths->get_value(), 0.9);
    EXPECT_EQ(s.log, (std::vector<std::string>{"change_numeric_stepper=0.9"}));
    EXPECT_EQ(tenths->text_field->get_text(), "0.9");

    tenths->set_value(5); // from code: clamped, shown, silent
    game.step();
    EXPECT_EQ(tenths->get_value(), 2);
    EXPECT_EQ(tenths->text_field->get_text(), "2");
    EXPECT_EQ(s.log.size(), 1u);
}

TEST_F(Widgets, SteppersSixtyPixelsApartEachKeepTheirOwnButtons) {
    std::vector<core::Ref<FlxUINumericStepper>> row;
    boot([&](WidgetScreen& screen) {
        for (int i = 0; i < 3; ++i)
            row.push_back(screen.put(core::make<FlxUINumericStepper>(10 + 60 * i, 10, 1, 0, -9, 9, 0)));
    });
    for (std::size_t i = 0; i < row.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& minus = *row[i]->button_minus;
        // The last stepper has no right-hand neighbour to compare with.
        if (i + 1 < row.size()) {
            EXPECT_LT(minus.x + minus.width, row[i + 1]->text_field->x);
        }
        // Two pixels inside the right edge is the spot a neighbour's text field would take first
        // if the steppers overlapped.
        click(minus.x + minus.width - 2, minus.y + minus.height / 2);
        for (std::size_t j = 0; j < row.size(); ++j) {
            EXPECT_EQ(row[j]->get_value(), j == i ? -1 : 0) << j;
            EXPECT_FALSE(row[j]->text_field->get_hasFocus()) << j;
        }
        // Back to 0 so that the next round can again expect -1 from the clicked stepper and 0 from
        // the others.
        row[i]->set_value(0);
    }
}

TEST_F(Widgets, StepperTypedTextAppliesOnEnterOrFocusLossAndBadTextIsRefused) {
    core::Ref<FlxUINumericStepper> st;
    WidgetScreen& s = boot([&](WidgetScreen& screen) {
        st = screen.put(core::make<FlxUINumericStepper>(10, 10, 1, 100, 1, 400, 0));
        // The name does not end up in the event: the lines expected below still begin with
        // change_numeric_stepper.
        st->name = "bpm";
    });
    auto& field = *st->text_field;
    struct Case {
        std::string typed;
        double value;
        std::vector<std::string> events;
    };
    // The cases run in order on one stepper, so each starts from the value the last one left.
    // "1e999" is too large for a double and is refused like "abc", leaving 250, whereas "999" is
    // an ordinary number above the maximum and is clamped to 400.
    const std::vector<Case> cases = {
        {"250", 250, {"change_numeric_stepper=250"}},
        {"250", 250, {}}, // the same value again
        {"abc", 250, {}},
        {"1e999", 250, {}},
        {"999", 400, {"change_numeric_stepper=400"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        s.log.clear();
        click(field.x + 3, field.y + 3);
        ASSERT_TRUE(field.get_hasFocus());
        // Emptying the field from code adds nothing to the log, and the typed characters then
        // stand alone instead of being inserted into the old number.
        field.set_text("");
        type(c.typed);
        key(Key::ENTER);
        EXPECT_EQ(st->get_value(), c.value);
        EXPECT_EQ(s.log, c.events);
        // The field is rewritten to the value in force, so after Enter "abc" shows as 250 again
        // and "999" as 400.
        EXPECT_EQ(field.get_text(), core::Std::string(core::Value(c.value)));
        EXPECT_TRUE(field.get_hasFocus());
    }
    s.log.clear();
    field.set_text("");
    type("7");
    click(600, 600); // elsewhere: the focus goes and the text applies
    EXPECT_FALSE(field.get_hasFocus());
    EXPECT_EQ(st->get_value(), 7);
    EXPECT_EQ(s.log, (std::vector<std::string>{"change_numeric_stepper=7"}));
}

TEST_F(Widgets, InputTextEditsAtTheCaretAndReportsEachChange) {
    core::Ref<FlxUIInputText> input;
    std::vector<std::string> calls;
    WidgetScreen& s = boot([&](WidgetScreen& screen) {
        input = screen.put(core::make<FlxUIInputText>(10, 10, 150, "", 8));
        input->callback = [&](const std::string& text, const std::string& action) {
            calls.push_back(action + ":" + text);
        };
    });
    // The window's text input must follow the focus: off before the click, on while the field has
    // it, and off again once it is lost.
    EXPECT_FALSE(game.window().textInputOn());
    click(20, 15);
    EXPECT_TRUE(input->get_hasFocus());
    EXPECT_TRUE(game.window().textInputOn());

    type("ab");
    EXPECT_EQ(s.log, (std::vector<std::string>{"change_input_text=a", "change_input_text=ab"}));
    EXPECT_EQ(calls, (std::vector<std::string>{"input:a", "input:ab"}));
    EXPECT_EQ(s.senders.at(0), input.get());

    type("cd");
    // One press and two key repeats remove three characters, so "abcd" loses d, c and b.
    game.hold(Key::BACKSPACE);
    game.step();
    game.repeat(Key::BACKSPACE);
    game.step();
    game.repeat(Key::BACKSPACE);
    game.step();
    game.release(Key::BACKSPACE);
    game.step();
    EXPECT_EQ(input->get_text(), "a");

    key(Key::HOME);
    type("x");
    EXPECT_EQ(input->get_text(), "xa");
    // End followed by Left puts the caret between x and a, so Delete removes the a after it and
    // leaves "x".
    key(Key::END);
    key(Key::LEFT);
    key(Key::DELETE);
    EXPECT_EQ(input->get_text(), "x");
    EXPECT_EQ(calls.back(), "delete:x");

    // Enter reaches the callback but changes no text, so the number of events has to stay at this
    // count.
    const std::size_t events = s.log.size();
    key(Key::ENTER);
    EXPECT_EQ(calls.back(), "enter:x");
    EXPECT_EQ(s.log.size(), events);
    EXPECT_TRUE(input->get_hasFocus());

    input->set_text("from code");
    game.step();
    EXPECT_EQ(s.log.size(), events);

    click(600, 600);
    EXPECT_FALSE(input->get_hasFocus());
    EXPECT_FALSE(game.window().textInputOn());
    // With the focus gone, typed text must not reach the field.
    type("z");
    EXPECT_EQ(input->get_text(), "from code");
}

TEST_F(Widgets, InputTextPressPutsTheCaretAtThePressedCharacter) {
    core::Ref<FlxUIInputText> input;
    boot([&](WidgetScreen& screen) {
        input = screen.put(core::make<FlxUIInputText>(10, 10, 150, "abcdef", 8));
    });
    // One pixel past the gap between c and d is still at the left edge of d, so the caret belongs
    // at index 3, and the "_" typed next goes between the two.
    click(10 + input->caretOffset(3) + 1, 15);
    EXPECT_EQ(input->get_caretIndex(), 3);
    type("_");
    EXPECT_EQ(input->get_text(), "abc_def");
}

TEST_F(Widgets, DropDownSelectsClosesAndCallsOnlyForAPressedEntry) {
    core::Ref<FlxUIDropDownMenu> menu;
    core::Ref<FlxButton> under;
    std::vector<std::string> picked;
    int buttonClicks = 0;
    boot([&](WidgetScreen& screen) {
        // The button lies where the open list will be.
        under = screen.put(core::make<FlxButton>(300, 125, "Under", [&] { ++buttonClicks; }));
        menu = screen.put(core::make<FlxUIDropDownMenu>(
            300, 100, FlxUIDropDownMenu::makeStrIdLabelArray({"a", "b", "c", "d", "e", "f"}, true),
            [&](const std::string& id) { picked.push_back(id); }));
    });
    EXPECT_EQ(menu->get_selectedLabel(), "a");
    click(310, 110);
    ASSERT_TRUE(menu->isOpen());
    const double row = FlxUIDropDownMenu::ROW_HEIGHT;
    // The middle of a row is the panel's top, plus 1 for its edge, plus the rows above, plus half
    // a row.
    click(310, menu->dropPanel->y + 1 + 3 * row + row / 2); // entry 3, over the button's row
    EXPECT_FALSE(menu->isOpen());
    // Passing true to makeStrIdLabelArray makes the ids positions in the list, so "d" has the id
    // "3". Without it, as with "bf" further down, the label itself is the id.
    EXPECT_EQ(menu->get_selectedId(), "3");
    EXPECT_EQ(menu->get_selectedLabel(), "d");
    EXPECT_EQ(picked, (std::vector<std::string>{"3"}));

    click(310, 110);
    click(310, menu->dropPanel->y + 1 + row / 2 + row); // entry 1 lies over the button
    EXPECT_EQ(picked.back(), "1");
    EXPECT_EQ(buttonClicks, 0);

    click(310, 110);
    ASSERT_TRUE(menu->isOpen());
    click(900, 600);
    EXPECT_FALSE(menu->isOpen());
    // Pressing outside closes the list without choosing, so the two earlier picks remain the only
    // ones.
    EXPECT_EQ(picked.size(), 2u);

    menu->set_selectedLabel("f");
    // An unknown label leaves the selection on "f", whose id is "5", and neither call runs the
    // callback.
    menu->set_selectedLabel("no such entry");
    game.step();
    EXPECT_EQ(menu->get_selectedId(), "5");
    EXPECT_EQ(picked.size(), 2u);

    menu->setData(FlxUIDropDownMenu::makeStrIdLabelArray({"bf", "pico"}));
    // New data selects its first entry, again without a callback.
    EXPECT_EQ(menu->get_selectedId(), "bf");
    menu->set_selectedLabel("pico");
    EXPECT_EQ(menu->header->get_text(), "pico");
    EXPECT_EQ(picked.size(), 2u);
}

TEST_F(Widgets, LongDropDownShowsAWindowTheWheelScrollsToTheEnd) {
    core::Ref<FlxUIDropDownMenu> menu;
    std::vector<std::string> picked;
    boot([&](WidgetScreen& screen) {
        std::vector<std::string> labels;
        for (int i = 0; i < 40; ++i)
            labels.push_back("entry " + std::to_string(i));
        menu = screen.put(
            core::make<FlxUIDropDownMenu>(300, 400, FlxUIDropDownMenu::makeStrIdLabelArray(labels, true),
                                          [&](const std::string& id) { picked.push_back(id); }));
    });
    click(310, 410);
    ASSERT_TRUE(menu->isOpen());
    const int rows = menu->visibleRows();
    EXPECT_LT(rows, 40);
    EXPECT_LE(menu->dropPanel->y + menu->dropPanel->height, flixel::FlxG::height);
    game.moveMouse(310, menu->dropPanel->y + 10);
    // There are more wheel notches than entries, so the scroll index has to stop at 40 - rows.
    // With 10 visible rows, for example, that is index 30, and the bottom row shows entry 39.
    for (int i = 0; i < 45; ++i) {
        game.wheel(-1);
        game.step();
    }
    EXPECT_EQ(menu->scrollIndex(), 40 - rows);
    const double row = FlxUIDropDownMenu::ROW_HEIGHT;
    click(310, menu->dropPanel->y + 1 + (rows - 1) * row + row / 2);
    EXPECT_EQ(picked, (std::vector<std::string>{"39"}));
}

TEST_F(Widgets, DropDownDestroyedByItsOwnCallbackIsLeftAlone) {
    core::Ref<FlxUIDropDownMenu> menu;
    int calls = 0;
    boot([&](WidgetScreen& screen) {
        menu = screen.put(core::make<FlxUIDropDownMenu>(
            10, 10, FlxUIDropDownMenu::makeStrIdLabelArray({"a", "b"}, true), [&](const std::string&) {
                ++calls;
                // The tab rebuilds itself.
                screen.remove(menu.get(), true);
                // The menu is taken off the screen first, so the screen no longer holds it when it
                // is destroyed. The test's own reference keeps the object in memory while the
                // callback returns into it and for the isDestroyed check.
                menu->destroy();
            }));
    });
    click(20, 20);
    click(20, 10 + 20 + 1 + 20 + 10);
    // Extra frames give any leftover work on the destroyed menu a chance to show itself, such as a
    // second call.
    game.frames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(menu->isDestroyed());
}

TEST_F(Widgets, SliderReachesBothBoundsExactlyAndFollowsItsBinding) {
    double speed = 1;
    std::vector<double> seen;
    core::Ref<FlxUISlider> slider;
    boot([&](WidgetScreen& screen) {
        slider = screen.put(core::make<FlxUISlider>(
            [&] { return speed; }, [&](double v) { speed = v; }, 100, 300, 0.5, 3, 150, 15, 5,
            flixel::util::FlxColor(0xFFFFFFFFu), flixel::util::FlxColor(0xFF000000u)));
        slider->callback = [&](double v) { seen.push_back(v); };
    });
    // The track runs from x 100 to 250 and the values from 0.5 to 3, so x 175 is halfway: 0.5 +
    // 0.5 * 2.5 = 1.75.
    game.moveMouse(175, 305);
    game.mouseDown();
    game.step();
    EXPECT_NEAR(speed, 1.75, 0.01);
    // Still dragging, the pointer leaves the track on the left and later on the right. The bounds
    // are compared exactly because the value must be clamped to them, not just come close.
    game.moveMouse(20, 305);
    game.step();
    EXPECT_EQ(speed, 0.5);
    game.moveMouse(400, 305);
    game.step();
    EXPECT_EQ(speed, 3);
    game.mouseUp();
    game.step();
    EXPECT_EQ(seen.back(), 3);

    speed = 2; // set from code: the handle follows on the next frame
    game.step();
    // (2 - 0.5) / 2.5 = 0.6, which puts the middle of the handle at 100 + 90 = 190.
    EXPECT_DOUBLE_EQ(slider->relativePos(), 0.6);
    EXPECT_DOUBLE_EQ(slider->handle->x + slider->handle->width / 2, 100 + 0.6 * 150);
}

TEST_F(Widgets, SliderBindsAFieldByName) {
    core::Value options = core::Value::object();
    options.set("playbackSpeed", core::Value(1.0));
    core::Ref<FlxUISlider> slider;
    boot([&](WidgetScreen& screen) {
        slider = screen.put(core::make<FlxUISlider>(options, "playbackSpeed", 100, 300, 0.5, 3, 150));
    });
    EXPECT_EQ(slider->nameLabel->get_text(), "playbackSpeed");
    game.moveMouse(100 + 150 * 0.25, 305);
    game.mouseDown();
    game.step();
    game.mouseUp();
    game.step();
    // A quarter of the track gives 0.5 + 0.25 * 2.5 = 1.125. The tolerance leaves room for
    // rounding to hundredths, since 1.13 is 0.005 away.
    EXPECT_NEAR(options.get("playbackSpeed").toFloat(), 1.125, 0.006);
    EXPECT_EQ(slider->valueLabel->get_text(), core::Std::string(options.get("playbackSpeed")));
}

TEST_F(Widgets, TabMenuShowsAndClicksOnlyTheSelectedTab) {
    core::Ref<FlxUITabMenu> menu;
    core::Ref<FlxUICheckBox> onA, onB;
    WidgetScreen& s = boot([&](WidgetScreen& screen) {
        menu = screen.put(
            core::make<FlxUITabMenu>(nullptr, std::vector<FlxUITabMenu::Tab>{{"a", "A"}, {"b", "B"}}));
        menu->resize(300, 400);
        menu->setPosition(500, 20);
        for (const char* name : {"a", "b"}) {
            auto group = core::make<FlxUI>(menu.get());
            group->name = name;
            auto box = core::make<FlxUICheckBox>(10, 10, std::string("box ") + name);
            group->add(box);
            menu->addGroup(group);
            (name[0] == 'a' ? onA : onB) = box;
        }
    });
    // The 400 given to resize does not cover the whole menu, whose height reads back as 420.
    EXPECT_EQ(menu->get_height(), 420);
    EXPECT_EQ(menu->get_selected_tab_id(), "a");
    // The boxes sit at 10, 10 in their groups, which start below the tab strip; 5 more pixels each
    // way land inside the box.
    const double boxX = 500 + 15, boxY = 20 + FlxUITabMenu::TAB_HEIGHT + 15;

    // Two tabs share the 300 pixels, 150 each, so 225 is the middle of the second.
    click(500 + 225, 30); // tab B
    EXPECT_EQ(menu->get_selected_tab(), 1);
    EXPECT_EQ(menu->get_selected_tab_id(), "b");
    EXPECT_FALSE(menu->groupOf("a")->visible);
    EXPECT_TRUE(menu->groupOf("b")->visible);
    // Both check boxes lie at this same spot, so the click shows that the hidden tab's box gets no
    // input.
    click(boxX, boxY);
    EXPECT_FALSE(onA->get_checked());
    EXPECT_TRUE(onB->get_checked());
    EXPECT_EQ(s.log, (std::vector<std::string>{"click_check_box=true"}));

    menu->set_selected_tab_id("a");
    EXPECT_EQ(menu->get_selected_tab(), 0);
    menu->set_selected_tab(1);
    EXPECT_EQ(menu->get_selected_tab_id(), "b");
}

TEST_F(Widgets, ButtonClickIsAPressAndAReleaseOverIt) {
    int clicks = 0;
    core::Ref<FlxButton> button;
    boot([&](WidgetScreen& screen) {
        button = screen.put(core::make<FlxButton>(100, 100, "Save", [&] { ++clicks; }));
    });
    EXPECT_EQ(button->width, 80);
    EXPECT_EQ(button->height, 20);
    click(110, 110);
    EXPECT_EQ(clicks, 1);

    game.moveMouse(110, 110);
    game.mouseDown();
    game.step();
    EXPECT_EQ(button->status, FlxButton::PRESSED);
    // Pressed on the button but released away from it: the count must stay at 1.
    game.moveMouse(400, 400);
    game.step();
    game.mouseUp();
    game.frames(2);
    EXPECT_EQ(clicks, 1);

    button->setGraphicSize(160, 40);
    // setGraphicSize changes only the scale; updateHitbox makes the clickable area follow. The
    // click at 250, 135 would miss the old 80 by 20 button and hits the 160 by 40 one.
    button->updateHitbox();
    click(250, 135);
    EXPECT_EQ(clicks, 2);
    // The label stays centred on the bigger button.
    EXPECT_EQ(button->label->get_fieldWidth(), 160);
    EXPECT_EQ(button->label->x, button->x);
    EXPECT_NEAR(button->label->y + button->label->height / 2, button->y + 20, 1.5);
}

TEST_F(Widgets, FixedWidgetsTakeClicksOnTheScreenOverAScrolledWorld) {
    core::Ref<FlxUICheckBox> fixed;
    core::Ref<FlxButton> inWorld;
    int worldClicks = 0;
    boot([&](WidgetScreen& screen) {
        fixed = screen.put(core::make<FlxUICheckBox>(10, 10, "Fixed"));
        fixed->scrollFactor->set(0, 0);
        inWorld = screen.put(core::make<FlxButton>(1000, 800, "World", [&] { ++worldClicks; }));
    });
    // With this scroll the world button at 1000, 800 shows at 100, 100, while the check box stays
    // at 10, 10 because its scroll factor is 0.
    flixel::FlxG::camera->scroll->set(900, 700);
    game.step();
    click(15, 15);
    EXPECT_TRUE(fixed->get_checked());
    click(110, 110); // the world button, 100 px past the scroll
    EXPECT_EQ(worldClicks, 1);
    click(1010, 810); // its world position is not where it shows
    EXPECT_EQ(worldClicks, 1);
}

TEST_F(Widgets, EventsOfAStateBeingDestroyedAreDropped) {
    core::Ref<FlxUIInputText> input;
    // Held past the switch, so its log can still be read once the game lets go of it.
    const core::Ref<WidgetScreen> s(
        &boot([&](WidgetScreen& screen) { input = screen.put(core::make<FlxUIInputText>(10, 10)); }));
    click(20, 15);
    ASSERT_TRUE(input->get_hasFocus());
    flixel::FlxG::switchState(core::make<flixel::FlxState>());
    // The switch is carried out during this step, which destroys the old screen together with its
    // focused field.
    game.step();
    EXPECT_TRUE(input->isDestroyed());
    EXPECT_FALSE(game.window().textInputOn());
    const std::size_t events = s->log.size();
    type("q");
    EXPECT_EQ(s->log.size(), events);
}

TEST_F(Widgets, WidgetsAreReachableByTheirFrameworkNames) {
    for (const char* path :
         {"flixel.addons.ui.FlxUIState", "flixel.addons.ui.FlxUI", "flixel.addons.ui.FlxUITabMenu",
          "flixel.addons.ui.FlxUIButton", "flixel.addons.ui.FlxUICheckBox",
          "flixel.addons.ui.FlxUINumericStepper", "flixel.addons.ui.FlxUIInputText",
          "flixel.addons.ui.FlxUIDropDownMenu", "flixel.addons.ui.FlxUISlider", "flixel.ui.FlxButton",
          "openfl.net.FileReference", "openfl.net.FileFilter"})
        EXPECT_NE(core::ClassInfo::find(path), nullptr) << path;

    core::Value labels = core::Value::array();
    labels.push(core::Value("x"));
    labels.push(core::Value("y"));
    const core::ClassInfo* dropDown = core::ClassInfo::find("flixel.addons.ui.FlxUIDropDownMenu");
    // Calls the static helper as a script would, with dynamic values for both the labels and the
    // flag.
    core::Value items = dropDown->staticMember("makeStrIdLabelArray")
                            ->call(std::vector<core::Value>{labels, core::Value(true)});
    ASSERT_EQ(items.length(), 2);
    EXPECT_EQ(core::Reflect::getProperty(items.at(1), "name").toString(), "1");
    EXPECT_EQ(core::Reflect::getProperty(items.at(1), "label").toString(), "y");

    core::Value stepper =
        core::ClassInfo::find("flixel.addons.ui.FlxUINumericStepper")
            ->construct(std::vector<core::Value>{core::Value(0), core::Value(0), core::Value(1),
                                                 core::Value(5), core::Value(0), core::Value(10)});
    // Setting the property by name must go through the same clamping as set_value, so 42 becomes
    // the maximum, 10.
    core::Reflect::setProperty(stepper, "value", core::Value(42));
    EXPECT_EQ(core::Reflect::getProperty(stepper, "value").toFloat(), 10);
}

} // namespace
