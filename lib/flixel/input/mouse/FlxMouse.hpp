#pragma once
#include "core/Object.hpp"
#include "flixel/input/FlxInput.hpp"
#include "flixel/math/FlxPoint.hpp"

namespace platform {
struct Event;
}

namespace flixel {
class FlxBasic;
class FlxCamera;
} // namespace flixel

namespace flixel::input::mouse {

// FlxG.mouse. Events are recorded as they arrive; update() (once per frame, before the
// state) fixes this frame's positions, button edges, wheel and movement.
class FlxMouse : public core::Object {
  public:
    using FlxPoint = math::FlxPoint;

    FlxMouse();

    // World position on the main camera, as whole numbers.
    int x = 0;
    int y = 0;
    // Position on the main camera's screen (before scroll), as whole numbers.
    int screenX = 0;
    int screenY = 0;
    // Game-area position (before any camera), as whole numbers.
    int gameX = 0;
    int gameY = 0;
    int deltaScreenX = 0;
    int deltaScreenY = 0;
    // Notches this frame, positive = up.
    int wheel = 0;
    bool enabled = true;

    bool justMoved() const { return justMoved_; }
    bool pressed() const { return enabled && left_.pressed(); }
    bool justPressed() const { return enabled && left_.justPressed(); }
    bool justReleased() const { return enabled && left_.justReleased(); }
    bool released() const { return !pressed(); }
    bool pressedRight() const { return enabled && right_.pressed(); }
    bool justPressedRight() const { return enabled && right_.justPressed(); }
    bool justReleasedRight() const { return enabled && right_.justReleased(); }
    bool pressedMiddle() const { return enabled && middle_.pressed(); }
    bool justPressedMiddle() const { return enabled && middle_.justPressed(); }
    bool justReleasedMiddle() const { return enabled && middle_.justReleased(); }

    // Shows or hides the system cursor.
    bool visible() const { return visible_; }
    void setVisible(bool v);
    void show() { setVisible(true); }
    void hide() { setVisible(false); }

    // Position on a camera's screen (FlxG.camera when null), through its viewport and zoom.
    core::Ref<FlxPoint> getScreenPosition(const FlxCamera* camera = nullptr, core::Ref<FlxPoint> point = nullptr) const;
    // World position on a camera: screen position plus its scroll.
    core::Ref<FlxPoint> getWorldPosition(const FlxCamera* camera = nullptr, core::Ref<FlxPoint> point = nullptr) const;
    core::Ref<FlxPoint> getPosition(core::Ref<FlxPoint> point = nullptr) const;
    // The same screen position without making a point (widgets test it every frame).
    void screenPosition(const FlxCamera* camera, double& sx, double& sy) const { screenOf(camera, sx, sy); }
    // Whether the pointer is over an object's hitbox (or any member of a group) on the
    // camera's screen, allowing for the object's scroll factor and ignoring its offset.
    bool overlaps(const FlxBasic* objectOrGroup, const FlxCamera* camera = nullptr) const;

    void handleEvent(const platform::Event& e);
    void update();
    void reset();
    // Where the game area sits in the window: game = (window - offset) / scale.
    void setWindowTransform(double offsetX, double offsetY, double scaleX, double scaleY);
    // Tests: put the pointer at a game-area position (takes effect at the next update).
    void setGamePosition(double gx, double gy);

  private:
    void screenOf(const FlxCamera* camera, double& sx, double& sy) const;

    FlxInput left_, right_, middle_;
    double rawGameX_ = 0, rawGameY_ = 0; // latest event position in game pixels
    double frameGameX_ = 0, frameGameY_ = 0; // fixed at update
    double lastScreenX_ = 0, lastScreenY_ = 0;
    double pendingWheel_ = 0;
    double offsetX_ = 0, offsetY_ = 0, scaleX_ = 1, scaleY_ = 1;
    bool justMoved_ = false;
    bool visible_ = true;
    bool firstUpdate_ = true;
};

} // namespace flixel::input::mouse
