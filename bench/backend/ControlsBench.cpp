// What the input actions cost a frame: every property a screen may read, over the default
// bindings, with a keyboard and one gamepad attached and a key held.

#include "backend/ClientPrefs.hpp"
#include "backend/Controls.hpp"
#include "backend/Paths.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/input/gamepad/FlxGamepadManager.hpp"
#include "flixel/input/keyboard/FlxKeyboard.hpp"
#include "platform/KeyCodes.hpp"

#include <benchmark/benchmark.h>

namespace {

// Both input managers are locals that FlxG reaches only through the raw pointers set below, so
// they must outlive each controls call and be unhooked before the function returns.
void BM_ControlsAllPropertiesOneFrame(benchmark::State& state) {
    flixel::input::keyboard::FlxKeyboard keys;
    flixel::input::gamepad::FlxGamepadManager pads;
    pads.addVirtual();
    flixel::FlxG::keys = &keys;
    flixel::FlxG::gamepads = &pads;
    // The key goes down once and nothing in the loop updates the keyboard or the pads, so each
    // iteration queries the same input state.
    keys.onKeyDown(platform::Key::RIGHT);
    auto controls = core::make<backend::Controls>();
    for (auto _ : state) {
        // Adding up the boolean results and passing the sum to DoNotOptimize gives each query a
        // use, so the compiler cannot drop the calls.
        int hits = 0;
        hits += controls->UI_UP_P() + controls->UI_DOWN_P() + controls->UI_LEFT_P() + controls->UI_RIGHT_P();
        hits += controls->NOTE_UP_P() + controls->NOTE_DOWN_P() + controls->NOTE_LEFT_P() +
                controls->NOTE_RIGHT_P();
        hits += controls->UI_UP() + controls->UI_DOWN() + controls->UI_LEFT() + controls->UI_RIGHT();
        hits += controls->NOTE_UP() + controls->NOTE_DOWN() + controls->NOTE_LEFT() + controls->NOTE_RIGHT();
        hits += controls->UI_UP_R() + controls->UI_DOWN_R() + controls->UI_LEFT_R() + controls->UI_RIGHT_R();
        hits += controls->NOTE_UP_R() + controls->NOTE_DOWN_R() + controls->NOTE_LEFT_R() +
                controls->NOTE_RIGHT_R();
        hits += controls->ACCEPT() + controls->BACK() + controls->PAUSE() + controls->RESET() +
                controls->FREEPLAY() + controls->CREDITS() + controls->MODS();
        benchmark::DoNotOptimize(hits);
    }
    // Cleared before keys and pads go out of scope, otherwise FlxG would point at dead stack
    // objects when the next benchmark runs.
    flixel::FlxG::keys = nullptr;
    flixel::FlxG::gamepads = nullptr;
}
BENCHMARK(BM_ControlsAllPropertiesOneFrame);

void BM_SongPathOfAName(benchmark::State& state) {
    // The sample name mixes capitals, spaces and question marks, so the formatter gets more than
    // plain lowercase letters.
    for (auto _ : state)
        benchmark::DoNotOptimize(backend::Paths::formatToSongPath("Who? What? Vorn Hal"));
}
BENCHMARK(BM_SongPathOfAName);

} // namespace
