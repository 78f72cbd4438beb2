#pragma once

#include "flixel/FlxSprite.hpp"

#include <array>
#include <string>

namespace objects {

// A character's portrait beside the health bar or a menu entry: the icon image cut into two
// (normal, losing) or three (…, winning) frames, one shown at a time.
class HealthIcon : public flixel::FlxSprite {
  public:
    explicit HealthIcon(const std::string& character = "bf", bool isPlayer = false, bool allowGPU = true);

    // When set, the icon sits just right of this sprite every frame.
    core::Ref<flixel::FlxSprite> sprTracker;
    bool isOldIcon = false;
    bool isPlayer = false;
    std::string char_;
    std::array<double, 2> iconOffsets{0, 0};

    void changeIcon(const std::string& character, bool allowGPU = true);
    const std::string& getCharacter() const { return char_; }

    void update(float elapsed) override;
    void updateHitbox() override;

    // How many frames an icon image of this size holds.
    static int frameCount(int imageWidth, int imageHeight);
};

} // namespace objects
