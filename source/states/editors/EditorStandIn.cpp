/*
 * Shows a centred title and waits for the leave key. create builds the screen once, then update
 * polls leavePressed each frame and calls leave, both of which a subclass can replace separately.
 */
#include "states/editors/EditorStandIn.hpp"

#include "backend/Paths.hpp"
#include "states/editors/EditorSteps.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/input/keyboard/FlxKeyList.hpp"
#include "flixel/input/keyboard/FlxKeyboard.hpp"
#include "flixel/input/mouse/FlxMouse.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/text/FlxText.hpp"

namespace states::editors {

using flixel::FlxG;

EditorStandIn::EditorStandIn(std::string title) : title_(std::move(title)) {}

void EditorStandIn::create() {
    // The field spans the whole window so that the centred alignment has room to work, and starts
    // 16 pixels above the middle, half the font size.
    auto name = core::make<flixel::text::FlxText>(0, FlxG::height * 0.5 - 16, FlxG::width, title_, 32);
    name->setFormat(backend::Paths::font("vcr.ttf"), 32, flixel::util::FlxColor::WHITE,
                    flixel::text::FlxTextAlign::CENTER);
    name->scrollFactor->set(0, 0);
    add(name);
    if (FlxG::mouse) FlxG::mouse->show();
    backend::MusicBeatState::create();
}

void EditorStandIn::update(float elapsed) {
    if (leavePressed()) leave();
    // Still runs on the frame that leaves, so an override of leave must keep this object usable
    // until update returns.
    backend::MusicBeatState::update(elapsed);
}

bool EditorStandIn::leavePressed() {
    return FlxG::keys && FlxG::keys->justPressed->check(flixel::input::keyboard::FlxKey::ESCAPE);
}

void EditorStandIn::leave() {
    EditorSteps::leaveToEditorsMenu();
}

} // namespace states::editors
