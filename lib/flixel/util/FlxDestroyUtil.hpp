#pragma once

#include "core/Object.hpp"

#include <vector>

namespace flixel::util {

// Destroy-and-null helpers: `sprite = FlxDestroyUtil::destroy(sprite);`.
class FlxDestroyUtil {
  public:
    template <class T> static core::Ref<T> destroy(const core::Ref<T>& object) {
        if (object) object->destroy();
        return {};
    }
    template <class T> static std::vector<core::Ref<T>> destroyArray(std::vector<core::Ref<T>>& items) {
        for (auto& item : items)
            if (item) item->destroy();
        return {};
    }
    // For pooled points and rectangles: gives them back instead of destroying.
    template <class T> static core::Ref<T> put(const core::Ref<T>& pooled) {
        if (pooled) pooled->put();
        return {};
    }
};

} // namespace flixel::util
