/*
 * Gives a substate its own beat counting: update ticks the counters each frame before the
 * framework's update, and stepHit turns every fourth step into a beat. The counters are separate
 * from the screen's, but the time spent is shared: with its persistentUpdate off, the substate
 * adds its frame time to MusicBeatState::timePassedOnState.
 */
#include "backend/MusicBeatSubstate.hpp"

#include "backend/Controls.hpp"
#include "backend/MusicBeatState.hpp"

#include "core/Reflect.hpp"

namespace backend {

MusicBeatSubstate::MusicBeatSubstate() : flixel::FlxSubState() {}
MusicBeatSubstate::~MusicBeatSubstate() = default;

Controls* MusicBeatSubstate::get_controls() const { return Controls::instance.get(); }

void MusicBeatSubstate::update(float elapsed) {
    if (!persistentUpdate) MusicBeatState::timePassedOnState += elapsed;
    tick();
    flixel::FlxSubState::update(elapsed);
}

// Step 12 gives a beat and step 13 does not. There are no stage objects to notify here, so an
// override must call this base version to keep receiving beatHit.
void MusicBeatSubstate::stepHit() {
    if (curStep % 4 == 0) beatHit();
}

} // namespace backend

using backend::MusicBeatSubstate;

REFLECT(MusicBeatSubstate, "backend.MusicBeatSubstate", flixel::FlxSubState)
    .ctor<>()
    .field("curSection", &MusicBeatSubstate::curSection)
    .field("stepsToDo", &MusicBeatSubstate::stepsToDo)
    .field("curStep", &MusicBeatSubstate::curStep)
    .field("curBeat", &MusicBeatSubstate::curBeat)
    .field("curDecStep", &MusicBeatSubstate::curDecStep)
    .field("curDecBeat", &MusicBeatSubstate::curDecBeat)
    .property("controls", [](MusicBeatSubstate& s) { return core::Ref<backend::Controls>(s.get_controls()); })
    .method("stepHit", &MusicBeatSubstate::stepHit)
    .method("beatHit", &MusicBeatSubstate::beatHit)
    .method("sectionHit", &MusicBeatSubstate::sectionHit)
    .method("updateCurStep", &MusicBeatSubstate::updateCurStep)
    .method("updateBeat", &MusicBeatSubstate::updateBeat)
    .method("updateSection", &MusicBeatSubstate::updateSection)
    .method("rollbackSection", &MusicBeatSubstate::rollbackSection)
    .method("getBeatsOnSection", &MusicBeatSubstate::getBeatsOnSection)
    .method("get_controls", [](MusicBeatSubstate& s) { return core::Ref<backend::Controls>(s.get_controls()); });
