#pragma once

#include "flixel/FlxState.hpp"

namespace flixel {

// A state drawn over another one (pause menus, prompts). Its background is
// transparent unless given a colour; it closes itself with close().
class FlxSubState : public FlxState {
public:
    explicit FlxSubState(util::FlxColor bgColor = util::FlxColor(0));
    ~FlxSubState() override;

    std::function<void()> openCallback;
    std::function<void()> closeCallback;

    // The state this substate is open on (null before it is opened).
    FlxState* parentState() const { return parent_; }
    void setParentState(FlxState* parent) { parent_ = parent; }

    // Asks the parent to close this substate (at the start of its next update).
    virtual void close();

    void draw() override;
    void destroy() override;

    util::FlxColor get_bgColor() const override { return bgColor_; }
    void set_bgColor(util::FlxColor color) override { bgColor_ = color; }

private:
    FlxState* parent_ = nullptr;
    util::FlxColor bgColor_;
};

} // namespace flixel
