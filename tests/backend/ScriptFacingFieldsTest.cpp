// Fields as scripts see them: a note's extraData a script may replace (and the game then writes
// into the script's map), a lone note's neighbours, and the tempo map, which a chart load
// replaces with a new list so that a list a script took earlier keeps the changes it had.
#include "ChartTestSupport.hpp"

#include "backend/Conductor.hpp"
#include "backend/NoteTypesConfig.hpp"
#include "backend/Song.hpp"
#include "objects/Note.hpp"

#include "hscript/tea/SScript.hpp"

#include "core/Json.hpp"
#include "core/Reflect.hpp"

using backend::Conductor;
using objects::Note;

namespace {

class ScriptFacingFields : public charttest::ChartTest {
  protected:
    // Runs Haxe-syntax code with `note` set; the error text when it fails.
    static std::string run(const std::string& code, const core::Value& note) {
        auto s = core::make<tea::SScript>();
        s->set("note", note);
        s->doString(code);
        std::string error = s->parsingException ? s->parsingException->message() : "";
        s->destroy();
        return error;
    }
    static backend::ChartSong chart(double bpm, const char* sections) {
        return backend::ChartSong(core::Json::parse(std::string(R"({"song": "t", "bpm": )") +
                                                    std::to_string(bpm) + R"(, "notes": )" + sections + "}"));
    }
};

TEST_F(ScriptFacingFields, AScriptReplacesANotesExtraDataAndTheGameWritesIntoTheNewMap) {
    write("assets/shared/custom_notetypes/Tagged.txt", "extraData.sound = 'hit'\nextraData.count: 3");
    auto note = core::make<Note>(0, 1);
    const core::Value self{note};

    EXPECT_EQ(run(R"(note.extraData = ["mine" => 1]; note.extraData.set("two", 2);)", self), "");
    ASSERT_TRUE(note->extraData.isMap());
    EXPECT_EQ(note->extraData.asMap().get("mine"), core::Value(1));
    EXPECT_EQ(note->extraData.asMap().get("two"), core::Value(2));
    const core::Value scripts = note->extraData;

    // The note type's lines land in the map the script put there, beside its own keys.
    note->set_noteType("Tagged");
    EXPECT_TRUE(note->extraData == scripts);
    EXPECT_EQ(scripts.asMap().get("sound"), core::Value("hit"));
    EXPECT_EQ(scripts.asMap().get("count"), core::Value(3));
    EXPECT_EQ(scripts.asMap().get("mine"), core::Value(1));
    EXPECT_EQ(core::Reflect::getProperty(self, "extraData").asMap().get("sound"), core::Value("hit"));
}

TEST_F(ScriptFacingFields, ANoteBuiltAloneIsItsOwnPreviousNoteButNotItsOwnNext) {
    // Its own next would send a walk along nextNote round in place for ever.
    const core::Value alone{core::make<Note>(0, 2)};
    EXPECT_EQ(core::Reflect::getProperty(alone, "prevNote"), alone);
    EXPECT_TRUE(core::Reflect::getProperty(alone, "nextNote").isNull());
    const core::Value after{core::make<Note>(100, 2, alone.instance<Note>().get())};
    EXPECT_EQ(core::Reflect::getProperty(alone, "nextNote"), after);
}

TEST_F(ScriptFacingFields, AChartLoadGivesTheTempoMapANewListAndLeavesTheOneAScriptHolds) {
    const core::Value cls = core::Type::resolveClass("backend.Conductor");
    Conductor::mapBPMChanges(chart(100, R"([{}, {"changeBPM": true, "bpm": 200}])"));
    const core::Value held = core::Reflect::getProperty(cls, "bpmChangeMap");
    ASSERT_EQ(held.length(), 1);

    Conductor::mapBPMChanges(chart(100, R"([{}, {}, {"changeBPM": true, "bpm": 150}, {"changeBPM": true,
                                             "bpm": 90}])"));
    // The script's list still shows the song it was taken from.
    ASSERT_EQ(held.length(), 1);
    EXPECT_EQ(held.at(0).get("bpm"), core::Value(200.0));
    // The map in use is the new song's, read afresh by scripts and by the clock.
    const core::Value now = core::Reflect::getProperty(cls, "bpmChangeMap");
    EXPECT_FALSE(now == held);
    ASSERT_EQ(now.length(), 2);
    EXPECT_EQ(now.at(0).get("bpm"), core::Value(150.0));
    EXPECT_EQ(Conductor::getBPMFromSeconds(4800 + 2400).bpm, 90.0);
    // An edit to the old list no longer reaches the clock.
    held.at(0).set("bpm", 1);
    EXPECT_EQ(Conductor::getBPMFromSeconds(10000).bpm, 90.0);
}

} // namespace
