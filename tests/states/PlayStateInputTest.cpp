/*
 * Presses keys and gamepad buttons against small generated charts and checks which note is hit,
 * how it is rated and what the receptors show. Most tests call playing() to boot a song and run it
 * up to a chosen time, fetch their notes with noteAt, and then press, either through pressAt for
 * an exact music time or through the game object directly. Two clocks matter:
 * Conductor::songPosition, which moves once per frame, and the music's own time, against which
 * stamped key-downs are judged. Preferences are changed before the boot.
 */
#include "PlayStateFixture.hpp"

#include "backend/Achievements.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/Conductor.hpp"
#include "backend/SaveVariables.hpp"
#include "objects/Note.hpp"
#include "objects/StrumNote.hpp"
#include "quarvlua/LuaUtils.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/animation/FlxAnimationController.hpp"
#include "flixel/input/gamepad/FlxGamepadInputID.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using backend::ClientPrefs;
using backend::Conductor;
using flixel::FlxG;
using objects::Note;
using playstatetest::PlayStateFixture;
using states::PlayState;
namespace FlxKey = flixel::input::keyboard::FlxKey;

// Indexed by lane, which holds for the default bindings that the fixture's SetUp loads.
const int kLaneKeys[] = {FlxKey::LEFT, FlxKey::DOWN, FlxKey::UP, FlxKey::RIGHT};

// Adds the timing helpers to the fixture. They rely on the music actually playing, so a test that
// stays in the countdown has to boot and press by itself.
class PlayStateInputTest : public PlayStateFixture {
  protected:
    // A song with its music playing, these note entries in one player section, the clock at `ms`.
    PlayState& playing(const std::string& sectionNotes, double ms = 0, double frame = test::Game::kFrame) {
        audio("test-song", "tindlewop", false);
        chart(R"({"notes": [{"mustHitSection": true, "sectionBeats": 4, "sectionNotes": )" + sectionNotes +
              "}]}");
        PlayState& ps = boot();
        // Both conditions are needed: the clock has to reach `ms`, and the song has to have
        // started, since pressAt reads the music's time. The clock may end up to about a frame
        // past `ms`.
        while (Conductor::songPosition < ms || ps.startingSong)
            game.step(frame);
        return ps;
    }
    // Frames of `frame` seconds until the music reaches `songMs` within the next one; then a key-down
    // stamped at the moment it does, delivered with that frame, and its key-up with the frame after.
    // Returns the frame clock that the press would have been judged at.
    double pressAt(int lane, double songMs, double frame = test::Game::kFrame) {
        flixel::sound::FlxSound& music = *FlxG::sound->music;
        for (int guard = 0; guard < 100000; ++guard) {
            const double now = game.clock().nowMs();
            // Song time is turned into real time by dividing by the pitch. With the music at 990,
            // a target of 1000 and pitch 1, the stamp is 10 ms from now; at pitch 2 it would be 5
            // ms. It falls in the coming frame when it is no later than `frame` seconds from now.
            const double stamp = now + (songMs - music.get_time()) / music.get_pitch();
            if (stamp <= now + frame * 1000) {
                // Read before the step, so this is the clock left by the previous frame, which
                // lags the key by up to a frame.
                const double frameClock = Conductor::songPosition;
                // If the music is already past songMs, the stamp would lie at or before the
                // present; it is then moved just after it, so the key still belongs to the coming
                // frame.
                game.holdAt(kLaneKeys[lane], std::max(stamp, now + 1e-6));
                game.step(frame);
                // This is only queued here. The next step delivers it, which may be the first step
                // of the following pressAt.
                game.releaseAt(kLaneKeys[lane], game.clock().nowMs());
                return frameClock;
            }
            game.step(frame);
        }
        // ADD_FAILURE is used because a fatal ASSERT cannot stand in a function that returns a
        // value.
        ADD_FAILURE() << "the music never reached " << songMs;
        return 0;
    }
    // Looks among the notes on screen first, then in the queue, and gives an empty reference when
    // neither has one. Times are compared exactly, and of several equal notes the first wins. The
    // returned reference lets a test read a note after the game has dropped it from both lists, so
    // fetch it before the press.
    static core::Ref<Note> noteAt(const PlayState& ps, double time, bool sustain = false) {
        for (const auto& n : ps.notes->members)
            if (n && n->strumTime == time && n->isSustainNote == sustain) return n;
        for (const auto& n : ps.unspawnNotes)
            if (n && n->strumTime == time && n->isSustainNote == sustain) return n;
        return {};
    }
    static bool live(const PlayState& ps, const Note* note) { return ps.notes->indexOf(note) >= 0; }
    static std::string strumAnim(const PlayState& ps, int lane) {
        return ps.playerStrums->members[static_cast<std::size_t>(lane)]->animation()->get_name();
    }
};

// Two notes in lane 0 and one press at the time of the first. Copies half a millisecond apart
// count as one note: the second is removed without a hit or a miss. At 30 ms apart it stays for
// another press. Marking the earlier note low priority does not hand the press to the one 10 ms
// later.
TEST_F(PlayStateInputTest, APressChoosesOneNoteOfItsLane) {
    struct Row {
        const char* name;
        double first, second;
        bool firstLowPriority;
        double hit;       // the note the press hits
        bool secondStays; // the other note waits for another press (else it is gone unhit)
    } rows[] = {
        {"stacked copies", 1000, 1000.5, false, 1000, false},
        {"30 ms apart", 1000, 1030, false, 1000, true},
        {"low priority first", 1000, 1010, true, 1000, true},
    };
    for (const Row& row : rows) {
        PlayState& ps =
            playing("[[" + std::to_string(row.first) + ", 0], [" + std::to_string(row.second) + ", 0]]");
        core::Ref<Note> a = noteAt(ps, row.first), b = noteAt(ps, row.second);
        ASSERT_TRUE(a && b) << row.name;
        a->lowPriority = row.firstLowPriority;
        pressAt(0, row.first);
        core::Ref<Note> hit = row.hit == row.first ? a : b, other = row.hit == row.first ? b : a;
        EXPECT_TRUE(hit->wasGoodHit) << row.name;
        EXPECT_FALSE(other->wasGoodHit) << row.name;
        EXPECT_EQ(live(ps, other.get()), row.secondStays) << row.name;
        EXPECT_EQ(ps.songHits, 1) << row.name;
        EXPECT_EQ(ps.songMisses, 0) << row.name;
    }
}

TEST_F(PlayStateInputTest, HoldingOrRepeatingAKeyIsNotAnotherPress) {
    // With ghost tapping off, a press that hits nothing is a miss, so a key repeat wrongly taken
    // for a press would show in songMisses.
    ClientPrefs::data->ghostTapping = false;
    PlayState& ps = playing("[[1000, 0], [1100, 0]]");
    core::Ref<Note> first = noteAt(ps, 1000), second = noteAt(ps, 1100);
    flixel::sound::FlxSound& music = *FlxG::sound->music;
    while (music.get_time() < 1000)
        game.step();
    // The key stays down from here to the end; the second note comes up with the same key still
    // held.
    game.hold(FlxKey::LEFT);
    game.step();
    EXPECT_TRUE(first->wasGoodHit);
    while (music.get_time() < 1100)
        game.step();
    game.repeat(FlxKey::LEFT);
    game.step();
    EXPECT_FALSE(second->wasGoodHit);
    EXPECT_EQ(ps.songMisses, 0);
    EXPECT_EQ(ps.keysPressed, std::vector<int>{0});
}

TEST_F(PlayStateInputTest, APressJustAfterALongFrameReachesTheNoteThatFrameBroughtIn) {
    ClientPrefs::data->ghostTapping = false;
    const double frame = 0.1;
    PlayState& ps = playing("[[2000, 0]]", 0, frame);
    core::Ref<Note> note = noteAt(ps, 2000);
    // The first frame that ends inside the window began outside it.
    while (Conductor::songPosition <= 2000 - Conductor::safeZoneOffset)
        game.step(frame);
    // A 100 ms frame could jump over the early half of the window; this makes sure that the clock
    // is still before the note.
    ASSERT_LT(Conductor::songPosition, 2000);
    game.hold(FlxKey::LEFT);
    // A very short frame delivers the press, so the clock hardly moves between the long frame and
    // the judgement.
    game.step(1.0 / 240);
    EXPECT_TRUE(note->wasGoodHit);
    EXPECT_EQ(ps.songMisses, 0);
}

TEST_F(PlayStateInputTest, ACountdownPressIsJudgedAtTheFrameClock) {
    // A window of 10 ms keeps the expected rating away from "sick": the loop below stops at the
    // first frame at or after -35, and the assert demands a clock under -10. A clock of -30, for
    // example, is judged as 30 ms off.
    ClientPrefs::data->sickWindow = 10;
    chart(R"({"notes": [{"mustHitSection": true, "sectionNotes": [[0, 0]]}]})");
    PlayState& ps = boot();
    core::Ref<Note> note = noteAt(ps, 0);
    while (Conductor::songPosition < -35)
        game.step();
    const double frameClock = Conductor::songPosition;
    ASSERT_LT(frameClock, -10);
    // Stamped well before the frame: there is no song music yet to measure it against.
    game.holdAt(FlxKey::LEFT, game.clock().nowMs() + 1);
    game.step();
    EXPECT_TRUE(note->wasGoodHit);
    EXPECT_EQ(note->rating, Conductor::judgeNote(ps.ratingsData, std::abs(frameClock))->name);
    EXPECT_EQ(note->rating, "good");
}

TEST_F(PlayStateInputTest, KeyDownsAreJudgedAtTheMusicTimeOfTheKey) {
    // Notes 153 ms apart in turning lanes, so each falls at another point of a 1/20 s frame, all
    // pressed exactly on time.
    const int count = 17;
    // 153 is 3 more than three 50 ms frames, so each note falls 3 ms further into its frame: 0, 3,
    // 6 and so on up to 48 for the seventeenth. Changing the spacing, the count or the frame
    // length changes this sweep, on which the last check depends.
    std::string entries = "[";
    for (int i = 0; i < count; ++i)
        entries += (i ? ", [" : "[") + std::to_string(1000 + 153 * i) + ", " + std::to_string(i % 4) + "]";
    const double frame = 1.0 / 20;
    PlayState& ps = playing(entries + "]", 0, frame);
    double worstFrameError = 0;
    for (int i = 0; i < count; ++i) {
        const double time = 1000 + 153 * i;
        worstFrameError = std::max(worstFrameError, std::abs(pressAt(i % 4, time, frame) - time));
    }
    // Delivers the key-up that the last pressAt left queued.
    game.step(frame);
    EXPECT_EQ(ps.ratingsData[0]->hits, count);
    EXPECT_EQ(ps.songHits, count);
    // The frame clock alone would have put some of them outside the sick window.
    EXPECT_GT(worstFrameError, 45);
}

TEST_F(PlayStateInputTest, ANarrowSickWindowSeparatesOnTimeFromTwentyMillisecondsLate) {
    // An error of 0 ms lies inside this window and one of 20 ms outside it, so the two groups must
    // get different ratings at whichever frame length.
    ClientPrefs::data->sickWindow = 10;
    // Four notes pressed on time, then four pressed 20 ms late; 211 ms apart, so they fall at
    // different points of a frame.
    for (double frame : {1.0 / 240, 1.0 / 60, 1.0 / 20}) {
        std::string entries = "[";
        for (int k = 0; k < 8; ++k)
            entries +=
                (k ? ", [" : "[") + std::to_string(1000 + 211 * k) + ", " + std::to_string(k % 4) + "]";
        PlayState& ps = playing(entries + "]", 0, frame);
        for (int k = 0; k < 8; ++k) {
            const double time = 1000 + 211 * k;
            // Taken before the press, since a hit note may no longer be found in either list.
            core::Ref<Note> note = noteAt(ps, time);
            pressAt(k % 4, time + (k < 4 ? 0 : 20), frame);
            EXPECT_EQ(note->rating, k < 4 ? "sick" : "good") << frame << " " << time;
        }
    }
}

TEST_F(PlayStateInputTest, PressesOutsideTheLanesOrOnBlockedLanes) {
    ClientPrefs::data->ghostTapping = false;
    PlayState& ps = playing("[[1000, 0]]", 950);
    core::Ref<Note> note = noteAt(ps, 1000);
    // Lanes outside 0 to 3 are dropped before anything is recorded or counted: even with ghost
    // tapping off they give no miss.
    for (int lane : {-1, 4, 7})
        ps.keyPressed(lane);
    EXPECT_TRUE(ps.keysPressed.empty());
    EXPECT_EQ(ps.songMisses, 0);

    // A blocked lane hits nothing: a ghost tap from the keyboard, nothing at all from a gamepad.
    ps.strumsBlocked = {true};
    game.hold(FlxKey::LEFT);
    game.step();
    EXPECT_FALSE(note->wasGoodHit);
    EXPECT_EQ(ps.songMisses, 1);
    EXPECT_NE(strumAnim(ps, 0), "pressed");
    // The key is let go first, so that the pad press is the only input left; the miss count must
    // then stay at 1.
    game.release(FlxKey::LEFT);
    game.step();
    game.padPress(flixel::input::gamepad::FlxGamepadInputID::DPAD_LEFT);
    game.step();
    EXPECT_FALSE(note->wasGoodHit);
    EXPECT_EQ(ps.songMisses, 1);
}

TEST_F(PlayStateInputTest, ListElementsAScriptWritesAreTheOnesTheGameReads) {
    ClientPrefs::data->ghostTapping = false;
    // Replaces the fixture's plain bf before the boot, because the test reads the name of the
    // singing animation.
    character("bf", {"singLEFT", "singDOWN", "singUP", "singRIGHT"}, 60, 120);
    PlayState& ps = playing("[[1000, 0], [1000, 1]]", 900);
    // noteAt cannot tell these two notes apart, as both are at 1000; the lane can.
    auto laneNote = [&](int lane) {
        for (const auto& n : ps.notes->members)
            if (n && n->noteData == lane) return n;
        return core::Ref<Note>();
    };
    core::Ref<Note> left = laneNote(0), down = laneNote(1);
    ASSERT_TRUE(left && down);
    // As setProperty writes them.
    const core::Value self{core::Ref<PlayState>(&ps)};
    quarvlua::LuaUtils::setVarInArray(self, "strumsBlocked[1]", true);
    quarvlua::LuaUtils::setVarInArray(self, "singAnimations[0]", "singUP");
    quarvlua::LuaUtils::setVarInArray(self, "keysArray[0]", "note_right");

    pressAt(3, 1000); // the right key, now lane 0's first
    EXPECT_TRUE(left->wasGoodHit);
    EXPECT_EQ(ps.boyfriend->getAnimationName(), "singUP");
    // The music has passed 1000 by now, so pressAt stamps this key just after the present.
    pressAt(1, 1000);
    EXPECT_FALSE(down->wasGoodHit) << "a blocked lane";
    EXPECT_EQ(ps.songMisses, 1);
    // Index 1 is the second press. It hit nothing, yet lane 1 is recorded after lane 0.
    EXPECT_EQ(quarvlua::LuaUtils::getVarInArray(self, "keysPressed[1]"), core::Value(1))
        << "and what the game records, the script reads";
}

TEST_F(PlayStateInputTest, HoldingASungNoteForTenSecondsEarnsHeldNote) {
    if (!backend::Achievements::exists("oversinging")) backend::Achievements::init();
    character("bf", {"singLEFT", "singDOWN", "singUP", "singRIGHT"}, 60, 120);
    // The music has to outlast the test: 1 second up to the note, then 9.5, 1 and 0.5 make 12 of
    // the 16 seconds. playing() is not used, as it would put the bundled track at this path.
    silentSound("songs/test-song/Inst", 16);
    chart(R"({"notes": [{"mustHitSection": true, "sectionBeats": 4, "sectionNotes": [[1000, 0]]}]})");
    PlayState& ps = boot();
    while (ps.startingSong || FlxG::sound->music->get_time() < 1000)
        game.step();
    game.hold(FlxKey::LEFT);
    // The press falls within about a frame of the note, so this stops short of ten seconds of
    // singing and the next run of one second goes past them.
    game.run(9.5);
    EXPECT_EQ(ps.songHits, 1);
    EXPECT_EQ(ps.boyfriend->getAnimationName(), "singLEFT");
    EXPECT_FALSE(backend::Achievements::isUnlocked("oversinging")) << "not yet";
    game.run(1);
    EXPECT_TRUE(backend::Achievements::isUnlocked("oversinging"));
    // Let go, the character goes back to its dance.
    game.release(FlxKey::LEFT);
    game.run(0.5);
    EXPECT_EQ(ps.boyfriend->getAnimationName(), "idle");
}

TEST_F(PlayStateInputTest, AGamepadPressIsPolledWithTheFrame) {
    PlayState& ps = playing("[[1000, 2]]", 990);
    core::Ref<Note> note = noteAt(ps, 1000);
    // Unlike holdAt, padDown takes no time: the press is simply there when the next frame looks.
    game.padDown(flixel::input::gamepad::FlxGamepadInputID::DPAD_UP);
    game.step();
    EXPECT_TRUE(note->wasGoodHit);
    EXPECT_EQ(ps.keysPressed, std::vector<int>{2});
    EXPECT_EQ(strumAnim(ps, 2), "confirm");
    game.padUp(flixel::input::gamepad::FlxGamepadInputID::DPAD_UP);
    game.step();
    EXPECT_EQ(strumAnim(ps, 2), "static");
}

TEST_F(PlayStateInputTest, TheReceptorShowsPressedUntilReleaseAndConfirmAfterAHit) {
    PlayState& ps = playing("[[1000, 1]]", 500);
    game.hold(FlxKey::LEFT);
    // The only note is in lane 1, so LEFT hits nothing. The half second also carries the clock
    // from 500 to about 1000, where the DOWN press below finds its note.
    game.run(0.5);
    EXPECT_EQ(strumAnim(ps, 0), "pressed");
    game.release(FlxKey::LEFT);
    game.step();
    EXPECT_EQ(strumAnim(ps, 0), "static");

    game.hold(FlxKey::DOWN);
    game.step();
    EXPECT_EQ(ps.songHits, 1);
    game.run(0.5);
    EXPECT_EQ(strumAnim(ps, 1), "confirm");
    game.release(FlxKey::DOWN);
    game.step();
    EXPECT_EQ(strumAnim(ps, 1), "static");
}

TEST_F(PlayStateInputTest, AHoldNeedsItsHeadHitOnlyWithGuitarHeroSustains) {
    for (bool heroSustains : {true, false}) {
        PlayState& ps = playing("[[1000, 0, 250]]", 800);
        // Set on the booted state itself, at 800 and so before the head comes due at 1000.
        ps.guitarHeroSustains = heroSustains;
        core::Ref<Note> head = noteAt(ps, 1000);
        // At 120 bpm a step is 125 ms, so 250 ms give two pieces plus the end.
        ASSERT_EQ(head->tail.asArray().items.size(), 3u);
        // By 1200 the head has gone by unhit, while the last piece, at 1250, is still to come.
        // Whether that late hold catches any piece is what separates the two modes.
        while (Conductor::songPosition < 1200)
            game.step();
        game.hold(FlxKey::LEFT);
        game.run(0.3);
        int held = 0;
        for (const core::Value& piece : head->tail.asArray().items)
            held += piece.instance<Note>()->wasGoodHit ? 1 : 0;
        EXPECT_EQ(held > 0, !heroSustains) << heroSustains;
        game.release(FlxKey::LEFT);
        game.step();
    }
}

} // namespace
