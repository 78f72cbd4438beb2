#pragma once
#include "platform/graphics/BlendMode.hpp"

namespace openfl::display {

// The renderer's blend modes are OpenFL's, in OpenFL's numbering; scripts reach
// them as "openfl.display.BlendMode" (BlendMode.ADD ...).
using BlendMode = platform::BlendMode;

} // namespace openfl::display
