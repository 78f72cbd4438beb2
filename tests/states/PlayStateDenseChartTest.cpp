#include "PlayStateFixture.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Conductor.hpp"
#include "backend/SaveVariables.hpp"
#include "objects/Note.hpp"
#include "quarvlua/MarvikLua.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using backend::Conductor;
using playstatetest::PlayStateFixture;
using states::PlayState;

// A busy song: a sparse start, ten seconds with a note every 0.6 ms over both sides (a tempo
// change in the middle of it), long holds on every lane running through it, and a sparse end.
constexpr double kDenseStart = 2000, kDenseEnd = 12000, kSongEnd = 16000;

core::Value denseSections() {
    core::Value first = core::Value::array(), second = core::Value::array();
    int index = 0;
    auto add = [&](double time, int lane, double sustain) {
        core::Value& list = time < 7000 ? first : second;
        // Every seventh note sings nothing, as a mod's "No Animation" notes do.
        list.push(index++ % 7 == 3 ? core::Value::array({time, lane, sustain, "No Animation"})
                                   : core::Value::array({time, lane, sustain}));
    };
    for (int lane = 0; lane < 8; ++lane)
        add(kDenseStart - 500 + 37 * lane, lane, 9000);
    for (double t = 0; t < kSongEnd; t += t >= kDenseStart && t < kDenseEnd ? 0.6 : 2)
        add(t, index % 8, 0);
    auto section = [](core::Value notes, bool changeBPM) {
        return core::Value::object({{"sectionNotes", notes},
                                    {"mustHitSection", true},
                                    {"sectionBeats", 28},
                                    {"changeBPM", changeBPM},
                                    {"bpm", 180}});
    };
    // 28 beats at 240 bpm are 7 s: the tempo changes at 7 s, inside the dense part.
    return core::Value::array({section(first, false), section(second, true)});
}

// What the chart holds, counted from the notes the level made.
struct Counts {
    int playerHeads = 0, playerPieces = 0, opponentHeads = 0, opponentPieces = 0;
    bool operator==(const Counts&) const = default;
};

class PlayStateDenseChartTest : public PlayStateFixture {
  protected:
    void SetUp() override {
        PlayStateFixture::SetUp();
        quarvlua::MarvikLua::resetForTests();
        // One clear popup at a time keeps a busy song's run short; the hits are what is checked.
        backend::ClientPrefs::data->comboStacking = false;
        silentSound("songs/dense-song/Inst", kSongEnd / 1000 + 3);
        content.write("mods/scripts/hits.lua",
                      "heads, pieces, oppHeads, oppPieces, missed = 0, 0, 0, 0, 0\n"
                      "function goodNoteHit(id, lane, kind, sustain)\n"
                      "  if sustain then pieces = pieces + 1 else heads = heads + 1 end\n"
                      "end\n"
                      "function opponentNoteHit(id, lane, kind, sustain)\n"
                      "  if sustain then oppPieces = oppPieces + 1 else oppHeads = oppHeads + 1 end\n"
                      "end\n"
                      "function noteMiss() missed = missed + 1 end\n"
                      "function counts() return {heads, pieces, oppHeads, oppPieces, missed} end\n");
        // Scripts that do a little work every frame and on every hit, as mods do.
        content.write(
            "mods/scripts/frames.lua",
            "frames, lastHit = 0, 0\n"
            "function onUpdate(elapsed) frames = frames + 1 end\n"
            "function goodNoteHit(id) lastHit = getPropertyFromGroup('notes', id, 'strumTime') end\n");
        content.write("mods/scripts/score.lua",
                      "best = 0\n"
                      "function onUpdate(elapsed) best = math.max(best, getProperty('combo')) end\n"
                      "function goodNoteHit() setProperty('health', 1) end\n");
        chart(R"({"song": "Dense Song", "bpm": 240, "speed": 1})");
        PlayState::SONG.data.set("notes", denseSections());
    }
    void TearDown() override {
        quarvlua::MarvikLua::resetForTests();
        PlayStateFixture::TearDown();
    }

    // Frames of `frame` seconds until every note has left.
    void playThrough(PlayState& ps, double frame) {
        for (double t = 0; t < 60 && (!ps.unspawnNotes.empty() || ps.notes->length() > 0); t += frame)
            game.step(frame);
        ASSERT_TRUE(ps.unspawnNotes.empty());
        ASSERT_EQ(ps.notes->length(), 0);
    }
    // The counting script's figures: player heads and pieces hit, opponent heads and pieces hit,
    // and misses.
    static std::pair<Counts, int> scriptCounts(const PlayState& ps) {
        for (const auto& script : ps.luaArray) {
            if (!script->scriptName.ends_with("hits.lua")) continue;
            const core::Value got = script->call("counts");
            return {{got.at(0).toInt(), got.at(1).toInt(), got.at(2).toInt(), got.at(3).toInt()},
                    got.at(4).toInt()};
        }
        ADD_FAILURE() << "the counting script did not start";
        return {};
    }

    // Booting runs a frame, which may already have spawned the first notes.
    static std::vector<objects::Note*> allNotes(const PlayState& ps) {
        std::vector<objects::Note*> out;
        for (const auto& note : ps.notes->members)
            out.push_back(note.get());
        for (const auto& note : ps.unspawnNotes)
            out.push_back(note.get());
        return out;
    }
    static Counts chartCounts(const PlayState& ps) {
        Counts c;
        for (const objects::Note* note : allNotes(ps)) {
            if (note->mustPress)
                ++(note->isSustainNote ? c.playerPieces : c.playerHeads);
            else
                ++(note->isSustainNote ? c.opponentPieces : c.opponentHeads);
        }
        return c;
    }
    // The longest stretch (ms) during which the spawn window holds at least `least` heads.
    static double crowdedSpan(const PlayState& ps, int least) {
        std::vector<double> heads;
        for (const objects::Note* note : allNotes(ps))
            if (!note->isSustainNote) heads.push_back(note->strumTime);
        std::sort(heads.begin(), heads.end());
        double first = -1, last = -1;
        for (std::size_t i = 0; i + least <= heads.size(); ++i) {
            if (heads[i + least - 1] - heads[i] >= ps.spawnTime) continue;
            if (first < 0) first = heads[i];
            last = heads[i];
        }
        return first < 0 ? 0 : last - first;
    }
};

class PlayStateDenseBotplayTest : public PlayStateDenseChartTest,
                                  public ::testing::WithParamInterface<double> {
  protected:
    void SetUp() override {
        PlayStateDenseChartTest::SetUp();
        backend::ClientPrefs::data->gameplaySettings.set("botplay", true);
    }
};

TEST_P(PlayStateDenseBotplayTest, BotplayHitsEveryNoteOfABusySongWhateverTheFrameLength) {
    PlayState& ps = boot();
    const Counts chart = chartCounts(ps);
    ASSERT_GE(allNotes(ps).size(), 20000u);
    ASSERT_GE(crowdedSpan(ps, 2000), 5000);
    ASSERT_GT(chart.playerPieces, 300);
    ASSERT_EQ(ps.luaArray.size(), 3u);

    playThrough(ps, GetParam());
    const auto [scripts, misses] = scriptCounts(ps);
    EXPECT_EQ(scripts, chart) << "player heads " << scripts.playerHeads << "/" << chart.playerHeads
                              << ", pieces " << scripts.playerPieces << "/" << chart.playerPieces
                              << ", opponent heads " << scripts.opponentHeads << "/" << chart.opponentHeads
                              << ", pieces " << scripts.opponentPieces << "/" << chart.opponentPieces;
    EXPECT_EQ(misses, 0);
    EXPECT_EQ(ps.songMisses, 0);
    EXPECT_EQ(ps.combo, std::min(chart.playerHeads, 9999));
}

// 60, 20 and 10 frames a second, and frames whose song clock moves 0.4 s at once: the game's
// step is capped at 0.1 s while the music, and the clock with it, runs on.
INSTANTIATE_TEST_SUITE_P(FrameLengths, PlayStateDenseBotplayTest, ::testing::Values(1.0 / 60, 0.05, 0.1, 0.4),
                         [](const auto& info) {
                             return std::to_string(static_cast<int>(info.param * 1000 + 0.5)) + "ms";
                         });

TEST_F(PlayStateDenseChartTest, WithKeysEveryNoteTheFramesCarryPastIsMissedOnce) {
    // Nobody presses; practice keeps the song going through thousands of misses.
    backend::ClientPrefs::data->gameplaySettings.set("practice", true);
    PlayState& ps = boot();
    const Counts chart = chartCounts(ps);
    playThrough(ps, 0.4);
    const auto [scripts, misses] = scriptCounts(ps);
    EXPECT_EQ(scripts.playerHeads + scripts.playerPieces, 0);
    EXPECT_EQ(scripts.opponentHeads, chart.opponentHeads);
    EXPECT_EQ(scripts.opponentPieces, chart.opponentPieces);
    EXPECT_EQ(misses, chart.playerHeads + chart.playerPieces);
    EXPECT_EQ(ps.songMisses, misses);
}

} // namespace
