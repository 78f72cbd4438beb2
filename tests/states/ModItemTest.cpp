/*
 * Checks the rows and buttons of the mods menu apart from the menu itself. Row tests copy fixture
 * mods into a temporary game, build a row from a folder name and read what it took from the pack,
 * icon and settings files. Button tests add one button to a bare state and drive it with the mouse
 * or by setting its focus and enabled flags, then step the game, since hover, clicks and the loss
 * of focus are handled in the update.
 */
#include "states/ModItem.hpp"
#include "states/MenuButton.hpp"

#include "states/ModsMenuTestSupport.hpp"

#include "backend/Controls.hpp"
#include "objects/Alphabet.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxState.hpp"
#include "flixel/animation/FlxAnimation.hpp"
#include "flixel/animation/FlxAnimationController.hpp"
#include "flixel/graphics/FlxGraphic.hpp"
#include "flixel/input/mouse/FlxMouse.hpp"
#include "flixel/text/FlxText.hpp"

#include "platform/App.hpp"
#include "platform/system/Alerts.hpp"

#include "core/Trace.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using flixel::FlxG;
using states::MenuButton;
using states::ModItem;

// Each frame is noted before the update, so the first entry is the frame the row starts on. A step
// of 1 / fps seconds moves the animation on by one frame when fps is the icon's own rate.
std::vector<int> playedFrames(ModItem& row, double fps, int count) {
    std::vector<int> seen;
    for (int i = 0; i < count; ++i) {
        seen.push_back(row.icon->animation()->get_frameIndex());
        row.update(static_cast<float>(1.0 / fps));
    }
    return seen;
}

TEST(ModRow, ReadsEachFixtureFolderAsTheMenuShowsIt) {
    struct Case {
        const char* folder;
        const char* name;
        int totalFrames;
        int fps;
        std::uint32_t color;
        bool restart;
        int settings; // entries, -1 for none
        bool smooth;
    };
    const Case cases[] = {
        {"sheet", "Sheet Tunes", 6, 12, 0xFF2878C8, false, -1, true},
        {"sheet-default", "sheet-default", 6, 10, 0xFF665AFF, false, -1, true},
        {"tiny", "Tiny Icon", 0, 10, 0xFF665AFF, false, -1, true},
        {"pixel", "Pixel Pals", 1, 10, 0xFFFF00FF, false, -1, false},
        {"restart", "Restarter", 0, 10, 0xFF665AFF, true, -1, true},
        {"settings", "Tunable", 0, 10, 0xFF665AFF, false, 2, true},
    };
    modstest::ModsGame bundled;
    bundled.install({"sheet", "tiny", "pixel", "restart", "settings"});
    // The same sheet without a pack.json: the default frame rate and the folder as its name.
    bundled.installAs("sheet", "sheet-default");
    // Removed before any row is built, because the row reads its pack file when it is made.
    std::filesystem::remove(bundled.root.file("mods/sheet-default/pack.json"));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        auto row = core::make<ModItem>(c.folder);
        EXPECT_EQ(row->name, c.name);
        EXPECT_EQ(row->text->get_text(), c.name);
        EXPECT_EQ(row->totalFrames, c.totalFrames);
        EXPECT_EQ(row->iconFps, c.fps);
        EXPECT_EQ(row->bgColor.argb(), c.color);
        EXPECT_EQ(row->mustRestart, c.restart);
        // Null settings become -1 here, which keeps a mod without settings apart from one with an
        // empty list.
        EXPECT_EQ(row->settings.isArray() ? row->settings.length() : -1, c.settings);
        EXPECT_EQ(row->hasSettings(), c.settings > 0);
        EXPECT_EQ(row->icon->antialiasing, c.smooth);
        EXPECT_DOUBLE_EQ(row->icon->scale->x, 0.5);
        // Sheet cells are 150 px wide, so at the scale of 0.5 the hit box must be 75; this fails
        // if the box is not updated after scaling.
        if (c.totalFrames > 0) {
            EXPECT_DOUBLE_EQ(row->icon->width, 75);
        }
    }
}

TEST(ModRow, SixFrameSheetPlaysInGridOrderAtItsFrameRate) {
    modstest::ModsGame bundled;
    bundled.install({"sheet"});
    auto row = core::make<ModItem>("sheet");
    // Eight samples of a six-frame loop run past the end, so the last two show that it wraps to 0
    // and 1.
    EXPECT_EQ(playedFrames(*row, 12, 8), (std::vector<int>{0, 1, 2, 3, 4, 5, 0, 1}));
    // Frame k is the grid cell (k % 3, k / 3): the fixture shades each cell's red by k.
    const auto& frame = row->icon->get_frames()->frames[4];
    // Cell 4 is in column 4 % 3 = 1 and row 4 / 3 = 1, so with 150 px cells it starts at (150,
    // 150).
    EXPECT_EQ(frame->frame->x, 150);
    EXPECT_EQ(frame->frame->y, 150);
}

TEST(ModRow, WithoutPackOrIconShowsTheFolderAndTheStillUnknownIcon) {
    modstest::ModsGame bundled;
    bundled.install({"broken"});
    core::LogCapture log;
    auto row = core::make<ModItem>("broken");
    EXPECT_EQ(row->name, "broken");
    EXPECT_EQ(row->desc, "No description provided.");
    EXPECT_EQ(row->totalFrames, 0);
    ASSERT_TRUE(row->icon->get_graphic());
    EXPECT_NE(row->icon->get_graphic()->key.find("unknownMod"), std::string::npos);
    EXPECT_EQ(row->icon->animation()->get_frameIndex(), 0);
    // No current animation means the icon stays still instead of looping over a single frame.
    EXPECT_FALSE(row->icon->animation()->curAnim);
}

TEST(ModRow, BrokenSettingsFileAlertsTracesAndLeavesNoSettings) {
    modstest::ModsGame bundled;
    bundled.install({"broken"});
    // A headless app records the alert instead of showing it.
    std::unique_ptr<platform::App> app = platform::App::create();
    // The alerts belong to the app, so it must live for the whole test. The cast below is to a
    // reference and throws if the app does not record its alerts.
    ASSERT_TRUE(app);
    auto& alerts = dynamic_cast<platform::RecordingAlerts&>(app->alerts());
    alerts.clear();
    core::LogCapture log;
    auto row = core::make<ModItem>("broken");
    // Null and not an empty list: a file that cannot be read counts as no settings at all.
    EXPECT_TRUE(row->settings.isNull());
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].title, "Mod name: broken");
    // A search that may only match at position 0 tests the beginning and leaves the parser's own
    // wording open.
    EXPECT_EQ(alerts.shown()[0].message.rfind("An error occurred: ", 0), 0u) << alerts.shown()[0].message;
    EXPECT_TRUE(log.contains("Mod name: broken - An error occurred: "));
}

class ModsMenuButton : public ::testing::Test {
  protected:
    void SetUp() override {
        // The button needs a current state to be added to, and a bare one brings no other objects
        // that could react to the mouse.
        bundled.game.boot<flixel::FlxState>();
        button = core::make<MenuButton>(100, 100, 340, 80, std::string("RELOAD"));
        FlxG::state()->add(button);
    }
    modstest::ModsGame bundled;
    // Declared after the game, so this reference is released before the game is torn down.
    core::Ref<MenuButton> button;
};

TEST_F(ModsMenuButton, LabelIsBoldWhenIdleAndPlainAndRaisedWhenFocused) {
    EXPECT_TRUE(button->textOff->visible);
    EXPECT_FALSE(button->textOn->visible);
    EXPECT_DOUBLE_EQ(button->textOff->get_scaleX(), 0.52);
    EXPECT_DOUBLE_EQ(button->textOn->get_scaleX(), 0.6);
    EXPECT_DOUBLE_EQ(button->textOff->get_alpha(), 0.6);
    EXPECT_EQ(button->bg->get_color().argb(), 0xFF000000u);
    // Kept now because the label is hidden after the focus; it is compared with the plate's
    // middle, 100 + 80 / 2 = 140, at the end.
    const double idleMiddle = button->textOff->y + button->textOff->get_height() / 2;
    // Both labels sit in the middle of the 340 px plate at their own scale.
    EXPECT_NEAR(button->textOff->x + button->textOff->get_width() / 2, 270, 0.5);
    // The plate's middle is 100 + 340 / 2 = 270. The hidden label is checked too, so it is already
    // in place when the focus shows it.
    EXPECT_NEAR(button->textOn->x + button->textOn->get_width() / 2, 270, 0.5);
    EXPECT_LT(button->textOff->get_width(), 340);
    // Showing the button again keeps the other look's label hidden.
    button->set_visible(false);
    // Showing a group can turn on all of its members, which would draw both labels over each
    // other.
    button->set_visible(true);
    EXPECT_FALSE(button->textOn->visible);
    EXPECT_TRUE(button->textOff->visible);

    button->set_onFocus(true);
    EXPECT_TRUE(button->textOn->visible);
    EXPECT_FALSE(button->textOff->visible);
    EXPECT_DOUBLE_EQ(button->textOn->get_alpha(), 1);
    EXPECT_EQ(button->bg->get_color().argb(), 0xFFFFFFFFu);
    EXPECT_DOUBLE_EQ(button->bg->get_alpha(), 0.8);
    // The focused label sits 30 px higher than the idle one, with its middle at 110.
    EXPECT_NEAR(button->textOn->y + button->textOn->get_height() / 2, 140 - 30, 0.5);
    EXPECT_NEAR(idleMiddle, 140, 0.5);
}

TEST_F(ModsMenuButton, DisablingAFocusedButtonDimsItAndDropsTheFocusOnTheNextUpdate) {
    button->set_onFocus(true);
    button->set_enabled(false);
    EXPECT_DOUBLE_EQ(button->get_alpha(), 0.4);
    EXPECT_TRUE(button->textOff->visible);
    EXPECT_EQ(button->bg->get_color().argb(), 0xFF000000u);
    // The look changes at once, but the focus flag stays set until the next update, so code that
    // reads it in between still sees true.
    EXPECT_TRUE(button->get_onFocus());
    bundled.game.step();
    EXPECT_FALSE(button->get_onFocus());
}

TEST_F(ModsMenuButton, HoverTakesTheFocusOnlyWhenTheMouseMovedOutsideControllerModeWithoutIgnoreCheck) {
    struct Case {
        const char* name;
        bool move, controller, ignore, focused;
    };
    const Case cases[] = {
        {"moved over", true, false, false, true},
        {"still over", false, false, false, false},
        {"controller mode", true, true, false, false},
        {"keyboard holds the focus", true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The point (20, 20) is outside the plate, which spans 100 to 440 across and 100 to 180
        // down. The step uses up this movement before the case begins.
        bundled.game.moveMouse(20, 20);
        bundled.game.step();
        button->set_onFocus(false);
        button->ignoreCheck = c.ignore;
        // The controls are shared, so the mode is put back after the loop.
        backend::Controls::instance->controllerMode = c.controller;
        if (c.move) bundled.game.moveMouse(250, 140);
        bundled.game.step();
        if (!c.move) bundled.game.step();
        EXPECT_EQ(button->get_onFocus(), c.focused);
    }
    backend::Controls::instance->controllerMode = false;
}

TEST_F(ModsMenuButton, AClickWhileFocusedRunsTheAction) {
    int clicks = 0;
    button->onClick = [&] { clicks++; };
    // No focus is set by hand: the click also brings the pointer over the plate, and the hover
    // gives the button its focus.
    bundled.game.click(250, 140);
    bundled.game.step();
    EXPECT_EQ(clicks, 1);
    button->set_enabled(false);
    // Clicks at 260 instead of 250 so that the pointer really moves, which leaves the disabled
    // flag as the reason for the count staying at 1.
    bundled.game.click(260, 140);
    bundled.game.step();
    EXPECT_EQ(clicks, 1);
}

} // namespace
