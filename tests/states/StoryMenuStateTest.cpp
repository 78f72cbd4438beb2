/*
 * Drives the story menu over a small tree of fixture weeks, from choosing a week to the play
 * state, the saves and a restart. The menu tries to start its current week as soon as it is
 * created: an unlocked week loads its chart and fades to the play state, while a locked or
 * unusable one leaves the menu open for input. Because curWeek is static, bootAt() sets it before
 * the menu exists. Tests that need the menu to stay open therefore boot it on the locked week, and
 * those about saving flush or play a week first and then restart through the title screen.
 */
#include "states/StoryMenuState.hpp"

#include "PlayStateFixture.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Conductor.hpp"
#include "backend/Controls.hpp"
#include "backend/CoolUtil.hpp"
#include "backend/Difficulty.hpp"
#include "backend/Highscore.hpp"
#include "backend/Paths.hpp"
#include "backend/WeekData.hpp"
#include "objects/MenuCharacter.hpp"
#include "objects/MenuItem.hpp"
#include "states/FreeplayState.hpp"
#include "states/MainMenuState.hpp"
#include "states/PlayState.hpp"
#include "states/TitleState.hpp"
#include "substates/GameplayChangersSubstate.hpp"
#include "substates/ResetScoreSubState.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/FlxSubState.hpp"
#include "flixel/addons/transition/FlxTransitionableState.hpp"
#include "flixel/animation/FlxAnimationController.hpp"
#include "flixel/input/gamepad/FlxGamepadInputID.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/text/FlxText.hpp"
#include "flixel/util/FlxSave.hpp"

#include "core/Json.hpp"
#include "core/Trace.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace Key = flixel::input::keyboard::FlxKey;
namespace Pad = flixel::input::gamepad::FlxGamepadInputID;
using flixel::FlxG;
using states::PlayState;
using states::StoryMenuState;

// Listed weeks of the fixture tree, in list order: the locked and hidden "secret" (third in the
// week list) is left out.
enum Listed { OPEN, GATED, PAIR, DUET, HOLLOW, LOST, BROKEN };

class StoryMenu : public playstatetest::PlayStateFixture {
  protected:
    // The base SetUp runs first because it prepares the content folder that the rest fills.
    void SetUp() override {
        PlayStateFixture::SetUp();
        // The fades have to run here, since tests measure the fade-out and wait for it.
        flixel::addons::transition::FlxTransitionableState::skipNextTransIn = false;
        flixel::addons::transition::FlxTransitionableState::skipNextTransOut = false;
        // Without overwrite_existing the copy would throw on a file the base fixture had already
        // written.
        fs::copy(fs::path(ZELQ_SOURCE_DIR) / "tests/fixtures/states/story", content.path(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        png("mods/images/menucharacters/Menu_Test.png", 40, 60);
        png("mods/images/campaign_menu_UI_assets.png", 40, 60);
        // The menu sounds the generator made, so the test can see which ones play.
        fs::create_directory_symlink(fs::path(ZELQ_SOURCE_DIR) / "assets/shared/sounds",
                                     content.file("assets/shared/sounds"));
    }

    // Sets the static index first, as the menu reads it while being created. With an unlocked week
    // the returned menu has already started that week and ignores input.
    StoryMenuState& bootAt(int listed) {
        StoryMenuState::curWeek = listed;
        menu = &game.boot<StoryMenuState>();
        return *menu;
    }

    // Sounds of this key that are playing and started within the last two frames.
    static std::vector<flixel::sound::FlxSound*> justStarted(const std::string& key) {
        // Sounds are matched by the buffer of their key, and a key with no buffer matches nothing.
        // The 40 ms limit lies between two frames (33.3 ms) and three (50 ms).
        std::vector<flixel::sound::FlxSound*> out;
        const auto buffer = backend::Paths::sound(key);
        for (const auto& s : FlxG::sound->list->members)
            if (s && buffer && s->buffer() == buffer && s->get_playing() && s->get_time() < 40)
                out.push_back(s.get());
        return out;
    }

    // For the full fixture tree this order is that of Listed, so its values can index the menu's
    // groups.
    static std::vector<std::string> listedNames(const StoryMenuState& m) {
        std::vector<std::string> names;
        for (const auto& week : m.loadedWeeks)
            names.push_back(week->fileName);
        return names;
    }

    // The save the title screen binds at start-up, which the play state writes to.
    static void bindTheMainSave() { FlxG::save->bind("marvik", backend::CoolUtil::getSavePath()); }

    // A new run on the same saves, starting at the title screen as the program does.
    void restartOnTheTitleScreen() {
        game.restart([] { return core::Ref<flixel::FlxState>(core::make<states::TitleState>()); });
        // Controls and default keys are set up again before the first frame of the new run.
        backend::Controls::instance = core::make<backend::Controls>();
        backend::ClientPrefs::loadDefaultKeys();
        game.step();
    }

    // "gated" waits for "open": made current, it starts.
    void expectGatedStarts() {
        // Needs "open" to be completed already, in memory or through a loaded save; otherwise the
        // menu stays on the locked week.
        StoryMenuState& m = bootAt(GATED);
        EXPECT_FALSE(m.weekIsLocked("gated"));
        EXPECT_TRUE(m.selectedWeek);
        EXPECT_EQ(PlayState::SONG.song(), "Gate Song");
        // Longer than the 0.6 s fade-out, so the switch has happened by then.
        game.run(0.7);
        EXPECT_TRUE(game.stateIs<PlayState>());
    }

    // The menu booted last. It is a plain pointer and must not be used once another state has
    // replaced that menu.
    StoryMenuState* menu = nullptr;
};

TEST_F(StoryMenu, TheListSkipsAHiddenLockedWeekWhileStoryWeekKeepsTheWeekListPosition) {
    StoryMenuState& m = bootAt(GATED);
    EXPECT_EQ(listedNames(m),
              (std::vector<std::string>{"open", "gated", "pair", "duet", "hollow", "lost", "broken"}));
    ASSERT_EQ(m.grpWeekText->length(), 7);
    // targetY is the distance from the current title: -1 for "open", 0 for "gated", 1 for "pair"
    // and so on.
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(m.grpWeekText->members[k]->targetY, k - GATED);
    EXPECT_DOUBLE_EQ(m.grpWeekText->members[GATED]->get_alpha(), 0.6) << "current, but locked";
    EXPECT_DOUBLE_EQ(m.grpWeekText->members[OPEN]->get_alpha(), 0.6);
    // One lock, for "gated": the hidden week is locked too but has no title to put a lock on. The
    // lock's ID is the index of its title.
    ASSERT_EQ(m.grpLocks->length(), 1);
    EXPECT_EQ(m.grpLocks->members[0]->ID, GATED);
    EXPECT_FALSE(m.difficultySelectors->visible);
    EXPECT_EQ(PlayState::storyWeek, 1);

    game.press(Key::DOWN);
    EXPECT_EQ(StoryMenuState::curWeek, PAIR);
    // "pair" has index 2 among the listed weeks and 3 in the week list, because "secret" holds
    // position 2 there. Scores and the play state use the week list's position.
    EXPECT_EQ(PlayState::storyWeek, 3) << "the hidden week still counts in the week list";
    EXPECT_DOUBLE_EQ(m.grpWeekText->members[PAIR]->get_alpha(), 1);
    EXPECT_TRUE(m.difficultySelectors->visible);
    EXPECT_EQ(m.txtWeekTitle->get_text(), "TWO OF A KIND");
    EXPECT_EQ(m.txtTracklist->get_text(), "PAIR A\nPAIR B\n");
    EXPECT_EQ(m.grpWeekCharacters->members[2]->character, "bf") << "the week names only two characters";
    EXPECT_FALSE(m.selectedWeek) << "moving onto an unlocked week does not start it";
}

TEST_F(StoryMenu, AWeekIsLockedOnlyWhileTheWeekBeforeItIsNotCompleted) {
    // completedKnown tells a missing entry from a stored null; the two take different paths
    // through the map but both leave the week locked.
    struct Case {
        const char* week;
        bool completedKnown;
        core::Value completed;
        bool locked;
    };
    const char* gated = R"({"startUnlocked": false, "weekBefore": "before"})";
    // A lock needs all three: startUnlocked false, a named week before it, and no completion
    // stored for that week. False and null count as not completed.
    const Case cases[] = {
        {R"({"startUnlocked": false, "weekBefore": ""})", false, {}, false},
        {R"({"startUnlocked": true, "weekBefore": "before"})", false, {}, false},
        {gated, false, {}, true},
        {gated, true, core::Value(false), true},
        {gated, true, core::Value(), true},
        {gated, true, core::Value(true), false},
        // A script or a hand-edited save storing a number: not false, so done in both menus.
        {gated, true, core::Value(1), false},
    };
    // Neither menu is booted: the question depends on the static week and completion maps, not on
    // a created state.
    StoryMenuState m;
    states::FreeplayState freeplay;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.week) + (c.completedKnown ? " with " + c.completed.toString() : ""));
        // Empties the completion map, so an entry from the previous case cannot unlock this one.
        StoryMenuState::resetForTests();
        if (c.completedKnown) StoryMenuState::weekCompleted.set("before", c.completed);
        // Replaces the entry under the same name, so both menus look up this case's week.
        backend::WeekData::weeksLoaded.set("week",
                                           core::make<backend::WeekData>(core::Json::parse(c.week), "week"));
        EXPECT_EQ(m.weekIsLocked("week"), c.locked);
        EXPECT_EQ(freeplay.weekIsLocked("week"), c.locked) << "freeplay agrees";
    }
}

TEST_F(StoryMenu, AStoredWeekPastTheListedOnesWrapsToTheFirst) {
    // Position 7 is inside the week list (eight weeks) but past the seven listed ones.
    StoryMenuState& m = bootAt(7);
    // Index 7 equals the number of listed weeks, so it is one past the last and wraps to 0. That
    // week is unlocked and starts immediately.
    EXPECT_EQ(StoryMenuState::curWeek, OPEN);
    EXPECT_TRUE(m.selectedWeek);
    EXPECT_EQ(PlayState::SONG.song(), "Story Song");
}

TEST_F(StoryMenu, TheDifficultyComesFromTheLastNameWhenTheWeekOffersIt) {
    struct Case {
        int week;
        const char* lastBefore;
        const char* chosen;
        const char* suffix;
        const char* chart; // the "song" of the chart file loaded
    };
    // "Normal" is not on offer in "pair", which falls back to Easy; "Easy" is not on offer in
    // "duet", which falls back to Normal. In the last row Hard is offered and kept. Normal adds no
    // suffix to the chart's file name, the others add a dash and their lower-case name.
    const Case cases[] = {
        {OPEN, "", "Normal", "", "Story Song"},
        {PAIR, "Normal", "Easy", "-easy", "Pair A Easy"},
        {DUET, "Easy", "Normal", "", "Duet Song"},
        {PAIR, "Hard", "Hard", "-hard", "Pair A Hard"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chart);
        // Set before booting, because the difficulty is chosen while the menu is created.
        StoryMenuState::lastDifficultyName = c.lastBefore;
        StoryMenuState& m = bootAt(c.week);
        EXPECT_EQ(backend::Difficulty::getString(m.curDifficulty), c.chosen);
        EXPECT_EQ(backend::Difficulty::getFilePath(m.curDifficulty), c.suffix);
        // The choice is written back, so a fallback becomes the remembered name for the next week.
        EXPECT_EQ(StoryMenuState::lastDifficultyName, c.chosen);
        EXPECT_EQ(PlayState::storyDifficulty, m.curDifficulty);
        EXPECT_EQ(PlayState::SONG.song(), c.chart);
    }
}

TEST_F(StoryMenu, AnUnlockedWeekStartsAtOnceAndThePlayStateArrivesAfterTheFade) {
    StoryMenuState::curWeek = OPEN;
    // Started without a frame, so that music, a vocal preview and old campaign totals are in place
    // before the menu is created.
    game.start([] { return core::Ref<flixel::FlxState>(core::make<StoryMenuState>()); });
    FlxG::sound->playMusic(backend::Paths::sound("scrollMenu"), 1);
    states::FreeplayState::vocals = FlxG::sound->play(backend::Paths::sound("scrollMenu"));
    // A weak reference, because the menu may either stop the preview or release it; the check
    // below accepts both.
    core::WeakRef<flixel::sound::FlxSound> preview(states::FreeplayState::vocals.get());
    // Left over from an earlier campaign: the start of the week has to clear the totals and turn
    // story mode on.
    PlayState::campaignScore = 1234;
    PlayState::campaignMisses = 5;
    PlayState::isStoryMode = false;

    // This one frame creates the menu and starts the week.
    game.step();
    StoryMenuState& m = *game.state<StoryMenuState>();
    EXPECT_TRUE(m.selectedWeek);
    EXPECT_EQ(PlayState::storyPlaylist, (std::vector<std::string>{"Story Song", "Story Coda"}));
    EXPECT_EQ(PlayState::SONG.song(), "Story Song");
    EXPECT_EQ(PlayState::storyDifficulty, 1);
    EXPECT_TRUE(PlayState::isStoryMode);
    EXPECT_EQ(PlayState::campaignScore, 0);
    EXPECT_EQ(PlayState::campaignMisses, 0);
    EXPECT_FALSE(FlxG::sound->music && FlxG::sound->music->get_playing()) << "the music stopped";
    EXPECT_FALSE(states::FreeplayState::vocals);
    EXPECT_FALSE(preview.alive() && preview.get()->get_playing());
    // The automatic start is silent: the title flashes, but no confirm sound plays.
    EXPECT_TRUE(justStarted("confirmMenu").empty());
    EXPECT_TRUE(m.grpWeekText->members[OPEN]->isFlashing);
    // dad's file has no confirm prefix; bf (the shared fallback) and gf have one.
    const std::vector<std::string> expected = {"idle", "confirm", "confirm"};
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(m.grpWeekCharacters->members[k]->animation()->get_name(), expected[k]) << k;

    game.press(Key::DOWN);
    EXPECT_EQ(StoryMenuState::curWeek, OPEN) << "input is off once the week started";

    // Begins at 1 because the key press above already took a frame. At 60 frames per second 0.6 s
    // is 36 frames; the cap of 60 ends the loop if the switch never comes.
    int frames = 1;
    while (!game.stateIs<PlayState>() && frames < 60) {
        game.step();
        ++frames;
    }
    EXPECT_TRUE(game.stateIs<PlayState>());
    EXPECT_LE(frames, 36 + 2) << "within the 0.6 s fade-out and two frames";
}

TEST_F(StoryMenu, ALockedWeekRefusesAndItsKeysPickAnotherWeekForTheNextVisit) {
    StoryMenuState& m = bootAt(GATED);
    // The attempt to start the locked week is refused with one cancel sound.
    EXPECT_EQ(justStarted("cancelMenu").size(), 1u);
    EXPECT_FALSE(m.selectedWeek);
    game.run(0.8); // past the fade-in, whose place a substate takes

    // Each step starts from the week the previous one left, so the order of the table matters.
    // `scrolls` is the number of scroll sounds that one action starts.
    struct Step {
        const char* what;
        std::function<void()> act;
        int week;
        std::size_t scrolls;
    };
    const Step steps[] = {
        {"down key", [&] { game.press(Key::DOWN); }, PAIR, 1},
        {"up key", [&] { game.press(Key::UP); }, GATED, 1},
        {"pad down", [&] { game.padPress(Pad::DPAD_DOWN); }, PAIR, 1},
        {"pad up", [&] { game.padPress(Pad::DPAD_UP); }, GATED, 1},
        {"up and down together",
         [&] {
             // Both keys act in the same frame: one move up and one down cancel out, but each
             // plays its sound.
             game.hold(Key::UP);
             game.hold(Key::DOWN);
             game.step();
             game.release(Key::UP);
             game.release(Key::DOWN);
         },
         GATED, 2},
        {"wheel down",
         [&] {
             // wheel() alone does not advance the game, unlike press(), so a step has to follow.
             game.wheel(-1);
             game.step();
         },
         PAIR, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(StoryMenuState::curWeek, s.week);
        EXPECT_EQ(justStarted("scrollMenu").size(), s.scrolls);
        // Three frames are 50 ms, which takes this step's sounds past the 40 ms limit before the
        // next count.
        game.step();
        game.step();
        game.step();
    }
    // The wheel's scroll is quieter.
    game.wheel(1);
    game.step();
    ASSERT_EQ(justStarted("scrollMenu").size(), 1u);
    EXPECT_DOUBLE_EQ(justStarted("scrollMenu")[0]->get_volume(), 0.4);
    EXPECT_EQ(StoryMenuState::curWeek, GATED);

    const int before = m.curDifficulty;
    game.hold(Key::RIGHT);
    game.hold(Key::LEFT);
    game.step();
    // Both arrows show their pressed picture, yet the difficulty moves by one to the right.
    EXPECT_EQ(m.curDifficulty, before + 1) << "right wins over left";
    EXPECT_EQ(m.rightArrow->animation()->get_name(), "press");
    EXPECT_EQ(m.leftArrow->animation()->get_name(), "press");
    game.release(Key::RIGHT);
    game.release(Key::LEFT);
    game.step();
    EXPECT_EQ(m.rightArrow->animation()->get_name(), "idle");

    game.press(Key::DOWN); // onto "pair": third listed, fourth in the week list
    game.hold(Key::CONTROL);
    game.hold(Key::R);
    game.step();
    game.release(Key::CONTROL);
    game.release(Key::R);
    game.step(); // a substate opens at the start of the next frame
    EXPECT_TRUE(dynamic_cast<substates::GameplayChangersSubstate*>(m.subState()))
        << "Control wins over reset";
    // The menu stops updating beneath the substate, so keys meant for the substate do not move the
    // week.
    EXPECT_FALSE(m.persistentUpdate);
    m.subState()->close();
    // Closing gets two frames to be carried out before the menu is checked.
    game.step();
    game.step();
    EXPECT_TRUE(m.persistentUpdate);

    game.press(Key::R);
    game.step();
    auto* reset = dynamic_cast<substates::ResetScoreSubState*>(m.subState());
    ASSERT_TRUE(reset);
    // The position in the week list, not the listed index 2.
    EXPECT_EQ(reset->week, 3);
    EXPECT_EQ(reset->difficulty, m.curDifficulty);
    // Stored while the substate is open, so the menu can only know the score if it reads it again
    // on closing.
    backend::Highscore::saveWeekScore("pair", 4321, m.curDifficulty);
    m.subState()->close();
    game.step();
    game.step();
    EXPECT_EQ(m.intendedScore, 4321) << "closing a substate refreshes the week";

    game.press(Key::ESCAPE);
    EXPECT_TRUE(m.movedBack);
    EXPECT_EQ(justStarted("cancelMenu").size(), 1u);
    // The first cancel sound is one frame old and still counted, so a second one would make the
    // size 2.
    game.press(Key::ESCAPE);
    EXPECT_EQ(justStarted("cancelMenu").size(), 1u) << "a second BACK is ignored";
    // Gives the fade-out time to finish and the main menu to arrive.
    game.run(1.0);
    EXPECT_TRUE(game.stateIs<states::MainMenuState>());
    EXPECT_EQ(StoryMenuState::curWeek, PAIR) << "kept for the next visit";
}

TEST_F(StoryMenu, TheWeekScoreCountsUpAndSnapsWhenClose) {
    StoryMenuState& m = bootAt(GATED);
    m.intendedScore = 1000;
    m.lerpScore = 0;
    std::vector<int> seen;
    // A frame of 1/60 s covers half the remaining distance and drops the fraction: 875 to 937.5
    // becomes 937. From 984 the next value would be 992, only 8 short, and it snaps to 1000; at
    // 984 the gap of 16 was still too wide.
    for (int i = 0; i < 7; ++i) {
        game.step(1.0 / 60);
        seen.push_back(m.lerpScore);
    }
    EXPECT_EQ(seen, (std::vector<int>{500, 750, 875, 937, 968, 984, 1000}));
    EXPECT_EQ(m.scoreText->get_text(), "WEEK SCORE:1000");

    m.lerpScore = 0;
    // A frame twice as long covers the whole distance, so the score arrives at once without
    // overshooting.
    game.step(1.0 / 30);
    EXPECT_EQ(m.lerpScore, 1000);
}

TEST_F(StoryMenu, ALockShowsOnlyBelowTheMiddleOfTheScreen) {
    StoryMenuState& m = bootAt(GATED);
    flixel::FlxSprite& lock = *m.grpLocks->members[0];
    // The lock's ID leads to its title, whose height it copies during the update.
    objects::MenuItem& title = *m.grpWeekText->members[lock.ID];
    // Half of the 720 pixel height: exactly 360 hides the lock, 361 shows it.
    title.y = 360;
    game.step();
    EXPECT_EQ(lock.y, 360);
    EXPECT_FALSE(lock.visible);
    title.y = 361;
    game.step();
    EXPECT_TRUE(lock.visible);
}

// The saves a finished week leaves, read again by a restarted game through its title screen.
TEST_F(StoryMenu, ACompletedWeekInTheSaveUnlocksTheWeekAfterItOnTheNextRun) {
    game.boot<states::MainMenuState>();
    bindTheMainSave();
    StoryMenuState::weekCompleted.set("open", true);
    // Written as the play state would leave it. The flush matters, because the restarted game
    // reads the save from storage.
    FlxG::save->data.set("weekCompleted", StoryMenuState::weekCompleted);
    FlxG::save->flush();

    restartOnTheTitleScreen();
    // The map is filled again by the title screen, before any story menu exists.
    EXPECT_TRUE(StoryMenuState::weekCompleted.get("open").truthy());
    expectGatedStarts();
}

// A whole week: both songs played by pressing each note's key at its time, back to the main
// menu with the week's score and completion saved, and the next week open after a restart.
TEST_F(StoryMenu, AWeekPlayedToTheEndIsScoredSavedAndOpensTheNextWeekAfterARestart) {
    for (const char* song : {"story-song", "story-coda"}) {
        // The song folder is created first, since copy_file does not make missing directories.
        fs::create_directories(content.file(std::string("mods/songs/") + song));
        fs::copy_file(fs::path(ZELQ_SOURCE_DIR) / "assets/shared/music/quellory.ogg",
                      content.file(std::string("mods/songs/") + song + "/Inst.ogg"));
    }
    // Indexed by the lane number stored as the second value of a chart note.
    const int laneKeys[] = {Key::LEFT, Key::DOWN, Key::UP, Key::RIGHT};
    game.start([] { return core::Ref<flixel::FlxState>(core::make<states::MainMenuState>()); });
    bindTheMainSave();
    StoryMenuState& m = bootAt(OPEN);
    // Copied now, because the menu is gone by the time the scores are read.
    const int difficulty = m.curDifficulty;

    // A note is known by its song and time, without its lane, so two notes at one time would count
    // as one. The song's name keeps equal times in the two charts apart.
    std::set<std::pair<std::string, double>> pressed;
    // `t` counts game seconds, and the limit of 90 ends the loop if the week never returns to the
    // main menu.
    for (double t = 0; t < 90 && !game.stateIs<states::MainMenuState>(); t += test::Game::kFrame) {
        // One key is pressed per frame, so this relies on charts whose notes do not fall due in
        // the same frame.
        int due = -1;
        if (game.stateIs<PlayState>()) {
            const std::string song = PlayState::SONG.song().value_or("");
            const core::Value sections = PlayState::SONG.data.get("notes");
            for (int i = 0; i < sections.length(); ++i) {
                const core::Value notes = sections.at(i).get("sectionNotes");
                for (int j = 0; j < notes.length(); ++j) {
                    const double time = notes.at(j).at(0).asFloat();
                    // A note is due from 4 ms before its time: one at 1000 is pressed in the first
                    // frame whose clock is at least 996.
                    if (pressed.count({song, time}) || backend::Conductor::songPosition < time - 4) continue;
                    pressed.insert({song, time});
                    due = notes.at(j).at(1).toInt();
                }
            }
        }
        // Pressing a key also runs a frame, so either branch advances the game exactly once per
        // pass.
        if (due >= 0)
            game.press(laneKeys[due]);
        else
            game.step();
    }
    ASSERT_TRUE(game.stateIs<states::MainMenuState>());
    // The two charts hold three notes together, and each was pressed once.
    EXPECT_EQ(pressed.size(), 3u);

    const int songs = backend::Highscore::getScore("Story Song", difficulty) +
                      backend::Highscore::getScore("Story Coda", difficulty);
    EXPECT_GT(songs, 0);
    // The week's score is the sum of its two songs at the same difficulty.
    EXPECT_EQ(backend::Highscore::getWeekScore("open", difficulty), songs);
    EXPECT_TRUE(StoryMenuState::weekCompleted.get("open").truthy());
    EXPECT_TRUE(FlxG::save->data.get("weekCompleted").get("open").truthy());

    restartOnTheTitleScreen();
    // Read after the restart, so this score comes from the save and not from the finished run.
    EXPECT_EQ(backend::Highscore::getWeekScore("open", difficulty), songs);
    expectGatedStarts();
}

TEST_F(StoryMenu, AWeekThatCannotStartLeavesTheWayBackOpen) {
    struct Case {
        const char* what;
        int week;
        bool noWeeks;
    };
    // The row without weeks comes last, because it deletes the weeks folder the others need.
    const Case cases[] = {
        {"no songs", HOLLOW, false},
        {"missing chart", LOST, false},
        {"broken chart", BROKEN, false},
        {"no listed week", OPEN, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.noWeeks) fs::remove_all(content.file("mods/weeks"));
        // Capturing starts before the boot, since the failed start is logged while the menu is
        // created.
        core::LogCapture log;
        StoryMenuState& m = bootAt(c.week);
        // A week that fails to load logs an error; an empty list has nothing to load and logs
        // none.
        EXPECT_EQ(log.contains("ERROR! "), !c.noWeeks);
        EXPECT_FALSE(m.selectedWeek);
        if (c.noWeeks) {
            EXPECT_TRUE(m.loadedWeeks.empty());
            // The three character places are filled even without a week, with "bf" as the
            // fallback.
            ASSERT_EQ(m.grpWeekCharacters->length(), 3);
            for (const auto& character : m.grpWeekCharacters->members)
                EXPECT_EQ(character->character, "bf");
        }
        // The failed start must not leave a switch under way: the menu is still the current state,
        // and BACK then works as usual.
        game.run(0.3);
        EXPECT_TRUE(game.stateIs<StoryMenuState>());
        game.press(Key::ESCAPE);
        EXPECT_EQ(justStarted("cancelMenu").size(), 1u);
        game.run(1.0);
        EXPECT_TRUE(game.stateIs<states::MainMenuState>());
    }
}

} // namespace
