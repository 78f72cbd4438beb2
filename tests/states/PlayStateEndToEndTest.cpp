// The bundled demo song played through from freeplay, headless: perfectly, not at all, and not at
// all with practice on.

#include "ManifestResources.hpp"
#include "app/BundledContent.hpp"
#include "backend/Achievements.hpp"
#include "backend/BaseStage.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/Conductor.hpp"
#include "backend/Controls.hpp"
#include "backend/Difficulty.hpp"
#include "backend/Highscore.hpp"
#include "backend/Paths.hpp"
#include "backend/SaveVariables.hpp"
#include "backend/Song.hpp"
#include "objects/Character.hpp"
#include "objects/Note.hpp"
#include "states/FreeplayState.hpp"
#include "states/PlayState.hpp"
#include "substates/GameOverSubstate.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/addons/transition/FlxTransitionableState.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/openfl/utils/Assets.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/text/FlxText.hpp"
#include "flixel/util/FlxSave.hpp"

#include "support/ContentRoot.hpp"
#include "support/Game.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace FlxKey = flixel::input::keyboard::FlxKey;
using backend::Conductor;
using flixel::FlxG;
using states::PlayState;

// Indexed by a note's noteData, so the order must follow the lanes 0 to 3.
const int kLaneKeys[] = {FlxKey::LEFT, FlxKey::DOWN, FlxKey::UP, FlxKey::RIGHT};

struct Fired {
    std::string name, value1;
    double clock;
    std::string bfAnim;
};

class FiredEvents : public backend::BaseStage {
  public:
    void eventCalled(const std::string& name, const std::string& v1, const std::string&, std::optional<double>,
                     std::optional<double>, double) override {
        // The animation is read as the event arrives, so a test can tell what boyfriend was doing
        // at that moment; an absent play state or boyfriend gives an empty name.
        auto* ps = PlayState::instance;
        fired.push_back({name, v1, Conductor::songPosition, ps && ps->boyfriend ? ps->boyfriend->getAnimationName() : ""});
    }
    std::vector<Fired> fired;
};

// What the play state showed on its last frame.
struct Last {
    int combo = 0, score = 0, misses = 0, hits = 0, sicks = 0;
    double health = 0, percent = 0;
    std::string ratingName, ratingFC, scoreText;
};

class PlayStateEndToEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(gametest::openBundledContent(content.path()), 3);
        backend::Controls::instance = core::make<backend::Controls>();
        backend::ClientPrefs::loadDefaultKeys();
        backend::Achievements::init();
        backend::Difficulty::resetList();
        save = core::make<flixel::util::FlxSave>();
        ASSERT_TRUE(save->bind("end-to-end"));
        flixel::addons::transition::FlxTransitionableState::skipNextTransIn = true;
        flixel::addons::transition::FlxTransitionableState::skipNextTransOut = true;
        // Must be in place before start() boots the play state, which is handed no chart of its
        // own.
        PlayState::SONG = backend::Song::loadFromJson("tindlewop");
        PlayState::storyDifficulty = 1;
        PlayState::isStoryMode = false;
    }
    void TearDown() override {
        // FlxG::save was given a plain pointer to the object the fixture's save keeps alive, so it
        // is cleared while that object still exists.
        FlxG::save = nullptr;
        backend::Controls::instance = nullptr;
        PlayState::resetForTests();
        gametest::closeBundledContent();
    }
    PlayState& start() {
        PlayState& ps = game.boot<PlayState>();
        FlxG::save = save.get();
        events = backend::BaseStage::add<FiredEvents>();
        return ps;
    }
    // Copies values out of the play state because it is gone by the time a finished song's results
    // are checked.
    void sample(const PlayState& ps) {
        last.combo = ps.combo;
        last.score = ps.songScore;
        last.misses = ps.songMisses;
        last.hits = ps.songHits;
        last.health = ps.get_health();
        last.percent = ps.ratingPercent;
        last.ratingName = ps.ratingName;
        last.ratingFC = ps.ratingFC;
        last.scoreText = ps.scoreTxt ? ps.scoreTxt->get_text() : "";
        last.sicks = ps.ratingsData.empty() ? 0 : ps.ratingsData[0]->hits;
    }
    // Frames until the play state has gone (or `limit` seconds pass); `each` runs before every frame.
    template <class F> void playThrough(PlayState& ps, double limit, F each) {
        // Only the address is compared, so ps is not read once another state has replaced it.
        // Sampling comes before the step, so last holds the figures from before the frame that
        // left the state.
        for (double t = 0; t < limit && game.state<PlayState>() == &ps; t += test::Game::kFrame) {
            sample(ps);
            each();
            game.step();
        }
    }

    test::Game game;
    test::ContentRoot content;
    core::Ref<flixel::util::FlxSave> save;
    core::Ref<FiredEvents> events;
    Last last;
};

TEST_F(PlayStateEndToEndTest, APerfectPlayOfTindlewopIsAllSicksAndSaved) {
    PlayState& ps = start();
    // Every player note's key goes down at the music time of its note and stays down over its hold.
    struct KeyEvent {
        double musicMs;
        int lane;
        bool down;
    };
    std::vector<KeyEvent> keys;
    std::vector<const objects::Note*> heads;
    // Collected before playThrough, since notes leave unspawnNotes as the song runs.
    for (const auto& note : ps.unspawnNotes) {
        if (!note->mustPress) continue;
        if (!note->isSustainNote) {
            heads.push_back(note.get());
            keys.push_back({note->strumTime, note->noteData, true});
        }
    }
    // A release comes 40 ms after the last hold piece: a head at 1000 whose last piece is at 1300
    // is let go at 1340. A head without pieces is let go 40 ms after its own time.
    for (const objects::Note* head : heads) {
        double end = head->strumTime;
        for (const auto& note : ps.unspawnNotes)
            if (note->isSustainNote && note->parent.get() == head) end = std::max(end, note->strumTime);
        keys.push_back({end + 40, head->noteData, false});
    }
    // The playback loop only moves forward, so presses and releases need one list in time order.
    // The releases were appended last, and the stable sort therefore keeps a press ahead of a
    // release with the same time.
    std::stable_sort(keys.begin(), keys.end(), [](const KeyEvent& a, const KeyEvent& b) { return a.musicMs < b.musicMs; });
    ASSERT_EQ(heads.size(), 100u);

    std::size_t next = 0;
    playThrough(ps, 200, [&] {
        flixel::sound::FlxSound* music = FlxG::sound->music.get();
        // Without music there is no position to map the key times from.
        if (ps.startingSong || !music) return;
        const double now = game.clock().nowMs();
        while (next < keys.size()) {
            // Turns music time into clock time. With the clock at 5000, the music at 3000, pitch 1
            // and a 16.67 ms frame, a key due at 3010 gets stamp 5010 and is queued now; one due
            // at 3020 gets 5020, past 5016.67, and waits. A stamp already behind the clock is
            // moved to just after now.
            const double stamp = now + (keys[next].musicMs - music->get_time()) / music->get_pitch();
            if (stamp > now + test::Game::kFrame * 1000) break;
            if (keys[next].down)
                game.holdAt(kLaneKeys[keys[next].lane], std::max(stamp, now + 1e-6));
            else
                game.releaseAt(kLaneKeys[keys[next].lane], std::max(stamp, now + 1e-6));
            ++next;
        }
    });

    EXPECT_EQ(last.sicks, 100);
    EXPECT_EQ(last.combo, 100);
    EXPECT_EQ(last.misses, 0);
    // This works out at 350 for each of the 100 heads.
    EXPECT_EQ(last.score, 35000);
    EXPECT_DOUBLE_EQ(last.percent, 1);
    EXPECT_EQ(last.ratingName, "Perfect!!");
    EXPECT_EQ(last.ratingFC, "SFC");
    EXPECT_DOUBLE_EQ(last.health, 2);
    EXPECT_EQ(last.scoreText, "Score: 35000 | Misses: 0 | Rating: Perfect!! (100%) - SFC\n");
    const auto hey = std::find_if(events->fired.begin(), events->fired.end(), [](const Fired& f) { return f.name == "Hey!"; });
    ASSERT_NE(hey, events->fired.end());
    // The event is expected on the first frame at or past 31500 ms, hence a tolerance of one
    // frame.
    EXPECT_NEAR(hey->clock, 31500, 1000.0 / 60 + 1e-6);
    EXPECT_EQ(hey->bfAnim, "hey");
    EXPECT_EQ(events->fired.size(), 4u);
    EXPECT_TRUE(backend::Achievements::isUnlocked("ur_good"));
    EXPECT_EQ(backend::Highscore::getScore("Tindlewop", 1), 35000);
    EXPECT_DOUBLE_EQ(backend::Highscore::getRating("Tindlewop", 1), 1);
    game.run(0.2);
    EXPECT_TRUE(game.stateIs<states::FreeplayState>());
}

TEST_F(PlayStateEndToEndTest, WithNoKeysTheTwentySecondMissOpensTheGameOverScreen) {
    PlayState& ps = start();
    // The play state stays in place under the game over screen, so the loop watches for a substate
    // instead of a change of state.
    for (double t = 0; t < 120 && !ps.subState(); t += test::Game::kFrame) {
        sample(ps);
        game.step();
    }
    ASSERT_NE(dynamic_cast<substates::GameOverSubstate*>(ps.subState()), nullptr);
    EXPECT_EQ(ps.songMisses, 22);
    // 22 misses at -10 points each give -220. On health, 22 times 0.0475 is 1.045, which takes a
    // health of 1 down to -0.045.
    EXPECT_EQ(ps.songScore, -220);
    EXPECT_NEAR(ps.get_health(), -0.045, 1e-9);
    EXPECT_EQ(PlayState::deathCounter, 1);
    // One frame before, the miss had happened and the death check had not.
    EXPECT_EQ(last.misses, 22);
}

TEST_F(PlayStateEndToEndTest, WithPracticeOnAndNoKeysEveryNoteIsMissedAndTheSongEnds) {
    backend::ClientPrefs::data->gameplaySettings.set("practice", true);
    PlayState& ps = start();
    playThrough(ps, 200, [] {});
    // The 100 heads counted in the perfect run plus 33 hold pieces, each missed once.
    EXPECT_EQ(last.misses, 133);
    // Without practice the misses cost 10 points each; here the score stays at 0.
    EXPECT_EQ(last.score, 0);
    EXPECT_EQ(last.ratingName, "You Suck!");
    EXPECT_EQ(last.ratingFC, "Clear");
    EXPECT_EQ(PlayState::deathCounter, 0);
    game.run(0.2);
    EXPECT_TRUE(game.stateIs<states::FreeplayState>());
}

} // namespace
