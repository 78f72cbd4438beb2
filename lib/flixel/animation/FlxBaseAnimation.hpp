#pragma once
#include <string>

#include "core/Object.hpp"

namespace flixel::animation {

class FlxAnimationController;

// What every animation kind shares: its name, the controller it belongs to
// and the index of the frame it shows.
class FlxBaseAnimation : public core::Object {
  public:
    FlxBaseAnimation(FlxAnimationController* parent, std::string name) : parent(parent), name(std::move(name)) {}

    // The owning controller (not counted: the controller owns its animations).
    FlxAnimationController* parent = nullptr;
    std::string name;

    // Index into the sprite's frames shown now.
    virtual int curIndex() const { return curIndex_; }
    virtual void setCurIndex(int index);
    virtual void update(double elapsed) { (void)elapsed; }
    virtual core::Ref<FlxBaseAnimation> clone(FlxAnimationController* newParent) const = 0;

    void destroy() override;

  protected:
    int curIndex_ = 0;
};

} // namespace flixel::animation
