#pragma once

#include "flixel/openfl/events/EventDispatcher.hpp"

#include <string>

namespace platform {
class Renderer;
}

namespace openfl::display {

class DisplayObjectContainer;
class Stage;

// Something on the display list: a position, scale, rotation and alpha relative
// to its parent. The stage's objects are drawn after the game's cameras.
class DisplayObject : public events::EventDispatcher {
public:
    // Parent-to-world affine transform (window pixels) and the alpha so far.
    struct Transform {
        double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
        double alpha = 1;
        void apply(double x, double y, float& outX, float& outY) const {
            outX = static_cast<float>(a * x + c * y + tx);
            outY = static_cast<float>(b * x + d * y + ty);
        }
    };

    DisplayObject();
    ~DisplayObject() override;

    double x = 0;
    double y = 0;
    double scaleX = 1;
    double scaleY = 1;
    // Degrees, clockwise.
    double rotation = 0;
    double alpha = 1;
    bool visible = true;
    std::string name;

    DisplayObjectContainer* parent() const { return parent_; }
    // The stage this object is on, or null.
    Stage* stage() const;

    // Called once per rendered frame on every object on the stage, with the
    // frame time in milliseconds; sends "enterFrame" to the listeners.
    virtual void __enterFrame(double deltaMs);
    // Draws the object and what it holds.
    virtual void render(platform::Renderer& renderer, const Transform& parentTransform);
    // This object's transform combined with its parent's.
    Transform concat(const Transform& parentTransform) const;

    // Forgets any cached picture of the object, so the next frame draws it anew.
    // Nothing is cached by our renderer, so this only counts the requests.
    void invalidateCachedRendering() { ++invalidations_; }
    int cacheInvalidations() const { return invalidations_; }

    void destroy() override;

protected:
    // Draws only this object's own content (not its children).
    virtual void renderSelf(platform::Renderer&, const Transform&) {}
    // Sends "addedToStage"/"removedFromStage" to this object and what it holds.
    virtual void notifyStage(bool added);

private:
    friend class DisplayObjectContainer;
    DisplayObjectContainer* parent_ = nullptr;
    int invalidations_ = 0;
};

} // namespace openfl::display
