#pragma once

#include <cstdint>

namespace core {

// The Math helpers scripts call. Rounding functions give Ints (saturating);
// round takes halves up: floor(x + 0.5).
class Math {
public:
    static constexpr double PI = 3.141592653589793;
    static std::int32_t floor(double x) noexcept;
    static std::int32_t ceil(double x) noexcept;
    static std::int32_t round(double x) noexcept;
    // A float in [0, 1) from the process-wide generator (shared with Std.random).
    static double random() noexcept;
    static void seedRandom(std::uint64_t seed) noexcept;
};

} // namespace core
