#pragma once

#include "backend/MusicBeatState.hpp"

#include "flixel/group/FlxGroup.hpp"

#include <optional>
#include <string>

namespace flixel {
class FlxCamera;
class FlxSprite;
namespace addons::display::shapes {
class FlxShapeCircle;
}
namespace group {
class FlxSpriteGroup;
}
namespace math {
class FlxPoint;
}
namespace text {
class FlxText;
}
namespace tweens {
class FlxTween;
}
} // namespace flixel

namespace objects {
class Alphabet;
class Bar;
class Character;
} // namespace objects

namespace options {

// The delay and combo calibration screen: the first stage with gf and bf over a 128 bpm click
// track. Combo mode moves the rating picture and the combo digits (keys, mouse or pad) and
// stores where they sit in `comboOffset`; delay mode changes `noteOffset` until the beat pops
// line up with the clicks. Leaving goes to a new options hub, which saves what changed here.
class NoteOffsetState : public backend::MusicBeatState {
  public:
    NoteOffsetState();
    ~NoteOffsetState() override;

    std::string stageDirectory = "week1";
    core::Ref<objects::Character> boyfriend;
    core::Ref<objects::Character> gf;
    core::Ref<flixel::FlxCamera> camHUD;
    core::Ref<flixel::FlxCamera> camGame;
    core::Ref<flixel::FlxCamera> camOther;
    // Never drawn: only its x anchors the combo.
    core::Ref<flixel::text::FlxText> coolText;
    core::Ref<flixel::FlxSprite> rating;
    core::Ref<flixel::group::FlxSpriteGroup> comboNums;
    core::Ref<flixel::group::FlxTypedGroup<flixel::text::FlxText>> dumbTexts;
    // The delay being edited; fractional while a key is held.
    double barPercent = 0;
    int delayMin = -500;
    int delayMax = 500;
    core::Ref<objects::Bar> timeBar;
    core::Ref<flixel::text::FlxText> timeTxt;
    core::Ref<objects::Alphabet> beatText;
    core::Ref<flixel::tweens::FlxTween> beatTween;
    core::Ref<flixel::text::FlxText> changeModeText;
    core::Ref<flixel::addons::display::shapes::FlxShapeCircle> controllerPointer;
    bool _lastControllerMode = false;
    double holdTime = 0;
    bool onComboMenu = true;
    // What is dragged: nothing, the digits (true) or the rating (false).
    std::optional<bool> holdingObjectType;
    core::Ref<flixel::math::FlxPoint> startMousePos;
    core::Ref<flixel::math::FlxPoint> startComboOffset;
    core::Ref<flixel::tweens::FlxTween> zoomTween;
    int lastBeatHit = -1;

    void update(float elapsed) override;
    void create() override;
    void beatHit() override;

    void createTexts();
    void reloadTexts();
    void repositionCombo();
    void updateMode();
    void updateNoteDelay();

  private:
    void updateComboMode(float elapsed, int step);
    void updateDelayMode(float elapsed, int step);
    void leave();
    // Where the pointer is on the HUD: the mouse, or the pad's circle in controller mode.
    void pointerPosition(double& x, double& y) const;
};

} // namespace options
