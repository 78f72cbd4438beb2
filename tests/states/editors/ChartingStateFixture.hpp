#pragma once
// The chart editor opened headless on the bundled content, with a chart of four sections.
#include "states/MenuTestSupport.hpp"

#include "backend/Song.hpp"
#include "objects/Note.hpp"
#include "states/PlayState.hpp"
#include "states/editors/ChartingState.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxGame.hpp"
#include "flixel/util/FlxSave.hpp"

#include "platform/App.hpp"
#include "platform/system/FileDialogs.hpp"

#include "core/Json.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace chartedit {

using flixel::FlxG;
using states::PlayState;
using states::editors::ChartingState;

// 150 BPM: a step is 100 ms, a 4-beat section 1600 ms. Section 1 runs at 300 BPM (800 ms) and
// belongs to the opponent; section 3 is 4.5 beats long.
inline const char* kChart = R"({"song": {"song": "Chart Fixture", "bpm": 150, "speed": 1, "needsVoices": false,
  "player1": "bf", "player2": "dad", "gfVersion": "gf", "stage": "stage",
  "events": [[400, [["A", "1", "2"], ["B", "", ""]]], [0, [["Hey!", "BF", ""]]]],
  "notes": [
    {"sectionNotes": [[0, 0, 0, "Hurt Note"], [100, 1, 0, "Custom"], [200, 2, 0, 2], [300, 3, 0, ""],
                      [500, 5, 1], [600, 6, 100]],
     "sectionBeats": 4, "mustHitSection": true, "gfSection": false, "bpm": 150, "changeBPM": false},
    {"sectionNotes": [[1700, 5, 0], [1800, 6, 0], [0, 1, 0]], "sectionBeats": 4, "mustHitSection": false,
     "gfSection": false, "bpm": 300, "changeBPM": true},
    {"sectionNotes": [], "sectionBeats": 4, "mustHitSection": true, "gfSection": false, "bpm": 300,
     "changeBPM": false},
    {"sectionNotes": [], "sectionBeats": 4.5, "mustHitSection": true, "gfSection": false, "bpm": 300,
     "changeBPM": false}
  ]}})";

class ChartEditor : public ::testing::Test {
  protected:
    void SetUp() override {
        ChartingState::curSec = 0;
        ChartingState::lastSong = "";
        ChartingState::vortex = false;
        ChartingState::quantization = 16;
        ChartingState::curQuant = 3;
        ASSERT_TRUE(save->bind("chart-editor-test"));
    }
    void TearDown() override { PlayState::SONG = {}; }

    ChartingState& open(const char* chart = kChart) {
        return openRecord(chart ? backend::Song::parseJSONshit(chart) : backend::ChartSong());
    }
    ChartingState& openRecord(backend::ChartSong song) {
        PlayState::SONG = std::move(song);
        game.start([] { return core::Ref<flixel::FlxState>(core::make<ChartingState>()); });
        FlxG::save = save.get();
        game.step();
        game.run(0.8); // past the fade-in
        return *game.state<ChartingState>();
    }
    ChartingState& reopen() {
        FlxG::switchState(core::make<ChartingState>());
        game.run(0.8);
        return *game.state<ChartingState>();
    }
    platform::ScriptedFileDialogs& dialogs() {
        return static_cast<platform::ScriptedFileDialogs&>(game.game().app().fileDialogs());
    }
    void chord(const std::vector<int>& keys) {
        for (int k : keys)
            game.hold(k);
        game.step();
        for (int k : keys)
            game.release(k);
        game.step();
    }
    std::string chartJson() { return core::Json::stringify(PlayState::SONG.data); }
    static std::vector<objects::Note*> notes(const ChartingState& s) {
        std::vector<objects::Note*> out;
        for (const auto& n : s.curRenderedNotes->members)
            if (n) out.push_back(n.get());
        return out;
    }

    menutest::BundledGame bundled;
    test::Game& game = bundled.game;
    core::Ref<flixel::util::FlxSave> save = core::make<flixel::util::FlxSave>();
};

} // namespace chartedit
