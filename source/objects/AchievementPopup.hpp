#pragma once

#include "flixel/openfl/display/Sprite.hpp"

#include <functional>
#include <string>
#include <vector>

namespace openfl::display {
class BitmapData;
}
namespace flixel::text {
class FlxText;
}

namespace objects {

// The notice of an unlocked achievement: a black rounded box with the icon, name and
// description that drops in at the top-left corner, rests and slides away. It sits on the game
// object above everything else, belongs to no state or camera, and moves by the program timer,
// so pauses, state changes and time scale do not touch it.
class AchievementPopup : public openfl::display::Sprite {
public:
    AchievementPopup(const std::string& achieve, std::function<void()> onFinish = nullptr);
    ~AchievementPopup() override;

    double lastScale = 1;
    std::vector<core::Ref<openfl::display::BitmapData>> bitmaps;
    double lerpTime = 0;
    double countedTime = 0;
    double timePassed = -1;
    double intendedY = 20;

    // Whether the icon is drawn smoothed, and whether there is one at all.
    bool iconSmoothed = false;
    bool hasIcon = false;

    void update();
    void onResize();
    void destroy() override;
    void drawTextAt(flixel::text::FlxText& text, const std::string& str, double x, double y);
    void deleteClonedBitmaps();

private:
    std::function<void()> onFinish_;
    int resizeListener_ = 0;
    int frameListener_ = 0;
};

} // namespace objects
