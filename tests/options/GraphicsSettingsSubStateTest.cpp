/*
 * Checks the graphics settings page: when the preview character is visible, how the framerate row
 * steps, clamps and resets, and which sprites follow the anti-aliasing switch. Input goes through
 * the simulated game, and results are read from the preferences, the page's members and the log of
 * framerate calls kept by FrameworkAccess. That log and the fallback refresh rate are static
 * state, so tests set or clear them before relying on them.
 */
#include "options/GraphicsSettingsSubState.hpp"

#include "options/OptionsTestSupport.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/FrameworkAccess.hpp"
#include "objects/Alphabet.hpp"
#include "objects/Character.hpp"
#include "options/Option.hpp"

#include "flixel/input/keyboard/FlxKey.hpp"

#include "platform/App.hpp"
#include "platform/window/DisplayInfo.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace {

using backend::FrameworkAccess;
using options::GraphicsSettingsSubState;
namespace Key = flixel::input::keyboard::FlxKey;

constexpr int kAntiAliasing = 1, kFramerate = 4;

// Sets the rate in both places it can be read from. Without a running app only the fallback is
// set; otherwise the app takes ownership of the fixed display info.
void setDisplayRate(int hz) {
    FrameworkAccess::fallbackRefreshRate = hz;
    if (platform::App* app = platform::App::current())
        app->setDisplayInfo(std::make_unique<platform::FixedDisplayInfo>(hz));
}

class GraphicsPage : public ::testing::Test {
  protected:
    GraphicsSettingsSubState& open() {
        GraphicsSettingsSubState& p = pages.open<GraphicsSettingsSubState>();
        game.frames(5);
        return p;
    }
    // Moves with DOWN alone, so going from row 4 back to row 1 depends on the cursor wrapping past
    // the last row.
    void select(GraphicsSettingsSubState& p, int row) {
        while (p.curSelected != row)
            game.press(Key::DOWN);
    }
    backend::SaveVariables& prefs() { return *backend::ClientPrefs::data; }

    optionstest::PageGame pages;
    test::Game& game = pages.game;
};

TEST_F(GraphicsPage, PreviewShowsOnlyOnAntiAliasing) {
    GraphicsSettingsSubState& p = open();
    // Members are drawn in index order, so index 1 comes directly after the background at index 0.
    EXPECT_EQ(p.members[1], p.boyfriend) << "drawn right above the background";
    // Visits the rows in turn, then returns to row 1, so the preview must appear a second time and
    // hide again.
    for (int row : {0, 1, 2, 3, 4, 1, 0}) {
        select(p, row);
        EXPECT_EQ(p.boyfriend->visible, row == kAntiAliasing) << row;
    }
}

TEST_F(GraphicsPage, FramerateResetFollowsTheDisplay) {
    struct Case {
        int display, reset;
    };
    // The reset value is the display's rate clamped to 60..240: 50 gives 60, 144 stays, 300 gives
    // 240, and an unknown rate of 0 gives 60.
    for (const Case c : {Case{50, 60}, Case{144, 144}, Case{300, 240}, Case{0, 60}}) {
        SCOPED_TRACE(c.display);
        GraphicsSettingsSubState& p =
            pages.open<GraphicsSettingsSubState>([&] { setDisplayRate(c.display); });
        game.frames(5);
        select(p, kFramerate);
        // 100 matches none of the expected results, so a reset that does nothing cannot pass.
        prefs().framerate = 100;
        game.press(Key::R);
        EXPECT_EQ(prefs().framerate, c.reset);
        EXPECT_EQ(p.optionsArray[kFramerate]->get_text(), std::to_string(c.reset) + " FPS");
    }
}

// The order keeps the draw rate from exceeding the update rate in between: going up to 61 the
// update rate leads, going back to 60 the draw rate does.
TEST_F(GraphicsPage, RaisingSetsTheUpdateRateFirstLoweringTheDrawRate) {
    GraphicsSettingsSubState& p = open();
    select(p, kFramerate);
    ASSERT_EQ(prefs().framerate, 60);
    FrameworkAccess::setDrawFramerate(60);
    // Cleared after the setup call, so that the log holds just what the key press causes.
    FrameworkAccess::framerateCalls.clear();
    game.press(Key::RIGHT);
    EXPECT_EQ(FrameworkAccess::framerateCalls, (std::vector<std::string>{"update 61", "draw 61"}));
    game.step();
    FrameworkAccess::framerateCalls.clear();
    game.press(Key::LEFT);
    EXPECT_EQ(FrameworkAccess::framerateCalls, (std::vector<std::string>{"draw 60", "update 60"}));
}

TEST_F(GraphicsPage, FramerateStaysWithinItsRange) {
    GraphicsSettingsSubState& p = open();
    select(p, kFramerate);
    struct Case {
        int from, key;
        double seconds;
        int to;
    };
    for (const Case c : {Case{61, Key::LEFT, 0, 60}, Case{60, Key::LEFT, 2, 60},
                         Case{239, Key::RIGHT, 0, 240}, Case{200, Key::RIGHT, 3, 240}}) {
        SCOPED_TRACE(c.from);
        // Written behind the page's back, so the row has to step from the current preference: 239
        // must become 240 whatever the previous case left.
        prefs().framerate = c.from;
        game.hold(c.key);
        // Zero seconds stands for a single frame, which makes the input one tap.
        game.run(c.seconds > 0 ? c.seconds : test::Game::kFrame);
        game.release(c.key);
        game.step();
        EXPECT_EQ(prefs().framerate, c.to);
    }
}

TEST_F(GraphicsPage, AntiAliasingAppliesToThePageSpritesButNotTheRows) {
    GraphicsSettingsSubState& p = open();
    select(p, kAntiAliasing);
    ASSERT_TRUE(prefs().antialiasing);
    // The label's own setting is not assumed; it is compared with itself to show that the toggle
    // left it alone.
    const bool labelBefore = p.grpOptions->members[0]->letters.at(0)->antialiasing;
    game.press(Key::ENTER);
    EXPECT_FALSE(prefs().antialiasing);
    EXPECT_FALSE(p.bg->antialiasing);
    EXPECT_FALSE(p.boyfriend->antialiasing);
    EXPECT_FALSE(p.descBox->antialiasing);
    EXPECT_EQ(p.grpOptions->members[0]->letters.at(0)->antialiasing, labelBefore);
    game.press(Key::ENTER);
    EXPECT_TRUE(p.bg->antialiasing);
    EXPECT_TRUE(p.boyfriend->antialiasing);
}

} // namespace
