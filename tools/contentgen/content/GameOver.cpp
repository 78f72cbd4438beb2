/*
 * Poses one drawn figure from a few numbers to make three animations, and synthesises three pieces
 * of audio, all queued as jobs that do their work only when run. The atlas job sweeps the pose
 * through falling, waiting and retrying, and packs every frame together. Each sound builder mixes
 * synth voices into a buffer of fixed length and calls master last, so that it acts on the
 * finished mix. The jobs share only constants, so none relies on another having run first.
 */
#include "Content.hpp"

#include "../Synth.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

// The game-over screen's art and sound: the fallen player (characters/BOYFRIEND_DEAD, read
// by characters/bf-dead.json), the sting when the player drops, the waiting loop and the
// retry music.
namespace contentgen::content {

namespace {
using synth::Wave;

const Color kInk = Color::rgb(0x141420);
const Color kSkin = Color::rgb(0xF3D2B6);
const Color kCap = Color::rgb(0x2F7BE0);
const Color kShirt = Color::rgb(0xE0F0FF);
const Color kTrousers = Color::rgb(0x2D3F7A);
const Color kShoes = Color::rgb(0xE84A5F);

constexpr int kWidth = 360, kHeight = 400;

// `fall` 0 stands hunched, 1 kneels slumped; `glow` lights the figure up (the retry);
// `bob` lifts it (pixels).
Canvas fallenFigure(float fall, float glow, float bob) {
    Canvas c(kWidth, kHeight);
    // Every height below derives from ground, so bob lifts glow, limbs and head together. With bob
    // 0 it is 394, 6 px above the canvas's bottom edge.
    const float cx = kWidth * 0.5f, ground = kHeight - 6.0f - bob;
    // Painted first so it stays behind the figure. At glow 1 the ellipse reaches 180 px to each
    // side, exactly half the canvas width, where the 190 px gradient has almost faded out.
    if (glow > 0)
        c.fill(Shape::ellipse(cx, ground - 130, 150 + 30 * glow, 170 + 30 * glow),
               Paint::radial(cx, ground - 130, 190, Color::rgb(0xBFE6FF, 0.55f * glow),
                             Color::rgb(0xBFE6FF, 0.0f)));

    // Knees and shins on the floor, thighs rising to the hips as the body sinks.
    const float hipY = ground - 150 + 95 * fall;
    for (float side : {-1.0f, 1.0f}) {
        const Vec2 hip{cx + side * 26, hipY};
        const Vec2 knee{cx + side * (40 + 20 * fall), ground - 40 + 10 * fall};
        const Vec2 foot{cx + side * (30 + 60 * fall), ground - 12};
        // The widened ink copy must go down before the trousers; the 4 px left showing round them
        // is the outline.
        c.fill(Shape::path({hip, knee, foot}, 26).grown(4), kInk);
        c.fill(Shape::path({hip, knee, foot}, 26), Paint::solid(kTrousers));
        c.fillOutlined(Shape::ellipse(foot.x + side * 12, ground - 10, 24, 10), Paint::solid(kShoes), kInk,
                       3);
    }

    // The torso leans forward and down.
    const float lean = 40 * fall;
    // Hip and shoulder sink together while the torso shortens from 110 to 90 px: with bob 0, fall
    // 0 puts them at 244 and 134, fall 1 at 339 and 249.
    const float shoulderY = hipY - 110 + 20 * fall;
    const Vec2 shoulder{cx - lean, shoulderY};
    c.fillOutlined(Shape::polygon({{shoulder.x - 48, shoulder.y},
                                   {shoulder.x + 48, shoulder.y},
                                   {cx + 44, hipY + 8},
                                   {cx - 44, hipY + 8}}),
                   Paint::linear(0, shoulderY, kShirt, 0, hipY, kShirt.scaled(0.72f)), kInk, 4);

    // Arms hang towards the floor.
    for (float side : {-1.0f, 1.0f}) {
        const Vec2 top{shoulder.x + side * 46, shoulder.y + 14};
        const Vec2 elbow{top.x + side * (10 + 8 * fall), top.y + 55};
        const Vec2 hand{elbow.x - side * 4 - lean * 0.4f, std::min(elbow.y + 55, ground - 14)};
        c.fill(Shape::path({top, elbow, hand}, 22).grown(3), kInk);
        c.fill(Shape::path({top, elbow, hand}, 22), Paint::solid(kShirt.scaled(0.9f)));
        c.fillOutlined(Shape::circle(hand.x, hand.y, 13), Paint::solid(kSkin), kInk, 3);
    }

    // The head droops; its eyes close to crosses once down.
    const float hx = shoulder.x - 10 * fall, hy = shoulderY - 44 + 18 * fall;
    c.fillOutlined(Shape::circle(hx, hy, 46), Paint::radial(hx - 10, hy - 10, 64, kSkin, kSkin.scaled(0.8f)),
                   kInk, 4);
    c.fillOutlined(Shape::ellipse(hx, hy - 26, 47, 26), Paint::solid(kCap), kInk, 3);
    c.fillOutlined(Shape::ellipse(hx - 40, hy - 16, 28, 8), Paint::solid(kCap.scaled(0.8f)), kInk, 3);
    for (float side : {-1.0f, 1.0f}) {
        const float ex = hx + side * 16, ey = hy + 6;
        // In the death animation (1 - t)² drops below 0.4 at i = 6, so the crosses start there. In
        // the retry, fall gets down to 0.59 at i = 9, and the eyes open again for the last three
        // frames.
        if (fall > 0.6f) {
            c.fill(Shape::line(ex - 7, ey - 7, ex + 7, ey + 7, 4), kInk);
            c.fill(Shape::line(ex - 7, ey + 7, ex + 7, ey - 7, 4), kInk);
        } else {
            c.fill(Shape::ellipse(ex, ey, 6, 9), Color::rgb(0xFFFFFF));
            c.fill(Shape::circle(ex, ey + 2, 4), Color::rgb(0x101018));
        }
    }
    c.fillOutlined(Shape::ellipse(hx, hy + 28, 10, 4 + 6 * (1 - fall)), Paint::solid(Color::rgb(0x5A1020)),
                   kInk, 2);
    return c;
}

bool deadBoyfriend(Context& ctx) {
    AtlasPacker packer;
    std::vector<Canvas> dies, loop, confirm;
    // 15 frames: the camera starts to follow on the thirteenth.
    for (int i = 0; i < 15; ++i) {
        const float t = float(i) / 14.0f;
        // Eases out: the drop is quick at first and settles gently, with i = 7 already at fall
        // 0.75. The last frame is fall 1 with no bob, the same pose that opens the loop.
        dies.push_back(fallenFigure(1 - (1 - t) * (1 - t), 0, 0));
    }
    // Dividing by 8 rather than 7 leaves out the full turn, which would repeat frame 0 and make
    // the loop hesitate.
    for (int i = 0; i < 8; ++i)
        loop.push_back(fallenFigure(1, 0, 3 * std::sin(float(i) / 8.0f * 6.2831853f)));
    for (int i = 0; i < 12; ++i) {
        const float t = float(i) / 11.0f;
        // Rises only halfway, to fall 0.5, while the glow halves and the bob makes one 10 px hop
        // that lands on the last frame.
        confirm.push_back(fallenFigure(1 - 0.5f * t, 1 - t * 0.5f, 10 * std::sin(t * 3.14159265f)));
    }
    packer.addAnimation("BF dies", dies);
    packer.addAnimation("BF Dead Loop", loop);
    packer.addAnimation("BF Dead confirm", confirm);
    // Needs all three animations added first, and stops the job before an atlas is written.
    if (!packer.prefixClashes().empty()) return ctx.fail("BOYFRIEND_DEAD: animation prefixes overlap");
    return ctx.atlas(kImages, "characters/BOYFRIEND_DEAD", packer);
}

// A falling low sting: a dropping square over a thud and a short noise hiss.
AudioBuffer lossSting() {
    AudioBuffer b(1.6);
    b.mix(synth::kick(1.0f), 0, 0.9f);
    b.mix(synth::blip(440, 110, 1.1f, Wave::Square, 0.35f), 0);
    // mix takes a frame position, hence frameAt; mixAt takes seconds. This voice starts a fifth
    // above the square and falls by the same two octaves, so the two stay parallel.
    b.mix(synth::blip(660, 165, 1.1f, Wave::Triangle, 0.4f), AudioBuffer::frameAt(0.03));
    b.mix(synth::snare(7, 0.5f), AudioBuffer::frameAt(0.05), 0.5f);
    b.mixAt(synth::bell(synth::midiToHz(45), 1.2f, 0.5f), 0.25);
    b.master(0.9f);
    return b;
}

// A slow minor loop: pad chords under a sparse bell figure, four bars at 80 bpm.
AudioBuffer waitingLoop() {
    const double beat = 60.0 / 80.0;
    const int bars = 4;
    AudioBuffer b(beat * 4 * bars, 1, true);
    // Both tables are indexed by bar, so raising bars needs an entry in each.
    const int roots[] = {57, 53, 55, 52}; // A minor, F, G, E
    const bool minor[] = {true, false, false, false};
    for (int bar = 0; bar < bars; ++bar) {
        const double t0 = bar * 4 * beat;
        const int r = roots[bar];
        // The pad sits an octave below the root, the bass two. Bar 0 gives notes 45, 48 and 52;
        // the E bar's major third, G sharp, leads back to A minor when the loop restarts.
        const std::vector<double> chord = {synth::midiToHz(r - 12),
                                           synth::midiToHz(r - 12 + (minor[bar] ? 3 : 4)),
                                           synth::midiToHz(r - 12 + 7)};
        b.mixAt(synth::pad(chord, float(4 * beat)), t0, 0.5f);
        b.mixAt(synth::bass(synth::midiToHz(r - 24), float(beat * 1.8)), t0, 0.5f);
        b.mixAt(synth::bass(synth::midiToHz(r - 24), float(beat * 1.8)), t0 + 2 * beat, 0.4f);
        const int figure[] = {12, 7, minor[bar] ? 3 : 4, 7};
        for (int k = 0; k < 4; ++k)
            b.mixAt(synth::bell(synth::midiToHz(r + figure[k]), 1.4f, 0.45f), t0 + k * beat, 0.5f);
        b.mixAt(synth::kick(0.5f), t0, 0.4f);
    }
    b.master(0.75f);
    return b;
}

// The retry: a rising bright arpeggio resolving on a held major chord, about 3.7 s.
AudioBuffer retryMusic() {
    AudioBuffer b(3.7);
    // A major over two octaves, answering the waiting loop's A minor. The last note starts at 0.66
    // s, just before the chord enters at 0.75 s.
    const int notes[] = {57, 61, 64, 69, 73, 76, 81};
    for (int i = 0; i < 7; ++i)
        b.mixAt(synth::bell(synth::midiToHz(notes[i]), 1.6f, 0.6f), i * 0.11, 0.6f);
    b.mixAt(synth::pad({synth::midiToHz(57), synth::midiToHz(61), synth::midiToHz(64), synth::midiToHz(69)},
                       2.6f),
            0.75, 0.7f);
    b.mixAt(synth::kick(0.8f), 0.77, 0.6f);
    b.mixAt(synth::bass(synth::midiToHz(45), 2.4f), 0.77, 0.5f);
    b.master(0.85f);
    return b;
}

// One setting for all three sounds, so a change here affects each of them.
constexpr float kQuality = 0.2f;
} // namespace

void addGameOverJobs(std::vector<Job>& jobs) {
    jobs.push_back({"characters/BOYFRIEND_DEAD", deadBoyfriend});
    jobs.push_back({"sounds/qvx_loss_sfx", [](Context& ctx) {
                        return ctx.ogg(kSounds + "/qvx_loss_sfx.ogg", lossSting(), kQuality);
                    }});
    jobs.push_back({"music/gameOver",
                    [](Context& ctx) { return ctx.ogg(kMusic + "/gameOver.ogg", waitingLoop(), kQuality); }});
    jobs.push_back({"music/gameOverEnd", [](Context& ctx) {
                        return ctx.ogg(kMusic + "/gameOverEnd.ogg", retryMusic(), kQuality);
                    }});
}

} // namespace contentgen::content
