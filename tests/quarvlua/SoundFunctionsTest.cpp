/*
 * Plays short silent sounds through Lua and checks their tags, volumes, fades and end reports.
 * SetUp creates the sounds, registers the held function, boots the song and then loads a listener
 * that records finished sounds in calls. run executes statements, eval reads one value back, and
 * sound looks a tag up in the song's own map, which the tests compare with what scripts are told.
 * Time passes only through game.run, so sound lengths and waiting times have to be changed
 * together.
 */
#include "ScriptFixture.hpp"

#include "backend/Paths.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"

#include <algorithm>
#include <cmath>

using core::Value;
using flixel::FlxG;
using flixel::sound::FlxSound;
using quarvlua::MarvikLua;

namespace scripttest {
namespace {

class SoundFunctionsTest : public ScriptFixture {
  protected:
    // held is registered before boot() and before the listener, so that scripts loaded afterwards
    // can call it.
    void SetUp() override {
        ScriptFixture::SetUp();
        // The lengths decide the tests' timing: a beep ends within a 0.5 s wait, while the long
        // sound is still playing.
        silentSound("sounds/beep", 0.3);
        silentSound("sounds/long", 2);
        silentSound("music/quellory", 1);
        // The function looks at play when it is called, not when it is registered; at this point
        // the song has not been booted yet.
        MarvikLua::customFunctions.asMap().set(Value("held"), Value::function([this](core::Args a) -> Value {
                                                   return play->modchartSounds.asMap().exists(a[0]);
                                               }));
        boot();
        // Records whether the tag is still stored at the moment of the report, which shows if the
        // entry is removed before or after the hook.
        lua("function onSoundFinished(tag) record('fin', tag, held(tag)) end");
    }
    // The Lua expression's value as text ("nil" for nothing), rounded to two places for numbers.
    std::string eval(const std::string& expression) {
        // Two fixed decimals keep small floating-point differences out of the comparison, so a
        // volume of 0.4 reads "0.40".
        return lua("luaDebugMode = true\nfunction f() local v = (" + expression +
                   ") if type(v) == 'number' then return string.format('%.2f', v) end return tostring(v) end")
            ->call("f")
            .toString();
    }
    void run(const std::string& code) {
        lua("luaDebugMode = true\nfunction f() " + code + " end")->call("f");
    }
    // Gives null when nothing is stored under the tag or when the entry is not a sound.
    FlxSound* sound(const std::string& tag) {
        const Value* entry = play->modchartSounds.asMap().findText(tag);
        return entry ? entry->instance<FlxSound>().get() : nullptr;
    }
    // Looks for a part of a line, because script errors can carry more than the expected text.
    bool shown(const std::string& text) {
        const std::vector<std::string> all = lines();
        return std::any_of(all.begin(), all.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
};

TEST_F(SoundFunctionsTest, TagsStopPauseResumeAndReport) {
    // The rows build on each other: 'pp' is left paused, so it neither ends nor reports and stays
    // stored; the next row resumes it and it then finishes within 0.5 s. Starting a beep under
    // 'two' replaces the long sound, so one report comes. A sound played without a tag is neither
    // stored nor reported.
    struct Case {
        std::string code;
        std::string tag;       // where the sound is looked for right after
        bool playingAfterCode; // is a sound playing under that tag then
        double seconds;
        std::vector<std::string> reports;
        bool heldAfter = false;
    } cases[] = {
        // Dots leave the tag; the dotted tag reaches nothing.
        {"playSound('beep', 1, 'a.b') stopSound('a.b')", "ab", true, 0.5, {"fin,ab,false"}},
        {"playSound('beep', 1, 'a.b') stopSound('ab')", "ab", false, 0.5, {}},
        // Only dots: the empty tag, which no other sound function reaches.
        {"playSound('beep', 1, '..') stopSound('') pauseSound('')", "", true, 0.5, {"fin,,false"}},
        {"playSound('long', 1, 'two') playSound('beep', 1, 'two')", "two", true, 0.5, {"fin,two,false"}},
        // One-character tags: stop, pause and resume pass them by.
        {"playSound('beep', 1, 'x') stopSound('x') pauseSound('x')", "x", true, 0.5, {"fin,x,false"}},
        {"playSound('beep', 1, 'pp') pauseSound('pp')", "pp", false, 0.5, {}, true},
        {"resumeSound('pp') resumeSound('pp')", "pp", true, 0.5, {"fin,pp,false"}},
        {"playSound('beep')", "", false, 0.5, {}},
    };
    for (const Case& c : cases) {
        calls.clear();
        run(c.code);
        // Looked up before any frame runs, so the result shows the effect of the code alone.
        FlxSound* s = sound(c.tag);
        EXPECT_EQ(s && s->get_playing(), c.playingAfterCode) << c.code;
        game.run(c.seconds);
        EXPECT_EQ(calls, c.reports) << c.code;
        // A finished or stopped sound must be gone from the map; only the paused one may remain.
        EXPECT_EQ(sound(c.tag) != nullptr, c.heldAfter) << c.code;
    }
}

// The empty tag means the music for volume, but not for time and pitch.
TEST_F(SoundFunctionsTest, VolumeTimeAndPitchFollowTheirTagRules) {
    // An unusual volume makes it clear that the first row reads the music and not a default.
    FlxG::sound->playMusic(backend::Paths::music("quellory"), 0.4);
    // No frames run between the rows, and 'x' is the same sound throughout. A volume of 2 is
    // limited to 1.00. The last row sets time and pitch on the empty tag and finds the pitch of
    // 'x' still at 0.50.
    struct Case {
        std::string expression;
        std::string expected;
    } cases[] = {
        {"getSoundVolume('')", "0.40"},
        {"getSoundTime('')", "0.00"},
        {"getSoundPitch('')", "0.00"},
        {"getSoundVolume('none')", "0.00"},
        {"playSound('long', 0.5, 'x') or getSoundVolume('x')", "0.50"},
        {"setSoundVolume('x', 0.3) or getSoundVolume('x')", "0.30"},
        {"setSoundVolume('x', 2) or getSoundVolume('x')", "1.00"},
        {"setSoundVolume('', 0.7) or getSoundVolume('')", "0.70"},
        {"setSoundTime('x', 500) or getSoundTime('x') >= 500", "true"},
        {"setSoundPitch('x', 1.5, true) or getSoundPitch('x')", "1.50"},
        {"setSoundPitch('x', 0.5) or getSoundPitch('x')", "0.50"},
        {"setSoundTime('', 500) or setSoundPitch('', 2) or getSoundPitch('x')", "0.50"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(eval(c.expression), c.expected) << c.expression;
    ASSERT_NE(sound("x"), nullptr);
    EXPECT_TRUE(sound("x")->get_playing());
    // The request for a pitch of 2 on the empty tag did not reach the music.
    EXPECT_DOUBLE_EQ(FlxG::sound->music->get_pitch(), 1);

    // Without music the volume functions check for it; the fades fail as script errors.
    FlxG::sound->music->stop();
    FlxG::sound->music = nullptr;
    EXPECT_EQ(eval("getSoundVolume('')"), "0.00");
    run("setSoundVolume('', 1)");
    for (const char* fade : {"soundFadeIn('', 1)", "soundFadeOut('', 1)", "soundFadeCancel()"}) {
        // Emptied for each fade, so that a message from the one before cannot satisfy the check.
        play->luaDebugGroup->clear();
        run(fade);
        EXPECT_TRUE(shown("CALLBACK ERROR! Null Object Reference")) << fade;
    }
}

TEST_F(SoundFunctionsTest, FadesMoveTheVolumeAndCancellingUntracksTheSound) {
    // A paused sound fades in from where it paused.
    run("playSound('long', 1, 'pz') pauseSound('pz') soundFadeIn('pz', 0.5, 0, 0.8)");
    ASSERT_NE(sound("pz"), nullptr);
    EXPECT_TRUE(sound("pz")->get_playing());
    game.run(0.6);
    EXPECT_NEAR(sound("pz")->get_volume(), 0.8, 1e-9);
    run("soundFadeOut('pz', 0.5)");
    game.run(0.6);
    EXPECT_NEAR(sound("pz")->get_volume(), 0, 1e-9);
    // Fading out to zero silences the sound but does not stop it.
    EXPECT_TRUE(sound("pz")->get_playing());
    run("stopSound('pz')");

    // Cancelled mid-fade: plays on at the reached volume, untracked, and still reports its end.
    calls.clear();
    run("playSound('long', 1, 'f') soundFadeOut('f', 1, 0)");
    game.run(0.5);
    // The pointer is taken now because the tag will no longer lead to this sound after the cancel.
    FlxSound* faded = sound("f");
    ASSERT_NE(faded, nullptr);
    run("soundFadeCancel('f')");
    EXPECT_EQ(sound("f"), nullptr);
    const double reached = faded->get_volume();
    // Half of a one-second fade from 1 to 0 has passed, so the volume should be near 0.5.
    EXPECT_NEAR(reached, 0.5, 0.05);
    // The tag is gone, so this finds nothing to stop, and the sound must still be playing
    // afterwards.
    run("stopSound('f')");
    game.run(0.3);
    EXPECT_DOUBLE_EQ(faded->get_volume(), reached);
    EXPECT_TRUE(faded->get_playing());

    // A newer sound under the tag is not dropped by the older one's end.
    run("playSound('long', 1, 'f')");
    FlxSound* newer = sound("f");
    // The older sound has played 0.5 + 0.3 = 0.8 s; 1.4 s more takes it past its 2 s, while the
    // newer one is only at 1.4 s. The one report says the tag is held, since it now names the
    // newer sound.
    game.run(1.4);
    EXPECT_EQ(calls, (std::vector<std::string>{"fin,f,true"}));
    EXPECT_EQ(sound("f"), newer);
    run("soundFadeCancel('f')");
    EXPECT_EQ(sound("f"), newer); // never faded: left alone, tag included

    // The music fade is cancelled where it stands.
    FlxG::sound->playMusic(backend::Paths::music("quellory"), 1);
    run("soundFadeOut('', 0.5, 0)");
    game.run(0.25);
    run("soundFadeCancel('')");
    const double musicVolume = FlxG::sound->music->get_volume();
    // Had the fade gone on, the volume would have dropped further in this time.
    game.run(0.2);
    EXPECT_DOUBLE_EQ(FlxG::sound->music->get_volume(), musicVolume);
    EXPECT_GT(musicVolume, 0.2);
}

// A track plays once unless the third argument asks for a loop, so the one-second track must be
// silent after 1.2 s.
TEST_F(SoundFunctionsTest, PlayMusicReplacesTheTrackAndPlaysOnce) {
    run("playMusic('quellory', 0.6)");
    ASSERT_TRUE(FlxG::sound->music);
    EXPECT_FALSE(FlxG::sound->music->get_looped());
    EXPECT_DOUBLE_EQ(FlxG::sound->music->get_volume(), 0.6);
    EXPECT_TRUE(FlxG::sound->music->get_playing());
    game.run(1.2);
    EXPECT_FALSE(FlxG::sound->music->get_playing());
    run("playMusic('quellory', 1, true)");
    EXPECT_TRUE(FlxG::sound->music->get_looped());
}

} // namespace
} // namespace scripttest
