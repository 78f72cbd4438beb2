// The demo song played headless with a Lua song script and an HScript stage script of a global
// mod: both make sprites, count hits, and the Lua one tweens, plays a sound and keeps lane 3.

#include "ScriptsEndToEnd.hpp"

#include "backend/Conductor.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "objects/Note.hpp"
#include "quarvlua/DebugLuaText.hpp"
#include "quarvlua/MarvikLua.hpp"
#include "states/FreeplayState.hpp"

#include "support/ContentRoot.hpp"
#include "support/Game.hpp"

#include <algorithm>
#include <vector>

namespace scripttest {
namespace {

namespace FlxKey = flixel::input::keyboard::FlxKey;
using flixel::FlxG;
using states::PlayState;

// Indexed by a note's noteData, so lane 3 is RIGHT. The keys count as lane presses through the
// default bindings that layE2eMod loads.
const int kLaneKeys[] = {FlxKey::LEFT, FlxKey::DOWN, FlxKey::UP, FlxKey::RIGHT};

// What the scripts left on the play state at one moment.
struct Seen {
    // Holds plain copies and no pointers, so the last snapshot can still be checked after the play
    // state has been left.
    bool luaBoxInMembers = false, hxBoxInMembers = false, redLine = false;
    double luaBoxX = 0, luaBoxAlpha = 0;
    std::uint32_t hxPixel = 0;
    std::string tweenDone, soundDone;
    int luaHits[4] = {}, hxHits[4] = {}, luaHeads[4] = {};
    int misses = 0;
};

class ScriptsEndToEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(gametest::openBundledContent(content.path()), 3);
        layE2eMod(content.path());
    }
    void TearDown() override {
        backend::Controls::instance = nullptr;
        PlayState::resetForTests();
        gametest::closeBundledContent();
    }

    // Variables are searched before sprite tags, so a variable wins when both have the name. The
    // result is null if the name is absent or isn't a sprite, and the caller doesn't own it.
    static flixel::FlxSprite* tagged(const PlayState& ps, const char* name) {
        const core::Value* v = ps.variables.asMap().findText(name);
        if (!v) v = ps.modchartSprites.asMap().findText(name);
        return v ? dynamic_cast<flixel::FlxSprite*>(v->payload()) : nullptr;
    }
    // A counter that was never set, or isn't a number, reads as 0, just like one without hits.
    static int count(const PlayState& ps, const std::string& name) {
        const core::Value* v = ps.variables.asMap().findText(name);
        return v && v->isNumber() ? v->toInt() : 0;
    }
    static std::string text(const PlayState& ps, const char* name) {
        const core::Value* v = ps.variables.asMap().findText(name);
        return v && v->isString() ? v->asString() : "";
    }
    // Looks at the state's direct members only; a sprite inside one of its groups would not be
    // found. Null gives false.
    static bool inMembers(const PlayState& ps, const flixel::FlxSprite* s) {
        return s &&
               std::any_of(ps.members.begin(), ps.members.end(), [&](const auto& m) { return m.get() == s; });
    }
    // Reads only, and copes with boxes that don't exist yet, so it can be called from the first
    // frame on. Whatever is missing keeps the defaults of Seen.
    static Seen look(const PlayState& ps) {
        Seen out;
        flixel::FlxSprite* luaBox = tagged(ps, "luaBox");
        flixel::FlxSprite* hxBox = tagged(ps, "hxBox");
        out.luaBoxInMembers = inMembers(ps, luaBox);
        out.hxBoxInMembers = inMembers(ps, hxBox);
        if (luaBox) out.luaBoxX = luaBox->x, out.luaBoxAlpha = luaBox->get_alpha();
        if (hxBox && hxBox->get_graphic() && hxBox->get_graphic()->bitmap)
            out.hxPixel = hxBox->get_graphic()->bitmap->getPixel32(10, 10);
        out.tweenDone = text(ps, "tweenDone");
        out.soundDone = text(ps, "soundDone");
        for (int lane = 0; lane < 4; ++lane) {
            out.luaHits[lane] = count(ps, "luaHits" + std::to_string(lane));
            out.hxHits[lane] = count(ps, "hxHits" + std::to_string(lane));
            out.luaHeads[lane] = count(ps, "luaHeads" + std::to_string(lane));
        }
        if (ps.luaDebugGroup)
            for (const auto& line : ps.luaDebugGroup->members)
                if (line && line->get_color().value == static_cast<std::int32_t>(0xFFFF0000u))
                    out.redLine = true;
        out.misses = ps.songMisses;
        return out;
    }

    test::Game game;
    test::ContentRoot content;
};

TEST_F(ScriptsEndToEndTest, LuaAndHScriptPlayAlongWithTheDemoSong) {
    PlayState& ps = game.boot<PlayState>();
    ASSERT_EQ(ps.luaArray.size(), 1u);
    ASSERT_EQ(ps.hscriptArray.size(), 1u);

    // Every player note's key goes down at its music time and stays down over its hold.
    struct KeyEvent {
        double musicMs;
        int lane;
        bool down;
    };
    // Built before the first step, while the whole chart is still waiting to be spawned.
    std::vector<KeyEvent> keys;
    int laneThreeHeads = 0;
    for (const auto& head : ps.unspawnNotes) {
        // Hold pieces get no events of their own; they only push back the release of the head they
        // belong to.
        if (!head->mustPress || head->isSustainNote) continue;
        double end = head->strumTime;
        for (const auto& note : ps.unspawnNotes)
            if (note->isSustainNote && note->parent.get() == head.get()) end = std::max(end, note->strumTime);
        keys.push_back({head->strumTime, head->noteData, true});
        // The key is let go 40 ms after the last piece. A head at 1000 with pieces up to 1450 is
        // pressed at 1000 and released at 1490; a note without a hold is released at 1040.
        keys.push_back({end + 40, head->noteData, false});
        laneThreeHeads += head->noteData == 3;
    }
    // Without a head in lane 3, the checks on that lane and on the misses would pass without
    // proving anything.
    ASSERT_GT(laneThreeHeads, 0);
    // The loop below walks the events once and stops at the first that is too far ahead, so they
    // must be in time order. Equal times stay in the order they were added.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const KeyEvent& a, const KeyEvent& b) { return a.musicMs < b.musicMs; });

    const double middle =
        ps.unspawnNotes.empty() ? 0 : ps.unspawnNotes[ps.unspawnNotes.size() / 2]->strumTime;
    Seen halfway, last;
    bool sawHalfway = false;
    std::size_t next = 0;
    // Ends when the song hands over to another state, or after 200 seconds of game time if it
    // never does. The snapshot is taken before the step because the step may replace the play
    // state, and ps must not be read after that.
    for (double t = 0; t < 200 && game.state<PlayState>() == &ps; t += test::Game::kFrame) {
        last = look(ps);
        flixel::sound::FlxSound* music = FlxG::sound->music.get();
        if (!ps.startingSong && music) {
            if (!sawHalfway && music->get_time() >= middle) {
                halfway = last;
                sawHalfway = true;
            }
            const double now = game.clock().nowMs();
            while (next < keys.size()) {
                // Turns music time into clock time. With the clock at 5000, the music at 2000 and
                // an event at 2010, the stamp is 5010 at pitch 1 and 5005 at pitch 2. Events
                // beyond the coming frame wait, since the music position is read again each time.
                const double stamp = now + (keys[next].musicMs - music->get_time()) / music->get_pitch();
                if (stamp > now + test::Game::kFrame * 1000) break;
                const int key = kLaneKeys[keys[next].lane];
                // An event that is already due is stamped just after the present moment, so no
                // input is dated in the past.
                if (keys[next].down)
                    game.holdAt(key, std::max(stamp, now + 1e-6));
                else
                    game.releaseAt(key, std::max(stamp, now + 1e-6));
                ++next;
            }
        }
        game.step();
    }
    // If the middle were never reached, the halfway snapshot would hold only defaults and its
    // checks would mislead.
    ASSERT_TRUE(sawHalfway);

    for (const Seen* seen : {&halfway, &last}) {
        SCOPED_TRACE(seen == &halfway ? "halfway" : "last frame");
        EXPECT_TRUE(seen->luaBoxInMembers);
        EXPECT_DOUBLE_EQ(seen->luaBoxX, 400);
        EXPECT_DOUBLE_EQ(seen->luaBoxAlpha, 0.5);
        EXPECT_TRUE(seen->hxBoxInMembers);
        EXPECT_EQ(seen->hxPixel, 0xFFFF0000u);
        EXPECT_EQ(seen->tweenDone, "luaMove");
        EXPECT_EQ(seen->soundDone, "luaTick");
        // The two scripts count on their own, so equal numbers show that both were told of the
        // same hits.
        for (int lane = 0; lane < 3; ++lane) {
            EXPECT_GT(seen->luaHits[lane], 0) << lane;
            EXPECT_EQ(seen->luaHits[lane], seen->hxHits[lane]) << lane;
        }
        // Holding the key still takes the holds of lane 3; no press reaches a note there.
        EXPECT_EQ(seen->luaHeads[3], 0);
        EXPECT_EQ(seen->luaHits[3], seen->hxHits[3]);
        EXPECT_FALSE(seen->redLine);
    }
    // Each lane 3 head goes unhit and costs at least one miss. It is a lower bound because other
    // misses may be added to it.
    EXPECT_GE(last.misses, laneThreeHeads);
    // Gives the change of state a moment to finish. The song was started outside story mode, so it
    // leads back to the freeplay list.
    game.run(0.2);
    EXPECT_TRUE(game.stateIs<states::FreeplayState>());
}

} // namespace
} // namespace scripttest
