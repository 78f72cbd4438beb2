// What the editors save is what the game plays: each flow edits through an editor, saves through
// the (scripted) file dialog, then reads the file back the way the game does.
#include "states/editors/CharacterEditorTestSupport.hpp"
#include "states/editors/ChartingStateFixture.hpp"

#include "backend/Conductor.hpp"
#include "backend/WeekData.hpp"
#include "cutscenes/DialogueBoxQuarv.hpp"
#include "cutscenes/DialogueCharacter.hpp"
#include "objects/Character.hpp"
#include "objects/MenuCharacter.hpp"
#include "objects/Note.hpp"
#include "states/ChartEventRecord.hpp"
#include "states/FreeplayState.hpp"
#include "states/PlayState.hpp"
#include "states/SongMetadata.hpp"
#include "states/StoryMenuState.hpp"
#include "states/editors/DialogueCharacterEditorState.hpp"
#include "states/editors/DialogueEditorState.hpp"
#include "states/editors/MenuCharacterEditorState.hpp"
#include "states/editors/WeekEditorFreeplayState.hpp"
#include "states/editors/WeekEditorState.hpp"

#include "flixel/addons/transition/FlxTransitionableState.hpp"
#include "flixel/addons/ui/FlxUIButton.hpp"
#include "flixel/addons/ui/FlxUIInputText.hpp"
#include "flixel/addons/ui/FlxUINumericStepper.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/openfl/net/FileReference.hpp"

#include "core/FileSystem.hpp"
#include "core/Json.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using backend::ChartSong;
using core::Value;
using flixel::FlxG;
using states::PlayState;
using states::editors::ChartingState;

// The file as the strict reader sees it; a failure names the file.
Value strictRead(const std::string& path) {
    // Both failures are recorded without stopping the test. The caller then gets an empty value,
    // so its later checks may fail as well; the first message is the one to read.
    const auto text = core::FileSystem::getContent(path);
    if (!text) {
        ADD_FAILURE() << "not written: " << path;
        return {};
    }
    const auto parsed = core::Json::tryParse(*text);
    if (!parsed) ADD_FAILURE() << "not strict JSON: " << path;
    return parsed.value_or(Value());
}

class ChartRoundTrip : public chartedit::ChartEditorWidgets {
  protected:
    // Saves the open chart through the dialog to `relative` under the root.
    std::string saveTo(const std::string& relative) {
        // The path is scripted before the save, since the save is what asks the dialog. The two
        // steps let the answer come back and the file be written before the caller reads it.
        const std::string path = bundled.root.file(relative);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        dialogs().scriptSelect(path);
        editor().saveLevel();
        game.step();
        game.step();
        return path;
    }
    // The editor takes a note type as its place in this list. An unknown name fails the test and
    // gives the list's length, one past the last valid index.
    int typeIndex(const std::string& name) {
        const auto& types = editor().curNoteTypes;
        const auto at = std::find(types.begin(), types.end(), name);
        EXPECT_NE(at, types.end()) << name;
        return static_cast<int>(at - types.begin());
    }
};

TEST_F(ChartRoundTrip, AnEditedBundledSongSavedThroughTheDialogIsWhatTheGameLoadsAndPlays) {
    ChartingState& s = openRecord(backend::Song::loadFromJson("tosk"));
    const double bpm = s._song.bpm().value_or(0);
    // The tempo is a divisor on the next line, and a song without one reads as 0 here.
    ASSERT_GT(bpm, 0);
    // A beat lasts 60000 / bpm milliseconds and a step is a quarter of it: at 150 bpm that is 400
    // and 100.
    const double step = 60000 / bpm / 4;

    s.addNote(4 * step, 2, 0);
    s.changeNoteSustain(3 * step);
    // Adding a note selects it, and entry 2 of its record is the hold length. The editor's own
    // figure is kept for the comparison with the game, because it may be longer than the three
    // steps asked for.
    const double sustain = s.curSelectedNote.at(2).toFloat();
    ASSERT_GE(sustain, 3 * step);
    // Lanes 4 to 7 are the other side's four, so lane 5 turns up in the game as lane 1 of that
    // side.
    s.addNote(8 * step, 5, typeIndex("Hurt Note"));
    // Both value fields are filled before the event is added, since the new event takes its values
    // from them.
    s.value1InputText->set_text("Dad");
    s.value2InputText->set_text("0.6");
    // Lane -1 adds an event instead of a note. Its record is a time and a list of [name, value 1,
    // value 2], hence the length of 2 and the three lookups that reach the first name.
    s.addNote(12 * step, -1);
    const Value event = s.curSelectedNote;
    ASSERT_EQ(event.length(), 2);
    const std::string eventName = event.at(1).at(0).at(0).asString();

    s.changeSection(1);
    game.step();
    // The tempo change is ticked before the stepper is clicked, so that the section carries a
    // tempo of its own for the stepper to alter.
    clickBox("Section", "Change BPM");
    showTab("Section");
    click(*s.stepperSectionBPM->button_plus);
    click(*s.stepperBeats->button_plus);
    const Value sec1 = s._song.notes().at(1);
    ASSERT_TRUE(sec1.get("changeBPM") == Value(true));
    // One click on plus takes the section from 4 beats to 5.
    ASSERT_EQ(sec1.get("sectionBeats").toFloat(), 5);
    const double newBpm = sec1.get("bpm").toFloat();
    EXPECT_NE(newBpm, bpm);

    // Taken before the save, so the check after loading can show that saving left the open chart
    // alone.
    const std::string expected = core::Json::stringify(s._song.data);
    saveTo("mods/data/tosk/tosk.json");
    strictRead(bundled.root.file("mods/data/tosk/tosk.json"));

    // The same call that found the bundled song at the start now has to find the copy saved under
    // mods.
    const ChartSong loaded = backend::Song::loadFromJson("tosk");
    for (const char* key : {"notes", "events", "bpm", "song", "speed"})
        EXPECT_EQ(core::Json::stringify(loaded.data.get(key)), core::Json::stringify(s._song.data.get(key)))
            << key;
    EXPECT_EQ(core::Json::stringify(s._song.data), expected) << "saving changed nothing in the editor";

    // The play state on the saved chart.
    PlayState::SONG = loaded;
    PlayState::chartingMode = false;
    // With both transitions skipped, the play state is in place after the two steps below.
    flixel::addons::transition::FlxTransitionableState::skipNextTransIn = true;
    flixel::addons::transition::FlxTransitionableState::skipNextTransOut = true;
    FlxG::switchState(core::make<PlayState>());
    game.step();
    game.step();
    PlayState* ps = game.state<PlayState>();
    ASSERT_TRUE(ps);
    // A note moves from unspawnNotes to the live group once it spawns, so both are searched. Hold
    // pieces are passed over, as they are notes of their own beside the head that was placed.
    auto noteAt = [&](double time, int data) -> objects::Note* {
        for (const auto& n : ps->unspawnNotes)
            if (n && !n->isSustainNote && std::abs(n->strumTime - time) < 1e-6 && n->noteData == data)
                return n.get();
        for (const auto& n : ps->notes->members)
            if (n && !n->isSustainNote && std::abs(n->strumTime - time) < 1e-6 && n->noteData == data)
                return n.get();
        return nullptr;
    };
    objects::Note* held = noteAt(4 * step, 2);
    ASSERT_TRUE(held);
    EXPECT_DOUBLE_EQ(held->sustainLength, sustain);
    EXPECT_FALSE(held->mustPress) << "section 0 of this song is the opponent's; lane 2 is theirs";
    // Lane 5 less the 4 lanes of the first side is 1. The section belongs to the opponent, so the
    // second side is the player's and mustPress is true.
    objects::Note* hurt = noteAt(8 * step, 1);
    ASSERT_TRUE(hurt);
    EXPECT_EQ(hurt->get_noteType(), "Hurt Note");
    EXPECT_TRUE(hurt->mustPress);
    const bool eventThere = std::any_of(ps->eventNotes.begin(), ps->eventNotes.end(), [&](const auto& e) {
        return e && e->event == eventName && e->value1 == Value("Dad") && e->value2 == Value("0.6");
    });
    EXPECT_TRUE(eventThere);
    bool tempoThere = false;
    // The tempo is compared exactly, so a value rounded on its way through the file would fail.
    for (std::size_t i = 0; i < backend::Conductor::bpmChangeMap.size(); ++i)
        tempoThere = tempoThere || backend::Conductor::bpmChangeMap[static_cast<int>(i)].bpm == newBpm;
    EXPECT_TRUE(tempoThere);
}

// A chart unlike the edited one, so that finding the edits again can only be the autosave's doing.
const char* kOtherChart =
    R"({"song": {"song": "Other", "bpm": 100, "notes": [{"sectionNotes": []}], "events": []}})";

TEST_F(ChartRoundTrip, TheAutosaveOfALeaveBringsBackTheSameChart) {
    ChartingState& s = open();
    s.addNote(100.0, 3, 0);
    s.changeNoteSustain(200);
    s.addNote(300.0, -1);
    const std::string edited = core::Json::stringify(s._song.data);
    // Backspace leaves the editor, and leaving is what writes the autosave. The check after the
    // run makes sure the editor has really gone before the save is read.
    game.press(flixel::input::keyboard::FlxKey::BACKSPACE);
    game.run(1.0);
    ASSERT_FALSE(game.stateIs<ChartingState>());
    // What was flushed is what a later run of the game finds.
    auto later = core::make<flixel::util::FlxSave>();
    ASSERT_TRUE(later->bind("chart-editor-test"));
    // The autosave is the whole chart as one JSON string, so the ordinary song parser reads it
    // back.
    ASSERT_TRUE(later->data.get("autosave").isString());
    EXPECT_EQ(
        core::Json::stringify(backend::Song::parseJSONshit(later->data.get("autosave").asString()).data),
        edited);

    // The editor opens on whatever PlayState::SONG holds, so the other chart is put there before
    // the switch.
    PlayState::SONG = backend::Song::parseJSONshit(kOtherChart);
    FlxG::switchState(core::make<ChartingState>());
    game.run(0.8);
    clickButton("Song", "Load Autosave");
    game.run(0.8);
    ASSERT_TRUE(game.stateIs<ChartingState>());
    EXPECT_EQ(core::Json::stringify(game.state<ChartingState>()->_song.data), edited);
}

// Unusual but valid: a long section, many events at one time, custom note types, floats, and a
// name with spaces, capitals and accents.
const char* kOddChart = R"({"song": {"song": "Ça Va Très Bien", "bpm": 97.5, "speed": 2.35,
  "needsVoices": false, "player1": "bf", "player2": "dad", "gfVersion": "gf", "stage": "stage",
  "extraKey": {"kept": [1, 2.5, "x"]},
  "events": [[250.125, [["A", "1", "2"], ["B", "", ""], ["C", "é", "日本"], ["Hey!", "BF", "0.5"]]],
             [250.125, [["D", "same time", ""]]], [0, [["Hey!", "", ""]]]],
  "notes": [
    {"sectionNotes": [[0, 0, 0, "Custom Kind"], [10.5, 1, 123.456, "Spaces In Type"], [20, 7, 0, ""],
                      [30, 4, 0, 2], [40, 3, 0]],
     "sectionBeats": 7, "mustHitSection": true, "gfSection": false, "bpm": 97.5, "changeBPM": false},
    {"sectionNotes": [], "sectionBeats": 0.25, "mustHitSection": false, "gfSection": true, "bpm": 300,
     "changeBPM": true, "altAnim": true},
    {"sectionNotes": [[9000, 2, 4000, "Custom Kind"], [9000, 6, 0, "Custom Kind"], [20000, 0, 0]],
     "sectionBeats": 32, "mustHitSection": false, "gfSection": false, "bpm": 300, "changeBPM": false}
  ]}})";

TEST_F(ChartRoundTrip, AnUnusualChartSurvivesSaveLoadSaveByteForByte) {
    open(kOddChart);
    const std::string first = saveTo("mods/data/ca-va-tres-bien/first.json");
    const std::string firstText = core::FileSystem::getContent(first).value_or("");
    const Value firstRecord = strictRead(first);
    EXPECT_NE(firstText.find("Ça Va Très Bien"), std::string::npos) << "UTF-8 kept as it is";
    EXPECT_NE(firstText.find("日本"), std::string::npos);
    // The editor has no use for this key; it must still come through, with its fraction.
    EXPECT_EQ(firstRecord.get("song").get("extraKey").get("kept").at(1), Value(2.5));
    EXPECT_EQ(firstRecord.get("song").get("notes").at(0).get("sectionNotes").length(), 5);
    // The event at time 0 was written last and sorts to the front. Entry 1 is then the first of
    // the two at 250.125, with its four events A, B, C and Hey!; the entry holding D stays
    // separate.
    EXPECT_EQ(firstRecord.get("song").get("events").at(1).at(1).length(), 4);

    // Opening and saving only puts events in time order and names older numeric note types.
    const Value sections = firstRecord.get("song").get("notes");
    // Two notes change: the empty type of [20,7,0,""] is dropped, and the numeric type 2 becomes
    // "Hey!". The note at 40 never had a type and gets none.
    EXPECT_EQ(
        core::Json::stringify(sections.at(0).get("sectionNotes")),
        R"([[0,0,0,"Custom Kind"],[10.5,1,123.456,"Spaces In Type"],[20,7,0],[30,4,0,"Hey!"],[40,3,0]])");
    EXPECT_EQ(core::Json::stringify(sections.at(2)),
              core::Json::stringify(backend::Song::parseJSONshit(kOddChart).notes().at(2)))
        << "a 32-beat section stays whole";

    PlayState::SONG = backend::Song::parseJSONshit(firstText);
    // The second pass starts on another section, so the comparison also shows that the section on
    // view has no effect on the file.
    ChartingState::curSec = 2;
    reopen();
    const std::string second = saveTo("mods/data/ca-va-tres-bien/second.json");
    // Compares the text itself, so a change in key order, spacing or number format fails too.
    EXPECT_EQ(core::FileSystem::getContent(second).value_or(""), firstText);

    // The game's reader takes the saved file too.
    std::filesystem::copy_file(first, bundled.root.file("mods/data/ca-va-tres-bien/ca-va-tres-bien.json"));
    const ChartSong played = backend::Song::loadFromJson("ca-va-tres-bien");
    EXPECT_EQ(played.song(), "Ça Va Très Bien");
    EXPECT_EQ(core::Json::stringify(played.notes()),
              core::Json::stringify(firstRecord.get("song").get("notes")));

    // The play state places every note with its type, and every event of each time.
    PlayState::SONG = played;
    PlayState::chartingMode = false;
    flixel::addons::transition::FlxTransitionableState::skipNextTransIn = true;
    flixel::addons::transition::FlxTransitionableState::skipNextTransOut = true;
    FlxG::switchState(core::make<PlayState>());
    game.step();
    game.step();
    PlayState* ps = game.state<PlayState>();
    ASSERT_TRUE(ps);
    std::vector<std::string> types;
    // Types are read in spawn order, which is by time: five from section 0, none from section 1,
    // three from section 2. Both notes at 9000 have the same type, so their order between
    // themselves doesn't matter.
    for (const auto& n : ps->unspawnNotes)
        if (n && !n->isSustainNote) types.push_back(n->get_noteType());
    EXPECT_EQ(types, (std::vector<std::string>{"Custom Kind", "Spaces In Type", "", "Hey!", "", "Custom Kind",
                                               "Custom Kind", ""}));
    std::vector<std::string> events;
    for (const auto& e : ps->eventNotes)
        if (e) events.push_back(e->event);
    // Sorted because the order isn't what is tested here. Six names are expected: four from the
    // first entry at 250.125, D from the second, and the Hey! at time 0.
    std::sort(events.begin(), events.end());
    EXPECT_EQ(events, (std::vector<std::string>{"A", "B", "C", "D", "Hey!", "Hey!"}));
}

TEST_F(ChartRoundTrip, ASavedEventsFileIsWhatTheGameReadsBesideTheChart) {
    ChartingState& s = open(kOddChart);
    const std::string path = bundled.root.file("mods/data/ca-va-tres-bien/events.json");
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // This goes past saveTo, which would save the chart; the events have a save of their own.
    dialogs().scriptSelect(path);
    s.saveEvents();
    game.step();
    game.step();
    EXPECT_EQ(dialogs().requests().back().suggestedName, "events.json");
    const Value saved = strictRead(path);
    // The events file must carry no notes, tempo or other song keys, since the chart beside it
    // supplies those.
    EXPECT_EQ(saved.get("song").keys(), std::vector<std::string>{"events"});
    const auto read = backend::Song::tryLoadFromJson("events", "ca-va-tres-bien");
    ASSERT_TRUE(read);
    EXPECT_EQ(core::Json::stringify(read->events()), core::Json::stringify(s._song.events()));
    // The lookups go to the second entry by time, its event list, then C, the third event, and its
    // second value.
    EXPECT_EQ(read->events().at(1).at(1).at(2).at(2), Value("日本"));
}

// ---- character editor

class CharacterRoundTrip : public charactereditortest::CharacterEditorFixture {
  protected:
    // The cast is unchecked and relies on the test game being set up with scripted dialogs.
    platform::ScriptedFileDialogs& dialogs() {
        return static_cast<platform::ScriptedFileDialogs&>(game.game().app().fileDialogs());
    }
    // Setting the value changes just the widget. The editor learns of it through the change event,
    // so that is sent by hand as the interface would send it.
    void step(flixel::addons::ui::FlxUINumericStepper& stepper, double value) {
        stepper.set_value(value);
        editor().getEvent(flixel::addons::ui::FlxUINumericStepper::CHANGE_EVENT, &stepper, Value(value), {});
    }
    void typed(flixel::addons::ui::FlxUIInputText& input, const std::string& text) {
        input.set_text(text);
        editor().getEvent(flixel::addons::ui::FlxUIInputText::CHANGE_EVENT, &input, Value(text), {});
    }
    // Valid only while the character editor is the current state, as the pointer is not checked.
    states::editors::CharacterEditorState& editor() {
        return *game.state<states::editors::CharacterEditorState>();
    }
};

TEST_F(CharacterRoundTrip, EditedOffsetsScaleIconAndColoursAreWhatTheGamesCharacterReads) {
    sheet("poser", {"pose idle", "pose left", "pose down"}, 10);
    character(
        "poser",
        R"([{"anim": "idle", "name": "pose idle", "fps": 24, "loop": false, "indices": [], "offsets": [5, 6],
                   "mine": {"kept": "é"}},
                  {"anim": "singLEFT", "name": "pose left", "fps": 24, "loop": false, "indices": [1, 2],
                   "offsets": [1, 2], "note": "日本"}])",
        "", "poser");
    auto& e = open("poser");
    namespace Key = flixel::input::keyboard::FlxKey;
    game.press(Key::LEFT); // the idle's x offset, one pixel
    // The idle starts at [5, 6]. Left makes its x 6 and up makes its y 7, because a larger offset
    // moves the drawn sprite left and up.
    game.press(Key::UP);
    step(*e.scaleStepper, 1.5);
    step(*e.singDurationStepper, 6.5);
    step(*e.healthColorStepperR, 10);
    step(*e.healthColorStepperG, 200);
    step(*e.healthColorStepperB, 255);
    typed(*e.healthIconInputText, "dad");

    // Saves over the file the editor opened, so the Character built by name below reads the edited
    // record.
    const std::string path = content.file("mods/characters/poser.json");
    dialogs().scriptSelect(path);
    e.saveCharacter();
    game.step();
    const Value record = strictRead(path);
    // Stops here if the file couldn't be read, as the lookups below need a record.
    ASSERT_TRUE(record.isObject());
    const Value anims = record.get("animations");
    ASSERT_EQ(anims.length(), 2);
    EXPECT_EQ(anims.at(0).get("mine").get("kept"), Value("é")) << "a record's own keys stay after an edit";
    EXPECT_EQ(anims.at(1).get("note"), Value("日本"));

    objects::Character back(0, 0, "poser");
    // The arrow keys changed the idle alone; the second animation's indices must come back as they
    // were given.
    EXPECT_EQ(charactereditortest::nums(back.animationsArray.at(0).get("offsets")),
              (charactereditortest::Nums{6, 7}));
    EXPECT_EQ(charactereditortest::nums(back.animationsArray.at(1).get("indices")),
              (charactereditortest::Nums{1, 2}));
    EXPECT_DOUBLE_EQ(back.jsonScale, 1.5);
    EXPECT_DOUBLE_EQ(back.singDuration, 6.5);
    EXPECT_EQ(back.healthIcon, "dad");
    EXPECT_EQ(charactereditortest::nums(back.healthColorArray), (charactereditortest::Nums{10, 200, 255}));
    EXPECT_EQ(back.imageFile, "poser");
}

TEST_F(CharacterRoundTrip, AnUntouchedCharacterSavesItsFinerNumbersAsRead) {
    sheet("poser", {"pose idle"}, 2);
    character(
        "fine",
        R"([{"anim": "idle", "name": "pose idle", "fps": 30, "loop": true, "indices": [], "offsets": [1.5, -2.25]}])",
        R"("position": [12.75, -3.5], "camera_position": [0.5, 7], "healthbar_colors": [1, 2, 3],)", "poser");
    // The character helper writes scale 1 and sing_duration 4; give finer ones.
    const std::string file = content.file("mods/characters/fine.json");
    // The record is changed on disk before the editor opens, and the same object later serves as
    // the expected result.
    Value record = core::Json::parse(core::FileSystem::getContent(file).value_or(""));
    record.set("scale", 0.35);
    record.set("sing_duration", 4.25);
    content.write("mods/characters/fine.json", core::Json::stringify(record));
    auto& e = open("fine");

    // Saves to a separate folder, so the source file stays as it was and can't be mistaken for the
    // result.
    const std::string path = content.file("out/fine.json");
    std::filesystem::create_directories(content.file("out"));
    dialogs().scriptSelect(path);
    e.saveCharacter();
    game.step();
    const Value saved = strictRead(path);
    // Numbers are compared as JSON text, so 0.35 coming back as 0.3500001 would fail, as would
    // -3.5 cut to -3.
    for (const char* key :
         {"scale", "sing_duration", "position", "camera_position", "healthbar_colors", "image"})
        EXPECT_EQ(core::Json::stringify(saved.get(key)), core::Json::stringify(record.get(key))) << key;
    EXPECT_EQ(core::Json::stringify(saved.get("animations")),
              core::Json::stringify(record.get("animations")));
}

// ---- week editor

class WeekRoundTrip : public ::testing::Test {
  protected:
    using WeekEditorState = states::editors::WeekEditorState;
    // The week editor's name, record and file are static and outlive a test, so they are reset
    // both before and after it.
    void SetUp() override { reset(); }
    void TearDown() override {
        reset();
        states::FreeplayState::vocals = nullptr;
    }
    static void reset() {
        WeekEditorState::weekFileName = "week1";
        WeekEditorState::loadedWeek = Value();
        WeekEditorState::_file = nullptr;
    }
    // Starts the game afresh on the given state, so pointers into the state shown before must not
    // be used afterwards. Gives null if the current state isn't an S.
    template <class S> S* show(flixel::FlxG::StateFactory make) {
        game.start(std::move(make));
        game.step();
        game.run(0.8);
        return game.state<S>();
    }
    // The text has to be in the field before the event goes out, as the editor may look at either.
    void edit(WeekEditorState& s, flixel::addons::ui::FlxUIInputText& field, const std::string& text) {
        field.set_text(text);
        s.getEvent(flixel::addons::ui::FlxUIInputText::CHANGE_EVENT, &field, Value(text), Value());
    }
    platform::ScriptedFileDialogs& dialogs() {
        return static_cast<platform::ScriptedFileDialogs&>(game.game().app().fileDialogs());
    }

    menutest::BundledGame bundled;
    // Refers into the member above, so it must stay declared after it.
    test::Game& game = bundled.game;
};

TEST_F(WeekRoundTrip, ASavedWeekIsListedByTheStoryMenuAndFreeplayAsEdited) {
    auto* s =
        show<WeekEditorState>([] { return core::Ref<flixel::FlxState>(core::make<WeekEditorState>()); });
    ASSERT_TRUE(s);
    // One field holds all the songs, split at commas. This one gives two songs, and the space
    // after the comma is not part of the second name.
    edit(*s, *s->songsInputText, "Évora Nights, Second Song");
    edit(*s, *s->displayNameInputText, "Une Semaine Été");
    edit(*s, *s->weekNameInputText, "Semaine Été");
    edit(*s, *s->weekBeforeInputText, "");
    // Set straight in the record rather than through a widget, so that the story menu can start
    // this week with nothing finished before it.
    s->weekFile.set("startUnlocked", true);
    edit(*s, *s->difficultiesInputText, "Easy, Très Dur");

    // The first song's icon and colour on the freeplay page.
    const Value edited = s->weekFile;
    auto* page = show<states::editors::WeekEditorFreeplayState>([edited] {
        return core::Ref<flixel::FlxState>(core::make<states::editors::WeekEditorFreeplayState>(edited));
    });
    ASSERT_TRUE(page);
    page->iconInputText->set_text("dad");
    page->getEvent(flixel::addons::ui::FlxUIInputText::CHANGE_EVENT, page->iconInputText.get(), Value("dad"),
                   Value());
    page->bgColorStepperG->set_value(40);
    page->getEvent(flixel::addons::ui::FlxUINumericStepper::CHANGE_EVENT, page->bgColorStepperG.get(),
                   Value(40), Value());
    // A song's record is its name, icon and colour, so index 1 is the icon. Checking it here tells
    // a failed edit from a failed save.
    ASSERT_EQ(page->weekFile.get("songs").at(0).at(1), Value("dad"));

    const std::string path = bundled.root.file("mods/weeks/zz-semaine.json");
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    dialogs().scriptSelect(path);
    // The freeplay page was built from the week editor's record, so its record carries the edits
    // of both pages.
    WeekEditorState::saveWeek(page->weekFile);
    game.step();
    game.step();
    const Value saved = strictRead(path);
    EXPECT_EQ(saved.get("storyName"), Value("Une Semaine Été"));
    EXPECT_EQ(saved.get("songs").at(0).at(0), Value("Évora Nights"));

    // The story menu lists it, and choosing it plays its songs (the menu starts the chosen week as
    // it opens).
    auto openStory = [&] {
        game.start([] { return core::Ref<flixel::FlxState>(core::make<states::StoryMenuState>()); });
        game.step();
        return game.state<states::StoryMenuState>();
    };
    states::StoryMenuState* story = openStory();
    ASSERT_TRUE(story);
    const auto week = std::find_if(story->loadedWeeks.begin(), story->loadedWeeks.end(),
                                   [](const auto& w) { return w && w->fileName == "zz-semaine"; });
    ASSERT_NE(week, story->loadedWeeks.end());
    EXPECT_EQ((*week)->storyName, "Une Semaine Été");
    EXPECT_EQ((*week)->weekName, "Semaine Été");
    EXPECT_EQ(core::Json::stringify((*week)->songs), core::Json::stringify(saved.get("songs")));
    // The chosen week is static and is an index into loadedWeeks, so it carries over to the second
    // opening.
    states::StoryMenuState::curWeek = static_cast<int>(week - story->loadedWeeks.begin());
    ASSERT_TRUE(openStory());
    EXPECT_EQ(PlayState::storyPlaylist, (std::vector<std::string>{"Évora Nights", "Second Song"}));
    // Both the menu's statics and story mode are put back, so freeplay below doesn't open with a
    // week under way.
    states::StoryMenuState::resetForTests();
    PlayState::isStoryMode = false;

    auto* freeplay = show<states::FreeplayState>(
        [] { return core::Ref<flixel::FlxState>(core::make<states::FreeplayState>()); });
    ASSERT_TRUE(freeplay);
    std::vector<std::string> listed;
    for (const auto& song : freeplay->songs)
        listed.push_back(song->songName);
    for (const char* name : {"Évora Nights", "Second Song"})
        EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end()) << name;
    // The week's first song is looked up again as an object, since its icon and colour were the
    // ones edited.
    const auto first = std::find_if(freeplay->songs.begin(), freeplay->songs.end(),
                                    [](const auto& song) { return song->songName == "Évora Nights"; });
    ASSERT_NE(first, freeplay->songs.end());
    EXPECT_EQ((*first)->songCharacter, "dad");
    // Index 2 of the song's record is its colour as [red, green, blue]; green is the 40 set on the
    // page.
    const Value colour = saved.get("songs").at(0).at(2);
    EXPECT_EQ(colour.at(1), Value(40));
    // The mask drops the alpha byte. A colour of [10, 40, 200] packs to 0x0A28C8.
    EXPECT_EQ((*first)->color & 0xFFFFFFu,
              static_cast<std::uint32_t>((colour.at(0).toInt() << 16) | (colour.at(1).toInt() << 8) |
                                         colour.at(2).toInt()));
}

// ---- dialogue and portrait editors

class FileRoundTrip : public WeekRoundTrip {
  protected:
    // Writes the file and makes it the dialog's next answer, so the editor's load call should
    // follow before another path is scripted.
    void pick(const std::string& relative, const std::string& text) {
        dialogs().scriptSelect(bundled.root.write(relative, text));
    }
    // Saves nothing itself: it makes the folder and scripts the answer. The caller still has to
    // call the editor's save and step the game.
    std::string saveAs(const std::string& relative) {
        const std::string path = bundled.root.file(relative);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        dialogs().scriptSelect(path);
        return path;
    }
};

TEST_F(FileRoundTrip, AJapaneseLineAndALoadedFilesOwnKeysAreWhatTheGameReads) {
    auto& s = game.boot<states::editors::DialogueEditorState>();
    game.run(0.8);
    pick("picked/talk.json", R"({"dialogue": [{"portrait": "bf", "expression": "talk", "text": "Première",
        "boxState": "normal", "speed": 0.05, "sound": "", "mood": "é"}], "author": "日本の作者"})");
    s.loadDialogue();
    game.step();
    game.step();
    // The loaded file has one line, so a count of 1 also shows that the load has finished before
    // the edit begins.
    ASSERT_EQ(s.lineCount(), 1);
    const std::string line = "こんにちは、世界！ Ça marche.";
    s.lineInputText->set_text(line);
    s.getEvent(flixel::addons::ui::FlxUIInputText::CHANGE_EVENT, s.lineInputText.get(), Value(line), {});

    const std::string path = saveAs("mods/data/talk/dialogue.json");
    s.saveDialogue();
    game.step();
    game.step();
    const Value saved = strictRead(path);
    // The author key sits beside the dialogue list and mood sits inside the edited line, so keys
    // the editor has no field for are checked at both levels.
    EXPECT_EQ(saved.get("author"), Value("日本の作者"));
    // Read with the dialogue box's own parser, so the file is judged by what the game makes of it
    // as well as by the strict reader.
    cutscenes::DialogueRecord read =
        cutscenes::DialogueBoxQuarv::parseDialogue("mods/data/talk/dialogue.json");
    ASSERT_EQ(read.lineCount(), 1);
    EXPECT_EQ(read.line(0).text("text"), line);
    EXPECT_EQ(read.line(0).data.get("mood"), Value("é"));
    EXPECT_EQ(read.line(0).text("portrait"), "bf");
}

TEST_F(FileRoundTrip, ASavedPortraitIsWhatTheGamesPortraitReads) {
    auto& s = game.boot<states::editors::DialogueCharacterEditorState>();
    game.run(0.8);
    pick("picked/moi.json", R"({"image": "bf", "dialogue_pos": "left", "scale": 0.7,
        "position": [0, 0], "no_antialiasing": false, "signature": "Zoë 日本",
        "animations": [{"anim": "talk", "loop_name": "bf talk loop", "loop_offsets": [0, 0],
                        "idle_name": "bf talk idle", "idle_offsets": [0, 0], "note": "à"}]})");
    s.loadCharacter();
    game.step();
    game.step();
    bundled.click(*s.xStepper->button_plus);
    game.step();
    // Going through text gives a separate copy, which can't follow later changes to the editor's
    // record.
    const Value edited = core::Json::parse(core::Json::stringify(s.character->jsonFile.data));
    // If the click had missed the button the position would still be [0,0], and the comparison
    // below would say nothing about edits.
    ASSERT_NE(core::Json::stringify(edited.get("position")), "[0,0]");

    const std::string path = saveAs("mods/images/dialogue/moi.json");
    s.saveCharacter();
    game.step();
    game.step();
    const Value saved = strictRead(path);
    EXPECT_EQ(saved.get("signature"), Value("Zoë 日本"));
    // A new portrait that shares nothing with the editor, so its record must come from the saved
    // file, found by the name moi.
    cutscenes::DialogueCharacter reader;
    reader.reloadCharacterJson("moi");
    EXPECT_EQ(core::Json::stringify(reader.jsonFile.data), core::Json::stringify(edited));
    EXPECT_EQ(reader.jsonFile.data.get("animations").at(0).get("note"), Value("à"));
}

TEST_F(FileRoundTrip, ASavedMenuCharacterIsWhatTheStoryMenusCharacterReads) {
    auto* s = show<states::editors::MenuCharacterEditorState>(
        [] { return core::Ref<flixel::FlxState>(core::make<states::editors::MenuCharacterEditorState>()); });
    ASSERT_TRUE(s);
    pick("picked/heroine.json",
         R"({"image": "Menu_BF", "idle_anim": "M BF Idle", "confirm_anim": "M BF Confirm",
        "flipX": false, "scale": 0.5, "position": [4, 5], "author": "Zoë 日本"})");
    s->loadCharacter();
    game.step();
    game.step();
    // One edit comes through a widget and the next through a key, so both routes into the record
    // are tried.
    bundled.click(*s->scaleStepper->button_plus);
    game.step();
    game.press(flixel::input::keyboard::FlxKey::LEFT);

    const std::string path = saveAs("mods/images/menucharacters/heroine.json");
    s->saveCharacter();
    game.step();
    game.step();
    const Value saved = strictRead(path);
    EXPECT_EQ(saved.get("author"), Value("Zoë 日本"));
    // The position was [4, 5]; the left key adds one to x, since a larger offset draws the
    // character further left.
    EXPECT_EQ(core::Json::stringify(saved.get("position")), "[5,5]");

    objects::MenuCharacter& edited = *s->grpWeekCharacters->members[0];
    // Built by name as the story menu does it, then set against the character the editor shows, so
    // the preview and the game have to agree.
    auto read = core::make<objects::MenuCharacter>(0, "heroine");
    EXPECT_EQ(read->get_graphic(), edited.get_graphic());
    EXPECT_TRUE(read->hasConfirmAnimation);
    EXPECT_DOUBLE_EQ(read->scale->x, saved.get("scale").toFloat());
    // The loaded scale was 0.5, so a larger one shows that the click on plus took effect.
    EXPECT_GT(read->scale->x, 0.5);
    EXPECT_DOUBLE_EQ(read->offset->x, edited.offset->x);
    EXPECT_DOUBLE_EQ(read->offset->y, edited.offset->y);
}

TEST_F(FileRoundTrip, TypedJapaneseAndABackspaceSaveAsWholeCharacters) {
    auto& s = game.boot<states::editors::DialogueEditorState>();
    game.run(0.8);
    bundled.click(*s.lineInputText);
    game.step();
    // Backspace deletes before the caret, so the caret goes to the end first; otherwise the text
    // after it would stay.
    game.press(flixel::input::keyboard::FlxKey::END);
    // The size is in bytes, and a UTF-8 character takes at least one, so there are enough presses
    // to clear the line. Presses left over find it already empty.
    for (std::size_t i = s.lineInputText->get_text().size(); i > 0; --i)
        game.press(flixel::input::keyboard::FlxKey::BACKSPACE);
    game.typeText("日本語");
    // Backspace must remove all three bytes of 語, leaving 日本. Left then steps over the whole of 本,
    // so the é lands between the two.
    game.press(flixel::input::keyboard::FlxKey::BACKSPACE);
    game.press(flixel::input::keyboard::FlxKey::LEFT);
    game.typeText("é");
    EXPECT_EQ(s.lineInputText->get_text(), "日é本");

    const std::string path = saveAs("mods/data/typed/dialogue.json");
    s.saveDialogue();
    game.step();
    game.step();
    EXPECT_EQ(strictRead(path).get("dialogue").at(0).get("text"), Value("日é本"));
}

TEST_F(FileRoundTrip, LoadedMenuCharacterAndPortraitSaveTheirFinerNumbersAsRead) {
    // The numbers have fractions that a stepper could round, so loading and saving without an edit
    // must not pass them through the widgets.
    const char* menuText = R"({"image": "Menu_BF", "idle_anim": "M BF Idle", "confirm_anim": "M BF Confirm",
        "flipX": true, "scale": 0.55, "position": [1.5, -2.25]})";
    auto* menu = show<states::editors::MenuCharacterEditorState>(
        [] { return core::Ref<flixel::FlxState>(core::make<states::editors::MenuCharacterEditorState>()); });
    ASSERT_TRUE(menu);
    pick("picked/fine.json", menuText);
    menu->loadCharacter();
    game.step();
    game.step();
    std::string path = saveAs("out/fine-menu.json");
    menu->saveCharacter();
    game.step();
    game.step();
    // The whole record is compared, so a key added, lost or moved by the editor fails.
    EXPECT_EQ(core::Json::stringify(strictRead(path)), core::Json::stringify(core::Json::parse(menuText)));

    const char* portraitText =
        R"({"image": "bf", "dialogue_pos": "right", "scale": 0.65, "position": [2.5, -7.75],
        "no_antialiasing": true, "animations": [{"anim": "talk", "loop_name": "bf talk loop",
        "loop_offsets": [0.5, 1], "idle_name": "bf talk idle", "idle_offsets": [-1.25, 0]}]})";
    // This starts the game again and ends the menu character editor, so menu is not used past this
    // point.
    auto* portrait = show<states::editors::DialogueCharacterEditorState>([] {
        return core::Ref<flixel::FlxState>(core::make<states::editors::DialogueCharacterEditorState>());
    });
    ASSERT_TRUE(portrait);
    pick("picked/fine-portrait.json", portraitText);
    portrait->loadCharacter();
    game.step();
    game.step();
    path = saveAs("out/fine-portrait.json");
    portrait->saveCharacter();
    game.step();
    game.step();
    const Value saved = strictRead(path);
    const Value expected = core::Json::parse(portraitText);
    // Goes through the keys of the loaded file, so each must be saved unchanged, while a key the
    // editor adds doesn't fail the test.
    for (const std::string& key : expected.keys())
        EXPECT_EQ(core::Json::stringify(saved.get(key)), core::Json::stringify(expected.get(key))) << key;
}

} // namespace
