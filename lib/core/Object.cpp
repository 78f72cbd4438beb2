#include "Object.hpp"

#include "Reflect.hpp"

#include <typeinfo>

namespace core {

Object::~Object() {
    if (weak_) {
        weak_->target = nullptr;
        if (weak_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete weak_;
    }
}

const ClassInfo* Object::classInfo() const { return ClassInfo::forType(typeid(*this), this); }

std::string Object::toString() const {
    const ClassInfo* cls = classInfo();
    return cls ? cls->name() : std::string("Object");
}

WeakControl* Object::weakControl() const {
    if (!weak_) {
        weak_ = new WeakControl;
        weak_->target = const_cast<Object*>(this);
    }
    return weak_;
}

} // namespace core
