/*
 * Decides which one of several overlapping widgets gets a mouse press. Live targets sit in a
 * shared list, and each draw stamps a target with the draw pass, a rising order number and a
 * layer. The first target to ask in a frame with a new press makes the choice for everyone, and
 * the others read the stored winner.
 */
#include "flixel/ui/PointerTarget.hpp"

#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxGame.hpp"
#include "flixel/FlxObject.hpp"
#include "flixel/input/mouse/FlxMouse.hpp"

#include <algorithm>
#include <vector>

namespace flixel::ui {

namespace {

std::vector<PointerTarget*>& targets() {
    static std::vector<PointerTarget*> all;
    return all;
}

long long drawOrder = 0;
// The press of one frame is settled once, when the first part asks.
long long settledFrame = -1;
// A plain pointer that owns nothing; the destructor clears it when the winner goes away.
PointerTarget* winner = nullptr;

long long currentDrawPass() {
    return FlxG::game ? FlxG::game->drawCount() : 0;
}
long long currentFrame() {
    return FlxG::game ? FlxG::game->frameCount() : 0;
}

} // namespace

PointerTarget::PointerTarget() {
    targets().push_back(this);
}

PointerTarget::~PointerTarget() {
    auto& all = targets();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    if (winner == this) winner = nullptr;
}

void PointerTarget::drawn(int layer) {
    drawPass_ = currentDrawPass();
    // The counter is shared by all targets, so a larger number means drawn later and therefore on
    // top.
    order_ = ++drawOrder;
    layer_ = layer;
}

bool PointerTarget::drawnLastFrame() const {
    // A target that has never been drawn holds -1 and is ruled out.
    return drawPass_ >= 0 && drawPass_ == currentDrawPass();
}

bool PointerTarget::pressedHere() {
    if (!FlxG::mouse || !FlxG::mouse->justPressed()) {
        // Any frame without a press ends the last settlement (frame numbers start again with a new game).
        settledFrame = -1;
        winner = nullptr;
        return false;
    }
    const long long frame = currentFrame();
    if (settledFrame != frame) {
        settledFrame = frame;
        winner = nullptr;
        // pointerOver must not create or destroy targets, as that would change the list during
        // this walk. With orders 5 and 9 on layer 0 and order 7 on layer 1, the last one wins;
        // without it, 9 does.
        for (PointerTarget* t : targets()) {
            if (!t->drawnLastFrame() || !t->pointerOver()) continue;
            if (!winner || t->layer_ > winner->layer_ ||
                (t->layer_ == winner->layer_ && t->order_ > winner->order_))
                winner = t;
        }
    }
    return winner == this;
}

void PointerTarget::pointerIn(const FlxObject& object, double& wx, double& wy) {
    const FlxCamera* camera = object.getCamera();
    if (!camera) camera = FlxG::camera;
    double sx = 0, sy = 0;
    if (FlxG::mouse) FlxG::mouse->screenPosition(camera, sx, sy);
    const double fx = object.scrollFactor ? object.scrollFactor->x : 1;
    const double fy = object.scrollFactor ? object.scrollFactor->y : 1;
    const double scrollX = camera && camera->scroll ? camera->scroll->x : 0;
    const double scrollY = camera && camera->scroll ? camera->scroll->y : 0;
    // With the pointer at 100 on screen, a scroll of 40 and a scroll factor of 0.5, the result is
    // 120.
    wx = sx + scrollX * fx;
    wy = sy + scrollY * fy;
}

bool PointerTarget::pointerInside(const FlxObject& object, double x, double y, double w, double h) {
    double px, py;
    pointerIn(object, px, py);
    // The right and bottom edges are left out, so boxes that touch never both contain the pointer.
    return px >= x && px < x + w && py >= y && py < y + h;
}

bool PointerTarget::pointerOver(const FlxObject& object) {
    return pointerInside(object, object.x, object.y, object.width, object.height);
}

} // namespace flixel::ui
