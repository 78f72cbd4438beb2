#pragma once

#include "flixel/FlxBasic.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/math/FlxRect.hpp"
#include "flixel/openfl/display/BlendMode.hpp"
#include "flixel/openfl/display/Sprite.hpp"
#include "flixel/util/FlxAxes.hpp"
#include "flixel/util/FlxColor.hpp"

#include "platform/graphics/Quad.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class Renderer;
class RenderTarget;
class ShaderProgram;
class Texture;
} // namespace platform

namespace openfl::filters {
class ShaderFilter;
}
namespace openfl::geom {
class ColorTransform;
}

namespace flixel {

class FlxObject;

enum class FlxCameraFollowStyle { LOCKON, PLATFORMER, TOPDOWN, TOPDOWN_TIGHT, SCREEN_BY_SCREEN, NO_DEAD_ZONE };

// A view of the world: a rectangle of the game window showing the world from
// `scroll`, zoomed about its centre. Sprites hand it their quads while the state
// draws (drawPixels); the game then renders the cameras in list order.
//
// Screen space: what sprites pass in is the world position minus scroll times
// scroll factor (the camera's top-left at zoom 1 is 0,0). The camera applies zoom,
// angle, shake and its place in the window.
class FlxCamera : public FlxBasic {
public:
    using FlxPoint = math::FlxPoint;
    using FlxRect = math::FlxRect;
    using FlxColor = util::FlxColor;
    using Callback = std::function<void()>;

    // The zoom of a camera made with zoom 0.
    static double defaultZoom;
    // The cameras objects without their own list draw on; groups narrow it while
    // they draw. Maintained by FlxG.cameras.
    static const CameraList* _defaultCameras;

    // Width or height 0: the game's size divided by the zoom; zoom 0: defaultZoom.
    FlxCamera(double x = 0, double y = 0, int width = 0, int height = 0, double zoom = 0);
    ~FlxCamera() override;

    // Position in the game area (game pixels).
    double x = 0;
    double y = 0;
    int width = 0;
    int height = 0;
    // The zoom the camera was made with; its window area is width × height × initialZoom.
    double initialZoom = 1;

    core::Ref<FlxPoint> scroll;
    // Degrees, about the camera's centre.
    double angle = 0;
    double alpha = 1;
    // ARGB; alpha 0 leaves the cameras below visible.
    FlxColor bgColor;
    bool useBgAlphaBlending = false;
    bool antialiasing = false;
    bool pixelPerfectRender = false;

    // Following.
    core::Ref<FlxObject> target;
    core::Ref<FlxPoint> targetOffset;
    core::Ref<FlxRect> deadzone;
    FlxCameraFollowStyle style = FlxCameraFollowStyle::LOCKON;
    core::Ref<FlxPoint> followLead;
    // Fraction of the way to the goal per frame at 60 updates per second; read
    // it freely, write it through set_followLerp.
    double followLerp = 1;
    core::Ref<FlxPoint> _scrollTarget;
    core::Ref<FlxPoint> _lastTargetPosition; // made on the first lead step

    // Scroll bounds (none by default).
    std::optional<double> minScrollX, maxScrollX, minScrollY, maxScrollY;

    // Margins between the camera's size and the part of the world it shows at
    // this zoom (negative when zoomed out).
    double viewMarginX = 0;
    double viewMarginY = 0;

    std::vector<core::Ref<openfl::filters::ShaderFilter>> filters;
    bool filtersEnabled = true;
    // The display object the camera's picture lives in: its x/y are the centre of
    // the camera in the window (shake moves it).
    core::Ref<openfl::display::Sprite> flashSprite;

    // Frame update: follow, scroll bounds, flash, fade, filters, flash sprite, shake.
    void update(float elapsed) override;
    virtual void updateFollow();
    virtual void updateScroll();
    virtual void bindScrollPos(FlxPoint& scrollPos);
    virtual void updateFlash(float elapsed);
    virtual void updateFade(float elapsed);
    virtual void updateShake(float elapsed);
    virtual void updateFlashSpritePosition();
    // The framework's setter holds the value to 0 .. 60 / FlxG.updateFramerate.
    virtual double set_followLerp(double value);

    // Starts following (null stops). lerp < 0: the default 60 / FlxG.updateFramerate.
    void follow(const core::Ref<FlxObject>& target, FlxCameraFollowStyle style = FlxCameraFollowStyle::LOCKON,
                double lerp = -1);
    // Puts the view on its follow goal at once.
    void snapToTarget();
    // Centres the view on a world point.
    void focusOn(double px, double py);

    void flash(FlxColor color = FlxColor(0xFFFFFFFFu), double duration = 1, Callback onComplete = nullptr,
               bool force = false);
    void fade(FlxColor color = FlxColor(0xFF000000u), double duration = 1, bool fadeIn = false,
              Callback onComplete = nullptr, bool force = false);
    void shake(double intensity = 0.05, double duration = 0.5, Callback onComplete = nullptr, bool force = true,
               util::FlxAxes axes = util::FlxAxes::XY);
    void stopFX();
    void stopFlash();
    void stopFade();
    void stopShake();
    // Effect state (1 = full), for drawing and for tests.
    double flashAlpha() const { return fxFlashAlpha_; }
    FlxColor flashColor() const { return fxFlashColor_; }
    double fadeAlpha() const { return fxFadeAlpha_; }
    bool shaking() const { return fxShakeDuration_ > 0; }
    // The shake displacement of this frame, in game pixels.
    double shakeOffsetX() const { return shakeX_; }
    double shakeOffsetY() const { return shakeY_; }

    double zoom() const { return zoom_; }
    virtual void setZoom(double zoom);
    void setSize(int width, int height);
    void setPosition(double nx = 0, double ny = 0);
    void setScrollBounds(std::optional<double> minX, std::optional<double> maxX, std::optional<double> minY,
                         std::optional<double> maxY);
    void setScrollBoundsRect(double x = 0, double y = 0, double width = 0, double height = 0,
                             bool updateWorld = false);

    // The visible part of the world at zoom, in screen space (add scroll for world).
    double viewLeft() const { return viewMarginX; }
    double viewTop() const { return viewMarginY; }
    double viewWidth() const { return width - viewMarginX * 2; }
    double viewHeight() const { return height - viewMarginY * 2; }
    // Whether a screen-space rectangle touches the visible part.
    bool containsRect(double rx, double ry, double rw, double rh) const {
        return rx + rw > viewMarginX && rx < width - viewMarginX && ry + rh > viewMarginY && ry < height - viewMarginY;
    }
    bool containsPoint(double px, double py, double w = 0, double h = 0) const;

    // Where a screen-space point of this camera lands in the window (pixels), and back.
    void screenToWindow(double sx, double sy, double& wx, double& wy) const;
    void windowToScreen(double wx, double wy, double& sx, double& sy) const;

    void invalidateCachedRendering();

    // ---- drawing ------------------------------------------------------------
    // One textured quad. `corners` are in this camera's screen space (top-left,
    // top-right, bottom-right, bottom-left) with their texture coordinates; a null
    // texture draws solid white, tinted by the transform. Quads are kept until the
    // game renders the cameras at the end of the frame.
    void drawPixels(const platform::Texture* texture, const platform::QuadVertex (&corners)[4],
                    const openfl::geom::ColorTransform* transform = nullptr,
                    openfl::display::BlendMode blend = openfl::display::BlendMode::NORMAL, bool smoothing = false,
                    platform::ShaderProgram* shader = nullptr);
    // The same for a texture region (u0,v0)-(u1,v1) of w × h pixels, placed by the
    // affine matrix (a b c d tx ty) from frame pixels to screen space.
    void drawPixels(const platform::Texture* texture, float u0, float v0, float u1, float v1, double w, double h,
                    double a, double b, double c, double d, double tx, double ty,
                    const openfl::geom::ColorTransform* transform = nullptr,
                    openfl::display::BlendMode blend = openfl::display::BlendMode::NORMAL, bool smoothing = false,
                    platform::ShaderProgram* shader = nullptr);
    // Fills the whole view with a colour (ARGB; alpha 0 counts as opaque unless
    // blendAlpha is false), times `fxAlpha`.
    void fill(FlxColor color, bool blendAlpha = true, double fxAlpha = 1);

    // Called by the game each frame: clearDrawStack before the state draws,
    // render afterwards, in list order.
    void clearDrawStack();
    void render(platform::Renderer& renderer);
    // The quads of the frame so far, in window pixels (after zoom, angle, shake).
    const std::vector<platform::Quad>& drawStack() const { return quads_; }
    // The quads the last render sent to the renderer (kept until the next frame's draw).
    int renderedQuadCount() const { return renderedQuads_; }

    void destroy() override;

protected:
    // Where the follow wants the scroll this frame: the target's midpoint without a deadzone,
    // else the deadzone's clamp (or the next screen), plus the lead of a moving sprite.
    void updateScrollTarget();
    void calcMarginX();
    void calcMarginY();
    // The camera's window rectangle (pixels), with the shake offset.
    void windowRect(double& wx, double& wy, double& ww, double& wh) const;
    void drawFX();

    double zoom_ = 1;
    // The camera centre relative to its top-left (game pixels).
    double flashOffsetX_ = 0, flashOffsetY_ = 0;

    FlxColor fxFlashColor_;
    double fxFlashDuration_ = 0;
    Callback fxFlashComplete_;
    double fxFlashAlpha_ = 0;

    FlxColor fxFadeColor_;
    double fxFadeDuration_ = 0;
    bool fxFadeIn_ = false;
    Callback fxFadeComplete_;
    double fxFadeAlpha_ = 0;

    double fxShakeIntensity_ = 0;
    double fxShakeDuration_ = 0;
    Callback fxShakeComplete_;
    util::FlxAxes fxShakeAxes_ = util::FlxAxes::XY;
    double shakeX_ = 0, shakeY_ = 0;

private:
    void pushQuad(platform::Quad& q);
    // From this camera's screen space to window pixels, with the camera's alpha.
    void toWindow(platform::Quad& q) const;
    void toWindow(const platform::QuadVertex (&in)[4], platform::QuadVertex (&out)[4]) const;
    std::vector<platform::Quad> quads_;
    // Quads drawn through a shader with per-quad values: their indices in quads_, in order, and
    // their values (kMaxQuadShaderValues floats each), kept out of the quads most sprites draw.
    std::vector<std::uint32_t> valuedQuads_;
    std::vector<float> quadValues_;
    void submitQuads(platform::Renderer& renderer) const;
    int renderedQuads_ = 0;
    // Filter passes draw through these (made on first use).
    std::shared_ptr<platform::RenderTarget> targetA_, targetB_;
    std::vector<platform::ShaderProgram*> passes_;
    bool collecting_ = false;
    // Per-frame: set by clearDrawStack from the current window mapping.
    double winX_ = 0, winY_ = 0, winScale_ = 1, cosA_ = 1, sinA_ = 0;
    void updateWindowMapping();
};

} // namespace flixel
