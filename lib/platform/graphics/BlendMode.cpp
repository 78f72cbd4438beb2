/*
 * Translates blend modes to script names and back through one table indexed by the enum's number,
 * so the table must keep the enum's order.
 */
#include "platform/graphics/BlendMode.hpp"

#include <cctype>

namespace platform {

namespace {
constexpr std::string_view kNames[] = {"add",    "alpha",   "darken", "difference", "erase",
                                       "hardlight", "invert", "layer",  "lighten",    "multiply",
                                       "normal", "overlay", "screen", "shader",     "subtract"};
}

// A value outside the table gives "normal".
std::string_view blendModeName(BlendMode mode) {
    int i = int(mode);
    return i >= 0 && i < int(std::size(kNames)) ? kNames[i] : "normal";
}

std::optional<BlendMode> blendModeFromName(std::string_view name) {
    for (int i = 0; i < int(std::size(kNames)); ++i) {
        std::string_view n = kNames[i];
        if (n.size() != name.size()) continue;
        bool same = true;
        // Only the input is lowered, so table entries must be lower-case: "Multiply" matches index
        // 9.
        for (std::size_t k = 0; k < n.size() && same; ++k)
            same = std::tolower(static_cast<unsigned char>(name[k])) == n[k];
        if (same) return BlendMode(i);
    }
    return std::nullopt;
}

} // namespace platform
