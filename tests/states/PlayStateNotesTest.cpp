/*
 * Checks how chart JSON becomes the play state's queues of notes and events, and what happens when
 * scripts change those queues. Tests boot a state through bootWith and then either read
 * unspawnNotes and eventNotes straight away or let the clock run so that notes move from the queue
 * into ps.notes. Charts inspected right after the boot have their notes seconds into the song, so
 * that they are still queued. The script tests depend on the script seeing the same lists as the
 * game, not copies.
 */
#include "PlayStateFixture.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Conductor.hpp"
#include "backend/SaveVariables.hpp"
#include "objects/Note.hpp"
#include "objects/StrumNote.hpp"

#include "core/Json.hpp"
#include "core/Reflect.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"

#include <string>
#include <vector>

namespace {

using core::Value;
using objects::Note;
using playstatetest::PlayStateFixture;
using playstatetest::section;
using states::PlayState;

// Adds a shorthand for charts and a filter that leaves hold pieces out of the queue.
class PlayStateNotesTest : public PlayStateFixture {
  protected:
    // The chart's sections given as JSON text.
    PlayState& bootWith(const std::string& sectionsJson, const std::string& extra = "") {
        // `extra` is pasted in as further top-level members without braces, such as "speed": 2.
        // The fixture's chart fills in the other fields.
        chart(R"({"notes": )" + sectionsJson + (extra.empty() ? "" : ", " + extra) + "}");
        return boot();
    }
    // Sees only notes still waiting to spawn, in queue order. The pointers own nothing, so use
    // them before the clock runs or the queue changes.
    static std::vector<Note*> heads(const PlayState& ps) {
        std::vector<Note*> out;
        for (const auto& note : ps.unspawnNotes)
            if (!note->isSustainNote) out.push_back(note.get());
        return out;
    }
};

// Lane values 0 to 3 belong to the side that the section names and 4 to 7 to the other side; the
// lane is the remainder by 4. So 5 in a section that is not the player's goes to the player, in
// lane 1.
TEST_F(PlayStateNotesTest, LanesPickTheSideTheSectionNames) {
    struct Row {
        bool mustHit;
        int laneValue;
        bool player;
        int lane;
    } rows[] = {{true, 0, true, 0},   {true, 3, true, 3},  {true, 5, false, 1}, {true, 7, false, 3},
                {false, 1, false, 1}, {false, 4, true, 0}, {false, 5, true, 1}, {false, 2, false, 2}};
    for (const Row& row : rows) {
        const std::string sectionJson = std::string(R"([{"mustHitSection": )") +
                                        (row.mustHit ? "true" : "false") + R"(, "sectionNotes": [[4000, )" +
                                        std::to_string(row.laneValue) + "]]}]";
        PlayState& ps = bootWith(sectionJson);
        ASSERT_EQ(ps.unspawnNotes.size(), 1u);
        EXPECT_EQ(ps.unspawnNotes[0]->mustPress, row.player) << row.mustHit << " " << row.laneValue;
        EXPECT_EQ(ps.unspawnNotes[0]->noteData, row.lane) << row.mustHit << " " << row.laneValue;
    }
}

// Values 4 to 7 cross over to the other side, so the section's third-character mark does not reach
// them.
TEST_F(PlayStateNotesTest, ThirdCharacterSectionsMarkOnlyTheFirstFourLaneValues) {
    PlayState& ps = bootWith(R"([{"mustHitSection": false, "gfSection": true,
        "sectionNotes": [[4000, 0], [4000, 3], [4000, 4], [4000, 7]]}])");
    std::vector<bool> marks;
    for (Note* note : heads(ps))
        marks.push_back(note->gfNote);
    EXPECT_EQ(marks, (std::vector<bool>{true, true, false, false}));
}

TEST_F(PlayStateNotesTest, HoldsBecomeOnePiecePerStepPlusTheEnd) {
    // 120 bpm: a step is 125 ms.
    struct Row {
        double length;
        std::size_t pieces;
    } rows[] = {{112.5, 0}, {125, 2}, {437.5, 4}};
    // The length is divided by the step and rounded down, and the end piece is added if anything
    // is left: 112.5 gives 0 and no pieces, 125 gives 1 + 1, and 437.5 is 3.5 steps, so 3 + 1.
    for (const Row& row : rows) {
        PlayState& ps = bootWith(R"([{"mustHitSection": true, "sectionNotes": [[4000, 1, )" +
                                 std::to_string(row.length) + "]]}]");
        ASSERT_EQ(ps.unspawnNotes.size(), row.pieces + 1) << row.length;
        // The first piece has the same time as its head, so reading the head at index 0 depends on
        // equal times keeping their order.
        Note& head = *ps.unspawnNotes[0];
        EXPECT_EQ(head.tail.length(), static_cast<int>(row.pieces));
        for (std::size_t k = 0; k < row.pieces; ++k) {
            Note& piece = *ps.unspawnNotes[k + 1];
            EXPECT_TRUE(piece.isSustainNote);
            EXPECT_DOUBLE_EQ(piece.strumTime, 4000 + 125.0 * k);
            EXPECT_EQ(piece.parent.get(), &head);
            EXPECT_GT(piece.x, 640); // on the player's side, like its head
        }
    }
}

// "constant" takes the setting and ignores the chart, "multiplicative" multiplies them (1.5 by 2
// is 3), and an unknown type falls back on the chart's speed.
TEST_F(PlayStateNotesTest, TheScrollTypeCombinesTheSettingWithTheChartsSpeed) {
    struct Row {
        const char* type;
        double setting, chartSpeed, expected;
    } rows[] = {{"constant", 2.5, 1.7, 2.5}, {"multiplicative", 1.5, 2, 3}, {"other", 1.5, 2, 2}};
    for (const Row& row : rows) {
        backend::ClientPrefs::data->gameplaySettings.set("scrolltype", row.type);
        backend::ClientPrefs::data->gameplaySettings.set("scrollspeed", row.setting);
        PlayState& ps = bootWith("[]", R"("speed": )" + std::to_string(row.chartSpeed));
        EXPECT_DOUBLE_EQ(ps.get_songSpeed(), row.expected) << row.type;
        EXPECT_EQ(ps.songSpeedType, row.type);
    }
}

// The fourth element of a note may be a number or a name. Index 3 is looked up, 9 yields an empty
// type, a string is kept as it is, and a missing element also gives an empty type.
TEST_F(PlayStateNotesTest, OlderChartsNameNoteTypesByIndex) {
    PlayState& ps = bootWith(R"([{"mustHitSection": true, "sectionNotes": [
        [4000, 0, 0, 3], [4100, 0, 0, 9], [4200, 0, 0, "Hey!"], [4300, 0]]}])");
    std::vector<std::string> types;
    for (Note* note : heads(ps))
        types.push_back(note->get_noteType());
    EXPECT_EQ(types, (std::vector<std::string>{"Hurt Note", "", "Hey!", ""}));
}

// The three notes at 4000 come from two sections and must stay in the order 1, 3, 0, while the
// note at 5000 moves behind them. A sort that is not stable could break this.
TEST_F(PlayStateNotesTest, NotesAtOneTimeKeepTheirChartOrder) {
    PlayState& ps = bootWith(R"([{"mustHitSection": true, "sectionNotes": [[5000, 2], [4000, 1]]},
        {"mustHitSection": true, "sectionNotes": [[4000, 3], [4000, 0]]}])");
    std::vector<int> lanes;
    for (Note* note : heads(ps))
        lanes.push_back(note->noteData);
    EXPECT_EQ(lanes, (std::vector<int>{1, 3, 0, 2}));
}

// The three events share the time 500, so only the order of loading decides. One entry may list
// several events, each of which becomes a queue element of its own.
TEST_F(PlayStateNotesTest, TheEventsFileQueuesBeforeTheChartsOwnEvents) {
    content.write(
        "mods/data/test-song/events.json",
        R"({"song": {"notes": [], "events": [[500, [["From File", "1", ""], ["Second", "", ""]]]]}})");
    PlayState& ps = bootWith("[]", R"("events": [[500, [["From Chart", "a", "b"]]]])");
    std::vector<std::string> names;
    for (const auto& event : ps.eventNotes)
        names.push_back(event->event);
    EXPECT_EQ(names, (std::vector<std::string>{"From File", "Second", "From Chart"}));
    EXPECT_EQ(ps.eventNotes[2]->value1, Value("a"));
}

TEST_F(PlayStateNotesTest, ScriptsEditTheVeryQueuesTheGameSpawnsAndFiresFrom) {
    PlayState& ps = bootWith(R"([{"mustHitSection": true, "sectionNotes": [[3000, 0], [3500, 1]]}])",
                             R"("events": [[3000, [["First", "", ""]]], [3500, [["Second", "", ""]]]])");
    // As a script does with game.unspawnNotes.remove(...) and game.eventNotes.shift().
    const core::Value self{core::Ref<PlayState>(&ps)};
    // The property has to share its storage with the game's queue; erasing from a copy would leave
    // unspawnNotes untouched.
    const core::Value pending = core::Reflect::getProperty(self, "unspawnNotes");
    ASSERT_EQ(pending.length(), 2);
    // Held before the erase, so that its spawned flag can still be read at the end.
    const core::Ref<Note> dropped = pending.at(0).instance<Note>();
    pending.asArray().items.erase(pending.asArray().items.begin());
    const core::Value events = core::Reflect::getProperty(self, "eventNotes");
    events.asArray().items.erase(events.asArray().items.begin());

    ASSERT_EQ(ps.unspawnNotes.size(), 1u);
    EXPECT_EQ(ps.unspawnNotes.front()->strumTime, 3500);
    ASSERT_EQ(ps.eventNotes.size(), 1u);
    EXPECT_EQ(ps.eventNotes.front()->event, "Second");
    // At 2000 the note at 3500 is close enough to spawn, so the dropped one, at 3000, would have
    // appeared as well.
    runUntilClock(2000);
    EXPECT_FALSE(dropped->spawned) << "a note taken out of the queue never comes on screen";
    EXPECT_EQ(ps.notes->length(), 1);
}

TEST_F(PlayStateNotesTest, SomethingAScriptPutAtTheFrontOfTheQueueHoldsBackNoNote) {
    PlayState& ps = bootWith(R"([{"mustHitSection": true, "sectionNotes": [[3000, 0], [3500, 1]]}])");
    const core::Value self{core::Ref<PlayState>(&ps)};
    // As game.unspawnNotes.insert(0, "x") does from a script.
    core::Value pending = core::Reflect::getProperty(self, "unspawnNotes");
    // A string is no note. The spawn loop has to discard it and go on, since stopping at an
    // element it cannot use would keep both notes behind it waiting; the queue must end up empty.
    pending.asArray().items.insert(pending.asArray().items.begin(), core::Value("x"));
    ASSERT_EQ(ps.unspawnNotes.size(), 3u);
    runUntilClock(2000);
    EXPECT_EQ(ps.notes->length(), 2);
    EXPECT_TRUE(ps.unspawnNotes.empty());
}

TEST_F(PlayStateNotesTest, ASongWithoutVoicesStillHasASilentVocalTrack) {
    // "songspeed" changes the pitch of the music, unlike "scrollspeed", which concerns how fast
    // notes move.
    backend::ClientPrefs::data->gameplaySettings.set("songspeed", 1.5);
    PlayState& ps = bootWith("[]");
    ASSERT_NE(ps.vocals, nullptr);
    EXPECT_EQ(ps.vocals->buffer(), nullptr);
    EXPECT_DOUBLE_EQ(ps.vocals->get_pitch(), 1.5);
    EXPECT_GE(flixel::FlxG::sound->list->indexOf(ps.vocals.get()), 0);
    EXPECT_GE(flixel::FlxG::sound->list->indexOf(ps.inst.get()), 0);
}

TEST_F(PlayStateNotesTest, KillNotesEmptiesEveryQueue) {
    PlayState& ps = bootWith(R"([{"mustHitSection": true, "sectionNotes": [[100, 0], [200, 1], [9000, 2]]}])",
                             R"("events": [[100, [["E", "", ""]]]])");
    // At -1000 the notes at 100 and 200 are on screen while the one at 9000 and the event still
    // wait, so each list has something to lose.
    runUntilClock(-1000);
    ASSERT_EQ(ps.notes->length(), 2);
    // References are copied out first, because KillNotes empties the group and the test still has
    // to look at the notes.
    std::vector<core::Ref<Note>> live(ps.notes->members.begin(), ps.notes->members.end());
    ps.KillNotes();
    EXPECT_EQ(ps.notes->length(), 0);
    EXPECT_TRUE(ps.unspawnNotes.empty());
    EXPECT_TRUE(ps.eventNotes.empty());
    for (const auto& note : live)
        EXPECT_FALSE(note->alive);
}

// The hook runs inside the spawn loop and empties the list being walked. The child leaves through
// _Exit with 0 when both lists are empty and 3 when they are not; a crash would end it by a
// signal, which also fails the check.
TEST_F(PlayStateNotesTest, ASpawnHookThatEmptiesTheQueueEndsTheSpawningCleanly) {
    content.write("mods/scripts/kill.lua", "function onSpawnNote() callMethod('KillNotes', {}) end");
    // In a child process: taking the queue apart under the spawn loop used to crash the game.
    EXPECT_EXIT(
        {
            PlayState& ps =
                bootWith(R"([{"mustHitSection": true, "sectionNotes": [[100, 0], [200, 1], [300, 2]]}])");
            runUntilClock(500);
            std::_Exit(ps.unspawnNotes.empty() && ps.notes->length() == 0 ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

// The first spawn removes the notes at 100, 200 and 300 from under the loop, which shifts the
// later ones forward in the queue. A loop that kept counting by position would then pass over 2500
// or 2600. The `done` flag limits the clearing to one call.
TEST_F(PlayStateNotesTest, ASpawnHookThatClearsEarlierNotesSkipsNoLaterOne) {
    content.write("mods/scripts/clear.lua",
                  "done = false\n"
                  "function onSpawnNote()\n"
                  "  if not done then done = true; callMethod('clearNotesBefore', {950}) end\n"
                  "end");
    PlayState& ps = bootWith(
        R"([{"mustHitSection": true, "sectionNotes": [[100, 0], [200, 1], [300, 2], [2500, 3], [2600, 0]]}])");
    // Fetched while the positions still match the chart; the hook changes them.
    const core::Ref<Note> late = ps.unspawnNotes[3], later = ps.unspawnNotes[4];
    runUntilClock(1000);
    EXPECT_TRUE(late->spawned);
    EXPECT_TRUE(later->spawned);
    EXPECT_EQ(ps.notes->length(), 2);
    EXPECT_TRUE(ps.unspawnNotes.empty());
}

// A negative number, a string and null are not lanes, so those notes vanish without stopping the
// load. A hold of 1e12 ms would need 8 billion pieces of 125 ms, so the count is capped at 10000.
TEST_F(PlayStateNotesTest, BadLanesAreSkippedAndEndlessHoldsAreCut) {
    PlayState& ps = bootWith(R"([{"mustHitSection": true, "sectionNotes": [
        [4000, -1], [4000, "left"], [4000, null], [4100, 2], [5000, 0, 1e12]]}])");
    ASSERT_EQ(heads(ps).size(), 2u);
    EXPECT_EQ(heads(ps)[0]->noteData, 2);
    EXPECT_EQ(heads(ps)[1]->tail.length(), 10000);
}

} // namespace
