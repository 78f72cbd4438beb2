/*
 * Draws one sprite frame as a grid of copies that covers each camera's view on the repeating axes.
 * For each camera, draw builds the sprite's quad once, works out the first copy and the number of
 * copies, then submits shifted copies of that quad. An axis that does not repeat keeps a single
 * copy at the sprite's own place.
 */
#include "flixel/addons/display/FlxBackdrop.hpp"

#include <algorithm>
#include <cmath>

#include "core/Reflect.hpp"
#include "flixel/FlxCamera.hpp"
#include "platform/graphics/Quad.hpp"

namespace flixel::addons::display {

FlxBackdrop::FlxBackdrop(const std::string& graphic, util::FlxAxes axes, double sx, double sy)
    : FlxSprite(0, 0, graphic), repeatAxes(axes), spacing(core::make<math::FlxPoint>(sx, sy)) {}

FlxBackdrop::FlxBackdrop(const core::Ref<FlxGraphic>& graphic, util::FlxAxes axes, double sx, double sy)
    : FlxSprite(0, 0, graphic), repeatAxes(axes), spacing(core::make<math::FlxPoint>(sx, sy)) {}

bool FlxBackdrop::isOnScreen(const FlxCamera* camera) const {
    // Repeating on both axes fills the view wherever the sprite is. With fewer axes the sprite's
    // own position decides.
    if (util::hasX(repeatAxes) && util::hasY(repeatAxes)) return true;
    return FlxSprite::isOnScreen(camera);
}

void FlxBackdrop::draw() {
    // Reset ahead of the early returns, so the count reads 0 when nothing is drawn.
    tilesDrawn_ = 0;
    if (!frame_ || !graphic_ || alpha_ == 0) return;
    const platform::Texture* texture = graphic_->texture();
    if (!texture) return;
    // The step uses the size of the scale without its sign, since a flipped sprite takes up the
    // same room. Spacing is not scaled: a 50 pixel frame at scale -2 with spacing 10 steps by 110.
    const double tileW = std::abs(scale->x) * frameWidth + spacing->x;
    const double tileH = std::abs(scale->y) * frameHeight + spacing->y;
    // Negative spacing can cancel the tile size, and the divisions below need a positive step.
    if (tileW <= 0 || tileH <= 0) return;
    platform::ShaderProgram* program = shader ? shader->program() : nullptr;
    const ColorTransform* transform = useColorTransform ? colorTransform.get() : nullptr;
    bool first = true;
    platform::Quad q;
    for (const auto& camera : getCameras()) {
        if (!camera || !camera->visible || !camera->exists) continue;
        if (!buildQuad(camera->scroll->x, camera->scroll->y, q)) return;
        // Takes the smallest corner, because with rotation or flipping the first vertex need not
        // be the top-left one.
        float x0 = q.v[0].x, y0 = q.v[0].y;
        for (const auto& v : q.v) {
            x0 = std::min(x0, v.x);
            y0 = std::min(y0, v.y);
        }
        // Copies start left of / above the view and step across it.
        const double left = camera->viewLeft(), top = camera->viewTop();
        const double right = left + camera->viewWidth(), bottom = top + camera->viewHeight();
        double startX = 0, startY = 0;
        int countX = 1, countY = 1;
        if (util::hasX(repeatAxes)) {
            // Rounds down to a whole number of steps, so the first copy starts at or before the
            // view's edge. With left 0, x0 30 and tileW 100, startX is -100 and the first copy
            // sits at -70. For right 640, countX is ceil(7.1) + 1 = 9.
            startX = std::floor((left - x0) / tileW) * tileW;
            countX = int(std::ceil((right - (x0 + startX)) / tileW)) + 1;
        }
        if (util::hasY(repeatAxes)) {
            startY = std::floor((top - y0) / tileH) * tileH;
            countY = int(std::ceil((bottom - (y0 + startY)) / tileH)) + 1;
        }
        // The cap bounds the work when tiles are tiny compared with the view.
        countX = std::clamp(countX, 0, 4096);
        countY = std::clamp(countY, 0, 4096);
        for (int j = 0; j < countY; ++j)
            for (int i = 0; i < countX; ++i) {
                platform::QuadVertex v[4];
                for (int k = 0; k < 4; ++k) {
                    // Each copy starts from the untouched quad, so rounding does not build up
                    // across the grid.
                    v[k] = q.v[k];
                    v[k].x += float(startX + i * tileW);
                    v[k].y += float(startY + j * tileH);
                }
                camera->drawPixels(texture, v, transform, blend, antialiasing, program);
                if (first) ++tilesDrawn_;
            }
        // Only the first camera that passes the checks above counts towards tilesDrawn_.
        first = false;
    }
}

} // namespace flixel::addons::display

using flixel::addons::display::FlxBackdrop;

REFLECT(FlxBackdrop, "flixel.addons.display.FlxBackdrop", flixel::FlxSprite)
    .ctorFn([](core::Args a) -> core::Value {
        flixel::util::FlxAxes axes = flixel::util::FlxAxes::XY;
        if (a.size() > 1 && !a[1].isNull()) axes = core::Convert<flixel::util::FlxAxes>::from(a[1]);
        double sx = a.size() > 2 ? a[2].toFloat() : 0, sy = a.size() > 3 ? a[3].toFloat() : 0;
        core::Ref<FlxBackdrop> b;
        // The type of the first argument picks the constructor; a value that is neither a string
        // nor a graphic still yields a backdrop.
        if (a.size() > 0 && a[0].isString())
            b = core::make<FlxBackdrop>(a[0].asString(), axes, sx, sy);
        else if (a.size() > 0 && a[0].instance<flixel::graphics::FlxGraphic>())
            b = core::make<FlxBackdrop>(a[0].instance<flixel::graphics::FlxGraphic>(), axes, sx, sy);
        else
            b = core::make<FlxBackdrop>(std::string(), axes, sx, sy);
        return core::Value(b);
    })
    .field("repeatAxes", &FlxBackdrop::repeatAxes)
    .field("spacing", &FlxBackdrop::spacing);
