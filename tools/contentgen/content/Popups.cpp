/*
 * Builds the judgement and combo popup pictures in a smooth and a pixel set, plus the miss sounds,
 * and queues one job per output file. Nothing is drawn or synthesised while the jobs are being
 * queued; each job's lambda does that when it is called with a Context. The smooth and pixel words
 * share one table row, so key, text and top colour stay in step between the two sets. Digits go
 * through the same two drawing functions as the words, with fixed sizes and colours.
 */
#include "Content.hpp"

#include "../Lettering.hpp"
#include "../Synth.hpp"

#include <string>

namespace contentgen::content {

namespace {
using synth::Wave;

// ---- images: the judgement words, the "combo" label and the ten combo digits --------------------
// The game shows the words at 0.7 and the digits at 0.5 of their width, 43 px apart.

Canvas popupWord(const std::string& word, int width, int height, std::uint32_t top, std::uint32_t bottom) {
    Canvas c(width, height);
    Lettering font(SystemFonts::sansBold());
    // The 30 px taken off each dimension leaves room for the 7 px outline: a 90 x 120 digit is
    // fitted into 60 x 90.
    const int size = font.fitSize(word, height - 30, width - 30);
    font.drawCentered(
        c, word, size, width * 0.5f, height * 0.5f,
        Paint::linear(0, 8, Color::rgb(top), 0, static_cast<float>(height - 8), Color::rgb(bottom)),
        Color::rgb(0x14101E), 7.0f);
    return c;
}

// Drawn small and hard-edged; the game enlarges pixel stages' popups without smoothing.
Canvas pixelPopup(const std::string& word, int width, int height, std::uint32_t ink) {
    Canvas c(width, height);
    Lettering font(SystemFonts::unifont());
    // The size is fixed at 16, not fitted, so the canvas must be wide enough for the text: six 8
    // px glyphs of "SICK!!" take 48 of 56 px.
    font.drawCentered(c, word, 16, width * 0.5f, height * 0.5f, Paint::solid(Color::rgb(ink)),
                      Color::rgb(0x14101E), 1.0f);
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            Color p = c.pixel(x, y);
            // Alpha of exactly 0.5 counts as opaque. This must run after the outline is drawn, so
            // that its soft edge is hardened too.
            c.setPixel(x, y, p.a >= 0.5f ? p.withAlpha(1.0f) : Color{});
        }
    return c;
}

struct WordRow {
    const char* key;
    const char* word;
    // 0xRRGGBB without alpha; the pixel set uses only top, as a flat ink.
    std::uint32_t top, bottom;
    int width, height;  // normal set
    int pixelW, pixelH; // pixel set
};
const WordRow kWordRows[] = {
    {"sick", "SICK!!", 0xFFF6A8, 0x3FD8F2, 400, 150, 56, 20},
    {"good", "GOOD!", 0xC8FFB0, 0x3FC25A, 400, 150, 56, 20},
    {"bad", "BAD", 0xFFC8A0, 0xE0603A, 400, 150, 56, 20},
    {"shit", "SHIT", 0xD8C8B8, 0x8A6A50, 400, 150, 56, 20},
    {"combo", "COMBO", 0xF2E0FF, 0xA070F2, 320, 120, 48, 18},
};
constexpr std::uint32_t kDigitTop = 0xFFFFFF, kDigitBottom = 0xB8C8FF;

// ---- sounds: three short, dull thuds for a press that hits nothing ------------------------------

AudioBuffer missSound(double midi, std::uint32_t seed) {
    AudioBuffer b(0.3);
    // The two pitches lie an octave apart: midi 50 gives notes 55 and 43, about 196 and 98 Hz.
    b.mix(synth::blip(synth::midiToHz(midi + 5), synth::midiToHz(midi - 7), 0.2f, Wave::Square, 0.5f), 0);
    b.mix(synth::snare(seed, 0.35f), 0, 0.4f);
    b.master(0.8f);
    return b;
}
const double kMissPitch[] = {50, 47, 44};

} // namespace

void addPopupJobs(std::vector<Job>& jobs) {
    for (const WordRow& row : kWordRows) {
        // The row is captured by value, as are the strings below, because the job outlives this
        // loop pass.
        jobs.push_back({std::string("images/") + row.key, [row](Context& ctx) {
                            return ctx.png(kImages + "/" + row.key + ".png",
                                           popupWord(row.word, row.width, row.height, row.top, row.bottom));
                        }});
        const std::string pixelKey = std::string("pixelUI/") + row.key + "-pixel";
        jobs.push_back({"images/" + pixelKey, [row, pixelKey](Context& ctx) {
                            return ctx.png(kImages + "/" + pixelKey + ".png",
                                           pixelPopup(row.word, row.pixelW, row.pixelH, row.top));
                        }});
    }
    for (int d = 0; d < 10; ++d) {
        const std::string digit = std::to_string(d);
        jobs.push_back({"images/num" + digit, [digit](Context& ctx) {
                            return ctx.png(kImages + "/num" + digit + ".png",
                                           popupWord(digit, 90, 120, kDigitTop, kDigitBottom));
                        }});
        jobs.push_back({"images/pixelUI/num" + digit + "-pixel", [digit](Context& ctx) {
                            return ctx.png(kImages + "/pixelUI/num" + digit + "-pixel.png",
                                           pixelPopup(digit, 10, 16, kDigitTop));
                        }});
    }
    for (int i = 0; i < 3; ++i) {
        const std::string key = "missnote" + std::to_string(i + 1);
        jobs.push_back({"sounds/" + key, [key, i](Context& ctx) {
                            // The index picks the pitch and also shifts the seed, so each file
                            // gets its own snare seed. The loop bound must match the length of
                            // kMissPitch.
                            return ctx.ogg(kSounds + "/" + key + ".ogg",
                                           missSound(kMissPitch[i], 0x51A5u + static_cast<std::uint32_t>(i)),
                                           0.3f);
                        }});
    }
}

} // namespace contentgen::content
