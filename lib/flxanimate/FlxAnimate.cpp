/*
 * Draws nested symbol timelines from one sheet image. loadAtlas() finds the files for
 * loadAtlasEx(), which parses them, measures the first frame and hands the atlas to the anim
 * player. update() advances that player; draw() asks it what to show, then walks the timeline
 * tree, multiplying matrices on the way down and sending one quad per sheet rectangle to each
 * visible camera. Measuring, listing parts and drawing share the same walk and differ only in the
 * visitor they pass.
 */
#include "flxanimate/FlxAnimate.hpp"

#include "core/Error.hpp"
#include "core/FileSystem.hpp"
#include "core/Reflect.hpp"
#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/graphics/FlxGraphic.hpp"
#include "flixel/system/frontEnds/BitmapFrontEnd.hpp"
#include "platform/graphics/Quad.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace flxanimate {

using data::Element;
using data::LoopMode;
using data::Matrix;
using data::Timeline;

namespace {

// The frame a symbol instance shows after its parent has spent `local` frames on its keyframe.
int instanceFrame(const Element& e, int local, int length) {
    // The length must be above 0. With firstFrame 3, local 4 and length 5, Loop gives 7 % 5 = 2,
    // PlayOnce stops at 4 and SingleFrame stays at 3.
    switch (e.loop) {
    case LoopMode::Loop:
        return (e.firstFrame + local) % length;
    case LoopMode::PlayOnce:
        return std::min(e.firstFrame + local, length - 1);
    case LoopMode::SingleFrame:
        break;
    }
    return std::min(e.firstFrame, length - 1);
}

// Calls visit(rect, matrix) for every sheet rectangle showing at `frame`, back to front.
template <class Visit>
void walk(const data::AnimateAtlas& atlas, const Timeline& t, int frame, const Matrix& m, Visit& visit) {
    for (const data::Layer& layer : t.layers) {
        const data::Keyframe* k = layer.at(frame);
        if (!k) continue;
        for (const Element& e : k->elements) {
            // The element's own matrix applies first and its parents' after it, so moving a symbol
            // carries along everything nested in it.
            const Matrix world = m * e.matrix;
            if (e.sprite >= 0) {
                visit(atlas.sprites[e.sprite], world);
            } else {
                // An empty symbol is skipped, as instanceFrame() divides by the length. The inner
                // frame counts from the start of the keyframe, not of the whole timeline.
                const Timeline& inner = atlas.symbols[e.symbol].timeline;
                if (inner.length > 0)
                    walk(atlas, inner, instanceFrame(e, frame - k->start, inner.length), world, visit);
            }
        }
    }
}

// The box of an atlas's first frame: where the sprite's frame starts and its size.
struct Bounds {
    double x = 0, y = 0;
    int width = 0, height = 0;
};

// Larger than any picture a sprite could show; past it (or when the matrices multiply out to no
// number at all) the atlas is refused like any other content that cannot be drawn.
constexpr double kMaxSide = 1 << 24;

Bounds firstFrameBounds(const data::AnimateAtlas& atlas) {
    // The box starts inside out, so the first corner replaces all four limits, and x1 still below
    // x0 at the end means that nothing was visited.
    double x0 = std::numeric_limits<double>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    bool bad = false;
    auto grow = [&](const data::SpriteRect& r, const Matrix& m) {
        const double pw = r.pictureWidth(), ph = r.pictureHeight();
        const double px[4] = {0, pw, pw, 0}, py[4] = {0, 0, ph, ph};
        // All four corners are mapped, since any of them can be the outermost once a matrix turns
        // or skews the rectangle.
        for (int i = 0; i < 4; ++i) {
            const double x = m.mapX(px[i], py[i]), y = m.mapY(px[i], py[i]);
            // std::min and std::max keep the old limit when handed a NaN here, so the box alone
            // would not show it.
            if (!std::isfinite(x) || !std::isfinite(y)) bad = true;
            x0 = std::min(x0, x), x1 = std::max(x1, x);
            y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    };
    const Timeline* first = &atlas.main;
    if (first->length == 0 && !atlas.symbols.empty()) first = &atlas.symbols.front().timeline;
    if (first->length > 0) walk(atlas, *first, 0, Matrix{}, grow);
    if (x1 < x0) return {};
    // Written so that a NaN fails it too.
    if (bad || !(x1 - x0 <= kMaxSide) || !(y1 - y0 <= kMaxSide))
        throw core::Error("the first frame of the atlas is too large to draw");
    return {x0, y0, int(std::ceil(x1 - x0)), int(std::ceil(y1 - y0))};
}

} // namespace

// Visitor for walk() that turns a sheet rectangle into a textured quad. One instance serves a
// whole draw() call, which sets the camera before each walk.
struct FlxAnimate::Emit {
    flixel::FlxCamera* camera;
    const platform::Texture* texture;
    const openfl::geom::ColorTransform* transform;
    openfl::display::BlendMode blend;
    bool smoothing;
    platform::ShaderProgram* program;
    double sheetW, sheetH;

    void operator()(const data::SpriteRect& r, const Matrix& m) const {
        const double pw = r.pictureWidth(), ph = r.pictureHeight();
        const double px[4] = {0, pw, pw, 0};
        const double py[4] = {0, 0, ph, ph};
        // Sheet corners under the picture's top-left, top-right, bottom-right, bottom-left.
        double sx[4] = {double(r.x), double(r.x + r.w), double(r.x + r.w), double(r.x)};
        double sy[4] = {double(r.y), double(r.y), double(r.y + r.h), double(r.y + r.h)};
        // A rotated picture lies a quarter turn clockwise on the sheet, so its top edge runs down
        // the right side of the rectangle: with x 10, y 20, w 30 and h 50, its top-left is at (40,
        // 20) and its top-right at (40, 70).
        if (r.rotated) {
            const double rx[4] = {double(r.x + r.w), double(r.x + r.w), double(r.x), double(r.x)};
            const double ry[4] = {double(r.y), double(r.y + r.h), double(r.y + r.h), double(r.y)};
            std::copy(rx, rx + 4, sx);
            std::copy(ry, ry + 4, sy);
        }
        platform::QuadVertex v[4];
        for (int i = 0; i < 4; ++i) {
            v[i].x = float(m.mapX(px[i], py[i]));
            v[i].y = float(m.mapY(px[i], py[i]));
            v[i].u = float(sx[i] / sheetW);
            v[i].v = float(sy[i] / sheetH);
        }
        camera->drawPixels(texture, v, transform, blend, smoothing, program);
    }
};

FlxAnimate::FlxAnimate(double x, double y, const std::string& path) : FlxSprite(x, y) {
    anim = core::make<animate::FlxAnim>();
    if (!path.empty()) loadAtlas(path);
}

void FlxAnimate::loadAtlasEx(const core::Ref<FlxGraphic>& graphic, const std::string& spriteJson,
                             const std::string& animationJson) {
    if (!graphic || !graphic->isLoaded()) throw core::Error("the sheet image could not be loaded");
    // Parsing and measuring can both throw, so they come before the first change to a member.
    auto parsed = std::make_shared<const data::AnimateAtlas>(
        data::AnimateAtlas::parse(spriteJson, animationJson, graphic->width(), graphic->height()));
    const Bounds box = firstFrameBounds(*parsed);
    atlas_ = std::move(parsed);
    // This also drops the animations defined so far, so they have to be added after loading.
    anim->setAtlas(atlas_);
    // The sheet is the sprite's graphic, so the graphic cache keeps it while it is in use.
    set_graphic(graphic);
    boundsX_ = box.x;
    boundsY_ = box.y;
    frameWidth = box.width;
    frameHeight = box.height;
    updateHitbox();
}

void FlxAnimate::loadAtlas(const std::string& folder) {
    auto animation = core::FileSystem::getContent(folder + "/Animation.json");
    if (!animation) throw core::Error("no Animation.json in " + folder);
    for (int i = 0; i < 10; ++i) {
        const std::string name = folder + "/spritemap" + (i == 0 ? std::string() : std::to_string(i));
        auto map = core::FileSystem::getContent(name + ".json");
        if (!map) continue;
        // The first name with a JSON text is taken for good: if its image or content turns out
        // faulty, the error goes to the caller and later numbers are not tried.
        loadAtlasEx(flixel::FlxG::bitmap->add(name + ".png"), *map, *animation);
        return;
    }
    throw core::Error("no sprite map in " + folder);
}

std::vector<FlxAnimate::Part> FlxAnimate::currentParts() const {
    std::vector<Part> parts;
    if (!atlas_) return parts;
    const auto shown = anim->shown();
    const Timeline& timeline = shown.symbol >= 0 ? atlas_->symbols[shown.symbol].timeline : atlas_->main;
    auto collect = [&](const data::SpriteRect& r, const Matrix& m) { parts.push_back({r.name, m.tx, m.ty}); };
    if (timeline.length > 0)
        walk(*atlas_, timeline, shown.symbol >= 0 ? shown.frame : 0,
             Matrix{1, 0, 0, 1, shown.x - boundsX_, shown.y - boundsY_}, collect);
    return parts;
}

void FlxAnimate::update(float elapsed) {
    // The sprite's own motion; its frame animation has nothing to play here.
    FlxSprite::update(elapsed);
    anim->update(elapsed);
}

void FlxAnimate::draw() {
    if (!atlas_ || !graphic_ || !graphic_->isLoaded() || alpha_ == 0) return;
    const auto shown = anim->shown();
    // When the player names no symbol, the main timeline stands in, held at its first frame.
    const Timeline* timeline = shown.symbol >= 0 ? &atlas_->symbols[shown.symbol].timeline : &atlas_->main;
    const int frame = shown.symbol >= 0 ? shown.frame : 0;
    if (timeline->length == 0) return;
    const platform::Texture* texture = graphic_->texture();
    if (!texture) return;

    // Atlas space -> the sprite's frame box (flipped inside it) -> scaled and turned about the
    // origin -> the screen.
    Matrix local{1, 0, 0, 1, shown.x - boundsX_, shown.y - boundsY_};
    // Maps x to frameWidth - x, so the mirrored picture stays in its box: in a width of 100, 10
    // becomes 90.
    if (flipX) local = Matrix{-1, 0, 0, 1, double(frameWidth), 0} * local;
    if (flipY) local = Matrix{1, 0, 0, -1, 0, double(frameHeight)} * local;
    const double rad = angle * (3.14159265358979323846 / 180.0);
    const double cosA = angle == 0 ? 1 : std::cos(rad), sinA = angle == 0 ? 0 : std::sin(rad);
    const Matrix toOrigin{1, 0, 0, 1, -origin->x, -origin->y};
    const Matrix scaled{scale->x, 0, 0, scale->y, 0, 0};
    const Matrix turned{cosA, sinA, -sinA, cosA, 0, 0};
    // Applies from right to left. Moving the origin to (0, 0) first makes scaling and turning
    // pivot on it. Nothing here depends on the camera, so it is built once for all of them.
    const Matrix around = turned * scaled * toOrigin * local;

    Emit emit{nullptr,
              texture,
              useColorTransform ? colorTransform.get() : nullptr,
              blend,
              antialiasing,
              shader ? shader->program() : nullptr,
              double(graphic_->width()),
              double(graphic_->height())};
    for (const auto& camera : getCameras()) {
        if (!camera || !camera->visible || !camera->exists) continue;
        // Adding the origin back undoes toOrigin, so tx and ty are where the pivot lands on
        // screen. With x 100, offset 0, scroll 40, scroll factor 0.5 and origin 10, tx is 90.
        Matrix place{1,
                     0,
                     0,
                     1,
                     x - offset->x - camera->scroll->x * scrollFactor->x + origin->x,
                     y - offset->y - camera->scroll->y * scrollFactor->y + origin->y};
        emit.camera = camera.get();
        walk(*atlas_, *timeline, frame, place * around, emit);
        // The marker is a square of 6 by 6 around the pivot. It uses only the translation in
        // place, so the sprite's scale and angle do not affect it.
        if (showPivot) {
            platform::QuadVertex v[4];
            const double px = place.tx, py = place.ty;
            const double cx[4] = {-3, 3, 3, -3}, cy[4] = {-3, -3, 3, 3};
            for (int i = 0; i < 4; ++i)
                v[i] = {float(px + cx[i]), float(py + cy[i]), 0, 0};
            camera->drawPixels(nullptr, v, nullptr, openfl::display::BlendMode::NORMAL, false, nullptr);
        }
    }
}

void FlxAnimate::destroy() {
    if (isDestroyed()) return;
    FlxSprite::destroy();
    anim->clear();
    atlas_.reset();
}

REFLECT(flxanimate::FlxAnimate, "flxanimate.FlxAnimate", flixel::FlxSprite)
    .ctor<double, double, std::string>(0)
    .field("anim", &FlxAnimate::anim, core::ReadOnly)
    .field("showPivot", &FlxAnimate::showPivot)
    .method("loadAtlas", &FlxAnimate::loadAtlas);

} // namespace flxanimate
