/*
 * Registers the signal without arguments and the one taking two ints for scripts, passing handlers
 * on as script values. The value is kept beside the wrapped call, which is how remove and has find
 * the same function again.
 */
#include "flixel/util/FlxSignal.hpp"

#include "core/Reflect.hpp"

namespace flixel::util {
namespace {
using GameResizedSignal = FlxTypedSignal<int, int>;
} // namespace
} // namespace flixel::util

using flixel::util::FlxSignal;
using flixel::util::GameResizedSignal;

// A function already on the list keeps its slot, so addOnce after add leaves it permanent.
REFLECT(FlxSignal, "flixel.util.FlxSignal")
    .ctor<>()
    .method("add", [](FlxSignal& s, const core::Value& fn) { s.addValue(fn); })
    .method("addOnce", [](FlxSignal& s, const core::Value& fn) { s.addValue(fn, true); })
    .method("remove", [](FlxSignal& s, const core::Value& fn) { s.removeValue(fn); })
    .method("has", [](FlxSignal& s, const core::Value& fn) { return s.hasValue(fn); })
    .method("removeAll", &FlxSignal::removeAll)
    .method("dispatch", [](FlxSignal& s) { s.dispatch(); });

// The alias avoids writing FlxTypedSignal<int, int> here, whose comma would split the macro's
// arguments.
REFLECT(GameResizedSignal, "flixel.util.FlxTypedSignal")
    .method("add", [](GameResizedSignal& s, const core::Value& fn) { s.addValue(fn); })
    .method("addOnce", [](GameResizedSignal& s, const core::Value& fn) { s.addValue(fn, true); })
    .method("remove", [](GameResizedSignal& s, const core::Value& fn) { s.removeValue(fn); })
    .method("has", [](GameResizedSignal& s, const core::Value& fn) { return s.hasValue(fn); })
    .method("removeAll", &GameResizedSignal::removeAll)
    .method("dispatch", [](GameResizedSignal& s, int w, int h) { s.dispatch(w, h); });
