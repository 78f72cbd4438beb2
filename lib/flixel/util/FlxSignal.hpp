#pragma once

#include "core/Object.hpp"
#include "core/Value.hpp"

#include <functional>
#include <vector>

namespace flixel::util {

// A list of handlers called in the order they were added. Handlers may add or
// remove handlers (themselves included) while the signal is being dispatched:
// removed ones are skipped at once, added ones first run on the next dispatch.
template <class... A> class FlxTypedSignal : public core::Object {
public:
    using Handler = std::function<void(A...)>;

    // Returns an id for remove(id).
    int add(Handler fn) { return push(std::move(fn), {}, false); }
    int addOnce(Handler fn) { return push(std::move(fn), {}, true); }
    // Script handlers are kept with their value, so remove(value) can find them.
    int addValue(const core::Value& fn, bool once = false) {
        if (!fn.isFunction()) return -1;
        for (const Slot& s : slots_)
            if (!s.removed && s.script == fn) return s.id;
        return push([fn](A... a) {
            core::Value args[] = {core::Value(), core::Value(a)...};
            fn.call(core::Args(args + 1, sizeof...(A)));
        }, fn, once);
    }
    void remove(int id) {
        for (Slot& s : slots_)
            if (s.id == id) s.removed = true;
        compact();
    }
    void removeValue(const core::Value& fn) {
        for (Slot& s : slots_)
            if (!s.removed && s.script == fn) s.removed = true;
        compact();
    }
    bool has(int id) const {
        for (const Slot& s : slots_)
            if (s.id == id && !s.removed) return true;
        return false;
    }
    bool hasValue(const core::Value& fn) const {
        for (const Slot& s : slots_)
            if (!s.removed && s.script == fn) return true;
        return false;
    }
    void removeAll() {
        for (Slot& s : slots_) s.removed = true;
        compact();
    }
    std::size_t size() const {
        std::size_t n = 0;
        for (const Slot& s : slots_) n += s.removed ? 0 : 1;
        return n;
    }

    void dispatch(A... args) {
        ++depth_;
        const std::size_t count = slots_.size();
        for (std::size_t i = 0; i < count && i < slots_.size(); ++i) {
            if (slots_[i].removed) continue;
            if (slots_[i].once) slots_[i].removed = true;
            // Copied: the handler may add slots and move the vector.
            Handler fn = slots_[i].fn;
            fn(args...);
        }
        --depth_;
        compact();
    }

    void destroy() override {
        removeAll();
        core::Object::destroy();
    }

private:
    struct Slot {
        int id;
        Handler fn;
        core::Value script;
        bool once;
        bool removed = false;
    };
    int push(Handler fn, core::Value script, bool once) {
        if (!fn) return -1;
        slots_.push_back({nextId_, std::move(fn), std::move(script), once});
        return nextId_++;
    }
    void compact() {
        if (depth_ > 0) return;
        std::erase_if(slots_, [](const Slot& s) { return s.removed; });
    }

    std::vector<Slot> slots_;
    int nextId_ = 1;
    int depth_ = 0;
};

// The signal without arguments.
class FlxSignal : public FlxTypedSignal<> {};

} // namespace flixel::util
