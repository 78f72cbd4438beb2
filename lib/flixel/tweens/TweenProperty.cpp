/*
 * Turns a dotted path into a direct handle on one numeric field. resolve() walks to the object
 * that owns the last name, picks one of three access kinds and checks that the field reads as a
 * number; read() and write() then switch on that kind. Until it succeeds, resolved() is false and
 * write() does nothing.
 */
#include "flixel/tweens/TweenProperty.hpp"

#include "core/Trace.hpp"

namespace flixel::tweens {

const void* tweenIdentityOf(const core::Value& v) noexcept {
    if (v.isClass()) return v.asClass();
    return v.payload();
}

void TweenProperty::reset() {
    kind_ = Kind::None;
    holder_ = core::Value();
    object_ = nullptr;
    member_ = nullptr;
    leafId_ = nullptr;
    field_.clear();
}

bool TweenProperty::resolve(const core::Value& root, std::string_view path) {
    reset();
    core::Value owner = root;
    std::string_view rest = path;
    // For "scale.x" the loop runs once: owner becomes the value of scale and rest becomes "x",
    // which names the leaf.
    for (std::size_t dot = rest.find('.'); dot != std::string_view::npos; dot = rest.find('.')) {
        try {
            owner = core::Reflect::getProperty(owner, rest.substr(0, dot));
        } catch (const std::exception&) {
            // A getter that throws counts as a null step.
            owner = core::Value();
        }
        rest.remove_prefix(dot + 1);
        if (owner.isNull()) {
            core::logWarn("FlxTween: cannot reach \"" + std::string(path) + "\": a step of the path is null");
            return false;
        }
    }
    field_ = std::string(rest);
    leafId_ = tweenIdentityOf(owner);
    const bool isRoot = leafId_ == tweenIdentityOf(root);

    if (owner.isInstance()) {
        core::Object* obj = owner.asInstance();
        const core::ClassInfo* cls = obj->classInfo();
        const core::Member* m = cls ? cls->member(field_) : nullptr;
        if (!m || !m->isData() || !m->writable()) {
            core::logWarn("FlxTween: \"" + std::string(path) + "\" is not a writable field");
            return false;
        }
        kind_ = Kind::Member;
        object_ = obj;
        member_ = m;
        // The root is left unheld so the tween doesn't keep its target alive; an owner further
        // down is held, since object_ is a bare pointer.
        if (!isRoot) holder_ = owner;
    } else if (owner.isObject()) {
        kind_ = Kind::Record;
        holder_ = owner;
    } else if (owner.isClass()) {
        kind_ = Kind::Other;
        holder_ = owner;
    } else {
        core::logWarn("FlxTween: \"" + std::string(path) + "\" is not on an object");
        return false;
    }

    // read() depends on kind_, so the probe comes after it is set; on failure reset() makes
    // resolved() false again.
    double probe = 0;
    if (!read(probe)) {
        core::logWarn("FlxTween: property \"" + std::string(path) + "\" is not numeric");
        reset();
        return false;
    }
    return true;
}

// On failure out keeps its old value.
bool TweenProperty::read(double& out) const {
    core::Value v;
    try {
        switch (kind_) {
        case Kind::Member:
            v = member_->get(*object_);
            break;
        case Kind::Record:
            v = holder_.get(field_);
            break;
        case Kind::Other:
            v = core::Reflect::getProperty(holder_, field_);
            break;
        case Kind::None:
            return false;
        }
    } catch (const std::exception&) {
        return false;
    }
    if (!v.isNumber()) return false;
    out = v.asFloat();
    return true;
}

// For a member of the root, the caller must know the root is still alive, as object_ doesn't keep
// it so.
void TweenProperty::write(double v) const {
    switch (kind_) {
    case Kind::Member:
        member_->set(*object_, core::Value(v));
        break;
    case Kind::Record:
        holder_.set(field_, core::Value(v));
        break;
    case Kind::Other:
        core::Reflect::setProperty(holder_, field_, core::Value(v));
        break;
    case Kind::None:
        break;
    }
}

} // namespace flixel::tweens
