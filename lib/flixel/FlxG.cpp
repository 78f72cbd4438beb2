/*
 * Holds the framework-wide state as statics and routes calls on it to the running game, or to
 * local fallback values while there is none. State changes go through switchState, which may wait
 * for the current state's outro before asking the game for the new one; resetState builds a fresh
 * instance and takes the same path. The overlap test flattens groups into object lists and then
 * compares pairs. init attaches a game and reset returns everything to defaults, while the log,
 * signal, camera and bounds objects live on across games. The registration at the end exposes
 * these statics by name to reflection.
 */
#include "flixel/FlxG.hpp"

#include "flixel/FlxCamera.hpp"
#include "flixel/FlxGame.hpp"
#include "flixel/FlxObject.hpp"
#include "flixel/FlxState.hpp"
#include "flixel/group/FlxGroupBase.hpp"
#include "flixel/math/FlxRect.hpp"
#include "flixel/system/frontEnds/BitmapFrontEnd.hpp"
#include "flixel/system/frontEnds/CameraFrontEnd.hpp"
#include "flixel/system/frontEnds/LogFrontEnd.hpp"
#include "platform/window/Window.hpp"
#include "flixel/system/frontEnds/SignalFrontEnd.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/input/gamepad/FlxGamepadManager.hpp"
#include "flixel/input/keyboard/FlxKeyboard.hpp"
#include "flixel/input/mouse/FlxMouse.hpp"
#include "flixel/math/FlxRandom.hpp"
#include "flixel/util/FlxSave.hpp"

#include "core/Reflect.hpp"

#include <algorithm>
#include <vector>

namespace flixel {

namespace {
// Log and signals exist before and between games, so framework code can always use them.
core::Ref<system::frontEnds::LogFrontEnd>& logInstance() {
    // Made on the first call rather than at a fixed point of start-up, so another static
    // initialiser may ask for it early. This reference keeps the object alive; FlxG::log is a
    // plain pointer to it.
    static core::Ref<system::frontEnds::LogFrontEnd> log = core::make<system::frontEnds::LogFrontEnd>();
    return log;
}
core::Ref<system::frontEnds::SignalFrontEnd>& signalsInstance() {
    static core::Ref<system::frontEnds::SignalFrontEnd> s = core::make<system::frontEnds::SignalFrontEnd>();
    return s;
}
core::Ref<system::frontEnds::CameraFrontEnd>& camerasInstance() {
    static core::Ref<system::frontEnds::CameraFrontEnd> c = core::make<system::frontEnds::CameraFrontEnd>();
    return c;
}
core::Ref<math::FlxRect>& worldBoundsInstance() {
    // Ten pixels of margin on each side of a 1280 × 720 area: x runs from -10 to 1290 and y from
    // -10 to 730.
    static core::Ref<math::FlxRect> r = core::make<math::FlxRect>(-10, -10, 1280 + 20, 720 + 20);
    return r;
}
// These three stand in for the game's own settings while FlxG::game is null.
int gUpdateFramerate = 60;
int gDrawFramerate = 60;
bool gFullscreen = false;
} // namespace

int FlxG::width = 1280;
int FlxG::height = 720;
double FlxG::elapsed = 0;
double FlxG::maxElapsed = 0.1;
FlxGame* FlxG::game = nullptr;
system::frontEnds::CameraFrontEnd* FlxG::cameras = camerasInstance().get();
FlxCamera* FlxG::camera = nullptr;
system::frontEnds::LogFrontEnd* FlxG::log = logInstance().get();
system::frontEnds::BitmapFrontEnd* FlxG::bitmap = &system::frontEnds::BitmapFrontEnd::instance();
system::frontEnds::SignalFrontEnd* FlxG::signals = signalsInstance().get();
system::frontEnds::SoundFrontEnd* FlxG::sound = nullptr;
input::keyboard::FlxKeyboard* FlxG::keys = nullptr;
input::gamepad::FlxGamepadManager* FlxG::gamepads = nullptr;
input::mouse::FlxMouse* FlxG::mouse = nullptr;
util::FlxSave* FlxG::save = nullptr;
math::FlxRandom* FlxG::random = nullptr;
bool FlxG::autoPause = true;
int FlxG::focusLostFramerate = 60;
double FlxG::animationTimeScale = 1.0;

math::FlxRect& FlxG::worldBounds() { return *worldBoundsInstance(); }

FlxState* FlxG::state() { return game ? game->state() : nullptr; }

int FlxG::updateFramerate() { return game ? game->updateFramerate() : gUpdateFramerate; }
int FlxG::drawFramerate() { return game ? game->drawFramerate() : gDrawFramerate; }

// Without a game, lowering the update rate drags the draw rate down with it, but raising it again
// does not restore it: from 60/60, setting 30 gives 30/30, and setting 60 then gives 60 updates
// and 30 draws.
void FlxG::setUpdateFramerate(int fps) {
    if (fps < 1) fps = 1;
    if (game)
        game->setUpdateFramerate(fps);
    else {
        gUpdateFramerate = fps;
        if (gDrawFramerate > fps) gDrawFramerate = fps;
    }
}

void FlxG::setDrawFramerate(int fps) {
    if (fps < 1) fps = 1;
    if (game)
        game->setDrawFramerate(fps);
    else
        gDrawFramerate = std::min(fps, gUpdateFramerate);
}

// The window's own state while a game runs; the last value set before that.
bool FlxG::fullscreen() {
    return game ? game->window().fullscreen() : gFullscreen;
}

void FlxG::setFullscreen(bool on) {
    // Stored even while a game runs, so fullscreen() still has the last request to return once
    // there is no game.
    gFullscreen = on;
    if (game) game->setFullscreenFromFlxG(on);
}

void FlxG::switchState(const core::Ref<FlxState>& next) {
    if (!game || !next) return;
    // A state that can be made again by its registered class can be reset.
    if (!next->_constructor) {
        const core::ClassInfo* info = next->classInfo();
        // The exact type must match. An unregistered subclass may report its base's class info,
        // and building from that would make the wrong state on a reset.
        if (info && info->constructible() && info->cppType() == typeid(*next)) {
            // Captures only the class info, not `next`; a state holding a reference to itself in
            // its own member would never be freed.
            next->_constructor = [info]() -> core::Ref<FlxState> {
                core::Value v = info->construct({});
                return core::Convert<core::Ref<FlxState>>::fits(v) ? core::Convert<core::Ref<FlxState>>::from(v)
                                                                    : nullptr;
            };
        }
    }
    FlxState* current = state();
    // With no current state there is nobody to refuse the switch or play an outro, so the request
    // goes straight to the game.
    if (!current) {
        game->requestState(next);
        return;
    }
    // The current state can veto the switch by returning false; its outro then never starts and
    // `next` is dropped.
    if (!current->switchTo(next.get())) return;
    // Weak: a state that keeps its outro callback must not keep itself alive through it.
    core::WeakRef<FlxState> stateOnCall(current);
    FlxGame* g = game;
    current->startOutro([g, stateOnCall, next]() {
        // The null test comes first because a dead weak reference and a game between states would
        // both give null and compare equal.
        if (stateOnCall.get() && g->state() == stateOnCall.get())
            g->requestState(next);
        else
            FlxG::log->warn("`onOutroComplete` was called after the state was switched. This will be ignored");
    });
}

void FlxG::resetState() {
    FlxState* current = state();
    if (!current) {
        log->error("FlxG.resetState was called while switching states");
        return;
    }
    if (!current->_constructor) {
        log->error("FlxG.resetState: the current state's class cannot be made again");
        return;
    }
    core::Ref<FlxState> next = current->_constructor();
    if (!next) return;
    // Hands the factory on, so the new instance can be reset in turn and a custom factory is not
    // replaced by the registered one in switchState.
    next->_constructor = current->_constructor;
    switchState(next);
}

void FlxG::resetGame() {
    if (game) game->requestReset();
}

namespace {
// Depth-first walk that appends the objects found in nested groups. A group with `exists` false
// hides its whole subtree, null members are skipped, and a group itself is never added. An object
// reachable by two routes is listed twice.
void collectObjects(FlxBasic* b, std::vector<FlxObject*>& out) {
    if (!b || !b->exists) return;
    if (auto* g = dynamic_cast<group::FlxGroupBase*>(b)) {
        for (int i = 0; i < g->length(); ++i) collectObjects(g->memberAt(i), out);
        return;
    }
    if (auto* o = dynamic_cast<FlxObject*>(b)) out.push_back(o);
}
bool hitboxesOverlap(const FlxObject& a, const FlxObject& b) {
    return a.x + a.width > b.x && a.x < b.x + b.width && a.y + a.height > b.y && a.y < b.y + b.height;
}
} // namespace

bool FlxG::overlap(FlxBasic* a, FlxBasic* b, OverlapCallback notify, ProcessCallback process) {
    if (!a) a = state();
    // Runs after `a` is settled, so a missing `b` means `a` against itself: overlap(group)
    // compares the group's own members, and overlap() those of the whole state.
    if (!b) b = a;
    std::vector<FlxObject*> left, right;
    // Both lists are gathered before any callback runs, so an object added by a callback is not
    // tested in this call, and `exists` is not read again.
    collectObjects(a, left);
    collectObjects(b, right);
    bool same = a == b;
    bool any = false;
    for (std::size_t i = 0; i < left.size(); ++i) {
        // Comparing a list with itself starts past i, so each pair of positions comes up once:
        // three objects give (0,1), (0,2) and (1,2). Two different groups sharing members can
        // still report a pair in both orders.
        for (std::size_t j = same ? i + 1 : 0; j < right.size(); ++j) {
            FlxObject* p = left[i];
            FlxObject* q = right[j];
            if (p == q || !hitboxesOverlap(*p, *q)) continue;
            // A pair turned down by `process` neither reaches `notify` nor counts towards the
            // result.
            if (process && !process(p, q)) continue;
            any = true;
            if (notify) notify(p, q);
        }
    }
    return any;
}

void FlxG::init(FlxGame* g) { game = g; }

void FlxG::reset() {
    game = nullptr;
    width = 1280;
    height = 720;
    elapsed = 0;
    maxElapsed = 0.1;
    autoPause = true;
    focusLostFramerate = 60;
    animationTimeScale = 1.0;
    gUpdateFramerate = 60;
    gDrawFramerate = 60;
    gFullscreen = false;
    sound = nullptr;
    keys = nullptr;
    gamepads = nullptr;
    mouse = nullptr;
    save = nullptr;
    random = nullptr;
    // Needs width and height already restored above, since the bounds are derived from them.
    worldBounds().set(-10, -10, width + 20, height + 20);
    cameras->list.clear();
    cameras->defaults.clear();
    cameras->setBgColor(util::FlxColor::BLACK);
    // Points back at the shared default list, in case a narrower one was still set.
    FlxCamera::_defaultCameras = &cameras->defaults;
    camera = nullptr;
    log->clearOnce();
    signals->removeAll();
}

} // namespace flixel

namespace {
// FlxG holds only statics; this tag type carries its registration.
struct FlxGTag : core::Object {};
} // namespace

using flixel::FlxBasic;
using flixel::FlxG;
using flixel::FlxState;

// Managers are kept as raw pointers and wrapped in a Ref at each read, so a script sees the
// current one. Assigning `camera` stores just the pointer; something else must keep that camera
// alive.
REFLECT(FlxGTag, "flixel.FlxG")
    .staticProperty("width", [] { return FlxG::width; })
    .staticProperty("height", [] { return FlxG::height; })
    .staticProperty("elapsed", [] { return FlxG::elapsed; })
    .staticField("maxElapsed", &FlxG::maxElapsed)
    .staticProperty("game", [] { return core::Ref<flixel::FlxGame>(FlxG::game); })
    .staticProperty("state", [] { return core::Ref<FlxState>(FlxG::state()); })
    .staticProperty("camera", [] { return core::Ref<flixel::FlxCamera>(FlxG::camera); },
                    [](const core::Ref<flixel::FlxCamera>& c) { FlxG::camera = c.get(); })
    .staticProperty("cameras", [] { return core::Ref<flixel::system::frontEnds::CameraFrontEnd>(FlxG::cameras); })
    .staticProperty("bitmap", [] { return core::Ref<flixel::system::frontEnds::BitmapFrontEnd>(FlxG::bitmap); })
    .staticProperty("log", [] { return core::Ref<flixel::system::frontEnds::LogFrontEnd>(FlxG::log); })
    .staticProperty("signals", [] { return core::Ref<flixel::system::frontEnds::SignalFrontEnd>(FlxG::signals); })
    .staticProperty("sound", [] { return core::Ref<flixel::system::frontEnds::SoundFrontEnd>(FlxG::sound); })
    .staticProperty("keys", [] { return core::Ref<flixel::input::keyboard::FlxKeyboard>(FlxG::keys); })
    .staticProperty("gamepads", [] { return core::Ref<flixel::input::gamepad::FlxGamepadManager>(FlxG::gamepads); })
    .staticProperty("mouse", [] { return core::Ref<flixel::input::mouse::FlxMouse>(FlxG::mouse); })
    .staticProperty("random", [] { return core::Ref<flixel::math::FlxRandom>(FlxG::random); })
    .staticProperty("save", [] { return core::Ref<flixel::util::FlxSave>(FlxG::save); })
    .staticField("autoPause", &FlxG::autoPause)
    .staticField("focusLostFramerate", &FlxG::focusLostFramerate)
    .staticField("animationTimeScale", &FlxG::animationTimeScale)
    .staticProperty("fullscreen", &FlxG::fullscreen, &FlxG::setFullscreen)
    .staticProperty("updateFramerate", &FlxG::updateFramerate, &FlxG::setUpdateFramerate)
    .staticProperty("drawFramerate", &FlxG::drawFramerate, &FlxG::setDrawFramerate)
    .staticProperty("worldBounds", [] { return core::Ref<flixel::math::FlxRect>(&FlxG::worldBounds()); })
    .staticMethod("switchState", [](const core::Ref<FlxState>& s) { FlxG::switchState(s); })
    .staticMethod("resetState", &FlxG::resetState)
    .staticMethod("resetGame", &FlxG::resetGame)
    .staticMethod("overlap", [](const core::Ref<FlxBasic>& a, const core::Ref<FlxBasic>& b) {
        // Called by name, overlap takes no callbacks and gives only the yes or no result.
        return FlxG::overlap(a.get(), b.get());
    });
