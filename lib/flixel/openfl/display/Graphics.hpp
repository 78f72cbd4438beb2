#pragma once

#include "core/Object.hpp"
#include "flixel/openfl/display/DisplayObject.hpp"

#include <cstdint>
#include <vector>

namespace openfl::display {

class BitmapData;

// The vector drawing of a Sprite: filled rectangles and rounded rectangles in a
// solid colour or a bitmap, drawn in the order they were made.
class Graphics : public core::Object {
public:
    // A bitmap fill's matrix maps bitmap pixels to the sprite's space.
    struct Matrix {
        double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    };

    Graphics();
    ~Graphics() override;

    // `color` is RGB; the alpha comes separately, as in OpenFL.
    void beginFill(std::uint32_t color = 0, double alpha = 1);
    void beginBitmapFill(const core::Ref<BitmapData>& bitmap) { beginBitmapFill(bitmap, Matrix(), true, false); }
    void beginBitmapFill(const core::Ref<BitmapData>& bitmap, const Matrix& matrix, bool repeat = true,
                         bool smooth = false);
    void endFill();
    void drawRect(double x, double y, double width, double height);
    // `ellipseWidth`/`ellipseHeight` are the corner ellipse's size (not radius).
    void drawRoundRect(double x, double y, double width, double height, double ellipseWidth,
                       double ellipseHeight = -1);
    void clear();
    bool empty() const { return shapes_.empty(); }

    void render(platform::Renderer& renderer, const DisplayObject::Transform& transform) const;

private:
    struct Fill {
        bool bitmap = false;
        std::uint32_t color = 0;
        double alpha = 1;
        core::Ref<BitmapData> image;
        Matrix matrix;
        bool smooth = false;
    };
    struct Shape {
        Fill fill;
        double x, y, w, h;
        double rx = 0, ry = 0;
    };
    void renderRect(platform::Renderer& renderer, const DisplayObject::Transform& t, const Fill& fill, double x,
                    double y, double w, double h) const;
    Fill fill_;
    bool filling_ = false;
    std::vector<Shape> shapes_;
};

} // namespace openfl::display
