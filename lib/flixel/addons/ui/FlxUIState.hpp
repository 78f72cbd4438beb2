#pragma once

#include "flixel/addons/transition/FlxTransitionableState.hpp"

#include "core/Value.hpp"

#include <string>
#include <utility>
#include <vector>

namespace flixel::addons::ui {

// A state that hears the changes its widgets report: check boxes, numeric
// steppers and input texts send their user changes to getEvent; buttons and
// drop-downs only call their own callbacks; values set from code send nothing.
class FlxUIState : public transition::FlxTransitionableState {
  public:
    explicit FlxUIState(core::Value transIn = {}, core::Value transOut = {});
    ~FlxUIState() override;

    // A widget event: its id, the widget, the new value and the widget's params.
    virtual void getEvent(const std::string& id, core::Object* sender, const core::Value& data,
                          const core::Value& params);

    // Hands a widget event to the current state when it is a UI state that is not
    // going away (events to a state being destroyed are dropped).
    static void event(const std::string& id, core::Object* sender, const core::Value& data,
                      const core::Value& params = {});

    // Asks for `object` to be drawn over the whole current state in this draw pass
    // (an open list); false when there is no UI state drawing, and the caller
    // draws it in place.
    static bool drawOnTop(FlxBasic* object);

    void draw() override;
    void destroy() override;

  private:
    void drawQueued();
    bool drawing_ = false;
    std::vector<std::pair<core::Ref<FlxBasic>, const FlxBasic::CameraList*>> onTop_;
};

} // namespace flixel::addons::ui
