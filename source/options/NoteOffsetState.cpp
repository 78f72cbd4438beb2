#include "options/NoteOffsetState.hpp"

#include "backend/Controls.hpp"
#include "objects/Alphabet.hpp"
#include "options/OptionsState.hpp"

#include "core/Reflect.hpp"

namespace options {

NoteOffsetState::NoteOffsetState() = default;
NoteOffsetState::~NoteOffsetState() = default;

void NoteOffsetState::create() {
    auto name = core::make<objects::Alphabet>(0, 0, "Adjust Delay and Combo", true);
    name->screenCenter();
    add(name);
    backend::MusicBeatState::create();
}

void NoteOffsetState::update(float elapsed) {
    backend::MusicBeatState::update(elapsed);
    backend::Controls* controls = get_controls();
    if (leaving_ || !controls || !controls->BACK()) return;
    leaving_ = true;
    backend::MusicBeatState::switchState(core::make<OptionsState>());
}

} // namespace options

REFLECT(options::NoteOffsetState, "options.NoteOffsetState", backend::MusicBeatState).ctor<>();
