/*
 * Queues the jobs that make the count-in words and their sounds, each in a smooth and a pixel
 * style. addCountdownJobs walks three constant tables and pushes closures, so nothing is drawn or
 * synthesised until a job runs with its Context. Word rows go through countdownWord or pixelWord
 * to a PNG; sound rows go through tick or go to an OGG, once per wave. Each job returns the result
 * of its single write.
 */
#include "Content.hpp"

#include "../Lettering.hpp"
#include "../Synth.hpp"

#include <string>

namespace contentgen::content {

namespace {
using synth::Wave;

// ---- images: the count-in words, centred on screen for one beat each -------------------------

Canvas countdownWord(const std::string& word, int width, int height, std::uint32_t top,
                     std::uint32_t bottom) {
    Canvas c(width, height);
    Lettering font(SystemFonts::sansBold());
    // For the 560 by 220 canvas the limits are 180 and 520, which leaves 20 px on every side for
    // the 8 px edge.
    const int size = font.fitSize(word, height - 40, width - 40);
    font.drawCentered(
        c, word, size, width * 0.5f, height * 0.5f,
        Paint::linear(0, 10, Color::rgb(top), 0, static_cast<float>(height - 10), Color::rgb(bottom)),
        Color::rgb(0x14101E), 8.0f);
    return c;
}

// The pixel set is drawn small and hard-edged; the game enlarges it six times without smoothing.
Canvas pixelWord(const std::string& word, std::uint32_t ink) {
    Canvas c(72, 24);
    Lettering font(SystemFonts::unifont());
    font.drawCentered(c, word, 16, 36, 12, Paint::solid(Color::rgb(ink)), Color::rgb(0x14101E), 1.0f);
    // Every texel fully on or off, so the enlarged picture keeps square pixels.
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            Color p = c.pixel(x, y);
            // An alpha of 0.5 becomes 1, while 0.49 becomes the default Color, so soft glyph edges
            // are decided one way or the other.
            c.setPixel(x, y, p.a >= 0.5f ? p.withAlpha(1.0f) : Color{});
        }
    return c;
}

struct ImageRow {
    const char* key;
    const char* word;
    std::uint32_t top, bottom;
};
const ImageRow kImageRows[] = {
    {"ready", "READY?", 0xFFE9A8, 0xF29A3A},
    {"set", "SET", 0xB8F0FF, 0x3A8EF2},
    {"go", "GO!", 0xD4FFB0, 0x3FC25A},
};
// The last column stays 0 because pixelWord takes a single ink, and the job passes it top.
const ImageRow kPixelRows[] = {
    {"pixelUI/ready-pixel", "READY", 0xF2B24A, 0},
    {"pixelUI/set-pixel", "SET", 0x5AA8F2, 0},
    {"pixelUI/date-pixel", "GO!", 0x6AD26A, 0},
};

// ---- sounds: three count ticks falling in pitch, then a bright "go" ---------------------------

AudioBuffer tick(double midi, Wave wave) {
    AudioBuffer b(0.45);
    b.mix(synth::kick(0.7f), 0, 0.6f);
    // The pitch drops one octave: intro3 slides from note 79 down to 67.
    b.mix(synth::blip(synth::midiToHz(midi + 12), synth::midiToHz(midi), 0.22f, wave, 0.7f), 0);
    b.master(0.9f);
    return b;
}

AudioBuffer go(Wave wave) {
    AudioBuffer b(0.8);
    b.mix(synth::kick(1.0f), 0, 0.7f);
    const double chord[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) {
        // Square notes hold one pitch, since both blip ends are equal. Bells last longer: the
        // fourth starts at 0.06 s and ends at 0.66 s, inside the 0.8 s buffer.
        if (wave == Wave::Square)
            b.mixAt(synth::blip(synth::midiToHz(chord[i]), synth::midiToHz(chord[i]), 0.35f, wave, 0.25f),
                    i * 0.02);
        else
            b.mixAt(synth::bell(synth::midiToHz(chord[i]), 0.6f, 0.45f), i * 0.02);
    }
    b.master(0.9f);
    return b;
}

struct SoundRow {
    const char* key;
    double midi; // 0: the "go" sound
};
const SoundRow kSoundRows[] = {{"intro3", 67}, {"intro2", 64}, {"intro1", 60}, {"introGo", 0}};
constexpr float kSoundQuality = 0.3f;

} // namespace

void addCountdownJobs(std::vector<Job>& jobs) {
    // The row is captured by value, so the closure owns its copy after the loop ends.
    for (const ImageRow& row : kImageRows)
        jobs.push_back({std::string("images/") + row.key, [row](Context& ctx) {
                            return ctx.png(kImages + "/" + row.key + ".png",
                                           countdownWord(row.word, 560, 220, row.top, row.bottom));
                        }});
    for (const ImageRow& row : kPixelRows)
        jobs.push_back({std::string("images/") + row.key, [row](Context& ctx) {
                            return ctx.png(kImages + "/" + row.key + ".png", pixelWord(row.word, row.top));
                        }});
    for (const SoundRow& row : kSoundRows) {
        // Each row gives two files, such as intro3 with the triangle wave and intro3-pixel with
        // the square one.
        for (bool pixel : {false, true}) {
            const std::string key = std::string(row.key) + (pixel ? "-pixel" : "");
            const Wave wave = pixel ? Wave::Square : Wave::Triangle;
            const double midi = row.midi;
            jobs.push_back({"sounds/" + key, [key, wave, midi](Context& ctx) {
                                return ctx.ogg(kSounds + "/" + key + ".ogg",
                                               midi > 0 ? tick(midi, wave) : go(wave), kSoundQuality);
                            }});
        }
    }
}

} // namespace contentgen::content
