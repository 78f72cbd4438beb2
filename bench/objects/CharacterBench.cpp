// One frame of a song's cast, headless: three sprite-sheet characters and three texture-atlas
// characters (ten symbol instances per keyframe) sing, update and draw. Each atlas character
// should be a single draw call.
#include "backend/Paths.hpp"
#include "core/FileSystem.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxGame.hpp"
#include "flixel/FlxState.hpp"
#include "flixel/system/ContentRoot.hpp"
#include "objects/Character.hpp"
#include "platform/App.hpp"
#include "platform/graphics/Image.hpp"
#include "platform/graphics/null/NullRenderer.hpp"
#include "platform/time/TestClock.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Generates a small mod folder on disk, loads it through the game's own content lookup and times
// whole game steps over the six characters it describes. CastFrame writes the content and sets the
// content root before it makes the game, because CastState builds its characters from those files.
// One recorded step then yields the draw counters, and recording goes off before the timed loop.
// Clock and step advance by the same 1/60 s.
void put(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    core::FileSystem::saveContent(file.string(), text);
}

// A 256x256 sheet of 64x64 cells, described both ways.
void writeContent(const fs::path& root) {
    std::vector<std::uint8_t> rgba(256 * 256 * 4, 200);
    // The pictures are saved before the first put call, so their folders have to be made here.
    fs::create_directories(root / "mods/images/cast/folder");
    platform::Image::savePng((root / "mods/images/cast/sheet.png").string(), 256, 256, rgba.data());
    platform::Image::savePng((root / "mods/images/cast/folder/spritemap1.png").string(), 256, 256,
                             rgba.data());

    std::string xml = R"(<TextureAtlas imagePath="sheet.png">)";
    std::string sprites = R"({"sprites": [)";
    // Cells run left to right, then down: i = 9 lies at x 64, y 128 and is "sing0001" in the XML
    // but "p9" in the JSON. Numbering restarts at i = 8, so each prefix has frames 0 to 7.
    for (int i = 0; i < 16; ++i) {
        const int x = (i % 4) * 64, y = (i / 4) * 64;
        const std::string prefix = i < 8 ? "idle" : "sing";
        xml += "<SubTexture name=\"" + prefix + "000" + std::to_string(i % 8) + "\" x=\"" +
               std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"64\" height=\"64\"/>";
        sprites += std::string(i ? "," : "") + "{\"name\": \"p" + std::to_string(i) +
                   "\", \"x\": " + std::to_string(x) + ", \"y\": " + std::to_string(y) +
                   ", \"w\": 64, \"h\": 64}";
    }
    put(root / "mods/images/cast/sheet.xml", xml + "</TextureAtlas>");
    put(root / "mods/images/cast/folder/spritemap1.json", sprites + "]}");

    // Ten instances per keyframe: five parts directly, five through a nested symbol.
    auto timeline = [](int offset) {
        // Each of the eight layers holds a single one-frame keyframe starting at its own index, so
        // exactly one layer has content on any frame from 0 to 7.
        std::string layers = R"({"layers": [)";
        for (int f = 0; f < 8; ++f) {
            layers += std::string(f ? "," : "") + R"({"keyframes": [{"start": )" + std::to_string(f) +
                      R"(, "duration": 1, "elements": [)";
            for (int e = 0; e < 10; ++e) {
                // Identity scale and rotation, with only the last two numbers moving the part: e =
                // 2, f = 3 puts it at (40, 9), and with offset 8 it shows p13.
                const std::string m =
                    "\"matrix\": [1, 0, 0, 1, " + std::to_string(e * 20) + ", " + std::to_string(f * 3) + "]";
                layers +=
                    std::string(e ? "," : "") +
                    (e < 5 ? "{\"sprite\": \"p" + std::to_string((offset + e + f) % 16) + "\", " + m + "}"
                           : "{\"symbol\": \"part\", \"loop\": \"loop\", " + m + "}");
            }
            layers += "]}]}";
        }
        return layers + "]}";
    };
    put(root / "mods/images/cast/folder/Animation.json",
        R"({"frameRate": 24, "symbols": {"part": {"layers": [{"keyframes": [
            {"start": 0, "duration": 1, "elements": [{"sprite": "p3"}]},
            {"start": 1, "duration": 1, "elements": [{"sprite": "p4"}]}]}]},
            "idle": )" +
            timeline(0) + R"(, "sing": )" + timeline(8) + "}}");

    for (const char* kind : {"sheet", "atlas"}) {
        const std::string image = std::string(kind) == "sheet" ? "cast/sheet" : "cast/folder";
        // Both files differ only in their image path. The "name" values must match the XML
        // prefixes as well as the symbol names in Animation.json.
        put(root / ("mods/characters/" + std::string(kind) + ".json"),
            R"({"image": ")" + image + R"(", "animations": [
                {"anim": "idle", "name": "idle", "fps": 24, "loop": true, "offsets": [0, 0]},
                {"anim": "singLEFT", "name": "sing", "fps": 24, "loop": true, "offsets": [3, 4]}]})");
    }
}

struct CastState : flixel::FlxState {
    // Indices 0 to 2 use the sheet and 3 to 5 the atlas; CastFrame relies on this order when it
    // picks cast[3].
    std::vector<core::Ref<objects::Character>> cast;
    void create() override {
        for (int i = 0; i < 6; ++i) {
            auto c = core::make<objects::Character>(100 + i * 180, 200, i < 3 ? "sheet" : "atlas", i == 0);
            c->playAnim(i % 2 ? "singLEFT" : "idle", true);
            add(c);
            cast.push_back(c);
        }
    }
};

void CastFrame(benchmark::State& st) {
    platform::setHeadless(true);
    platform::TestClock clock;
    platform::ScopedClock scope(clock);
    const fs::path root = fs::temp_directory_path() / "zelq-character-bench";
    fs::remove_all(root);
    writeContent(root);
    flixel::system::ContentRoot::set(root.string());
    backend::Paths::resetForTests();

    auto game = core::make<flixel::FlxGame>(0, 0, [] { return core::make<CastState>(); });
    // The cast is unchecked and relies on headless mode having been chosen before the game was
    // made.
    auto& renderer = static_cast<platform::NullRenderer&>(game->renderer());
    game->step(1.0 / 60);
    // One recorded frame: how many draw calls the atlas characters' sheet took.
    auto* state = dynamic_cast<CastState*>(flixel::FlxG::state());
    // Drops the draws of the first step, so the counts below cover one frame.
    renderer.clearDraws();
    clock.advanceSeconds(1.0 / 60);
    game->step(1.0 / 60);
    const auto* atlasSheet = state->cast[3]->atlas->get_graphic()->texture();
    int atlasCalls = 0, quads = 0;
    for (const auto& d : renderer.draws()) {
        // Counts the quads of the whole frame, whatever their texture, unlike atlasCalls.
        quads += d.quads;
        if (d.state.texture == atlasSheet) ++atlasCalls;
    }
    renderer.setRecording(false);

    for (auto _ : st) {
        clock.advanceSeconds(1.0 / 60);
        game->step(1.0 / 60);
    }
    // The three atlas characters share their sheet, so they may even share one call.
    st.counters["atlas draw calls"] = atlasCalls;
    st.counters["quads"] = quads;
    // The game goes before the path state and the files it was built on.
    game->destroy();
    backend::Paths::resetForTests();
    fs::remove_all(root);
}

} // namespace

BENCHMARK(CastFrame)->Unit(benchmark::kMicrosecond);
