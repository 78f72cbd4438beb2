/*
 * Tests sound playback against a clock that moves only when a test tells it to, so positions,
 * fades and loop ends can be computed exactly. Sounds are made directly or through the front end,
 * and both reach the same headless mixer, which reads its time from that clock. A call to step
 * plays the part of one game frame and is what makes time pass. The fixture swaps in its own mixer
 * and front end as global state and puts the former front end back afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "flixel/FlxG.hpp"
#include "flixel/input/keyboard/FlxKeyboard.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/tweens/FlxTween.hpp"
#include "flixel/tweens/FlxTweenManager.hpp"
#include "platform/audio/Mixer.hpp"
#include "platform/audio/SoundBuffer.hpp"
#include "platform/time/TestClock.hpp"

using flixel::sound::FlxSound;
using flixel::system::frontEnds::SoundFrontEnd;

namespace {

// A headless mixer on a test clock, and a front end installed as FlxG.sound.
class SoundTest : public ::testing::Test {
  protected:
    // The mixer is installed before the front end is made. The front end gets a keyboard owned by
    // the fixture, so hotkeys react only to keys that a test presses, and the old global pointer
    // is kept for TearDown.
    void SetUp() override {
        mixer = platform::Mixer::create(44100);
        mixer->followClock(&clock);
        FlxSound::setMixer(mixer);
        front = core::make<SoundFrontEnd>();
        front->keyboard = &keys;
        previous = flixel::FlxG::sound;
        flixel::FlxG::sound = front.get();
    }
    // The sounds are destroyed while the mixer is still installed, and tweens left by running
    // fades are cleared so they do not reach the next test. The mixer is shared and the clock
    // belongs to the fixture, so the link between them is cut before the clock goes away.
    void TearDown() override {
        front->destroy(true);
        flixel::tweens::FlxTween::globalManager->clearAll();
        flixel::FlxG::sound = previous;
        FlxSound::setMixer(nullptr);
        mixer->followClock(nullptr);
    }
    // One frame of `ms`: clock, tweens, then the sound front end, as the game loop does.
    void step(double ms) {
        // The clock counts milliseconds and the updates take seconds: step(500) moves the clock by
        // 500 and passes on 0.5.
        clock.advance(ms);
        flixel::tweens::FlxTween::globalManager->update(ms / 1000.0);
        front->update(ms / 1000.0);
    }
    // Makes a mono sine in memory, so no sound file is needed. At 44100 samples a second, 0.5
    // seconds gives 22050 samples, and the peak of 8000 stays well inside 16 bits.
    static std::shared_ptr<const platform::SoundBuffer> tone(double seconds) {
        std::vector<std::int16_t> s(std::size_t(44100 * seconds));
        for (std::size_t i = 0; i < s.size(); ++i) s[i] = std::int16_t(8000 * std::sin(i * 0.05));
        return platform::SoundBuffer::fromPcm(44100, 1, std::move(s));
    }

    platform::TestClock clock;
    // Declared after the clock because it takes a reference to it, and members are built in the
    // order of declaration.
    platform::ScopedClock scoped{clock};
    std::shared_ptr<platform::Mixer> mixer;
    core::Ref<SoundFrontEnd> front;
    flixel::input::keyboard::FlxKeyboard keys;
    SoundFrontEnd* previous = nullptr;
};

} // namespace

TEST_F(SoundTest, PlayPauseResumeSeekAndPitchFollowTheClock) {
    auto s = core::make<FlxSound>();
    s->loadEmbedded(tone(2.0));
    EXPECT_NEAR(s->get_length(), 2000, 0.1);
    EXPECT_EQ(s->get_pitch(), 1.0);
    s->play();
    step(500);
    EXPECT_NEAR(s->get_time(), 500, 1);
    s->play(); // already playing: no restart
    EXPECT_NEAR(s->get_time(), 500, 1);

    s->pause();
    EXPECT_TRUE(s->get_paused());
    EXPECT_FALSE(s->get_playing());
    // The clock moves on by 300 ms, but a paused sound keeps its position.
    step(300);
    EXPECT_NEAR(s->get_time(), 500, 1);
    s->set_time(-200); // allowed while paused
    EXPECT_NEAR(s->get_time(), -200, 1);
    s->set_time(1200);
    s->play(); // resumes where it was put
    EXPECT_TRUE(s->get_playing());
    step(100);
    EXPECT_NEAR(s->get_time(), 1300, 1);

    s->set_pitch(1.5);
    // At pitch 1.5 the 200 ms of clock time cover 300 ms of sound, from 1300 to 1600.
    step(200);
    EXPECT_NEAR(s->get_time(), 1600, 1);
    s->play(true, 100); // forced restart at a start time
    EXPECT_NEAR(s->get_time(), 100, 1);
}

TEST_F(SoundTest, OnCompleteFiresOnANaturalEndOnly) {
    int ends = 0;
    auto s = core::make<FlxSound>();
    s->loadEmbedded(tone(0.5), false, false, [&] { ++ends; });
    s->play();
    step(200);
    s->stop();
    // The clock runs far past the 500 ms length, so a callback still pending after stop would show
    // here.
    step(1000);
    EXPECT_EQ(ends, 0);
    EXPECT_FALSE(s->get_playing());

    s->play();
    // 40 frames of 1000 / 60 ms come to about 667 ms, past the 500 ms end. The position then
    // returns to 0.
    for (int i = 0; i < 40; ++i) step(1000.0 / 60);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(s->get_playing());
    EXPECT_EQ(s->get_time(), 0);
}

TEST_F(SoundTest, LoopedMusicCompletesAtEveryLoopEnd) {
    int loops = 0;
    front->playMusic(tone(1.0), 1, true);
    ASSERT_TRUE(front->music);
    front->music->onComplete = [&] { ++loops; };
    // 210 frames are 3.5 seconds: three ends of the one-second loop, then 500 ms into the fourth
    // round.
    for (int i = 0; i < 3 * 60 + 30; ++i) step(1000.0 / 60);
    EXPECT_EQ(loops, 3);
    EXPECT_TRUE(front->music->get_playing());
    EXPECT_NEAR(front->music->get_time(), 500, 20);
}

TEST_F(SoundTest, FadesRunLinearlyOnTheFrameClock) {
    auto s = core::make<FlxSound>();
    s->loadEmbedded(tone(5.0));
    bool faded = false;
    s->fadeIn(1.0, 0, 0.8, [&](flixel::tweens::FlxTween&) { faded = true; });
    EXPECT_TRUE(s->get_playing()); // fadeIn starts a stopped sound
    ASSERT_TRUE(s->fadeTween);
    // 30 frames are half of the one-second fade, so the volume is halfway from 0 to 0.8.
    for (int i = 0; i < 30; ++i) step(1000.0 / 60);
    EXPECT_NEAR(s->get_volume(), 0.4, 0.02);
    // One frame more than the remaining half second, so that rounding in the summed frame times
    // cannot leave the fade just short of its end.
    for (int i = 0; i < 31; ++i) step(1000.0 / 60);
    EXPECT_NEAR(s->get_volume(), 0.8, 1e-6);
    EXPECT_TRUE(faded);

    s->fadeOut(0.5, 0.2);
    // The first tween is kept here because the next fadeOut replaces fadeTween; a cancelled tween
    // counts as finished.
    auto first = s->fadeTween;
    s->fadeOut(0.5, 0.0); // a new fade cancels the running one
    EXPECT_TRUE(first->finished);
    for (int i = 0; i < 31; ++i) step(1000.0 / 60);
    EXPECT_NEAR(s->get_volume(), 0.0, 1e-6);
    EXPECT_TRUE(s->get_playing()); // fading out does not stop the sound

    s->fadeIn(1.0, 1, 4); // volumes hold at 1
    // Halfway from 1 to 4 the fade itself is at 2.5, while the sound stays at 1.
    step(500);
    EXPECT_EQ(s->get_volume(), 1.0);
}

TEST_F(SoundTest, VolumeAndPanAreClamped) {
    auto s = core::make<FlxSound>();
    s->loadEmbedded(tone(1.0));
    for (auto [in, want] : {std::pair{1.7, 1.0}, {-0.5, 0.0}, {0.3, 0.3}}) {
        s->set_volume(in);
        EXPECT_DOUBLE_EQ(s->get_volume(), want);
    }
    s->set_pan(-3);
    EXPECT_EQ(s->get_pan(), -1);
    // The front end's volume is the master volume: 2 is cut to 1, and the mixer receives the cut
    // value.
    front->set_volume(2);
    EXPECT_EQ(front->get_volume(), 1);
    EXPECT_EQ(mixer->masterVolume(), 1.0f);
}

TEST_F(SoundTest, MissingOrBrokenAssetsGiveSilentSounds) {
    const auto dir = std::filesystem::temp_directory_path() / "zelq-sound-test";
    std::filesystem::create_directories(dir);
    const std::string broken = (dir / "broken.ogg").string();
    FILE* f = std::fopen(broken.c_str(), "wb");
    std::fputs("not an ogg file", f);
    std::fclose(f);
    // One path does not exist, the other exists but cannot be decoded. Both still return a sound
    // and not null, with length 0 and not playing.
    for (const std::string& path : {std::string("no/such/sound.ogg"), broken}) {
        auto s = front->play(path);
        ASSERT_TRUE(s) << path;
        EXPECT_EQ(s->get_length(), 0) << path;
        EXPECT_FALSE(s->get_playing()) << path;
        step(100);
        EXPECT_FALSE(front->hasSound(path)) << path;
    }
    std::filesystem::remove_all(dir);
}

TEST_F(SoundTest, FilesAreDecodedOnceAndOneShotsOverlap) {
    const auto dir = std::filesystem::temp_directory_path() / "zelq-sound-files";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "hit.ogg").string();
    // A real encoded file is written so that playing by path goes through decoding.
    ASSERT_TRUE(platform::writeOgg(path, *tone(0.3)));

    auto a = front->play(path);
    step(100);
    auto b = front->play(path);
    EXPECT_NE(a, b);
    EXPECT_TRUE(front->hasSound(path));
    // Two separate sounds share one decoded buffer, and each keeps its own position, 100 ms apart.
    EXPECT_EQ(a->buffer(), b->buffer());
    EXPECT_TRUE(a->get_playing() && b->get_playing());
    EXPECT_NEAR(a->get_time() - b->get_time(), 100, 2);
    // 500 ms is enough for both 300 ms sounds to end.
    for (int i = 0; i < 30; ++i) step(1000.0 / 60);
    // One-shots are autoDestroy: gone from the list once they end.
    EXPECT_TRUE(a->isDestroyed() && b->isDestroyed());
    // The count is -1 and not 0 when the list has no members at all.
    EXPECT_EQ(front->list->countLiving(), -1);
    std::filesystem::remove_all(dir);
}

TEST_F(SoundTest, PlayMusicReplacesTheMusicAndSwitchesKeepIt) {
    front->playMusic(tone(3.0), 0.5);
    auto first = front->music;
    step(500);
    front->playMusic(tone(2.0), 1, false);
    EXPECT_EQ(front->music, first); // the same object, now playing the new data
    EXPECT_NEAR(front->music->get_length(), 2000, 0.1);
    EXPECT_NEAR(front->music->get_time(), 0, 1);
    EXPECT_FALSE(front->music->get_looped());

    auto effect = front->play(tone(3.0));
    auto kept = front->load(tone(3.0));
    kept->persist = true;
    // With false, the music and sounds marked persist survive, while the plain effect is
    // destroyed. TearDown passes true.
    front->destroy(false); // a state switch
    EXPECT_TRUE(front->music);
    EXPECT_TRUE(front->music->get_playing());
    EXPECT_TRUE(effect->isDestroyed());
    EXPECT_FALSE(kept->isDestroyed());
}

TEST_F(SoundTest, VolumeHotkeysStepAndMute) {
    namespace FlxKey = flixel::input::keyboard::FlxKey;
    // Starts outside the volume range, so the 0.0 expected after muting can only come from the
    // signal.
    double heard = -1;
    front->onVolumeChange.add([&](double v) { heard = v; });
    front->set_volume(0.5);
    // One frame with the key down and one with it up, so that tapping again counts as a new press.
    // The keyboard is updated before each step because the front end reads its state there.
    auto tap = [&](int code) {
        keys.onKeyDown(code);
        keys.update();
        step(16);
        keys.onKeyUp(code);
        keys.update();
        step(16);
    };
    // Each tap moves the volume by 0.1: from 0.5 down to 0.4, then up twice to 0.6.
    tap(FlxKey::MINUS);
    EXPECT_DOUBLE_EQ(front->get_volume(), 0.4);
    tap(FlxKey::NUMPADPLUS);
    tap(FlxKey::PLUS);
    EXPECT_DOUBLE_EQ(front->get_volume(), 0.6);
    tap(FlxKey::ZERO);
    EXPECT_TRUE(front->get_muted());
    EXPECT_EQ(heard, 0.0);
    front->muteKeys.clear(); // an empty list turns the hotkey off
    tap(FlxKey::ZERO);
    EXPECT_TRUE(front->get_muted());
}

TEST_F(SoundTest, EmptySlotsInVolumeKeyListsDoNothingWhileIdle) {
    namespace FlxKey = flixel::input::keyboard::FlxKey;
    constexpr int NONE = FlxKey::NONE;
    front->set_volume(0.5);
    front->muteKeys = {NONE, FlxKey::ZERO};
    front->volumeUpKeys = {FlxKey::PLUS, NONE};
    front->volumeDownKeys = {NONE, NONE};
    // No key is down in these frames. If NONE matched an idle keyboard, the volume or the mute
    // state would change here.
    for (int i = 0; i < 3; ++i) {
        keys.update();
        step(16);
    }
    EXPECT_DOUBLE_EQ(front->get_volume(), 0.5);
    EXPECT_FALSE(front->get_muted());

    // A real key in the same list as NONE still works, and one press moves the volume a single
    // step, from 0.5 to 0.6.
    keys.onKeyDown(FlxKey::PLUS);
    keys.update();
    step(16);
    keys.onKeyUp(FlxKey::PLUS);
    keys.update();
    step(16);
    EXPECT_DOUBLE_EQ(front->get_volume(), 0.6);
}
