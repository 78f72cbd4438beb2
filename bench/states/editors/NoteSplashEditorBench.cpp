// Goal: one keystroke in the note splash editor's animation-name field, which rebuilds every
// animation of the four splashes, in at most 4 ms headless (one frame at 240 Hz), on a skin of 9
// variants. The content is the bundled one with that skin beside the bundled splashes.
#include "ManifestResources.hpp"
#include "backend/Controls.hpp"
#include "backend/Paths.hpp"
#include "states/editors/NoteSplashDebugState.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxGame.hpp"
#include "flixel/addons/ui/FlxUIInputText.hpp"
#include "flixel/lime/utils/AssetLibrary.hpp"
#include "flixel/openfl/utils/Assets.hpp"
#include "flixel/system/ContentRoot.hpp"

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
// The step in seconds used for both the clock and the game, so the 240 settling steps in the
// benchmark add up to one second of game time.
constexpr double kFrame = 1.0 / 240;

// The bundled tree with a copied splash folder holding a 9-variant skin "nine".
fs::path contentWithNineVariants() {
    const fs::path source(ZELQ_SOURCE_DIR);
    // The process id in the name keeps two runs at the same time from sharing a tree. A folder
    // left under the same name is removed first, so the copy and the links never meet old entries.
    const fs::path root =
        fs::temp_directory_path() / ("zelq-splash-editor-bench-" + std::to_string(::getpid()));
    fs::remove_all(root);
    // The comma expression creates root while the arguments are evaluated, so the folder exists by
    // the time the link is made in it.
    fs::create_directory_symlink(source / "manifest", (fs::create_directories(root), root / "manifest"));
    // Parents come before children. Each level becomes a real folder whose entries are linked one
    // by one, which lets a single folder deep in the tree differ from the source without copying
    // the rest.
    for (const char* level : {"assets", "assets/shared", "assets/shared/images"}) {
        fs::create_directories(root / level);
        for (const auto& entry : fs::directory_iterator(source / level)) {
            const fs::path rel = fs::path(level) / entry.path().filename();
            // These two are the next levels of the outer loop and must be real folders. A link
            // here would lead the later steps back into the source tree.
            if (rel == "assets/shared" || rel == "assets/shared/images") continue;
            // Copied, not linked, because nine.png and nine.xml are written into this folder and
            // must not land in the source tree.
            if (rel == "assets/shared/images/noteSplashes")
                fs::copy(entry.path(), root / rel, fs::copy_options::recursive);
            else if (entry.is_directory())
                fs::create_directory_symlink(entry.path(), root / rel);
            else
                fs::create_symlink(entry.path(), root / rel);
        }
    }
    const fs::path dir = root / "assets/shared/images/noteSplashes";
    fs::copy_file(dir / "noteSplashes.png", dir / "nine.png");
    std::ofstream xml(dir / "nine.xml");
    xml << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TextureAtlas imagePath=\"nine.png\">\n";
    // 9 variants of 4 colours with 4 frames each give 144 entries. Variant 1 of purple starts with
    // "note splash purple 10000", its number followed by a four-digit frame index.
    for (int n = 1; n <= 9; ++n)
        for (const char* colour : {"purple", "blue", "green", "red"})
            for (int f = 0; f < 4; ++f)
                xml << "\t<SubTexture name=\"note splash " << colour << " " << n << "000" << f
                    << "\" x=\"0\" y=\"0\" width=\"100\" height=\"100\"/>\n";
    xml << "</TextureAtlas>\n";
    // The stream is flushed and closed as it goes out of scope here, so the atlas is complete on
    // disk before the caller loads it.
    return root;
}

void BM_NoteSplashEditorNameKeystroke9Variants(benchmark::State& st) {
    const fs::path root = contentWithNineVariants();
    platform::TestClock clock;
    platform::ScopedClock scope{clock};
    core::LogCapture quiet;
    platform::setHeadless(true);
    flixel::system::ContentRoot::set(root.string());
    ManifestResources::init();
    ManifestResources::preload();
    // The manifest is a link to the bundled one, which does not list the new skin, so its image
    // and its atlas text are registered by hand, with the id and the path the same.
    if (auto library = openfl::utils::Assets::getLibrary("default"))
        for (const char* ext : {".png", ".xml"})
            library->addAsset(std::string("assets/shared/images/noteSplashes/nine") + ext,
                              std::string("assets/shared/images/noteSplashes/nine") + ext,
                              std::string(ext) == ".png" ? lime::utils::AssetType::IMAGE
                                                         : lime::utils::AssetType::TEXT);
    backend::Controls::instance = core::make<backend::Controls>();
    auto game = core::make<flixel::FlxGame>(
        0, 0, [] { return core::make<states::editors::NoteSplashDebugState>(); }, 240, 240);
    // The unchecked cast relies on headless mode, set above, having given the game a null
    // renderer.
    static_cast<platform::NullRenderer&>(game->renderer()).setRecording(false);
    for (int i = 0; i < 240; ++i) {
        clock.advanceSeconds(kFrame);
        game->step(kFrame);
    }
    auto& s = *dynamic_cast<states::editors::NoteSplashDebugState*>(flixel::FlxG::state());
    // The skin is chosen and its frames loaded before the timed loop, so the loop measures the
    // rebuild of the animations and not the loading.
    s.textureName = "nine";
    s.loadFrames();
    for (auto _ : st) {
        // What one typed letter does: the field's callback with the prefix, all 9 variants found.
        s.nameInputText->callback("note splash", flixel::addons::ui::FlxUIInputText::INPUT_ACTION);
    }
    // 10, not 9: the prefix of a variant 10 also matches the frames of variant 1 ("...1" + "0000").
    st.counters["animationsFound"] = s.maxAnims;

    // The game goes first, while the shared state it was built on is still in place; the resets
    // after it leave a fresh start for another benchmark in the same process.
    game->destroy();
    backend::Controls::instance = nullptr;
    ManifestResources::resetForTests();
    backend::Paths::resetForTests();
    openfl::utils::Assets::resetForTests();
    flixel::system::ContentRoot::reset();
    // Links are removed as links and not followed, so the source tree stays as it was.
    fs::remove_all(root);
}
BENCHMARK(BM_NoteSplashEditorNameKeystroke9Variants)->Unit(benchmark::kMicrosecond);

} // namespace
