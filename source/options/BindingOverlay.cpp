/*
 * Puts a fading sheet and two texts over an options page while it waits for a key, and takes them
 * down again. It keeps no state: open() fills the caller's three handles, and close() needs those
 * same handles back.
 */
#include "options/BindingOverlay.hpp"

#include "objects/Alphabet.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/FlxState.hpp"
#include "flixel/input/gamepad/FlxGamepadManager.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/tweens/FlxEase.hpp"
#include "flixel/tweens/FlxTween.hpp"
#include "flixel/util/FlxColor.hpp"

namespace options {

using flixel::FlxG;
using flixel::FlxSprite;

void BindingOverlay::open(flixel::FlxState& page, const std::string& name, core::Ref<FlxSprite>& cover,
                          core::Ref<objects::Alphabet>& title, core::Ref<objects::Alphabet>& hint) {
    cover = core::make<FlxSprite>();
    cover->makeGraphic(1, 1, flixel::util::FlxColor::WHITE);
    // One pixel scaled to the game size; updateHitbox makes it cover the screen from the top left
    // corner.
    cover->scale->set(FlxG::width, FlxG::height);
    cover->updateHitbox();
    cover->set_alpha(0);
    flixel::tweens::TweenOptions linear;
    linear.ease = flixel::tweens::FlxEase::linear;
    flixel::tweens::FlxTween::tween(core::Value(cover), core::Value::object({{"alpha", 0.6}}), 0.35, linear);
    page.add(cover);

    title = core::make<objects::Alphabet>(FlxG::width * 0.5, 160, "Rebinding " + name, false);
    title->set_alignment(objects::Alignment::CENTERED);
    page.add(title);

    hint = core::make<objects::Alphabet>(FlxG::width * 0.5, 340,
                                         "Hold ESC to Cancel\nHold Backspace to Delete", true);
    hint->set_alignment(objects::Alignment::CENTERED);
    page.add(hint);
}

void BindingOverlay::playstationGlyph(objects::Alphabet& text) {
    if (!FlxG::gamepads) return;
    const auto& pad = FlxG::gamepads->firstActive;
    if (!pad || pad->detectedModel != flixel::input::gamepad::FlxGamepadModel::PS4) return;
    // Needs exactly one bracket as text, and a built letter to change.
    if ((text.get_text() != "[" && text.get_text() != "]") || text.letters.empty()) return;
    objects::AlphaCharacter& letter = *text.letters[0];
    letter.set_image("alphabet_playstation");
    letter.updateHitbox();
    // The offset is subtracted when drawing, so +4 moves left and -5 moves down. updateHitbox
    // rewrites the offset and must run first.
    letter.offset->x += 4;
    letter.offset->y -= 5;
}

void BindingOverlay::close(flixel::FlxState& page, const core::Ref<FlxSprite>& cover,
                           const core::Ref<objects::Alphabet>& title,
                           const core::Ref<objects::Alphabet>& hint) {
    // Null handles are skipped. The caller's handles are not cleared and stay unusable until the
    // next open().
    for (FlxSprite* sprite :
         {cover.get(), static_cast<FlxSprite*>(title.get()), static_cast<FlxSprite*>(hint.get())}) {
        if (!sprite) continue;
        sprite->destroy();
        page.remove(sprite, true);
    }
}

} // namespace options
