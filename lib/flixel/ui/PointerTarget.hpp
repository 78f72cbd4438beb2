#pragma once

namespace flixel {
class FlxObject;
}

namespace flixel::ui {

// A part of a widget that can take mouse presses. A press goes to one part only:
// the topmost one under the pointer among the parts drawn in the last drawn frame
// (a higher layer first, such as an open list, then the one drawn last). Each part
// calls drawn() from its draw, and asks pressedHere() from its update.
class PointerTarget {
  public:
    PointerTarget();
    virtual ~PointerTarget();
    PointerTarget(const PointerTarget&) = delete;
    PointerTarget& operator=(const PointerTarget&) = delete;

    // Whether the pointer is over this part now.
    virtual bool pointerOver() const = 0;

    // Takes part in the next frame's press; a higher layer wins over a lower one.
    void drawn(int layer = 0);
    // Whether the press that began this frame belongs to this part.
    bool pressedHere();
    // Whether this part was drawn in the last drawn frame.
    bool drawnLastFrame() const;

    // The pointer on an object's camera, in the object's own world coordinates
    // (the camera scroll taken times the object's scroll factor).
    static void pointerIn(const FlxObject& object, double& wx, double& wy);
    // Whether the pointer is inside (x, y, w, h), given in the object's coordinates.
    static bool pointerInside(const FlxObject& object, double x, double y, double w, double h);
    // Whether the pointer is over the object's hitbox.
    static bool pointerOver(const FlxObject& object);

  private:
    long long drawPass_ = -1;
    long long order_ = 0;
    int layer_ = 0;
};

} // namespace flixel::ui
