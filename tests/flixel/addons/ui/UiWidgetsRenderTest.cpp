/*
 * Draws one screen of UI widgets in a real window and compares a few pixels with the colours
 * expected there. A factory makes the screen, whose create runs a builder that places the widgets
 * and leaves references to some of them in the test's locals. Mouse events then open the
 * drop-down, the text field gets the focus, and one more step draws the state that the screenshot
 * and the pixel reads look at. Without a window the test skips.
 */
#include "flixel/FlxCamera.hpp"
#include "flixel/addons/ui/FlxUICheckBox.hpp"
#include "flixel/addons/ui/FlxUIDropDownMenu.hpp"
#include "flixel/addons/ui/FlxUIInputText.hpp"
#include "flixel/addons/ui/FlxUINumericStepper.hpp"
#include "flixel/addons/ui/FlxUISlider.hpp"
#include "flixel/addons/ui/FlxUIState.hpp"
#include "flixel/addons/ui/FlxUITabMenu.hpp"
#include "flixel/ui/FlxButton.hpp"

#include "platform/window/Event.hpp"

#include "support/Display.hpp"

#include <gtest/gtest.h>

namespace {

using namespace flixel::addons::ui;

// Builds its widgets in create, as the editors do (after the switch has cleared the graphic cache).
class Screen : public FlxUIState {
  public:
    // Must be set before create runs, because create calls it unchecked and an empty std::function
    // throws.
    std::function<void(Screen&)> build;
    void create() override {
        FlxUIState::create();
        build(*this);
    }
};

TEST(UiWidgetsRender, EveryWidgetOnOneScreenWithAFocusedFieldAndAnOpenListOnTop) {
    // Declared first so that it is destroyed last, after the widget references below have been
    // released.
    test::Display display;
    core::Ref<FlxUICheckBox> box;
    core::Ref<FlxUIInputText> input;
    core::Ref<FlxUIDropDownMenu> menu;
    core::Ref<flixel::ui::FlxButton> under;
    // Static storage lets the slider's two lambdas use it without capturing anything.
    static double speed = 1.5;
    // Captures the test's locals by reference, so it may run only while this test body is active.
    auto build = [&](Screen& s) {
        Screen* screen = &s;
        box = core::make<FlxUICheckBox>(20, 20, "Must hit section");
        box->set_checked(true);
        input = core::make<FlxUIInputText>(20, 60, 150, "abc", 8);
        auto stepper = core::make<FlxUINumericStepper>(20, 100, 0.1, 1, 0, 2, 1);
        auto slider = core::make<FlxUISlider>([] { return speed; }, [](double v) { speed = v; }, 20, 160, 0.5,
                                              3, 150, 15, 5, flixel::util::FlxColor(0xFFFFFFFFu),
                                              flixel::util::FlxColor(0xFF000000u));
        under = core::make<flixel::ui::FlxButton>(220, 70, "Under the list");
        std::vector<std::string> labels;
        for (int i = 0; i < 40; ++i)
            labels.push_back("entry " + std::to_string(i));
        menu = core::make<FlxUIDropDownMenu>(220, 20, FlxUIDropDownMenu::makeStrIdLabelArray(labels, true));
        auto tabs = core::make<FlxUITabMenu>(
            nullptr, std::vector<FlxUITabMenu::Tab>{{"song", "Song"}, {"note", "Note"}});
        tabs->resize(200, 150);
        tabs->setPosition(420, 20);
        auto group = core::make<FlxUI>(tabs.get());
        // The group's name matches the id of the first tab, which is how the group is tied to that
        // tab.
        group->name = "song";
        group->add(core::make<FlxUIButton>(10, 10, "Save"));
        tabs->addGroup(group);
        for (const core::Ref<flixel::FlxSprite>& w :
             std::vector<core::Ref<flixel::FlxSprite>>{box, input, stepper, slider, under, menu, tabs})
            screen->add(w);
    };
    auto factory = [&] {
        auto screen = core::make<Screen>();
        screen->build = build;
        return core::Ref<flixel::FlxState>(screen);
    };
    if (!display.open(640, 360, factory)) GTEST_SKIP() << display.error();
    // This grey-blue is far from each colour checked below, so a probe that misses its widget and
    // hits the background fails even with the tolerance of 8.
    flixel::FlxG::camera->bgColor = flixel::util::FlxColor(0xFF506070u);
    display.step();
    // Open the list with a press on its header.
    display.game().handleEvent(platform::Event::mouseMove(230, 30));
    display.game().handleEvent(platform::Event::mouseDown(platform::MouseButton::Left, 230, 30));
    // The press gets a frame of its own before the release, so the two are not handled in the same
    // update.
    display.step();
    display.game().handleEvent(platform::Event::mouseUp(platform::MouseButton::Left, 230, 30));
    display.step();
    ASSERT_TRUE(menu->isOpen());
    input->set_hasFocus(true); // after the press, which would have taken it away
    display.step();
    display.saveScreenshot("ui-widgets.png");

    // The tick's first stroke, inside the box.
    test::expectNear(display.pixel(20 + 4, 20 + 8), {0x1A, 0x8F, 0x1A}, 8);
    // The caret after "abc", on the field's white.
    const int caretX = 20 + int(std::lround(input->caretOffset(3)));
    // caretOffset(3) is the distance from the field's left edge to the gap after the third
    // character; it is rounded because pixel columns are whole numbers.
    test::expectNear(display.pixel(caretX, 60 + int(input->height) / 2), {0, 0, 0}, 8);
    // Three pixels further right must be white again, which also keeps the caret thin.
    test::expectNear(display.pixel(caretX + 3, 60 + int(input->height) / 2), {255, 255, 255}, 8);
    // The open list covers the button: its light panel, not the button's face.
    test::expectNear(display.pixel(220 + 110, 75), {0xF4, 0xF4, 0xF4}, 8);
    // The header's arrow button: the arrow, and the face beside it.
    test::expectNear(display.pixel(220 + 110, 30), {0, 0, 0}, 8);
    // Seven pixels left of the arrow's probe and six below it, so this one lands on the face and
    // not on the arrow.
    test::expectNear(display.pixel(220 + 103, 36), {0xD8, 0xD8, 0xD8}, 8);
}

} // namespace
