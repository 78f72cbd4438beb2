#include "Content.hpp"

#include "../Synth.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace contentgen::content {

namespace {

// Mask colours: the palette shader turns red into the lane's main colour, green into its
// highlight and blue into its outline, so one sheet serves every lane.
const Color kBody{1, 0, 0, 1};
const Color kHighlight{0, 1, 0, 1};
const Color kOutline{0, 0, 1, 1};

struct LaneRow {
    const char* colour; // note and splash prefixes
    const char* arrow;  // receptor "static" prefix suffix
    const char* word;   // receptor press / confirm prefix word
    float angle;        // arrow direction on screen
};
const LaneRow kLanes[] = {
    {"purple", "LEFT", "left", 180},
    {"blue", "DOWN", "down", 90},
    {"green", "UP", "up", 270},
    {"red", "RIGHT", "right", 0},
};

constexpr int kNoteFrame = 160;
constexpr int kConfirmFrame = 200;
constexpr int kHoldWidth = 50;

// A mask arrow: outline, body and a highlight towards the arrow's back.
void maskArrow(Canvas& c, float cx, float cy, float size, float angle, float bodyShade = 1.0f) {
    Shape arrow = Shape::arrow(cx, cy, size, angle, size * 0.06f);
    c.fill(arrow.grown(size * 0.06f), kOutline);
    c.fill(arrow, Paint::solid(kBody.scaled(bodyShade)));
    c.fill(Shape::arrow(cx, cy, size * 0.45f, angle, size * 0.03f), kHighlight);
}

Canvas noteHead(const LaneRow& lane) {
    Canvas c(kNoteFrame, kNoteFrame);
    maskArrow(c, kNoteFrame / 2.0f, kNoteFrame / 2.0f, 132, lane.angle);
    return c;
}

Canvas holdPiece() {
    Canvas c(kHoldWidth, 44);
    c.fill(Shape::rect(6, 0, 38, 44), kOutline);
    c.fill(Shape::rect(12, 0, 26, 44), kBody);
    c.fill(Shape::rect(18, 0, 6, 44), kHighlight);
    return c;
}

Canvas holdEnd() {
    Canvas c(kHoldWidth, 64);
    c.fill(Shape::roundedRect(6, -20, 38, 80, 19), kOutline);
    c.fill(Shape::roundedRect(12, -20, 26, 74, 13), kBody);
    c.fill(Shape::rect(18, 0, 6, 40), kHighlight);
    return c;
}

// Receptors at rest draw without the palette: finished grey art.
Canvas receptorStatic(const LaneRow& lane) {
    Canvas c(kNoteFrame, kNoteFrame);
    const float mid = kNoteFrame / 2.0f;
    Shape arrow = Shape::arrow(mid, mid, 128, lane.angle, 8);
    c.fill(arrow.grown(8), Color::rgb(0x2A2D36));
    c.fill(arrow, Paint::linear(0, 20, Color::rgb(0xA9AFBD), 0, 140, Color::rgb(0x6E7483)));
    c.fill(Shape::arrow(mid, mid, 64, lane.angle, 4), Color::rgb(0xC8CDD8));
    return c;
}

Canvas receptorPress(const LaneRow& lane, int frame) {
    Canvas c(kNoteFrame, kNoteFrame);
    maskArrow(c, kNoteFrame / 2.0f, kNoteFrame / 2.0f, frame == 0 ? 112 : 118, lane.angle, 0.55f);
    return c;
}

Canvas receptorConfirm(const LaneRow& lane, int frame) {
    Canvas c(kConfirmFrame, kConfirmFrame);
    const float mid = kConfirmFrame / 2.0f;
    // A glow in the highlight colour that widens and fades.
    const float glow = 70.0f + frame * 14.0f;
    c.fill(Shape::circle(mid, mid, glow),
           Paint::radial(mid, mid, glow, kHighlight.withAlpha(0.7f), kHighlight.withAlpha(0.0f)));
    maskArrow(c, mid, mid, 140 - frame * 4.0f, lane.angle);
    return c;
}

// Splash bursts: variant 1 a star of petals, variant 2 a ring of drops; four frames that grow
// and fade, about 230 pixels square.
Canvas splashFrame(int variant, int frame, float turn) {
    const int size = 230;
    Canvas c(size, size);
    const float mid = size / 2.0f, t = frame / 3.0f;
    const float fade = 1.0f - 0.75f * t;
    if (variant == 1) {
        Shape star = Shape::star(mid, mid, 60 + 45 * t, 22 + 20 * t, 6, -90 + turn);
        c.fill(star.grown(6), Paint::solid(kOutline), fade);
        c.fill(star, Paint::solid(kBody), fade);
        c.fill(Shape::circle(mid, mid, 18 * (1 - t) + 4), Paint::solid(kHighlight), fade);
    } else {
        const float radius = 40 + 55 * t;
        for (int i = 0; i < 8; ++i) {
            const float a = (turn + i * 45.0f) * 3.14159265f / 180.0f;
            const float x = mid + radius * std::cos(a), y = mid + radius * std::sin(a);
            const float r = 16 - 8 * t;
            c.fill(Shape::circle(x, y, r + 4), Paint::solid(kOutline), fade);
            c.fill(Shape::circle(x, y, r), Paint::solid(kBody), fade);
            c.fill(Shape::circle(x - r * 0.3f, y - r * 0.3f, r * 0.35f), Paint::solid(kHighlight), fade);
        }
    }
    return c;
}

// Sharp pixel art: every texel fully opaque or fully clear, in one pure mask channel (or kept
// grey for the receptors' finished frames).
Canvas pixelated(const Canvas& src) {
    Canvas out(src.width(), src.height());
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) {
            Color p = src.pixel(x, y);
            if (p.a < 0.5f) continue;
            out.setPixel(x, y, p.withAlpha(1));
        }
    return out;
}

Canvas pixelCell(int row, int lane) {
    // 17 x 17 cells: row 0 receptors at rest, 1 notes, 2 pressed, 3 and 4 confirm.
    Canvas c(17, 17);
    const float angle = kLanes[lane].angle;
    switch (row) {
    case 0: {
        Shape arrow = Shape::arrow(8.5f, 8.5f, 12, angle);
        c.fill(arrow.grown(1.5f), Color::rgb(0x2A2D36));
        c.fill(arrow, Color::rgb(0x9AA0AD));
        break;
    }
    case 1:
        maskArrow(c, 8.5f, 8.5f, 13, angle);
        break;
    case 2:
        maskArrow(c, 8.5f, 8.5f, 11, angle, 0.55f);
        break;
    default:
        c.fill(Shape::circle(8.5f, 8.5f, row == 3 ? 7.5f : 8.5f), kHighlight.withAlpha(row == 3 ? 1 : 0.6f));
        maskArrow(c, 8.5f, 8.5f, 12, angle);
        break;
    }
    return pixelated(c);
}

Canvas pixelNotes() {
    Canvas sheet(68, 85);
    for (int row = 0; row < 5; ++row)
        for (int lane = 0; lane < 4; ++lane)
            sheet.blit(pixelCell(row, lane), lane * 17, row * 17);
    return sheet;
}

Canvas pixelEnds() {
    // 7 x 6 cells: row 0 hold pieces, row 1 hold ends (rounded at the bottom).
    Canvas sheet(28, 12);
    for (int lane = 0; lane < 4; ++lane)
        for (int row = 0; row < 2; ++row) {
            const int left = lane * 7, top = row * 6;
            for (int y = 0; y < 6; ++y)
                for (int x = 0; x < 7; ++x) {
                    const bool edge = x == 0 || x == 6 || (row == 1 && y == 5);
                    if (row == 1 && y == 5 && (x == 0 || x == 6)) continue;
                    sheet.setPixel(left + x, top + y, edge ? kOutline : x == 2 ? kHighlight : kBody);
                }
        }
    return sheet;
}

bool noteSkin(Context& ctx) {
    AtlasPacker packer;
    for (const LaneRow& lane : kLanes) {
        // The game takes note heads by "<colour>0", which must not reach the hold frames.
        packer.addAnimation(std::string(lane.colour) + "0", {noteHead(lane)});
        packer.addAnimation(std::string(lane.colour) + " hold piece", {holdPiece()});
        packer.addAnimation(std::string(lane.colour) + " hold end", {holdEnd()});
        packer.addAnimation(std::string("arrow") + lane.arrow, {receptorStatic(lane)});
        packer.addAnimation(std::string(lane.word) + " press",
                            {receptorPress(lane, 0), receptorPress(lane, 1)});
        std::vector<Canvas> confirm;
        for (int f = 0; f < 4; ++f)
            confirm.push_back(receptorConfirm(lane, f));
        packer.addAnimation(std::string(lane.word) + " confirm", confirm);
    }
    return ctx.atlas(kImages, "noteSkins/VELM_note", packer);
}

bool splashSkin(Context& ctx, const std::string& key, int variants) {
    AtlasPacker packer;
    for (int variant = 1; variant <= variants; ++variant)
        for (int lane = 0; lane < 4; ++lane) {
            std::vector<Canvas> frames;
            for (int f = 0; f < 4; ++f)
                frames.push_back(splashFrame(variant, f, lane * 15.0f));
            packer.addAnimation(
                "note splash " + std::string(kLanes[lane].colour) + " " + std::to_string(variant), frames);
        }
    return ctx.atlas(kImages, key, packer);
}

AudioBuffer hitsound() {
    // A dry, high tick that sits above any song.
    AudioBuffer b(0.06);
    b.mix(synth::blip(2600, 1800, 0.035f, synth::Wave::Square, 0.5f), 0);
    b.master(0.8f);
    return b;
}

} // namespace

void addPlayfieldJobs(std::vector<Job>& jobs) {
    jobs.push_back({"noteSkins/VELM_note", noteSkin});
    jobs.push_back({"pixelUI/noteSkins/VELM_note", [](Context& ctx) {
                        return ctx.png(kImages + "/pixelUI/noteSkins/VELM_note.png", pixelNotes());
                    }});
    jobs.push_back({"pixelUI/noteSkins/VELM_noteENDS", [](Context& ctx) {
                        return ctx.png(kImages + "/pixelUI/noteSkins/VELM_noteENDS.png", pixelEnds());
                    }});
    jobs.push_back({"noteSplashes/noteSplashes",
                    [](Context& ctx) { return splashSkin(ctx, "noteSplashes/noteSplashes", 2); }});
    jobs.push_back({"noteSplashes/noteSplashes-electric",
                    [](Context& ctx) { return splashSkin(ctx, "noteSplashes/noteSplashes-electric", 1); }});
    jobs.push_back({"sounds/hitsound",
                    [](Context& ctx) { return ctx.ogg(kSounds + "/hitsound.ogg", hitsound(), 0.3f); }});
}

} // namespace contentgen::content
