// Goal: in the character editor on a sprite-sheet character of 30 animations of 8 frames, an idle
// frame (update and draw submission), a frame with an S press (next animation), and frames with
// Add/Update, "Reload Image", a scale step, "Reload Char", a choice of a second such character in
// the drop-down and "Make Ghost", each in at most 4 ms headless. The characters live in a temporary
// content root over the bundled assets.
#include "ManifestResources.hpp"
#include "backend/Controls.hpp"
#include "backend/Paths.hpp"
#include "states/editors/CharacterEditorState.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxGame.hpp"
#include "flixel/addons/ui/FlxUIInputText.hpp"
#include "flixel/addons/ui/FlxUINumericStepper.hpp"
#include "flixel/openfl/utils/Assets.hpp"
#include "flixel/system/ContentRoot.hpp"

#include "core/FileSystem.hpp"
#include "core/Trace.hpp"
#include "platform/App.hpp"
#include "platform/KeyCodes.hpp"
#include "platform/graphics/Image.hpp"
#include "platform/graphics/null/NullRenderer.hpp"
#include "platform/time/TestClock.hpp"
#include "platform/window/null/NullWindow.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
// Builds a throwaway content root, opens the editor in a game stepped by hand on a manual clock,
// and times one editor action per benchmark. Each benchmark constructs its own EditorBenchGame
// before its loop, so set-up stays out of the timing, and reaches the editor through editor().
// Each loop also steps the game, so an action is measured together with the frame that follows it.
// The content root, controls and resource caches are global, so only one rig may exist at a time
// and its destructor has to reset them for the next benchmark.
constexpr double kFrame = 1.0 / 60;
// kCell must stay equal to the literal 64 in the atlas text below. More than ten frames would also
// change the shape of the names, since the frame number is written as "000" plus its digits.
constexpr int kAnims = 30, kFrames = 8, kCell = 64;

// The process id in the folder name keeps two runs at the same time apart. Assets and manifest are
// only linked, while mods is a real folder, so the generated files land in the temporary root and
// not in the source tree.
fs::path contentWithCharacter() {
    const fs::path source(ZELQ_SOURCE_DIR);
    const fs::path root = fs::temp_directory_path() / ("zelq-chareditor-bench-" + std::to_string(::getpid()));
    fs::remove_all(root);
    // Creates the root itself as well, which has to exist before the links below are made in it.
    fs::create_directories(root / "mods/images");
    fs::create_directories(root / "mods/characters");
    fs::create_directory_symlink(source / "assets", root / "assets");
    fs::create_directory_symlink(source / "manifest", root / "manifest");

    // One RGBA sheet of 512 by 1920 pixels, a row per animation and a column per frame, with each
    // byte set to 160. The cast comes before the last factors so that the product is computed as
    // size_t.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kCell * kFrames) * kCell * kAnims * 4, 160);
    platform::Image::savePng((root / "mods/images/many.png").string(), kCell * kFrames, kCell * kAnims,
                             rgba.data());
    std::string xml = "<TextureAtlas imagePath=\"many.png\">", anims;
    for (int a = 0; a < kAnims; ++a) {
        // Frame 3 of animation 2, for example, is named pose20003 and sits at x 192, y 128.
        for (int f = 0; f < kFrames; ++f)
            xml += "<SubTexture name=\"pose" + std::to_string(a) + "000" + std::to_string(f) + "\" x=\"" +
                   std::to_string(f * kCell) + "\" y=\"" + std::to_string(a * kCell) +
                   "\" width=\"64\" height=\"64\"/>";
        // The comma goes before each entry but the first, which keeps the joined text a valid JSON
        // list.
        anims += std::string(a ? "," : "") + "{\"anim\": \"anim" + std::to_string(a) +
                 "\", \"name\": \"pose" + std::to_string(a) +
                 " \", \"fps\": 24, \"loop\": true, \"indices\": [], \"offsets\": [1, 2]}";
    }
    // The unnamed stream is closed at the end of the statement, so the text is on disk before the
    // editor is opened.
    std::ofstream(root / "mods/images/many.xml") << xml << "</TextureAtlas>";
    // Both characters share the sheet and the animation list, so switching between them costs the
    // same in either direction.
    for (const char* name : {"many", "many2"})
        std::ofstream(root / "mods/characters" / (std::string(name) + ".json"))
            << "{\"image\": \"many\", \"animations\": [" << anims
            << "], \"scale\": 1, \"healthicon\": \"face\"}";
    return root;
}

// Members are built in the order they are declared, so the test clock is in force before the game
// is made, and it outlives the destructor body that destroys the game.
struct EditorBenchGame {
    EditorBenchGame() : root(contentWithCharacter()) {
        platform::setHeadless(true);
        flixel::system::ContentRoot::set(root.string());
        ManifestResources::init();
        ManifestResources::preload();
        backend::Controls::instance = core::make<backend::Controls>();
        game = core::make<flixel::FlxGame>(
            0, 0,
            [] { return core::make<states::editors::CharacterEditorState>(std::string("many"), false); }, 60,
            60);
        // The cast is unchecked and relies on headless mode having been set before the game was
        // made.
        static_cast<platform::NullRenderer&>(game->renderer()).setRecording(false);
        run(1.0); // past the fade-in
    }
    // The game goes first, while the controls, caches and content folder it was using still exist;
    // the folder is deleted last.
    ~EditorBenchGame() {
        game->destroy();
        backend::Controls::instance = nullptr;
        ManifestResources::resetForTests();
        backend::Paths::resetForTests();
        openfl::utils::Assets::resetForTests();
        flixel::system::ContentRoot::reset();
        fs::remove_all(root);
    }
    // The clock moves by the same amount as the frame is told, so code reading either one sees the
    // same time pass.
    void step() {
        clock.advanceSeconds(kFrame);
        game->step(kFrame);
    }
    // The frame count is cut to a whole number: 0.02 seconds gives one step, not two.
    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i)
            step();
    }
    platform::NullWindow& window() { return static_cast<platform::NullWindow&>(game->window()); }
    // Valid only while the character editor is the current state, because the cast result is
    // dereferenced directly.
    states::editors::CharacterEditorState& editor() {
        return *dynamic_cast<states::editors::CharacterEditorState*>(flixel::FlxG::state());
    }

    platform::TestClock clock;
    platform::ScopedClock scope{clock};
    core::LogCapture quiet;
    fs::path root;
    core::Ref<flixel::FlxGame> game;
};

void BM_CharacterEditorIdleFrame(benchmark::State& st) {
    EditorBenchGame g;
    for (auto _ : st)
        g.step();
}
BENCHMARK(BM_CharacterEditorIdleFrame)->Unit(benchmark::kMicrosecond);

void BM_CharacterEditorNextAnimationFrame(benchmark::State& st) {
    EditorBenchGame g;
    for (auto _ : st) {
        g.window().injectKeyDown(platform::Key::S, false);
        g.step();
        st.PauseTiming();
        // The release gets an untimed frame of its own, so the next pass starts with the key up
        // and its key down is a new press.
        g.window().injectKeyUp(platform::Key::S);
        g.step();
        st.ResumeTiming();
    }
    st.counters["current"] = g.editor().curAnim;
}
BENCHMARK(BM_CharacterEditorNextAnimationFrame)->Unit(benchmark::kMicrosecond);

void BM_CharacterEditorAddUpdateFrame(benchmark::State& st) {
    EditorBenchGame g;
    auto& e = g.editor();
    int i = 0;
    for (auto _ : st) {
        // Updating an existing record: it moves last, so the list keeps 30 lines.
        e.animationInputText->set_text("anim" + std::to_string(i++ % kAnims));
        // The index has already moved on here, so anim0 is given "pose1 " and anim29 is given
        // "pose0 ".
        e.animationNameInputText->set_text("pose" + std::to_string(i % kAnims) + " ");
        e.addOrUpdateAnimation();
        g.step();
    }
}
BENCHMARK(BM_CharacterEditorAddUpdateFrame)->Unit(benchmark::kMicrosecond);

void BM_CharacterEditorReloadImageFrame(benchmark::State& st) {
    EditorBenchGame g;
    for (auto _ : st) {
        g.editor().reloadImage();
        g.step();
    }
}
BENCHMARK(BM_CharacterEditorReloadImageFrame)->Unit(benchmark::kMicrosecond);

void BM_CharacterEditorScaleStepFrame(benchmark::State& st) {
    EditorBenchGame g;
    auto& e = g.editor();
    int i = 0;
    for (auto _ : st) {
        e.scaleStepper->set_value(i++ % 2 ? 1.1 : 1.0);
        e.getEvent(flixel::addons::ui::FlxUINumericStepper::CHANGE_EVENT, e.scaleStepper.get(), {}, {});
        g.step();
    }
}
BENCHMARK(BM_CharacterEditorScaleStepFrame)->Unit(benchmark::kMicrosecond);

void BM_CharacterEditorReloadCharFrame(benchmark::State& st) {
    EditorBenchGame g;
    for (auto _ : st) {
        g.editor().reloadCharacter();
        g.step();
    }
}
BENCHMARK(BM_CharacterEditorReloadCharFrame)->Unit(benchmark::kMicrosecond);

void BM_CharacterEditorChooseCharacterFrame(benchmark::State& st) {
    EditorBenchGame g;
    auto& e = g.editor();
    // Returns the position as text, the form the drop-down handler takes. A name not in the list
    // would give the list's size, one past the last valid index.
    auto indexOf = [&](const std::string& name) {
        const auto& list = e.characterList;
        return std::to_string(std::find(list.begin(), list.end(), name) - list.begin());
    };
    int i = 0;
    for (auto _ : st) {
        // The editor opened on "many", so starting with "many2" makes the first choice a real
        // change too.
        e.onCharacterChosen(indexOf(i++ % 2 ? "many" : "many2"));
        g.step();
    }
}
BENCHMARK(BM_CharacterEditorChooseCharacterFrame)->Unit(benchmark::kMicrosecond);

void BM_CharacterEditorMakeGhostFrame(benchmark::State& st) {
    EditorBenchGame g;
    for (auto _ : st) {
        g.editor().makeGhost();
        g.step();
    }
}
BENCHMARK(BM_CharacterEditorMakeGhostFrame)->Unit(benchmark::kMicrosecond);

} // namespace
