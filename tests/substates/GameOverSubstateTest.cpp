/*
 * Plays a song, kills the player and checks the game over screen from the death animation to the
 * retry or the way back to the menus. A test calls playing to boot a play state on a silent song,
 * then die, which stops the song and opens the screen as a substate. From there it steps frames,
 * presses keys and reads the screen's flags, the shared music channel, the song clock and the
 * current state. The screen's names and current instance are static, so the first and last tests
 * change them directly.
 */
#include "substates/GameOverSubstate.hpp"

#include "states/PlayStateFixture.hpp"

#include "backend/Conductor.hpp"
#include "backend/Paths.hpp"
#include "objects/Character.hpp"
#include "states/FreeplayState.hpp"
#include "states/MainMenuState.hpp"
#include "substates/PauseSubState.hpp"

#include "core/Reflect.hpp"
#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxObject.hpp"
#include "flixel/animation/FlxAnimation.hpp"
#include "flixel/animation/FlxAnimationController.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "platform/KeyCodes.hpp"

namespace {

namespace Key = platform::Key;
using backend::Conductor;
using flixel::FlxG;
using states::PlayState;
using substates::GameOverSubstate;

class GameOverSubstateTest : public playstatetest::PlayStateFixture {
  protected:
    // Writes the death character and gives each sound a known length, so that the tests can tell
    // from the time elapsed whether one should still be playing.
    void SetUp() override {
        PlayStateFixture::SetUp();
        deathCharacter();
        silentSound("sounds/qvx_loss_sfx", 2);
        silentSound("music/gameOver", 30);
        silentSound("music/gameOverEnd", 4);
        silentSound("music/jumblyMenu", 30);
    }

    // bf-dead: 15 frames of "firstDeath" at 24 fps (0.625 s), a looping "deathLoop" (unless left
    // out) and a "deathConfirm", standing 10, 20 off its place, the camera 30, 40 off its middle.
    void deathCharacter(bool withLoop = true) {
        png("mods/images/deadTester.png", 40, 80);
        std::string xml = "<TextureAtlas imagePath=\"deadTester.png\">";
        // Names run dies0000 to dies0014, padded to four digits. The frames share one 40 x 80
        // area, so the character's midpoint stays put while the animation plays.
        auto frames = [&](const std::string& prefix, int count) {
            for (int i = 0; i < count; ++i)
                xml += "<SubTexture name=\"" + prefix + (i < 10 ? "000" : "00") + std::to_string(i) +
                       "\" x=\"0\" y=\"0\" width=\"40\" height=\"80\"/>";
        };
        frames("dies", 15);
        frames("loop", 4);
        frames("confirm", 6);
        content.write("mods/images/deadTester.xml", xml + "</TextureAtlas>");
        content.write("mods/characters/bf-dead.json",
                      R"({"image": "deadTester", "animations": [
            {"anim": "firstDeath", "name": "dies", "fps": 24, "loop": false, "indices": [], "offsets": [0, 0]},
            )" +
                          std::string(withLoop
                                          ? R"({"anim": "deathLoop", "name": "loop", "fps": 24, "loop": true,
            "indices": [], "offsets": [0, 0]},)"
                                          : "") +
                          R"(
            {"anim": "deathConfirm", "name": "confirm", "fps": 24, "loop": false, "indices": [], "offsets": [0, 0]}],
            "scale": 1, "sing_duration": 4, "healthicon": "bf", "position": [10, 20],
            "camera_position": [30, 40], "flip_x": false, "no_antialiasing": false,
            "healthbar_colors": [49, 176, 209]})");
    }
    // Half a second each. The tests pick their waiting times around that length.
    void voiceLines() {
        for (int i = 1; i <= 25; ++i)
            silentSound("sounds/brovGameover/brovGameover-" + std::to_string(i), 0.5);
    }

    PlayState& playing(const std::string& stage = "test") {
        audio("test-song");
        chart(R"({"needsVoices": true, "stage": ")" + stage + R"("})");
        PlayState& ps = boot();
        // Lets the song clock move well away from 0, so a clock of 0 after the death shows that
        // the screen reset it.
        runUntilClock(500);
        return ps;
    }
    // As the play state does when health runs out; created and updated once when this returns.
    GameOverSubstate& die(PlayState& ps, double x = 700, double y = 300) {
        // Pausing the play state and stopping its music and vocals comes first, so that neither
        // keeps running under the screen.
        ps.persistentUpdate = false;
        ps.paused = true;
        if (FlxG::sound->music) FlxG::sound->music->stop();
        if (ps.vocals) ps.vocals->stop();
        auto screen = core::make<GameOverSubstate>(x, y, 0, 0);
        ps.openSubState(screen);
        game.step();
        // The reference outlives the local handle because the play state holds the open substate.
        // It is good until that substate is closed.
        return *screen;
    }
    // Frames until "firstDeath" has been seen finished.
    void untilDeathFinished(GameOverSubstate& screen) {
        // The animation needs 0.625 s, about 38 frames. The limit of 120 makes a screen that never
        // gets there fail instead of hanging the test.
        for (int i = 0; i < 120 && !screen.startedDeath; ++i)
            game.step();
        ASSERT_TRUE(screen.startedDeath);
    }
    static std::string anim(const GameOverSubstate& screen) { return screen.boyfriend->getAnimationName(); }
    // Sounds of these buffers playing now.
    static int soundsPlaying(const std::vector<backend::Paths::Sound>& buffers) {
        int count = 0;
        // Matches on the identity of the buffer, not on a name, and needs the sound to exist and
        // be playing. A null buffer matches nothing, so asking for lines that were not written
        // counts 0.
        for (const auto& buffer : buffers)
            for (const auto& s : FlxG::sound->list->members)
                if (s && s->exists && buffer && s->buffer() == buffer && s->get_playing()) ++count;
        return count;
    }
    static std::vector<backend::Paths::Sound> voiceLineSounds() {
        std::vector<backend::Paths::Sound> lines;
        for (int i = 1; i <= 25; ++i)
            lines.push_back(backend::Paths::sound("brovGameover/brovGameover-" + std::to_string(i)));
        return lines;
    }
    static bool musicIs(const std::string& key) {
        // Tells which track is loaded, not whether it is playing. Tests that care about that ask
        // get_playing as well.
        return FlxG::sound->music && FlxG::sound->music->buffer() == backend::Paths::music(key);
    }
};

// Crosses four chart fields with five kinds of value. Absent, null, empty and all-blank values
// fall back to the default, while a name with spaces around it is taken as it stands, untrimmed.
TEST_F(GameOverSubstateTest, TheChartOverridesEachNameOnlyWithANonBlankValue) {
    struct Case {
        const char* json; // the value written into the chart, or null for no field
        std::string expected;
    } cases[] = {
        {nullptr, "bf-dead"},
        {"null", "bf-dead"},
        {R"("")", "bf-dead"},
        {R"("   ")", "bf-dead"},
        {R"(" bf-hurt ")", " bf-hurt "},
    };
    // The three arrays below run in parallel: index f names the chart field, the static it fills
    // and its default.
    const char* fields[] = {"gameOverChar", "gameOverSound", "gameOverLoop", "gameOverEnd"};
    std::string* names[] = {&GameOverSubstate::characterName, &GameOverSubstate::deathSoundName,
                            &GameOverSubstate::loopSoundName, &GameOverSubstate::endSoundName};
    const std::string defaults[] = {"bf-dead", "qvx_loss_sfx", "gameOver", "gameOverEnd"};
    for (const Case& c : cases) {
        for (int f = 0; f < 4; ++f) {
            SCOPED_TRACE(std::string(fields[f]) + " = " + (c.json ? c.json : "absent"));
            chart(c.json ? std::string("{\"") + fields[f] + "\": " + c.json + "}" : "{}");
            *names[f] = "left over";
            // The static was filled with a leftover just before, so a default read afterwards must
            // have been written by this call and not merely survived.
            GameOverSubstate::resetVariables();
            // In the table "bf-dead" stands for the default of the field being tested, so for the
            // loop music it is translated to "gameOver".
            EXPECT_EQ(*names[f], c.expected == "bf-dead" ? defaults[f] : c.expected);
        }
    }
    // A song without any of the fields must give the defaults too.
    PlayState::SONG = backend::ChartSong();
    GameOverSubstate::characterName = "left over";
    GameOverSubstate::resetVariables();
    EXPECT_EQ(GameOverSubstate::characterName, "bf-dead");
}

// The character stands at 700 + 10, 300 + 20. With half its 40 x 80 size added, the midpoint is
// 730, 360, and the camera offset of 30, 40 puts the follow point at 760, 400.
TEST_F(GameOverSubstateTest, TheCameraStartsToFollowOnFrameTwelveOfTheDeathOnce) {
    PlayState& ps = playing();
    // A scroll away from 0, so the zero checked in the loop proves that the screen reset the
    // camera.
    ps.camGame->scroll->set(300, 200);
    GameOverSubstate& screen = die(ps, 700, 300);
    EXPECT_EQ(GameOverSubstate::instance, &screen);
    EXPECT_DOUBLE_EQ(screen.boyfriend->x, 710);
    EXPECT_DOUBLE_EQ(screen.boyfriend->y, 320);
    auto mid = screen.boyfriend->getGraphicMidpoint();
    EXPECT_DOUBLE_EQ(screen.camFollow->x, mid->x + 30);
    EXPECT_DOUBLE_EQ(screen.camFollow->y, mid->y + 40);
    EXPECT_DOUBLE_EQ(Conductor::songPosition, 0);

    bool followed = false;
    for (int i = 0; i < 60 && anim(screen) == "firstDeath"; ++i) {
        // Read before the step, so the frame number and the flags both come from the same finished
        // update.
        const int frame = screen.boyfriend->animation()->curAnim->get_curFrame();
        EXPECT_EQ(screen.moveCamera, frame >= 12) << "frame " << frame;
        if (frame < 12) {
            EXPECT_EQ(ps.camGame->target, nullptr);
            EXPECT_DOUBLE_EQ(ps.camGame->scroll->x, 0);
        } else if (!followed) {
            EXPECT_EQ(ps.camGame->target, screen.camFollow);
            EXPECT_DOUBLE_EQ(ps.camGame->followLerp, 0.01);
            followed = true;
            // Clearing the target shows whether the screen sets it again on a later frame. It must
            // stay null until the animation ends.
            ps.camGame->follow(nullptr); // told once: it does not ask again
        } else {
            EXPECT_EQ(ps.camGame->target, nullptr);
        }
        game.step();
    }
    EXPECT_TRUE(followed);
}

TEST_F(GameOverSubstateTest, TheLoopStartsTheFrameAfterTheDeathIsSeenFinishedAndItsMusicOnce) {
    PlayState& ps = playing();
    GameOverSubstate& screen = die(ps);
    EXPECT_FALSE(musicIs("gameOver"));
    // Stops on the frame that set startedDeath. The music already plays while the animation is
    // still "firstDeath", and the switch to "deathLoop" follows one frame later.
    untilDeathFinished(screen);
    EXPECT_EQ(anim(screen), "firstDeath");
    EXPECT_TRUE(musicIs("gameOver"));
    EXPECT_DOUBLE_EQ(FlxG::sound->music->get_volume(), 1);
    EXPECT_TRUE(FlxG::sound->music->get_looped());
    EXPECT_FALSE(screen.playingDeathSound);
    game.step();
    EXPECT_EQ(anim(screen), "deathLoop");
    game.run(1);
    // One step plus one second puts the music near 1017 ms. Starting it again on later frames
    // would hold the time close to 0.
    EXPECT_NEAR(FlxG::sound->music->get_time(), 1000 + 1000.0 / 60, 1000.0 / 60 + 1) << "never restarted";
    EXPECT_EQ(soundsPlaying(voiceLineSounds()), 0);
    // The song clock follows the music.
    EXPECT_DOUBLE_EQ(Conductor::songPosition, FlxG::sound->music->get_time());
}

TEST_F(GameOverSubstateTest, WithoutADeathLoopTheLoopMusicStillStartsOnce) {
    // Overwrites the character that SetUp wrote. This has to happen before playing boots the game,
    // which reads it.
    deathCharacter(false);
    PlayState& ps = playing();
    GameOverSubstate& screen = die(ps);
    untilDeathFinished(screen);
    ASSERT_TRUE(musicIs("gameOver"));
    // With no loop to switch to, the character stays on its finished death animation. A time near
    // 2017 ms shows that the music is not started over by that.
    game.run(2);
    EXPECT_EQ(anim(screen), "firstDeath");
    EXPECT_NEAR(FlxG::sound->music->get_time(), 2000 + 1000.0 / 60, 1000.0 / 60 + 1) << "never restarted";
}

// The stage name in the chart is what turns the voice lines on. One of the 25 is played and the
// loop music starts at 0.2 in place of 1.
TEST_F(GameOverSubstateTest, OnOrdnikAVoiceLinePlaysOverQuietMusicThatComesBackWhenItEnds) {
    voiceLines();
    PlayState& ps = playing("ordnik");
    GameOverSubstate& screen = die(ps);
    untilDeathFinished(screen);
    EXPECT_TRUE(screen.playingDeathSound);
    EXPECT_EQ(soundsPlaying(voiceLineSounds()), 1);
    EXPECT_DOUBLE_EQ(FlxG::sound->music->get_volume(), 0.2);
    // At 0.4 s the half-second line is still playing and the music stays quiet. At 0.7 s it has
    // ended and the volume is back to 1.
    game.run(0.4);
    EXPECT_DOUBLE_EQ(FlxG::sound->music->get_volume(), 0.2);
    game.run(0.3);
    EXPECT_EQ(soundsPlaying(voiceLineSounds()), 0);
    EXPECT_DOUBLE_EQ(FlxG::sound->music->get_volume(), 1);
    EXPECT_TRUE(FlxG::sound->music->get_playing());
}

TEST_F(GameOverSubstateTest, AVoiceLineThatEndsAfterConfirmLeavesTheMusicAlone) {
    voiceLines();
    PlayState& ps = playing("ordnik");
    GameOverSubstate& screen = die(ps);
    untilDeathFinished(screen);
    // Confirms while the line is still playing. Its end, inside the next 0.6 s, must then neither
    // raise the volume nor start the stopped music.
    game.press(Key::ENTER);
    EXPECT_FALSE(FlxG::sound->music->get_playing());
    game.run(0.6);
    EXPECT_FALSE(FlxG::sound->music->get_playing());
    EXPECT_DOUBLE_EQ(FlxG::sound->music->get_volume(), 0.2);
}

// Confirm stops the loop music, plays the ending once and starts a timer of 0.7 s, followed by a
// fade. The old play state stays current until the fade is done.
TEST_F(GameOverSubstateTest, ConfirmActsOnceAndRetriesAfterTheTimerAndTheFade) {
    PlayState& ps = playing();
    ps.debugNum = 77; // tells the old play state from a new one made at the same address
    GameOverSubstate& screen = die(ps);
    game.press(Key::ENTER);
    EXPECT_TRUE(screen.isEnding);
    EXPECT_EQ(anim(screen), "deathConfirm");
    EXPECT_EQ(soundsPlaying({backend::Paths::music("gameOverEnd")}), 1);
    EXPECT_FALSE(FlxG::sound->music->get_playing());
    game.run(0.1);
    const int frame = screen.boyfriend->animation()->curAnim->get_curFrame();
    EXPECT_GT(frame, 0);
    game.press(Key::ENTER);
    // The animation does not loop, so its frame can only grow or stay. A smaller number would mean
    // that the second press had restarted it.
    EXPECT_GE(screen.boyfriend->animation()->curAnim->get_curFrame(), frame) << "not restarted";
    EXPECT_EQ(soundsPlaying({backend::Paths::music("gameOverEnd")}), 1);

    game.run(0.6); // past 0.7 s after the first confirm: the fade has begun
    EXPECT_GT(ps.camGame->fadeAlpha(), 0);
    EXPECT_LT(ps.camGame->fadeAlpha(), 0.2);
    // About 3.1 s after the first confirm the marked play state is still there. After 1.5 s more a
    // new one has replaced it, with debugNum back at its default 0.
    game.run(2.4);
    ASSERT_TRUE(game.stateIs<PlayState>());
    EXPECT_EQ(game.state<PlayState>()->debugNum, 77) << "still fading";
    game.run(1.5);
    ASSERT_TRUE(game.stateIs<PlayState>());
    EXPECT_EQ(game.state<PlayState>()->debugNum, 0);
}

TEST_F(GameOverSubstateTest, BackLeavesForTheMainMenuFromStoryAndForFreeplayOtherwise) {
    for (bool story : {true, false}) {
        SCOPED_TRACE(story ? "story" : "freeplay");
        // Each round gets a fresh game. Closing the old one first keeps these calls paired with
        // the SetUp and TearDown that the framework runs around the test.
        TearDown();
        SetUp();
        PlayState& ps = playing();
        PlayState::isStoryMode = story;
        // The counter and flags are static and outlive a play state. They start at values other
        // than their defaults so that clearing them can be seen.
        PlayState::deathCounter = 4;
        PlayState::seenCutscene = true;
        PlayState::chartingMode = true;
        die(ps);
        game.press(Key::ESCAPE);
        EXPECT_EQ(PlayState::deathCounter, 0);
        EXPECT_FALSE(PlayState::seenCutscene);
        EXPECT_FALSE(PlayState::chartingMode);
        EXPECT_TRUE(musicIs("jumblyMenu"));
        game.run(1.5);
        if (story)
            EXPECT_TRUE(game.stateIs<states::MainMenuState>());
        else
            EXPECT_TRUE(game.stateIs<states::FreeplayState>());
    }
}

// Back may come with confirm, during the 0.7 s timer or, at 1.5 s, during the fade. In each case
// the menu has to win and the pending retry must be dropped.
TEST_F(GameOverSubstateTest, BackDuringTheEndingWinsOverThePendingRetry) {
    struct Case {
        const char* name;
        double backAfter; // seconds after confirm; 0: in the same frame
    } cases[] = {{"same frame", 0}, {"during the timer", 0.3}, {"during the fade", 1.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        PlayState& ps = playing();
        GameOverSubstate& screen = die(ps);
        if (c.backAfter == 0) {
            // Holding both keys before a single step makes the screen see confirm and back in the
            // same update.
            game.hold(Key::ENTER);
            game.hold(Key::ESCAPE);
            game.step();
            game.release(Key::ENTER);
            game.release(Key::ESCAPE);
        } else {
            game.press(Key::ENTER);
            game.run(c.backAfter);
            game.press(Key::ESCAPE);
        }
        EXPECT_TRUE(screen.isEnding);
        EXPECT_TRUE(musicIs("jumblyMenu"));
        // Longer than the whole retry takes, so a timer or fade left running would have replaced
        // the menu by now.
        game.run(6);
        EXPECT_TRUE(game.stateIs<states::FreeplayState>());
        // The retry's timer and fade never reach the menu's camera.
        EXPECT_DOUBLE_EQ(FlxG::camera->fadeAlpha(), 0);
    }
}

// The clock is copied from the music while that plays. After confirm stops the music, the clock
// must hold its value and not fall back to 0.
TEST_F(GameOverSubstateTest, TheSongClockKeepsItsValueOnceTheMusicStops) {
    PlayState& ps = playing();
    GameOverSubstate& screen = die(ps);
    untilDeathFinished(screen);
    game.run(1);
    const double before = Conductor::songPosition;
    EXPECT_GT(before, 900);
    game.press(Key::ENTER);
    // Read after the press, because the frames of the press may still move the clock.
    const double stopped = Conductor::songPosition;
    game.run(0.5);
    EXPECT_DOUBLE_EQ(Conductor::songPosition, stopped);
}

TEST_F(GameOverSubstateTest, ScriptsReachTheScreensByName) {
    using core::Reflect;
    using core::Value;
    PlayState& ps = playing();
    const Value gameOver = core::Type::resolveClass("substates.GameOverSubstate");
    Reflect::setProperty(gameOver, "characterName", Value("someone"));
    EXPECT_EQ(GameOverSubstate::characterName, "someone");
    Reflect::callMethod(gameOver, Reflect::getProperty(gameOver, "resetVariables"), {});
    EXPECT_EQ(Reflect::getProperty(gameOver, "characterName"), Value("bf-dead"));
    // No screen is open yet, so scripts see null here.
    EXPECT_TRUE(Reflect::getProperty(gameOver, "instance").isNull());

    GameOverSubstate& screen = die(ps);
    const Value open = Reflect::getProperty(gameOver, "instance");
    ASSERT_TRUE(open.isInstance());
    EXPECT_EQ(open.asInstance(), &screen);
    EXPECT_EQ(Reflect::getProperty(open, "boyfriend").asInstance(), screen.boyfriend.get());
    // Starts the ending from a script, without a key. The later call to coolStartDeath shows that
    // its argument becomes the volume of the loop music.
    Reflect::callMethod(open, Reflect::getProperty(open, "endBullshit"), {});
    EXPECT_EQ(Reflect::getProperty(open, "isEnding"), Value(true));
    const Value volume(0.3);
    // The argument list is a pointer and a count, so the value has to stay alive until the call
    // returns.
    Reflect::callMethod(open, Reflect::getProperty(open, "coolStartDeath"), core::Args(&volume, 1));
    EXPECT_TRUE(musicIs("gameOver"));
    EXPECT_DOUBLE_EQ(FlxG::sound->music->get_volume(), 0.3);
    // The static must accept a script's null as well as an object, and afterwards point at the
    // same screen again.
    Reflect::setProperty(gameOver, "instance", Value());
    EXPECT_EQ(GameOverSubstate::instance, nullptr);
    Reflect::setProperty(gameOver, "instance", open);
    EXPECT_EQ(GameOverSubstate::instance, &screen);

    const Value pause = core::Type::resolveClass("substates.PauseSubState");
    Reflect::setProperty(pause, "songName", Value("sol-varna"));
    EXPECT_EQ(substates::PauseSubState::songName, std::optional<std::string>("sol-varna"));
    // On this optional string a script null becomes nullopt, which is different from an empty
    // name.
    Reflect::setProperty(pause, "songName", Value());
    EXPECT_EQ(substates::PauseSubState::songName, std::nullopt);
    // The same marker as in the confirm test: 0 after the run means that restartSong led to a new
    // play state.
    ps.debugNum = 77;
    Reflect::callMethod(pause, Reflect::getProperty(pause, "restartSong"), {});
    EXPECT_TRUE(ps.paused);
    game.run(1.5);
    ASSERT_TRUE(game.stateIs<PlayState>());
    EXPECT_EQ(game.state<PlayState>()->debugNum, 0);
}

} // namespace
