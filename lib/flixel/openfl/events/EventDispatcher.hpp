#pragma once

#include "flixel/openfl/events/Event.hpp"

#include "core/Value.hpp"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace openfl::events {

// Listeners by event type, called in order of priority, then of addition.
// Listeners may be added or removed while an event is being dispatched.
class EventDispatcher : public core::Object {
public:
    using Listener = std::function<void(Event&)>;

    // Returns an id for removeEventListener(type, id).
    int addEventListener(std::string_view type, Listener listener, int priority = 0);
    void removeEventListener(std::string_view type, int id);
    // Script listeners, found again by their function value.
    int addEventListenerValue(std::string_view type, const core::Value& fn, int priority = 0);
    void removeEventListenerValue(std::string_view type, const core::Value& fn);
    bool hasEventListener(std::string_view type) const;

    // Sends the event to this object's listeners; false when it was cancelled
    // (no event here can be, so always true).
    virtual bool dispatchEvent(Event& event);
    void removeAllListeners() { listeners_.clear(); }

    void destroy() override;

private:
    struct Entry {
        std::string type;
        int id;
        int priority;
        Listener fn;
        core::Value script;
        bool removed = false;
    };
    int add(std::string_view type, Listener fn, core::Value script, int priority);
    void compact();
    std::vector<Entry> listeners_;
    int nextId_ = 1;
    int depth_ = 0;
};

} // namespace openfl::events
