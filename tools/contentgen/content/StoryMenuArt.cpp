/*
 * Builds small canvases from flat shapes and lettering, then registers the jobs that write them
 * out as PNGs or packed atlases. addStoryMenuJobs only queues work: the fonts are opened and the
 * shapes drawn when a job's lambda runs with its Context. Word pictures and characters come from
 * two tables, so a new row adds a job without new drawing code. Animated pieces go through an
 * AtlasPacker, one canvas per frame, while still pictures go straight to ctx.png.
 */
#include "Content.hpp"

#include "../Lettering.hpp"

#include <cmath>
#include <string>
#include <vector>

// The story menu's pictures: its arrows and lock, the week title and background, the difficulty
// names and the three week characters. The menu loads them on every visit without drawing them,
// and the week editor shows the same ones.
namespace contentgen::content {

namespace {

constexpr float kPi = 3.14159265f;
// Outline colour shared by the lock, arrows, lettering and figures. The Menu_Dad row repeats the
// same value for his hair, so a change here doesn't reach it.
const Color kInk = Color::rgb(0x1B1030);
const Color kGold = Color::rgb(0xF7C948);

// A padlock whose shackle lifts a little on the later frames.
Canvas lockFrame(float lift) {
    Canvas c(60, 76);
    // The shackle is a rounded block with a smaller one cut out, and both shift by `lift`. It is
    // drawn before the body, which hides its lower end: at lift 2 it spans y 4 to 44, still well
    // past the body's top at 32.
    Shape shackle =
        Shape::roundedRect(14, 6 - lift, 32, 40, 16).subtract(Shape::roundedRect(21, 13 - lift, 18, 30, 9));
    c.fillOutlined(shackle, Paint::solid(Color::rgb(0xC9CED6)), kInk, 3);
    Shape body = Shape::roundedRect(6, 32, 48, 40, 8);
    c.fillOutlined(body, Paint::linear(0, 32, kGold, 0, 72, Color::rgb(0xD08A1E)), kInk, 3);
    c.fill(Shape::circle(30, 48, 5), kInk);
    c.fill(Shape::rect(28, 50, 4, 12), kInk);
    return c;
}

// A fat triangle pointing left or right; `push` squeezes it and brightens it.
Canvas arrowFrame(bool right, bool push) {
    Canvas c(60, 80);
    // Both states share one canvas size and centre, so the pushed arrow shrinks in place, from 56
    // to 47.6.
    const float s = push ? 0.85f : 1.0f;
    Shape arrow = Shape::arrow(30, 40, 56 * s, right ? 0.0f : 180.0f, 6);
    Color fill = push ? Color::rgb(0xFFFFFF) : Color::rgb(0xE84A5F);
    c.fillOutlined(arrow, Paint::solid(fill), kInk, 4);
    return c;
}

Canvas wordPicture(const std::string& word, int w, int h, Color top, Color bottom) {
    Canvas c(w, h);
    Lettering font(SystemFonts::sansBold());
    // The fit limits leave a margin for the 4 px outline: a 420 by 90 picture passes 74 and 396.
    // The gradient spans the whole canvas rather than the glyphs, so letters that don't fill the
    // height miss its end colours.
    font.drawCentered(c, word, font.fitSize(word, h - 16, w - 24), w * 0.5f, h * 0.5f,
                      Paint::linear(0, 0, top, 0, static_cast<float>(h), bottom), kInk, 4);
    return c;
}

Canvas stageBackground() {
    Canvas c(1280, 400);
    c.fill(
        Shape::rect(0, 0, 1280, 400),
        Paint::linearStops(0, 0, 0, 400, {Color::rgb(0x2E1A6B), Color::rgb(0x6C3BD1), Color::rgb(0xF08A4B)}));
    // Footlights along a stage edge.
    c.fill(Shape::rect(0, 330, 1280, 70), Color::rgb(0x3A2415));
    // Centres run from 40 to 1240, which leaves the same 40 px at either side.
    for (int i = 0; i < 16; ++i)
        c.fill(Shape::circle(40 + i * 80.0f, 335, 10), Color::rgb(0xFFF3C4, 0.9f));
    for (int i = 0; i < 3; ++i)
        c.fill(Shape::ellipse(320 + i * 320.0f, 200, 120, 60), Color::rgb(0xFFFFFF, 0.06f));
    return c;
}

// A week character from the waist up: round head, a body in its colour, a bob by `bob` pixels,
// and on confirm frames both arms up.
struct Figure {
    Color body, hair, skin;
    // Picks a cap with a brim to the right instead of a hair shape; both are painted in `hair`.
    bool cap;
};

Canvas figureFrame(const Figure& f, float bob, bool cheer) {
    Canvas c(300, 400);
    // Every part is placed relative to cy, so `bob` moves the whole figure, positive being down.
    // The torso ends at cy + 260, which at a bob of 6 is 396 on a canvas 400 high; a larger bob
    // would soon cut into the outline.
    const float cy = 130 + bob;
    // Arms.
    for (float side : {-1.0f, 1.0f}) {
        const float sx = 150 + side * 62, sy = cy + 110;
        // Degrees with y pointing down, so negative angles raise the arm. The left one at -120
        // ends about 45 px left of and 78 px above its shoulder; at rest, 110 puts it about 31 px
        // left and 85 px below.
        const float angle = cheer ? (side < 0 ? -120.0f : -60.0f) : (side < 0 ? 110.0f : 70.0f);
        const float r = angle * kPi / 180;
        Shape arm = Shape::line(sx, sy, sx + std::cos(r) * 90, sy + std::sin(r) * 90, 26);
        c.fillOutlined(arm, Paint::solid(f.body.scaled(0.85f)), kInk, 4);
    }
    // Painted after the arms so that it covers their shoulder ends.
    Shape torso = Shape::roundedRect(82, cy + 90, 136, 170, 40);
    c.fillOutlined(torso, Paint::linear(0, cy + 90, f.body, 0, cy + 260, f.body.scaled(0.7f)), kInk, 4);
    Shape head = Shape::circle(150, cy, 62);
    c.fillOutlined(head, Paint::solid(f.skin), kInk, 4);
    if (f.cap) {
        c.fillOutlined(Shape::roundedRect(90, cy - 64, 120, 44, 20), Paint::solid(f.hair), kInk, 4);
        c.fillOutlined(Shape::roundedRect(150, cy - 34, 84, 16, 8), Paint::solid(f.hair), kInk, 3);
    } else {
        c.fillOutlined(Shape::ellipse(150, cy - 44, 70, 30), Paint::solid(f.hair), kInk, 4);
    }
    for (float ex : {128.0f, 172.0f})
        c.fill(Shape::ellipse(ex, cy + 4, 7, cheer ? 4.0f : 10.0f), kInk);
    Shape mouth = cheer ? Shape::ellipse(150, cy + 34, 18, 12) : Shape::rect(136, cy + 32, 28, 5);
    c.fill(mouth, kInk);
    return c;
}

AtlasPacker figureAtlas(const Figure& f, const std::string& idle, const std::string& confirm) {
    AtlasPacker packer;
    std::vector<Canvas> frames;
    // Down and back up, without a second 0 at the end, so a looped idle doesn't hold the top pose
    // for two frames.
    for (float bob : {0.0f, 3.0f, 6.0f, 3.0f})
        frames.push_back(figureFrame(f, bob, false));
    packer.addAnimation(idle, frames);
    // An empty name means the character has no confirm animation, and the atlas then holds the
    // idle alone.
    if (!confirm.empty()) {
        std::vector<Canvas> cheer;
        // The cheer starts 8 px above the rest height and settles onto it.
        for (float bob : {-8.0f, -4.0f, -2.0f, 0.0f})
            cheer.push_back(figureFrame(f, bob, true));
        packer.addAnimation(confirm, cheer);
    }
    return packer;
}

struct CharacterRow {
    const char* key;
    Figure figure;
    const char* idle;
    // Use "" for none, never null, because figureAtlas takes it as a std::string.
    const char* confirm;
};
const CharacterRow kCharacters[] = {
    {"Menu_BF",
     {Color::rgb(0x3FA7D6), Color::rgb(0xE84A5F), Color::rgb(0xFFE0BD), true},
     "M BF Idle",
     "M BF Confirm"},
    {"Menu_Dad", {Color::rgb(0x6C3BD1), Color::rgb(0x1B1030), Color::rgb(0xF2D0B5), false}, "M Dad Idle", ""},
    {"Menu_GF", {Color::rgb(0xE84A5F), Color::rgb(0x8B2E4A), Color::rgb(0xFFE0BD), false}, "M GF Idle", ""},
};

struct WordRow {
    // Serves both as the job's name and as the path below kImages, without the extension.
    const char* key;
    const char* word;
    int width;
    // Plain RGB values, turned into a Color when the job runs.
    std::uint32_t top, bottom;
};
const WordRow kWords[] = {
    {"storymenu/week1", "WEEK 1", 420, 0xFFFFFF, 0xFDE9F2},
    {"menudifficulties/easy", "EASY", 220, 0x59CD90, 0x2E8B57},
    {"menudifficulties/normal", "NORMAL", 300, 0xF7C948, 0xF08A4B},
    {"menudifficulties/hard", "HARD", 230, 0xE84A5F, 0xB8336A},
};

} // namespace

void addStoryMenuJobs(std::vector<Job>& jobs) {
    jobs.push_back({"campaign_menu_UI_assets", [](Context& ctx) {
                        AtlasPacker packer;
                        packer.addAnimation("lock", {lockFrame(0), lockFrame(2), lockFrame(0)});
                        packer.addAnimation("arrow left", {arrowFrame(false, false)});
                        packer.addAnimation("arrow push left", {arrowFrame(false, true)});
                        packer.addAnimation("arrow right", {arrowFrame(true, false)});
                        packer.addAnimation("arrow push right", {arrowFrame(true, true)});
                        return ctx.atlas(kImages, "campaign_menu_UI_assets", packer);
                    }});
    // Each lambda captures its row by value, so the job keeps its own copy of the struct after the
    // loop has ended.
    for (const WordRow& row : kWords)
        jobs.push_back({row.key, [row](Context& ctx) {
                            return ctx.png(kImages + "/" + row.key + ".png",
                                           wordPicture(row.word, row.width, 90, Color::rgb(row.top),
                                                       Color::rgb(row.bottom)));
                        }});
    jobs.push_back({"menubackgrounds/menu_stage", [](Context& ctx) {
                        return ctx.png(kImages + "/menubackgrounds/menu_stage.png", stageBackground());
                    }});
    // Here the key lacks its folder, so the prefix is added twice, to the job's name and to the
    // atlas path; keep the two alike.
    for (const CharacterRow& row : kCharacters)
        jobs.push_back({std::string("menucharacters/") + row.key, [row](Context& ctx) {
                            return ctx.atlas(kImages, std::string("menucharacters/") + row.key,
                                             figureAtlas(row.figure, row.idle, row.confirm));
                        }});
    // The week editor's label over its track list, in the list's own pink.
    jobs.push_back({"Menu_Tracks", [](Context& ctx) {
                        const Color pink = Color::rgb(0xE55777);
                        return ctx.png(kImages + "/Menu_Tracks.png",
                                       wordPicture("TRACKS", 300, 60, pink, pink.scaled(0.85f)));
                    }});
}

} // namespace contentgen::content
