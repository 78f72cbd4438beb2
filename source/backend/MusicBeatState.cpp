/*
 * Runs the shared life of a screen: create fades it in, update advances the counters and the stage
 * objects, and the static functions fade it out before the next state is requested. With
 * skipNextTransIn set, switchState and resetState make their request at once; otherwise
 * startTransition leaves it in CustomFadeTransition::finishCallback for the end of the fade. A
 * restart ends in requestReset, which builds a new instance from the current screen's _constructor
 * and keeps it in pendingReset until its create has run.
 */
#include "backend/MusicBeatState.hpp"

#include "backend/BaseStage.hpp"
#include "backend/Controls.hpp"
#include "backend/CustomFadeTransition.hpp"
#include "backend/Mods.hpp"
#include "backend/QuarvCamera.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxGame.hpp"
#include "flixel/system/frontEnds/CameraFrontEnd.hpp"
#include "flixel/system/frontEnds/LogFrontEnd.hpp"
#include "flixel/util/FlxSave.hpp"

#include "core/Error.hpp"
#include "core/Reflect.hpp"

namespace backend {

using flixel::FlxG;
using flixel::FlxState;
using Transitionable = flixel::addons::ui::FlxUIState;

double MusicBeatState::timePassedOnState = 0;

namespace {

// The fresh instance a reset asked for and that has not become current yet. When a later
// request replaces it (the fade-out's second call from its destroy), it is destroyed here,
// since nothing else would ever release what its constructor made.
core::Ref<FlxState>& pendingReset() {
    static core::Ref<FlxState> pending;
    return pending;
}

// A new instance of the screen's class as the next state.
void requestReset(const FlxState::Factory& make) {
    // resetState passes an empty factory when there is no current state, so that case ends here
    // with a log entry instead of calling an empty function.
    if (!FlxG::game || !make) {
        if (FlxG::log) FlxG::log->error("FlxG.resetState was called while switching states");
        return;
    }
    core::Ref<FlxState> fresh = make();
    if (!fresh) return;
    // Hands the factory on, because resetState and startTransition read it from the current
    // screen; without it the new instance could not be restarted in turn.
    fresh->_constructor = make;
    if (!FlxG::state() || FlxG::game->isSwitching()) {
        // The game is switching: it already carries the first new instance and cannot take
        // this one in its place.
        fresh->destroy();
        return;
    }
    // Taken before the new request, since pendingReset may hold the new instance afterwards.
    core::Ref<FlxState> replaced = std::move(pendingReset());
    FlxG::switchState(fresh);
    // Remembered only if the game really took this instance as its next state.
    if (FlxG::game->requestedState() == fresh.get()) pendingReset() = fresh;
    // The earlier instance goes only when nothing can still use it. If A was waiting and B has now
    // been requested, A is neither the requested state nor created, so it is destroyed; had its
    // create already run, it would be left alone.
    if (replaced && replaced != fresh && FlxG::game->requestedState() != replaced.get() && !replaced->created() &&
        !replaced->isDestroyed())
        replaced->destroy();
}

// Called when the fade-out ends. The created() test also turns down an instance that has already
// been a screen, so a callback that fires twice does not enter it again.
void requestSwitch(const core::Ref<FlxState>& next) {
    // While the game is switching it already carries this screen; asking again would switch
    // to it twice.
    if (!FlxG::game || FlxG::game->isSwitching() || !FlxG::state() || !next || next->created()) return;
    FlxG::switchState(next);
}

} // namespace

MusicBeatState::MusicBeatState(core::Value transIn, core::Value transOut)
    : Transitionable(std::move(transIn), std::move(transOut)) {}

MusicBeatState::~MusicBeatState() = default;

Controls* MusicBeatState::get_controls() const { return Controls::instance.get(); }

void MusicBeatState::create() {
    // Read before the framework's create, so that nothing done there to the flag can decide
    // whether the fade-in opens.
    const bool skip = Transitionable::skipNextTransOut;
    Mods::updatedOnState = false;
    // A derived screen may have set up its camera before calling this create; a second call would
    // reset the camera list and throw that camera out.
    if (!_quarvCameraInitialized) initQuarvCamera();
    // The framework's create would take the switch's flag; it belongs to switchState here.
    const bool skipIn = Transitionable::skipNextTransIn;
    Transitionable::create();
    Transitionable::skipNextTransIn = skipIn;
    if (!skip) openSubState(core::make<CustomFadeTransition>(0.7, true));
    Transitionable::skipNextTransOut = false;
    timePassedOnState = 0;
    // This instance is now a running screen, so a later requestReset must not treat it as one
    // still waiting.
    if (pendingReset().get() == this) pendingReset() = nullptr;
}

void MusicBeatState::update(float elapsed) {
    timePassedOnState += elapsed;
    // Counters move first, so the stages and the framework's update below work with this frame's
    // step and beat.
    tick();
    // Copied each frame, so the saved setting follows the window however its mode was changed.
    // Only the data in memory is set here.
    if (FlxG::save && FlxG::save->data.isObject()) FlxG::save->data.set("fullscreen", FlxG::fullscreen());
    stagesFunc([elapsed](BaseStage& stage) { stage.update(elapsed); });
    Transitionable::update(elapsed);
}

void MusicBeatState::destroy() {
    // The references go before the framework tears down, so a hook called during that finds no
    // stages to walk.
    stages.clear();
    Transitionable::destroy();
}

// Each stage gets the new counters before its own hook runs, so it can read them there. Beats are
// derived from steps: step 8 calls beatHit after all the stage step hooks, step 9 does not. An
// override that leaves out this base call silences the stages' step hooks and the beats.
void MusicBeatState::stepHit() {
    stagesFunc([this](BaseStage& stage) {
        stage.curStep = curStep;
        stage.curDecStep = curDecStep;
        stage.stepHit();
    });
    if (curStep % 4 == 0) beatHit();
}

void MusicBeatState::beatHit() {
    stagesFunc([this](BaseStage& stage) {
        stage.curBeat = curBeat;
        stage.curDecBeat = curDecBeat;
        stage.beatHit();
    });
}

void MusicBeatState::sectionHit() {
    stagesFunc([this](BaseStage& stage) {
        stage.curSection = curSection;
        stage.sectionHit();
    });
}

void MusicBeatState::stagesFunc(const std::function<void(BaseStage&)>& fn) {
    for (std::size_t i = 0; i < stages.size(); ++i) {
        // The local reference keeps the stage alive while fn runs, even if fn takes it off the
        // list. Walking by index also survives a stage being added, which may move the vector's
        // storage.
        core::Ref<BaseStage> stage = stages[i];
        if (stage && stage->exists && stage->active) fn(*stage);
    }
}

QuarvCamera* MusicBeatState::initQuarvCamera() {
    core::Ref<QuarvCamera> camera = core::make<QuarvCamera>();
    if (FlxG::cameras) {
        // Resetting comes first: it replaces the whole camera list, so the draw target set next is
        // a camera that is in it.
        FlxG::cameras->reset(camera);
        FlxG::cameras->setDefaultDrawTarget(camera.get(), true);
    }
    _quarvCameraInitialized = true;
    return camera.get();
}

void MusicBeatState::startOutro(const std::function<void()>& onOutroComplete) {
    // Names FlxState directly to pass over whatever outro Transitionable would add.
    FlxState::startOutro(onOutroComplete);
}

MusicBeatState* MusicBeatState::getState() {
    FlxState* state = FlxG::state();
    if (!state) return nullptr;
    auto* beat = dynamic_cast<MusicBeatState*>(state);
    if (!beat) throw core::Error(core::Error::InvalidCast);
    return beat;
}

void MusicBeatState::switchState(core::Ref<FlxState> nextState) {
    FlxState* current = FlxG::state();
    if (!nextState) nextState = core::Ref<FlxState>(current);
    // A null request without a current screen also lands here. resetState clears the skip flag
    // itself, so this early return leaves no flag behind.
    if (!nextState || nextState.get() == current) {
        resetState();
        return;
    }
    if (Transitionable::skipNextTransIn)
        FlxG::switchState(nextState);
    else
        startTransition(nextState);
    // The flag counts for one switch only, whichever branch was taken.
    Transitionable::skipNextTransIn = false;
}

void MusicBeatState::resetState() {
    FlxState* current = FlxG::state();
    if (Transitionable::skipNextTransIn)
        requestReset(current ? current->_constructor : FlxState::Factory{});
    else
        startTransition(nullptr);
    Transitionable::skipNextTransIn = false;
}

void MusicBeatState::startTransition(core::Ref<FlxState> nextState) {
    FlxState* current = FlxG::state();
    if (!current) return;
    if (!nextState) nextState = core::Ref<FlxState>(current);
    current->openSubState(core::make<CustomFadeTransition>(0.6, false));
    if (nextState.get() == current) {
        // Only the factory is captured, so the callback does not keep the old screen alive, and
        // the new instance is not built until the fade has ended.
        FlxState::Factory make = current->_constructor;
        CustomFadeTransition::finishCallback = [make] { requestReset(make); };
    } else {
        // The captured reference keeps the next screen alive during the fade.
        CustomFadeTransition::finishCallback = [nextState] { requestSwitch(nextState); };
    }
}

void MusicBeatState::resetForTests() {
    timePassedOnState = 0;
    pendingReset() = nullptr;
}

} // namespace backend

using backend::MusicBeatState;

REFLECT(MusicBeatState, "backend.MusicBeatState", flixel::addons::ui::FlxUIState)
    .ctor<core::Value, core::Value>(0)
    .field("curSection", &MusicBeatState::curSection)
    .field("stepsToDo", &MusicBeatState::stepsToDo)
    .field("curStep", &MusicBeatState::curStep)
    .field("curBeat", &MusicBeatState::curBeat)
    .field("curDecStep", &MusicBeatState::curDecStep)
    .field("curDecBeat", &MusicBeatState::curDecBeat)
    .field("_quarvCameraInitialized", &MusicBeatState::_quarvCameraInitialized)
    .field("stages", &MusicBeatState::stages)
    .property("controls", [](MusicBeatState& s) { return core::Ref<backend::Controls>(s.get_controls()); })
    .method("stepHit", &MusicBeatState::stepHit)
    .method("beatHit", &MusicBeatState::beatHit)
    .method("sectionHit", &MusicBeatState::sectionHit)
    .method("updateCurStep", &MusicBeatState::updateCurStep)
    .method("updateBeat", &MusicBeatState::updateBeat)
    .method("updateSection", &MusicBeatState::updateSection)
    .method("rollbackSection", &MusicBeatState::rollbackSection)
    .method("getBeatsOnSection", &MusicBeatState::getBeatsOnSection)
    .method("stagesFunc",
            [](MusicBeatState& s, std::function<void(core::Ref<backend::BaseStage>)> fn) {
                if (!fn) return;
                // Wrapped in a counted reference, so the receiver may keep the stage after the
                // walk.
                s.stagesFunc([&fn](backend::BaseStage& stage) { fn(core::Ref<backend::BaseStage>(&stage)); });
            })
    .method("get_controls", [](MusicBeatState& s) { return core::Ref<backend::Controls>(s.get_controls()); })
    .method("initQuarvCamera", [](MusicBeatState& s) { return core::Ref<backend::QuarvCamera>(s.initQuarvCamera()); })
    .staticField("timePassedOnState", &MusicBeatState::timePassedOnState)
    .staticMethod("getState", [] { return core::Ref<MusicBeatState>(MusicBeatState::getState()); })
    .staticMethod("switchState", [](core::Ref<flixel::FlxState> next) { MusicBeatState::switchState(next); })
    .staticMethod("resetState", &MusicBeatState::resetState)
    .staticMethod("startTransition",
                  [](core::Ref<flixel::FlxState> next) { MusicBeatState::startTransition(next); });
