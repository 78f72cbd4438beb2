/*
 * Cuts a graphic into a grid of equal frames and stores the result on that graphic, so a later
 * request for the same tile size gets the same collection back.
 */
#include "flixel/graphics/frames/FlxTileFrames.hpp"

#include "core/Reflect.hpp"
#include "flixel/graphics/FlxGraphic.hpp"

namespace flixel::graphics::frames {

FlxTileFrames::FlxTileFrames(core::Ref<FlxGraphic> parent)
    : FlxFramesCollection(std::move(parent), FlxFrameCollectionType::TILES) {}

core::Ref<FlxTileFrames> FlxTileFrames::fromGraphic(const core::Ref<FlxGraphic>& graphic, int tileW, int tileH) {
    if (!graphic || graphic->isDestroyed()) return {};
    int gw = graphic->width(), gh = graphic->height();
    if (tileW <= 0) tileW = gw;
    if (tileH <= 0) tileH = gh;
    // Built after the defaults are filled in, so asking for 0 and asking for the graphic's full
    // size share one entry.
    std::string key = "tiles:" + std::to_string(tileW) + "x" + std::to_string(tileH);
    for (const auto& c : graphic->getFramesCollections(FlxFrameCollectionType::TILES))
        if (c->sourceKey == key)
            if (auto tiles = core::cast<FlxTileFrames>(c)) return tiles;
    auto tiles = core::make<FlxTileFrames>(graphic);
    tiles->sourceKey = key;
    tiles->tileWidth = tileW;
    tiles->tileHeight = tileH;
    // Integer division drops partial cells: a 100x50 graphic with 32x32 tiles gives 3 columns, 1
    // row and so 3 frames. The zero check covers a graphic without width.
    tiles->numCols = tileW > 0 ? gw / tileW : 0;
    tiles->numRows = tileH > 0 ? gh / tileH : 0;
    for (int row = 0; row < tiles->numRows; ++row)
        for (int col = 0; col < tiles->numCols; ++col)
            tiles->addSpriteSheetFrame(col * tileW, row * tileH, tileW, tileH);
    graphic->addFrameCollection(tiles);
    return tiles;
}

} // namespace flixel::graphics::frames

using flixel::graphics::frames::FlxTileFrames;

REFLECT(FlxTileFrames, "flixel.graphics.frames.FlxTileFrames", flixel::graphics::frames::FlxFramesCollection)
    .field("numCols", &FlxTileFrames::numCols, core::ReadOnly)
    .field("numRows", &FlxTileFrames::numRows, core::ReadOnly)
    .staticMethod("fromGraphic", &FlxTileFrames::fromGraphic);
