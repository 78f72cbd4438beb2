#include "flixel/openfl/Lib.hpp"

#include "flixel/openfl/display/Stage.hpp"

#include "core/Reflect.hpp"
#include "platform/time/Clock.hpp"

#include <cmath>
#include <limits>

namespace openfl {

int Lib::getTimer() {
    const double ms = platform::currentClock().nowMs();
    // A clock that has not started yet (or went wrong) reads as the start.
    if (!(ms > 0)) return 0;
    if (ms >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return int(std::floor(ms));
}

display::Stage& Lib::current() { return display::Stage::current(); }

namespace {
// Lib holds only statics; this tag type carries its registration.
struct LibTag : core::Object {};
} // namespace

} // namespace openfl

REFLECT(openfl::LibTag, "openfl.Lib")
    .staticMethod("getTimer", &openfl::Lib::getTimer)
    .staticProperty("current", [] { return core::Ref<openfl::display::DisplayObject>(&openfl::Lib::current()); });
