/*
 * Counts the frames of the last second and shows the rate with the memory in use. __enterFrame
 * stamps the frame, drops old stamps, derives currentFPS and then calls updateText, which starts
 * out as defaultUpdateText.
 */
#include "debug/FPSCounter.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/openfl/text/TextFormat.hpp"
#include "flixel/util/FlxStringUtil.hpp"

#include "core/Reflect.hpp"
#include "platform/App.hpp"
#include "platform/system/MemoryInfo.hpp"
#include "platform/time/Clock.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace debug {

FPSCounter::FPSCounter(double px, double py, std::uint32_t color) {
    x = px;
    y = py;
    selectable = false;
    mouseEnabled = false;
    // The text format is set before the first text. The field grows rightwards from a fixed left
    // edge, and multiline lets the memory figure stand on its own row.
    set_defaultTextFormat(core::make<openfl::text::TextFormat>("_sans", 14, color));
    set_autoSize(openfl::text::TextFieldAutoSize::LEFT);
    multiline = true;
    set_text("FPS: ");
    updateText = [this] { defaultUpdateText(); };
}

FPSCounter::~FPSCounter() = default;

double FPSCounter::get_memoryMegas() const {
    if (memory) return static_cast<double>(memory->residentBytes());
    if (platform::App* app = platform::App::current()) return static_cast<double>(app->memory().residentBytes());
    // Created on the first call that finds neither an assigned source nor a running App, then
    // reused.
    static platform::ProcMemoryInfo proc;
    return static_cast<double>(proc.residentBytes());
}

void FPSCounter::__enterFrame(double deltaMs) {
    TextField::__enterFrame(deltaMs);
    // Once more than 1000 ms have gathered, one frame passes without a stamp or a text update, and
    // its own time is not added to the sum.
    if (deltaTimeout > 1000) {
        deltaTimeout = 0;
        return;
    }
    const double now = std::max(0.0, platform::currentClock().nowMs());
    times.push_back(now);
    while (!times.empty() && times.front() < now - 1000) times.pop_front();
    // A stamp exactly 1000 ms old is kept, so steady frames 10 ms apart leave 101 stamps; with an
    // update rate of 100 the cap shows 100.
    currentFPS = std::min(static_cast<int>(times.size()), flixel::FlxG::updateFramerate());
    if (updateText) {
        // A script's replacement may replace itself while it runs.
        auto update = updateText;
        update();
    }
    deltaTimeout += deltaMs;
}

void FPSCounter::defaultUpdateText() {
    set_text("FPS: " + std::to_string(currentFPS) + "\nMemory: " +
             flixel::util::FlxStringUtil::formatBytes(get_memoryMegas()));
    set_textColor(0xFFFFFFFFu);
    // At a draw rate of 60 the text turns red at 29 and is white at 30. White is set first so the
    // colour recovers.
    if (flixel::FlxG::drawFramerate() * 0.5 > currentFPS) set_textColor(0xFFFF0000u);
}

void FPSCounter::destroy() {
    // Lets go of whatever a script's replacement captured; __enterFrame checks for an empty
    // function before calling it.
    updateText = nullptr;
    TextField::destroy();
}

} // namespace debug

using debug::FPSCounter;

// Scripts get `times` as a copied list, so changing it does not alter the counter's stamps.
REFLECT(FPSCounter, "debug.FPSCounter", openfl::text::TextField)
    // Left-out (or null) arguments take the constructor's own defaults, not zero.
    .ctorFn([](core::Args args) -> core::Value {
        const auto given = [&args](std::size_t i) { return i < args.size() && !args[i].isNull(); };
        for (std::size_t i = 0; i < 3; ++i) {
            if (given(i) && !args[i].isNumber()) return {};
        }
        const double x = given(0) ? args[0].toFloat() : 10;
        const double y = given(1) ? args[1].toFloat() : 10;
        // The cast keeps the bits of a negative number, so -1 becomes 0xFFFFFFFF.
        const auto color = static_cast<std::uint32_t>(given(2) ? args[2].toInt() : 0x000000);
        return core::Value(core::make<FPSCounter>(x, y, color));
    })
    .field("currentFPS", &FPSCounter::currentFPS, core::ReadOnly)
    .field("deltaTimeout", &FPSCounter::deltaTimeout)
    .field("updateText", &FPSCounter::updateText)
    .property("times", [](FPSCounter& self) { return std::vector<double>(self.times.begin(), self.times.end()); })
    .property("memoryMegas", &FPSCounter::get_memoryMegas)
    .method("get_memoryMegas", &FPSCounter::get_memoryMegas);
