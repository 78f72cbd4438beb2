/*
 * Runs the main menu in a headless game and checks what its items, buttons and hotkeys do. The
 * fixture tests boot the menu past its fade-in, send mouse or key input, advance the game and then
 * read the menu's fields, the sounds playing and the current state. Tests that compare several
 * setups build a new game for each case instead. The selected index, the preferences and the
 * options screen's origin flag are static, so values meant to shape a screen are set before it
 * boots.
 */
#include "states/MainMenuState.hpp"

#include "states/MenuTestSupport.hpp"

#include "flixel/addons/transition/FlxTransitionableState.hpp"
#include "states/PlayState.hpp"

#include "backend/Achievements.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/CustomFadeTransition.hpp"
#include "backend/Paths.hpp"
#include "backend/SaveVariables.hpp"
#include "options/OptionsState.hpp"
#include "states/CreditsState.hpp"
#include "states/FlashingState.hpp"
#include "states/FreeplayState.hpp"
#include "states/ModsMenuState.hpp"
#include "states/StoryMenuState.hpp"
#include "states/TitleState.hpp"
#include "states/editors/MasterEditorMenu.hpp"

#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/input/gamepad/FlxGamepadInputID.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/input/mouse/FlxMouse.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SignalFrontEnd.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/util/FlxSignal.hpp"

#include "core/Trace.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>

namespace {

using flixel::FlxG;
using states::MainMenuState;
namespace Key = flixel::input::keyboard::FlxKey;
namespace Pad = flixel::input::gamepad::FlxGamepadInputID;

using menutest::justStarted;
using menutest::soundsOf;

// With no sub-state open the cast is given null and yields null, so the answer is false.
bool fadeOutOpen() {
    return FlxG::state() && dynamic_cast<backend::CustomFadeTransition*>(FlxG::state()->subState());
}

class MainMenu : public ::testing::Test {
  protected:
    // The returned reference is good only while the menu is alive; after a switch the tests ask
    // for the current state instead of reading it.
    MainMenuState& boot() {
        MainMenuState& m = bundled.game.boot<MainMenuState>();
        // Past the 0.7 s fade-in, which would hold the menu's own update back.
        bundled.game.run(0.8);
        return m;
    }
    // In the order the tests below use, 0 is story mode, 1 is options and 2 is exit.
    flixel::FlxSprite& item(MainMenuState& m, int i) { return *m.menuItems->members[i]; }

    menutest::BundledGame bundled;
    // A reference into bundled, which must stay declared first because members are initialised in
    // declaration order.
    test::Game& game = bundled.game;
};

TEST_F(MainMenu, ItemsOpenSmallAndTheHoveredOneGrowsAtOnceOverItsUnscaledFrame) {
    // Starts on item 2 so that the later value of 1 can only come from the hover.
    MainMenuState::curSelected = 2;
    MainMenuState& m = boot();
    const double xs[] = {550, 535, 550}, ys[] = {345, 470, 565};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(item(m, i).x, xs[i]);
        EXPECT_EQ(item(m, i).y, ys[i]);
        EXPECT_EQ(item(m, i).ID, i);
        EXPECT_DOUBLE_EQ(item(m, i).scale->x, 0.8) << "item " << i;
    }
    // Inside the frame rectangle but outside the picture drawn at 0.8 about its centre.
    game.moveMouse(item(m, 1).x + 3, item(m, 1).y + 3);
    // Drawing at 0.8 about the centre leaves a tenth of the frame bare on each side: on an item
    // 100 px wide the picture starts 10 px in, so a point 3 px in touches only the frame. A single
    // step suffices because the growth is set at once, not eased.
    game.step();
    EXPECT_EQ(MainMenuState::curSelected, 1);
    EXPECT_DOUBLE_EQ(item(m, 1).scale->x, 1);
    EXPECT_DOUBLE_EQ(item(m, 1).scale->y, 1);
    EXPECT_DOUBLE_EQ(item(m, 0).scale->x, 0.8);

    // The cursor's tip sits on the pointer.
    EXPECT_EQ(m.cursorsitoUWU->x, FlxG::mouse->x - 28);
    EXPECT_EQ(m.cursorsitoUWU->y, FlxG::mouse->y - 15);
    EXPECT_FALSE(FlxG::mouse->visible());
}

TEST_F(MainMenu, TheKeyboardNeitherMovesNorChoosesItems) {
    MainMenuState& m = boot();
    // Hovering first fixes the selection at 1, so a key that moved it would show.
    bundled.hover(item(m, 1));
    game.step();
    for (int key : {Key::ENTER, Key::SPACE, Key::UP, Key::DOWN, Key::LEFT, Key::RIGHT}) {
        game.press(key);
        game.step();
    }
    EXPECT_EQ(MainMenuState::curSelected, 1);
    EXPECT_FALSE(m.selectedSomethin);
    EXPECT_EQ(soundsOf("confirmMenu"), 0);
    // Choosing options begins with a camera fade, so an alpha of 0 shows that no such exit has
    // begun.
    EXPECT_DOUBLE_EQ(FlxG::camera->fadeAlpha(), 0);
}

TEST_F(MainMenu, OptionsFadesTheCameraThenLeavesBehindTheFadeOut) {
    // Starts as true so that the false read below must come from leaving through the menu; with
    // true, back in the options would lead to a song.
    options::OptionsState::onPlayState = true;
    MainMenuState& m = boot();
    bundled.click(item(m, 1));
    EXPECT_EQ(soundsOf("confirmMenu"), 1);
    EXPECT_TRUE(m.selectedSomethin && m.clickyclick && m.exitState);
    // Options leaves canClick set, unlike story mode, which is why the credits button can still
    // answer during this fade.
    EXPECT_TRUE(m.canClick);
    EXPECT_DOUBLE_EQ(item(m, 1).scale->y, 1) << "squashed: wide, not tall";

    // Counted from the click, the camera fade still runs at 0.6 s, the fade-out is open by 0.8 s
    // and the options screen is there by 1.5 s.
    game.run(0.6);
    EXPECT_FALSE(fadeOutOpen()) << "the camera fade is still running";
    game.run(0.2);
    EXPECT_TRUE(fadeOutOpen());
    EXPECT_FALSE(options::OptionsState::onPlayState);
    game.run(0.7);
    EXPECT_TRUE(game.stateIs<options::OptionsState>());
}

TEST_F(MainMenu, ExitShakesAndIgnoresASecondClickForHalfASecond) {
    MainMenuState& m = boot();
    bundled.click(item(m, 2));
    EXPECT_TRUE(FlxG::camera->shaking());
    EXPECT_TRUE(justStarted("cancelMenu"));
    game.run(0.2);
    bundled.click(item(m, 2));
    // The check looks at the playing position, so the first click's sound, by now some 200 ms in,
    // does not pass for a new one.
    EXPECT_FALSE(justStarted("cancelMenu"));
    EXPECT_FALSE(FlxG::camera->shaking()) << "the 0.1 s shake is over and not started again";
    // The third click comes about 0.6 s after the first but only 0.4 s after the ignored one, so
    // it also shows that an ignored click does not start the wait again.
    game.run(0.4);
    bundled.click(item(m, 2));
    EXPECT_TRUE(justStarted("cancelMenu"));
    EXPECT_TRUE(game.stateIs<MainMenuState>());
    EXPECT_FALSE(m.selectedSomethin || m.exitState);
}

TEST_F(MainMenu, StoryModeZoomsInAndSwitchesPlainlyWhenTheCameraFadeEnds) {
    MainMenuState& m = boot();
    bundled.click(item(m, 0));
    EXPECT_FALSE(m.canClick);
    game.run(1.7);
    EXPECT_TRUE(game.stateIs<MainMenuState>());
    EXPECT_GT(FlxG::camera->zoom(), 1.5);
    EXPECT_LT(FlxG::camera->zoom(), 7);
    EXPECT_FALSE(m.menuItems->members[0]->alive) << "items are killed once faded";
    bool sawFadeOut = false;
    // Goes frame by frame so that a fade-out open for even one frame is noticed. The switch gets
    // at most 12 frames before the check after the loop fails.
    for (int i = 0; i < 12 && !game.stateIs<states::StoryMenuState>(); ++i) {
        sawFadeOut = sawFadeOut || fadeOutOpen();
        game.step();
    }
    EXPECT_TRUE(game.stateIs<states::StoryMenuState>());
    EXPECT_FALSE(sawFadeOut);
}

TEST_F(MainMenu, TheRewardAnswersOnceEarnedEvenWhileStillInvisible) {
    MainMenuState& m = boot();
    bundled.click(*m.POC);
    EXPECT_FALSE(justStarted("puchiSFX")) << "not earned yet";

    game.press(Key::EIGHT);
    EXPECT_TRUE(backend::ClientPrefs::data->toskPass);
    // Earning the reward leaves the alpha at 0 in a menu already open, so the click below is
    // judged by toskPass and not by what can be seen.
    EXPECT_DOUBLE_EQ(m.POC->get_alpha(), 0);
    bundled.click(*m.POC);
    EXPECT_TRUE(justStarted("puchiSFX"));
    EXPECT_FALSE(m.canClick);
    game.run(0.2);
    bundled.click(*m.POC);
    EXPECT_FALSE(justStarted("puchiSFX"));
    // Refused at 0.2 s and taken again at about 0.6 s, the same pattern as the exit item.
    game.run(0.4);
    bundled.click(*m.POC);
    EXPECT_TRUE(justStarted("puchiSFX"));
}

TEST_F(MainMenu, AnEarnedRewardShowsAndSquashesWhenClicked) {
    // Must come before boot, because a menu already open does not change the alpha when the reward
    // is earned.
    backend::ClientPrefs::data->toskPass = true;
    MainMenuState& m = boot();
    EXPECT_DOUBLE_EQ(m.POC->get_alpha(), 1);
    bundled.hover(*m.POC);
    // Pressed and stepped by hand so that the scale is read on the frame of the press, before it
    // eases back to 1.
    game.mouseDown();
    game.step();
    EXPECT_DOUBLE_EQ(m.POC->scale->x, 1.3);
    EXPECT_DOUBLE_EQ(m.POC->scale->y, 0.7);
    game.mouseUp();
    game.run(0.4);
    EXPECT_NEAR(m.POC->scale->x, 1, 1e-9);
}

TEST_F(MainMenu, AfterTheEditorsKeyTheKeyboardIsIgnored) {
    MainMenuState& m = boot();
    game.press(Key::SEVEN);
    EXPECT_TRUE(m.selectedSomethin);
    // Escape on its own leads to the title screen, so ending in the editors shows that the first
    // choice shuts out later keys.
    game.press(Key::ESCAPE);
    game.run(1);
    EXPECT_TRUE(game.stateIs<states::editors::MasterEditorMenu>());
}

TEST_F(MainMenu, BackAndAHotkeyInOneFrameAreBothHeardAndBackWins) {
    boot();
    // Holding puts both keys down before one shared step, while press would give each key a frame
    // of its own.
    game.hold(Key::ESCAPE);
    game.hold(Key::M);
    game.step();
    EXPECT_TRUE(backend::CustomFadeTransition::finishCallback) << "the mods key asked for its fade-out";
    game.step();
    EXPECT_TRUE(game.stateIs<states::TitleState>());
}

TEST(MainMenuScreen, QuietMusicRestartsAndRisesWhileLouderMusicIsLeftAlone) {
    struct Case {
        double volumeBefore; // < 0: no music
        bool restarts;
    };
    // Silence and 0.1 restart the track and 0.2 does not, which brackets the volume limit.
    for (const Case c : {Case{-1, true}, Case{0.1, true}, Case{0.2, false}}) {
        SCOPED_TRACE(c.volumeBefore);
        menutest::BundledGame fresh;
        core::Ref<flixel::sound::FlxSound> before;
        // A bare state comes first so that music can already be playing when the menu is created.
        fresh.game.boot<flixel::FlxState>();
        if (c.volumeBefore >= 0) {
            FlxG::sound->playMusic(backend::Paths::music("jumblyMenu"), c.volumeBefore);
            before = FlxG::sound->music;
            // Half a second of play moves the position well past zero, which tells a kept track
            // from one begun again.
            fresh.game.run(0.5);
        }
        FlxG::switchState(core::make<MainMenuState>());
        fresh.game.step();
        ASSERT_TRUE(FlxG::sound->music);
        if (!c.restarts) {
            EXPECT_EQ(FlxG::sound->music, before);
            EXPECT_GT(FlxG::sound->music->get_time(), 10) << "kept playing from where it was";
            fresh.game.run(1);
            EXPECT_DOUBLE_EQ(FlxG::sound->music->get_volume(), c.volumeBefore);
            continue;
        }
        EXPECT_LT(FlxG::sound->music->get_time(), 40) << "from the start";
        EXPECT_NEAR(FlxG::sound->music->get_volume(), 0, 0.01) << "one frame into the rise";
        fresh.game.run(2);
        // The volume climbs to 0.7 over four seconds: after 2 s it is 0.7 * 2 / 4 = 0.35, and by
        // 4.1 s it rests at the full value.
        EXPECT_NEAR(FlxG::sound->music->get_volume(), 0.35, 0.02);
        fresh.game.run(2.1);
        EXPECT_DOUBLE_EQ(FlxG::sound->music->get_volume(), 0.7);
    }
}

TEST(MainMenuScreen, AchievementsReloadOnlyOnFridayEvenings) {
    struct Case {
        std::int64_t utcMs;
        bool reloads;
    };
    // 2023-11-17 is a Friday (day 5).
    const Case cases[] = {{1700243940000, false}, {1700244000000, true}, {1700330400000, false}};
    // The times are 17:59 and 18:00 UTC on the Friday and 18:00 on the Saturday, so both the hour
    // and the weekday have to match.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utcMs);
        menutest::BundledGame fresh;
        fresh.game.clock().setUtcStart(c.utcMs);
        fresh.game.boot<MainMenuState>();
        // A reload leaves the sort counter one below the built-in count (-1 before any load).
        EXPECT_EQ(backend::Achievements::_sortID != 0, c.reloads);
    }
}

TEST_F(MainMenu, CreditsClickedDuringTheOptionsFadeIsAnsweredButOptionsWins) {
    MainMenuState& m = boot();
    int creates = 0;
    // Added after boot, so the menu itself is not counted.
    FlxG::signals->preStateCreate->add([&] { creates++; });
    bundled.click(item(m, 1));
    game.run(0.2);
    bundled.click(*m.cred);
    // The first confirm sound is still playing 0.2 s later, hence two and not one.
    EXPECT_EQ(soundsOf("confirmMenu"), 2) << "the credits button still answers";
    EXPECT_FALSE(m.canClick);
    bundled.click(*m.free);
    EXPECT_EQ(soundsOf("confirmMenu"), 2) << "the freeplay button does not";

    game.run(3);
    EXPECT_TRUE(game.stateIs<options::OptionsState>());
    // One creation means that the credits screen was never made, rather than made and then
    // replaced.
    EXPECT_EQ(creates, 1);
}

// Every way out of the menu lands on its own screen, and the menu goes away.
TEST(MainMenuScreen, EveryEntryLandsOnItsScreen) {
    enum class Act { Click, Key, Pad };
    struct Case {
        const char* name;
        Act act;
        int what; // item index (-1 freeplay, -2 credits), key or pad button
        // Looks up the current state when called, so it can be asked both right after the input
        // and again at the end.
        std::function<bool()> landed;
    };
    const Case cases[] = {
        {"story", Act::Click, 0,
         [] { return dynamic_cast<states::StoryMenuState*>(FlxG::state()) != nullptr; }},
        {"options", Act::Click, 1,
         [] { return dynamic_cast<options::OptionsState*>(FlxG::state()) != nullptr; }},
        {"freeplay button", Act::Click, -1,
         [] { return dynamic_cast<states::FreeplayState*>(FlxG::state()) != nullptr; }},
        {"credits button", Act::Click, -2,
         [] { return dynamic_cast<states::CreditsState*>(FlxG::state()) != nullptr; }},
        {"freeplay key", Act::Key, Key::F,
         [] { return dynamic_cast<states::FreeplayState*>(FlxG::state()) != nullptr; }},
        {"credits key", Act::Key, Key::C,
         [] { return dynamic_cast<states::CreditsState*>(FlxG::state()) != nullptr; }},
        {"mods key", Act::Key, Key::M,
         [] { return dynamic_cast<states::ModsMenuState*>(FlxG::state()) != nullptr; }},
        {"editors key", Act::Key, Key::SEVEN,
         [] { return dynamic_cast<states::editors::MasterEditorMenu*>(FlxG::state()) != nullptr; }},
        {"back key", Act::Key, Key::ESCAPE,
         [] { return dynamic_cast<states::TitleState*>(FlxG::state()) != nullptr; }},
        {"back button", Act::Pad, Pad::B,
         [] { return dynamic_cast<states::TitleState*>(FlxG::state()) != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        menutest::BundledGame fresh;
        // Whoever reached the menu has answered the flashing-lights warning.
        states::FlashingState::leftState = true;
        // Has to exist before the input is sent, or the asset folder message on the way to
        // freeplay would be missed.
        core::LogCapture log;
        MainMenuState& m = fresh.game.boot<MainMenuState>();
        fresh.game.run(0.8);
        // Checks the menu's end without keeping it alive, which a strong reference would do.
        core::WeakRef<MainMenuState> menu(&m);
        int creates = 0;
        FlxG::signals->preStateCreate->add([&] { creates++; });
        if (c.act == Act::Click)
            fresh.click(c.what >= 0 ? *m.menuItems->members[c.what] : c.what == -1 ? *m.free : *m.cred);
        else if (c.act == Act::Key)
            fresh.game.press(c.what);
        else
            fresh.game.padPress(c.what);
        // The act is tested first because for clicks the number is an item index and must not be
        // compared with key codes.
        const bool plainBack = c.act != Act::Click && (c.what == Key::ESCAPE || c.act == Act::Pad);
        fresh.game.step();
        if (plainBack) {
            EXPECT_TRUE(c.landed()) << "back is at once, without a fade";
        }
        // Story mode alone stays on the menu for more than 1.7 s, so a much shorter wait would
        // fail its case.
        fresh.game.run(2.5);
        EXPECT_TRUE(c.landed());
        EXPECT_EQ(creates, 1);
        EXPECT_FALSE(menu.alive());
        if (std::string(c.name).starts_with("freeplay")) {
            EXPECT_TRUE(log.contains("Setting asset folder to shared"));
        }
        if (dynamic_cast<states::CreditsState*>(FlxG::state())) {
            // The credits play their own track; the menu's must have stopped on the way.
            EXPECT_FALSE(FlxG::sound->music && FlxG::sound->music->get_playing() &&
                         FlxG::sound->music->buffer() == backend::Paths::music("jumblyMenu"))
                << "the menu's music stopped on the way";
        }
    }
}

} // namespace

namespace {

TEST(OptionsHub, BackReturnsToTheSongOrToTheMainMenu) {
    for (const bool fromSong : {false, true}) {
        SCOPED_TRACE(fromSong);
        menutest::BundledGame bundled;
        states::PlayState::SONG =
            backend::ChartSong(core::Value::object({{"song", "Glissom"}, {"stage", "stage"}}));
        // The only thing that differs between the two rounds, so it alone decides where back
        // leads.
        options::OptionsState::onPlayState = fromSong;
        bundled.game.boot<options::OptionsState>();
        bundled.game.run(0.8);
        bundled.game.press(Key::ESCAPE);
        bundled.game.run(0.7);
        if (fromSong)
            EXPECT_TRUE(bundled.game.stateIs<states::PlayState>());
        else
            EXPECT_TRUE(bundled.game.stateIs<MainMenuState>());
    }
}

TEST(MainMenuScreen, AMenuLeftMidActionDoesNotActLater) {
    menutest::BundledGame bundled;
    MainMenuState& m = bundled.game.boot<MainMenuState>();
    bundled.game.run(0.8);
    // Starts the options exit, whose camera fade lasts over 0.6 s; the switch below comes before
    // it ends.
    bundled.click(*m.menuItems->members[1]);
    flixel::addons::transition::FlxTransitionableState::skipNextTransIn = true;
    FlxG::switchState(core::make<states::ModsMenuState>());
    // Options would have arrived by about 1.5 s, so a callback left over from the old menu would
    // show within this time.
    bundled.game.run(2);
    EXPECT_TRUE(bundled.game.stateIs<states::ModsMenuState>());
}

} // namespace
