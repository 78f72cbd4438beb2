/*
 * Keeps one list of listeners for all event types, sorted by priority, and calls the matching ones
 * for an event. C++ listeners are removed by id and script functions by value, but both are stored
 * through add. These removals only mark an entry; compact erases marked entries once depth_, the
 * number of dispatches in progress, is back to zero, so they do not shift the list under a running
 * loop.
 */
#include "flixel/openfl/events/EventDispatcher.hpp"

#include "core/Reflect.hpp"

#include <algorithm>

namespace openfl::events {

int EventDispatcher::add(std::string_view type, Listener fn, core::Value script, int priority) {
    if (!fn) return -1;
    Entry e{std::string(type), nextId_++, priority, std::move(fn), std::move(script)};
    // Higher priority first; equal priorities keep the order they were added in.
    auto at = std::find_if(listeners_.begin(), listeners_.end(),
                           [&](const Entry& other) { return other.priority < priority; });
    int id = e.id;
    listeners_.insert(at, std::move(e));
    return id;
}

int EventDispatcher::addEventListener(std::string_view type, Listener listener, int priority) {
    return add(type, std::move(listener), {}, priority);
}

void EventDispatcher::removeEventListener(std::string_view type, int id) {
    for (Entry& e : listeners_)
        if (e.id == id && e.type == type) e.removed = true;
    compact();
}

int EventDispatcher::addEventListenerValue(std::string_view type, const core::Value& fn, int priority) {
    if (!fn.isFunction()) return -1;
    // Adding the same function again for a type returns the first id and keeps the first priority.
    // Marked entries do not count, so a function removed during a dispatch can be added afresh.
    for (const Entry& e : listeners_)
        if (!e.removed && e.type == type && e.script == fn) return e.id;
    return add(type, [fn](Event& ev) {
        // Events are usually made on the stack; a script may keep what it gets.
        core::Value arg{ev.refCount() > 0 ? core::Ref<Event>(&ev) : ev.clone()};
        fn.call(core::Args(&arg, 1));
    }, fn, priority);
}

void EventDispatcher::removeEventListenerValue(std::string_view type, const core::Value& fn) {
    for (Entry& e : listeners_)
        if (!e.removed && e.type == type && e.script == fn) e.removed = true;
    compact();
}

bool EventDispatcher::hasEventListener(std::string_view type) const {
    return std::any_of(listeners_.begin(), listeners_.end(),
                       [&](const Entry& e) { return !e.removed && e.type == type; });
}

bool EventDispatcher::dispatchEvent(Event& event) {
    // A target that is already set and still alive is kept, while currentTarget is replaced on
    // every dispatch.
    if (!event.target.get()) event.target = core::WeakRef<core::Object>(static_cast<core::Object*>(this));
    event.currentTarget = core::WeakRef<core::Object>(static_cast<core::Object*>(this));
    // A listener may drop the last other reference to this object.
    core::Ref<EventDispatcher> keep(refCount() > 0 ? this : nullptr);
    ++depth_;
    // Taken before the loop, so a listener appended at the end during the dispatch waits for the
    // next event. The loop also tests the current size, because a listener may call
    // removeAllListeners.
    const std::size_t count = listeners_.size();
    for (std::size_t i = 0; i < count && i < listeners_.size(); ++i) {
        if (listeners_[i].removed || listeners_[i].type != event.type) continue;
        // Copied because the listener may add others, which can move the entry holding the
        // function while it runs.
        Listener fn = listeners_[i].fn;
        fn(event);
        if (event.immediatePropagationStopped()) break;
    }
    --depth_;
    compact();
    return true;
}

void EventDispatcher::compact() {
    if (depth_ > 0) return;
    std::erase_if(listeners_, [](const Entry& e) { return e.removed; });
}

void EventDispatcher::destroy() {
    // Marking instead of clearing lets a listener destroy its own dispatcher: the running loop
    // then skips the remaining entries, and they are erased when it ends.
    for (Entry& e : listeners_) e.removed = true;
    compact();
    core::Object::destroy();
}

} // namespace openfl::events

using openfl::events::EventDispatcher;

REFLECT(EventDispatcher, "openfl.events.EventDispatcher")
    .method("addEventListener",
            [](EventDispatcher& d, const std::string& type, const core::Value& fn, bool, int priority) {
                d.addEventListenerValue(type, fn, priority);
            })
    .method("removeEventListener", [](EventDispatcher& d, const std::string& type, const core::Value& fn) {
        d.removeEventListenerValue(type, fn);
    })
    .method("hasEventListener", [](EventDispatcher& d, const std::string& type) { return d.hasEventListener(type); })
    .method("dispatchEvent", [](EventDispatcher& d, const core::Ref<openfl::events::Event>& e) {
        return e ? d.dispatchEvent(*e) : false;
    });
