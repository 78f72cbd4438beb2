#include "backend/BaseStage.hpp"

#include "backend/MusicBeatState.hpp"

#include "core/Reflect.hpp"
#include "core/Trace.hpp"

namespace backend {

BaseStage::BaseStage() = default;
BaseStage::~BaseStage() = default;

bool BaseStage::attach() {
    MusicBeatState* state = MusicBeatState::getState();
    if (!state) {
        core::logWarn("Invalid state for the stage added!");
        destroy();
        return false;
    }
    state->stages.push_back(core::Ref<BaseStage>(this));
    attached_ = true;
    return true;
}

} // namespace backend

using backend::BaseStage;

REFLECT(BaseStage, "backend.BaseStage", flixel::FlxBasic)
    .ctorFn([](core::Args) -> core::Value {
        // What a script makes joins the current screen like a stage class does.
        return core::Convert<core::Ref<BaseStage>>::to(BaseStage::add<BaseStage>());
    })
    .field("curStep", &BaseStage::curStep)
    .field("curDecStep", &BaseStage::curDecStep)
    .field("curBeat", &BaseStage::curBeat)
    .field("curDecBeat", &BaseStage::curDecBeat)
    .field("curSection", &BaseStage::curSection)
    .method("stepHit", &BaseStage::stepHit)
    .method("beatHit", &BaseStage::beatHit)
    .method("sectionHit", &BaseStage::sectionHit);
