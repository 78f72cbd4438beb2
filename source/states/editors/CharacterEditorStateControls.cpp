// The editor's frame: the view, the animation choice, the offset keys and drag, frame stepping,
// the silhouettes, the help and leaving.
#include "states/editors/CharacterEditorState.hpp"

#include "objects/Character.hpp"
#include "states/PlayState.hpp"
#include "states/editors/EditorSteps.hpp"

#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/addons/ui/FlxUIInputText.hpp"
#include "flixel/animation/FlxAnimation.hpp"
#include "flixel/animation/FlxAnimationController.hpp"
#include "flixel/group/FlxSpriteGroup.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/input/keyboard/FlxKeyList.hpp"
#include "flixel/input/keyboard/FlxKeyboard.hpp"
#include "flixel/input/mouse/FlxMouse.hpp"
#include "flixel/math/FlxMath.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/text/FlxText.hpp"
#include "flxanimate/FlxAnimate.hpp"

#include "core/Std.hpp"

#include <algorithm>
#include <cmath>

namespace states::editors {

using flixel::FlxG;
using flixel::util::FlxColor;
namespace Key = flixel::input::keyboard::FlxKey;

namespace {

// Reads the level of a key: true in every frame while it is down. A missing keyboard object counts
// as nothing held, so callers need no check of their own.
bool held(int key) {
    return FlxG::keys && FlxG::keys->pressed->check(key);
}

// True only in the frame in which the key goes down, so one tap acts once however long the frame
// loop runs.
bool pressed(int key) {
    return FlxG::keys && FlxG::keys->justPressed->check(key);
}

// One step of the offset arrows: Left and Up push the picture left and up.
void moveOffset(flixel::FlxSprite& sprite, bool left, bool right, bool up, bool down, double step) {
    // Flixel subtracts a sprite's offset when drawing, so a larger offset moves the picture left
    // or up. Opposite keys held together cancel to zero.
    sprite.offset->x += ((left ? 1 : 0) - (right ? 1 : 0)) * step;
    sprite.offset->y += ((up ? 1 : 0) - (down ? 1 : 0)) * step;
}

} // namespace

// Runs the base update first, then reads the keys in a fixed order: view, animation choice,
// offsets, frames, overlays. The offset step must follow the animation choice, because it writes
// to whichever entry `curAnim` names by then.
void CharacterEditorState::update(float elapsed) {
    backend::MusicBeatState::update(elapsed);
    // Letters typed into a text field would otherwise also pan, zoom or switch animations.
    if (EditorSteps::typingBlocksKeys(blockPressWhileTypingOn())) return;

    const bool shift = held(Key::SHIFT), control = held(Key::CONTROL);
    // Shift and Control multiply for the view: both together give 4 * 0.25 = 1, the plain speed.
    const double viewSpeed = shift ? 4 : 1;
    const double controlFactor = control ? 0.25 : 1;
    const double offsetStep = shift ? 10 : 1;

    flixel::FlxCamera* camera = FlxG::camera;
    if (camera) {
        // Scaling by `elapsed` makes the pan 500 scroll units a second at any frame rate, or 2000
        // with Shift.
        const double pan = elapsed * 500 * viewSpeed * controlFactor;
        if (held(Key::J)) camera->scroll->x -= pan;
        if (held(Key::K)) camera->scroll->y += pan;
        if (held(Key::L)) camera->scroll->x += pan;
        if (held(Key::I)) camera->scroll->y -= pan;

        const double lastZoom = camera->zoom();
        double zoom = lastZoom;
        // Control+R zeroes the offset in `offsetKeys`, so R resets the zoom only without Control.
        // The steps scale with the current zoom: at zoom 2, a 0.1 second frame with E gives 2.2.
        // The result is clamped between 0.1 and 3.
        if (pressed(Key::R) && !control)
            zoom = 1;
        else if (held(Key::E) && zoom < 3)
            zoom = std::min(3.0, zoom + elapsed * zoom * viewSpeed * controlFactor);
        else if (held(Key::Q) && zoom > 0.1)
            zoom = std::max(0.1, zoom - elapsed * zoom * viewSpeed * controlFactor);
        // Holding a zoom key at its limit leaves the value equal, so the label is rebuilt only for
        // a real change.
        if (zoom != lastZoom) {
            camera->setZoom(zoom);
            cameraZoomText->set_text(
                "Zoom: " + core::Std::formatFloat(flixel::math::FlxMath::roundDecimal(zoom, 2)) + "x");
        }
    }

    // A value that is not a list counts as zero animations, which turns off both the switching and
    // the storing below.
    const int count = anims.isArray() ? static_cast<int>(anims.asArray().items.size()) : 0;
    if (count > 1) {
        int change = 0;
        if (pressed(Key::W))
            change = -1;
        else if (pressed(Key::S))
            change = 1;
        if (change != 0) {
            // The undo pair belongs to the animation being left; kept, Control+Z would put its
            // offset on another one.
            undoOffsets.reset();
            // Wraps at both ends. With 5 entries, W at entry 0 gives (-1 % 5 + 5) % 5 = 4, and S
            // at entry 4 gives 0.
            curAnim = ((curAnim + change) % count + count) % count;
            character->playAnim(anims.at(curAnim).get("anim").toString(), true);
            updateTextColors();
        }
    }

    // `offsetKeys` stands first so that it runs in every frame that gets here; behind the range
    // checks, its hold timer would stop whenever no animation is chosen.
    if (offsetKeys(elapsed, offsetStep) && curAnim >= 0 && curAnim < count) {
        core::Value record = anims.at(curAnim);
        core::Value offsets = record.get("offsets");
        if (offsets.isArray()) {
            auto& pair = offsets.asArray().items;
            // A list shorter than two is grown before both slots are written; extra entries in a
            // longer one stay.
            pair.resize(std::max<std::size_t>(pair.size(), 2));
            // The record takes whole numbers with the fraction dropped, so 12.7 is stored as 12,
            // while `addOffset` below receives the unrounded values.
            pair[0] = core::Std::int_(character->offset->x);
            pair[1] = core::Std::int_(character->offset->y);
            const auto& lines = animsTxtGroup->members;
            if (curAnim < static_cast<int>(lines.size()) && lines[curAnim])
                lines[curAnim]->set_text(lineText(record));
            character->addOffset(record.get("anim").toString(), character->offset->x, character->offset->y);
        }
    }

    frameKeys(elapsed, viewSpeed);

    if (pressed(Key::F12)) silhouettes->set_visible(!silhouettes->visible);

    // F1 toggles the help, and Escape closes it when it is open. Escape therefore leaves the
    // editor only while the help is hidden.
    if (pressed(Key::F1) || (pressed(Key::ESCAPE) && helpBg->visible)) {
        helpBg->visible = !helpBg->visible;
        helpTexts->set_visible(helpBg->visible);
    } else if (pressed(Key::ESCAPE)) {
        if (FlxG::mouse) FlxG::mouse->hide();
        if (_goToPlayState)
            backend::MusicBeatState::switchState(core::make<PlayState>());
        else
            EditorSteps::leaveToEditorsMenu();
    }
}

// Moves the character's live offset by arrows, right-button drag and the Control shortcuts. A true
// result tells `update` to write the offset to the animation's record.
bool CharacterEditorState::offsetKeys(float elapsed, double offsetStep) {
    auto& offset = *character->offset;
    bool changed = false;

    const bool leftP = pressed(Key::LEFT), rightP = pressed(Key::RIGHT), upP = pressed(Key::UP),
               downP = pressed(Key::DOWN);
    // The first press moves one step at once; holding adds nothing more until the delay has
    // passed.
    if (leftP || rightP || upP || downP) {
        moveOffset(*character, leftP, rightP, upP, downP, offsetStep);
        changed = true;
    }

    const bool left = held(Key::LEFT), right = held(Key::RIGHT), up = held(Key::UP), down = held(Key::DOWN);
    if (left || right || up || down) {
        constexpr double kDelay = 0.6, kRepeat = 1.0 / 60.0;
        holdingArrowsTime += elapsed;
        if (holdingArrowsTime > kDelay) {
            // Tied to time, not frames: only the time past the delay counts, also in the frame
            // that crosses it, and the whole repeats in it are counted at once (a hair of slack for
            // rounding), so every frame rate makes the same number of steps.
            holdingArrowsElapsed += std::min<double>(elapsed, holdingArrowsTime - kDelay);
            // Example: a hold at 0.58 s and a frame of 0.1 s give 0.68 s, of which 0.08 counts.
            // That is 4.8 repeats, so 4 steps run and about 0.013 s carries over.
            const int steps = static_cast<int>(std::floor(holdingArrowsElapsed / kRepeat + 1e-6));
            for (int i = 0; i < steps; ++i)
                moveOffset(*character, left, right, up, down, offsetStep);
            if (steps > 0) {
                // The slack can count a repeat slightly early, which would leave a tiny negative
                // remainder without the clamp.
                holdingArrowsElapsed = std::max(0.0, holdingArrowsElapsed - steps * kRepeat);
                changed = true;
            }
        }
    } else {
        holdingArrowsTime = 0;
    }

    if (FlxG::mouse && FlxG::mouse->pressedRight() &&
        (FlxG::mouse->deltaScreenX != 0 || FlxG::mouse->deltaScreenY != 0)) {
        // Subtracted because the offset runs against the screen: dragging 5 pixels right lowers
        // `offset.x` by 5 and the picture follows the mouse.
        offset.x -= FlxG::mouse->deltaScreenX;
        offset.y -= FlxG::mouse->deltaScreenY;
        changed = true;
    }

    if (held(Key::CONTROL)) {
        if (pressed(Key::C)) {
            copiedOffset = {offset.x, offset.y};
            changed = true;
        } else if (pressed(Key::V)) {
            // Saved before the overwrite. There is one undo level, filled only by paste and reset,
            // not by arrows or drags.
            undoOffsets = std::vector<double>{offset.x, offset.y};
            offset.x = copiedOffset[0];
            offset.y = copiedOffset[1];
            changed = true;
        } else if (pressed(Key::R)) {
            undoOffsets = std::vector<double>{offset.x, offset.y};
            offset.x = 0;
            offset.y = 0;
            changed = true;
        } else if (pressed(Key::Z) && undoOffsets) {
            // The pair is kept after use, so a second Control+Z sets the same offset again.
            offset.x = (*undoOffsets)[0];
            offset.y = (*undoOffsets)[1];
            changed = true;
        }
    }
    return changed;
}

void CharacterEditorState::frameKeys(float elapsed, double viewSpeed) {
    std::string text = "ERROR: No Animation Found";
    FlxColor colour(0xFFFF0000u);
    // The red error text stands unless an animation exists. This check also comes before every use
    // of `curAnim` below.
    if (!character->isAnimationNull()) {
        const bool aHeld = held(Key::A), dHeld = held(Key::D);
        if (aHeld || dHeld) {
            holdingFrameTime += elapsed;
            if (holdingFrameTime > 0.5) holdingFrameElapsed += elapsed;
        } else {
            holdingFrameTime = 0;
        }

        if (pressed(Key::SPACE)) character->playAnim(character->getAnimationName(), true);

        int frame = 0, frames = 0;
        if (character->isAnimateAtlas) {
            frame = character->atlas->anim->get_curFrame();
            frames = character->atlas->anim->get_length();
        } else {
            frame = character->animation()->curAnim->get_curFrame();
            frames = character->animation()->curAnim->numFrames();
        }

        const bool aPressed = pressed(Key::A), dPressed = pressed(Key::D);
        if (aPressed || dPressed || holdingFrameTime > 0.5) {
            // A fresh tap of A, or A held past half a second, steps back, so A wins when both keys
            // are held.
            const bool back = (holdingFrameTime > 0.5 && aHeld) || aPressed;
            // Playback is stopped first, or it would run on from the frame just chosen.
            character->set_animPaused(true);
            // A tap steps immediately; a long hold steps only once more than 0.1 seconds have
            // gathered.
            if (holdingFrameTime <= 0.5 || holdingFrameElapsed > 0.1) {
                // A symbol without frames has nothing to step to.
                if (frames > 0) {
                    const int step = static_cast<int>(viewSpeed) * (back ? -1 : 1);
                    // Wraps even when the step is longer than the animation: frame 0 of 3 with
                    // step -4 gives (-1 + 3) % 3 = 2.
                    frame = ((frame + step) % frames + frames) % frames;
                    if (character->isAnimateAtlas)
                        character->atlas->anim->set_curFrame(frame);
                    else
                        character->animation()->curAnim->set_curFrame(frame);
                }
                holdingFrameElapsed -= 0.1;
            }
        }

        text = "Frames: ( " + std::to_string(frame) + " / " + std::to_string(frames - 1) + " )";
        colour = FlxColor::WHITE;
    }
    if (frameAdvanceText->get_text() != text) frameAdvanceText->set_text(text);
    frameAdvanceText->set_color(colour);
}

} // namespace states::editors
