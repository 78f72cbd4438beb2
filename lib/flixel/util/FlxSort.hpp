#pragma once

namespace flixel {
class FlxObject;
}

namespace flixel::util {

// Comparators for group sorting: negative puts the first argument first.
class FlxSort {
  public:
    static constexpr int ASCENDING = -1;
    static constexpr int DESCENDING = 1;

    // `order` when a < b, -order when a > b, 0 when equal.
    static int byValues(int order, double a, double b) {
        if (a < b) return order;
        if (a > b) return -order;
        return 0;
    }
    // Null objects sort as if at y = 0.
    static int byY(int order, const FlxObject* a, const FlxObject* b);
};

} // namespace flixel::util
