#pragma once

#include "flixel/FlxBasic.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/util/FlxAxes.hpp"

namespace flixel {

// Anything with a position and a hitbox in the world: it moves by its velocity
// each update (when `moves` is set), and can be tested for overlap.
class FlxObject : public FlxBasic {
public:
    using FlxPoint = math::FlxPoint;

    FlxObject(double x = 0, double y = 0, double width = 0, double height = 0);
    ~FlxObject() override;

    double x = 0;
    double y = 0;
    // The hitbox size; virtual setters so that sprite groups can react.
    double width = 0;
    double height = 0;
    virtual void set_width(double w) { width = w; }
    virtual void set_height(double h) { height = h; }
    // The size as it stands now: a sprite group's follows its members at once.
    virtual double get_width() const { return width; }
    virtual double get_height() const { return height; }
    virtual void set_x(double v) { x = v; }
    virtual void set_y(double v) { y = v; }

    // Degrees, clockwise; virtual setter so that sprite groups turn their members.
    double angle = 0;
    virtual void set_angle(double v) { angle = v; }
    double angularVelocity = 0;
    double angularAcceleration = 0;
    double angularDrag = 0;
    double maxAngular = 10000;

    core::Ref<FlxPoint> velocity;
    core::Ref<FlxPoint> acceleration;
    core::Ref<FlxPoint> drag;
    core::Ref<FlxPoint> maxVelocity;
    // How much the camera scroll moves the object on screen (0: fixed, 1: world).
    core::Ref<FlxPoint> scrollFactor;
    // The position before the last update.
    core::Ref<FlxPoint> last;

    // Integrates velocity and acceleration in update when set.
    bool moves = true;
    bool immovable = false;
    bool solid = true;

    void update(float elapsed) override;
    void destroy() override;

    // Virtual so that sprite groups move their members along.
    virtual void setPosition(double nx = 0, double ny = 0);
    void setSize(double w, double h);

    // The centre of the hitbox, in `point` or in a pooled point the caller puts back.
    core::Ref<FlxPoint> getMidpoint(core::Ref<FlxPoint> point = nullptr) const;
    // Where the object sits on `camera`'s screen (default camera when null): the
    // position minus the camera scroll times the scroll factor.
    virtual core::Ref<FlxPoint> getScreenPosition(core::Ref<FlxPoint> point = nullptr,
                                                  const FlxCamera* camera = nullptr) const;
    // Hitbox test against another object or, member by member, a group.
    virtual bool overlaps(const FlxBasic* other, bool inScreenSpace = false,
                          const FlxCamera* camera = nullptr) const;
    // Whether a world point (or a screen point, with inScreenSpace) lies in the hitbox.
    virtual bool overlapsPoint(const FlxPoint& point, bool inScreenSpace = false,
                               const FlxCamera* camera = nullptr) const;
    virtual bool isOnScreen(const FlxCamera* camera = nullptr) const;
    // Centres the hitbox in the game area on the given axes.
    virtual FlxObject& screenCenter(util::FlxAxes axes = util::FlxAxes::XY);

protected:
    // One step of velocity, acceleration and drag, as the framework always did it:
    // half of the velocity change is applied before moving, half after.
    void updateMotion(float elapsed);
    // The default camera for screen-space questions when none is given.
    const FlxCamera* defaultCamera(const FlxCamera* camera) const;
};

// One axis of a motion step: the new velocity after acceleration (or drag when
// there is none) over `elapsed`, capped at `max` (0: no cap).
double computeVelocity(double velocity, double acceleration, double drag, double max, double elapsed);

} // namespace flixel
