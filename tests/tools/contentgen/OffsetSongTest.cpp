// The calibration track: the delay screen's beat clock assumes 128 bpm from time 0, so every
// click the player hears must sit on that grid.
#include "ContentTestSupport.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace contenttest;

namespace {
constexpr double kBeatMs = 60000.0 / 128;

// Peak amplitude in the 30 ms after a time.
double peakAfter(const Decoded& audio, double ms) {
    const long from = static_cast<long>(ms * audio.rate / 1000.0);
    const long to = std::min<long>(static_cast<long>(audio.mono.size()), from + audio.rate * 30 / 1000);
    double peak = 0;
    for (long i = std::max(0L, from); i < to; ++i)
        peak = std::max(peak, static_cast<double>(std::abs(audio.mono[i])));
    return peak;
}
} // namespace

TEST(OffsetSong, ClicksOnEveryBeatAt128BpmFromZeroAndLoopsOnWholeBars) {
    auto audio = decodeOgg(repo() / "assets/shared/music/offsetSong.ogg");
    ASSERT_TRUE(audio);
    const double lengthMs = audio->seconds() * 1000.0;
    const double beats = lengthMs / kBeatMs;
    EXPECT_NEAR(beats, std::round(beats), 0.01) << "the loop ends on a beat";
    EXPECT_EQ(static_cast<int>(std::round(beats)) % 4, 0) << "and on a bar";

    const auto onsets = onsetsMs(*audio);
    const int count = static_cast<int>(std::round(beats));
    for (int k = 0; k < count; ++k)
        EXPECT_LE(nearestOnset(onsets, k * kBeatMs), 2.0) << "beat " << k;
    // Nothing between the beats.
    for (double onset : onsets) {
        const double k = std::round(onset / kBeatMs);
        EXPECT_LE(std::abs(onset - k * kBeatMs), 2.0) << "stray onset at " << onset;
    }
    // Every fourth beat is the stronger one.
    for (int k = 0; k + 4 <= count; k += 4)
        for (int j = 1; j < 4; ++j)
            EXPECT_GT(peakAfter(*audio, k * kBeatMs), peakAfter(*audio, (k + j) * kBeatMs) * 1.2)
                << "bar at beat " << k << ", beat " << k + j;
}
