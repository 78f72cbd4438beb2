// Goal: a mods-menu frame with 200 mod folders while the dragged row moves every frame, at most
// 4 ms of update and draw submission headless. The opening of the menu on those 200 folders (list
// refresh, 200 rows with their pack.json and icon, the first frame) is reported beside it.
#include "ManifestResources.hpp"
#include "backend/Controls.hpp"
#include "backend/Mods.hpp"
#include "backend/Paths.hpp"
#include "states/ModsMenuState.hpp"

#include "flixel/FlxGame.hpp"
#include "flixel/addons/transition/FlxTransitionableState.hpp"
#include "flixel/openfl/utils/Assets.hpp"
#include "flixel/system/ContentRoot.hpp"

#include "core/FileSystem.hpp"
#include "core/Trace.hpp"
#include "platform/App.hpp"
#include "platform/graphics/null/NullRenderer.hpp"
#include "platform/time/TestClock.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
constexpr int kFolders = 200;
constexpr double kFrame = 1.0 / 60;

// A content root seeing the bundled assets, with 200 mod folders (every other one with a pack.json).
class ModsRoot {
  public:
    ModsRoot() {
        path_ = fs::temp_directory_path() / ("zelq-modsbench-" + std::to_string(::getpid()));
        fs::remove_all(path_);
        fs::create_directories(path_ / "mods");
        for (const char* folder : {"assets", "manifest"})
            fs::create_directory_symlink(fs::path(ZELQ_SOURCE_DIR) / folder, path_ / folder);
        for (int i = 0; i < kFolders; ++i) {
            const fs::path mod = path_ / "mods" / ("mod" + std::to_string(i));
            fs::create_directories(mod);
            if (i % 2 == 0)
                std::ofstream(mod / "pack.json")
                    << "{\"name\": \"Mod number " << i
                    << "\", \"description\": \"A benchmark mod.\", \"color\": [" << i << ", 80, 160]}";
        }
        flixel::system::ContentRoot::set(path_.string());
        ManifestResources::init();
        ManifestResources::preload();
        backend::Controls::instance = core::make<backend::Controls>();
    }
    ~ModsRoot() {
        backend::Controls::instance = nullptr;
        ManifestResources::resetForTests();
        backend::Paths::resetForTests();
        backend::Mods::resetForTests();
        openfl::utils::Assets::resetForTests();
        flixel::system::ContentRoot::reset();
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }

  private:
    fs::path path_;
};

core::Ref<flixel::FlxGame> openMenu() {
    flixel::addons::transition::FlxTransitionableState::skipNextTransIn = true;
    flixel::addons::transition::FlxTransitionableState::skipNextTransOut = true;
    auto game = core::make<flixel::FlxGame>(
        0, 0, [] { return core::make<states::ModsMenuState>(); }, 60, 60);
    static_cast<platform::NullRenderer&>(game->renderer()).setRecording(false);
    game->step(kFrame);
    return game;
}

void BM_ModsMenuDragFrame200Mods(benchmark::State& st) {
    platform::setHeadless(true);
    platform::TestClock clock;
    platform::ScopedClock scope(clock);
    core::LogCapture quiet;
    ModsRoot root;
    auto game = openMenu();
    auto* menu = dynamic_cast<states::ModsMenuState*>(flixel::FlxG::state());
    if (!menu) {
        st.SkipWithError("the mods menu did not open");
        return;
    }
    menu->holdingMod = true;
    int target = 0;
    for (auto _ : st) {
        // The dragged row crosses onto the next row every frame, wrapping at the end.
        target = (menu->curSelectedMod + 1) % kFolders;
        menu->moveModToPosition(std::nullopt, target);
        clock.advanceSeconds(kFrame);
        game->step(kFrame);
    }
    st.counters["rows"] = static_cast<double>(menu->modsList.all.size());
    game->destroy();
}
BENCHMARK(BM_ModsMenuDragFrame200Mods)->Unit(benchmark::kMicrosecond);

void BM_ModsMenuOpen200Mods(benchmark::State& st) {
    platform::setHeadless(true);
    platform::TestClock clock;
    platform::ScopedClock scope(clock);
    core::LogCapture quiet;
    ModsRoot root;
    for (auto _ : st) {
        auto game = openMenu();
        st.PauseTiming();
        game->destroy();
        game = nullptr;
        st.ResumeTiming();
    }
}
BENCHMARK(BM_ModsMenuOpen200Mods)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
