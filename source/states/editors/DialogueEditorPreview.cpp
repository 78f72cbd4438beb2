/*
 * Builds the speech box and places portraits and expression labels for editor screens. The
 * functions keep no state: they change the sprite or text passed in, or read a portrait record.
 * For a portrait, loadFrames has to run before place, because place needs the width that
 * updateHitbox leaves behind. The expression functions go through animationCount for their bounds,
 * so a record without a list acts like one with an empty list.
 */
#include "states/editors/DialogueEditorPreview.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Paths.hpp"
#include "backend/SaveVariables.hpp"
#include "cutscenes/DialogueBoxQuarv.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/animation/FlxAnimationController.hpp"
#include "flixel/graphics/frames/FlxAtlasFrames.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/text/FlxText.hpp"
#include "flixel/text/FlxTextBorderStyle.hpp"

#include <cmath>

namespace states::editors {

using cutscenes::DialogueBoxQuarv;
using cutscenes::DialogueCharacter;
using flixel::FlxG;

core::Ref<flixel::FlxSprite> DialogueEditorPreview::makeSpeechBox(bool angryLooks) {
    auto box = core::make<flixel::FlxSprite>(70, 370);
    box->antialiasing = backend::ClientPrefs::data ? backend::ClientPrefs::data->antialiasing : true;
    box->set_frames(backend::Paths::getSparrowAtlas("speech_bubble"));
    box->scrollFactor->set(0, 0);
    auto* anims = box->animation();
    anims->addByPrefix("normal", "speech bubble normal", 24);
    if (angryLooks) anims->addByPrefix("angry", "AHH speech bubble", 24);
    anims->addByPrefix("center", "speech bubble middle", 24);
    if (angryLooks) anims->addByPrefix("center-angry", "AHH Speech Bubble middle", 24);
    anims->play("normal", true);
    // Giving only a width keeps the aspect ratio: a frame 1000 wide becomes 900. updateHitbox must
    // follow, or the hitbox would keep the unscaled size.
    box->setGraphicSize(std::floor(box->frameWidth * 0.9));
    box->updateHitbox();
    return box;
}

void DialogueEditorPreview::showSpeechBox(flixel::FlxSprite& box, const std::string& side, bool angry) {
    // Cleared first, or a box last shown for a left portrait would stay mirrored.
    box.flipX = false;
    std::string anim = angry ? "angry" : "normal";
    // Any other side, including "" from a record without one, gets the unmirrored side bubble.
    // Pass `angry` only for a box made with `angryLooks`, since the angry animations exist only
    // there.
    if (side == "center")
        anim = angry ? "center-angry" : "center";
    else if (side == "left")
        box.flipX = true;
    box.animation()->play(anim, true);
    DialogueBoxQuarv::updateBoxOffsets(&box);
}

void DialogueEditorPreview::loadFrames(DialogueCharacter& portrait) {
    std::optional<std::string> image = portrait.jsonFile.image();
    portrait.set_frames(image ? backend::Paths::getSparrowAtlas("dialogue/" + *image) : nullptr);
    // Replacing the frames drops a sprite's animations in Flixel, so they have to be added again
    // after set_frames.
    portrait.reloadAnimations();
    double scale = portrait.jsonFile.scale().value_or(1);
    portrait.setGraphicSize(std::floor(portrait.frameWidth * DialogueCharacter::DEFAULT_SCALE * scale));
    portrait.updateHitbox();
}

void DialogueEditorPreview::place(DialogueCharacter& portrait, double originX, double originY) {
    double x = DialogueBoxQuarv::LEFT_CHAR_X;
    double y = DialogueBoxQuarv::DEFAULT_CHAR_Y;
    const std::string where = side(portrait.jsonFile);
    // On a 1280 wide screen a 400 wide portrait starts at 880 + RIGHT_CHAR_X on the right and at
    // 440 in the centre. Any other value keeps the left position.
    if (where == "right")
        x = FlxG::width - portrait.width + DialogueBoxQuarv::RIGHT_CHAR_X;
    else if (where == "center")
        x = FlxG::width * 0.5 - portrait.width * 0.5;
    auto [dx, dy] = portrait.jsonFile.position();
    portrait.set_x(x + dx + originX);
    portrait.set_y(y + dy + originY);
}

std::string DialogueEditorPreview::side(const cutscenes::DialoguePortraitRecord& record) {
    return record.dialogue_pos().value_or("");
}

std::int32_t DialogueEditorPreview::animationCount(const cutscenes::DialoguePortraitRecord& record) {
    core::Value list = record.animations();
    return list.isArray() ? list.length() : 0;
}

std::optional<std::string>
DialogueEditorPreview::animationName(const cutscenes::DialoguePortraitRecord& record, std::int32_t index) {
    // A list that is not an array counts as 0, so at() below is reached only with a real array and
    // a valid index.
    if (index < 0 || index >= animationCount(record)) return std::nullopt;
    core::Value entry = record.animations().at(index);
    if (!entry.isObject()) return std::nullopt;
    core::Value anim = entry.get("anim");
    if (anim.isString()) return anim.asString();
    // A number or boolean still serves as a name in its text form.
    if (anim.isNumber() || anim.isBool()) return anim.toString();
    return std::nullopt;
}

std::string DialogueEditorPreview::animationLine(const cutscenes::DialoguePortraitRecord& record,
                                                 std::int32_t index) {
    std::optional<std::string> name = animationName(record, index);
    if (!name) return "ERROR! NO ANIMATIONS FOUND";
    return "Animation: " + *name + " (" + std::to_string(index + 1) + " / " +
           std::to_string(animationCount(record)) + ") - Press W or S to scroll";
}

std::int32_t DialogueEditorPreview::wrap(std::int32_t index, std::int32_t count) {
    // This is no modulo: index 5 of 3 gives 0, not 2. With a count of 0 the result is no valid
    // index, so check the count or the bounds before using it.
    if (index < 0) return count - 1;
    if (index >= count) return 0;
    return index;
}

void DialogueEditorPreview::style(flixel::text::FlxText& text, int size, bool right) {
    text.setFormat(backend::Paths::font("vcr.ttf"), size, flixel::util::FlxColor::WHITE,
                   right ? flixel::text::FlxTextAlign::RIGHT : flixel::text::FlxTextAlign::LEFT,
                   flixel::text::FlxTextBorderStyle::OUTLINE, flixel::util::FlxColor::BLACK);
    // Keeps the text fixed on the screen when the camera scrolls.
    text.scrollFactor->set(0, 0);
}

} // namespace states::editors
