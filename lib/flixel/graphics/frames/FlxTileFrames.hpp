#pragma once
#include "flixel/graphics/frames/FlxFramesCollection.hpp"

namespace flixel::graphics::frames {

// A grid of equal cells, numbered row by row. Cells that do not fit whole are left out.
class FlxTileFrames : public FlxFramesCollection {
  public:
    explicit FlxTileFrames(core::Ref<FlxGraphic> parent);

    // Tiles of tileW x tileH over the whole graphic (a size <= 0 takes the
    // graphic's own). Kept on the graphic per tile size.
    static core::Ref<FlxTileFrames> fromGraphic(const core::Ref<FlxGraphic>& graphic, int tileW, int tileH);

    int tileWidth = 0, tileHeight = 0;
    int numCols = 0, numRows = 0;
};

} // namespace flixel::graphics::frames
