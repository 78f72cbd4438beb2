#include "Object.hpp"

#include "Reflect.hpp"

#include <typeinfo>
#include <vector>

namespace core {

namespace {

// Freeing an object frees what it holds, and so on down: a chain a million links long (arrays in
// arrays, closures over closures, as a script can build in a loop) would recurse that deep and
// overflow the native stack. Past a few levels an object is queued instead, and the outermost
// free works through the queue.
constexpr int maxFreeDepth = 64;
thread_local int freeDepth = 0;
thread_local std::vector<const Object*> freeQueue;

} // namespace

void Object::free() const noexcept {
    if (freeDepth >= maxFreeDepth) {
        freeQueue.push_back(this);
        return;
    }
    ++freeDepth;
    delete this;
    if (freeDepth == 1)
        while (!freeQueue.empty()) {
            const Object* next = freeQueue.back();
            freeQueue.pop_back();
            delete next;
        }
    --freeDepth;
}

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
