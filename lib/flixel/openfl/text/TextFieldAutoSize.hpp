#pragma once

namespace openfl::text {

// How a text field sizes itself to its text ("openfl.text.TextFieldAutoSize").
// NONE keeps the set width and height; the others fit the text and keep the
// left edge, the centre or the right edge where it was.
enum class TextFieldAutoSize { NONE, LEFT, CENTER, RIGHT };

} // namespace openfl::text
