#include "Content.hpp"

#include "../Synth.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

// The dialogue box: the speech bubble in its eight looks, the speakers' portraits and the sound
// of a page turning on.
namespace contentgen::content {

namespace {

const Color kInk = Color::rgb(0x1B1030);
const Color kPaper = Color::rgb(0xFFFFFF);

// ---- speech bubble ----
// Every frame is the full bubble frame; the game draws it at 90 % from (70, 370), so the body
// spans most of the screen's lower part and the tail reaches up towards the speaker.
constexpr int kBubbleW = 1260;
constexpr int kBubbleH = 360;
constexpr float kBodyX = 24, kBodyY = 34, kBodyW = 1212, kBodyH = 300;
constexpr float kOutline = 7;

enum class Tail { Side, Middle };

// Points scaled about the body's centre, so an opening bubble grows out of its middle.
struct Grow {
    float s;
    Vec2 operator()(float x, float y) const {
        const float cx = kBodyX + kBodyW / 2, cy = kBodyY + kBodyH / 2;
        return {cx + (x - cx) * s, cy + (y - cy) * s};
    }
};

// The tail: for the side bubble it leans right (a left speaker's copy is mirrored by the game);
// the middle one points straight up. `sway` moves its tip a little for the idle loop.
Shape tailShape(Tail tail, const Grow& g, float sway) {
    std::vector<Vec2> points;
    if (tail == Tail::Side)
        points = {g(960, kBodyY + 20), g(1070, kBodyY + 20), g(1170 + sway, 8)};
    else
        points = {g(580, kBodyY + 20), g(680, kBodyY + 20), g(630 + sway, 8)};
    return Shape::polygon(points);
}

// A loud bubble: the body with spikes all round it. `sway` shifts the spikes along the edge.
Shape spikyBody(const Grow& g, float sway) {
    Vec2 a = g(kBodyX + 20, kBodyY + 16), b = g(kBodyX + kBodyW - 20, kBodyY + kBodyH - 16);
    Shape body = Shape::roundedRect(a.x, a.y, b.x - a.x, b.y - a.y, 40 * g.s);
    std::vector<Vec2> spikes;
    const float spike = 26 * g.s, base = 30 * g.s;
    auto addSpike = [&](Vec2 at, Vec2 out) { // out: unit normal
        Vec2 along{-out.y, out.x};
        spikes.clear();
        spikes.push_back({at.x - along.x * base, at.y - along.y * base});
        spikes.push_back({at.x + along.x * base, at.y + along.y * base});
        spikes.push_back({at.x + out.x * spike, at.y + out.y * spike});
        body = body.unite(Shape::polygon(spikes));
    };
    const float step = 96 * g.s;
    for (float x = a.x + 50 * g.s + sway; x < b.x - 40 * g.s; x += step) {
        addSpike({x, a.y + 2}, {0, -1});
        addSpike({x + step / 2, b.y - 2}, {0, 1});
    }
    for (float y = a.y + 60 * g.s; y < b.y - 40 * g.s; y += step) {
        addSpike({a.x + 2, y + sway / 2}, {-1, 0});
        addSpike({b.x - 2, y + step / 2 - sway / 2}, {1, 0});
    }
    return body;
}

Canvas bubbleFrame(bool loud, Tail tail, float grow, float sway) {
    Canvas c(kBubbleW, kBubbleH);
    Grow g{grow};
    Vec2 a = g(kBodyX, kBodyY), b = g(kBodyX + kBodyW, kBodyY + kBodyH);
    Shape body = loud ? spikyBody(g, sway) : Shape::roundedRect(a.x, a.y, b.x - a.x, b.y - a.y, 70 * grow);
    Shape whole = body.unite(tailShape(tail, g, loud ? sway * 2 : sway));
    c.fillOutlined(whole, Paint::solid(kPaper), kInk, kOutline);
    return c;
}

struct BubbleRow {
    const char* prefix;
    bool loud;
    Tail tail;
    bool opening; // plays once, growing; otherwise a gentle two-frame loop
};

const BubbleRow kBubbleRows[] = {
    {"speech bubble normal", false, Tail::Side, false},
    {"Speech Bubble Normal Open", false, Tail::Side, true},
    {"AHH speech bubble", true, Tail::Side, false},
    {"speech bubble loud open", true, Tail::Side, true},
    {"speech bubble middle", false, Tail::Middle, false},
    {"Speech Bubble Middle Open", false, Tail::Middle, true},
    {"AHH Speech Bubble middle", true, Tail::Middle, false},
    {"speech bubble Middle loud open", true, Tail::Middle, true},
};

bool makeSpeechBubble(Context& ctx) {
    AtlasPacker packer;
    for (const BubbleRow& row : kBubbleRows) {
        std::vector<Canvas> frames;
        if (row.opening) {
            for (float grow : {0.3f, 0.55f, 0.8f, 0.95f, 1.0f})
                frames.push_back(bubbleFrame(row.loud, row.tail, grow, 0));
        } else {
            for (float sway : {0.0f, 3.0f, 0.0f, -3.0f})
                frames.push_back(bubbleFrame(row.loud, row.tail, 1, sway));
        }
        packer.addAnimation(row.prefix, frames);
    }
    return ctx.atlas(kImages, "speech_bubble", packer);
}

// ---- portraits ----
// A bust from the shoulders up. The game shows a portrait at 70 % of its frame width (times the
// file's scale) above the bubble.
constexpr int kPortrait = 540;

struct Look {
    Color skin, hair, shirt, accent;
    bool cap;     // a cap with a brim, or swept hair
    float facing; // pupils look this way (-1 left, 1 right)
};

struct Face {
    float mouth = 0; // 0 closed .. 1 wide open
    float round = 0; // 1: an "o" mouth
    float brows = 0; // raised (+) or frowning (-)
    float eyes = 1;  // eye height factor (blinks, wide eyes)
    float bob = 0;   // the head moves up a little while talking
};

Canvas portraitFrame(const Look& look, const Face& face) {
    Canvas c(kPortrait, kPortrait);
    const float cx = 270, cy = 220 - face.bob;
    // Shoulders fading out towards the frame's bottom edge, so the bust has no hard cut; then
    // the neck.
    Shape shoulders = Shape::ellipse(cx, 560, 230, 150);
    c.fill(shoulders.grown(6), Paint::linear(0, 440, kInk, 0, kPortrait, kInk.withAlpha(0)));
    c.fill(shoulders, Paint::linear(0, 420, look.shirt, 0, kPortrait, look.shirt.scaled(0.75f).withAlpha(0)));
    c.fillOutlined(Shape::roundedRect(cx - 45, cy + 110, 90, 110, 20), Paint::solid(look.skin.scaled(0.85f)),
                   kInk, 6);
    // Head.
    c.fillOutlined(Shape::ellipse(cx, cy, 150, 165),
                   Paint::radial(cx - 40, cy - 50, 220, look.skin, look.skin.scaled(0.85f)), kInk, 6);
    if (look.cap) {
        Shape crown =
            Shape::ellipse(cx, cy - 90, 158, 95).intersect(Shape::rect(cx - 170, cy - 200, 340, 130));
        c.fillOutlined(crown, Paint::solid(look.hair), kInk, 6);
        c.fillOutlined(Shape::roundedRect(cx - 20 + 60 * look.facing, cy - 82, 190, 26, 12),
                       Paint::solid(look.accent), kInk, 5);
    } else {
        std::vector<Vec2> sweep = {{cx - 160, cy - 20},  {cx - 150, cy - 130}, {cx - 40, cy - 190},
                                   {cx + 120, cy - 170}, {cx + 165, cy - 40},  {cx + 80, cy - 110},
                                   {cx - 20, cy - 95},   {cx - 110, cy - 80}};
        c.fillOutlined(Shape::polygon(sweep), Paint::solid(look.hair), kInk, 6);
    }
    // Eyes, pupils and brows.
    for (float side : {-1.0f, 1.0f}) {
        float ex = cx + side * 58, ey = cy - 5;
        float eh = 34 * face.eyes;
        c.fillOutlined(Shape::ellipse(ex, ey, 26, std::max(eh, 3.0f)), Paint::solid(kPaper), kInk, 4);
        if (face.eyes > 0.3f) c.fill(Shape::circle(ex + 9 * look.facing, ey + 4, 12), kInk);
        float lift = 48 + 14 * face.brows;
        float tilt = -side * std::max(0.0f, -face.brows) * 14; // frowning brows slope inwards
        c.fill(Shape::line(ex - 26, ey - lift - tilt, ex + 26, ey - lift + tilt, 9), look.hair.scaled(0.7f));
    }
    // Mouth.
    float my = cy + 78;
    if (face.mouth <= 0.05f) {
        c.fill(Shape::line(cx - 34, my, cx + 34, my - 4, 7), kInk);
    } else {
        float w = face.round > 0 ? 26 + 10 * face.mouth : 42 + 8 * face.mouth;
        float h = 8 + 34 * face.mouth;
        c.fillOutlined(Shape::ellipse(cx, my, w, h), Paint::solid(Color::rgb(0x6B1730)), kInk, 5);
        c.fill(Shape::ellipse(cx, my + h * 0.45f, w * 0.55f, h * 0.35f), Color::rgb(0xE0607A));
    }
    return c;
}

struct Expression {
    std::string name;
    std::vector<Face> loop; // talking
    std::vector<Face> idle;
};

struct PortraitRow {
    const char* key;
    Look look;
    std::vector<Expression> expressions;
};

std::vector<Face> talking(float brows, float round, float eyes) {
    std::vector<Face> out;
    for (float m : {0.2f, 0.7f, 1.0f, 0.5f, 0.1f, 0.6f})
        out.push_back({m, round, brows, eyes, 6 * m});
    return out;
}

std::vector<Face> resting(float brows, float eyes) {
    return {{0, 0, brows, eyes, 0},
            {0, 0, brows, eyes, 0},
            {0, 0, brows, eyes * 0.15f, 0},
            {0, 0, brows, eyes, 0}};
}

const std::vector<PortraitRow>& portraitRows() {
    static const std::vector<PortraitRow> rows = {
        {"bf",
         {Color::rgb(0xF6D2B0), Color::rgb(0x2F8FD8), Color::rgb(0xE8455E), Color::rgb(0x1D5E9C), true, 1},
         {{"talk", talking(0, 0, 1), resting(0, 1)}, {"surprised", talking(1, 1, 1.25f), resting(1, 1.25f)}}},
        {"dad",
         {Color::rgb(0xD9C2F0), Color::rgb(0x2A1F3D), Color::rgb(0x6C4FB3), Color::rgb(0x2A1F3D), false, -1},
         {{"talk", talking(0, 0, 0.9f), resting(0, 0.9f)},
          {"angry", talking(-1, 0, 0.8f), resting(-1, 0.8f)}}},
    };
    return rows;
}

bool makePortrait(Context& ctx, const PortraitRow& row) {
    AtlasPacker packer;
    for (const Expression& e : row.expressions) {
        std::vector<Canvas> loop, idle;
        for (const Face& f : e.loop)
            loop.push_back(portraitFrame(row.look, f));
        for (const Face& f : e.idle)
            idle.push_back(portraitFrame(row.look, f));
        packer.addAnimation(std::string(row.key) + " " + e.name + " loop", loop);
        packer.addAnimation(std::string(row.key) + " " + e.name + " idle", idle);
    }
    return ctx.atlas(kImages, std::string("dialogue/") + row.key, packer);
}

// ---- sound ----
AudioBuffer dialogueClose() {
    // A soft paper flick: a falling blip over a short breath of noise.
    AudioBuffer b(0.22);
    b.mix(synth::blip(980, 520, 0.12f, synth::Wave::Triangle, 0.55f), 0);
    b.mixAt(synth::blip(660, 440, 0.09f, synth::Wave::Sine, 0.35f), 0.05);
    b.mix(synth::hat(0x5EED, false, 0.3f), 0);
    b.master(0.8f);
    return b;
}

} // namespace

void addDialogueJobs(std::vector<Job>& jobs) {
    jobs.push_back({"speech_bubble", makeSpeechBubble});
    for (const PortraitRow& row : portraitRows())
        jobs.push_back(
            {std::string("dialogue/") + row.key, [&row](Context& ctx) { return makePortrait(ctx, row); }});
    jobs.push_back({"sounds/dialogueClose", [](Context& ctx) {
                        return ctx.ogg(kSounds + "/dialogueClose.ogg", dialogueClose(), 0.3f);
                    }});
}

} // namespace contentgen::content
