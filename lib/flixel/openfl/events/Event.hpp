#pragma once

#include "core/Object.hpp"

#include <string>

namespace openfl::events {

// A display-list event: a type name and the object that sent it.
class Event : public core::Object {
public:
    static constexpr const char* ADDED_TO_STAGE = "addedToStage";
    static constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";
    static constexpr const char* ENTER_FRAME = "enterFrame";
    static constexpr const char* RESIZE = "resize";
    static constexpr const char* ACTIVATE = "activate";
    static constexpr const char* DEACTIVATE = "deactivate";

    explicit Event(std::string type = {}, bool bubbles = false, bool cancelable = false)
        : type(std::move(type)), bubbles(bubbles), cancelable(cancelable) {}

    std::string type;
    bool bubbles = false;
    bool cancelable = false;
    // Set by dispatchEvent; weak, since an event may outlive its sender.
    core::WeakRef<core::Object> target;
    core::WeakRef<core::Object> currentTarget;

    void stopPropagation() { stopped_ = true; }
    void stopImmediatePropagation() { stopped_ = stoppedNow_ = true; }
    bool propagationStopped() const { return stopped_; }
    bool immediatePropagationStopped() const { return stoppedNow_; }

    // A counted copy, for handing an event made on the stack to a script.
    virtual core::Ref<Event> clone() const { return core::make<Event>(*this); }

    std::string toString() const override;

private:
    bool stopped_ = false;
    bool stoppedNow_ = false;
};

} // namespace openfl::events
