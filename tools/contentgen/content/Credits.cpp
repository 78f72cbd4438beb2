/*
 * Draws and synthesises everything the credits page shows and plays, from tables of people, info
 * bars and voice clips. addCreditsJobs pushes one job for the shared page art, one per member, one
 * for the extra portraits and second faces, and one for the sounds. A person's single colour is
 * mixed into skin, body and backdrop, so portrait, large art and pixel figure match. drawFace is
 * shared by portrait and memberArt, and kInk outlines nearly every shape. Inside a job, a failed
 * write is remembered while the remaining files are still attempted.
 */
#include "Content.hpp"

#include "../Lettering.hpp"
#include "../Synth.hpp"

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The credits page: its stage furniture, the team's pixel icons, portraits and large art, the
// demo-end notice, the page's pointer, its sounds and the voice clips of five members.
namespace contentgen::content {

namespace {

using synth::Wave;

const Color kInk = Color::rgb(0x140B24);
// Built from kImages, which Content.hpp defines above this point, so that string is already
// initialised here.
const std::string kCredits = kImages + "/creditsAssets";

// The key becomes part of the output file names, so renaming one renames that person's files. The
// colour is the base from which the drawing functions derive their shades.
struct Person {
    const char* key;
    std::uint32_t colour;
};

// The members, in grid order (the page's rows 1 to 17).
const Person kMembers[] = {
    {"ilvo", 0xE84A5F},   {"marn", 0x3FA7D6},   {"pella", 0xF7C948},  {"quisa", 0x59CD90},
    {"rundo", 0xF08A4B},  {"teva", 0xB8336A},   {"oskel", 0x6C3BD1},  {"brin", 0x2EC4B6},
    {"halda", 0x9B5DE5},  {"vosk", 0xF15BB5},   {"ember", 0xFF9F1C},  {"juno", 0x00BBF9},
    {"keld", 0x8AC926},   {"sorrel", 0x1982C4}, {"tamsin", 0xFF595E}, {"wyck", 0x6A4C93},
    {"yarrow", 0xFFCA3A},
};
// The extra credits (rows 19 to 36): portraits only.
const Person kExtras[] = {
    {"aldo", 0xA0C4FF},  {"bexa", 0xFFADAD},   {"cirro", 0xCAFFBF},  {"dunn", 0xFDFFB6},  {"elsk", 0x9BF6FF},
    {"fenna", 0xBDB2FF}, {"gorrin", 0xFFC6FF}, {"hesk", 0xFFD6A5},   {"ivra", 0x80ED99},  {"jost", 0xF4A261},
    {"kalla", 0xE9C46A}, {"lumo", 0x2A9D8F},   {"merrit", 0xE76F51}, {"nessa", 0x8ECAE6}, {"orvo", 0xFB8500},
    {"pim", 0x219EBC},   {"quell", 0xD62828},  {"rasko", 0x588157},
};
// Members with a hidden second face (and a voice clip); two have info bars of their own.
const char* const kDoKeys[] = {"keld", "sorrel", "tamsin", "wyck", "yarrow"};

// The key is the file name under creditsAssets/UI, and the tint is the one colour infoBar shades
// from.
struct InfoBarRow {
    const char* key;
    std::uint32_t tint;
};
const InfoBarRow kInfoBars[] = {
    {"infoBar", 0x2E1A6B}, {"infoBarSorrel", 0x0E4C7A}, {"infoBarWyck", 0x3A1F5C}};

// A face: round head in the person's colour, two eyes and a smile; `wink` closes one eye.
void drawFace(Canvas& c, float cx, float cy, float r, Color skin, bool wink, bool alt) {
    // Sizes here are fractions of r, so one design serves both uses. The outline is 6% of r: about
    // 2.9 px on a portrait (r 48) and 5.7 px on the large art (r 95).
    c.fill(Shape::circle(cx, cy, r).grown(r * 0.06f), kInk);
    c.fill(Shape::circle(cx, cy, r), Paint::radial(cx - r * 0.3f, cy - r * 0.35f, r * 1.6f,
                                                   skin.lerp(Color::rgb(0xFFFFFF), 0.35f), skin));
    const float eyeY = cy - r * 0.15f, eyeDx = r * 0.38f, eyeR = r * 0.13f;
    c.fill(Shape::circle(cx - eyeDx, eyeY, eyeR), kInk);
    if (wink)
        c.fill(Shape::line(cx + eyeDx - eyeR, eyeY, cx + eyeDx + eyeR, eyeY, eyeR * 0.6f), kInk);
    else
        c.fill(Shape::circle(cx + eyeDx, eyeY, eyeR), kInk);
    // The ellipse spans cy + 0.04r to cy + 0.56r, and the rectangle removes it down to cy + 0.30r.
    // The lower half that remains is the smile.
    Shape mouth = Shape::ellipse(cx, cy + r * 0.3f, r * 0.42f, r * 0.26f)
                      .subtract(Shape::rect(cx - r, cy + r * 0.04f, 2 * r, r * 0.26f));
    c.fill(mouth, kInk);
    // The lenses must come after the eyes, because they are painted over them. Each lens is 4.4
    // eye radii wide, which leaves a gap in the middle for the bridge line to close.
    if (alt) {
        // The hidden face wears sunglasses.
        c.fill(
            Shape::roundedRect(cx - eyeDx - eyeR * 2.2f, eyeY - eyeR * 1.6f, eyeR * 4.4f, eyeR * 3.2f, eyeR),
            kInk);
        c.fill(
            Shape::roundedRect(cx + eyeDx - eyeR * 2.2f, eyeY - eyeR * 1.6f, eyeR * 4.4f, eyeR * 3.2f, eyeR),
            kInk);
        c.fill(Shape::line(cx - eyeDx, eyeY, cx + eyeDx, eyeY, eyeR * 0.5f), kInk);
    }
}

Canvas portrait(const Person& p, bool alt) {
    Canvas c(150, 150);
    Color col = Color::rgb(p.colour);
    // Growing the 4 to 146 square by 3 puts the outline at 1 to 149, just inside the 150 px
    // canvas.
    c.fill(Shape::roundedRect(4, 4, 142, 142, 24).grown(3), kInk);
    c.fill(Shape::roundedRect(4, 4, 142, 142, 24),
           Paint::linear(0, 0, col.scaled(0.55f), 0, 150, col.scaled(0.3f)));
    drawFace(c, 75, 80, 48, col.lerp(Color::rgb(0xFFE0C0), 0.55f), false, alt);
    return c;
}

// The large art of a member: a figure under a spotlight on the member's colour. It stays above
// the info bar's name plate (y 490 on screen, the art stands at y 25).
Canvas memberArt(const Person& p, bool alt) {
    // Standing at y 25, a height of 460 ends at 485, 5 px above the name plate. A taller canvas
    // would run into it.
    Canvas c(480, 460);
    Color col = Color::rgb(p.colour);
    c.fill(Shape::roundedRect(0, 0, 480, 460, 40),
           Paint::linear(0, 0, col.scaled(0.8f), 0, 460, col.scaled(0.25f)));
    // The beam widens from 100 px at the top to 360 px at the foot. It is filled before the
    // figure, so it lights the backdrop and not the body.
    c.fill(Shape::polygon({{190, 0}, {290, 0}, {420, 460}, {60, 460}}), Color::rgb(0xFFF6D0, 0.18f));
    Color body = alt ? Color::rgb(0x111111) : col.lerp(Color::rgb(0xFFFFFF), 0.2f);
    // The body starts at y 280 and the head ends at 270, so their two outlines meet around 275 and
    // close the neck. The head is drawn last and lies on top.
    c.fill(Shape::roundedRect(150, 280, 180, 180, 70).grown(6), kInk);
    c.fill(Shape::roundedRect(150, 280, 180, 180, 70), body);
    drawFace(c, 240, 175, 95, col.lerp(Color::rgb(0xFFE0C0), 0.55f), alt, alt);
    if (alt) c.fill(Shape::star(400, 80, 40, 18, 5), Color::rgb(0xF7C948));
    return c;
}

// The grid's pixel figure: a 16x16 design drawn in 3x3 blocks, bobbing; "sel" adds a glow.
Canvas pixelFrame(const Person& p, bool selected, int phase) {
    constexpr int kBlock = 3, kSize = 16;
    Canvas c(kSize * kBlock, kSize * kBlock);
    Color col = Color::rgb(p.colour);
    Color skin = col.lerp(Color::rgb(0xFFE0C0), 0.55f);
    // Even phases rest and odd phases sit one block lower, which is 3 px in the finished picture.
    const int bob = phase % 2;
    // Takes design coordinates from 0 to 15, adds the bob and drops whatever falls outside the
    // grid.
    auto block = [&](int x, int y, Color colour) {
        y += bob;
        if (x < 0 || y < 0 || x >= kSize || y >= kSize) return;
        c.fill(Shape::rect(static_cast<float>(x * kBlock), static_cast<float>(y * kBlock), kBlock, kBlock),
               colour);
    };
    // Passing y - bob cancels the shift made in block, so the glow stays still while the figure
    // moves. It is drawn first to lie behind the figure. In row 0 the test keeps columns 5 to 10,
    // since 2.5 squared plus 49 is 55.25.
    if (selected)
        for (int y = 0; y < kSize - 1; ++y)
            for (int x = 0; x < kSize; ++x)
                if ((x - 7.5f) * (x - 7.5f) + (y - 7.0f) * (y - 7.0f) < 56)
                    block(x, y - bob, Color::rgb(0xFFF3C4, 0.5f));
    // The head's border blocks are ink and the inner ones skin. The eyes and mouth that follow
    // overwrite inner blocks, so they have to come later.
    for (int y = 2; y < 9; ++y)
        for (int x = 4; x < 12; ++x)
            block(x, y, (x == 4 || x == 11 || y == 2 || y == 8) ? kInk : skin);
    block(6, 5, kInk);
    block(9, 5, kInk);
    block(7, 7, kInk);
    block(8, 7, kInk);
    // The feet are in row 14, which the bob moves to 15, the last row of the grid. A figure one
    // row taller would lose its feet in the odd phase.
    for (int y = 9; y < 15; ++y)
        for (int x = 5; x < 11; ++x)
            block(x, y, (x == 5 || x == 10 || y == 14) ? kInk : col);
    return c;
}

// Both animations have two frames, phases 0 and 1, which covers the whole bob cycle.
AtlasPacker pixelAtlas(const Person& p) {
    AtlasPacker packer;
    packer.addAnimation("idle", {pixelFrame(p, false, 0), pixelFrame(p, false, 1)});
    packer.addAnimation("sel", {pixelFrame(p, true, 0), pixelFrame(p, true, 1)});
    return packer;
}

Canvas showtimeBackground() {
    Canvas c(1280, 720);
    c.fill(
        Shape::rect(0, 0, 1280, 720),
        Paint::linearStops(0, 0, 0, 720, {Color::rgb(0x1A0B2E), Color::rgb(0x3B1450), Color::rgb(0x5E1A3A)}));
    // Five beams centred at x 160, 400, 640, 880 and 1120 widen from 60 to 320 px. Below about y
    // 498 they are wider than their 240 px spacing, so neighbours overlap and add up.
    for (int i = 0; i < 5; ++i) {
        float x = 160 + i * 240.0f;
        c.fill(Shape::polygon({{x - 30, 0}, {x + 30, 0}, {x + 160, 720}, {x - 160, 720}}),
               Color::rgb(0xFFF3C4, 0.06f));
    }
    // The floor is filled after the beams and so cuts them off at y 600.
    c.fill(Shape::rect(0, 600, 1280, 120),
           Paint::linear(0, 600, Color::rgb(0x4A2511), 0, 720, Color::rgb(0x24120A)));
    return c;
}

// Curtains at the sides and a valance on top; the middle stays clear for the grid.
Canvas showtimeFront() {
    // The height is the 720 px screen plus the 80 px by which the picture is shifted up.
    Canvas c(1280, 800);
    Paint red = Paint::linear(0, 0, Color::rgb(0xB0203A), 140, 0, Color::rgb(0x6A0F22));
    for (int side = 0; side < 2; ++side) {
        float x0 = side == 0 ? 0.0f : 1140.0f;
        Shape curtain =
            Shape::polygon({{x0, 0}, {x0 + 140, 0}, {x0 + (side == 0 ? 90.0f : 50.0f), 800}, {x0, 800}});
        // The right curtain mirrors the left one: its outer edge stays at 1280 while the inner
        // edge runs from 1140 at the top to 1190 at the bottom.
        if (side == 1) curtain = Shape::polygon({{x0, 0}, {1280, 0}, {1280, 800}, {x0 + 50, 800}});
        c.fill(curtain, red);
        for (int fold = 1; fold < 4; ++fold) {
            float fx = x0 + fold * 35.0f;
            c.fill(Shape::line(fx, 0, fx + (side == 0 ? -10.0f : 10.0f), 800, 3), Color::rgb(0x4A0818, 0.6f));
        }
    }
    // The screen shows this 80 px up; the rail stays above the extras heading's letters (from
    // 68 px down the screen).
    Shape valance = Shape::rect(0, 80, 1280, 50);
    c.fill(valance, Paint::linear(0, 80, Color::rgb(0xC8324C), 0, 130, Color::rgb(0x7A1428)));
    // Subtracting everything above y 130 leaves the lower halves of 16 discs, a fringe hanging
    // from the valance. Each is 56 px wide on an 80 px step, so 24 px gaps remain.
    for (int i = 0; i < 16; ++i)
        c.fill(Shape::circle(40 + i * 80.0f, 130, 28).subtract(Shape::rect(0, 0, 1280, 130)),
               Color::rgb(0x7A1428));
    // Drawn last, from y 126 to 132, to hide the seam at 130 where the fringe joins the valance.
    c.fill(Shape::rect(0, 126, 1280, 6), Color::rgb(0xF7C948));
    return c;
}

// The detail page's panels: the text panel on the left and the name band under the art.
Canvas infoBar(std::uint32_t tint) {
    Canvas c(1280, 720);
    Color col = Color::rgb(tint);
    // The panels sit at their screen positions on a full 1280 by 720 canvas. The band's top, y
    // 490, is the limit that memberArt's height respects, so the two must change together.
    c.fill(Shape::roundedRect(10, 260, 630, 440, 30).grown(4), kInk);
    c.fill(Shape::roundedRect(10, 260, 630, 440, 30), Paint::linear(0, 260, col.scaled(1.3f), 0, 700, col));
    c.fill(Shape::roundedRect(745, 490, 520, 140, 24).grown(4), kInk);
    c.fill(Shape::roundedRect(745, 490, 520, 140, 24), Paint::linear(745, 0, col, 1265, 0, col.scaled(1.4f)));
    return c;
}

// Paints an ink disc of radius 52 and a coloured one of radius 47, leaving a 5 px ring. The mark
// is called last, so it lands on top; it should be laid out around the centre at 55, 55.
Canvas roundBadge(std::uint32_t colour, const std::function<void(Canvas&)>& mark) {
    Canvas c(110, 110);
    Color col = Color::rgb(colour);
    c.fill(Shape::circle(55, 55, 52), kInk);
    c.fill(Shape::circle(55, 55, 47), Paint::radial(45, 40, 70, col.lerp(Color::rgb(0xFFFFFF), 0.3f), col));
    mark(c);
    return c;
}

Canvas plusButton() {
    return roundBadge(0x59CD90, [](Canvas& c) {
        // Both bars are 16 by 66 and centred on 55, 55: 47 + 8 and 22 + 33 each give 55.
        c.fill(Shape::roundedRect(47, 22, 16, 66, 6), Color::rgb(0xFFFFFF));
        c.fill(Shape::roundedRect(22, 47, 66, 16, 6), Color::rgb(0xFFFFFF));
    });
}

Canvas firstLinkButton() {
    return roundBadge(0x222222, [](Canvas& c) {
        // The two strokes cross at 55, 55, the badge's centre, one twice as thick as the other.
        c.fill(Shape::line(32, 30, 78, 80, 12), Color::rgb(0xFFFFFF));
        c.fill(Shape::line(78, 30, 32, 80, 6), Color::rgb(0xFFFFFF));
    });
}

Canvas secondLinkButton() {
    // This button is wider than it is high, so it paints its own plate instead of using
    // roundBadge.
    Canvas c(130, 96);
    c.fill(Shape::roundedRect(4, 4, 122, 88, 26), kInk);
    c.fill(Shape::roundedRect(9, 9, 112, 78, 22), Color::rgb(0xE8303A));
    c.fill(Shape::polygon({{52, 28}, {52, 68}, {86, 48}}), Color::rgb(0xFFFFFF));
    return c;
}

// A little trophy creature that waits for players who finished the demo.
Canvas mascotFrame(bool selected, int phase) {
    Canvas c(150, 150);
    // The odd phase raises the cup by 6 px when selected and by 2 px when idle; the even phase
    // leaves it down.
    const float lift = selected ? 6.0f * (phase % 2) : 2.0f * (phase % 2);
    Color gold = selected ? Color::rgb(0xFFD84A) : Color::rgb(0xE0B030);
    c.fill(Shape::roundedRect(45, 118, 60, 20, 6), kInk);
    // The stem grows by the same lift that raises its top, so its foot stays at y 122, inside the
    // plinth that starts at 118. Without the extra height the cup would pull the stem off its
    // base.
    c.fill(Shape::rect(66, 96 - lift, 18, 26 + lift), kInk);
    // The cut that makes the flat rim moves with the lift too, so the cup keeps its shape: 36 to
    // 104 at rest, 30 to 98 when raised by 6.
    Shape cup = Shape::ellipse(75, 60 - lift, 48, 44).subtract(Shape::rect(0, 0, 150, 36 - lift));
    c.fill(cup.grown(4), kInk);
    c.fill(cup, Paint::linear(0, 20, gold.lerp(Color::rgb(0xFFFFFF), 0.4f), 0, 110, gold));
    c.fill(Shape::circle(60, 62 - lift, 6), kInk);
    c.fill(Shape::circle(90, 62 - lift, 6), kInk);
    if (selected) c.fill(Shape::star(118, 28, 16, 6, 4), Color::rgb(0xFFFFFF));
    return c;
}

Canvas newsPanel() {
    Canvas c(480, 620);
    c.fill(Shape::roundedRect(6, 6, 468, 608, 30).grown(4), kInk);
    c.fill(Shape::roundedRect(6, 6, 468, 608, 30),
           Paint::linear(0, 0, Color::rgb(0xFFF3C4), 0, 620, Color::rgb(0xF7C948)));
    Lettering font(SystemFonts::sansBold());
    font.drawCentered(c, "THE END", 64, 240, 200, Paint::solid(Color::rgb(0xB8336A)), kInk, 3);
    // The smaller lines go through fitSize with a size and a width limit, so longer wording
    // shrinks to stay on the 480 px panel. The heading has a fixed size of 64 and needs a check by
    // eye if its text changes.
    font.drawCentered(c, "for now...", font.fitSize("for now...", 40, 400), 240, 290, Paint::solid(kInk));
    font.drawCentered(c, "Thanks for playing the demo!",
                      font.fitSize("Thanks for playing the demo!", 32, 420), 240, 420, Paint::solid(kInk));
    return c;
}

// A small pixel arrow; its tip is at the top-left corner.
Canvas pixelCursor() {
    // X is ink, a dot is left unpainted and any other character is white. The loops read 12 rows
    // of 10 characters without checking lengths, so every string must keep its 10. At 2 px a block
    // the picture is 20 by 24.
    static const char* const rows[] = {
        "X.........", "XX........", "XWX.......", "XWWX......", "XWWWX.....", "XWWWWX....",
        "XWWWWWX...", "XWWWWWWX..", "XWWWXXXX..", "XWXWX.....", "XX.XWX....", "....XX....",
    };
    constexpr int kBlock = 2;
    Canvas c(10 * kBlock, 12 * kBlock);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 10; ++x) {
            char ch = rows[y][x];
            if (ch == '.') continue;
            c.fill(
                Shape::rect(static_cast<float>(x * kBlock), static_cast<float>(y * kBlock), kBlock, kBlock),
                ch == 'X' ? kInk : Color::rgb(0xFFFFFF));
        }
    return c;
}

AudioBuffer scrollHof() {
    AudioBuffer b(0.1);
    // Both sounds start together and last 0.07 and 0.08 s, within the 0.1 s buffer.
    b.mix(synth::blip(1320, 1180, 0.07f, Wave::Square, 0.35f), 0);
    b.mix(synth::bell(synth::midiToHz(88), 0.08f, 0.3f), 0);
    b.master(0.9f);
    return b;
}

AudioBuffer confirmHof() {
    AudioBuffer b(0.8);
    // A rising G major arpeggio. The fifth bell starts at 0.24 s and rings for 0.5 s, ending
    // before the 0.8 s buffer does.
    const double notes[] = {67, 71, 74, 79, 83};
    for (int i = 0; i < 5; ++i)
        b.mixAt(synth::bell(synth::midiToHz(notes[i]), 0.5f, 0.5f), i * 0.06);
    b.master(0.9f);
    return b;
}

AudioBuffer cancelHof() {
    AudioBuffer b(0.4);
    b.mix(synth::blip(659, 587, 0.12f, Wave::Square, 0.4f), 0);
    // The second, lower slide starts 0.02 s before the first ends, so the two fall without a gap,
    // and it finishes at 0.32 s.
    b.mixAt(synth::blip(440, 330, 0.22f, Wave::Square, 0.4f), 0.1);
    b.master(0.9f);
    return b;
}

// A short sung phrase ("la-la-la" on a vowel-ish square), shorter than the clip's click lock.
AudioBuffer voiceClip(int root, double seconds, std::uint32_t seed) {
    AudioBuffer b(seconds);
    // Semitone offsets from the root: with root 55 the phrase begins 55, 59, 62, 59, 64.
    const int steps[] = {0, 4, 7, 4, 9, 7};
    // Counting with 0.22 s per note but placing them 0.2 s apart leaves room at the end. For 1.2 s
    // the count is 5, and the last note runs from 0.8 to 0.94 s. The i < 6 test below stops longer
    // clips from reading past the six steps.
    const int notes = static_cast<int>(seconds / 0.22);
    synth::Timbre timbre{Wave::Square, 1800, 0.08f, 0.1f, {0.01f, 0.05f, 0.6f, 0.05f}};
    for (int i = 0; i < notes && i < 6; ++i)
        b.mixAt(synth::voice(synth::midiToHz(root + steps[i]), 0.14f, timbre, seed + i, 0.7f), i * 0.2);
    b.master(0.85f);
    return b;
}

// The key is the OGG's file name and root is a MIDI note number, to which voiceClip adds its
// steps.
struct VoiceRow {
    const char* key;
    int root;
    double seconds; // below the page's click lock for that member
};
const VoiceRow kVoices[] = {{"hofVoiceKeld", 55, 1.2},
                            {"hofVoiceSorrel", 60, 1.2},
                            {"hofVoiceTamsin", 67, 1.0},
                            {"hofVoiceWyck", 50, 0.9},
                            {"hofVoiceYarrow", 64, 1.0}};

} // namespace

void addCreditsJobs(std::vector<Job>& jobs) {
    jobs.push_back({"creditsAssets/UI", [](Context& ctx) {
                        bool ok = ctx.png(kCredits + "/UI/bg_showtime.png", showtimeBackground());
                        // The write stands before && ok on purpose: with ok first, one failure
                        // would short-circuit and skip every later file.
                        ok = ctx.png(kCredits + "/UI/front_showtime.png", showtimeFront()) && ok;
                        for (const InfoBarRow& row : kInfoBars)
                            ok = ctx.png(kCredits + "/UI/" + row.key + ".png", infoBar(row.tint)) && ok;
                        ok = ctx.png(kCredits + "/UI/plus.png", plusButton()) && ok;
                        ok = ctx.png(kCredits + "/UI/X.png", firstLinkButton()) && ok;
                        ok = ctx.png(kCredits + "/UI/yutubis.png", secondLinkButton()) && ok;
                        AtlasPacker mascot;
                        mascot.addAnimation("idle", {mascotFrame(false, 0), mascotFrame(false, 1)});
                        mascot.addAnimation("sel", {mascotFrame(true, 0), mascotFrame(true, 1)});
                        // Unlike png, which gets one full path, atlas gets the images folder and
                        // the name below it as separate arguments.
                        ok = ctx.atlas(kImages, "creditsAssets/UI/porro", mascot) && ok;
                        ok = ctx.png(kImages + "/mainmenu/news.png", newsPanel()) && ok;
                        return ctx.png(kImages + "/cursor-pix.png", pixelCursor()) && ok;
                    }});
    // Each closure holds its own copy of the person. Its job writes three things: the pixel atlas,
    // the large art and the portrait.
    for (const Person& p : kMembers)
        jobs.push_back({std::string("creditsAssets/") + p.key, [p](Context& ctx) {
                            bool ok = ctx.atlas(kImages, std::string("creditsAssets/pixel/") + p.key + "-pix",
                                                pixelAtlas(p));
                            ok = ctx.png(kCredits + "/art/" + p.key + ".png", memberArt(p, false)) && ok;
                            return ctx.png(kCredits + "/icons/" + p.key + ".png", portrait(p, false)) && ok;
                        }});
    jobs.push_back({"creditsAssets/extras", [](Context& ctx) {
                        bool ok = true;
                        for (const Person& p : kExtras)
                            ok = ctx.png(kCredits + "/icons/" + p.key + ".png", portrait(p, false)) && ok;
                        // Looks each key up in kMembers to get its colour. A key with no match
                        // there writes no file and reports no failure, so the spellings must
                        // agree. The large art after the loops takes sorrel by position, index 13,
                        // so reordering kMembers would put another member's colours in that file.
                        for (const char* key : kDoKeys)
                            for (const Person& p : kMembers)
                                if (std::string(p.key) == key)
                                    ok = ctx.png(kCredits + "/icons/" + key + "Do.png", portrait(p, true)) &&
                                         ok;
                        // Only one member has a second large art.
                        return ctx.png(kCredits + "/art/sorrelDo.png", memberArt(kMembers[13], true)) && ok;
                    }});
    jobs.push_back({"sounds/credits", [](Context& ctx) {
                        bool ok = ctx.ogg(kSounds + "/scrollMenuHOF.ogg", scrollHof(), 0.3f);
                        ok = ctx.ogg(kSounds + "/confirmMenuHOF.ogg", confirmHof(), 0.3f) && ok;
                        ok = ctx.ogg(kSounds + "/cancelMenuHOF.ogg", cancelHof(), 0.3f) && ok;
                        // The seed goes up by one per row, from 71 for the first clip to 75 for
                        // the fifth. Moving or inserting a row therefore hands different seeds to
                        // the clips after it.
                        std::uint32_t seed = 71;
                        for (const VoiceRow& v : kVoices)
                            ok = ctx.ogg(kSounds + "/" + v.key + ".ogg", voiceClip(v.root, v.seconds, seed++),
                                         0.3f) &&
                                 ok;
                        return ok;
                    }});
}

} // namespace contentgen::content
