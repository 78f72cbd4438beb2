// The editors' widgets, headless: one frame of a tab menu as full as the chart
// editor's (update and draw), and one keystroke into a focused input text with
// its text laid out and rasterised again.
#include "flixel/FlxG.hpp"
#include "flixel/FlxGame.hpp"
#include "flixel/addons/ui/FlxUICheckBox.hpp"
#include "flixel/addons/ui/FlxUIDropDownMenu.hpp"
#include "flixel/addons/ui/FlxUIInputText.hpp"
#include "flixel/addons/ui/FlxUINumericStepper.hpp"
#include "flixel/addons/ui/FlxUIState.hpp"
#include "flixel/addons/ui/FlxUITabMenu.hpp"

#include "platform/App.hpp"
#include "platform/KeyCodes.hpp"
#include "platform/graphics/null/NullRenderer.hpp"
#include "platform/time/TestClock.hpp"
#include "platform/window/null/NullWindow.hpp"

#include <benchmark/benchmark.h>

#include <functional>

namespace {

using namespace flixel::addons::ui;

// A state whose content comes from a callback. build must be set before create() runs, because
// calling an empty std::function throws.
struct Screen : FlxUIState {
    std::function<void(Screen&)> build;
    void create() override {
        // The base class sets itself up first, so the callback adds its widgets to a state that is
        // ready.
        FlxUIState::create();
        build(*this);
    }
};

// Returns a game that has already run its first frame, so the state exists and build has been
// called. Callers install their test clock beforehand, so that this first frame runs under it too.
core::Ref<flixel::FlxGame> makeGame(std::function<void(Screen&)> build) {
    platform::setHeadless(true);
    auto game = core::make<flixel::FlxGame>(0, 0, [build] {
        auto s = core::make<Screen>();
        // Set before the state is handed to the game, which calls create() later.
        s->build = build;
        return core::Ref<flixel::FlxState>(s);
    });
    // The cast is unchecked and relies on headless mode having been switched on above, before the
    // game was made. Recording is turned off before the first frame is drawn.
    static_cast<platform::NullRenderer&>(game->renderer()).setRecording(false);
    game->step(1.0 / 60);
    return game;
}

// 90 widgets on the shown tab: 30 check boxes, 20 steppers, 15 input texts, 10
// drop-downs and 15 buttons, with two more tabs behind.
void buildTabs(Screen& s) {
    auto menu = core::make<FlxUITabMenu>(
        nullptr, std::vector<FlxUITabMenu::Tab>{{"song", "Song"}, {"section", "Section"}, {"note", "Note"}});
    menu->resize(300, 600);
    menu->setPosition(640, 20);
    // All three tabs get the full set of widgets, so the menu holds 270 in total, 90 of them on
    // each tab.
    for (const char* name : {"song", "section", "note"}) {
        auto group = core::make<FlxUI>(menu.get());
        // The group names repeat the tab ids given to the menu above; keep the two lists in step.
        group->name = name;
        for (int i = 0; i < 30; ++i)
            group->add(core::make<FlxUICheckBox>(10, 10 + i * 18, "Check box " + std::to_string(i), 100));
        for (int i = 0; i < 20; ++i)
            group->add(core::make<FlxUINumericStepper>(150, 10 + i * 25, 1, i, 0, 999, 0));
        // The fields are only 2 pixels apart, from y 560 up to 532, so they overlap. The layout is
        // there for load, not for looks.
        for (int i = 0; i < 15; ++i)
            group->add(core::make<FlxUIInputText>(10, 560 - i * 2, 120, "text " + std::to_string(i)));
        for (int i = 0; i < 10; ++i)
            group->add(core::make<FlxUIDropDownMenu>(
                150, 520 + i * 2, FlxUIDropDownMenu::makeStrIdLabelArray({"bf", "dad", "gf", "pico"}, true)));
        for (int i = 0; i < 15; ++i)
            group->add(core::make<FlxUIButton>(220, 10 + i * 25, "Button"));
        menu->addGroup(group);
    }
    s.add(menu);
}

void TabMenuFrame(benchmark::State& st) {
    // The clock and its scope are declared before the game, so they are destroyed after it.
    platform::TestClock clock;
    platform::ScopedClock scope(clock);
    auto game = makeGame(buildTabs);
    for (auto _ : st) {
        // The clock moves by the same sixtieth of a second that step() receives, so code reading
        // either one sees the same passage of time.
        clock.advanceSeconds(1.0 / 60);
        game->step(1.0 / 60);
    }
    // Written by hand as 30 + 20 + 15 + 10 + 15 for a single tab; change it together with the
    // loops in buildTabs.
    st.counters["widgets"] = 90;
    game->destroy();
}

void KeystrokeIntoInputText(benchmark::State& st) {
    platform::TestClock clock;
    platform::ScopedClock scope(clock);
    // Filled in by the callback, which captures it by reference. It has a value only once makeGame
    // has run the state's create().
    core::Ref<FlxUIInputText> input;
    auto game = makeGame([&](Screen& s) {
        input = core::make<FlxUIInputText>(10, 10, 300, "Tutorial song name", 8);
        s.add(input);
    });
    // Focus is given after the first frame and before the loop, so the injected keys have a field
    // to go to.
    input->set_hasFocus(true);
    auto& window = static_cast<platform::NullWindow&>(game->window());
    // Starts by typing, so the text goes from 18 characters to 19 and back to 18, and a backspace
    // always has the added letter to remove.
    bool type = true;
    for (auto _ : st) {
        // Typing and rubbing out in turn keeps the text the same length.
        if (type)
            window.injectText("a");
        else
            window.injectKeyDown(platform::Key::BACKSPACE, true);
        type = !type;
        clock.advanceSeconds(1.0 / 60);
        // One frame per injected event, so each iteration handles exactly one keystroke.
        game->step(1.0 / 60);
    }
    game->destroy();
}

} // namespace

BENCHMARK(TabMenuFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(KeystrokeIntoInputText)->Unit(benchmark::kMillisecond);
