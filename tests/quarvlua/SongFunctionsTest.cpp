/*
 * Boots a song state, runs short Lua snippets against it and compares what they return, what the
 * hooks record and what the C++ state holds afterwards. Charts, images, sounds and dialogue files
 * are written before boot(), so that they are in place when the song loads. eval turns one Lua
 * expression into text, listener sends hook calls into the inherited calls list, and exitTo holds
 * the steps shared by the two exit tests. Tests that leave the song look at the old state first
 * and then run the game briefly, because the switch to the next state happens while frames run.
 */
#include "ScriptFixture.hpp"

#include "backend/Conductor.hpp"
#include "backend/Paths.hpp"
#include "objects/Character.hpp"
#include "states/FreeplayState.hpp"
#include "states/StoryMenuState.hpp"

#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/addons/transition/FlxTransitionableState.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/text/FlxText.hpp"

#include <algorithm>

using core::Value;
using quarvlua::MarvikLua;
using states::PlayState;

namespace scripttest {
namespace {

// The tests call eval and listener after boot(), once there is a song for the scripts to act on.
class SongFunctionsTest : public ScriptFixture {
  protected:
    // What a Lua expression gives as text ("nil" for nothing), run with debug messages on.
    std::string eval(const std::string& expression) {
        // The inner parentheses cut the expression down to exactly one value, so a function that
        // returns nothing becomes nil instead of leaving tostring without an argument, which Lua
        // treats as an error. Because nil counts as false, tests can chain calls as "a() or b()":
        // b runs since a gave nothing.
        return lua("luaDebugMode = true\nfunction f() return tostring((" + expression + ")) end")
            ->call("f")
            .toString();
    }
    // A script that notes the countdown, song-end and event hooks it hears.
    void listener() {
        // onEndSong returns Function_Stop, so a test can end the song and still go on using the
        // same play state.
        lua("function onStartCountdown() record('countdown') end\n"
            "function onEndSong() record('end') return Function_Stop end\n"
            "function onEvent(n, v1, v2) record(n, v1, v2) end");
    }
    // Returns after the frames that carry the switch, so the caller only has to check which state
    // was reached.
    void exitTo(bool story);
    // Compares whole lines, so the expected text must match a shown line exactly.
    bool shown(const std::string& line) {
        const std::vector<std::string> all = lines();
        return std::find(all.begin(), all.end(), line) != all.end();
    }
};

// Score, misses and hits are whole numbers to scripts, and a change made by one script must be
// visible in another.
TEST_F(SongFunctionsTest, ScoreHealthAndRatingReachEveryScriptAtOnce) {
    boot();
    // Loaded before anything changes, so the values it peeks at later can only have come from
    // updates pushed to it.
    auto other = lua("function peek() return tostring(score) .. '/' .. tostring(misses) end");
    const std::string scoreText = play->scoreTxt->get_text();

    // The rows work on one running song, so their order matters. The score goes from 150 to -20.5,
    // which is cut toward zero to -20 rather than rounded down to -21; addScore() without an
    // argument then leaves it at -20. Likewise 1.9 misses count as 1 and 7.8 hits as 7, while
    // health keeps its fraction: 1.5 - 0.25 = 1.25.
    struct Case {
        std::string expression;
        std::string expected;
    } cases[] = {
        // The caller's own `score` already holds the new value when addScore returns.
        {"(function() addScore(150) return getScore() .. ',' .. score end)()", "150,150"},
        {"(function() addMisses(1.9) return getMisses() end)()", "1"},
        {"(function() addHits(2) setHits(7.8) return getHits() .. ',' .. hits end)()", "7,7"},
        {"(function() setScore(-20.5) return getScore() end)()", "-20"},
        {"(function() setHealth(1.5) addHealth(-0.25) return getHealth() end)()", "1.25"},
        {"(function() addScore() return getScore() end)()", "-20"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(eval(c.expression), c.expected) << c.expression;
    // The other script never called a setter, yet it sees the final score and the single miss from
    // the table.
    EXPECT_EQ(other->call("peek").toString(), "-20/1");
    EXPECT_DOUBLE_EQ(play->get_health(), 1.25);

    // The rating setters only write the fields; the text follows at the next recomputation.
    const std::string before = play->scoreTxt->get_text();
    EXPECT_NE(before, scoreText);
    // The setters return nothing, so "or" runs the three of them in turn.
    eval("setRatingName('Splendid') or setRatingFC('GFC') or setRatingPercent(0.5)");
    EXPECT_EQ(play->ratingName, "Splendid");
    EXPECT_EQ(play->ratingFC, "GFC");
    EXPECT_DOUBLE_EQ(play->ratingPercent, 0.5);
    EXPECT_EQ(play->scoreTxt->get_text(), before);
    // The script global is not touched by the setter either: it keeps its starting "?" although
    // the field already says "Splendid".
    EXPECT_EQ(other->lua->getGlobal("ratingName").toString(), "?");
}

// The functions differ in how they read a character tag: some ignore case, one does not, and
// unknown tags fall back to the player.
TEST_F(SongFunctionsTest, CharacterTagsFollowTheirTables) {
    character("pico");
    boot();
    // Moving one group along x and another along y gives the two values the table can recognise,
    // -300 and 40.
    play->dadGroup->set_x(-300);
    play->gfGroup->set_y(40);
    // The checks further down read the danced flag to tell which character a call reached.
    for (objects::Character* c : {play->boyfriend.get(), play->dad.get(), play->gf.get()})
        c->danceIdle = true;

    // Position tags ignore case, and 'nobody' ends up at the player's group. cameraSetTarget does
    // not ignore case: it gives true for 'dad' and false for 'Dad'. The setCharacterY row returns
    // nothing, so "or" goes on to read the group's y back.
    struct Case {
        std::string expression;
        std::string expected;
    } cases[] = {
        {"getCharacterX('Opponent')", "-300"},
        {"getCharacterX('DAD')", "-300"},
        {"getCharacterY('girlfriend')", "40"},
        {"getCharacterX('nobody') == getProperty('boyfriendGroup.x')", "true"},
        {"setCharacterY('opponent', 12) or getProperty('dadGroup.y')", "12"},
        {"cameraSetTarget('Dad')", "false"},
        {"cameraSetTarget('dad')", "true"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(eval(c.expression), c.expected) << c.expression;
    // Moving the group to y = 12 carries its member along: the distance between them is still the
    // character's own vertical offset.
    EXPECT_DOUBLE_EQ(play->dad->y - play->dadGroup->y, play->dad->positionArray.at(1).toFloat());

    // "opponent" is no dancer's tag: the player dances.
    eval("characterDance('opponent')");
    EXPECT_TRUE(play->boyfriend->danced);
    EXPECT_FALSE(play->dad->danced);
    eval("characterDance('Dad')");
    EXPECT_TRUE(play->dad->danced);
    eval("characterDance('GF')");
    EXPECT_TRUE(play->gf->danced);

    // The upper-case type is understood, and the character lands in the girlfriend's map alone,
    // not in the player's, which is the fallback for unknown tags elsewhere.
    eval("addCharacterToList('pico', 'GF')");
    EXPECT_TRUE(play->gfMap.asMap().exists(Value("pico")));
    EXPECT_FALSE(play->boyfriendMap.asMap().exists(Value("pico")));
}

// Follows which hooks fire when a script triggers an event, starts the countdown, asks for a video
// or ends the song.
TEST_F(SongFunctionsTest, EventsCountdownEndAndVideo) {
    // Both notes lie seconds ahead of the position set below, so they are still waiting when
    // endSong() is called.
    chart(R"({"notes": [{"sectionNotes": [[5000, 0, 0], [6000, 1, 0]], "mustHitSection": true,
              "sectionBeats": 4}]})");
    boot();
    listener();
    // Drops whatever was recorded up to here, so the comparison below sees only the three calls
    // that follow.
    calls.clear();
    // No frame runs before getSongPosition() is read, so exactly this value must come back.
    backend::Conductor::songPosition = 1234;
    eval("triggerEvent('Ping', 5, 2.5)");
    eval("startCountdown()");
    eval("startVideo('intro')");
    // The second "countdown" comes from startVideo: with no video to show and the song not ending,
    // it carries on with the countdown.
    EXPECT_EQ(calls, (std::vector<std::string>{"Ping,5,2.5", "countdown", "countdown"}));
    EXPECT_EQ(eval("getSongPosition()"), "1234");

    // The song's end takes the notes away first, even when a script vetoes it.
    calls.clear();
    // A note may be waiting or already on the stage, so the two lists are counted together; this
    // proves there is something for endSong() to remove.
    EXPECT_GT(play->unspawnNotes.size() + play->notes->members.size(), 0u);
    EXPECT_EQ(eval("endSong()"), "true");
    EXPECT_EQ(calls, (std::vector<std::string>{"end"}));
    EXPECT_EQ(play->unspawnNotes.size(), 0u);

    calls.clear();
    // With endingSong set, the same startVideo call carries on with the song's end instead of the
    // countdown, and so "end" is recorded.
    play->endingSong = true;
    eval("startVideo()");
    EXPECT_EQ(calls, (std::vector<std::string>{"end"}));
}

// Checks the caches directly, since precaching shows and plays nothing that a script could report.
TEST_F(SongFunctionsTest, PreloadingCachesImagesSoundsAndMusic) {
    png("mods/images/pre.png", 4, 4);
    silentSound("sounds/blip", 0.1);
    silentSound("music/tune", 0.1);
    boot();
    // The three functions return nothing, so "or" reaches the last one.
    eval("precacheImage('pre') or precacheSound('blip') or precacheMusic('tune')");
    const std::vector<std::string> images = backend::Paths::localTrackedAssets.toVector();
    // Keys are matched by their ending, so the test does not depend on the folder the content is
    // written to.
    EXPECT_TRUE(std::any_of(images.begin(), images.end(),
                            [](const std::string& key) { return key.ends_with("images/pre.png"); }));
    // An entry counts only if it also holds a buffer; a key with a null buffer would mean the
    // sound was not loaded.
    auto cached = [](const std::string& ending) {
        for (const auto& [key, buffer] : backend::Paths::currentTrackedSounds)
            if (key.ends_with(ending) && buffer) return true;
        return false;
    };
    EXPECT_TRUE(cached("sounds/blip.ogg"));
    EXPECT_TRUE(cached("music/tune.ogg"));
}

// A missing file lets the song carry on, a bad file stops with a message, and a good one opens the
// dialogue box.
TEST_F(SongFunctionsTest, DialogueFilesStartTheBoxOrCarryOn) {
    // One file is valid JSON without any lines and the next is cut off in the middle; both must be
    // reported as badly formatted.
    content.write("mods/data/test-song/empty.json", R"({"dialogue": []})");
    content.write("mods/data/test-song/broken.json", R"({"dialogue": [)");
    content.write("mods/data/test-song/talk.json", R"({"dialogue": [
        {"portrait": "bf", "expression": "talk", "text": "one", "boxState": "normal", "speed": 0.05},
        {"portrait": "bf", "expression": "talk", "text": "two", "boxState": "normal", "speed": 0.05},
        {"portrait": "bf", "expression": "talk", "text": "three", "boxState": "normal", "speed": 0.05}]})");
    boot();
    listener();

    // For a missing file, ending picks the way on: the countdown when false, the song's end when
    // true. Badly formatted files fire neither hook. The good file comes last because its dialogue
    // box stays open.
    struct Case {
        std::string file;
        bool ending;
        std::string result;
        std::vector<std::string> hooks;
        std::string message;
    } cases[] = {
        {"missing", false, "false", {"countdown"}, "startDialogue: Dialogue file not found"},
        {"missing", true, "false", {"end"}, "startDialogue: Dialogue file not found"},
        {"empty", false, "false", {}, "startDialogue: Your dialogue file is badly formatted!"},
        {"broken", true, "false", {}, "startDialogue: Your dialogue file is badly formatted!"},
        {"talk", false, "true", {}, "startDialogue: Successfully loaded dialogue"},
    };
    for (const Case& c : cases) {
        calls.clear();
        // Set anew for each row, since startDialogue reads it to decide how to carry on.
        play->endingSong = c.ending;
        EXPECT_EQ(eval("startDialogue('" + c.file + "', 'none')"), c.result) << c.file;
        EXPECT_EQ(calls, c.hooks) << c.file;
        EXPECT_TRUE(shown(c.message)) << c.file;
        // The line with the full path is required only for files that exist; the missing one is
        // let through by its name.
        EXPECT_TRUE(
            shown("startDialogue: Trying to load dialogue: mods/data/test-song/" + c.file + ".json") ||
            c.file == "missing")
            << c.file;
    }
    // Left by the last row, the only one that returned true.
    EXPECT_TRUE(play->quarvDialogue);
}

// Camera effects run over time, so the tests start one, run part or all of its length and read the
// camera.
TEST_F(SongFunctionsTest, CamerasShakeFlashAndFade) {
    boot();
    // "0x" with eight digits keeps the last six: the alpha digits go and the colour is opaque.
    eval("cameraFlash('hud', '0x00FF0000', 1, true)");
    // toInt() is signed, so the expected opaque red has to be cast: 0xFFFF0000 does not fit a
    // positive 32-bit int.
    EXPECT_EQ(play->camHUD->flashColor().toInt(), static_cast<std::int32_t>(0xFFFF0000u));
    EXPECT_GT(play->camHUD->flashAlpha(), 0.9);
    // Half of the one-second flash has passed, so it must have faded only in part; after 0.6 s
    // more, 1.1 s in all, it must be gone.
    game.run(0.5);
    EXPECT_GT(play->camHUD->flashAlpha(), 0.3);
    game.run(0.6);
    EXPECT_LE(play->camHUD->flashAlpha(), 0.0);

    eval("cameraFlash('other', 'not a colour', 1, true)");
    // Text that cannot be read as a colour gives opaque white.
    EXPECT_EQ(play->camOther->flashColor().toInt(), static_cast<std::int32_t>(0xFFFFFFFFu));
    eval("cameraFade('game', 'black', 0.5, true)");
    // Slightly longer than the 0.5 s fade, so the camera must be fully covered by then.
    game.run(0.6);
    EXPECT_GE(play->camGame->fadeAlpha(), 1.0);
    // Shaking moves the camera's flash sprite, so its position before the shake is kept for
    // comparison.
    const double scrollX = play->camHUD->flashSprite->x;
    eval("cameraShake('camHUD', 0.05, 0.5)");
    game.step();
    EXPECT_NE(play->camHUD->flashSprite->x, scrollX);
}

// The chart is read from disk again, and its bpm of 150 shows that the new data arrived.
TEST_F(SongFunctionsTest, LoadSongReloadsTheCurrentChartWithTheMusicSilenced) {
    content.write("mods/data/test-song/test-song.json",
                  R"({"song": {"song": "Test Song", "bpm": 150, "speed": 1, "needsVoices": false,
                  "player1": "bf", "player2": "dad", "gfVersion": "gf", "stage": "test",
                  "notes": [{"sectionNotes": [], "mustHitSection": true, "sectionBeats": 4}]}})");
    silentSound("music/quellory", 10);
    boot();
    // Music has to be playing first, or the silence checked below would prove nothing.
    flixel::FlxG::sound->playMusic(backend::Paths::music("quellory"));
    // Kept because play and the instance may point to the next state once frames run.
    PlayState* old = play;
    eval("loadSong()");
    EXPECT_DOUBLE_EQ(PlayState::SONG.bpm().value_or(0), 150);
    EXPECT_EQ(PlayState::storyDifficulty, 1);
    // Read before any further frame, while the old state is still the current one.
    EXPECT_FALSE(old->persistentUpdate);
    EXPECT_FALSE(flixel::FlxG::sound->music->get_playing());
    EXPECT_DOUBLE_EQ(flixel::FlxG::sound->music->get_volume(), 0);
    EXPECT_DOUBLE_EQ(flixel::FlxG::camera->followLerp, 0);
    // Gives the game time to leave the old state and create the new one.
    game.run(0.2);
    ASSERT_TRUE(game.stateIs<PlayState>());
    // Only the addresses are compared; the old state is not read again after the switch.
    EXPECT_NE(PlayState::instance, old);
}

TEST_F(SongFunctionsTest, RestartSongStartsTheSongAgainWithoutItsTransition) {
    boot();
    // These flags are static and outlive a test, so both are cleared to make sure that what is
    // seen below was set by restartSong.
    flixel::addons::transition::FlxTransitionableState::skipNextTransIn = false;
    flixel::addons::transition::FlxTransitionableState::skipNextTransOut = false;
    PlayState* old = play;
    EXPECT_EQ(eval("restartSong(true)"), "true");
    // The leaving state is frozen and paused at once, before the switch itself takes place.
    EXPECT_FALSE(old->persistentUpdate);
    EXPECT_TRUE(old->paused);
    EXPECT_DOUBLE_EQ(flixel::FlxG::camera->followLerp, 0);
    // The leaving state has used up its own flag already; the next state's is still set.
    EXPECT_TRUE(flixel::addons::transition::FlxTransitionableState::skipNextTransOut);
    game.run(0.2);
    ASSERT_TRUE(game.stateIs<PlayState>());
    EXPECT_NE(PlayState::instance, old);
}

// Leaves through exitSong(true) and checks what every exit leaves behind.
void SongFunctionsTest::exitTo(bool story) {
    // The menu track must exist before the exit, which starts it and is checked by its buffer
    // below.
    silentSound("music/jumblyMenu", 5);
    boot();
    // The three flags are static. Two of them are set to true here so that their reset by the exit
    // can be seen; the first decides which menu is reached.
    PlayState::isStoryMode = story;
    PlayState::changedDifficulty = true;
    PlayState::chartingMode = true;
    PlayState* ps = play;
    EXPECT_EQ(eval("exitSong(true)"), "true");
    EXPECT_TRUE(ps->transitioning);
    EXPECT_FALSE(PlayState::changedDifficulty);
    EXPECT_FALSE(PlayState::chartingMode);
    // The lines below dereference the music. A failure here returns from this helper only, and the
    // calling test still checks its state.
    ASSERT_TRUE(flixel::FlxG::sound->music);
    EXPECT_TRUE(flixel::FlxG::sound->music->get_playing());
    EXPECT_EQ(flixel::FlxG::sound->music->buffer(), backend::Paths::music("jumblyMenu"));
    game.run(0.2);
}

// Outside story mode the exit leads to the freeplay list.
TEST_F(SongFunctionsTest, ExitSongReachesFreeplayWithTheMenuMusic) {
    exitTo(false);
    EXPECT_TRUE(game.stateIs<states::FreeplayState>());
}

// Same exit with the story flag set, which alone changes the destination.
TEST_F(SongFunctionsTest, ExitSongInStoryModeReachesTheStoryMenu) {
    exitTo(true);
    EXPECT_TRUE(game.stateIs<states::StoryMenuState>());
}

} // namespace
} // namespace scripttest
