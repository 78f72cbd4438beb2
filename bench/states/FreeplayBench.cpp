// Goal: with 500 songs, a freeplay frame at 240 Hz in which the held right key moves the
// selection, and updateTexts in a steady frame, each in at most 4 ms headless (one frame at
// 240 Hz). The content is the bundled one with a single week of 500 songs in place of its weeks.
#include "ManifestResources.hpp"
#include "backend/Controls.hpp"
#include "backend/Paths.hpp"
#include "states/FreeplayState.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxGame.hpp"
#include "flixel/openfl/utils/Assets.hpp"
#include "flixel/system/ContentRoot.hpp"

#include "core/FileSystem.hpp"
#include "core/Trace.hpp"
#include "platform/App.hpp"
#include "platform/KeyCodes.hpp"
#include "platform/graphics/null/NullRenderer.hpp"
#include "platform/time/TestClock.hpp"
#include "platform/window/null/NullWindow.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
constexpr double kFrame = 1.0 / 240;

// The bundled assets with one week of `count` songs as the only week.
fs::path contentWithSongs(int count) {
    const fs::path source(ZELQ_SOURCE_DIR);
    const fs::path root = fs::temp_directory_path() / ("zelq-freeplay-bench-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "assets/shared/weeks");
    fs::create_directory_symlink(source / "manifest", root / "manifest");
    for (const auto& entry : fs::directory_iterator(source / "assets"))
        if (entry.path().filename() != "shared")
            fs::create_directory_symlink(entry.path(), root / "assets" / entry.path().filename());
    for (const auto& entry : fs::directory_iterator(source / "assets/shared"))
        if (entry.path().filename() != "weeks")
            fs::create_directory_symlink(entry.path(), root / "assets/shared" / entry.path().filename());
    std::string songs;
    for (int i = 1; i <= count; ++i)
        songs += std::string(i > 1 ? ", " : "") + "[\"Song " + std::to_string(i) + "\", \"dad\", [1, 2, 3]]";
    std::ofstream(root / "assets/shared/weeks/many.json")
        << "{\"songs\": [" << songs << "], \"startUnlocked\": true}";
    std::ofstream(root / "assets/shared/weeks/weekList.txt") << "many\n";
    return root;
}

struct FreeplayBenchGame {
    FreeplayBenchGame() : root(contentWithSongs(500)) {
        platform::setHeadless(true);
        flixel::system::ContentRoot::set(root.string());
        ManifestResources::init();
        ManifestResources::preload();
        backend::Controls::instance = core::make<backend::Controls>();
        game = core::make<flixel::FlxGame>(
            0, 0, [] { return core::make<states::FreeplayState>(); }, 240, 240);
        static_cast<platform::NullRenderer&>(game->renderer()).setRecording(false);
        run(1.0); // past the fade-in; the eased selection has settled
    }
    ~FreeplayBenchGame() {
        game->destroy();
        states::FreeplayState::resetForTests();
        backend::Controls::instance = nullptr;
        ManifestResources::resetForTests();
        backend::Paths::resetForTests();
        openfl::utils::Assets::resetForTests();
        flixel::system::ContentRoot::reset();
        fs::remove_all(root);
    }
    void step() {
        clock.advanceSeconds(kFrame);
        game->step(kFrame);
    }
    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i)
            step();
    }
    states::FreeplayState& screen() { return *dynamic_cast<states::FreeplayState*>(flixel::FlxG::state()); }

    platform::TestClock clock;
    platform::ScopedClock scope{clock};
    core::LogCapture quiet;
    fs::path root;
    core::Ref<flixel::FlxGame> game;
};

void BM_FreeplayHeldRightFrame500Songs(benchmark::State& st) {
    FreeplayBenchGame g;
    static_cast<platform::NullWindow&>(g.game->window()).injectKeyDown(platform::Key::RIGHT, false);
    g.run(0.7);
    int moves = 0;
    for (auto _ : st) {
        const int before = states::FreeplayState::curSelected;
        // Just short of the next tenth of the hold, so this frame repeats the step.
        g.screen().holdTime = 0.599;
        g.step();
        moves += states::FreeplayState::curSelected != before;
    }
    st.counters["moved"] = benchmark::Counter(moves, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FreeplayHeldRightFrame500Songs)->Unit(benchmark::kMicrosecond);

void BM_FreeplayUpdateTextsSteady500Songs(benchmark::State& st) {
    FreeplayBenchGame g;
    states::FreeplayState& fp = g.screen();
    // Mid-list, with the eased position settled: eight rows on.
    states::FreeplayState::curSelected = 250;
    fp.lerpSelected = 250;
    fp.updateTexts(static_cast<float>(kFrame));
    for (auto _ : st)
        fp.updateTexts(static_cast<float>(kFrame));
    st.counters["visible"] = static_cast<double>(fp._lastVisibles.size());
}
BENCHMARK(BM_FreeplayUpdateTextsSteady500Songs)->Unit(benchmark::kMicrosecond);

} // namespace
