/*
 * Animates a set of numeric fields named by paths. The constructor only records paths and end
 * values; onPassStart() resolves each path and reads its start value the first time, and apply()
 * writes start plus range times scale to the fields that resolved. isTweenOf() can match a target
 * either as the root object or as the owner of a resolved leaf.
 */
#include "flixel/tweens/misc/VarTween.hpp"

#include "core/Trace.hpp"

namespace flixel::tweens::misc {

VarTween::VarTween(const core::Value& object, const core::Value& values, double duration,
                   TweenOptions options) {
    this->duration = duration;
    applyOptions(std::move(options));
    // Compared in isTweenOf() but never dereferenced, so it needs no live object.
    rootId_ = tweenIdentityOf(object);
    if (object.isInstance()) {
        weakRoot_ = core::WeakRef<core::Object>(object.asInstance());
        weak_ = true;
    } else {
        root_ = object;
    }
    auto addEntry = [&](const std::string& path, const core::Value& to) {
        // Only this entry is dropped; the others still tween.
        if (!to.isNumber()) {
            core::logWarn("FlxTween: the end value of \"" + path + "\" is not a number");
            return;
        }
        Entry e;
        e.path = path;
        e.to = to.asFloat();
        entries_.push_back(std::move(e));
    };
    if (values.isObject()) {
        for (const auto& [key, v] : values.asObject().entries())
            addEntry(key, v);
    } else if (values.isMap() && values.asMap().keyKind() == core::Value::MapKeys::String) {
        for (const auto& [key, v] : values.asMap().entries())
            addEntry(key.asString(), v);
    } else if (!values.isNull()) {
        core::logWarn("FlxTween: the values to tween are not a record");
    }
}

core::Value VarTween::rootValue() const {
    if (weak_) return core::Value(weakRoot_.lock());
    return root_;
}

bool VarTween::targetAlive() const {
    return !weak_ || weakRoot_.alive();
}

void VarTween::releaseTargets() {
    weakRoot_.reset();
    root_ = core::Value();
    for (Entry& e : entries_)
        e.property.reset();
    resolved_ = false;
}

void VarTween::onPassStart() {
    // Start values are read once, when the first pass begins; loops reuse them.
    if (resolved_) return;
    resolved_ = true;
    const core::Value root = rootValue();
    // Null when a weakly held instance has gone; the entries then stay unresolved and apply()
    // writes nothing.
    if (root.isNull()) return;
    for (Entry& e : entries_) {
        if (!e.property.resolve(root, e.path)) continue;
        e.property.read(e.start);
        // From 40 to 100 the range is 60, so scale 0.5 writes 70.
        e.range = e.to - e.start;
    }
}

void VarTween::apply() {
    for (const Entry& e : entries_)
        if (e.property.resolved()) e.property.write(e.start + e.range * scale);
}

bool VarTween::isTweenOf(const core::Value& object, std::span<const std::string> fieldPaths) const {
    const void* id = tweenIdentityOf(object);
    if (!id) return false;
    if (id == rootId_) {
        if (fieldPaths.empty()) return true;
        // The filter "scale" matches "scale" and "scale.x" but not "scaleX", because a longer path
        // must go on with a dot.
        for (const Entry& e : entries_)
            for (const std::string& f : fieldPaths)
                if (e.path == f || (e.path.size() > f.size() && e.path.compare(0, f.size(), f) == 0 &&
                                    e.path[f.size()] == '.'))
                    return true;
    }
    // A tween of "scale.x" on a sprite is also a tween of "x" on the point.
    for (const Entry& e : entries_) {
        // Leaf owners are known only once onPassStart() has resolved them, so before that only the
        // root matches.
        if (!e.property.resolved() || e.property.leafId() != id) continue;
        if (fieldPaths.empty()) return true;
        for (const std::string& f : fieldPaths)
            if (e.property.field() == f) return true;
    }
    return false;
}

} // namespace flixel::tweens::misc
