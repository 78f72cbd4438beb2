/*
 * Draws cartoon figures from a Look (build and colours) and a Pose (the stance of one frame) and
 * packs the frames into sprite atlases. Helpers such as held, idleBounce and singSet turn poses
 * into frame lists, drawFigure paints a frame, and an AtlasPacker gathers the frames under their
 * animation names for ctx.atlas. The editor silhouettes go through the same drawFigure, so a
 * change to its proportions moves those as well. Look and Pose are filled by position in the code
 * below, which makes their field order matter.
 */
#include "Content.hpp"

#include <cmath>
#include <string>
#include <vector>

namespace contentgen::content {

namespace {

// What a figure looks like. Sizes are in pixels of its frame; the feet stand on the bottom row.
struct Look {
    // The look functions list their values in exactly this order, and neighbouring fields share
    // types, so swapping two colours or two flags would still compile and silently change the
    // figures.
    int width, height;
    Color skin, hair, top, legs, shoes, outline;
    float headR;  // head radius
    bool cap;     // a cap with a peak instead of hair
    bool dress;   // a skirt in place of trousers
    bool speaker; // standing on a speaker box
    float facing; // -1: the face looks left, 1: right, 0: to the front
};

// One moment of a pose.
struct Pose {
    // Poses are written as {lean, crouch, armFront, armBack, mouth}; bob and headTilt are set by
    // name afterwards. New fields belong at the end, or those lists would shift.
    float lean = 0;       // upper body shift, pixels
    float crouch = 0;     // 0 upright .. 1 deep knees
    float armFront = 100; // arm angles in degrees (0 right, 90 down, -90 up)
    float armBack = 80;
    float mouth = 0.2f; // 0 closed .. 1 wide open
    float bob = 0;      // whole body vertical shift
    float headTilt = 0; // head shift sideways
};

// y grows downwards, so positive angles turn clockwise on screen: from (10, 10), angle 90 and
// length 5 lead to (10, 15).
Vec2 along(Vec2 from, float angleDeg, float length) {
    const float r = angleDeg * 3.14159265f / 180.0f;
    return {from.x + std::cos(r) * length, from.y + std::sin(r) * length};
}

// Paints from back to front: speaker, legs, skirt, back arm, torso, head, front arm. Later parts
// hide the joints of earlier ones, so the order can't be changed freely. Heights derive from the
// frame height, while widths and the face scale with headR.
Canvas drawFigure(const Look& k, const Pose& p) {
    Canvas c(k.width, k.height);
    const float cx = k.width * 0.5f;
    // Leaves room below the shoes, which reach down to ground + 1, for their outline.
    float ground = float(k.height) - 4;
    if (k.speaker) {
        const float boxH = k.height * 0.28f, boxW = k.width * 0.86f;
        const float bx = cx - boxW / 2, by = ground - boxH;
        c.fillOutlined(Shape::roundedRect(bx, by, boxW, boxH, 10), Paint::solid(Color::rgb(0x2B2F3A)),
                       k.outline, 4);
        for (float sx : {bx + boxW * 0.25f, bx + boxW * 0.75f}) {
            c.fill(Shape::circle(sx, by + boxH * 0.5f, boxH * 0.34f), Color::rgb(0x11131A));
            c.fill(Shape::circle(sx, by + boxH * 0.5f, boxH * 0.12f), Color::rgb(0x5A6070));
        }
        // From here on the top of the box is the floor, with the feet sunk 2 px into it. As figH
        // is measured from ground, the figure shrinks to fit above the speaker.
        ground = by + 2;
    }
    // Height left for legs and torso once the head is taken off: a 400 px frame with headR 46
    // gives 396 - 92 - 10 = 294. Too low a frame for its head would make this negative.
    const float figH = ground - k.headR * 2 - 10;
    // A full crouch shortens the legs by a quarter: with figH 294, from about 123 px to 93.
    const float legLen = figH * 0.42f * (1 - 0.25f * p.crouch);
    // Torso, arms and head all hang from hipY, so a positive bob lowers them together. The feet
    // are tied to ground and stay put while the legs stretch or fold.
    const float hipY = ground - legLen + p.bob;
    const float torsoH = figH * 0.36f;
    const float shoulderY = hipY - torsoH;
    // Lean moves what sits above the hips; the legs stay around cx.
    const float bodyX = cx + p.lean;
    const float limb = k.headR * 0.55f;

    // Legs and shoes.
    for (float side : {-1.0f, 1.0f}) {
        Vec2 hip{cx + side * k.headR * 0.45f, hipY};
        // Knees and feet move outwards as the crouch deepens, the knees further (24 px against 14
        // at full crouch), which bends the legs.
        Vec2 knee{hip.x + side * (6 + 18 * p.crouch), hipY + legLen * 0.5f};
        Vec2 foot{hip.x + side * (4 + 10 * p.crouch), ground - 8};
        c.fill(Shape::path({hip, knee, foot}, limb * 1.1f).grown(3), k.outline);
        c.fill(Shape::path({hip, knee, foot}, limb * 1.1f), Paint::solid(k.legs));
        c.fillOutlined(Shape::ellipse(foot.x + side * 6 + k.facing * 6, ground - 7, limb * 1.2f, 8),
                       Paint::solid(k.shoes), k.outline, 3);
    }
    // The waist follows bodyX and the hem follows cx, so a leaning figure skews the skirt instead
    // of carrying it off the legs.
    if (k.dress)
        c.fillOutlined(Shape::polygon({{bodyX - k.headR * 0.9f, shoulderY + torsoH * 0.45f},
                                       {bodyX + k.headR * 0.9f, shoulderY + torsoH * 0.45f},
                                       {cx + k.headR * 1.6f, hipY + legLen * 0.35f},
                                       {cx - k.headR * 1.6f, hipY + legLen * 0.35f}}),
                       Paint::linear(0, shoulderY, k.top, 0, hipY + legLen * 0.35f, k.top.scaled(0.7f)),
                       k.outline, 4);

    // The back arm behind the body.
    const Vec2 shoulderB{bodyX - k.facing * k.headR * 0.2f - k.headR * 0.75f, shoulderY + 12};
    const Vec2 shoulderF{bodyX - k.facing * k.headR * 0.2f + k.headR * 0.75f, shoulderY + 12};
    // Upper and lower arm share one angle, so arms are straight and reach about 0.36 * figH from
    // the shoulder. They are drawn in the colour of the top, with a hand in the skin colour at the
    // end.
    auto arm = [&](Vec2 shoulder, float angle) {
        const float upper = figH * 0.19f;
        Vec2 elbow = along(shoulder, angle, upper);
        Vec2 hand = along(elbow, angle, upper * 0.9f);
        c.fill(Shape::path({shoulder, elbow, hand}, limb).grown(3), k.outline);
        c.fill(Shape::path({shoulder, elbow, hand}, limb), Paint::solid(k.top.scaled(0.9f)));
        c.fillOutlined(Shape::circle(hand.x, hand.y, limb * 0.85f), Paint::solid(k.skin), k.outline, 3);
    };
    // Drawn before the torso so that the torso covers its shoulder.
    arm(shoulderB, p.armBack);

    // Body.
    c.fillOutlined(
        Shape::roundedRect(bodyX - k.headR * 0.95f, shoulderY, k.headR * 1.9f, torsoH + 6, k.headR * 0.45f),
        Paint::linear(0, shoulderY, k.top, 0, hipY, k.top.scaled(0.75f)), k.outline, 4);

    // Head.
    const float hx = bodyX + p.headTilt + k.facing * k.headR * 0.15f, hy = shoulderY - k.headR * 0.85f;
    // The gradient's centre lies 10 px up and left of the head's, which puts the light there and
    // the darker skin at the lower right.
    c.fillOutlined(Shape::circle(hx, hy, k.headR),
                   Paint::radial(hx - 10, hy - 10, k.headR * 1.4f, k.skin, k.skin.scaled(0.82f)), k.outline,
                   4);
    // The cap uses the hair colour. Its peak is pushed out in the direction of facing, so with
    // facing 0 it would sit in the middle of the forehead.
    if (k.cap) {
        c.fillOutlined(Shape::ellipse(hx, hy - k.headR * 0.55f, k.headR * 1.02f, k.headR * 0.55f),
                       Paint::solid(k.hair), k.outline, 3);
        c.fillOutlined(Shape::ellipse(hx + k.facing * k.headR * 0.95f, hy - k.headR * 0.35f, k.headR * 0.6f,
                                      k.headR * 0.16f),
                       Paint::solid(k.hair.scaled(0.8f)), k.outline, 3);
    } else {
        // Hair slides away from the side the face looks to, showing more of the back of the head.
        c.fillOutlined(Shape::ellipse(hx - k.facing * k.headR * 0.2f, hy - k.headR * 0.5f, k.headR * 1.08f,
                                      k.headR * 0.62f),
                       Paint::solid(k.hair), k.outline, 3);
    }
    // Eyes and mouth shift by 0.3 * headR towards facing, and the pupils a further 2 px; with
    // facing 0 the face is symmetrical.
    const float eyeDx = k.headR * 0.36f, eyeY = hy - k.headR * 0.05f;
    for (float side : {-1.0f, 1.0f}) {
        const float ex = hx + k.facing * k.headR * 0.3f + side * eyeDx;
        c.fill(Shape::ellipse(ex, eyeY, k.headR * 0.13f, k.headR * 0.2f), Color::rgb(0xFFFFFF));
        c.fill(Shape::circle(ex + k.facing * 2, eyeY + 1, k.headR * 0.08f), Color::rgb(0x101018));
    }
    // The 0.06 keeps a closed mouth visible as a thin line: with headR 46 its vertical radius runs
    // from about 2.8 px at mouth 0 to 14.7 at 1.
    c.fillOutlined(Shape::ellipse(hx + k.facing * k.headR * 0.3f, hy + k.headR * 0.45f, k.headR * 0.28f,
                                  k.headR * (0.06f + 0.26f * p.mouth)),
                   Paint::solid(Color::rgb(0x5A1020)), k.outline, 2);

    // Comes last so that a raised or crossing arm passes in front of torso and head.
    arm(shoulderF, p.armFront);
    return c;
}

// One named animation of an atlas; prefix is the name handed to addAnimation.
struct Anim {
    std::string prefix;
    std::vector<Pose> frames;
    bool miss = false; // drawn in the bruised purple of a missed note
};

// The same pose held, with a little life in it.
std::vector<Pose> held(Pose p, int count, float bobBy = 3) {
    std::vector<Pose> out;
    for (int i = 0; i < count; ++i) {
        Pose q = p;
        // The first frame jumps up and the rest sink slowly: 4 frames with bobBy 3 give -3, 0.375,
        // 0.75 and 1.125. The mouth is at its widest on that first frame and drops to 70% after
        // it.
        q.bob = (i == 0 ? -bobBy : bobBy * 0.5f * float(i) / float(count));
        q.mouth = p.mouth * (i == 0 ? 1.0f : 0.7f);
        out.push_back(q);
    }
    return out;
}

// Starts low and rises into the base pose, which the last frame matches exactly: 5 frames give
// crouch 0.3, 0.225, 0.15, 0.075, 0. It needs a count of at least 2, since it divides by count -
// 1.
std::vector<Pose> idleBounce(Pose base, int count) {
    std::vector<Pose> out;
    for (int i = 0; i < count; ++i) {
        Pose q = base;
        const float t = float(i) / float(count - 1);
        q.crouch = 0.3f * (1 - t);
        q.bob = 6 * (1 - t);
        out.push_back(q);
    }
    return out;
}

// Sing poses: arms towards the arrow's side. `toward` is +1 where "right" points on screen.
std::vector<Anim> singSet(const std::string& left, const std::string& down, const std::string& up,
                          const std::string& right, float toward) {
    // Left and right mirror each other in lean and arm angles. With toward at 1, left leans 16 px
    // to the left with the arms at 180 and 170 degrees; with -1 the two poses trade places.
    Pose l{-16 * toward, 0.1f, toward > 0 ? 180.0f : 0.0f, toward > 0 ? 170.0f : 10.0f, 0.9f};
    Pose r{16 * toward, 0.1f, toward > 0 ? 0.0f : 180.0f, toward > 0 ? 10.0f : 170.0f, 0.9f};
    Pose d{0, 0.8f, 110, 70, 0.7f};
    Pose u{0, 0, -80, -100, 1.0f};
    u.bob = -8;
    return {{left, held(l, 4)}, {down, held(d, 4)}, {up, held(u, 4)}, {right, held(r, 4)}};
}

// Renders the animations in the order given and returns the result of ctx.atlas, which the job
// passes on.
bool writeCharacter(Context& ctx, const std::string& key, const Look& look, const std::vector<Anim>& anims) {
    AtlasPacker packer;
    const Color bruise = Color::rgb(0x8E7CC3);
    for (const Anim& a : anims) {
        std::vector<Canvas> frames;
        for (const Pose& p : a.frames) {
            Canvas f = drawFigure(look, p);
            // The tint goes over the finished frame, outline included, so misses need no palette
            // of their own.
            frames.push_back(a.miss ? f.tinted(bruise) : f);
        }
        packer.addAnimation(a.prefix, frames);
    }
    return ctx.atlas(kImages, key, packer);
}

const Color kInk = Color::rgb(0x141420);

// The only look with a cap. It faces left.
Look boyfriendLook() {
    return {360,
            400,
            Color::rgb(0xF3D2B6),
            Color::rgb(0x2F7BE0),
            Color::rgb(0xE0F0FF),
            Color::rgb(0x2D3F7A),
            Color::rgb(0xE84A5F),
            kInk,
            46,
            true,
            false,
            false,
            -1};
}
Look dadLook() {
    return {600,
            660,
            Color::rgb(0xE9D6F0),
            Color::rgb(0x2A1A3A),
            Color::rgb(0x7A3FB0),
            Color::rgb(0x2A1F40),
            Color::rgb(0x100C18),
            kInk,
            60,
            false,
            false,
            false,
            1};
}
// The legs have the skin colour, so they look bare below the skirt. Facing 0 gives a frontal face,
// and the speaker takes up the lower part of the frame.
Look gfLook() {
    return {520,
            620,
            Color::rgb(0xF6D9C4),
            Color::rgb(0xB0243A),
            Color::rgb(0xE0395A),
            Color::rgb(0xF6D9C4),
            Color::rgb(0x801A2C),
            kInk,
            52,
            false,
            true,
            true,
            0};
}
Look runnerLook() {
    return {260,
            300,
            Color::rgb(0xD8B49A),
            Color::rgb(0x3B2A1A),
            Color::rgb(0x4E7F52),
            Color::rgb(0x30343C),
            Color::rgb(0x1A1A1A),
            kInk,
            30,
            false,
            false,
            false,
            -1};
}

// The hit names end in 0 and so are not prefixes of the MISS names, which keeps the two sets apart
// for a lookup by prefix.
bool boyfriend(Context& ctx) {
    Pose stand{0, 0, 100, 80, 0.15f};
    std::vector<Anim> anims{{"BF idle dance", idleBounce(stand, 5)}};
    for (Anim& a : singSet("BF NOTE LEFT0", "BF NOTE DOWN0", "BF NOTE UP0", "BF NOTE RIGHT0", 1))
        anims.push_back(a);
    for (Anim a :
         singSet("BF NOTE LEFT MISS", "BF NOTE DOWN MISS", "BF NOTE UP MISS", "BF NOTE RIGHT MISS", 1)) {
        // Each Anim is a copy here, so it can be altered freely. The mouth is set to half open,
        // and the extra crouch takes the down pose from 0.8 to 1.0, the end of the range.
        a.miss = true;
        for (Pose& p : a.frames)
            p.mouth = 0.5f, p.crouch += 0.2f;
        anims.push_back(a);
    }
    Pose hey{0, 0, -60, -120, 1.0f};
    hey.bob = -10;
    anims.push_back({"BF HEY", held(hey, 4, 5)});
    // Both arms swing out to the left, one slightly above level (200) and one slightly below
    // (160). Angles beyond 180 are fine, as they only go through cos and sin.
    Pose hurt{-22, 0.4f, 200, 160, 0.8f};
    hurt.headTilt = -10;
    anims.push_back({"BF hurt", held(hurt, 4, 4)});
    return writeCharacter(ctx, "characters/BOYFRIEND", boyfriendLook(), anims);
}

bool dad(Context& ctx) {
    Pose stand{0, 0, 95, 85, 0.1f};
    std::vector<Anim> anims{{"Dad idle dance", idleBounce(stand, 5)}};
    for (Anim& a :
         singSet("Dad Sing Note LEFT", "Dad Sing Note DOWN", "Dad Sing Note UP", "Dad Sing Note RIGHT", 1))
        anims.push_back(a);
    return writeCharacter(ctx, "characters/DAD", dadLook(), anims);
}

bool girlfriend(Context& ctx) {
    std::vector<Anim> anims;
    for (float side : {-1.0f, 1.0f}) {
        std::vector<Pose> frames;
        for (int i = 0; i < 5; ++i) {
            // The two dances mirror each other's lean and head tilt. Over five frames crouch goes
            // from 0.2 to 0 and bob from 4 to 0, while the tilt eases from 14 to 6 px, so the
            // figure comes to rest still leaning to its side.
            Pose p{side * 8.0f, 0.2f * (4 - i) / 4.0f, 100 - side * 20, 80 - side * 20, 0.2f};
            p.headTilt = side * (14 - 2.0f * i);
            p.bob = 4.0f * (4 - i) / 4.0f;
            frames.push_back(p);
        }
        anims.push_back({side < 0 ? "GF dance left" : "GF dance right", frames});
    }
    for (Anim& a : singSet("GF left note", "GF down note", "GF up note", "GF right note", 1))
        anims.push_back(a);
    Pose cheer{0, 0, -50, -130, 1.0f};
    cheer.bob = -12;
    anims.push_back({"GF cheer", held(cheer, 4, 6)});
    Pose sad{0, 0.5f, 120, 60, 0.3f};
    sad.headTilt = 6;
    anims.push_back({"GF sad", held(sad, 4, 2)});
    return writeCharacter(ctx, "characters/GF", gfLook(), anims);
}

bool runner(Context& ctx) {
    Look look = runnerLook();
    std::vector<Pose> run;
    for (int i = 0; i < 8; ++i) {
        // Dividing by 8, not 7, spreads the frames over one full cycle without repeating the first
        // at the end, so the run loops evenly.
        const float s = std::sin(float(i) / 8.0f * 6.2831853f);
        // The arms swing in opposition: s = 1 at frame 2 gives 150 and 30 degrees, s = -1 at frame
        // 6 swaps them. The absolute value below lifts the body twice per cycle, once for each
        // stride.
        Pose p{-10, 0.35f + 0.15f * s, 90 + 60 * s, 90 - 60 * s, 0.3f};
        p.bob = -6 * std::abs(s);
        run.push_back(p);
    }
    std::vector<Anim> anims{{"brennikan running", run}};
    for (int shot = 1; shot <= 2; ++shot) {
        std::vector<Pose> fall;
        for (int i = 0; i < 6; ++i) {
            // Dividing by 5 makes t exactly 1 on the sixth frame, where the fall is complete: full
            // crouch, both arms hanging at 90, mouth closed, body 60 px lower. The two shots
            // differ in the direction of lean and head tilt.
            const float t = float(i) / 5.0f;
            Pose p{-10 + (shot == 1 ? 40.0f : -40.0f) * t, 0.3f + 0.7f * t, -100 + 190 * t, -80 + 170 * t,
                   1 - t};
            p.headTilt = (shot == 1 ? 20.0f : -20.0f) * t;
            p.bob = 60 * t;
            fall.push_back(p);
        }
        anims.push_back({"Pellam Shot " + std::to_string(shot), fall});
    }
    AtlasPacker packer;
    for (const Anim& a : anims) {
        std::vector<Canvas> frames;
        for (const Pose& p : a.frames)
            frames.push_back(drawFigure(look, p));
        packer.addAnimation(a.prefix, frames);
    }
    return ctx.atlas(kImages, "brennikanKilled1", packer);
}

// A figure's resting idle frame (where the idle ends) as one flat dark grey shape, for the
// character editor's reference outlines. `lower` is how far below the character's own place the
// editor puts the outline: the outline is that much shorter, so its feet stay on the character's.
bool silhouette(Context& ctx, const std::string& key, Look look, const Pose& stand, int lower = 0) {
    // look is passed by value, so the caller's stays as it was. For the player the difference is
    // 88 px, and 400 becomes 312; legs and torso shrink with it, but the head keeps its radius.
    look.height -= lower;
    Canvas c = drawFigure(look, stand);
    const Color grey = Color::grey(0.2f);
    // Replaces the colour and keeps the alpha, so the smooth edges of the drawing survive in the
    // flat shape.
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            c.setPixel(x, y, grey.withAlpha(c.pixel(x, y).a));
    return ctx.png(kImages + "/" + key + ".png", c);
}

} // namespace

void addCharacterJobs(std::vector<Job>& jobs) {
    jobs.push_back({"characters/BOYFRIEND", boyfriend});
    jobs.push_back({"characters/DAD", dad});
    jobs.push_back({"characters/GF", girlfriend});
    jobs.push_back({"brennikanKilled1", runner});
    // The pose repeats the stand pose in dad, and the one below that in boyfriend. Change them
    // together, or the outline will no longer match the resting frame.
    jobs.push_back({"editors/silhouetteDad",
                    [](Context& ctx) { return silhouette(ctx, "editors/silhouetteDad", dadLook(), {0, 0, 95, 85, 0.1f}); }});
    jobs.push_back({"editors/silhouetteBF",
                    [](Context& ctx) {
                        // The editor draws the player's outline at his place + 350 less its 2 px
                        // drawing offset, and bf's own file puts him 260 below his place.
                        return silhouette(ctx, "editors/silhouetteBF", boyfriendLook(), {0, 0, 100, 80, 0.15f},
                                          350 - 2 - 260);
                    }});
}

} // namespace contentgen::content
