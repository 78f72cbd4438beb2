/*
 * Runs a cutscene as a member of the play state, driven by a clock that update advances. Functions
 * wait in a list sorted by time, and update takes them from the front as they fall due; the
 * constructor queues the start step there at time 0, so music and onStart come through the same
 * path. Once the clock reaches endTime, the finish functions run, then the registered sprites and
 * the runner itself are disposed of. Scripts set the fields and call push and timer before the
 * clock gets going.
 */
#include "cutscenes/CutsceneHandler.hpp"

#include "backend/Paths.hpp"
#include "states/PlayState.hpp"

#include "core/Reflect.hpp"
#include "core/Trace.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"

#include <algorithm>

namespace cutscenes {

using flixel::FlxG;
using states::PlayState;

namespace {

double timeOf(const core::Value& pair) {
    return pair.isArray() ? pair.at(0).toFloat(0) : 0;
}

void callIfSet(const core::Value& fn) {
    if (fn.isFunction()) fn.call({});
}

} // namespace

CutsceneHandler::CutsceneHandler() : FlxBasic() {
    // The runner owns the list that holds this function, so a strong reference here would form a
    // cycle and keep the runner alive.
    core::WeakRef<CutsceneHandler> self(this);
    timer(0, core::Value::function(
                 [self](core::Args) -> core::Value {
                     if (CutsceneHandler* runner = self.get()) runner->startEvent();
                     return {};
                 },
                 "start"));
    if (PlayState::instance)
        PlayState::instance->add(core::Ref<flixel::FlxBasic>(this));
    else
        core::trace("CutsceneHandler: no song is playing to run the cutscene in");
}

CutsceneHandler::~CutsceneHandler() = default;

void CutsceneHandler::startEvent() {
    if (music.isString()) {
        // Starts silent and unlooped, then fades up to full volume over one second.
        FlxG::sound->playMusic(backend::Paths::music(music.asString()), 0, false);
        if (FlxG::sound->music) FlxG::sound->music->fadeIn(1, 0, 1);
    }
    callIfSet(onStart);
}

void CutsceneHandler::push(const core::Value& sprite) {
    // A script may have replaced the list with something else, or nothing.
    if (!objects.isArray()) objects = core::Value::array();
    objects.asArray().items.push_back(sprite);
}

void CutsceneHandler::timer(double time, const core::Value& func) {
    if (!timedEvents.isArray()) timedEvents = core::Value::array();
    auto& items = timedEvents.asArray().items;
    items.push_back(core::Value::array({time, func}));
    // The stable sort lets a script's own timer(0, f) run after the start step, which the
    // constructor queued first.
    std::stable_sort(items.begin(), items.end(),
                     [](const core::Value& a, const core::Value& b) { return sortByTime(a, b) < 0; });
}

int CutsceneHandler::sortByTime(const core::Value& a, const core::Value& b) {
    const double ta = timeOf(a), tb = timeOf(b);
    return ta < tb ? -1 : (ta > tb ? 1 : 0);
}

void CutsceneHandler::update(float elapsed) {
    // The finish step destroys this runner; the rest of the frame still runs on it.
    core::Ref<CutsceneHandler> keep(this);
    FlxBasic::update(elapsed);
    if (ended_) return;
    // The first frame, and each frame spent on another state, adds no time to the clock.
    if (FlxG::state() != PlayState::instance || !firstFrame) {
        firstFrame = true;
        return;
    }
    cutsceneTime += elapsed;
    // An endTime left at 0 ends the cutscene on the first counted frame. Events due in the ending
    // frame still run below, after the finish functions and the disposal.
    if (cutsceneTime >= endTime) finish();

    while (timedEvents.isArray() && !timedEvents.asArray().items.empty()) {
        // Sorted order lets the loop stop at the first entry not yet due: at 2.0 seconds, entries
        // at 0.5 and 2.0 run and one at 2.1 waits.
        const core::Value first = timedEvents.asArray().items.front();
        const core::Value when = first.isArray() ? first.at(0) : core::Value();
        if (!when.isNumber() || when.asFloat() > cutsceneTime) break;
        callIfSet(first.at(1));
        // The function may have registered more: take out the one that ran, wherever it is now.
        auto& items = timedEvents.asArray().items;
        auto ran = std::find(items.begin(), items.end(), first);
        if (ran != items.end()) items.erase(ran);
    }
}

void CutsceneHandler::finish() {
    // Set before the callbacks, so no later update can finish a second time.
    ended_ = true;
    if (finishCallback.isFunction())
        finishCallback.call({});
    else
        core::trace("CutsceneHandler: the cutscene ended without a finishCallback");
    callIfSet(finishCallback2);
    PlayState* play = PlayState::instance;
    if (objects.isArray()) {
        // A copy is walked, so changes to the list during disposal do not disturb the loop.
        const std::vector<core::Value> sprites = objects.asArray().items.toVector();
        for (const core::Value& v : sprites) {
            auto* sprite = v.isInstance() ? dynamic_cast<flixel::FlxBasic*>(v.asInstance()) : nullptr;
            if (!sprite) continue;
            // Keeps the sprite alive until destroy has run, even if the play state held the last
            // other reference.
            core::Ref<flixel::FlxBasic> hold(sprite);
            sprite->kill();
            if (play) play->remove(sprite, false);
            sprite->destroy();
        }
    }
    kill();
    destroy();
    if (play) play->remove(this, false);
}

} // namespace cutscenes

// ---- scripts ----

using cutscenes::CutsceneHandler;

REFLECT(CutsceneHandler, "cutscenes.CutsceneHandler", flixel::FlxBasic)
    .ctor<>()
    .field("timedEvents", &CutsceneHandler::timedEvents)
    .field("finishCallback", &CutsceneHandler::finishCallback)
    .field("finishCallback2", &CutsceneHandler::finishCallback2)
    .field("onStart", &CutsceneHandler::onStart)
    .field("endTime", &CutsceneHandler::endTime)
    .field("objects", &CutsceneHandler::objects)
    .field("music", &CutsceneHandler::music)
    .field("cutsceneTime", &CutsceneHandler::cutsceneTime)
    .field("firstFrame", &CutsceneHandler::firstFrame)
    .method("push", &CutsceneHandler::push)
    .method("timer", &CutsceneHandler::timer)
    .method("sortByTime", [](CutsceneHandler&, const core::Value& a, const core::Value& b) {
        return CutsceneHandler::sortByTime(a, b);
    });
