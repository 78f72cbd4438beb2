#pragma once

#include "objects/Alphabet.hpp"

#include <string>

namespace objects {

// A sprite-font text that follows another sprite (the value beside an option's name): its
// position plus an offset and, by switches, its visibility and alpha.
class AttachedText : public Alphabet {
  public:
    explicit AttachedText(const std::string& text = "", double offsetX = 0, double offsetY = 0,
                          bool bold = false, double scale = 1);

    double offsetX = 0;
    double offsetY = 0;
    core::Ref<flixel::FlxSprite> sprTracker;
    bool copyVisible = true;
    bool copyAlpha = false;

    void update(float elapsed) override;
};

} // namespace objects
