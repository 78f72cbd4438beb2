#pragma once

#include "flixel/FlxCamera.hpp"
#include "flixel/group/FlxGroupBase.hpp"

#include <algorithm>
#include <functional>
#include <type_traits>
#include <vector>

namespace flixel::group {

// An ordered list of members, updated and drawn in order. Slots may be null:
// remove() without splice leaves a hole that the next add() fills. Members may be
// removed, added or destroyed while the group updates or draws them.
//
// Adding, finding and removing a member costs the same in a group of ten or of
// thousands: each member remembers its slot and how many groups hold it, and the
// group counts its holes. Change `members` through the group's functions; a list
// changed from outside is noticed by its length and only makes lookups walk it.
template <class T> class FlxTypedGroup : public FlxGroupBase {
    static_assert(std::is_base_of_v<FlxBasic, T>, "group members are FlxBasic objects");

  public:
    using Member = T;

    explicit FlxTypedGroup(int maxSize = 0) { this->maxSize = maxSize < 0 ? 0 : maxSize; }
    ~FlxTypedGroup() override {
        for (auto& m : members)
            if (m) leave(*m);
    }

    std::vector<core::Ref<T>> members;

    int length() const override { return static_cast<int>(members.size()); }

    // Fills the first null slot, else appends. Null is refused with a warning;
    // an object already in the group stays where it is.
    virtual core::Ref<T> add(const core::Ref<T>& object) {
        if (!object) {
            warnNull();
            return nullptr;
        }
        if (indexOf(object.get()) >= 0) return object;
        int index = getFirstNull();
        if (index >= 0) {
            members[index] = object;
            --nulls_;
            firstNull_ = index + 1;
            join(*object, index);
            return object;
        }
        if (maxSize > 0 && length() >= maxSize) return object;
        members.push_back(object);
        join(*object, length() - 1);
        return object;
    }

    // Puts the object at `position`: into that slot when it is null, else before it.
    virtual core::Ref<T> insert(int position, const core::Ref<T>& object) {
        if (!object) {
            warnNull();
            return nullptr;
        }
        if (indexOf(object.get()) >= 0) return object;
        syncHoles();
        position = std::clamp(position, 0, length());
        if (position < length() && !members[position]) {
            members[position] = object;
            --nulls_;
            join(*object, position);
            return object;
        }
        if (maxSize > 0 && length() >= maxSize) return object;
        members.insert(members.begin() + position, object);
        join(*object, position);
        return object;
    }

    // Without splice the slot becomes null; with it the slot goes away.
    virtual core::Ref<T> remove(T* object, bool splice = false) {
        int index = indexOf(object);
        if (index < 0) return nullptr;
        syncHoles();
        core::Ref<T> out = members[index];
        if (splice) {
            members.erase(members.begin() + index);
        } else {
            members[index] = nullptr;
            ++nulls_;
        }
        // Splicing moves the holes after it down by one.
        firstNull_ = std::min(firstNull_, index);
        knownLength_ = members.size();
        leave(*out);
        return out;
    }
    core::Ref<T> remove(const core::Ref<T>& object, bool splice = false) {
        return remove(object.get(), splice);
    }

    core::Ref<T> replace(T* oldObject, const core::Ref<T>& newObject) {
        int index = indexOf(oldObject);
        if (index < 0 || !newObject) return nullptr;
        leave(*members[index]);
        members[index] = newObject;
        join(*newObject, index);
        return newObject;
    }

    int indexOf(const FlxBasic* object) const {
        if (!object || object->groupSlot_.groups <= 0) return -1;
        FlxBasic::GroupSlot& slot = object->groupSlot_;
        const int count = length();
        int start = count;
        if (slot.group == this && slot.index >= 0) {
            // Members only move down when a slot before them is spliced out.
            start = std::min(slot.index, count - 1);
            for (int i = start; i >= 0; --i)
                if (members[i].get() == object) return remember(slot, i);
        }
        for (int i = start == count ? 0 : start + 1; i < count; ++i)
            if (members[i].get() == object) return remember(slot, i);
        return -1;
    }

    // A dead member of type U brought back (revived, in its slot), else a new one
    // from `factory` (default: a U made with no arguments) added to the group.
    template <class U = T, class F = std::nullptr_t>
    core::Ref<U> recycle(F factory = nullptr, bool force = false, bool revive = true) {
        core::Ref<U> reused = reuseForRecycle<U>(force, revive);
        if (reused || poolFull()) return reused;
        return createForRecycle<U>(factory);
    }
    // The member recycle() brings back: with a full pool the next slot in turn
    // (null when it holds no U), else a dead U; null when a new one is to be made.
    template <class U = T> core::Ref<U> reuseForRecycle(bool force = false, bool revive = true) {
        if (maxSize > 0) {
            if (!poolFull()) return nullptr;
            core::Ref<T> basic = members[marker_++];
            if (marker_ >= maxSize) marker_ = 0;
            if (revive && basic) basic->revive();
            return core::cast<U>(basic);
        }
        for (const auto& m : members) {
            if (!m || m->exists) continue;
            U* typed = dynamic_cast<U*>(m.get());
            if (!typed || (force && typeid(*m) != typeid(U))) continue;
            core::Ref<U> out(typed);
            if (revive) out->revive();
            return out;
        }
        return nullptr;
    }

    // A group with a limit that has reached it: recycle cycles through its members.
    bool poolFull() const { return maxSize > 0 && length() >= maxSize; }

    template <class F> void forEach(F&& fn, bool recurse = false) {
        each(fn, recurse, [](T&) { return true; });
    }
    template <class F> void forEachAlive(F&& fn, bool recurse = false) {
        each(fn, recurse, [](T& m) { return m.exists && m.alive; });
    }
    template <class F> void forEachDead(F&& fn, bool recurse = false) {
        each(fn, recurse, [](T& m) { return !m.alive; });
    }
    template <class F> void forEachExists(F&& fn, bool recurse = false) {
        each(fn, recurse, [](T& m) { return m.exists; });
    }

    int getFirstNull() const {
        syncHoles();
        if (nulls_ > 0) {
            for (int i = firstNull_; i < length(); ++i)
                if (!members[i]) return firstNull_ = i;
        }
        nulls_ = 0;
        firstNull_ = length();
        return -1;
    }
    core::Ref<T> getFirstAlive() const {
        return firstWhere([](const T& m) { return m.exists && m.alive; });
    }
    core::Ref<T> getFirstDead() const {
        return firstWhere([](const T& m) { return !m.alive; });
    }
    core::Ref<T> getFirstExisting() const {
        return firstWhere([](const T& m) { return m.exists; });
    }
    core::Ref<T> getFirstAvailable() const {
        return firstWhere([](const T& m) { return !m.exists; });
    }

    // Sorts by a comparator (order, a, b) -> int, as FlxSort's functions are;
    // stable, null slots last. order: -1 ascending, 1 descending.
    void sort(const std::function<int(int, T*, T*)>& compare, int order = -1) {
        std::stable_sort(members.begin(), members.end(), [&](const core::Ref<T>& a, const core::Ref<T>& b) {
            if (!a || !b) return a && !b;
            return compare(order, a.get(), b.get()) < 0;
        });
        firstNull_ = 0;
    }

    void update(float elapsed) override {
        const std::size_t count = members.size();
        for (std::size_t i = 0; i < count && i < members.size(); ++i) {
            T* m = members[i].get();
            if (!m || !m->exists || !m->active) continue;
            core::Ref<T> keep(m); // a member may remove or destroy itself
            m->update(elapsed);
        }
    }

    void draw() override {
        const CameraList* old = FlxCamera::_defaultCameras;
        if (hasOwnCameras()) FlxCamera::_defaultCameras = &getCameras();
        const std::size_t count = members.size();
        for (std::size_t i = 0; i < count && i < members.size(); ++i) {
            T* m = members[i].get();
            if (!m || !m->exists || !m->visible) continue;
            m->draw();
        }
        FlxCamera::_defaultCameras = old;
    }

    void kill() override {
        for (std::size_t i = 0; i < members.size(); ++i)
            if (T* m = members[i].get(); m && m->exists) m->kill();
        FlxBasic::kill();
    }
    void revive() override {
        for (std::size_t i = 0; i < members.size(); ++i)
            if (T* m = members[i].get(); m && !m->exists) m->revive();
        FlxBasic::revive();
    }
    void clear() override {
        for (auto& m : members)
            if (m) leave(*m);
        members.clear();
        syncHoles();
    }
    void destroy() override {
        // Taken first: a member's destroy may touch the group.
        std::vector<core::Ref<T>> old;
        old.swap(members);
        syncHoles();
        for (auto& m : old)
            if (m) leave(*m);
        for (auto& m : old)
            if (m) m->destroy();
        FlxBasic::destroy();
    }

    // ---- the untyped view ----
    FlxBasic* memberAt(int index) const override {
        return index >= 0 && index < length() ? members[index].get() : nullptr;
    }
    bool acceptsBasic(const FlxBasic* object) const override {
        return dynamic_cast<const T*>(object) != nullptr;
    }
    core::Ref<FlxBasic> addBasic(const core::Ref<FlxBasic>& object) override {
        if (!object) return add(nullptr);
        core::Ref<T> typed = core::cast<T>(object);
        if (!typed) {
            warnWrongType();
            return nullptr;
        }
        return add(typed);
    }
    core::Ref<FlxBasic> insertBasic(int position, const core::Ref<FlxBasic>& object) override {
        if (!object) return insert(position, nullptr);
        core::Ref<T> typed = core::cast<T>(object);
        if (!typed) {
            warnWrongType();
            return nullptr;
        }
        return insert(position, typed);
    }
    core::Ref<FlxBasic> removeBasic(FlxBasic* object, bool splice = false) override {
        return remove(dynamic_cast<T*>(object), splice);
    }
    int indexOfBasic(const FlxBasic* object) const override { return indexOf(object); }

  private:
    template <class U, class F> core::Ref<U> createForRecycle(F& factory) {
        core::Ref<U> object;
        if constexpr (std::is_same_v<F, std::nullptr_t>)
            object = core::make<U>();
        else
            object = factory();
        if (object) add(object);
        return object;
    }
    template <class F, class P> void each(F& fn, bool recurse, P pass) {
        const std::size_t count = members.size();
        for (std::size_t i = 0; i < count && i < members.size(); ++i) {
            core::Ref<T> m = members[i];
            if (!m || !pass(*m)) continue;
            if (recurse) {
                if (auto* g = dynamic_cast<FlxTypedGroup<T>*>(m.get())) {
                    g->each(fn, true, pass);
                    continue;
                }
            }
            fn(m.get());
        }
    }
    template <class P> core::Ref<T> firstWhere(P pass) const {
        for (const auto& m : members)
            if (m && pass(*m)) return m;
        return nullptr;
    }

    void join(const FlxBasic& object, int index) {
        FlxBasic::GroupSlot& slot = object.groupSlot_;
        ++slot.groups;
        slot.group = this;
        slot.index = index;
        knownLength_ = members.size();
    }
    static void leave(const FlxBasic& object) {
        FlxBasic::GroupSlot& slot = object.groupSlot_;
        if (slot.groups > 0) --slot.groups;
    }
    int remember(FlxBasic::GroupSlot& slot, int index) const {
        slot.group = this;
        slot.index = index;
        return index;
    }
    // A list changed from outside: count its holes again.
    void syncHoles() const {
        if (members.size() == knownLength_) return;
        knownLength_ = members.size();
        nulls_ = static_cast<int>(
            std::count_if(members.begin(), members.end(), [](const core::Ref<T>& m) { return !m; }));
        firstNull_ = 0;
    }

    int marker_ = 0;
    // The null slots, none of them before firstNull_, in a list of knownLength_ slots.
    mutable int nulls_ = 0;
    mutable int firstNull_ = 0;
    mutable std::size_t knownLength_ = 0;
};

// The group of any objects.
using FlxGroup = FlxTypedGroup<FlxBasic>;

} // namespace flixel::group
