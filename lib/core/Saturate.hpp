#pragma once

#include <cmath>
#include <limits>
#include <type_traits>

namespace core {

// A number from content or a script as an integer type, truncated toward zero. Converting a
// double that does not fit is undefined in C++, and charts, scripts and data files can hold
// anything: NaN becomes 0 and everything past the type's range (infinities too) its nearest limit.
// Round first where a reader rounds: saturatingCast<int>(std::floor(v + 0.5)).
template <class Int = int> constexpr Int saturatingCast(double v) noexcept {
    static_assert(std::is_integral_v<Int> && !std::is_same_v<Int, bool>);
    using Limits = std::numeric_limits<Int>;
    if (v != v) return 0;
    // Both limits' doubles are exact or a power of two just past the range, so these compare right.
    if (v >= static_cast<double>(Limits::max())) return Limits::max();
    if (v <= static_cast<double>(Limits::min())) return Limits::min();
    return static_cast<Int>(v);
}

} // namespace core
