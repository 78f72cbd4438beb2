#pragma once
#include <optional>
#include <string_view>

namespace platform {

// OpenFL's blend modes, in its numbering. GL blending does ADD, ALPHA, DARKEN,
// ERASE, LIGHTEN, MULTIPLY, NORMAL, SCREEN and SUBTRACT exactly for opaque sources;
// DIFFERENCE and INVERT are close approximations, HARDLIGHT and OVERLAY fall back
// to MULTIPLY and SCREEN respectively, and LAYER and SHADER draw as NORMAL.
enum class BlendMode : int {
    ADD = 0,
    ALPHA = 1,
    DARKEN = 2,
    DIFFERENCE = 3,
    ERASE = 4,
    HARDLIGHT = 5,
    INVERT = 6,
    LAYER = 7,
    LIGHTEN = 8,
    MULTIPLY = 9,
    NORMAL = 10,
    OVERLAY = 11,
    SCREEN = 12,
    SHADER = 13,
    SUBTRACT = 14,
};

// Lower-case names as scripts write them ("add", "multiply"); case-insensitive lookup.
std::string_view blendModeName(BlendMode mode);
std::optional<BlendMode> blendModeFromName(std::string_view name);

} // namespace platform
