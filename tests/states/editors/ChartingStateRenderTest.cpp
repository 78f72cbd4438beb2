// The chart editor on a demo section (both sides, a sustain, note-type and event labels, the next
// section's preview under its shade, the icons and texts) in a real window. The frame is kept as
// screenshots/chart-editor.png in the build folder.
#include "ManifestResources.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/Mods.hpp"
#include "backend/Paths.hpp"
#include "backend/Song.hpp"
#include "states/PlayState.hpp"
#include "states/editors/ChartingState.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/addons/ui/FlxUITabMenu.hpp"
#include "flixel/util/FlxSave.hpp"

#include "flixel/openfl/utils/Assets.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "platform/audio/SoundBuffer.hpp"

#include "support/ContentRoot.hpp"
#include "support/Display.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using flixel::FlxG;
using states::editors::ChartingState;

const char* kDemo = R"({"song": {"song": "Tosk", "bpm": 150, "speed": 1, "needsVoices": true,
  "player1": "bf", "player2": "dad", "gfVersion": "gf", "stage": "stage",
  "events": [[400, [["Hey!", "BF", "0.6"]]], [1000, [["Play Animation", "idle", "bf"], ["Screen Shake", "", ""]]]],
  "notes": [
    {"sectionNotes": [[0, 0, 0], [200, 1, 300], [400, 5, 0, "Hurt Note"], [600, 6, 0], [800, 3, 0, "Custom"]],
     "sectionBeats": 4, "mustHitSection": true, "gfSection": false, "bpm": 150, "changeBPM": false},
    {"sectionNotes": [[1700, 2, 0], [1900, 7, 0]], "sectionBeats": 4, "mustHitSection": false,
     "gfSection": false, "bpm": 150, "changeBPM": false}
  ]}})";

class ChartEditorRender : public ::testing::Test {
  protected:
    void SetUp() override {
        openfl::utils::Assets::resetForTests();
        backend::Paths::resetForTests();
        backend::Mods::resetForTests();
        backend::ClientPrefs::resetForTests();
        content.emplace();
        for (const char* folder : {"assets", "manifest"})
            fs::create_directory_symlink(fs::path(ZELQ_SOURCE_DIR) / folder,
                                         fs::path(content->path()) / folder);
        ManifestResources::init();
        ASSERT_EQ(ManifestResources::preload(), 3);
        ChartingState::curSec = 0;
        ChartingState::lastSong = "";
        states::PlayState::SONG = backend::Song::parseJSONshit(kDemo);
    }
    void TearDown() override {
        display.close();
        states::PlayState::SONG = {};
        ManifestResources::resetForTests();
        backend::Paths::resetForTests();
        openfl::utils::Assets::resetForTests();
    }

    static bool near(const test::Rgb& p, int r, int g, int b, int tolerance = 8) {
        return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance &&
               std::abs(p.b - b) <= tolerance;
    }

    std::optional<test::ContentRoot> content;
    test::Display display;
};

TEST_F(ChartEditorRender, TheGridItsNotesAndTheShadedPreview) {
    if (!display.open(1280, 720, [] { return core::Ref<flixel::FlxState>(core::make<ChartingState>()); }))
        GTEST_SKIP() << display.error();
    display.run(0.8); // past the fade-in
    auto* editor = dynamic_cast<ChartingState*>(FlxG::state());
    ASSERT_TRUE(editor);
    // Three quarters into the section, so the preview below shows too.
    ASSERT_TRUE(FlxG::sound->music);
    FlxG::sound->music->set_time(1200);
    display.run(0.1);
    display.saveScreenshot("chart-editor.png");

    auto at = [&](int lane, double row) {
        auto [x, y] = editor->cellOnScreen(lane, row);
        return display.pixel(static_cast<int>(x), static_cast<int>(y));
    };
    // The checkerboard: the first colour where column + row is even, the second where odd.
    EXPECT_TRUE(near(at(7, 14), 0xE7, 0xE6, 0xE6)) << at(7, 14).r;
    EXPECT_TRUE(near(at(7, 13), 0xD9, 0xD5, 0xD5)) << at(7, 13).r;
    // The next section under its 40 % black shade.
    EXPECT_TRUE(near(at(5, 18), 0xE7 * 6 / 10, 0xE6 * 6 / 10, 0xE6 * 6 / 10)) << at(5, 18).r;
    EXPECT_TRUE(near(at(5, 17), 0xD9 * 6 / 10, 0xD5 * 6 / 10, 0xD5 * 6 / 10)) << at(5, 17).r;
}

TEST_F(ChartEditorRender, EachTabOverTheEditor) {
    if (!display.open(1280, 720, [] { return core::Ref<flixel::FlxState>(core::make<ChartingState>()); }))
        GTEST_SKIP() << display.error();
    display.run(0.8);
    auto* editor = dynamic_cast<ChartingState*>(FlxG::state());
    ASSERT_TRUE(editor);
    const double panelX = editor->UI_box->x + 150, panelY = editor->UI_box->y + 200;
    for (const std::string tab : {"Song", "Section", "Note", "Events", "Charting", "Data"}) {
        editor->UI_box->set_selected_tab_id(tab);
        display.run(0.05);
        std::string file = "chart-editor-" + tab + ".png";
        for (char& c : file)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_TRUE(display.saveScreenshot(file)) << file;
        EXPECT_EQ(editor->UI_box->get_selected_tab_id(), tab);
    }
    // The panel is drawn where its widgets are (not left at the origin).
    const test::Rgb panel = display.pixel(static_cast<int>(panelX), static_cast<int>(panelY));
    EXPECT_GT(panel.r, 0x80) << "the tab panel behind the widgets";
}

TEST_F(ChartEditorRender, TheInstrumentalsWaveformBehindTheGrid) {
    if (!display.open(1280, 720, [] { return core::Ref<flixel::FlxState>(core::make<ChartingState>()); }))
        GTEST_SKIP() << display.error();
    display.run(0.8);
    auto* editor = dynamic_cast<ChartingState*>(FlxG::state());
    ASSERT_TRUE(editor && FlxG::sound->music && FlxG::save);
    // A loud tone a quarter of the way up and down, so every row has a bar about the middle.
    std::vector<std::int16_t> samples(44100 * 4);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>((i / 50) % 2 ? 16000 : -16000);
    FlxG::sound->music->loadEmbedded(platform::SoundBuffer::fromPcm(44100, 1, std::move(samples)));
    FlxG::sound->music->set_time(0);
    // An unbound save holds no record yet: the switch needs one to live in.
    if (!FlxG::save->data.isObject()) FlxG::save->data = core::Value::object();
    FlxG::save->data.set("chart_waveformInst", true);
    editor->updateWaveform();
    display.run(0.1);
    display.saveScreenshot("chart-editor-waveform.png");

    // Between lanes 3 and 4, on a row with no note (row 3): the blue bar.
    const auto [x, y] = editor->cellOnScreen(4, 3);
    const test::Rgb bar =
        display.pixel(static_cast<int>(x - ChartingState::GRID_SIZE / 2), static_cast<int>(y));
    EXPECT_TRUE(near(bar, 0, 0, 0xFF, 12)) << bar.r << "," << bar.g << "," << bar.b;
    // Far out in lane 0 (160 px left of the middle) the bar does not reach.
    const auto [x0, y0] = editor->cellOnScreen(0, 3);
    EXPECT_FALSE(near(display.pixel(static_cast<int>(x0 - 15), static_cast<int>(y0)), 0, 0, 0xFF, 12));
}

} // namespace
