/*
 * Checks that a screen receives the events of its checkbox and text field through getEvent, and
 * stops receiving them while a substate is open. The test boots a real game, sends clicks and
 * typed text, and reads the log that the screen fills.
 */
#include "backend/MusicBeatState.hpp"

#include "flixel/FlxSubState.hpp"
#include "flixel/addons/ui/FlxUICheckBox.hpp"
#include "flixel/addons/ui/FlxUIInputText.hpp"

#include "support/Game.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using flixel::addons::ui::FlxUICheckBox;
using flixel::addons::ui::FlxUIInputText;

class EditorScreen : public backend::MusicBeatState {
  public:
    std::vector<std::string> log;
    core::Ref<FlxUICheckBox> box;
    core::Ref<FlxUIInputText> input;

    void create() override {
        box = core::make<FlxUICheckBox>(10, 10, "Mute");
        input = core::make<FlxUIInputText>(10, 60, 150);
        add(box);
        add(input);
        backend::MusicBeatState::create();
    }
    void getEvent(const std::string& id, core::Object* sender, const core::Value& data,
                  const core::Value&) override {
        // An event from any sender but the two widgets gets a suffix, which would fail the exact
        // comparison in the test.
        log.push_back(id + "=" + data.toString() +
                      (sender == box.get() || sender == input.get() ? "" : " (stranger)"));
    }
};

TEST(MusicBeatStateWidgets, ScreensHearTheirWidgetsExceptUnderASubstate) {
    test::Game game;
    // No fade-in: it is a substate of its own.
    flixel::addons::transition::FlxTransitionableState::skipNextTransOut = true;
    EditorScreen& screen = game.boot<EditorScreen>();
    game.step();
    auto clickAt = [&](double x, double y) {
        game.click(x, y);
        game.step();
    };
    clickAt(15, 15);
    // This click gives the text field the focus, so it has to come before the typing.
    clickAt(20, 65);
    game.typeText("a");
    EXPECT_EQ(screen.log, (std::vector<std::string>{"click_check_box=true", "change_input_text=a"}));

    screen.openSubState(core::make<flixel::FlxSubState>());
    game.step();
    clickAt(15, 15);
    game.typeText("b");
    EXPECT_EQ(screen.log.size(), 2u);
    // A second click that got through would have unchecked the box.
    EXPECT_TRUE(screen.box->get_checked());
    EXPECT_EQ(screen.input->get_text(), "a");
}

} // namespace
