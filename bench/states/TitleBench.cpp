// Creating the title screen on a return visit, headless, on the bundled content: the image cache
// starts empty (the title clears it itself) and the intro is built at once, so this covers the
// work a first visit does at the one-second mark, decoding the two full-size intro pictures
// included. The goal is well under 500 ms.
#include "ManifestResources.hpp"
#include "backend/Controls.hpp"
#include "backend/CoolUtil.hpp"
#include "backend/Paths.hpp"
#include "states/TitleState.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxGame.hpp"
#include "flixel/FlxState.hpp"
#include "flixel/system/ContentRoot.hpp"
#include "flixel/util/FlxSave.hpp"
#include "platform/App.hpp"
#include "platform/time/TestClock.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

void TitleReturnVisitCreate(benchmark::State& st) {
    platform::setHeadless(true);
    platform::TestClock clock;
    platform::ScopedClock scope(clock);
    const fs::path root = fs::temp_directory_path() / "zelq-title-bench";
    fs::remove_all(root);
    fs::create_directories(root / "saves");
    for (const char* folder : {"assets", "manifest"})
        fs::create_directory_symlink(fs::path(ZELQ_SOURCE_DIR) / folder, root / folder);
    flixel::system::ContentRoot::set(root.string());
    flixel::util::FlxSave::setRoot((root / "saves").string());
    {
        flixel::util::FlxSave save;
        save.bind("marvik", backend::CoolUtil::getSavePath());
        save.data.set("flashing", true);
        save.flush();
        save.destroy();
    }
    ManifestResources::init();
    ManifestResources::preload();
    backend::Controls::instance = core::make<backend::Controls>();
    states::TitleState::initialized = true;

    auto game = core::make<flixel::FlxGame>(0, 0, [] { return core::make<states::TitleState>(); });
    const auto first = std::chrono::steady_clock::now();
    game->step(1.0 / 60);
    // The very first title also reads every picture from disk.
    st.counters["first create ms"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - first).count();
    for (auto _ : st) {
        // Leave the title and drop every picture it used, untimed.
        st.PauseTiming();
        flixel::FlxG::switchState(core::make<flixel::FlxState>());
        clock.advanceSeconds(1.0 / 60);
        game->step(1.0 / 60);
        // As a screen change does: forget what the title listed, then free it.
        backend::Paths::clearStoredMemory();
        backend::Paths::clearUnusedMemory();
        backend::Paths::clearStoredMemory();
        st.ResumeTiming();
        flixel::FlxG::switchState(core::make<states::TitleState>());
        clock.advanceSeconds(1.0 / 60);
        game->step(1.0 / 60);
    }
    game->destroy();
    states::TitleState::resetForTests();
    backend::Controls::instance = nullptr;
    ManifestResources::resetForTests();
    backend::Paths::resetForTests();
    flixel::system::ContentRoot::reset();
    fs::remove_all(root);
}

} // namespace

BENCHMARK(TitleReturnVisitCreate)->Unit(benchmark::kMillisecond);
