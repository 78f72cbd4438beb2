/*
 * Draws a tick box from four atlas animations and keeps its picture in step with a boolean.
 * set_daValue starts a transition when the running animation disagrees with the new value. The
 * finish callback passes the ended transition to animationFinished, which swaps in the matching
 * resting animation. On each update the box takes its place, and optionally its alpha, from
 * sprTracker before the base sprite advances.
 */
#include "objects/CheckboxThingie.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Paths.hpp"
#include "backend/SaveVariables.hpp"
#include "core/Reflect.hpp"
#include "flixel/animation/FlxAnimationController.hpp"
#include "flixel/graphics/frames/FlxAtlasFrames.hpp"

#include <cmath>

namespace objects {

CheckboxThingie::CheckboxThingie(double nx, double ny, bool checked) : FlxSprite(nx, ny) {
    set_frames(backend::Paths::getSparrowAtlas("checkboxanim"));
    animation()->addByPrefix("unchecked", "checkbox0", 24, false);
    animation()->addByPrefix("unchecking", "checkbox anim reverse", 24, false);
    animation()->addByPrefix("checking", "checkbox anim0", 24, false);
    animation()->addByPrefix("checked", "checkbox finish", 24, false);
    antialiasing = backend::ClientPrefs::data ? backend::ClientPrefs::data->antialiasing : true;
    setGraphicSize(std::floor(0.9 * width));
    updateHitbox();
    // Straight into the resting look, without playing the transition.
    animationFinished(checked ? "checking" : "unchecking");
    animation()->finishCallback = [this](const std::string& name) { animationFinished(name); };
    // The resting animation is normally running by now, so this stores the value without starting
    // a transition: with checked true the current name is "checked", and set_daValue leaves it
    // alone.
    set_daValue(checked);
}

void CheckboxThingie::show(const std::string& name, double ox, double oy) {
    // A broken atlas lacking the animation leaves the box as it is.
    if (!animation()->exists(name)) return;
    animation()->play(name, true);
    // These per-animation values replace the offset that updateHitbox computed in the constructor.
    offset->set(ox, oy);
}

bool CheckboxThingie::set_daValue(bool check) {
    daValue_ = check;
    // With no current animation there is no name to compare, so only the value is stored.
    if (!animation()->curAnim) return check;
    std::string current = animation()->get_name();
    if (check) {
        // A transition already heading for the requested state counts as a match, so setting the
        // same value again does not restart it. Unticking during "checking" starts "unchecking" at
        // once.
        if (current != "checked" && current != "checking") show("checking", 34, 25);
    } else if (current != "unchecked" && current != "unchecking") {
        show("unchecking", 25, 28);
    }
    return check;
}

void CheckboxThingie::animationFinished(const std::string& name) {
    if (name == "checking")
        show("checked", 3, 12);
    else if (name == "unchecking")
        show("unchecked", 0, 2);
}

void CheckboxThingie::update(float elapsed) {
    if (sprTracker) {
        // With both offsets 0, a tracker at (400, 100) puts the box at (270, 130).
        setPosition(sprTracker->x - 130 + offsetX, sprTracker->y + 30 + offsetY);
        if (copyAlpha) set_alpha(sprTracker->get_alpha());
    }
    FlxSprite::update(elapsed);
}

REFLECT(objects::CheckboxThingie, "objects.CheckboxThingie", flixel::FlxSprite)
    .ctor<double, double, bool>(0)
    .field("sprTracker", &CheckboxThingie::sprTracker)
    .property("daValue", &CheckboxThingie::get_daValue, &CheckboxThingie::set_daValue)
    .field("copyAlpha", &CheckboxThingie::copyAlpha)
    .field("offsetX", &CheckboxThingie::offsetX)
    .field("offsetY", &CheckboxThingie::offsetY)
    .method("set_daValue", &CheckboxThingie::set_daValue)
    .method("animationFinished", &CheckboxThingie::animationFinished);

} // namespace objects
