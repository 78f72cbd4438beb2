#pragma once

#include "core/Object.hpp"

#include <cstddef>
#include <vector>

namespace flixel::util {

// Recycles short-lived objects (points, rectangles) so hot paths allocate nothing.
// T keeps two flags, `inPool_` and `weak_`, and names this class a friend.
template <class T> class FlxPool {
  public:
    explicit FlxPool(std::size_t maxSize) : maxSize_(maxSize) {}

    // A pooled object, no longer marked as pooled or weak; null when the pool is empty.
    core::Ref<T> take() {
        if (items_.empty()) return nullptr;
        core::Ref<T> item = std::move(items_.back());
        items_.pop_back();
        item->inPool_ = false;
        item->weak_ = false;
        return item;
    }

    // Back into the pool, unless it is there already (a second put would hand it out
    // twice) or the pool is full, in which case the object is simply let go.
    void give(T& item) {
        if (item.inPool_ || items_.size() >= maxSize_) return;
        item.inPool_ = true;
        item.weak_ = false;
        items_.push_back(core::refOf(&item));
    }

    int size() const { return static_cast<int>(items_.size()); }

  private:
    std::size_t maxSize_;
    std::vector<core::Ref<T>> items_;
};

} // namespace flixel::util
