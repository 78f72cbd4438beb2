#pragma once

#include "flixel/text/FlxText.hpp"

#include <string>

namespace states::editors {

// A text that rides beside another sprite: each frame it takes the sprite's position plus its
// offsets, and the sprite's angle and alpha. It only points at the sprite, never owns it.
class AttachedFlxText : public flixel::text::FlxText {
  public:
    explicit AttachedFlxText(double X = 0, double Y = 0, double FieldWidth = 0, const std::string& Text = "",
                             int Size = 8, bool EmbeddedFont = true);

    core::Ref<flixel::FlxSprite> sprTracker;
    double xAdd = 0;
    double yAdd = 0;

    void update(float elapsed) override;
};

} // namespace states::editors
