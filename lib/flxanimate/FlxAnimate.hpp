#pragma once

#include "flixel/FlxSprite.hpp"
#include "flxanimate/animate/FlxAnim.hpp"
#include "flxanimate/data/AnimateAtlas.hpp"

#include <memory>
#include <string>
#include <vector>

namespace flxanimate {

// A sprite that plays a texture-atlas export: symbols made of sheet rectangles and of other
// symbols, each placed by its own matrix, drawn from the one sheet. Its frame size is the
// bounding box of the first frame of the main timeline (of the first symbol when the main
// timeline is empty), whose top-left corner stands at (x, y); scale, rotation, origin, offset,
// flips, alpha, colour and shader apply as to any sprite.
class FlxAnimate : public flixel::FlxSprite {
  public:
    // With a path, loads the export folder there (see loadAtlas).
    explicit FlxAnimate(double x = 0, double y = 0, const std::string& path = "");

    core::Ref<animate::FlxAnim> anim;
    // Draws a small marker at the pivot (the origin) on top of the picture.
    bool showPivot = true;

    // Loads an export from its sheet and texts; on any fault throws core::Error and keeps what
    // it had before.
    void loadAtlasEx(const core::Ref<FlxGraphic>& graphic, const std::string& spriteJson,
                     const std::string& animationJson);
    // Loads the folder at a file path: Animation.json, and spritemap.json with spritemap.png
    // (or the first of spritemap1 ... spritemap9). Throws core::Error.
    void loadAtlas(const std::string& folder);
    bool hasAtlas() const { return atlas_ != nullptr; }

    // The sheet rectangles the current frame is made of, back to front, each with where its
    // top-left corner lands in the frame box (before the sprite's scale, flips and place).
    struct Part {
        std::string sprite;
        double x = 0, y = 0;
    };
    std::vector<Part> currentParts() const;

    void update(float elapsed) override;
    void draw() override;
    void destroy() override;

  private:
    struct Emit;
    void drawTimeline(const data::Timeline& timeline, int frame, const data::Matrix& m, Emit& emit) const;

    std::shared_ptr<const data::AnimateAtlas> atlas_;
    double boundsX_ = 0, boundsY_ = 0;
};

} // namespace flxanimate
