/*
 * Tests the chart editor's test play by stepping a game frame by frame, pressing keys or calling
 * its methods directly, and reading its fields afterwards. One fixture builds a small chart from
 * text and opens the play over a bare state at a chosen clock time. The other starts the real
 * editor on a fixed chart, enters with Escape and plays to the music. Both hand the chart over
 * through PlayState::SONG and read time from Conductor::songPosition, which are static, so they
 * must be set before the play is made and the chart is cleared after each test.
 */
#include "states/editors/EditorPlayState.hpp"

#include "states/MenuTestSupport.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Conductor.hpp"
#include "backend/Controls.hpp"
#include "backend/CoolUtil.hpp"
#include "backend/DiscordClient.hpp"
#include "backend/SaveVariables.hpp"
#include "backend/Song.hpp"
#include "objects/Note.hpp"
#include "objects/NoteSplash.hpp"
#include "objects/StrumNote.hpp"
#include "states/PlayState.hpp"
#include "states/editors/ChartingState.hpp"
#include "substates/Prompt.hpp"

#include "core/Reflect.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/animation/FlxAnimationController.hpp"
#include "flixel/input/gamepad/FlxGamepadInputID.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/input/mouse/FlxMouse.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/math/FlxRandom.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/text/FlxText.hpp"
#include "flixel/util/FlxSave.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

namespace {

using backend::ClientPrefs;
using backend::Conductor;
using flixel::FlxG;
using objects::Note;
using states::PlayState;
using states::editors::ChartingState;
using states::editors::EditorPlayState;
namespace Key = flixel::input::keyboard::FlxKey;

// The index is the lane number, so the order matters: pressAt(1, ...) sends the down arrow for
// lane 1.
const int kLaneKeys[] = {Key::LEFT, Key::DOWN, Key::UP, Key::RIGHT};

// A 150 BPM chart (a step is 100 ms, a beat 400 ms, a section 1600 ms) with no audio of its own.
std::string chart(const std::string& sections, double speed = 1) {
    // Sections go in as raw text, so the argument must be a complete JSON array. The speed is
    // written with six decimals, 3 becoming 3.000000, which still reads as a number.
    return R"({"song": {"song": "Test Play Fixture", "bpm": 150, "speed": )" + std::to_string(speed) +
           R"(, "needsVoices": false, "events": [], "notes": )" + sections + "}}";
}
// Returns the array with its outer brackets, ready for chart(). A caller that wants more sections
// has to cut the last bracket off first. As the section is the player's, values 0 to 3 are the
// player's lanes and 4 to 7 the opponent's.
std::string playerSection(const std::string& notes) {
    return R"([{"sectionNotes": )" + notes + R"(, "sectionBeats": 4, "mustHitSection": true}])";
}

std::string imageOf(const flixel::FlxSprite& sprite) {
    return sprite.get_graphic() ? sprite.get_graphic()->key : "";
}

// A test may open several plays in a row, and they share one running game. Unless a play has
// closed by itself, the test calls closeSubState and steps a frame before opening the next one, so
// that each case starts without the last one on screen.
class TestPlay : public ::testing::Test {
  protected:
    // The chart is a static and would otherwise outlive the fixture and be found by the next test.
    void TearDown() override { PlayState::SONG = {}; }

    // The test play over a bare screen, opened with the clock at `startMs`, after its first frame.
    EditorPlayState& open(const std::string& json, double startMs = 0, double rate = 1) {
        // The chart and its tempo come first because note times, steps and the lead-in are all
        // measured with them. The fallback of 100 BPM is for a chart without a tempo; chart()
        // writes 150.
        PlayState::SONG = backend::Song::parseJSONshit(json);
        Conductor::mapBPMChanges(PlayState::SONG);
        Conductor::set_bpm(PlayState::SONG.bpm().value_or(100));
        // The game is started by the first open in a test. Later opens find a state already
        // running and reuse it.
        if (!FlxG::state()) {
            game.start([] { return core::make<flixel::FlxState>(); });
            game.step();
        }
        // The clock must be set before the play is made, since it decides which notes are kept:
        // opened at 1000, a note at 999.5 is left out.
        Conductor::songPosition = startMs;
        play = core::make<EditorPlayState>(rate);
        FlxG::state()->openSubState(play);
        game.step();
        return *play;
    }
    // Steps until the clock has reached the time, so it usually stops a little past it, by less
    // than a frame. The guard ends the loop if the clock stands still, which then shows up as a
    // failed expectation and not as a hang.
    void runTo(double ms) {
        for (int guard = 0; Conductor::songPosition < ms && guard < 100000; ++guard)
            game.step();
    }
    // Compares with the play opened last, so this is false when nothing is open and also when some
    // other substate is.
    bool isOpen() const { return FlxG::state() && FlxG::state()->subState() == play.get(); }
    // Every note made from the chart, spawned or not, by time (heads before their pieces).
    std::vector<Note*> allNotes() const {
        // Gathers notes from two places: the group on the field, whose empty slots are skipped,
        // and the queue from nextUnspawned on, as entries before that index have already been
        // taken from it. Notes that were hit or removed are in neither. The pointers don't own the
        // notes, so a test that looks at one after it leaves the field takes a core::Ref first.
        std::vector<Note*> out;
        for (const auto& n : play->notes->members)
            if (n) out.push_back(n.get());
        for (std::size_t i = play->nextUnspawned; i < play->unspawnNotes.size(); ++i)
            out.push_back(play->unspawnNotes[i].get());
        // A hold's head and its first piece share a time. False sorts before true, so at 1800 the
        // head comes before the piece, and the index checks rely on that.
        std::stable_sort(out.begin(), out.end(), [](Note* a, Note* b) {
            return std::tie(a->strumTime, a->isSustainNote) < std::tie(b->strumTime, b->isSustainNote);
        });
        return out;
    }
    // Times are compared exactly, so pass the value as the chart has it. The result is null once
    // the note has left the field, which one test uses as the sign that a head was hit.
    Note* noteAt(double time, bool sustain = false) const {
        for (Note* n : allNotes())
            if (n->strumTime == time && n->isSustainNote == sustain) return n;
        return nullptr;
    }
    std::string strumAnim(bool player, int lane) const {
        const auto& group = player ? play->playerStrums : play->opponentStrums;
        return group->members[static_cast<std::size_t>(lane)]->animation()->get_name();
    }
    // A player note made by hand, judged as pressed `diff` ms after its time.
    void hitWithDiff(double diff, bool splashDisabled = false) {
        // The note is never added to the field or the queue. It goes straight to goodNoteHit, past
        // the choice of note that keyPressed makes, so a press 500 ms late still gets a judgement.
        auto note = core::make<Note>(10000, 0, nullptr, false, false, core::Value(play));
        note->mustPress = true;
        note->noteSplashData->disabled = splashDisabled;
        // Moves the clock and not the note: a diff of 60 puts the clock at 10060 for the note at
        // 10000.
        Conductor::songPosition = note->strumTime + diff;
        play->goodNoteHit(note.get());
    }
    // Tests compare this with a count taken before the hit, so splashes that were already in the
    // group don't matter.
    int aliveSplashes() const {
        int n = 0;
        for (const auto& s : play->grpNoteSplashes->members)
            if (s && s->alive) ++n;
        return n;
    }

    // Order matters here. The reference below needs the bundled game to exist already, and members
    // are destroyed in reverse, so the play is released before the game it ran in.
    menutest::BundledGame bundled;
    test::Game& game = bundled.game;
    core::Ref<EditorPlayState> play;
};

TEST_F(TestPlay, ChartEntriesBecomeNotesFromTheEditorsTime) {
    open(chart(playerSection(R"([
        [1000, 0, 0], [999.5, 1, 300], [1200, 5, 0], [1400, 1, 0], [1600, 2, 99], [1800, 3, 100],
        [2000, -1, 0], [2100, "x", 0], [2200, 6, 0, "Hurt Note"]])")),
         1000);
    struct Want {
        double time;
        int lane;
        bool player, sustain;
    };
    // Eight notes come out of nine entries. The one at 999.5 is dropped with its whole hold,
    // although the hold reaches past the start at 1000, and the entries with lanes -1 and "x" are
    // dropped too. Six become heads, and the 100 ms hold adds two pieces.
    const std::vector<Want> want = {
        {1000, 0, true, false},  // exactly at the start: kept
        {1200, 1, false, false}, // value 5 in a player section: opponent lane 1
        {1400, 1, true, false},  // value 1: player lane 1
        {1600, 2, true, false},  // under a step: no pieces
        {1800, 3, true, false},  {1800, 3, true, true}, {1900, 3, true, true}, // one step: two pieces
        {2200, 2, false, false}, // negative and text lanes left out
    };
    const std::vector<Note*> got = allNotes();
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(got[i]->strumTime, want[i].time);
        EXPECT_EQ(got[i]->noteData, want[i].lane);
        EXPECT_EQ(got[i]->mustPress, want[i].player);
        EXPECT_EQ(got[i]->isSustainNote, want[i].sustain);
    }
    // Index 4 is the head at 1800 and index 5 its first piece; index 7 is the last entry, at 2200.
    EXPECT_EQ(got[5]->parent.get(), got[4]);
    EXPECT_EQ(got[7]->get_noteType(), "Hurt Note");
    // Index 2 is the player's note at 1400 and index 1 the opponent's at 1200. Both are in lane 1,
    // so the difference in position comes from the side and not from the lane.
    EXPECT_GT(got[2]->x, FlxG::width / 2.0) << "player notes sit on the right half";
    EXPECT_LT(got[1]->x, FlxG::width / 2.0);
}

TEST_F(TestPlay, ScrollSpeedAndKillOffsetFollowTheScrollSettings) {
    struct Row {
        const char* type;
        double scrollSpeed, chartSpeed, rate, speed, killOffset;
    };
    // The scroll speed is 2 and the chart's 3: "constant" takes 2, "multiplicative" gives 2 * 3 =
    // 6, and any other type leaves 3. The offsets fit 350 / speed * rate: 350 / 2 = 175, and 350
    // at rate 2. At speed 6 that would be about 58 ms, so the 100 ms step takes over.
    const Row rows[] = {
        {"constant", 2, 3, 1, 2, 175},
        {"multiplicative", 2, 3, 1, 6, 100}, // a step is the floor
        {"something else", 2, 3, 1, 3, 350.0 / 3},
        {"constant", 2, 3, 2, 2, 350},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.type) + " at rate " + std::to_string(row.rate));
        // The settings have to be in place before the play opens, as the speed is expected to be
        // ready after its first frame.
        ClientPrefs::data->gameplaySettings.set("scrolltype", row.type);
        ClientPrefs::data->gameplaySettings.set("scrollspeed", row.scrollSpeed);
        EditorPlayState& s = open(chart(playerSection("[]"), row.chartSpeed), 0, row.rate);
        EXPECT_DOUBLE_EQ(s.songSpeed, row.speed);
        EXPECT_NEAR(s.noteKillOffset, row.killOffset, 1e-9);
        EXPECT_DOUBLE_EQ(core::Reflect::getProperty(core::Value(play), "songSpeed").toFloat(), row.speed)
            << "notes read it by name";
        FlxG::state()->closeSubState();
        game.step();
    }
}

TEST_F(TestPlay, CreatedByNameWithItsPlaybackRate) {
    PlayState::SONG = backend::Song::parseJSONshit(chart(playerSection("[]")));
    const core::Value arg(1.5);
    // Goes through the runtime type registry, the way code that knows just the class name would
    // make one. The single argument is the playback rate, and the play is never opened.
    const core::Value made = core::Type::createInstance(
        core::Type::resolveClass("states.editors.EditorPlayState"), core::Args(&arg, 1));
    ASSERT_TRUE(made.instance<EditorPlayState>());
    EXPECT_DOUBLE_EQ(core::Reflect::getProperty(made, "playbackRate").toFloat(), 1.5);
}

TEST_F(TestPlay, APressChoosesOneNoteOfItsLane) {
    struct Row {
        const char* name;
        const char* notes;
        double lowPriorityAt; // < 0: none
        std::vector<double> hitByFirstPress, removedUnhit, hitBySecondPress;
    };
    // Each press comes with the clock at about 1000. In the second row the chart lists the later
    // note first, so the order of hits must come from the times. In the third the note at 990 is
    // flagged by hand and has to wait, although it is the earlier one.
    const Row rows[] = {
        {"0.5 ms apart: the second goes", "[[1000, 0, 0], [1000.5, 0, 0]]", -1, {1000}, {1000.5}, {}},
        {"1 ms apart: both stay, earlier first", "[[1001, 0, 0], [1000, 0, 0]]", -1, {1000}, {}, {1001}},
        {"a normal note before a low-priority one", "[[990, 0, 0], [1010, 0, 0]]", 990, {1010}, {}, {990}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EditorPlayState& s = open(chart(playerSection(row.notes)), 900);
        if (row.lowPriorityAt >= 0) noteAt(row.lowPriorityAt)->lowPriority = true;
        runTo(1000);
        // References are taken before the first press, because a note that is hit or removed
        // leaves the lists that allNotes reads.
        std::vector<core::Ref<Note>> kept;
        for (Note* n : allNotes())
            kept.emplace_back(n);
        // ASSERT_NE returns from the function it stands in, which must return void. Here it leaves
        // just the lambda, so a failure doesn't stop the rest of the row.
        auto check = [&](const std::vector<double>& times, bool hit) {
            for (double t : times) {
                auto it = std::find_if(kept.begin(), kept.end(), [&](auto& n) { return n->strumTime == t; });
                ASSERT_NE(it, kept.end());
                EXPECT_EQ((*it)->wasGoodHit, hit) << t;
                EXPECT_LT(s.notes->indexOf(it->get()), 0) << t << " left the field";
            }
        };
        s.keyPressed(0);
        check(row.hitByFirstPress, true);
        check(row.removedUnhit, false);
        EXPECT_EQ(s.songHits, 1);
        // In the first row nothing is left to hit by now, so this press must count neither a hit
        // nor a miss.
        s.keyPressed(0);
        check(row.hitBySecondPress, true);
        EXPECT_EQ(s.songMisses, 0);
        FlxG::state()->closeSubState();
        game.step();
    }
}

TEST_F(TestPlay, APressDuringTheLeadInIsJudgedOnTheClock) {
    // The framework's music is still the one from before, stopped, until the lead-in ends.
    open(chart(playerSection("[]")), 0);
    // This first play exists to leave music behind: it runs past its lead-in so that the framework
    // has a music object, which is still there after the play closes.
    runTo(100);
    ASSERT_TRUE(FlxG::sound->music);
    FlxG::state()->closeSubState();
    game.step();
    EditorPlayState& s = open(chart(playerSection("[[1000, 0, 0]]")), 1000);
    // Stops within about 20 ms of the note at 1000 while the lead-in is still on. Judged on the
    // clock the press is a perfect hit; judged on the old music's time it would be hundreds of
    // milliseconds off and the rating would not be 100%.
    while (s.startingSong && Conductor::songPosition < 980)
        game.step();
    ASSERT_TRUE(s.startingSong);
    s.keyPressed(0);
    EXPECT_EQ(s.scoreTxt->get_text(), "Hits: 1 | Misses: 0 | Rating: 100% - SFC");
}

TEST_F(TestPlay, KeysWithNothingToHitAndRepeatsCountNothing) {
    EditorPlayState& s = open(chart(playerSection("[[1000, 0, 0], [1050, 0, 0]]")), 900);
    runTo(990);
    // The combo is set by hand so that a break would show: from 0 a reset could not be told from
    // no change.
    s.combo = 5;
    s.keyPressed(2);
    EXPECT_EQ(s.songMisses, 0);
    EXPECT_EQ(s.combo, 5);
    EXPECT_EQ(strumAnim(true, 2), "pressed");

    game.hold(Key::LEFT);
    game.step();
    EXPECT_TRUE(s.songHits == 1 && s.combo == 6) << "the key-down hits the first note";
    // Brings the clock to about the second note's time, 1050, so there is a note within reach that
    // the repeat would hit if it counted as a press.
    game.run(0.05);
    game.repeat(Key::LEFT);
    game.step();
    EXPECT_EQ(s.songHits, 1) << "an auto-repeat is not a press";
    game.release(Key::LEFT);
    game.step();
    EXPECT_EQ(strumAnim(true, 0), "static");
}

TEST_F(TestPlay, InControllerModeOnlyThePadPresses) {
    EditorPlayState& s = open(chart(playerSection("[[1000, 0, 0]]")), 900);
    runTo(995);
    backend::Controls::instance->controllerMode = true;
    game.hold(Key::LEFT);
    game.step();
    EXPECT_EQ(s.songHits, 0) << "keyboard events are ignored";
    game.release(Key::LEFT);
    // The flag is set again before each step or press that depends on it, so the test holds
    // whatever the input and the frame before did to it.
    backend::Controls::instance->controllerMode = true;
    game.step();
    backend::Controls::instance->controllerMode = true;
    game.padPress(flixel::input::gamepad::FlxGamepadInputID::DPAD_LEFT);
    EXPECT_EQ(s.songHits, 1);
    EXPECT_EQ(s.songMisses, 0);
}

TEST_F(TestPlay, GuitarHeroHoldsMissAsOne) {
    // A missed head takes its pieces down with it and counts nothing itself.
    EditorPlayState& s = open(chart(playerSection("[[1000, 0, 300]]")), 900);
    s.guitarHeroSustains = true;
    Note* head = noteAt(1000);
    // Calls the miss directly, without waiting for the head to scroll past, so the flags on the
    // pieces can be read at once.
    s.noteMiss(head);
    EXPECT_EQ(s.songMisses, 0);
    EXPECT_TRUE(head->missed);
    for (Note* n : allNotes())
        if (n->isSustainNote) {
            EXPECT_TRUE(n->missed && n->ignoreNote && n->tooLate && !n->canBeHit);
        }
    FlxG::state()->closeSubState();
    game.step();

    // Letting go in the middle of a hold whose head was hit: one miss, for the first piece missed.
    EditorPlayState& t = open(chart(playerSection("[[1000, 0, 1000]]")), 900);
    t.guitarHeroSustains = true;
    runTo(995);
    game.hold(Key::LEFT);
    game.step();
    ASSERT_TRUE(noteAt(1000) == nullptr) << "the head was hit";
    // The hold runs from 1000 to 2000. Letting go at 1300 leaves many pieces to come, and running
    // on to 2800 gives them all time to pass, yet they add up to a single miss.
    runTo(1300);
    game.release(Key::LEFT);
    game.step();
    runTo(2800);
    EXPECT_EQ(t.songMisses, 1);
    EXPECT_EQ(t.combo, 0) << "a miss breaks the combo";
    EXPECT_DOUBLE_EQ(t.vocals->get_volume(), 0) << "and silences the voices";
}

TEST_F(TestPlay, TheOpponentSingsInTheFrameThatReachesItsNote) {
    // Lane 4 of a player section is the opponent's first lane.
    open(chart(playerSection("[[1000, 4, 0]]")), 900);
    // Holds the note itself, since it may leave the field in the frame it is sung.
    core::Ref<Note> note(noteAt(1000));
    ASSERT_TRUE(note);
    // The flag is checked before each step, so the last step is the one that carries the clock
    // over 1000. The note has to be sung within that step, not one frame later.
    while (Conductor::songPosition < 1000) {
        EXPECT_FALSE(note->hitByOpponent) << "before its time, at " << Conductor::songPosition;
        game.step();
    }
    EXPECT_TRUE(note->hitByOpponent) << "sung in the frame the clock reached " << Conductor::songPosition;
    EXPECT_EQ(strumAnim(false, 0), "confirm");
}

TEST_F(TestPlay, LongFramesLoseNoNoteOfEitherSide) {
    // A note every 25 ms over both sides' lanes for three seconds, some of them holds, nobody
    // pressing, played in frames whose clock moves 0.4 s at once (the game's step is capped, the
    // music runs on): every player note and piece is missed once and every opponent one is sung.
    std::string notes = "[";
    // Note i falls at 1000 + 25 * i in lane i % 8, so the last is at 3975. Those with i % 20 equal
    // to 6 or 7 are 300 ms holds; they land on lanes 6 and 7, then 2 and 3, which gives both sides
    // some.
    for (int i = 0; i < 120; ++i)
        notes += (i ? ", [" : "[") + std::to_string(1000 + 25 * i) + ", " + std::to_string(i % 8) + ", " +
                 (i % 20 < 8 && i % 20 >= 6 ? "300" : "0") + "]";
    const std::string empty = R"(, {"sectionNotes": [], "sectionBeats": 4, "mustHitSection": true})";
    const std::string sections = playerSection(notes + "]");
    // Drops the closing bracket to append three empty sections. Four sections last 6400 ms, so the
    // song is still going when the loop stops at 5000.
    EditorPlayState& s =
        open(chart(sections.substr(0, sections.size() - 1) + empty + empty + empty + "]"), 0);
    std::vector<core::Ref<Note>> kept;
    for (Note* n : allNotes())
        kept.emplace_back(n);
    // There are 120 heads, so more than 130 notes means that the holds did get their pieces.
    ASSERT_GT(kept.size(), 130u);
    // The lead-in is passed in normal frames, so the long frames below all fall while the music
    // plays.
    runTo(500);
    ASSERT_FALSE(s.startingSong);
    int frames = 0;
    for (; isOpen() && Conductor::songPosition < 5000; ++frames)
        game.step(0.4);
    ASSERT_TRUE(isOpen());
    // From 500 to 5000 is 4500 ms, or 12 frames of 400. More frames would mean the clock had moved
    // less at once and the test had not covered what it is for. One such frame spans 16 notes.
    EXPECT_LE(frames, 12) << "the clock moved about 0.4 s a frame";
    int sung = 0, playerNotes = 0, opponentNotes = 0;
    for (const auto& n : kept) {
        if (n->mustPress) {
            ++playerNotes;
        } else {
            ++opponentNotes;
            if (n->hitByOpponent) ++sung;
        }
    }
    // Pieces count like heads here, one miss each, unlike in the guitar hero mode tested above.
    EXPECT_EQ(s.songMisses, playerNotes);
    EXPECT_EQ(sung, opponentNotes);
    EXPECT_EQ(s.notes->length(), 0) << "nothing left behind";
}

TEST_F(TestPlay, TheBackKeysCloseEvenDuringTheLeadIn) {
    for (int key : {Key::ESCAPE, Key::BACKSPACE}) {
        SCOPED_TRACE(key);
        EditorPlayState& s = open(chart(playerSection("[[1000, 0, 0]]")), 800);
        ASSERT_TRUE(s.startingSong);
        game.press(key);
        EXPECT_TRUE(s.startingSong) << "closed before the music started";
        game.step();
        EXPECT_FALSE(isOpen());
    }
}

TEST_F(TestPlay, TheEndWaitsForTheNoteOffset) {
    for (int offset : {100, 0, -20}) {
        SCOPED_TRACE(offset);
        ClientPrefs::data->noteOffset = offset;
        EditorPlayState& s = open(chart(playerSection("[]")), 0);
        runTo(10);
        s.finishSong();
        // A positive offset delays the close: with 100, 0.05 + 0.04 s is still short of it and a
        // further 0.02 s passes it. With 0 or a negative offset there is no wait, and the single
        // step below is enough.
        if (offset > 0) {
            game.step(0.05);
            game.step(0.04);
            EXPECT_TRUE(isOpen()) << "still open 0.09 s after the end";
            game.step(0.02);
        }
        game.step();
        EXPECT_FALSE(isOpen());
    }
    // The preferences are shared by all tests, so the offset is put back.
    ClientPrefs::data->noteOffset = 0;
}

TEST_F(TestPlay, TheClockFollowsTheMusicOnlyPastTwentyMsTimesTheRate) {
    for (double rate : {1.0, 2.0}) {
        SCOPED_TRACE(rate);
        EditorPlayState& s = open(chart(playerSection("[]")), 0, rate);
        runTo(500);
        ASSERT_FALSE(s.startingSong);
        const double music = FlxG::sound->music->get_time();
        // The clock is pushed ahead by hand and stepHit called directly, so no frame moves it in
        // between. At rate 2 a gap of 38 ms is left alone, while 42 ms puts the clock back on the
        // music.
        Conductor::songPosition = music + 19 * rate;
        s.stepHit();
        EXPECT_DOUBLE_EQ(Conductor::songPosition, music + 19 * rate);
        Conductor::songPosition = music + 21 * rate;
        s.stepHit();
        EXPECT_NEAR(Conductor::songPosition, music, 1e-6);
        FlxG::state()->closeSubState();
        game.step();
    }
}

TEST_F(TestPlay, TheScoreLineFollowsTheJudgements) {
    struct Row {
        double rate;
        std::vector<double> diffs;
        const char* line;
    };
    // The rating is the mean of the judgements, worth 100, 67, 34 and 0 percent: a perfect hit and
    // one 60 ms late give (100 + 67) / 2 = 83.5. The tag follows the worst hit. At rate 2 a diff
    // of 180 is halved to 90 before it is judged.
    const Row rows[] = {
        {1, {}, "Hits: 0 | Misses: 0 | Rating: ?"},
        {1, {0}, "Hits: 1 | Misses: 0 | Rating: 100% - SFC"},
        {1, {0, 60}, "Hits: 2 | Misses: 0 | Rating: 83.5% - GFC"},
        {1, {100}, "Hits: 1 | Misses: 0 | Rating: 34% - FC"},
        {1, {500}, "Hits: 1 | Misses: 0 | Rating: 0% - FC"},   // past every window: "shit", never a miss
        {2, {180}, "Hits: 1 | Misses: 0 | Rating: 67% - GFC"}, // judged on 90 ms at rate 2
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        EditorPlayState& s = open(chart(playerSection("[]")), 0, row.rate);
        for (double d : row.diffs)
            hitWithDiff(d);
        EXPECT_EQ(s.scoreTxt->get_text(), row.line);
        FlxG::state()->closeSubState();
        game.step();
    }

    // Misses alone also move the line from "?" to 0%, as they count among the notes played. Up to
    // nine misses the tag is SDCB, and the tenth changes it to "Clear".
    EditorPlayState& s = open(chart(playerSection("[]")), 0);
    for (int i = 1; i <= 10; ++i) {
        auto note = core::make<Note>(5000, 0, nullptr, false, false, core::Value(play));
        s.noteMiss(note.get());
        if (i == 9) {
            EXPECT_EQ(s.scoreTxt->get_text(), "Hits: 0 | Misses: 9 | Rating: 0% - SDCB");
        }
    }
    EXPECT_EQ(s.ratingFC, "Clear") << "ten misses and more";
}

TEST_F(TestPlay, PopUpsShowTheComboBehindTheReceptors) {
    ClientPrefs::data->comboStacking = false;
    EditorPlayState& s = open(chart(playerSection("[]")), 0);
    // Reads the digits back from the image names, taking the character after the last "num" in
    // each key. A sprite with any other image gives "?", so a wrong image fails the comparison.
    auto digitsShown = [&] {
        std::string out;
        for (const auto& d : s.lastScore) {
            const std::string key = imageOf(*d);
            const std::size_t at = key.rfind("num");
            out += at == std::string::npos ? '?' : key[at + 3];
        }
        return out;
    };
    hitWithDiff(0);
    EXPECT_EQ(digitsShown(), "001");
    // Members are drawn in order, so a lower index lies further back. A sprite that isn't a member
    // has index -1, which the check for more than 0 rules out as well.
    const int strums = s.indexOf(s.strumLineNotes.get());
    ASSERT_TRUE(s.lastRating && s.lastCombo);
    for (const auto& spr : {s.lastRating, s.lastScore[0], s.lastScore[2]}) {
        const int at = s.indexOf(spr.get());
        EXPECT_TRUE(at > 0 && at < strums) << "over the background, behind the receptors";
    }
    EXPECT_DOUBLE_EQ(s.lastRating->scrollFactor->y, 0)
        << "fixed to the screen, whatever the editor scrolled to";
    EXPECT_LT(s.indexOf(s.lastCombo.get()), 0) << "the combo sprite is made but never shown";
    EXPECT_GT(s.lastCombo->x, s.lastScore[2]->x) << "it still follows the digits";

    // References to the first pop-ups are kept because the next hit replaces lastRating and
    // lastScore.
    auto previous = s.lastRating;
    auto previousDigit = s.lastScore[0];
    // One hit takes 9998 to 9999 and shows a fourth digit; the one after must leave it there.
    s.combo = 9998;
    hitWithDiff(0);
    EXPECT_EQ(digitsShown(), "9999");
    hitWithDiff(0);
    EXPECT_EQ(s.combo, 9999) << "capped";
    EXPECT_FALSE(previous->alive) << "without stacking the next hit kills the last pop-ups";
    EXPECT_FALSE(previousDigit->alive);
    ClientPrefs::data->comboStacking = true;

    hitWithDiff(0);
    // The newest pop-up sits just before the receptors.
    core::Ref<flixel::FlxBasic> stacked =
        s.members[static_cast<std::size_t>(s.indexOf(s.strumLineNotes.get()) - 1)];
    hitWithDiff(0);
    EXPECT_TRUE(s.lastScore.empty()) << "stacking keeps no digits to kill";
    EXPECT_TRUE(stacked->alive) << "earlier pop-ups keep flying";
}

TEST_F(TestPlay, OnlySickHitsSplash) {
    EditorPlayState& s = open(chart(playerSection("[]")), 0);
    const int before = aliveSplashes();
    hitWithDiff(60);
    hitWithDiff(120);
    EXPECT_EQ(aliveSplashes(), before);
    // A perfect hit that would splash, but with the note's own splash turned off. It still counts,
    // so the four hits of the test all score.
    hitWithDiff(0, true);
    EXPECT_EQ(aliveSplashes(), before) << "a note with its splash disabled";
    hitWithDiff(0);
    EXPECT_EQ(aliveSplashes(), before + 1);
    EXPECT_EQ(s.songHits, 4);
}

TEST_F(TestPlay, PopUpsFlyAndFadeFasterAtAHigherRate) {
    struct Seen {
        double vx, vy, ay, alphaEarly, alphaLate;
    };
    auto seen = [&](double rate) {
        open(chart(playerSection("[]")), 0, rate);
        // The same seed before each hit gives both rates the same random throw, so the velocities
        // can be compared exactly.
        FlxG::random->setInitialSeed(42);
        // With stacking on the play would not keep its last pop-up, and lastRating is what this
        // test follows. It is turned back on right after the hit.
        ClientPrefs::data->comboStacking = false;
        hitWithDiff(0);
        ClientPrefs::data->comboStacking = true;
        core::Ref<flixel::FlxSprite> rating = play->lastRating;
        Seen out{rating->velocity->x, rating->velocity->y, rating->acceleration->y, 0, 0};
        // One beat (400 ms) of delay and 0.2 s of fading, both divided by the rate.
        game.frames(static_cast<int>(std::floor(0.39 / rate * 60)));
        // At rate 1 that was 23 frames, about 0.38 s and just short of the 0.4 s delay; at rate 2
        // it was 11 frames, just short of 0.2 s. The next 15 or 8 frames go past the end of the
        // fade.
        out.alphaEarly = rating->get_alpha();
        game.frames(static_cast<int>(std::ceil(0.22 / rate * 60)) + 1);
        out.alphaLate = rating->get_alpha();
        FlxG::state()->closeSubState();
        game.step();
        return out;
    };
    const Seen one = seen(1), two = seen(2);
    // Doubling the speed and multiplying the acceleration by four makes a pop-up fly the same path
    // in half the time.
    EXPECT_DOUBLE_EQ(two.vx, one.vx * 2);
    EXPECT_DOUBLE_EQ(two.vy, one.vy * 2);
    EXPECT_DOUBLE_EQ(two.ay, one.ay * 4);
    EXPECT_DOUBLE_EQ(one.ay, 550);
    for (const Seen& s : {one, two}) {
        EXPECT_DOUBLE_EQ(s.alphaEarly, 1);
        EXPECT_DOUBLE_EQ(s.alphaLate, 0);
    }
}

TEST_F(TestPlay, TheDataLineAndThePresence) {
    // Clears the presence left by earlier tests, so the texts below must come from this open.
    backend::DiscordClient::resetForTests();
    EditorPlayState& s = open(chart(playerSection("[]")), 0);
    EXPECT_EQ(backend::DiscordClient::presence().details, "Playtesting on Chart Editor");
    EXPECT_EQ(backend::DiscordClient::presence().state, "Test Play Fixture");
    runTo(1234);
    // A length with many digits shows that the total is printed unrounded, as 12.345678, while the
    // running time is cut to one decimal.
    s.songLength = 12345.678;
    game.step();
    const double t = backend::CoolUtil::floorDecimal(Conductor::songPosition / 1000, 1);
    EXPECT_EQ(s.dataTxt->get_text(), "Time: " + core::Value(t).toString() +
                                         " / 12.345678\nSection: " + std::to_string(s.curSection) +
                                         "\nBeat: " + std::to_string(s.curBeat) +
                                         "\nStep: " + std::to_string(s.curStep));
    EXPECT_EQ(s.curBeat, static_cast<int>(Conductor::songPosition / 400));
}

// ---- from the chart editor ------------------------------------------------------------------

// Section 1 (from 1600 ms) is the player's: four player notes (one held for exactly a step), four
// opponent notes between them and a hurt note at the end. Section 0 has a note the test never sees.
const char* kEditorChart = R"({"song": {"song": "Test Play Fixture", "bpm": 150, "speed": 1,
  "needsVoices": false, "player1": "bf", "player2": "dad", "gfVersion": "gf", "stage": "stage", "events": [],
  "notes": [
    {"sectionNotes": [[400, 0, 0]], "sectionBeats": 4, "mustHitSection": true},
    {"sectionNotes": [[2000, 0, 0], [2200, 4, 0], [2400, 1, 0], [2600, 5, 0], [2800, 2, 100], [3000, 6, 0],
                      [3200, 3, 0], [3400, 7, 0], [3600, 0, 0, "Hurt Note"]],
     "sectionBeats": 4, "mustHitSection": true},
    {"sectionNotes": [], "sectionBeats": 4, "mustHitSection": true},
    {"sectionNotes": [], "sectionBeats": 4, "mustHitSection": true}
  ]}})";

// Runs the play the way a user reaches it, from a real editor standing on section 1. Times are
// taken from the music here, where the other fixture sets the clock by hand.
class TestPlayFromEditor : public ::testing::Test {
  protected:
    void SetUp() override {
        // These statics outlive a test, so the editor would otherwise start out with the section
        // and song of the one before.
        ChartingState::curSec = 0;
        ChartingState::lastSong = "";
        ASSERT_TRUE(save->bind("test-play-test"));
        PlayState::SONG = backend::Song::parseJSONshit(kEditorChart);
        game.start([] { return core::Ref<flixel::FlxState>(core::make<ChartingState>()); });
        FlxG::save = save.get();
        game.step();
        game.run(0.8);
        editor = game.state<ChartingState>();
        editor->changeSection(1);
        game.step();
    }
    void TearDown() override { PlayState::SONG = {}; }

    // Escape from the editor; the test play after its first frame.
    EditorPlayState* start() {
        game.press(Key::ESCAPE);
        openedAt = game.clock().nowMs();
        game.step(); // opened, created and updated once, with the Escape's key-up
        // The result is null if no test play is open after this frame, so callers assert it before
        // using it.
        return dynamic_cast<EditorPlayState*>(editor->subState());
    }
    // A key pressed at the frame nearest to `ms` of the music, held for `holdMs`.
    void pressAt(int lane, double ms, double holdMs = 0) {
        // The key-down is seen with the next frame, one frame of music later.
        const double frameMs = test::Game::kFrame * 1000 * FlxG::sound->music->get_pitch();
        // Stops when the next frame would land within half a frame of the target. If a frame is 16
        // ms of music and the target 2000, it stops between 1976 and 1992, and the key is seen
        // between 1992 and 2008. The frame length includes the pitch, so this also works at double
        // speed.
        for (int guard = 0; FlxG::sound->music->get_time() + frameMs < ms - frameMs / 2 && guard < 100000;
             ++guard)
            game.step();
        game.hold(kLaneKeys[lane]);
        game.step();
        for (int guard = 0; FlxG::sound->music->get_time() < ms + holdMs && guard < 100000; ++guard)
            game.step();
        game.release(kLaneKeys[lane]);
        game.step();
    }
    // Plays the player's four notes of section 1 on time. The hold at 2800 is kept down for 150 ms
    // to cover its 100 ms. The run goes on to 4200, so a hurt note left alone at 3600 has passed
    // and must not count as a miss.
    void playThrough(EditorPlayState& s, bool pressHurtNote) {
        pressAt(0, 2000);
        while (FlxG::sound->music->get_time() < 2220)
            game.step();
        EXPECT_EQ(strumAnim(s.opponentStrums, 0), "confirm")
            << "the opponent's receptors light by themselves";
        pressAt(1, 2400);
        pressAt(2, 2800, 150);
        pressAt(3, 3200);
        if (pressHurtNote) pressAt(0, 3600);
        while (Conductor::songPosition < 4200)
            game.step();
    }
    static std::string strumAnim(const core::Ref<EditorPlayState::StrumGroup>& group, int lane) {
        return group->members[static_cast<std::size_t>(lane)]->animation()->get_name();
    }

    menutest::BundledGame bundled;
    test::Game& game = bundled.game;
    core::Ref<flixel::util::FlxSave> save = core::make<flixel::util::FlxSave>();
    ChartingState* editor = nullptr;
    // The clock when the frame that opened the test play ended.
    double openedAt = 0;
};

TEST_F(TestPlayFromEditor, PlaysTheChartFromTheSectionAndReturnsToIt) {
    ASSERT_NEAR(Conductor::songPosition, 1600, 1);
    EditorPlayState* s = start();
    ASSERT_TRUE(s) << "the Escape that opened it does not close it";
    game.step();
    // A second frame shows that the play stays open once the key-up of the opening Escape has been
    // handled.
    ASSERT_EQ(editor->subState(), s);
    EXPECT_EQ(s->scoreTxt->get_text(), "Hits: 0 | Misses: 0 | Rating: ?");
    EXPECT_EQ(s->unspawnedCount() + s->notes->length(), 11u) << "nine notes and two pieces from 1600 on";
    // Four sections of 1600 ms and one more make 8000.
    EXPECT_NEAR(s->inst->get_length(), 8000, 5)
        << "no instrumental: the editor's silence, the chart and a section long";
    EXPECT_FALSE(FlxG::mouse->visible());

    // The wait is measured on the game's clock from the end of the opening frame, with about a
    // frame of tolerance.
    while (s->startingSong)
        game.step();
    EXPECT_NEAR(game.clock().nowMs() - openedAt, 400, 17) << "one beat of lead-in";
    EXPECT_NEAR(FlxG::sound->music->get_time(), 1600, 20);

    playThrough(*s, false);
    EXPECT_EQ(s->scoreTxt->get_text(), "Hits: 4 | Misses: 0 | Rating: 100% - SFC");

    game.press(Key::ESCAPE);
    game.step();
    EXPECT_EQ(editor->subState(), nullptr);
    EXPECT_TRUE(FlxG::mouse->visible());
    flixel::sound::FlxSound& music = *FlxG::sound->music;
    EXPECT_FALSE(music.get_playing());
    EXPECT_DOUBLE_EQ(music.get_time(), 1600) << "back where the test began";
    ASSERT_TRUE(music.onComplete);
    // Called by hand in place of letting the music run out; the editor's handler is known by its
    // return to section 0.
    music.onComplete();
    EXPECT_EQ(ChartingState::curSec, 0) << "the editor's own end handler is back";

    // After a test play, closing any prompt puts the music back the same way.
    editor->changeSection(1);
    // Moved away from 1600 first, so that finding the music there after the prompt closes shows it
    // was put back.
    music.set_time(2500);
    editor->openSubState(core::make<substates::Prompt>("Sure?"));
    game.step();
    editor->closeSubState();
    game.step();
    EXPECT_DOUBLE_EQ(music.get_time(), 1600);
    EXPECT_FALSE(music.get_playing());
}

TEST_F(TestPlayFromEditor, PressingTheHurtNoteIsAMissAndTheLeadInIsRealTimeAtAnyRate) {
    // Must be set before Escape, because the play is given its rate when it is opened.
    editor->playbackSpeed = 2;
    EditorPlayState* s = start();
    ASSERT_TRUE(s);
    EXPECT_DOUBLE_EQ(s->playbackRate, 2);
    while (s->startingSong)
        game.step();
    EXPECT_NEAR(game.clock().nowMs() - openedAt, 400, 17) << "the lead-in is not sped up";
    playThrough(*s, true);
    EXPECT_EQ(s->songHits, 4);
    EXPECT_EQ(s->songMisses, 1);
    // Four perfect hits out of five counted notes give 80%, and a single miss is enough for the
    // SDCB tag.
    EXPECT_EQ(s->scoreTxt->get_text(), "Hits: 4 | Misses: 1 | Rating: 80% - SDCB");
}

} // namespace
