#pragma once

#include "backend/MusicBeatSubstate.hpp"

#include <functional>

namespace flixel {
class FlxCamera;
class FlxSprite;
} // namespace flixel
namespace flixel::tweens {
class FlxTween;
}

namespace backend {

// The black curtain with a soft edge that slides down over a screen change. A fade-out covers
// the view and then calls finishCallback (which requests the change); a fade-in starts covered,
// uncovers the new screen and closes itself.
class CustomFadeTransition : public MusicBeatSubstate {
public:
    // Set by the screen base to request the switch; replaced, never cleared.
    static std::function<void()> finishCallback;
    // When set at construction, that transition draws on this camera only; every construction
    // clears it.
    static core::Ref<flixel::FlxCamera> nextCamera;

    CustomFadeTransition(double duration, bool isTransIn);
    ~CustomFadeTransition() override;

    core::Ref<flixel::tweens::FlxTween> leTween;
    bool isTransIn = false;
    core::Ref<flixel::FlxSprite> transBlack;
    core::Ref<flixel::FlxSprite> transGradient;

    void update(float elapsed) override;
    // A fade-out calls finishCallback once more here (so a fade-out cut short still changes
    // the screen) and cancels its tween.
    void destroy() override;

    static void resetForTests();

private:
    void attachBlack();
};

} // namespace backend
