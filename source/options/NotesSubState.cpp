#include "options/NotesSubState.hpp"

#include "backend/Controls.hpp"
#include "objects/Alphabet.hpp"

#include "flixel/FlxSprite.hpp"
#include "flixel/util/FlxColor.hpp"

#include "core/Reflect.hpp"

namespace options {

NotesSubState::NotesSubState() {
    auto cover = core::make<flixel::FlxSprite>();
    cover->makeGraphic(1280, 720, flixel::util::FlxColor(0xFF000000u));
    cover->set_alpha(0.8);
    add(cover);
    auto name = core::make<objects::Alphabet>(0, 0, "Note Colors", true);
    name->screenCenter();
    add(name);
}

NotesSubState::~NotesSubState() = default;

void NotesSubState::update(float elapsed) {
    MusicBeatSubstate::update(elapsed);
    if (backend::Controls* controls = get_controls(); controls && controls->BACK()) close();
}

} // namespace options

REFLECT(options::NotesSubState, "options.NotesSubState", backend::MusicBeatSubstate).ctor<>();
