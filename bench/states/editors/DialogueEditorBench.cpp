// Goal: each of these in at most 4 ms headless (one frame at 240 Hz), on the bundled content: a
// keystroke in the dialogue editor's portrait field (the portrait file read again, its atlas and
// animations rebuilt), a change of line in the dialogue editor, and a stepper change in the
// portrait editor (all three portraits rebuilt).
#include "ManifestResources.hpp"
#include "backend/Controls.hpp"
#include "backend/Paths.hpp"
#include "states/editors/DialogueCharacterEditorState.hpp"
#include "states/editors/DialogueEditorState.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxGame.hpp"
#include "flixel/addons/ui/FlxUIInputText.hpp"
#include "flixel/addons/ui/FlxUINumericStepper.hpp"
#include "flixel/openfl/utils/Assets.hpp"
#include "flixel/system/ContentRoot.hpp"

#include "core/Trace.hpp"
#include "platform/App.hpp"
#include "platform/graphics/null/NullRenderer.hpp"
#include "platform/time/TestClock.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
namespace ui = flixel::addons::ui;
using states::editors::DialogueCharacterEditorState;
using states::editors::DialogueEditorState;
// Opens one of two editors, picked by the function given to EditorBenchGame, and times direct
// calls to its event or text methods. The constructor runs the game for one second of test time;
// after that the loops step no frame, so the results cover the editor's own work without a frame's
// update and drawing. The two event cases alternate between two values, so that each call brings a
// different one. Each rig sets global state that its destructor resets, so rigs must not overlap.
constexpr double kFrame = 1.0 / 240;

// The clock and its scope are declared before the game, so they are in force when it is made and
// still there while the destructor body destroys it.
struct EditorBenchGame {
    // The initialiser list only works out the path; the folder is emptied and filled in the body,
    // before the content root is pointed at it.
    explicit EditorBenchGame(std::function<core::Ref<flixel::FlxState>()> first)
        : root(fs::temp_directory_path() / ("zelq-dialogue-editor-bench-" + std::to_string(::getpid()))) {
        fs::remove_all(root);
        fs::create_directories(root);
        for (const char* folder : {"assets", "manifest"})
            fs::create_directory_symlink(fs::path(ZELQ_SOURCE_DIR) / folder, root / folder);
        platform::setHeadless(true);
        flixel::system::ContentRoot::set(root.string());
        ManifestResources::init();
        ManifestResources::preload();
        backend::Controls::instance = core::make<backend::Controls>();
        // The two rates of 240 match kFrame, the step that is passed in by hand.
        game = core::make<flixel::FlxGame>(0, 0, std::move(first), 240, 240);
        static_cast<platform::NullRenderer&>(game->renderer()).setRecording(false);
        for (int i = 0; i < 240; ++i) { // past the fade-in
            clock.advanceSeconds(kFrame);
            game->step(kFrame);
        }
    }
    ~EditorBenchGame() {
        // Destroyed before the controls and caches are reset, so the open editor can still reach
        // them while it closes.
        game->destroy();
        backend::Controls::instance = nullptr;
        ManifestResources::resetForTests();
        backend::Paths::resetForTests();
        openfl::utils::Assets::resetForTests();
        flixel::system::ContentRoot::reset();
        fs::remove_all(root);
    }
    // S must be the type of the state now open, as the cast result is dereferenced without a test.
    template <class S> S& screen() { return *dynamic_cast<S*>(flixel::FlxG::state()); }

    platform::TestClock clock;
    platform::ScopedClock scope{clock};
    core::LogCapture quiet;
    fs::path root;
    core::Ref<flixel::FlxGame> game;
};

void BM_DialogueEditorPortraitKeystroke(benchmark::State& st) {
    EditorBenchGame g([] { return core::make<DialogueEditorState>(); });
    auto& s = g.screen<DialogueEditorState>();
    const std::string names[2] = {"dad", "bf"};
    int i = 0;
    for (auto _ : st) {
        s.characterInputText->set_text(names[i++ % 2]);
        // The event is passed straight to the editor with the field as its sender, so no key input
        // has to be simulated.
        s.getEvent(ui::FlxUIInputText::CHANGE_EVENT, s.characterInputText.get(), {}, {});
    }
}
BENCHMARK(BM_DialogueEditorPortraitKeystroke)->Unit(benchmark::kMicrosecond);

void BM_DialogueEditorLineChange(benchmark::State& st) {
    EditorBenchGame g([] { return core::make<DialogueEditorState>(); });
    auto& s = g.screen<DialogueEditorState>();
    // Adds a second line for changeText to move to. The index 1 used next relies on the file
    // having opened with a single line.
    s.dialogueFile.dialogue().push(s.copyDefaultLine().data);
    // Sets the new line's portrait explicitly instead of leaving it with the default line's.
    s.dialogueFile.dialogue().at(1).set("portrait", "dad");
    for (auto _ : st)
        s.changeText(1);
}
BENCHMARK(BM_DialogueEditorLineChange)->Unit(benchmark::kMicrosecond);

void BM_PortraitEditorStepperChange(benchmark::State& st) {
    EditorBenchGame g([] { return core::make<DialogueCharacterEditorState>(); });
    auto& s = g.screen<DialogueCharacterEditorState>();
    int i = 0;
    for (auto _ : st) {
        // Alternates between 0 and 10.
        s.xStepper->set_value((i++ % 2) * 10);
        s.getEvent(ui::FlxUINumericStepper::CHANGE_EVENT, s.xStepper.get(), {}, {});
    }
}
BENCHMARK(BM_PortraitEditorStepperChange)->Unit(benchmark::kMicrosecond);

} // namespace
