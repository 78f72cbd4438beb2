#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "flixel/FlxObject.hpp"
#include "flixel/animation/FlxAnimationController.hpp"
#include "flixel/graphics/FlxGraphic.hpp"
#include "flixel/graphics/frames/FlxFramesCollection.hpp"
#include "flixel/math/FlxRect.hpp"
#include "flixel/openfl/display/BitmapData.hpp"
#include "flixel/openfl/display/BlendMode.hpp"
#include "flixel/openfl/geom/ColorTransform.hpp"
#include "flixel/system/FlxShader.hpp"
#include "flixel/util/FlxColor.hpp"

namespace platform {
struct Quad;
struct QuadVertex;
}

namespace flixel {

// A picture in the world: a frame of a graphic, drawn at its position minus
// `offset` (and the camera scroll times `scrollFactor`), scaled and turned about
// `origin`, flipped, tinted by `color` and the colour transform, and blended.
// Its hitbox (x, y, width, height) is separate from what is drawn.
class FlxSprite : public FlxObject {
  public:
    using FlxGraphic = graphics::FlxGraphic;
    using FlxFrame = graphics::frames::FlxFrame;
    using FlxFramesCollection = graphics::frames::FlxFramesCollection;
    using FlxAnimationController = animation::FlxAnimationController;
    using BitmapData = openfl::display::BitmapData;
    using ColorTransform = openfl::geom::ColorTransform;
    using FlxColor = util::FlxColor;
    using FlxRect = math::FlxRect;
    using FlxShader = system::FlxShader;
    using BlendMode = openfl::display::BlendMode;

    // With a key, loads that image as a still graphic.
    explicit FlxSprite(double x = 0, double y = 0, const std::string& simpleGraphic = "");
    FlxSprite(double x, double y, const core::Ref<FlxGraphic>& graphic);
    ~FlxSprite() override;

    // ---- pictures ----
    // A solid image. Equal size, colour and key share one graphic unless `unique`.
    FlxSprite& makeGraphic(int width, int height, FlxColor color = FlxColor::WHITE, bool unique = false,
                           const std::string& key = "");
    // A still image, or (animated) a grid of frameWidth x frameHeight cells
    // numbered row by row; a cell size of 0 takes the image's height (a strip
    // of squares) or width. A missing image leaves the sprite as it was and
    // traces the failure.
    FlxSprite& loadGraphic(const core::Ref<FlxGraphic>& graphic, bool animated = false, int frameWidth = 0,
                           int frameHeight = 0, bool unique = false, const std::string& key = "");
    FlxSprite& loadGraphic(const std::string& source, bool animated = false, int frameWidth = 0,
                           int frameHeight = 0, bool unique = false, const std::string& key = "");
    FlxSprite& loadGraphic(const core::Ref<BitmapData>& bitmap, bool animated = false, int frameWidth = 0,
                           int frameHeight = 0, bool unique = false, const std::string& key = "");
    // Shares another sprite's frames.
    FlxSprite& loadGraphicFromSprite(const FlxSprite& other);

    // How keys become images (the game's path layer plugs in here); by default
    // a key is a file path. Shared with the graphic cache.
    using ImageLoader = std::function<core::Ref<BitmapData>(const std::string& key)>;
    static void setImageLoader(ImageLoader loader);

    core::Ref<FlxGraphic> get_graphic() const { return graphic_; }
    void set_graphic(const core::Ref<FlxGraphic>& graphic);
    core::Ref<FlxFramesCollection> get_frames() const { return frames_; }
    // Drops every animation, shows the first frame and resets the size.
    virtual void set_frames(const core::Ref<FlxFramesCollection>& frames);
    // Same, keeping the animations when `saveAnimations`.
    void setFrames(const core::Ref<FlxFramesCollection>& frames, bool saveAnimations = true);
    core::Ref<FlxFrame> get_frame() const { return frame_; }
    void set_frame(const core::Ref<FlxFrame>& frame);
    int numFrames() const;
    // The graphic's bitmap.
    core::Ref<BitmapData> get_pixels() const;
    void set_pixels(const core::Ref<BitmapData>& bitmap);
    // The current frame painted upright at full size (after updateFramePixels).
    core::Ref<BitmapData> framePixels;
    void updateFramePixels();

    core::Ref<FlxAnimationController> get_animation() const { return animation_; }
    // Shorthand for C++ callers: sprite->animation()->play("idle").
    FlxAnimationController* animation() const { return animation_.get(); }
    // A replacement controller takes over this sprite.
    void set_animation(const core::Ref<FlxAnimationController>& controller);

    // ---- geometry ----
    int frameWidth = 0;
    int frameHeight = 0;
    core::Ref<math::FlxPoint> offset;
    core::Ref<math::FlxPoint> origin;
    core::Ref<math::FlxPoint> scale;

    // Sets the scale so the picture is w x h; a side <= 0 keeps the aspect
    // ratio; both <= 0 change nothing. The width is taken as a whole number.
    void setGraphicSize(double width = 0, double height = 0);
    // Hitbox = |scale| x frame size, offsets centred, origin at the frame centre.
    virtual void updateHitbox();
    // Hitbox = frame size.
    void resetSize();
    void resetFrameSize();
    void resetSizeFromFrame();
    // offset = (frame size - hitbox) / 2; with adjustPosition the position moves instead.
    void centerOffsets(bool adjustPosition = false);
    void centerOrigin();
    // (x + width/2, y + height/2), in `point` or a pooled point.
    core::Ref<math::FlxPoint> getGraphicMidpoint(core::Ref<math::FlxPoint> point = nullptr) const;
    bool isOnScreen(const FlxCamera* camera = nullptr) const override;

    // ---- look ----
    // The look setters are virtual: groups pass them on, texts keep their own colour.
    double get_alpha() const { return alpha_; }
    virtual void set_alpha(double a); // clamped to 0..1
    virtual FlxColor get_color() const { return color_; }
    // A multiply tint; its alpha byte is ignored. White is none.
    virtual void set_color(FlxColor c);
    core::Ref<ColorTransform> colorTransform;
    bool useColorTransform = false;
    // Multipliers (0..1) and offsets (-255..255); alpha and colour follow the multipliers.
    void setColorTransform(double redMultiplier = 1, double greenMultiplier = 1, double blueMultiplier = 1,
                           double alphaMultiplier = 1, double redOffset = 0, double greenOffset = 0,
                           double blueOffset = 0, double alphaOffset = 0);
    bool flipX = false;
    bool flipY = false;
    // Bilinear filtering when set, nearest otherwise.
    bool antialiasing = false;
    BlendMode blend = BlendMode::NORMAL;
    virtual void set_blend(BlendMode b) { blend = b; }
    core::Ref<FlxShader> shader;

    // Part of the frame (in frame pixels) to show; assign again after changing it.
    core::Ref<FlxRect> get_clipRect() const { return clipRect_; }
    virtual void set_clipRect(const core::Ref<FlxRect>& rect);

    // ---- life ----
    void update(float elapsed) override;
    void draw() override;
    void destroy() override;

    // The quad this sprite would draw with the given camera scroll (world
    // coordinates of the camera view); false when there is nothing to draw.
    bool buildQuad(double scrollX, double scrollY, platform::Quad& quad) const;
    // Only the corners (positions and texture coordinates) of that quad.
    bool buildCorners(double scrollX, double scrollY, platform::QuadVertex (&corners)[4]) const;
    // Effective flips (the sprite's own, toggled by the animation's).
    bool checkFlipX() const;
    bool checkFlipY() const;

  protected:
    // Whether an unrotated, unscaled, unsmoothed draw is moved onto whole pixels (pictures drawn to
    // the pixel grid, such as text, whose crisp edges a half-pixel position would break).
    virtual bool snapsToPixels() const { return false; }
    // Re-reads the drawn frame from the current frame and the clip rectangle.
    void updateDrawnFrame();
    void updateColorTransform();

    core::Ref<FlxGraphic> graphic_;
    core::Ref<FlxFramesCollection> frames_;
    core::Ref<FlxFrame> frame_;
    // The frame actually drawn (frame_ clipped by clipRect_).
    core::Ref<FlxFrame> drawFrame_;
    core::Ref<FlxAnimationController> animation_;
    core::Ref<FlxRect> clipRect_;
    double alpha_ = 1;
    FlxColor color_ = FlxColor::WHITE;
};

} // namespace flixel
