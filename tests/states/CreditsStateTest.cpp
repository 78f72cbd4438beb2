/*
 * Drives the credits page through a simulated game with keys, mouse, wheel and timed runs, and
 * compares positions, alphas, sounds and launched links with fixed expectations. The fixture boots
 * the page on bundled content and puts a recording launcher in place, so that link clicks end up
 * as a list of commands. A typical test calls open to get past the fade, enters a view through
 * openDetail or a click on switchB, and lets 0.6 s pass so that the slide is over before it
 * checks. Ending flags are set before the page is booted, and changed rows are written before the
 * view that shows them opens.
 */
#include "states/CreditsState.hpp"

#include "states/MenuTestSupport.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/CustomFadeTransition.hpp"
#include "backend/Difficulty.hpp"
#include "backend/FrameworkAccess.hpp"
#include "backend/Paths.hpp"
#include "backend/SaveVariables.hpp"
#include "states/MainMenuState.hpp"
#include "states/PlayState.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/animation/FlxAnimationController.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/text/FlxText.hpp"

#include "platform/system/Launcher.hpp"

#include "core/Trace.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using flixel::FlxG;
using flixel::FlxSprite;
using menutest::justStarted;
using menutest::soundsOf;
using states::CreditsState;
namespace Key = flixel::input::keyboard::FlxKey;

using Links = std::vector<std::vector<std::string>>;

class Credits : public ::testing::Test {
  protected:
    explicit Credits(const std::vector<std::string>& leftOut = {}) : bundled(leftOut) {
        // Set before a page is booted, so that link clicks are recorded in launcher and can be
        // read back through opened.
        backend::FrameworkAccess::launcher = &launcher;
    }

    // Opens the page and waits until it has faded in from black.
    CreditsState& open() {
        CreditsState& c = game.boot<CreditsState>();
        // The last step of the fade falls before 1.1 s, as the opening test below checks.
        game.run(1.1);
        return c;
    }
    // Ids follow the row table, whose row 0 is a heading, while the group starts at index 0:
    // member 9 is members[8].
    FlxSprite& member(CreditsState& c, int id) { return *c.hallPlayers->members[id - 1]; }
    // Hovers a member and opens its detail page with the accept key.
    void openDetail(CreditsState& c, int id) {
        bundled.hover(member(c, id));
        // The hover needs a frame of its own first, because ENTER opens whichever row is selected
        // at that moment.
        game.step();
        game.press(Key::ENTER);
        game.run(0.6);
    }
    const Links& opened() const { return launcher.calls(); }

    // Declared before game, which refers into it: members are initialised in this order, so
    // swapping the two would bind the reference to an object not yet built.
    menutest::BundledGame bundled;
    test::Game& game = bundled.game;
    platform::RecordingLauncher launcher;
};

TEST_F(Credits, TheRowTableHasItsKindsInOrderAndTheirPicturesAreInTheContent) {
    const auto& rows = CreditsState::defaultRows();
    // Fatal on a mismatch, because the lines below index rows up to 36.
    ASSERT_EQ(rows.size(), 37u);
    EXPECT_EQ(rows[0], (CreditsState::Row{"ZELQ Team"}));
    EXPECT_EQ(rows[18], (CreditsState::Row{"Extra Credits"}));
    EXPECT_EQ(rows[1][0], "Ilvo Darrent");
    EXPECT_EQ(rows[1][1], "ilvo");

    const std::filesystem::path images = std::filesystem::path(ZELQ_SOURCE_DIR) / "assets/shared/images";
    auto has = [&](const std::string& key) { return std::filesystem::exists(images / (key + ".png")); };
    for (int i = 1; i < 37; ++i) {
        if (i == 18) continue;
        const std::string& key = rows[i][1];
        // Rows 1 to 17 are members with seven fields, 18 is a heading, and 19 to 36 are extras
        // with four. Fields 0 and 1 are the name and the picture key; a member's last two are its
        // link slots.
        EXPECT_EQ(rows[i].size(), i < 18 ? 7u : 4u) << "row " << i;
        EXPECT_TRUE(has("creditsAssets/icons/" + key)) << key;
        // Extras need just an icon. Member rows go on to need art and a -pix.xml file, and rows 13
        // to 17 a second icon as well.
        if (i > 18) continue;
        EXPECT_EQ(rows[i][5], "LINKTwitah");
        EXPECT_EQ(rows[i][6], "LINKyutubis");
        EXPECT_TRUE(has("creditsAssets/art/" + key)) << key;
        EXPECT_TRUE(std::filesystem::exists(images / ("creditsAssets/pixel/" + key + "-pix.xml"))) << key;
        if (i >= 13) {
            EXPECT_TRUE(has("creditsAssets/icons/" + key + "Do")) << key;
        }
    }
    EXPECT_TRUE(has("creditsAssets/art/" + rows[14][1] + "Do"));
}

TEST_F(Credits, OpensFromBlackInThreeStepsWhileItsMusicFadesIn) {
    CreditsState& c = game.boot<CreditsState>();
    EXPECT_EQ(FlxG::sound->music->buffer(), backend::Paths::music("HallOfFame"));
    const std::pair<double, double> steps[] = {{0.45, 1}, {0.6, 0.8}, {0.9, 0.4}, {1.1, 0}};
    double at = 0;
    for (auto [time, alpha] : steps) {
        // The table holds times since boot, so each run covers the difference: from 0.45 to 0.6 it
        // is 0.15 s. The samples are taken where alpha rests on a step, which is why they can be
        // compared exactly.
        game.run(time - at);
        at = time;
        EXPECT_DOUBLE_EQ(c.blackScreenFADE->get_alpha(), alpha) << "at " << time << " s";
    }
    game.run(0.9);
    // At 2.0 s after boot the volume is halfway to 0.7, checked with a tolerance because the fade
    // is still moving; by 4.1 s it must have arrived exactly.
    EXPECT_NEAR(FlxG::sound->music->get_volume(), 0.35, 0.03);
    game.run(2.1);
    EXPECT_DOUBLE_EQ(FlxG::sound->music->get_volume(), 0.7);
    EXPECT_TRUE(FlxG::sound->music->get_playing());
}

TEST_F(Credits, BackLeavesOnceClosingToBlackInThreeStepsBeforeTheMainMenu) {
    CreditsState& c = open();
    game.press(Key::ESCAPE);
    EXPECT_FALSE(c.canClick);
    game.run(0.1);
    game.press(Key::BACKSPACE);
    EXPECT_EQ(soundsOf("cancelMenuHOF"), 1) << "a second back within half a second does nothing";

    const std::pair<double, double> steps[] = {{0.25, 0}, {0.35, 0.4}, {0.65, 0.8}};
    // Time since the first back: the 0.1 s run plus one frame for each of the two key presses.
    double at = 0.1 + 2 * test::Game::kFrame;
    for (auto [time, alpha] : steps) {
        game.run(time - at);
        at = time;
        EXPECT_DOUBLE_EQ(c.blackScreenFADE->get_alpha(), alpha) << "at " << time << " s";
    }
    // This back comes at 0.65 s, after the half-second block has run out, so it is the leaving
    // itself that makes the page ignore it.
    game.press(Key::ESCAPE);
    EXPECT_FALSE(justStarted("cancelMenuHOF")) << "the page is already leaving";
    EXPECT_FALSE(c.quitting);

    // Full black comes first and the switch after it: by the end of this run quitting is set, the
    // music is fading and the transition is open as a substate, while the menu takes over up to
    // 0.8 s later.
    game.run(0.4);
    EXPECT_DOUBLE_EQ(c.blackScreenFADE->get_alpha(), 1);
    EXPECT_TRUE(c.quitting);
    ASSERT_TRUE(FlxG::sound->music->fadeTween);
    EXPECT_TRUE(dynamic_cast<backend::CustomFadeTransition*>(c.subState()));
    game.run(0.5);
    EXPECT_FALSE(FlxG::sound->music->get_playing());
    game.run(0.3);
    EXPECT_TRUE(game.stateIs<states::MainMenuState>());
}

TEST_F(Credits, HoveringTheGridSelectsWithOneSoundPerChange) {
    CreditsState& c = open();
    bundled.hover(member(c, 3));
    game.step();
    EXPECT_EQ(c.curSelected, 3);
    EXPECT_EQ(soundsOf("scrollMenuHOF"), 1);
    bundled.hover(member(c, 4));
    game.step();
    // A second frame on the same icon: a page that played its sound on every hovered frame would
    // go past 2 here.
    game.step();
    EXPECT_EQ(c.curSelected, 4);
    EXPECT_EQ(soundsOf("scrollMenuHOF"), 2) << "resting on the new icon adds nothing";
    EXPECT_EQ(member(c, 4).animation()->get_name(), "sel");
    EXPECT_EQ(member(c, 3).animation()->get_name(), "idle");

    game.run(0.3);
    // After 0.3 s the earlier scroll sounds have dropped out of the count, so a new one would
    // show. Two pixels in from the corner is still the selected icon.
    game.moveMouse(member(c, 4).x + 2, member(c, 4).y + 2);
    game.step();
    EXPECT_EQ(soundsOf("scrollMenuHOF"), 0) << "moving over the selected icon";
    EXPECT_EQ(c.nameText->get_text(), "Ilvo Darrent") << "hovering loads nothing";
}

TEST_F(Credits, AcceptOpensTheInitialRowAndNothingMoreWhileItsPageIsOpen) {
    CreditsState& c = open();
    game.press(Key::ENTER);
    EXPECT_TRUE(c.selCred);
    EXPECT_TRUE(justStarted("confirmMenuHOF"));
    EXPECT_EQ(c.nameText->get_text(), "Ilvo Darrent");
    EXPECT_TRUE(c.nameText->visible);
    game.run(0.6);
    game.press(Key::ENTER);
    EXPECT_FALSE(justStarted("confirmMenuHOF"));
    EXPECT_TRUE(c.selCred);
}

TEST_F(Credits, TheDetailPageSlidesInAndEverythingReturnsWhenItCloses) {
    CreditsState& c = open();
    openDetail(c, 9);
    // These are the resting places of the open page. Member 9 leaves its grid place for (320, 85)
    // and grows from scale 2.5 to 3.5, while its neighbour 8 fades out.
    EXPECT_DOUBLE_EQ(c.art->x, 760);
    EXPECT_DOUBLE_EQ(c.rolExtText->x, 30);
    EXPECT_DOUBLE_EQ(c.descText->x, 30);
    for (FlxSprite* s : {c.infoBar.get(), c.icon.get()})
        EXPECT_DOUBLE_EQ(s->x, 0);
    EXPECT_DOUBLE_EQ(c.cPv->x, 480);
    EXPECT_DOUBLE_EQ(c.blackScreen->get_alpha(), 0.5);
    EXPECT_DOUBLE_EQ(c.switchB->get_alpha(), 0);
    EXPECT_DOUBLE_EQ(member(c, 9).x, 320);
    EXPECT_DOUBLE_EQ(member(c, 9).y, 85);
    EXPECT_DOUBLE_EQ(member(c, 9).scale->x, 3.5);
    EXPECT_DOUBLE_EQ(member(c, 8).get_alpha(), 0);
    EXPECT_EQ(c.rolText->get_text(), CreditsState::defaultRows()[9][4]);

    game.press(Key::ESCAPE);
    EXPECT_FALSE(c.selCred);
    EXPECT_FALSE(c.nameText->visible);
    // The flag and the name change in the frame of the key press, but positions can be compared
    // only once the slide back has ended.
    game.run(0.6);
    EXPECT_DOUBLE_EQ(c.art->x, 1380);
    EXPECT_DOUBLE_EQ(c.rolExtText->x, -1200);
    EXPECT_DOUBLE_EQ(c.descText->x, -1200);
    for (FlxSprite* s : {c.infoBar.get(), c.icon.get(), c.iconX.get(), c.iconY.get(), c.cPv.get()})
        EXPECT_DOUBLE_EQ(s->x, -1280);
    EXPECT_DOUBLE_EQ(c.blackScreen->get_alpha(), 0);
    for (int id = 1; id <= 17; ++id) {
        EXPECT_DOUBLE_EQ(member(c, id).x, c.gridX(id)) << id;
        EXPECT_DOUBLE_EQ(member(c, id).y, c.gridY(id)) << id;
        EXPECT_DOUBLE_EQ(member(c, id).scale->x, 2.5) << id;
        EXPECT_DOUBLE_EQ(member(c, id).get_alpha(), 1) << id;
    }
    // The loop compares the icons with the page's own gridX and gridY, so a wrong grid would pass
    // it; these numbers pin the grid itself. Member 13 lies left of 12 because it begins a new
    // row, 70 further in than member 1.
    EXPECT_DOUBLE_EQ(c.gridX(1), 210);
    EXPECT_DOUBLE_EQ(c.gridX(12), 910);
    EXPECT_DOUBLE_EQ(c.gridX(13), 280);
    EXPECT_DOUBLE_EQ(c.gridY(17), 450);
}

TEST_F(Credits, TheEasterNoteFadesInASecondAfterItsRowOpensAndGoesOnClosing) {
    CreditsState& c = open();
    bundled.hover(member(c, 11));
    game.step();
    game.press(Key::ENTER);
    // Time counts from the opening: 0.95 s is just short of the one-second delay, and 1.85 s is
    // past both the delay and the fade.
    game.run(0.95);
    EXPECT_DOUBLE_EQ(c.easterText->get_alpha(), 0);
    game.run(0.9);
    EXPECT_DOUBLE_EQ(c.easterText->get_alpha(), 1);
    game.press(Key::ESCAPE);
    EXPECT_DOUBLE_EQ(c.easterText->get_alpha(), 0);
    game.run(0.6);

    openDetail(c, 10);
    // With the 0.6 s inside openDetail this makes 2.1 s, longer than row 11 needed, so alpha 0
    // cannot come from waiting too briefly.
    game.run(1.5);
    EXPECT_DOUBLE_EQ(c.easterText->get_alpha(), 0) << "only one row has the note";
}

// One pair of link fields with what it should lead to: which buttons show, where the first one
// rests, and the commands launched by a click on either. The first button takes the place at 520
// when the second is hidden, and otherwise rests at 380.
struct LinkCase {
    std::string first, second;
    bool firstShown, secondShown;
    double firstX;
    Links fromFirst, fromSecond;
};

TEST_F(Credits, LinkButtonsShowAndOpenOnlyRealLinks) {
    const std::vector<LinkCase> cases = {
        {"example.com/ilvo", "LINKyutubis", true, false, 520, {{"xdg-open", "https://example.com/ilvo"}}, {}},
        {"LINKTwitah", "http://example.org/v", false, true, 380, {}, {{"xdg-open", "http://example.org/v"}}},
        {"", "", true, true, 380, {}, {}},
    };
    CreditsState& c = open();
    for (const LinkCase& k : cases) {
        SCOPED_TRACE(k.first + " | " + k.second);
        // Written while the page is closed, because opening a row is what loads its fields.
        c.creditsStuff[2][5] = k.first;
        c.creditsStuff[2][6] = k.second;
        openDetail(c, 2);
        EXPECT_EQ(c.iconX->visible, k.firstShown);
        EXPECT_EQ(c.iconY->visible, k.secondShown);
        EXPECT_DOUBLE_EQ(c.iconX->x, k.firstX);
        EXPECT_DOUBLE_EQ(c.iconY->x, 520);

        launcher.clear();
        bundled.click(*c.iconX);
        EXPECT_EQ(opened(), k.fromFirst);
        launcher.clear();
        // In the first case both buttons lie at x 520, so a click aimed at the hidden second one
        // would open the first link.
        c.iconX->x = -1280; // out of the way of the second button
        bundled.click(*c.iconY);
        EXPECT_EQ(opened(), k.fromSecond);

        game.press(Key::ESCAPE);
        game.run(0.6);
    }
}

TEST_F(Credits, TheExtrasListLightsHoveredEntriesAndOpensOnlyAddresses) {
    CreditsState& c = open();
    // List entries follow the table from row 18 on, so texts[1] is row 19 and texts[2] is row 20.
    // This gives row 20 an address to open, while row 19 keeps its own field.
    c.creditsStuff[20][3] = "example.net/bexa";
    bundled.click(*c.switchB);
    EXPECT_TRUE(c.extSel);
    game.run(0.6);
    auto& texts = c.someStuffs->members;
    EXPECT_DOUBLE_EQ(texts[1]->get_alpha(), 1);
    EXPECT_DOUBLE_EQ(member(c, 1).get_alpha(), 0);

    bundled.hover(*texts[1]);
    game.step();
    EXPECT_EQ(texts[1]->get_color().argb(), 0xFF33AC4Du);
    bundled.click(*texts[1]);
    EXPECT_EQ(texts[1]->get_color().argb(), 0xFFFBFF00u);
    EXPECT_TRUE(opened().empty()) << "a short note, not an address";

    bundled.click(*texts[2]);
    EXPECT_EQ(opened(), (Links{{"xdg-open", "https://example.net/bexa"}}));
    // The click colour does not stay: one frame with the pointer on another entry turns this one
    // white again.
    game.step();
    EXPECT_EQ(texts[1]->get_color().argb(), 0xFFFFFFFFu);

    bundled.hover(*texts[0]);
    game.step();
    EXPECT_EQ(texts[0]->get_color().argb(), 0xFFFFFFFFu) << "the heading never lights";

    game.press(Key::ESCAPE);
    EXPECT_FALSE(c.extSel);
    game.run(0.6);
    EXPECT_DOUBLE_EQ(texts[1]->get_alpha(), 0);
    EXPECT_DOUBLE_EQ(member(c, 1).get_alpha(), 1);
}

TEST_F(Credits, TheExtrasListScrollsByTheWheelWithinItsLimits) {
    CreditsState& c = open();
    bundled.click(*c.switchB);
    game.run(0.6);
    FlxSprite& first = *c.someStuffs->members[1];
    const double top = first.y;
    const double iconTop = c.someStuffsICON->members[0]->y;

    // One notch is worth 20: two downwards take roll from 0 to -40.
    game.wheel(-2);
    game.step();
    EXPECT_EQ(c.roll, -40);
    EXPECT_DOUBLE_EQ(first.y, top) << "the list moves on the next frame";
    game.step();
    EXPECT_DOUBLE_EQ(first.y, top - 40);
    EXPECT_DOUBLE_EQ(c.someStuffsICON->members[0]->y, iconTop - 40);

    // From -40, five notches up would give 60, so roll stops at 0.
    game.wheel(5);
    game.step();
    EXPECT_EQ(c.roll, 0);
    EXPECT_EQ(c.extrasScroll, 0) << "past the top the step is dropped";

    // Set by hand to get near the lower end without 145 notches; -2890 - 20 would be -2910, so
    // roll stops at -2900.
    c.roll = -2890;
    game.wheel(-1);
    game.step();
    EXPECT_EQ(c.roll, -2900);
    EXPECT_EQ(c.extrasScroll, 0);
}

// The two inputs of the notice: endDEMO goes into the play state, and showed into the preferences
// as the record that the notice has been seen.
struct Flags {
    bool endDEMO, showed;
};

class CreditsFlags : public Credits, public ::testing::WithParamInterface<Flags> {};

TEST_P(CreditsFlags, TheMascotAndTheDemoEndNoticeFollowTheEndingFlags) {
    const Flags f = GetParam();
    states::PlayState::endDEMO = f.endDEMO;
    backend::ClientPrefs::data->showedENDDEMO = f.showed;
    // Only one of the four pairs, ended and not yet shown, brings the notice down, whereas the
    // mascot needs just one of the flags.
    const bool notice = f.endDEMO && !f.showed;

    CreditsState& c = game.boot<CreditsState>();
    EXPECT_EQ(c.fum->visible, f.endDEMO || f.showed);
    // Booted without open, since the times count from boot: at 1.15 s the notice has not moved, at
    // 2.55 s it is fully in, at 4.15 s the preference is not yet written, at 4.25 s it is, and at
    // 6.15 s the notice is out again.
    game.run(1.15);
    EXPECT_DOUBLE_EQ(c.news->y, -680);
    game.run(1.4);
    EXPECT_DOUBLE_EQ(c.news->y, notice ? -100 : -680);
    game.run(1.6); // 4.15 s: three seconds after the slide-in began is yet to come
    // This tells something only for the pairs that began with showed false; with it true from the
    // start the condition is false anyway.
    EXPECT_FALSE(backend::ClientPrefs::data->showedENDDEMO && !f.showed);
    game.run(0.1);
    EXPECT_EQ(backend::ClientPrefs::data->showedENDDEMO, f.endDEMO || f.showed);
    game.run(1.9);
    EXPECT_DOUBLE_EQ(c.news->y, -680);

    // True just for the pair with both flags false. The click still lands where the mascot would
    // be, and 0.7 s gives a wrongly started song time to switch states.
    if (!c.fum->visible) {
        bundled.click(*c.fum);
        game.run(0.7);
        EXPECT_TRUE(game.stateIs<CreditsState>()) << "a hidden mascot starts nothing";
    }
}

INSTANTIATE_TEST_SUITE_P(EndDemoAndShowedNotice, CreditsFlags,
                         ::testing::Values(Flags{false, false}, Flags{true, false}, Flags{false, true},
                                           Flags{true, true}));

TEST_F(Credits, TheDemoEndNoticeShowsOnceEvenWhenThePageIsLeftEarly) {
    states::PlayState::endDEMO = true;
    CreditsState& c = game.boot<CreditsState>();
    // The page is left at 2.0 s, while a page left open has not written the preference even at
    // 4.15 s, so the second page must stay quiet without that write having come due.
    game.run(2.0);
    EXPECT_GT(c.news->y, -680) << "sliding in";
    FlxG::switchState(core::make<CreditsState>());
    game.run(3.0);
    auto* again = game.state<CreditsState>();
    ASSERT_TRUE(again && again != &c);
    EXPECT_DOUBLE_EQ(again->news->y, -680);
}

TEST_F(Credits, AfterTheDemoVoiceClipsLockThePageAndOneArtChanges) {
    backend::ClientPrefs::data->showedENDDEMO = true;
    CreditsState& c = open();
    openDetail(c, 13);
    bundled.hover(*c.icon);
    game.step();
    EXPECT_DOUBLE_EQ(c.easterIcon->get_alpha(), 1);
    EXPECT_DOUBLE_EQ(c.easterIcon->x, c.icon->x);

    bundled.click(*c.icon);
    EXPECT_EQ(soundsOf("hofVoiceKeld"), 1);
    EXPECT_FALSE(c.canClick);
    // Half a second in, the clip still holds the lock, so a click, back and accept must all be
    // ignored; 3 s later it has been released.
    game.run(0.5);
    bundled.click(*c.icon);
    game.press(Key::ESCAPE);
    game.press(Key::ENTER);
    EXPECT_EQ(soundsOf("hofVoiceKeld"), 1);
    EXPECT_TRUE(c.selCred) << "back waits for the clip's lock";
    game.run(3.0);
    EXPECT_TRUE(c.canClick);
    game.press(Key::ESCAPE);
    EXPECT_FALSE(c.selCred);
    game.run(0.6);

    // Fetched by its key, so that the check proves which picture the click put in, not merely that
    // the art changed.
    const auto altArt = backend::Paths::image("creditsAssets/art/sorrelDo");
    openDetail(c, 14);
    bundled.click(*c.art);
    EXPECT_EQ(c.art->get_graphic(), altArt);
    game.press(Key::ESCAPE);
    game.run(0.6);
    openDetail(c, 14);
    EXPECT_NE(c.art->get_graphic(), altArt) << "loading the row again restores its art";
}

TEST_F(Credits, BeforeTheDemoEndsTheIconsAndArtAreOrdinary) {
    CreditsState& c = open();
    openDetail(c, 14);
    bundled.hover(*c.icon);
    game.step();
    EXPECT_DOUBLE_EQ(c.easterIcon->get_alpha(), 0);
    bundled.click(*c.icon);
    EXPECT_EQ(soundsOf("hofVoiceSorrel"), 0);
    EXPECT_TRUE(c.canClick);
    const auto art = c.art->get_graphic();
    bundled.click(*c.art);
    EXPECT_EQ(c.art->get_graphic(), art);

    game.press(Key::ESCAPE);
    game.run(0.6);
    openDetail(c, 16);
    bundled.click(*c.art);
    // With the ending seen, the same click has switched to the play state after 0.7 s, so still
    // being on this page rules out a late start.
    game.run(0.7);
    EXPECT_TRUE(game.stateIs<CreditsState>());
}

TEST_F(Credits, TheHiddenSongStartsFromItsArtAsAStoryWithTheMusicKept) {
    backend::ClientPrefs::data->showedENDDEMO = true;
    // Starts away from the default, so that the reset to index 1 can be seen.
    states::PlayState::storyDifficulty = 2;
    CreditsState& c = open();
    openDetail(c, 16);
    bundled.click(*c.art);
    EXPECT_EQ(states::PlayState::SONG.song(), "Hollowmere");
    EXPECT_EQ(states::PlayState::storyDifficulty, 1) << "the default difficulty's index";
    // Ties the literal 1 above to the difficulty list: if the default moved to another place in
    // it, this line would fail and explain why.
    EXPECT_EQ(backend::Difficulty::defaultList[1], backend::Difficulty::defaultDifficulty);
    EXPECT_TRUE(states::PlayState::isStoryMode);
    EXPECT_FALSE(c.canClick);
    // The switch keeps the page's music going, silenced, until the play state takes over.
    game.step();
    ASSERT_TRUE(FlxG::sound->music);
    EXPECT_EQ(FlxG::sound->music->buffer(), backend::Paths::music("HallOfFame"));
    EXPECT_TRUE(FlxG::sound->music->get_playing());
    EXPECT_DOUBLE_EQ(FlxG::sound->music->get_volume(), 0);
    game.run(0.7);
    EXPECT_TRUE(game.stateIs<states::PlayState>());
}

TEST_F(Credits, TheMascotStartsToskOnceTheDemoHasEnded) {
    // endDEMO alone is enough for the mascot, without the saved preference, and the click works
    // from the grid with no detail page open.
    states::PlayState::endDEMO = true;
    CreditsState& c = open();
    bundled.click(*c.fum);
    EXPECT_EQ(states::PlayState::SONG.song(), "tosk");
    EXPECT_TRUE(states::PlayState::isStoryMode);
    game.run(0.7);
    EXPECT_TRUE(game.stateIs<states::PlayState>());
}

// The same fixture with the hidden song's data folder left out of the content, so that loading its
// chart fails while the rest of the page works as usual.
class CreditsWithoutHiddenSong : public Credits {
  protected:
    CreditsWithoutHiddenSong() : Credits({"assets/shared/data/hollowmere"}) {}
};

TEST_F(CreditsWithoutHiddenSong, AMissingChartIsReportedAndThePageKeepsAnswering) {
    backend::ClientPrefs::data->showedENDDEMO = true;
    states::PlayState::storyDifficulty = 2;
    CreditsState& c = open();
    openDetail(c, 16);
    // Created before the click, so that the error traced during it is captured.
    core::LogCapture log;
    bundled.click(*c.art);
    EXPECT_TRUE(log.contains("ERROR! "));
    EXPECT_TRUE(justStarted("cancelMenuHOF"));
    EXPECT_TRUE(c.canClick);
    EXPECT_EQ(states::PlayState::storyDifficulty, 1) << "the difficulty change stays";
    game.run(0.7);
    EXPECT_TRUE(game.stateIs<CreditsState>());
    game.press(Key::ESCAPE);
    EXPECT_FALSE(c.selCred) << "back still closes the page";
}

TEST_F(Credits, ChangingTheSelectionWrapsAndSkipsHeadings) {
    CreditsState& c = open();
    // Each entry is a start row and a step, then the expected row with an unused 0. From 17 a step
    // of 1 meets heading 18 and goes on to 19; from 1 a step of -1 meets heading 0 and wraps to
    // 36.
    const std::pair<int, int> moves[][2] = {
        {{17, 1}, {19, 0}}, {{19, -1}, {17, 0}}, {{1, -1}, {36, 0}}, {{36, 1}, {1, 0}}, {{5, 0}, {5, 0}}};
    for (const auto& move : moves) {
        c.curSelected = move[0].first;
        c.changeSelection(move[0].second);
        EXPECT_EQ(c.curSelected, move[1].first) << "from " << move[0].first << " by " << move[0].second;
        // A step of 0 sounds as well. The 0.2 s run after each move lets its sound drop out of the
        // count, which would otherwise add up over the moves.
        EXPECT_EQ(soundsOf("scrollMenuHOF"), 1);
        game.run(0.2);
    }
    EXPECT_TRUE(c.unselectableCheck(0));
    EXPECT_TRUE(c.unselectableCheck(18));
    EXPECT_FALSE(c.unselectableCheck(19));
}

TEST_F(Credits, AShortenedMemberRowShowsEmptyTextsAndThePageGoesOn) {
    CreditsState& c = open();
    // Two fields in place of seven, so the role, description and links have nothing to read and
    // must come out empty. For the second button a missing link is not the same as an empty one:
    // here it is hidden, with an empty field it shows.
    c.creditsStuff[3] = {"Only A Name", "pella"};
    openDetail(c, 3);
    EXPECT_EQ(c.nameText->get_text(), "Only A Name");
    for (auto* text : {c.rolText.get(), c.rolExtText.get(), c.descText.get()})
        EXPECT_EQ(text->get_text(), "");
    EXPECT_FALSE(c.iconY->visible);
    launcher.clear();
    bundled.click(*c.iconX);
    EXPECT_TRUE(opened().empty());
    game.press(Key::ESCAPE);
    EXPECT_FALSE(c.selCred);
}

TEST_F(Credits, TheMainMenuOpensTheCreditsAndTheyLeadBackThroughEveryView) {
    states::MainMenuState& m = game.boot<states::MainMenuState>();
    game.run(0.8);
    bundled.click(*m.cred);
    game.run(0.8);
    // The menu created this page, not boot, so it has to be looked up, and checked before use.
    auto* c = game.state<CreditsState>();
    ASSERT_TRUE(c);
    game.run(1.1);

    bundled.click(member(*c, 6));
    EXPECT_TRUE(c->selCred);
    EXPECT_EQ(c->nameText->get_text(), CreditsState::defaultRows()[6][0]);
    game.run(0.6);
    game.press(Key::ESCAPE);
    game.run(0.6);
    // The extras open after a detail page has closed, so anything the first view failed to give
    // back, such as the switch button or the right to click, would stop the test here.
    bundled.click(*c->switchB);
    EXPECT_TRUE(c->extSel);
    game.run(0.6);
    game.press(Key::ESCAPE);
    EXPECT_FALSE(c->extSel);
    game.run(0.6);
    game.press(Key::ESCAPE);
    // Long enough for the closing steps, the transition and the switch to the menu together.
    game.run(1.8);
    EXPECT_TRUE(game.stateIs<states::MainMenuState>());
}

} // namespace
