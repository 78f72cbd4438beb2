// The waveform behind the grid: per-row peaks of the section's instrumental or voices, drawn as
// blue bars about the middle of the eight lanes.
#include "states/editors/ChartingState.hpp"

#include "backend/Conductor.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/openfl/display/BitmapData.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"

#include "platform/audio/SoundBuffer.hpp"
#include "platform/graphics/Texture.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace states::editors {

using flixel::FlxG;
using flixel::FlxSprite;
using flixel::util::FlxColor;

namespace {

// Indexed as [side][list][row]: side 0 is left and 1 right, list 0 holds the negative peaks as
// magnitudes, list 1 the positive ones. A list starts with one zero, so the first row is added to
// it instead of pushed.
core::Value emptyPeaks() {
    return core::Value::array({core::Value::array({core::Value::array({0}), core::Value::array({0})}),
                               core::Value::array({core::Value::array({0}), core::Value::array({0})})});
}

// Into row `rows` (1-based) of a peak list: a new entry, or added to the one already there.
void addPeak(const core::Value& list, int rows, double value) {
    // `rows` must grow by one per call on the same list, since a push lands at the end whatever
    // the row number. Adding to an entry is how the voices are laid over the instrumental.
    if (list.length() < rows)
        list.push(value);
    else
        list.setAt(rows - 1, list.at(rows - 1).toFloat() + value);
}

// The renderer's textures stay well under its size limit: a tall waveform is cut into bands.
constexpr int kBandHeight = 4096;

} // namespace

// Scans interleaved 16-bit samples, low byte first, from `time` on (milliseconds) and adds one
// peak per row to `array`. Passing in an earlier result sums two sounds. `steps` is the number of
// rows wanted.
core::Value ChartingState::waveformData(const std::shared_ptr<const platform::SoundBuffer>& buffer,
                                        const std::uint8_t* bytes, std::size_t byteCount, double time,
                                        double endTime, double multiply, core::Value array,
                                        std::optional<int> steps) {
    if (!buffer || !bytes || byteCount == 0) return emptyPeaks();

    const double khz = buffer->sampleRate() / 1000.0;
    const int channels = buffer->channels();
    auto index = static_cast<std::int64_t>(time * khz);
    const double samples = (endTime - time) * khz;
    const int wanted = steps.value_or(1280);
    // At 44100 Hz, 2000 ms hold 88200 frames; over 1280 rows that is 68.9, cut to 68 frames a row.
    const auto perRow = static_cast<std::int64_t>(samples / wanted);

    double lmin = 0, lmax = 0, rmin = 0, rmax = 0;
    int rows = 0;
    if (array.isNull()) array = emptyPeaks();
    // With fewer frames than rows no row would ever close: nothing to scan for.
    if (perRow < 1) return array;

    // Values above the middle fold over to negative, so results lie within about -0.5 to 0.5:
    // bytes 00 40 give 16384 and 0.25. Offsets outside the buffer read as 0, which leaves rows
    // past the end of the sound flat.
    auto sampleAt = [&](std::int64_t offset) {
        const auto at = [&](std::int64_t i) {
            return i >= 0 && static_cast<std::size_t>(i) < byteCount ? int(bytes[i]) : 0;
        };
        double value = at(offset) | (at(offset + 1) << 8);
        if (value > 32767.5) value -= 65535;
        return value / 65535;
    };
    const auto end = static_cast<std::int64_t>(byteCount) - 1;
    const core::Value left = array.at(0), right = array.at(1);
    while (index < end) {
        // A start before the sound gives negative frames. They are silent but still count towards
        // rows, which keeps later rows at their proper height.
        if (index >= 0) {
            const std::int64_t offset = index * channels * 2;
            const double l = sampleAt(offset);
            if (l > 0 && l > lmax) lmax = l;
            if (l < 0 && l < lmin) lmin = l;
            if (channels >= 2) {
                const double r = sampleAt(offset + 2);
                if (r > 0 && r > rmax) rmax = r;
                if (r < 0 && r < rmin) rmin = r;
            }
        }
        // Rows close on multiples of perRow counted from the start of the sound, so the first one
        // can be short: from frame 44100 with 68 a row, it closes at frame 44132.
        if (index % perRow == 0) {
            ++rows;
            const bool stereo = channels >= 2;
            addPeak(left.at(0), rows, std::abs(lmin) * multiply);
            addPeak(left.at(1), rows, lmax * multiply);
            addPeak(right.at(0), rows, std::abs(stereo ? rmin : lmin) * multiply);
            addPeak(right.at(1), rows, (stereo ? rmax : lmax) * multiply);
            lmin = lmax = rmin = rmax = 0;
        }
        ++index;
        // Checked after the count, so up to wanted + 1 rows are written; updateWaveform cuts the
        // list to the grid's height.
        if (rows > wanted) break;
    }
    return array;
}

// Gathers the section's peaks, turns them into one bar per pixel row and has paintBars apply the
// difference. `drawnBars_` has to match what the images show, as the next call erases by it.
void ChartingState::updateWaveform() {
    if (!waveformSprite || !gridBG) return;
    const int w = GRID_SIZE * 8;
    const int h = static_cast<int>(gridBG->height);
    // The bars of this call, one [start, end) span of pixels per row; rows past the list are empty.
    std::vector<std::pair<int, int>> bars;
    if (waveformPrinted && h != lastWaveformHeight) {
        // One band per 4096 rows; the first is the waveform sprite itself. New images are empty.
        const int bands = std::max(1, (h + kBandHeight - 1) / kBandHeight);
        for (const auto& band : waveformBands_)
            if (band) {
                remove(band.get(), true);
                band->destroy();
            }
        waveformBands_.clear();
        for (int b = 0; b < bands; ++b) {
            // A height of 10000 makes bands of 4096, 4096 and 1808 pixels; the lower limit of 1
            // still gives an image when the height is 0.
            const int bandHeight = std::max(1, std::min(kBandHeight, h - b * kBandHeight));
            core::Ref<FlxSprite> sprite = b == 0 ? waveformSprite : core::make<FlxSprite>();
            sprite->setPosition(waveformSprite->x, waveformSprite->y + b * kBandHeight);
            sprite->makeGraphic(w, bandHeight, FlxColor(0x00FFFFFFu), true);
            if (b > 0) {
                insert(indexOf(waveformSprite.get()) + b, sprite);
                waveformBands_.push_back(sprite);
            }
        }
        lastWaveformHeight = h;
        // The fresh images hold no bars; with the old list kept, paintBars would skip pixels it
        // takes for already blue.
        drawnBars_.clear();
    }
    // Clearing the image and drawing the new bars touch only the pixels that change between the
    // bars drawn last time and these.
    const bool clearFirst = waveformPrinted;
    waveformPrinted = false;
    auto finish = [&] {
        paintBars(clearFirst ? drawnBars_ : std::vector<std::pair<int, int>>{}, bars);
        drawnBars_ = std::move(bars);
    };

    if (!saveFlagSet("chart_waveformInst") && !saveFlagSet("chart_waveformVoices")) {
        // `bars` is empty here, so this wipes what the last call printed.
        finish();
        return;
    }

    // Without new lists, this section's peaks would be added to those of the last one.
    for (int side = 0; side < 2; ++side)
        for (int list = 0; list < 2; ++list)
            wavData.at(side).setAt(list, core::Value::array());

    const auto steps = static_cast<int>(std::floor(getSectionBeats() * 4 + 0.5));
    const double st = sectionStartTime();
    const double et = st + backend::Conductor::stepCrochet * steps;

    auto gather = [&](flixel::sound::FlxSound* sound) {
        if (!sound || !sound->buffer()) return;
        const auto& buffer = sound->buffer();
        // Handing wavData back in makes the second sound add to the first.
        wavData = waveformData(buffer, buffer->bytes(), buffer->byteSize(), st, et, 1, wavData, h);
    };
    if (saveFlagSet("chart_waveformInst")) gather(FlxG::sound ? FlxG::sound->music.get() : nullptr);
    if (saveFlagSet("chart_waveformVoices")) gather(vocals.get());

    const int g = GRID_SIZE * 8;
    const int half = g / 2;
    const double scale = g / 1.12;
    int n = 0;
    for (int side = 0; side < 2; ++side)
        for (int list = 0; list < 2; ++list)
            n = std::max(n, wavData.at(side).at(list).length());
    const core::Value lists[4] = {wavData.at(0).at(0), wavData.at(0).at(1), wavData.at(1).at(0),
                                  wavData.at(1).at(1)};
    auto peak = [&](int list, int i) {
        const core::Value& values = lists[list];
        const double v = i < values.length() ? values.at(i).toFloat() : 0;
        // Each peak reaches a quarter of the grid at most, so the two sides together stop at its
        // edge. With g = 320 a peak of 0.28 becomes 80, then 40.
        return std::clamp(v * scale, double(-half), double(half)) / 2;
    };
    bars.resize(std::size_t(std::min(n, h)));
    for (int i = 0; i < static_cast<int>(bars.size()); ++i) {
        const double lmin = peak(0, i), lmax = peak(1, i), rmin = peak(2, i), rmax = peak(3, i);
        // Negative peaks extend left of the middle, positive ones right. With half = 160, negative
        // peaks of 40 and 40 and positive ones of 20 and 20 give x = 80 and width 120, the span
        // [80, 200).
        const int x = static_cast<int>(half - (lmin + rmin));
        const int width = static_cast<int>((lmin + rmin) + (lmax + rmax));
        bars[std::size_t(i)] = {std::clamp(x, 0, w), std::clamp(x + std::max(0, width), 0, w)};
    }
    finish();
    waveformPrinted = true;
}

void ChartingState::paintBars(const std::vector<std::pair<int, int>>& before,
                              const std::vector<std::pair<int, int>>& after) {
    // Premultiplied RGBA rows: opaque blue, and transparent.
    const int w = GRID_SIZE * 8;
    std::vector<std::uint8_t> blue(std::size_t(w) * 4);
    for (int x = 0; x < w; ++x)
        std::memcpy(&blue[std::size_t(x) * 4], "\0\0\xff\xff", 4);
    const std::size_t rows = std::max(before.size(), after.size());
    forEachBand([&](FlxSprite& band, int top) {
        auto bitmap = band.get_pixels();
        if (!bitmap || !bitmap->readable() || !bitmap->texture()) return;
        auto& pixels = bitmap->texture()->mutablePixels();
        const int width = bitmap->width();
        bool changed = false;
        for (int y = 0; y < bitmap->height() && std::size_t(top + y) < rows; ++y) {
            const std::size_t row = std::size_t(top + y);
            const auto old = row < before.size() ? before[row] : std::pair<int, int>{0, 0};
            const auto now = row < after.size() ? after[row] : std::pair<int, int>{0, 0};
            if (old == now) continue;
            std::uint8_t* line = &pixels[std::size_t(y) * width * 4];
            // Pixels [from, to) of the row: cleared, or painted blue. What the old bar covers and
            // the new one does not is cleared, and the other way round painted.
            auto span = [&](int from, int to, bool paint) {
                from = std::clamp(from, 0, width);
                to = std::clamp(to, from, std::min(width, w));
                if (to <= from) return;
                if (paint)
                    std::memcpy(line + from * 4, blue.data(), std::size_t(to - from) * 4);
                else
                    std::memset(line + from * 4, 0, std::size_t(to - from) * 4);
            };
            // From [10, 30) to [20, 40) the first call clears [10, 20) and the last paints [30,
            // 40); the other two get an end before their start and do nothing. Bars that do not
            // touch are cleared and painted whole.
            span(old.first, std::min(old.second, now.first), false);
            span(std::max(old.first, now.second), old.second, false);
            span(now.first, std::min(now.second, old.first), true);
            span(std::max(now.first, old.second), now.second, true);
            changed = true;
        }
        if (changed) bitmap->markChanged();
    });
}

void ChartingState::forEachBand(const std::function<void(FlxSprite&, int top)>& f) {
    if (waveformSprite) f(*waveformSprite, 0);
    // The list leaves out the waveform sprite, so entry 0 is the second band and starts at row
    // 4096.
    for (std::size_t b = 0; b < waveformBands_.size(); ++b)
        if (waveformBands_[b]) f(*waveformBands_[b], static_cast<int>(b + 1) * kBandHeight);
}

} // namespace states::editors
