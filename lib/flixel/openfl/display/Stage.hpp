#pragma once

#include "flixel/openfl/display/DisplayObjectContainer.hpp"

#include <string>
#include <string_view>

namespace openfl::display {

// The root of the display list: the window's size, and the target of the
// keyboard events ("keyDown"/"keyUp") that listeners receive between frames.
class Stage : public DisplayObjectContainer {
public:
    Stage(int width = 1280, int height = 720);

    // The stage the game runs on (made on first use).
    static Stage& current();

    int stageWidth() const { return width_; }
    int stageHeight() const { return height_; }
    // Changes the size and sends "resize".
    void resize(int width, int height);

    // Only "bottom", "bottomLeft", "bottomRight", "left", "right", "top",
    // "topLeft" and "topRight" are alignments; any other text leaves none.
    void setAlign(std::string_view align);
    const std::string& align() const { return align_; }
    std::string scaleMode = "noScale";

private:
    int width_, height_;
    std::string align_;
};

} // namespace openfl::display
