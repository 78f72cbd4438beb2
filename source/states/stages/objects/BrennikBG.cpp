/*
 * Moves a background runner by computing its x from the song position, then switches it to a shot
 * animation and kills it when that ends. update() depends on strumTime, ordnikSpeed and
 * endingOffset, so a spawner calls resetShit() for the random pair and sets strumTime itself.
 */
#include "states/stages/objects/BrennikBG.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Conductor.hpp"
#include "backend/Paths.hpp"
#include "backend/SaveVariables.hpp"
#include "core/Reflect.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/graphics/frames/FlxAtlasFrames.hpp"
#include "flixel/math/FlxRandom.hpp"

namespace states::stages::objects {

core::Value BrennikBG::animationNotes = core::Value::array();

BrennikBG::BrennikBG(double x, double y, bool right) : FlxSprite(x, y), goingRight(right) {
    set_frames(backend::Paths::getSparrowAtlas("brennikanKilled1"));
    animation()->addByPrefix("run", "brennikan running", 24, true);
    // One of two shot animations is drawn here and kept for the object's life, across resetShit()
    // too.
    animation()->addByPrefix("shot", "Pellam Shot " + std::to_string(flixel::FlxG::random->int_(1, 2)), 24,
                             false);
    animation()->play("run");
    // Runners made together start out of step.
    if (auto& run = animation()->curAnim)
        run->set_curFrame(flixel::FlxG::random->int_(0, run->numFrames() - 1));
    antialiasing = backend::ClientPrefs::data->antialiasing;
    scale->set(0.8, 0.8);
    updateHitbox();
}

void BrennikBG::resetShit(double newX, double newY, bool right) {
    x = newX;
    y = newY;
    goingRight = right;
    endingOffset = flixel::FlxG::random->float_(50, 200);
    ordnikSpeed = flixel::FlxG::random->float_(0.6, 1);
    flipX = goingRight;
}

void BrennikBG::update(float elapsed) {
    FlxSprite::update(elapsed);
    const double w = flixel::FlxG::width;
    const double t = backend::Conductor::songPosition;
    // Tests the x left by the previous update; with a width of 1280 the range is -640 to 1536.
    visible = x > -0.5 * w && x < 1.2 * w;

    const auto& cur = animation()->curAnim;
    if (cur && cur->name == "run") {
        // Negative until strumTime. At width 1280, speed 0.8 and offset 100, a right-going runner
        // is at -874.4 one second early and at -74.4 on time.
        const double d = (t - strumTime) * ordnikSpeed;
        x = goingRight ? 0.02 * w - endingOffset + d : 0.74 * w + endingOffset - d;
    } else if (cur && cur->finished) {
        kill();
    }

    if (t > strumTime) {
        // Reached on every update past strumTime; without force, play() leaves a shot in progress
        // running.
        animation()->play("shot");
        if (goingRight) offset->set(300, 200);
    }
}

REFLECT(states::stages::objects::BrennikBG, "states.stages.objects.BrennikBG", flixel::FlxSprite)
    .ctor<double, double, bool>()
    .staticField("animationNotes", &BrennikBG::animationNotes)
    .field("ordnikSpeed", &BrennikBG::ordnikSpeed)
    .field("endingOffset", &BrennikBG::endingOffset)
    .field("goingRight", &BrennikBG::goingRight)
    .field("strumTime", &BrennikBG::strumTime)
    .method("resetShit", &BrennikBG::resetShit);

} // namespace states::stages::objects
