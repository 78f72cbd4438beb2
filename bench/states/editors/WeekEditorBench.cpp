// The editing steps of the week editor's pages and the menu character editor, each with the frame
// that follows it: a keystroke in a week-character field that changes the name (a menu character
// file is read and its atlas cut), a keystroke in the songs field of a 30-song week, a selection
// change on a 30-song freeplay page, and a slot change in the menu character editor. The goal is
// 4 ms for each, the frame budget at 240 Hz.
#include "ManifestResources.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/Controls.hpp"
#include "backend/Paths.hpp"
#include "backend/WeekData.hpp"
#include "objects/MenuCharacter.hpp"
#include "states/editors/MenuCharacterEditorState.hpp"
#include "states/editors/WeekEditorFreeplayState.hpp"
#include "states/editors/WeekEditorState.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxGame.hpp"
#include "flixel/FlxState.hpp"
#include "flixel/addons/ui/FlxUIInputText.hpp"
#include "flixel/openfl/utils/Assets.hpp"
#include "flixel/system/ContentRoot.hpp"

#include "platform/App.hpp"
#include "platform/graphics/null/NullRenderer.hpp"
#include "platform/time/TestClock.hpp"

#include "core/Trace.hpp"

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

namespace {

using core::Value;
using states::editors::MenuCharacterEditorState;
using states::editors::WeekEditorFreeplayState;
using states::editors::WeekEditorState;

// A headless game on the bundled content showing the state `make` gives, past its fade-in.
class Rig {
  public:
    // The clock, its scope and the log capture are members, so they are already in place when this
    // body runs and the game is built under the test clock from its first moment. The controls are
    // set before the game, whose states may need them.
    explicit Rig(flixel::FlxG::StateFactory make) {
        platform::setHeadless(true);
        flixel::system::ContentRoot::set(ZELQ_SOURCE_DIR);
        ManifestResources::init();
        ManifestResources::preload();
        backend::ClientPrefs::resetForTests();
        backend::Controls::instance = core::make<backend::Controls>();
        game_ = core::make<flixel::FlxGame>(0, 0, std::move(make));
        static_cast<platform::NullRenderer&>(game_->renderer()).setRecording(false);
        // 60 steps of 1/60 s make one second of game time, spent here so that no benchmark times
        // it.
        for (int i = 0; i < 60; ++i)
            step();
    }
    // The body runs before the members are destroyed, so the game is torn down while the test
    // clock is still in force. The resets then clear what is static and would carry over into the
    // next benchmark.
    ~Rig() {
        game_->destroy();
        backend::Controls::instance = nullptr;
        backend::ClientPrefs::resetForTests();
        ManifestResources::resetForTests();
        backend::Paths::resetForTests();
        openfl::utils::Assets::resetForTests();
        flixel::system::ContentRoot::reset();
        // The file name is a static of the editor and outlives the state, so it is put back by
        // hand.
        WeekEditorState::weekFileName = "week1";
    }
    // Clock and game move by the same amount, so code that reads the time and code that uses the
    // elapsed value agree.
    void step() {
        clock_.advanceSeconds(1.0 / 60);
        game_->step(1.0 / 60);
    }
    // Gives null when another kind of state is showing; the benchmarks test for that and skip with
    // an error.
    template <class S> S* screen() const { return dynamic_cast<S*>(flixel::FlxG::state()); }

  private:
    // The order of these members matters: scope_ refers to clock_, so clock_ must be built before
    // it and destroyed after it. game_ comes last and is therefore released first.
    platform::TestClock clock_;
    platform::ScopedClock scope_{clock_};
    core::LogCapture quiet_;
    core::Ref<flixel::FlxGame> game_;
};

// Starts from the default week and replaces its songs with 30 entries, "Song Number 0" to "Song
// Number 29", each a name, a character and an array of three numbers.
Value thirtySongWeek() {
    Value week = backend::WeekData::createWeekFile();
    Value songs = Value::array();
    for (int i = 0; i < 30; ++i)
        songs.push(Value::array({"Song Number " + std::to_string(i), "dad", Value::array({146, 113, 253})}));
    week.set("songs", songs);
    return week;
}

// Does by hand what typing does: the field gets its new text first, then the state gets the change
// event, so a handler sees the same text in the field and in the event.
template <class S>
void type(S& s, const core::Ref<flixel::addons::ui::FlxUIInputText>& field, const std::string& text) {
    field->set_text(text);
    s.getEvent(flixel::addons::ui::FlxUIInputText::CHANGE_EVENT, field.get(), Value(text), Value());
}

void BM_WeekCharacterKeystroke(benchmark::State& state) {
    Rig rig([] { return core::Ref<flixel::FlxState>(core::make<WeekEditorState>()); });
    auto* s = rig.screen<WeekEditorState>();
    if (!s) return state.SkipWithError("no week editor");
    bool gf = false;
    for (auto _ : state) {
        // The name flips on every pass, "gf" first and then "dad", because typing the same name
        // again would not be a change and would leave out the work to be measured.
        gf = !gf;
        type(*s, s->opponentInputText, gf ? "gf" : "dad");
        rig.step();
    }
    // gf still holds the last choice, so this checks that the character on screen followed the
    // last keystroke. If it did not, the timings are marked as an error.
    if (s->grpWeekCharacters->members[0]->character != (gf ? "gf" : "dad")) state.SkipWithError("no change");
}
BENCHMARK(BM_WeekCharacterKeystroke)->Unit(benchmark::kMicrosecond);

void BM_SongsKeystrokeIn30SongWeek(benchmark::State& state) {
    const Value week = thirtySongWeek();
    Rig rig([week] { return core::Ref<flixel::FlxState>(core::make<WeekEditorState>(week)); });
    auto* s = rig.screen<WeekEditorState>();
    if (!s) return state.SkipWithError("no week editor");
    // The field's own starting text is the base, so the benchmark need not know how the editor
    // joins the names.
    const std::string names = s->songsInputText->get_text();
    bool extra = false;
    for (auto _ : state) {
        // One letter is added on odd passes and taken away on even ones, so every event brings a
        // different text while the field never grows by more than that letter.
        extra = !extra;
        type(*s, s->songsInputText, extra ? names + "x" : names);
        rig.step();
    }
    // Read after the loop, so the report shows how many songs the week holds once the edits are
    // done.
    state.counters["songs"] = s->weekFile.get("songs").length();
}
BENCHMARK(BM_SongsKeystrokeIn30SongWeek)->Unit(benchmark::kMicrosecond);

void BM_FreeplaySelectionIn30SongWeek(benchmark::State& state) {
    const Value week = thirtySongWeek();
    Rig rig([week] { return core::Ref<flixel::FlxState>(core::make<WeekEditorFreeplayState>(week)); });
    auto* p = rig.screen<WeekEditorFreeplayState>();
    if (!p) return state.SkipWithError("no freeplay page");
    // The timed part is the selection change together with the frame after it, so work put off
    // until the next update or draw is counted too.
    for (auto _ : state) {
        p->changeSelection(1);
        rig.step();
    }
}
BENCHMARK(BM_FreeplaySelectionIn30SongWeek)->Unit(benchmark::kMicrosecond);

void BM_MenuCharacterSlotChange(benchmark::State& state) {
    Rig rig([] { return core::Ref<flixel::FlxState>(core::make<MenuCharacterEditorState>()); });
    auto* s = rig.screen<MenuCharacterEditorState>();
    if (!s) return state.SkipWithError("no menu character editor");
    int slot = 0;
    for (auto _ : state) {
        // The slots run 1, 2, 0, 1 and so on, so each pass picks a slot other than the one before.
        slot = (slot + 1) % 3;
        // updateCharTypeBox takes no argument, so the slot has to be stored before the call.
        s->curTypeSelected = slot;
        s->updateCharTypeBox();
        rig.step();
    }
}
BENCHMARK(BM_MenuCharacterSlotChange)->Unit(benchmark::kMicrosecond);

} // namespace
