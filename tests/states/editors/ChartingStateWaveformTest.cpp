// The waveform behind the chart editor's grid: peak rows from 16-bit audio and the bars drawn
// from them.
#include "states/editors/ChartingStateFixture.hpp"

#include "flixel/FlxSprite.hpp"
#include "flixel/openfl/display/BitmapData.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"

#include "platform/audio/SoundBuffer.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using chartedit::ChartEditor;
using flixel::FlxG;
using states::editors::ChartingState;
using Buffer = std::shared_ptr<const platform::SoundBuffer>;

// `frames` frames (at 1 kHz by default: one a millisecond), channel c holding channelValues[c];
// with `alternate` every other frame is negated.
Buffer pcm(int frames, std::vector<std::int16_t> channelValues, int rate = 1000, bool alternate = false) {
    std::vector<std::int16_t> samples;
    for (int f = 0; f < frames; ++f)
        for (std::int16_t v : channelValues)
            samples.push_back(alternate && f % 2 ? static_cast<std::int16_t>(-v) : v);
    return platform::SoundBuffer::fromPcm(rate, static_cast<int>(channelValues.size()), std::move(samples));
}

core::Value peaks(const Buffer& b, double start, double end, int rows, core::Value into = {}, double m = 1) {
    return ChartingState::waveformData(b, b ? b->bytes() : nullptr, b ? b->byteSize() : 0, start, end, m,
                                       into, rows);
}

std::string json(const core::Value& v) {
    return core::Json::stringify(v);
}

TEST(ChartWaveformPeaks, RowsFromMonoAndStereoAudio) {
    EXPECT_EQ(json(peaks(nullptr, 0, 10, 5)), "[[[0],[0]],[[0],[0]]]");

    // 10 frames of a quarter of full scale, 10 ms in 5 rows: a row every 2 frames, rows closing
    // at frames 0, 2, ... 10 (six rows: the walk stops once more rows than wanted are closed).
    const double q = 16384 / 65535.0;
    const core::Value mono = peaks(pcm(10, {16384}), 0, 10, 5);
    EXPECT_EQ(json(mono.at(0).at(0)), "[0,0,0,0,0,0]");
    EXPECT_EQ(mono.at(0).at(1).length(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_DOUBLE_EQ(mono.at(0).at(1).at(i).toFloat(), q) << i;
    EXPECT_EQ(json(mono.at(1)), json(mono.at(0))) << "mono: the right side repeats the left";

    // Stereo: left up, right down.
    const core::Value stereo = peaks(pcm(10, {16384, -16384}), 0, 10, 5);
    EXPECT_DOUBLE_EQ(stereo.at(0).at(1).at(2).toFloat(), q);
    EXPECT_DOUBLE_EQ(stereo.at(0).at(0).at(2).toFloat(), 0);
    EXPECT_DOUBLE_EQ(stereo.at(1).at(0).at(2).toFloat(), 16383 / 65535.0);
    EXPECT_DOUBLE_EQ(stereo.at(1).at(1).at(2).toFloat(), 0);

    // A second source adds into the rows of the first, times its multiplier.
    const core::Value both = peaks(pcm(10, {16384}), 0, 10, 5, peaks(pcm(10, {16384}), 0, 10, 5), 2);
    EXPECT_DOUBLE_EQ(both.at(0).at(1).at(3).toFloat(), 3 * q);

    // Past the end of the audio the rows are empty.
    const core::Value tail = peaks(pcm(10, {16384}), 0, 40, 20);
    ASSERT_EQ(tail.at(0).at(1).length(), 10);
    EXPECT_DOUBLE_EQ(tail.at(0).at(1).at(4).toFloat(), q);
    for (int i = 6; i < 10; ++i)
        EXPECT_EQ(tail.at(0).at(1).at(i).toFloat(), 0) << i;

    // Fewer frames than rows: no row can close, and the set comes back as it was given.
    const core::Value given =
        core::Value::array({core::Value::array({core::Value::array(), core::Value::array()}),
                            core::Value::array({core::Value::array(), core::Value::array()})});
    EXPECT_EQ(json(peaks(pcm(10, {16384}), 0, 10, 1280, given)), "[[[],[]],[[],[]]]");
}

class ChartWaveform : public ChartEditor {
  protected:
    static std::uint32_t at(ChartingState& s, int x, int y) {
        return s.waveformSprite->get_pixels()->getPixel32(x, y);
    }
    // Where a row's bar starts and ends (-1, -1 when the row is empty).
    static std::pair<int, int> bar(ChartingState& s, int row) {
        int first = -1, last = -1;
        for (int x = 0; x < 320; ++x)
            if (at(s, x, row) == 0xFF0000FFu) {
                if (first < 0) first = x;
                last = x;
            }
        return {first, last};
    }
    void useSources(bool inst, bool voices) {
        FlxG::save->data.set("chart_waveformInst", inst);
        FlxG::save->data.set("chart_waveformVoices", voices);
    }
};

TEST_F(ChartWaveform, BarsFollowTheSourcesAndTheGrid) {
    ChartingState& s =
        open(R"({"song": {"song": "Wave", "bpm": 150, "notes": [{"sectionNotes": []}], "events": []}})");
    // 44.1 kHz: a section of 1600 ms has 70,560 frames over 640 rows.
    FlxG::sound->music->loadEmbedded(pcm(44100 * 2, {16384}, 44100));
    s.vocals->loadEmbedded(pcm(44100 * 2, {32767, 32767}, 44100, true));

    useSources(true, false);
    s.updateWaveform();
    ASSERT_EQ(s.waveformSprite->get_pixels()->height(), static_cast<int>(s.gridBG->height));
    // Mono at a quarter: each side's bar is twice one channel's (0.25 x 320 / 1.12 / 2 = 35.7 px).
    auto [left, right] = bar(s, 100);
    EXPECT_EQ(left, 160) << "nothing below zero";
    EXPECT_NEAR(right - 160, 2 * 35.7, 2);

    // The voices alone: half a unit both ways on both channels, 71.4 px a channel and side.
    useSources(false, true);
    s.updateWaveform();
    std::tie(left, right) = bar(s, 100);
    EXPECT_NEAR(left, 160 - 142.8, 2);
    EXPECT_NEAR(right, 160 + 142.8, 2);

    // Both sources at once add their peaks: the maxima (0.75) are clamped to 80 px a channel, so
    // the bar stops 160 px right of the middle.
    useSources(true, true);
    s.updateWaveform();
    std::tie(left, right) = bar(s, 100);
    EXPECT_NEAR(left, 160 - 142.8, 2);
    EXPECT_NEAR(right, 319, 2);
    EXPECT_NEAR(s.wavData.at(0).at(1).at(100).toFloat(), 0.25 + 0.5, 1e-3);

    // A deeper zoom makes a taller grid, and the image follows it.
    ++s.curZoom;
    s.updateZoom();
    s.updateWaveform();
    EXPECT_EQ(s.waveformSprite->get_pixels()->height(), static_cast<int>(s.gridBG->height));
    EXPECT_NEAR(bar(s, 1000).first, 160 - 142.8, 2);

    // Both off: cleared.
    useSources(false, false);
    s.updateWaveform();
    for (int row : {0, 100, 1000})
        EXPECT_EQ(bar(s, row).first, -1) << row;
}

TEST_F(ChartWaveform, TallGridsAreDrawnInBands) {
    ChartingState& s =
        open(R"({"song": {"song": "Wave", "bpm": 150, "notes": [{"sectionNotes": []}], "events": []}})");
    FlxG::sound->music->loadEmbedded(pcm(44100 * 2, {16384}, 44100));
    useSources(true, false);
    s.curZoom = static_cast<int>(s.zoomList.size()) - 1; // 24x: 15,360 px
    s.updateZoom();
    s.updateWaveform();
    EXPECT_EQ(s.waveformSprite->get_pixels()->height(), 4096);
    int bands = 0;
    for (const auto& m : s.members)
        if (auto* sprite = dynamic_cast<flixel::FlxSprite*>(m.get());
            sprite && sprite->x == s.waveformSprite->x && sprite != s.waveformSprite.get() &&
            static_cast<int>(sprite->y - s.waveformSprite->y) % 4096 == 0 && sprite->y > s.waveformSprite->y)
            ++bands;
    EXPECT_EQ(bands, 3) << "15,360 rows: four bands of at most 4,096";
}

} // namespace
