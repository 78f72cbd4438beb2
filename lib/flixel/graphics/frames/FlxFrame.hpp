#pragma once
#include <cstdint>
#include <string>

#include "core/Object.hpp"
#include "flixel/graphics/FlxGraphic.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/math/FlxRect.hpp"
#include "platform/graphics/Quad.hpp"

namespace flixel::graphics::frames {

// How a frame's pixels are turned in the sheet. Atlas exporters store a rotated
// frame turned 90 degrees clockwise, which is drawn turned back by -90.
enum class FlxFrameAngle : int { ANGLE_0 = 0, ANGLE_90 = 90, ANGLE_NEG_90 = -90 };

// One picture of a sheet: the rectangle `frame` of the parent graphic (as stored,
// so width and height are swapped for a turned frame), shown inside an untrimmed
// box of `sourceSize` at `offset` (the trimmed-away margin on the left and top).
class FlxFrame : public core::Object {
  public:
    explicit FlxFrame(core::Ref<FlxGraphic> parent, FlxFrameAngle angle = FlxFrameAngle::ANGLE_0, bool flipX = false,
                      bool flipY = false);
    ~FlxFrame() override;

    std::string name;
    core::Ref<FlxGraphic> parent;
    core::Ref<math::FlxRect> frame;
    core::Ref<math::FlxPoint> sourceSize;
    core::Ref<math::FlxPoint> offset;
    FlxFrameAngle angle = FlxFrameAngle::ANGLE_0;
    bool flipX = false;
    bool flipY = false;
    // Seconds this frame wants to be shown (0: the animation's rate decides).
    double duration = 0;

    // The size of the picture as shown (the stored rectangle turned back).
    double contentWidth() const { return rotated() ? frame->height : frame->width; }
    double contentHeight() const { return rotated() ? frame->width : frame->height; }
    bool rotated() const { return angle != FlxFrameAngle::ANGLE_0; }

    // Texture coordinates (0..1) of the shown picture's corners, into the u and v of a quad's
    // corners: top-left, top-right, bottom-right, bottom-left. Turned and flipped frames included.
    void cornerUVs(platform::QuadVertex (&corners)[4]) const;

    // A frame showing only the part of this one inside `clip` (in frame pixels,
    // relative to the untrimmed box). Everything clipped away gives an empty frame.
    core::Ref<FlxFrame> clipTo(double clipX, double clipY, double clipW, double clipH) const;
    core::Ref<FlxFrame> copy() const;
    // The same into an existing frame (no allocation: sprites re-clip often).
    void clipInto(FlxFrame& out, double clipX, double clipY, double clipW, double clipH) const;
    void copyInto(FlxFrame& out) const;

    // Draws the untrimmed frame (turned upright, transparent margins) into `dest`
    // with its top-left at (x, y), replacing the pixels there.
    void paint(openfl::display::BitmapData& dest, int x = 0, int y = 0) const;

    void destroy() override;
    std::string toString() const override;

  private:
    // The last corners worked out and what they were worked out from: every sprite showing this
    // frame asks for them every frame, and the rectangle, sheet size and turn rarely change.
    struct UVCache {
        double x = 0, y = 0, width = 0, height = 0, sheetWidth = -1, sheetHeight = -1;
        FlxFrameAngle angle = FlxFrameAngle::ANGLE_0;
        bool flipX = false, flipY = false;
        float uv[4][2] = {};
    };
    mutable UVCache uvCache_;
    void workOutUVs(float uv[4][2]) const;
};

} // namespace flixel::graphics::frames
