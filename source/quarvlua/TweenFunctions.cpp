/*
 * Registers the tween and timer callbacks on a script's Lua state and carries them out. A tween
 * call resolves its target, builds the options and handlers, starts the FlxTween and stores it
 * under its tag in the play state's modchartTweens map; timers go into modchartTimers in the same
 * way. Each handler shares a Report that knows the song it was made for, so it does nothing once
 * that song is no longer the current one. An end handler drops the tag only if the map still holds
 * its own object, and whether it does so before or after calling the scripts differs between the
 * call families.
 */
#include "quarvlua/TweenFunctions.hpp"

#include "quarvlua/LuaUtils.hpp"
#include "quarvlua/MarvikLua.hpp"

#include "backend/CoolUtil.hpp"
#include "objects/StrumNote.hpp"
#include "states/PlayState.hpp"

#include "core/Error.hpp"
#include "core/Reflect.hpp"
#include "core/Saturate.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/tweens/FlxTween.hpp"
#include "flixel/util/FlxTimer.hpp"
#include "lua/Lua_helper.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

namespace quarvlua {

namespace {

using flixel::tweens::FlxTween;
using flixel::tweens::FlxTweenType;
using flixel::tweens::TweenOptions;
using flixel::util::FlxTimer;
using llua::argAt;
using states::PlayState;

// Opaque red as ARGB. The literal is too big for a signed 32-bit integer, so it is written
// unsigned and cast, which gives -65536.
constexpr std::int32_t red = static_cast<std::int32_t>(0xFFFF0000u);

// For code that runs directly inside a script call: without a play state it throws instead of
// dereferencing null. The handlers that run later use Report::running() instead and return
// quietly.
PlayState& game() {
    if (!PlayState::instance) throw core::Error(core::Error::NullObjectReference);
    return *PlayState::instance;
}

// Null becomes an empty string, so callers can build tags and messages without testing first.
std::string text(const core::Value& v) {
    return v.isNull() ? std::string() : v.toString();
}

// The fallback covers null and is also handed to the conversion. Durations and delays fall back to
// 0, while runTimer asks for 1.
double number(const core::Value& v, double fallback = 0) {
    return v.isNull() ? fallback : v.toFloat(fallback);
}

// Puts a failed lookup or missing values into the trace in red; the calling function then returns
// normally, so the script goes on.
void report(const std::string& message) {
    MarvikLua::luaTrace(message, false, false, red);
}

// Removes the tag only while the map still holds this very object: a newer one started under the
// same tag from inside the report stays tracked (and cancellable).
void forgetOwn(const core::Value& map, const std::string& tag, const core::Object* own) {
    // The comparison is by address only, so an entry replaced under the same tag fails it and
    // stays.
    const core::Value* entry = map.asMap().findText(tag);
    if (entry && entry->instanceRef().get() == own) map.asMap().remove(core::Value(tag));
}

// What a tween's or timer's handlers keep: the song they belong to, the tag and the report's
// arguments, made once so a report allocates nothing. Shared, so the handler fits in the
// function's own storage and is cheap to keep alive while it runs.
struct Report {
    // Weak, so a tween or timer that is still pending does not keep a finished song alive.
    core::WeakRef<PlayState> game;
    std::string tag;
    std::string hook;
    std::vector<core::Value> args;
    // startTween's own hook names (empty when the script named none).
    std::string onUpdate, onStart, onComplete;
    // False for startTween's repeating or persisting types, whose tag has to stay in the map after
    // a completion.
    bool leavesOnComplete = true;

    // Gives the song only if it still exists and is the current instance. A handler left over from
    // an earlier song gets null here, so it neither calls scripts nor touches the maps of the new
    // one.
    PlayState* running() const {
        PlayState* ps = game.get();
        return ps && ps == PlayState::instance ? ps : nullptr;
    }
};

// The default hook serves the doTween and noteTween families. runTimer passes its own hook, and
// startTween passes an empty one because it calls the names held in onUpdate, onStart and
// onComplete.
std::shared_ptr<Report> reportFor(const std::string& tag, std::vector<core::Value> args,
                                  std::string hook = "onTweenCompleted") {
    auto r = std::make_shared<Report>();
    r->game = core::WeakRef<PlayState>(PlayState::instance);
    r->tag = tag;
    r->hook = std::move(hook);
    r->args = std::move(args);
    return r;
}

// The object a tween call names; a path left out names nothing.
core::Value prepared(const std::string& tag, const core::Value& vars) {
    // tweenPrepare runs before the null test, so its work on the tag is done even when the call
    // names no object. Keep this order when changing the function.
    core::Value object = LuaUtils::tweenPrepare(tag, text(vars));
    return vars.isNull() ? core::Value() : object;
}

// Setting the tag replaces an entry already there, so callers deal with an older tween of the same
// tag before they get here.
void store(const std::string& tag, const core::Ref<FlxTween>& tween) {
    game().modchartTweens.asMap().set(core::Value(tag), core::Value(tween));
}

// doTween* and doTweenColor: the tag leaves the map before the report.
TweenOptions reportingOptions(const std::string& tag, const core::Value& vars, const core::Value& ease) {
    TweenOptions options;
    options.ease = LuaUtils::getTweenEaseByString(text(ease));
    auto r = reportFor(tag, {core::Value(tag), vars});
    // The handler owns a share of the Report, which therefore lives as long as the handler does.
    // Since the tag goes first, a script that starts a new tween under the same tag from its
    // report gets a fresh entry that nothing here removes.
    options.onComplete = [r](FlxTween& tween) {
        PlayState* ps = r->running();
        if (!ps) return;
        forgetOwn(ps->modchartTweens, r->tag, &tween);
        ps->callOnLuas(r->hook, r->args);
    };
    return options;
}

// Tweens several properties at once, with options and hook names read from a script table. A
// missing object or missing values are reported and end the call, but only after prepared() has
// already run for the tag.
void startTween(const core::Value& tagArg, const core::Value& vars, const core::Value& values,
                double duration, const core::Value& options) {
    const std::string tag = text(tagArg);
    const core::Value object = prepared(tag, vars);
    if (object.isNull()) {
        report("startTween: Couldnt find object: " + text(vars));
        return;
    }
    if (values.isNull()) {
        report("startTween: No values on 2nd argument!");
        return;
    }
    const core::Value record = LuaUtils::getLuaTween(options);
    TweenOptions platform;
    // Without a type the tween runs once.
    platform.type = record.get("type").toInt(FlxTweenType::ONESHOT);
    platform.ease = flixel::tweens::FlxEase::fromValue(record.get("ease"));
    platform.startDelay = number(record.get("startDelay"));
    platform.loopDelay = number(record.get("loopDelay"));

    auto r = reportFor(tag, {core::Value(tag), vars}, "");
    // A field left out gives an empty name, which below means that no script function is called.
    // The record is captured by reference, which holds because the lambda is used only within this
    // call.
    auto hookName = [&record](const char* field) {
        const core::Value name = record.get(field);
        return name.isNull() ? std::string() : name.toString();
    };
    r->onUpdate = hookName("onUpdate");
    r->onStart = hookName("onStart");
    r->onComplete = hookName("onComplete");
    // Direction is masked out before the type is judged: ONESHOT combined with BACKWARD leaves
    // ONESHOT, so the tag goes at the end. BACKWARD alone leaves 0 and needs its own test. A
    // looping type, backward or not, keeps its tag and can still be cancelled.
    const int kind = platform.type & ~FlxTweenType::BACKWARD;
    r->leavesOnComplete = kind == FlxTweenType::ONESHOT || platform.type == FlxTweenType::BACKWARD;

    if (!r->onUpdate.empty())
        platform.onUpdate = [r](FlxTween&) {
            if (PlayState* ps = r->running()) ps->callOnLuas(r->onUpdate, r->args);
        };
    if (!r->onStart.empty())
        platform.onStart = [r](FlxTween&) {
            if (PlayState* ps = r->running()) ps->callOnLuas(r->onStart, r->args);
        };
    // Set even when the script named no onComplete, because the tag must still leave the map. The
    // script's function runs first, so during it the tag still finds this tween.
    platform.onComplete = [r](FlxTween& tween) {
        PlayState* ps = r->running();
        if (!ps) return;
        if (!r->onComplete.empty()) ps->callOnLuas(r->onComplete, r->args);
        if (r->leavesOnComplete) forgetOwn(ps->modchartTweens, r->tag, &tween);
    };
    store(tag, FlxTween::tween(object, values, duration, std::move(platform)));
}

// Tweens from the object's present colour and alpha to the named colour, and ends with the same
// report as the doTween functions.
void doTweenColor(const core::Value& tagArg, const core::Value& vars, const core::Value& targetColor,
                  double duration, const core::Value& ease) {
    const std::string tag = text(tagArg);
    const core::Value object = prepared(tag, vars);
    if (object.isNull()) {
        report("doTweenColor: Couldnt find object: " + text(vars));
        return;
    }
    const auto color = static_cast<std::uint32_t>(core::Reflect::getProperty(object, "color").toInt());
    const double alpha = core::Reflect::getProperty(object, "alpha").toFloat();
    // Rounds alpha to the nearest byte: 0.5 gives 127.5 + 0.5 = 128, or 0x80. NaN and infinity
    // become 0 first, since converting them to an integer is undefined; the clamp then does the
    // same service for values outside 0 to 255.
    const double scaled = std::isfinite(alpha) ? std::floor(alpha * 255 + 0.5) : 0;
    const auto alphaByte = static_cast<std::uint32_t>(std::clamp(scaled, 0.0, 255.0));
    // The stored colour's own top byte is dropped and replaced by the sprite's alpha, so the tween
    // starts from what is shown.
    const flixel::util::FlxColor from((color & 0x00FFFFFFu) | (alphaByte << 24));

    std::int32_t to = backend::CoolUtil::colorFromString(text(targetColor));
    // An object that is not an FlxSprite is passed as null, yet the tween is still created and
    // stored under the tag.
    core::Value sprite = object.instance<flixel::FlxSprite>() ? object : core::Value();
    store(tag, FlxTween::color(sprite, duration, from, flixel::util::FlxColor(static_cast<std::uint32_t>(to)),
                               reportingOptions(tag, vars, ease)));
}

// Takes tag, note index, target value, duration and ease, in that order. The older tween of the
// tag is cancelled first, so it is gone even if the strum turns out to be missing.
void noteTween(const char* property, core::Args a) {
    const std::string tag = text(argAt(a, 0));
    LuaUtils::cancelTween(tag);
    int note = core::saturatingCast<int>(number(argAt(a, 1)));
    // Negative indexes use the first strum, and indexes past the end wrap: with 8 strums, note 9
    // gives 9 % 8 = 1. An empty group must be caught before the modulo, as dividing by zero is
    // undefined.
    if (note < 0) note = 0;
    PlayState& ps = game();
    const int count = ps.strumLineNotes ? ps.strumLineNotes->length() : 0;
    if (count == 0) throw core::Error("Mod by 0 Error.");
    core::Ref<objects::StrumNote> strum = ps.strumLineNotes->members[static_cast<std::size_t>(note % count)];
    if (!strum) return;

    TweenOptions options;
    options.ease = LuaUtils::getTweenEaseByString(text(argAt(a, 4)));
    // The report comes before the tag leaves, so during it the tag still names this tween.
    auto r = reportFor(tag, {core::Value(tag)});
    options.onComplete = [r](FlxTween& tween) {
        PlayState* ps = r->running();
        if (!ps) return;
        ps->callOnLuas(r->hook, r->args);
        forgetOwn(ps->modchartTweens, r->tag, &tween);
    };
    // The property name becomes the single key of the values record, for example {x: 100} for
    // noteTweenX.
    const core::Value values = core::Value::object({{property, argAt(a, 2)}});
    store(tag, FlxTween::tween(core::Value(strum), values, number(argAt(a, 3)), std::move(options)));
}

// Starts a tagged timer after cancelling the one that held the tag. Time and loop count are both 1
// when left out.
void runTimer(const core::Value& tagArg, const core::Value& timeArg, const core::Value& loopsArg) {
    const std::string tag = text(tagArg);
    LuaUtils::cancelTimer(tag);
    auto r = reportFor(tag, {}, "onTimerCompleted");
    auto timer = core::make<FlxTimer>();
    timer->start(
        number(timeArg, 1),
        [r](FlxTimer& t) {
            PlayState* ps = r->running();
            if (!ps) return;
            // Between loops the tag stays, so the timer can be cancelled. On the last loop it
            // leaves before the report, which lets the script reuse the tag at once.
            if (t.finished) forgetOwn(ps->modchartTimers, r->tag, &t);
            // Built at each tick, unlike a tween's stored arguments, because the number of loops
            // left changes.
            const core::Value args[] = {core::Value(r->tag), core::Value(t.loops),
                                        core::Value(t.loopsLeft())};
            ps->callOnLuas(r->hook, args);
        },
        core::saturatingCast<int>(number(loopsArg, 1)));
    game().modchartTimers.asMap().set(core::Value(tag), core::Value(timer));
}

} // namespace

// Shared body of the single-property doTween functions. funcName serves only the message for an
// object that was not found.
void MarvikLua::oldTweenFunction(const std::string& tag, const core::Value& vars,
                                 const core::Value& tweenValue, double duration, const core::Value& ease,
                                 const std::string& funcName) {
    const core::Value object = prepared(tag, vars);
    if (object.isNull()) {
        report(funcName + ": Couldnt find object: " + text(vars));
        return;
    }
    store(tag, FlxTween::tween(object, tweenValue, duration, reportingOptions(tag, vars, ease)));
}

// Does nothing when the script has no Lua state. The state reference is captured by the two local
// helpers, not by the callbacks they register, so it need only last for this call.
void TweenFunctions::implement(MarvikLua& funk) {
    if (!funk.lua) return;
    llua::State& state = *funk.lua;

    llua::Lua_helper::add_callback(state, "startTween", [](core::Args a) -> core::Value {
        startTween(argAt(a, 0), argAt(a, 1), argAt(a, 2), number(argAt(a, 3)), argAt(a, 4));
        return {};
    });
    auto oneProperty = [&state](const char* name, const char* property) {
        const std::string funcName = name;
        // The callback outlives this function, so it copies the name into a string. The property
        // is kept as a bare pointer, so pass string literals.
        llua::Lua_helper::add_callback(state, name, [funcName, property](core::Args a) -> core::Value {
            const core::Value values = core::Value::object({{property, argAt(a, 2)}});
            MarvikLua::oldTweenFunction(text(argAt(a, 0)), argAt(a, 1), values, number(argAt(a, 3)),
                                        argAt(a, 4), funcName);
            return {};
        });
    };
    oneProperty("doTweenX", "x");
    oneProperty("doTweenY", "y");
    oneProperty("doTweenAngle", "angle");
    oneProperty("doTweenAlpha", "alpha");
    oneProperty("doTweenZoom", "zoom");
    llua::Lua_helper::add_callback(state, "doTweenColor", [](core::Args a) -> core::Value {
        doTweenColor(argAt(a, 0), argAt(a, 1), argAt(a, 2), number(argAt(a, 3)), argAt(a, 4));
        return {};
    });

    // These callbacks hand over all their arguments unread; noteTween picks them out by position.
    auto strumProperty = [&state](const char* name, const char* property) {
        llua::Lua_helper::add_callback(state, name, [property](core::Args a) -> core::Value {
            noteTween(property, a);
            return {};
        });
    };
    strumProperty("noteTweenX", "x");
    strumProperty("noteTweenY", "y");
    strumProperty("noteTweenAngle", "angle");
    strumProperty("noteTweenDirection", "direction");
    strumProperty("noteTweenAlpha", "alpha");

    llua::Lua_helper::add_callback(state, "cancelTween", [](core::Args a) -> core::Value {
        LuaUtils::cancelTween(text(argAt(a, 0)));
        return {};
    });
    llua::Lua_helper::add_callback(state, "runTimer", [](core::Args a) -> core::Value {
        runTimer(argAt(a, 0), argAt(a, 1), argAt(a, 2));
        return {};
    });
    llua::Lua_helper::add_callback(state, "cancelTimer", [](core::Args a) -> core::Value {
        LuaUtils::cancelTimer(text(argAt(a, 0)));
        return {};
    });
}

} // namespace quarvlua
