#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>

namespace core {

class ClassInfo;

// Shared between an object and its weak handles; outlives the object so a
// handle can tell that its target is gone.
struct WeakControl {
    std::atomic<int> refs{1};
    class Object* target = nullptr;
};

// Base of every framework and game object that scripts can reach. Counted
// intrusively so a raw `this` can always be turned back into a Ref, and so a
// script value holding a sprite keeps it alive.
class Object {
public:
    Object() = default;
    // Copying an object copies its state, never its count or its handles.
    Object(const Object&) noexcept {}
    Object& operator=(const Object&) noexcept { return *this; }
    virtual ~Object();

    // The runtime class as registered for reflection: the most derived
    // registered class of this object, or null when none is registered.
    virtual const ClassInfo* classInfo() const;

    // Releases what the object holds, but leaves it safe to touch: every
    // member still reads, and holders of weak handles see it as gone.
    // Overrides must call the base version.
    virtual void destroy() { destroyed_ = true; }
    bool isDestroyed() const noexcept { return destroyed_; }

    // How the object prints in Std.string; the class name by default.
    virtual std::string toString() const;

    void retain() const noexcept { refs_.fetch_add(1, std::memory_order_relaxed); }
    void release() const noexcept {
        if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) free();
    }
    int refCount() const noexcept { return refs_.load(std::memory_order_relaxed); }

    // The control block weak handles share (created on first use).
    WeakControl* weakControl() const;

private:
    void free() const noexcept;

    mutable std::atomic<int> refs_{0};
    mutable WeakControl* weak_ = nullptr;
    bool destroyed_ = false;
};

// Strong, intrusive pointer to an Object (or anything derived from it).
template <class T> class Ref {
public:
    Ref() noexcept = default;
    Ref(std::nullptr_t) noexcept {}
    // Adopts a raw pointer; safe for `this` since the count lives in the object.
    explicit Ref(T* p) noexcept : p_(p) {
        if (p_) p_->retain();
    }
    Ref(const Ref& o) noexcept : Ref(o.p_) {}
    Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& o) noexcept : Ref(static_cast<T*>(o.get())) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(Ref<U>&& o) noexcept : p_(static_cast<T*>(o.detach())) {}
    ~Ref() {
        if (p_) p_->release();
    }

    Ref& operator=(const Ref& o) noexcept {
        Ref(o).swap(*this);
        return *this;
    }
    Ref& operator=(Ref&& o) noexcept {
        Ref(std::move(o)).swap(*this);
        return *this;
    }
    Ref& operator=(std::nullptr_t) noexcept {
        reset();
        return *this;
    }

    T* get() const noexcept { return p_; }
    T* operator->() const noexcept { return p_; }
    T& operator*() const noexcept { return *p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }

    void reset() noexcept { Ref().swap(*this); }
    void swap(Ref& o) noexcept { std::swap(p_, o.p_); }
    // Gives up ownership without releasing (used by converting moves).
    T* detach() noexcept { return std::exchange(p_, nullptr); }

    template <class U> bool operator==(const Ref<U>& o) const noexcept { return p_ == o.get(); }
    bool operator==(std::nullptr_t) const noexcept { return p_ == nullptr; }
    bool operator==(const T* o) const noexcept { return p_ == o; }

private:
    T* p_ = nullptr;
};

// Creates an object owned by a Ref.
template <class T, class... A> Ref<T> make(A&&... args) {
    return Ref<T>(new T(std::forward<A>(args)...));
}

// Checked downcast: null when the object is not a T.
template <class T, class U> Ref<T> cast(const Ref<U>& r) noexcept {
    return Ref<T>(dynamic_cast<T*>(r.get()));
}
template <class T> Ref<T> refOf(T* p) noexcept { return Ref<T>(p); }

// A handle that does not keep its target alive: tweens, timers and camera
// effects hold these. `get()` is null once the target is deleted; `alive()`
// is false once it is deleted or destroyed.
template <class T> class WeakRef {
public:
    WeakRef() noexcept = default;
    WeakRef(std::nullptr_t) noexcept {}
    WeakRef(T* p) { assign(p); }
    WeakRef(const Ref<T>& r) { assign(r.get()); }
    WeakRef(const WeakRef& o) noexcept : c_(o.c_) {
        if (c_) c_->refs.fetch_add(1, std::memory_order_relaxed);
    }
    WeakRef(WeakRef&& o) noexcept : c_(std::exchange(o.c_, nullptr)) {}
    ~WeakRef() { drop(); }
    WeakRef& operator=(WeakRef o) noexcept {
        std::swap(c_, o.c_);
        return *this;
    }

    T* get() const noexcept { return c_ && c_->target ? static_cast<T*>(c_->target) : nullptr; }
    Ref<T> lock() const noexcept { return Ref<T>(get()); }
    bool alive() const noexcept {
        T* p = get();
        return p && !p->isDestroyed();
    }
    bool expired() const noexcept { return get() == nullptr; }
    void reset() noexcept {
        drop();
        c_ = nullptr;
    }

private:
    void assign(T* p) {
        if (!p) return;
        c_ = p->weakControl();
        c_->refs.fetch_add(1, std::memory_order_relaxed);
    }
    void drop() noexcept {
        if (c_ && c_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete c_;
    }
    WeakControl* c_ = nullptr;
};

} // namespace core
