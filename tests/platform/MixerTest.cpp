/*
 * Checks mixing, playback timing, looping, end callbacks and Ogg coding on small generated buffers
 * with known sample values. Sources are moved in two ways: mix() pulls output frames directly,
 * while tests on the headless fixture advance a clock and let the null device move the mixer. An
 * end reached during playback is queued, and its callback runs when dispatchCallbacks() is called.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/Mixer.hpp"
#include "platform/audio/null/NullAudioDevice.hpp"
#include "platform/time/TestClock.hpp"

using namespace platform;

namespace {

// Makes a buffer with one fixed value per channel, so the expected output is simple arithmetic: a
// sample is divided by 32768, and 8192 becomes 0.25. `right` is ignored for mono. The frame count
// is cut to a whole number, for example 100 ms at 44100 Hz gives 4410.
std::shared_ptr<SoundBuffer> constant(double ms, int channels, std::int16_t left, std::int16_t right = 0,
                                      int rate = 44100) {
    std::size_t frames = std::size_t(ms * rate / 1000.0);
    std::vector<std::int16_t> s(frames * channels);
    for (std::size_t i = 0; i < frames; ++i) {
        s[i * channels] = left;
        if (channels == 2) s[i * channels + 1] = right;
    }
    return SoundBuffer::fromPcm(rate, channels, std::move(s));
}

// A 440 Hz tone of amplitude 12000, the same in every channel. It survives lossy coding well
// enough to be compared by loudness.
std::shared_ptr<SoundBuffer> sine(double ms, int channels, int rate = 44100) {
    std::size_t frames = std::size_t(ms * rate / 1000.0);
    std::vector<std::int16_t> s(frames * channels);
    for (std::size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            s[i * channels + c] = std::int16_t(12000 * std::sin(2 * M_PI * 440.0 * double(i) / rate));
    return SoundBuffer::fromPcm(rate, channels, std::move(s));
}

// Advancing `clock` moves the sources of `mixer` through `device`, with no call to mix().
struct HeadlessMixer : ::testing::Test {
    TestClock clock;
    std::shared_ptr<Mixer> mixer = Mixer::create(44100);
    // Declared last because it is built from the two members above, and so it is also destroyed
    // before them.
    NullAudioDevice device{mixer, clock};
};

} // namespace

TEST(Mixer, TwoSourcesAreSummedWithVolumeAndPan) {
    auto mixer = Mixer::create(44100);
    auto a = mixer->createSource(constant(100, 1, 8192));        // mono 0.25
    auto b = mixer->createSource(constant(100, 2, 4096, -4096)); // stereo +-0.125
    a->play();
    b->play();
    float out[8];
    // The output is interleaved stereo, left at even and right at odd indices. A centred mono
    // source goes to both sides at full level: 0.25 + 0.125 on the left, 0.25 - 0.125 on the
    // right.
    mixer->mix(out, 4);
    EXPECT_FLOAT_EQ(out[0], 0.375f);
    EXPECT_FLOAT_EQ(out[1], 0.125f);

    a->setVolume(0.5f);
    a->setPan(1.0f); // all right
    // Half volume brings the mono source to 0.125, and full pan takes it off the left, where just
    // the 0.125 of the stereo source remains.
    mixer->mix(out, 4);
    EXPECT_FLOAT_EQ(out[0], 0.125f);
    EXPECT_FLOAT_EQ(out[1], 0.125f - 0.125f); // A now all right, B's right is negative
}

TEST(Mixer, VolumeStepsScaleTheOutput) {
    auto mixer = Mixer::create(44100);
    auto s = mixer->createSource(constant(1000, 1, 16384)); // 0.5
    s->play();
    float out[2];
    struct {
        float source, master;
        bool muted;
        float expected;
    } steps[] = {{1, 1, false, 0.5f},   {0.5f, 1, false, 0.25f}, {0.5f, 0.5f, false, 0.125f},
                 {0, 1, false, 0.0f},   {4, 1, false, 0.5f} /* held to 1 */, {1, 1, true, 0.0f}};
    // The expected value is 0.5 times source volume times master volume, with the source volume
    // held to 1 and mute giving 0. All three settings are written in each step, so no step depends
    // on the one before.
    for (auto& step : steps) {
        s->setVolume(step.source);
        mixer->setMasterVolume(step.master);
        mixer->setMuted(step.muted);
        mixer->mix(out, 1);
        EXPECT_FLOAT_EQ(out[0], step.expected) << step.source << " " << step.master << " " << step.muted;
    }
}

TEST(Mixer, PitchResamplesWithLinearInterpolation) {
    auto mixer = Mixer::create(1000);
    // Buffer and mixer share a rate, so pitch alone sets the step. At 0.5 the read positions are
    // 0, 0.5, 1 and 1.5, and the second output is half way between 0 and 1000.
    auto s = mixer->createSource(SoundBuffer::fromPcm(1000, 1, {0, 1000, 2000, 3000}));
    s->setPitch(0.5f);
    s->play();
    float out[8];
    mixer->mix(out, 4);
    const float k = 1.0f / 32768.0f;
    EXPECT_FLOAT_EQ(out[0], 0);
    EXPECT_FLOAT_EQ(out[2], 500 * k);
    EXPECT_FLOAT_EQ(out[4], 1000 * k);
    EXPECT_FLOAT_EQ(out[6], 1500 * k);
}

TEST(Mixer, SoundsOfAnotherRateKeepTheirSpeed) {
    auto mixer = Mixer::create(48000);
    auto s = mixer->createSource(constant(1000, 1, 100, 0, 22050));
    s->play();
    // Moves playback without producing output. 500 ms are 24000 mixer frames but 11025 frames of
    // this buffer; without the rate conversion the position would be wrong.
    mixer->advance(500);
    EXPECT_NEAR(s->positionMs(), 500.0, 1e-9);
}

TEST_F(HeadlessMixer, PositionFollowsTheTestClockExactly) {
    auto s = mixer->createSource(constant(60000, 2, 0));
    s->play();
    // 600 steps of a sixtieth of a second make 10000 ms. Rounding lost in each step would add up
    // and break the tight tolerance.
    for (int i = 0; i < 600; ++i) clock.advance(1000.0 / 60.0);
    EXPECT_NEAR(s->positionMs(), 10000.0, 1e-6);
    s->pause();
    clock.advance(500);
    EXPECT_NEAR(s->positionMs(), 10000.0, 1e-6);
    // A position set while paused must hold, and resume() goes on from there: 2000 + 250.
    s->setPositionMs(2000); // while paused
    EXPECT_DOUBLE_EQ(s->positionMs(), 2000.0);
    s->resume();
    clock.advance(250);
    EXPECT_NEAR(s->positionMs(), 2250.0, 1e-6);
}

TEST_F(HeadlessMixer, NegativePositionCountsUpThroughSilence) {
    auto s = mixer->createSource(constant(1000, 1, 16384));
    // A negative start is a delay: after 150 ms the position is -50 and the output is still
    // silent.
    s->play(-200);
    clock.advance(150);
    EXPECT_NEAR(s->positionMs(), -50.0, 1e-6);
    float out[2];
    mixer->mix(out, 1);
    EXPECT_EQ(out[0], 0.0f);
    clock.advance(100);
    EXPECT_TRUE(s->playing());
    // The mix() call above also moved the source by one frame, about 0.02 ms, hence the wider
    // tolerance.
    EXPECT_NEAR(s->positionMs(), 50.0, 0.1);
}

TEST_F(HeadlessMixer, PitchTwoEndsInHalfTheTime) {
    auto s = mixer->createSource(constant(1000, 2, 100));
    int ends = 0;
    s->setOnEnd([&] { ++ends; });
    s->setPitch(2.0f);
    s->play();
    clock.advance(250);
    EXPECT_NEAR(s->positionMs(), 500.0, 1e-6);
    // 499 ms at double speed is position 998, just short of the end; the next 2 ms carry it past
    // 1000.
    clock.advance(249);
    EXPECT_TRUE(s->playing());
    clock.advance(2);
    EXPECT_FALSE(s->playing());
    EXPECT_TRUE(s->finished());
    EXPECT_EQ(ends, 0); // callbacks wait for the main thread
    EXPECT_EQ(mixer->dispatchCallbacks(), 1);
    EXPECT_EQ(ends, 1);
}

TEST_F(HeadlessMixer, LoopRestartsAtItsLoopStartAndCallsBackEachTime) {
    auto s = mixer->createSource(constant(1000, 1, 100));
    int ends = 0;
    s->setOnEnd([&] { ++ends; });
    s->setLooping(true, 400);
    s->play();
    // The end at 1000 ms is passed by 100 ms, and the loop carries that on from its start: 400 +
    // 100 = 500.
    clock.advance(1100);
    EXPECT_TRUE(s->playing());
    EXPECT_NEAR(s->positionMs(), 500.0, 1e-6);
    clock.advance(1200); // two more loop ends: 500 -> 1000 -> 400..1000 -> 400 + 100
    EXPECT_NEAR(s->positionMs(), 500.0, 1e-6);
    // One dispatch runs the callbacks of all three loop ends; they are not merged into one.
    mixer->dispatchCallbacks();
    EXPECT_EQ(ends, 3);
}

TEST_F(HeadlessMixer, LoopEndInsideAMixedBlockWrapsSeamlessly) {
    auto s = mixer->createSource(SoundBuffer::fromPcm(44100, 1, {1000, 2000, 3000, 4000}));
    s->setLooping(true, 0);
    s->play(0);
    std::vector<float> out(2 * 6);
    // Six frames are asked of a four-frame buffer, so the wrap falls inside the block. Frames 4
    // and 5 must be the first two samples again, with no silence between.
    mixer->mix(out.data(), 6);
    const float k = 1.0f / 32768.0f;
    float expected[] = {1000, 2000, 3000, 4000, 1000, 2000};
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(out[2 * i], expected[i] * k) << i;
}

TEST_F(HeadlessMixer, StopRunsNoEndCallbackAndRewinds) {
    auto s = mixer->createSource(constant(100, 1, 100));
    int ends = 0;
    s->setOnEnd([&] { ++ends; });
    s->play();
    clock.advance(150); // ended: callback queued
    s->play();          // restarted before the main thread saw it: the old end is stale
    clock.advance(50);
    // Only 50 of the 100 ms have played since the restart, so the sound is stopped before it could
    // end a second time.
    s->stop();
    mixer->dispatchCallbacks();
    EXPECT_EQ(ends, 0);
    EXPECT_DOUBLE_EQ(s->positionMs(), 0.0);
    EXPECT_FALSE(s->playing());
}

TEST_F(HeadlessMixer, PositionSetPastTheEndFinishesAtTheNextStep) {
    auto s = mixer->createSource(constant(1000, 1, 100));
    s->play();
    s->setPositionMs(5000);
    // The position is not held to the length of the buffer. The end is noticed when the clock next
    // moves, not inside the setter.
    EXPECT_DOUBLE_EQ(s->positionMs(), 5000.0);
    clock.advance(1);
    EXPECT_FALSE(s->playing());
    EXPECT_TRUE(s->finished());
}

TEST_F(HeadlessMixer, DestroyedSourceDropsItsQueuedCallback) {
    // Lives outside the block because the callback refers to it and could otherwise outlast it.
    int ends = 0;
    {
        auto s = mixer->createSource(constant(10, 1, 100));
        s->setOnEnd([&] { ++ends; });
        s->play();
        clock.advance(20);
        EXPECT_FALSE(s->playing());
    }
    // The end was queued before the source went away; the returned 0 shows that the entry is not
    // even counted.
    EXPECT_EQ(mixer->dispatchCallbacks(), 0);
    EXPECT_EQ(ends, 0);
}

TEST(SoundBuffer, OggRoundTripKeepsShapeAndLength) {
    auto original = sine(250, 2);
    std::string error;
    auto bytes = encodeOgg(*original, 0.3f, &error);
    ASSERT_FALSE(bytes.empty()) << error;
    auto decoded = SoundBuffer::fromOggMemory(bytes.data(), bytes.size(), &error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(decoded->sampleRate(), 44100);
    EXPECT_EQ(decoded->channels(), 2);
    // Ogg Vorbis changes sample values but must keep the exact length, here 11025 frames.
    EXPECT_EQ(decoded->frames(), original->frames());
    EXPECT_NEAR(decoded->lengthMs(), 250.0, 0.1);
    double energy = 0;
    // Summed as double: 22050 squares of up to 144 million would overflow an int.
    for (auto v : decoded->samples()) energy += double(v) * v;
    double rms = std::sqrt(energy / double(decoded->samples().size()));
    // A sine's RMS is its amplitude over the square root of two, about 8485. The tolerance of
    // roughly 7% leaves room for coding loss.
    EXPECT_NEAR(rms, 12000 / std::sqrt(2.0), 600);
    EXPECT_EQ(decoded->byteSize(), decoded->samples().size() * 2);
}

TEST(SoundBuffer, WrittenOggLoadsFromAFile) {
    std::string path = ::testing::TempDir() + "/plat_tone.ogg";
    // Mono this time, so the channel count read back cannot be a fixed 2.
    ASSERT_TRUE(writeOgg(path, *sine(100, 1)));
    std::string error;
    auto b = SoundBuffer::loadOgg(path, &error);
    ASSERT_TRUE(b) << error;
    EXPECT_EQ(b->channels(), 1);
}

TEST(SoundBuffer, CorruptOggGivesAClearErrorAndNoBuffer) {
    auto good = encodeOgg(*sine(200, 2));
    // Makes sure the slices below, up to byte 119, lie inside the data.
    ASSERT_GT(good.size(), 200u);
    std::vector<std::uint8_t> garbage(500, 0x5A);
    std::vector<std::uint8_t> truncated(good.begin(), good.begin() + 40);
    std::vector<std::uint8_t> damagedHeader = good;
    // Inverts bytes 30 to 119 and leaves the start alone, so the "OggS" mark is still there and
    // the error has to come from the header contents.
    for (std::size_t i = 30; i < 120; ++i) damagedHeader[i] ^= 0xFF;
    struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {{"garbage", garbage}, {"truncated", truncated}, {"damaged header", damagedHeader}, {"empty", {}}};
    for (auto& c : cases) {
        std::string error;
        // For the empty case data() may be null, with a size of 0.
        auto b = SoundBuffer::fromOggMemory(c.bytes.data(), c.bytes.size(), &error);
        EXPECT_FALSE(b) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    std::string error;
    EXPECT_FALSE(SoundBuffer::loadOgg("/nonexistent/song.ogg", &error));
    // A load error has to name the file.
    EXPECT_NE(error.find("/nonexistent/song.ogg"), std::string::npos);
}

TEST(SoundBuffer, DamagedAudioPagesStillDecodeWithoutCrashing) {
    auto bytes = encodeOgg(*sine(500, 2));
    // Changes every seventh byte of the second half and keeps the first half as encoded.
    for (std::size_t i = bytes.size() / 2; i < bytes.size(); i += 7) bytes[i] ^= 0x3C;
    std::string error;
    auto b = SoundBuffer::fromOggMemory(bytes.data(), bytes.size(), &error);
    // Both outcomes are accepted: a buffer with some frames, or no buffer and an error text. No
    // buffer without a reason is a failure.
    if (b) EXPECT_GT(b->frames(), 0);
    else EXPECT_FALSE(error.empty());
}

// Long runs are mixed in a tight loop; every output frame must still be the plain linear
// interpolation of its two samples, across the loop seam and for mono and stereo alike.
TEST(Mixer, LongLoopedRunsMatchSampleBySampleInterpolation) {
    for (int channels : {1, 2}) {
        const int len = 300;
        std::vector<std::int16_t> pcm(std::size_t(len) * channels);
        // Scatters neighbouring samples between -10000 and 9999, so reading a wrong neighbour or
        // channel shows up as a large difference.
        for (int i = 0; i < len * channels; ++i) pcm[std::size_t(i)] = std::int16_t((i * 7919) % 20000 - 10000);
        // At 1000 Hz a millisecond is a frame: the loop starts at frame 40.
        auto mixer = Mixer::create(1000);
        auto s = mixer->createSource(SoundBuffer::fromPcm(1000, channels, pcm));
        s->setPitch(1.37f);
        s->setLooping(true, 40);
        s->play();
        const int frames = 2000;
        std::vector<float> out(std::size_t(frames) * 2);
        // Four calls of 500 frames, so the fractional position must also carry over from one call
        // to the next. The 2000 frames cover about 2740 source frames and cross the loop seam ten
        // times.
        for (int done = 0; done < frames; done += 500) mixer->mix(out.data() + 2 * done, 500);

        // Widened from the float the mixer was given; the double 1.37 differs slightly, and the
        // error would grow with each frame.
        const double step = double(1.37f);
        const float k = 1.0f / 32768.0f;
        double pos = 0;
        for (int f = 0; f < frames; ++f) {
            // The overshoot is kept at the wrap: after 219 steps the position is 300.03, which
            // becomes 40.03 and not 40.
            if (pos >= len) pos = 40 + (pos - len);
            auto i0 = std::int64_t(pos);
            // The neighbour of the last sample, 299, is the loop start at 40, so the seam is
            // interpolated as well.
            std::int64_t i1 = i0 + 1 >= len ? 40 : i0 + 1;
            float frac = float(pos - double(i0));
            for (int c = 0; c < 2; ++c) {
                // Mono feeds its one channel to both outputs.
                int src = channels == 2 ? c : 0;
                float a = pcm[std::size_t(i0 * channels + src)], b = pcm[std::size_t(i1 * channels + src)];
                ASSERT_NEAR(out[std::size_t(2 * f + c)], (a + (b - a) * frac) * k, 1e-6)
                    << "channels " << channels << " frame " << f;
            }
            pos += step;
        }
    }
}
