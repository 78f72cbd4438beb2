// Third-party and broken content: every reader the game has, fed damaged, mistyped and hostile
// files, both on its own and through the screen that uses it. Nothing here may crash or hang the
// game; each case checks the fallback the reader documents.

#include "states/PlayStateFixture.hpp"

#include "backend/Achievements.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/Conductor.hpp"
#include "backend/CoolUtil.hpp"
#include "backend/Highscore.hpp"
#include "backend/Mods.hpp"
#include "backend/NoteTypesConfig.hpp"
#include "backend/Song.hpp"
#include "cutscenes/DialogueBoxQuarv.hpp"
#include "objects/Character.hpp"
#include "objects/NoteSplash.hpp"
#include "quarvlua/DebugLuaText.hpp"
#include "states/FreeplayState.hpp"
#include "states/MainMenuState.hpp"
#include "states/ModsMenuState.hpp"
#include "states/PlayState.hpp"
#include "states/StoryMenuState.hpp"
#include "states/TitleState.hpp"

#include "ManifestResources.hpp"
#include "states/MenuTestSupport.hpp"

#include "backend/WeekData.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/addons/transition/FlxTransitionableState.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/util/FlxSave.hpp"

#include "flixel/openfl/display/BitmapData.hpp"
#include "platform/audio/SoundBuffer.hpp"
#include "platform/graphics/Image.hpp"

#include "support/TempDir.hpp"

#include "core/Error.hpp"
#include "core/FileSystem.hpp"
#include "core/Json.hpp"
#include "core/ScriptSandbox.hpp"
#include "core/Trace.hpp"
#include "core/Value.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace Key = flixel::input::keyboard::FlxKey;
using playstatetest::PlayStateFixture;
using states::PlayState;

// Values of every kind a hand-edited or generated file may hold where the reader expects another:
// nothing, the wrong kind, the edges of the number range, containers, a deep nest, a path out.
// The numbers past an int's range (and the infinities 1e400 and -1e999 read as) stand where a
// reader may cut a number to an integer.
std::vector<std::string> oddValues() {
    // Each entry is JSON source text, which the callers parse or paste into a file, so the second
    // one is the string x with its quotes. The two runs of 400 brackets join into a single array
    // nested 400 deep, which a reader that recurses has to survive. The table has 18 entries, and
    // the cases below multiply their keys by that number.
    return {"null",
            "\"x\"",
            "\"\"",
            "-1",
            "0",
            "1e308",
            "-1e308",
            "1e-300",
            "1e400",
            "-1e999",
            "2147483648",
            "4294967296",
            "true",
            "[]",
            "{}",
            "[1, \"a\", null, {}]",
            std::string(400, '[') + std::string(400, ']'),
            "\"../../../../../../etc/passwd\""};
}

// The first `n` bytes of `text`, for truncation tables.
std::vector<std::string> truncations(const std::string& text, int points = 24) {
    // Cut i keeps size * i / points bytes. For 100 bytes and 24 points that gives 0, 4, 8 and so
    // on up to 95: the first cut is the empty file, and the complete text is not among them, so a
    // case that wants the intact file has to run it separately.
    std::vector<std::string> cuts;
    for (int i = 0; i < points; ++i)
        cuts.push_back(text.substr(0, text.size() * i / points));
    return cuts;
}

// A small valid chart of two sections with notes of every side, a hold and an event.
const char* const kChart = R"({"song": "Test Song", "bpm": 120, "speed": 1, "needsVoices": false,
    "player1": "bf", "player2": "dad", "gfVersion": "gf", "stage": "test",
    "arrowSkin": "", "splashSkin": "", "disableNoteRGB": false,
    "notes": [
        {"sectionNotes": [[100, 0, 0, ""], [200, 5, 300, "Hurt Note"], [300, 2, 0, 1]],
         "mustHitSection": true, "gfSection": false, "sectionBeats": 4, "altAnim": false,
         "changeBPM": false, "bpm": 120, "typeOfSection": 0},
        {"sectionNotes": [[2100, 3, 0, "Alt Animation"], [2200, 6, 0, "GF Sing"]],
         "mustHitSection": false, "gfSection": true, "sectionBeats": 4, "changeBPM": true, "bpm": 150}
    ],
    "events": [[150, [["Hey!", "bf", "0.6"], ["Add Camera Zoom", "", ""]]]]})";

// Base of the cases that end in a played level. A table row changes a copy of the small chart,
// passes it to playChart() and then calls again(), because the level's state lives in statics that
// would otherwise run on into the next row. The content folder is not emptied between the rows of
// a test, so a file written by one row stays until a later row overwrites or removes it.
class BrokenChartTest : public PlayStateFixture {
  protected:
    // Writes the record as the song's chart file, reads it through the chart reader and, when it
    // loads, plays the level from the count-in into the song.
    void playChart(const core::Value& record, const std::string& events = {}) {
        content.write("mods/data/test-song/test-song.json",
                      "{\"song\": " + core::Json::stringify(record) + "}");
        // An empty string means "write no events file" and does not remove one that an earlier
        // call left behind.
        if (!events.empty()) content.write("mods/data/test-song/events.json", events);
        std::optional<backend::ChartSong> chart = backend::Song::tryLoadFromJson("test-song");
        if (!chart) return; // refused and traced: the menus stay where they are
        // The chart is handed over through this static, so it has to be set before boot(), which
        // takes no chart.
        PlayState::SONG = *chart;
        boot();
        // At 600 the base chart's three notes at 100, 200 and 300 and its events at 150 have gone
        // by, so the odd values have been through play as well as loading. The second section,
        // whose first note is at 2100, is loaded but not reached.
        runUntilClock(600, 6);
        // A failed ASSERT leaves this function only, not the test that called it. That is why the
        // tables ask HasFatalFailure() after each row and stop there.
        ASSERT_TRUE(game.stateIs<PlayState>()) << core::Json::stringify(record);
        EXPECT_TRUE(std::isfinite(backend::Conductor::songPosition));
        // The count-in ends and the song clock runs on, unless the tempo is so slow (yet valid) that
        // the count-in outlasts the test.
        const double tempo = PlayState::SONG.bpm().value_or(120);
        // At half a beat a minute a single beat lasts 120 seconds, so the clock cannot be expected
        // to pass 500 in the time given. A tempo that is zero, negative or missing gets no such
        // excuse: the level has to run on with some usable tempo. A missing one counts as 120
        // here.
        if (!(tempo > 0 && tempo < 1)) {
            EXPECT_GE(backend::Conductor::songPosition, 500) << core::Json::stringify(record).substr(0, 300);
        }
        EXPECT_NE(play->boyfriend, nullptr);
        EXPECT_NE(play->dad, nullptr);
    }
    // The statics one level leaves behind, cleared for the next case of a table.
    void again() {
        PlayState::resetForTests();
        backend::Conductor::resetForTests();
        // Points at the level just played. Cleared, it tells a later check that the next row
        // started no level, which happens when its chart is refused; playWith() relies on this.
        play = nullptr;
    }
    // Parses anew on each call. The cases below reach into nested arrays and change them in place,
    // so a shared tree would carry one row's damage into the next.
    static core::Value base() { return core::Json::parse(kChart); }

    core::LogCapture log;
};

// Fourteen keys with 18 values each make 252 levels. "player3" is not in the base chart, so there
// set() adds a key where the others replace one. Either outcome is accepted: the chart is refused
// before a level starts, or the level plays through the checks in playChart().
TEST_F(BrokenChartTest, EveryChartKeyOfTheWrongKindStillPlays) {
    for (const char* key : {"song", "bpm", "speed", "needsVoices", "player1", "player2", "gfVersion", "stage",
                            "notes", "events", "arrowSkin", "splashSkin", "disableNoteRGB", "player3"}) {
        for (const std::string& odd : oddValues()) {
            // The label is cut to 40 characters so that the nested array, 800 characters long,
            // does not fill the failure message.
            SCOPED_TRACE(std::string(key) + " = " + odd.substr(0, 40));
            core::Value record = base();
            record.set(key, core::Json::parse(odd));
            playChart(record);
            again();
            if (HasFatalFailure()) return;
        }
    }
}
TEST_F(BrokenChartTest, EverySectionKeyAndNoteFieldOfTheWrongKindStillPlays) {
    for (const std::string& odd : oddValues()) {
        for (const char* key : {"sectionNotes", "mustHitSection", "gfSection", "sectionBeats", "altAnim",
                                "changeBPM", "bpm", "typeOfSection"}) {
            SCOPED_TRACE(std::string(key) + " = " + odd.substr(0, 40));
            core::Value record = base();
            // The second section is the one with changeBPM set, so an odd "bpm" here meets a
            // section that asks for a change of tempo. In the first section the same value would
            // sit beside a changeBPM of false.
            record.get("notes").at(1).set(key, core::Json::parse(odd));
            playChart(record);
            again();
            if (HasFatalFailure()) return;
        }
        // One note entry with each of its four fields odd, then the whole entry and the section.
        for (int field = -2; field < 4; ++field) {
            SCOPED_TRACE("note field " + std::to_string(field) + " = " + odd.substr(0, 40));
            core::Value record = base();
            // This value shares its array with the record: what is written through it below ends
            // up in the chart that is played.
            core::Value notes = record.get("notes").at(0).get("sectionNotes");
            // Taking null as the odd value: -2 turns section 0 into null, -1 turns its second note
            // into null, and field 2 turns that note from [200, 5, 300, "Hurt Note"] into [200, 5,
            // null, "Hurt Note"]. It is the section's one note with both a length and a named
            // type, so each of its four fields holds something to lose.
            if (field == -2)
                record.get("notes").asArray().items[0] = core::Json::parse(odd);
            else if (field == -1)
                notes.asArray().items[1] = core::Json::parse(odd);
            else
                notes.at(1).asArray().items[std::size_t(field)] = core::Json::parse(odd);
            playChart(record);
            again();
            if (HasFatalFailure()) return;
        }
    }
}

TEST_F(BrokenChartTest, NotesAtTheEdgesOfTimeLaneAndLengthStillPlay) {
    // Far, negative and doubled notes; lanes outside 0-7; holds of absurd length; old numeric types.
    for (const char* entry : {"[-5000, 0, 0]", "[1e12, 1, 0]", "[100, 8, 0]", "[100, -1, \"Hey!\"]",
                              "[100, 99999, 0]", "[100, 1.5, 0]", "[100, 0, 1e12]", "[100, 0, -500]",
                              "[100, 0, 0, 99]", "[100, 0, 0, -3]", "[100, 0, 0, 2.5]", "[100]", "[]",
                              "[100, 0, 0, \"\", \"extra\", 5]", "[100, 0, 0, [\"nested\"]]"}) {
        SCOPED_TRACE(entry);
        core::Value record = base();
        core::Value notes = record.get("notes").at(0).get("sectionNotes");
        // The entries go behind the notes at 100, 200 and 300, so most of them are out of time
        // order too: the one at -5000 stands near the end of the list. A reader cannot count on a
        // sorted section.
        notes.push(core::Json::parse(entry));
        notes.push(core::Json::parse(entry)); // the same note twice
        playChart(record);
        again();
        if (HasFatalFailure()) return;
    }
}

TEST_F(BrokenChartTest, BuiltInEventsWithHostileValuesStillPlay) {
    const char* const values[] = {"",
                                  "x",
                                  "-1",
                                  "1e308",
                                  "-1e308",
                                  "NaN",
                                  "Infinity",
                                  "-Infinity",
                                  "1e999",
                                  "1e400",
                                  "2147483648",
                                  "-2147483649",
                                  "0, 0",
                                  "NaN, NaN",
                                  "1e308, 1e308",
                                  "../../../../etc/passwd",
                                  "a.b.c.d.e.f",
                                  "boyfriend.__proto__",
                                  "\u0000"};
    for (const char* name :
         {"Hey!", "Set GF Speed", "Add Camera Zoom", "Play Animation", "Camera Follow Pos",
          "Alt Idle Animation", "Screen Shake", "Change Character", "Change Scroll Speed", "Set Property",
          "Play Sound", "Kill Grollkin", "Vornhall Spotlight", "Unknown Event"}) {
        // Both values are written as JSON strings, so "1e308" or "NaN" gets past the JSON parser
        // as plain text and is left for the event's own code to turn into a number.
        core::Value events = core::Value::array();
        // The time goes up by 7 before each use, so the first pair stands at 107, the next at 114,
        // and no two events share a moment. With 19 first values and 6 second ones an event name
        // gets 114 entries, which replace the base chart's own.
        double time = 100;
        for (const char* v1 : values)
            for (const char* v2 : {"", "1e308", "-1e308", "NaN", "2147483648", "../x"})
                events.push(core::Json::parse("[" + std::to_string(time += 7) + ", [[\"" + name + "\", " +
                                              core::Json::stringify(core::Value(v1)) + ", " +
                                              core::Json::stringify(core::Value(v2)) + "]]]"));
        SCOPED_TRACE(name);
        core::Value record = base();
        record.set("events", events);
        playChart(record);
        again();
        if (HasFatalFailure()) return;
    }
}

TEST_F(BrokenChartTest, BrokenEventFilesAndEventEntriesStillPlay) {
    // An events file has the chart's outer "song" object but holds the event list alone. The cuts
    // of this text fall inside the wrapper, inside an event's time and inside its list of names
    // and values.
    const std::string good =
        R"({"song": {"events": [[120, [["Hey!", "bf", "0.6"]]], [400, [["Add Camera Zoom", "", ""]]]]}})";
    std::vector<std::string> files = truncations(good);
    for (const char* odd :
         {"", "\x00\xff\xfe garbage", "{\"song\": 5}", "{\"song\": {\"events\": 5}}",
          "{\"song\": {\"events\": [5, [], [1], [1, 5], [1, [5]], [1, [[]]], [1, [[1, 2, 3]]],"
          " [null, [[\"Hey!\"]]], [\"x\", [[\"Hey!\", {}, []]]]]}}",
          "[]", "null"})
        files.push_back(odd);
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        // The first cut is empty, and playChart() takes an empty string as "no events file", which
        // would leave the previous row's file in place. A single space gives the reader a file
        // with nothing in it.
        playChart(base(), file.empty() ? " " : file);
        again();
        if (HasFatalFailure()) return;
    }
}

TEST_F(BrokenChartTest, TruncatedAndGarbledChartFilesAreRefusedOrPlay) {
    const std::string good = "{\"song\": " + std::string(kChart) + "}";
    std::vector<std::string> files = truncations(good, 40);
    for (const char* odd :
         {"", "\xef\xbb\xbf", "{}", "{\"song\": null}", "{\"song\": []}", "[{\"song\": {}}]",
          "{\"song\": {}}", "{\"song\": {\"notes\": 5}}", "{\"song\": {\"notes\": [5, null, []]}}",
          "{\"song\": {\"notes\": [{\"sectionNotes\": [[0, -1]]}]}}", "} trailing }"})
        files.push_back(odd);
    // Binary garbage of a fixed seed.
    std::uint32_t seed = 12345;
    // The same start value gives the same eight strings of 200 bytes on each run, so a failure can
    // be repeated. The byte comes from bits 16 to 23 because the low bits of such a generator
    // follow short cycles: with an odd factor and an odd increment, bit 0 simply alternates. The
    // product wraps at 32 bits, which is well defined for an unsigned type.
    for (int n = 0; n < 8; ++n) {
        std::string junk;
        for (int i = 0; i < 200; ++i)
            junk += char((seed = seed * 1103515245u + 12345u) >> 16);
        files.push_back(junk);
    }
    for (const std::string& file : files) {
        SCOPED_TRACE(file.substr(0, 60));
        // The text is written as it stands. playChart() cannot be used here, since it takes a
        // parsed record and would wrap it in valid JSON.
        content.write("mods/data/test-song/test-song.json", file);
        std::optional<backend::ChartSong> chart = backend::Song::tryLoadFromJson("test-song");
        // Both ways out are allowed, since some of these texts are valid JSON with little in them.
        // A chart that loads has to reach a running level, and one that does not has to be named
        // in the trace.
        if (chart) {
            PlayState::SONG = *chart;
            boot();
            runUntilClock(500, 3);
            EXPECT_TRUE(game.stateIs<PlayState>());
        } else {
            EXPECT_TRUE(log.contains("Could not load the chart \"test-song\""));
        }
        again();
        if (HasFatalFailure()) return;
    }
}

// A week "fuzz" with a song whose chart exists, shown by the story menu and freeplay.
const char* const kWeek = R"({"songs": [["Fuzz Song", "dad", [1, 2, 3]], ["Fuzz Two", "bf", [4, 5, 6]]],
    "weekCharacters": ["dad", "bf", "gf"], "weekBackground": "stage", "weekBefore": "", "storyName": "Fuzz",
    "weekName": "Fuzz Week", "freeplayColor": [146, 113, 253], "startUnlocked": true,
    "hiddenUntilUnlocked": false, "hideStoryMode": false, "hideFreeplay": false, "difficulties": ""})";

// A menu character on a one-frame atlas with both animations.
const char* const kMenuCharacter =
    R"({"image": "Menu_Fuzz", "idle_anim": "fuzz idle", "confirm_anim": "fuzz confirm", "flipX": false,
        "scale": 1, "position": [0, 0]})";

// Base of the cases about the menus that list weeks. A case writes the week "fuzz" or one of the
// files it leads to and calls visit(), which walks through the story menu and then freeplay and
// clears the statics behind it. The member "listed" keeps the number of weeks the story menu
// loaded, so that a case can prove its file was read at all.
class BrokenWeekTest : public PlayStateFixture {
  protected:
    void SetUp() override {
        PlayStateFixture::SetUp();
        content.write("mods/weeks/weekList.txt", "fuzz\n");
        // Only the week's first song gets a chart here; none is written for "Fuzz Two", so the
        // list also holds a song whose chart this setup does not supply.
        content.write("mods/data/fuzz-song/fuzz-song.json", std::string("{\"song\": ") + kChart + "}");
        // One picture of 40 x 60 serves both animations: the two frames in the sheet beside it
        // name the same rectangle.
        png("mods/images/menucharacters/Menu_Fuzz.png", 40, 60);
        content.write(
            "mods/images/menucharacters/Menu_Fuzz.xml",
            R"(<TextureAtlas imagePath="Menu_Fuzz.png"><SubTexture name="fuzz idle0000" x="0" y="0" width="40" height="60"/>)"
            R"(<SubTexture name="fuzz confirm0000" x="0" y="0" width="40" height="60"/></TextureAtlas>)");
        for (const char* name : {"bf", "dad", "gf"})
            content.write(std::string("mods/images/menucharacters/") + name + ".json", kMenuCharacter);
        // The fallback menu character the game requires.
        content.write("assets/shared/images/menucharacters/bf.json", kMenuCharacter);
    }

    // The story menu with the week, moved through and started; then freeplay with its songs.
    void visit(const std::string& label) {
        SCOPED_TRACE(label);
        states::StoryMenuState::resetForTests();
        // The position is static and keeps the last visit's value, so it is put back before the
        // menu is built on a list that may have become shorter.
        states::StoryMenuState::curWeek = 0;
        // Counted straight after the boot, because the keys below can start a song and leave the
        // menu.
        listed = game.boot<states::StoryMenuState>().loadedWeeks.size();
        for (int key : {Key::DOWN, Key::UP, Key::LEFT, Key::RIGHT, Key::ENTER})
            game.press(key);
        game.run(1.2);
        // ENTER may have started a level from the story menu. Its chart and clock are cleared
        // here, so freeplay does not begin with what that level left.
        PlayState::resetForTests();
        backend::Conductor::resetForTests();
        states::FreeplayState::resetForTests();
        game.boot<states::FreeplayState>();
        for (int key : {Key::DOWN, Key::UP, Key::LEFT, Key::RIGHT, Key::SPACE, Key::ENTER})
            game.press(key);
        game.run(0.6);
        PlayState::resetForTests();
        backend::Conductor::resetForTests();
        // The weeks that were read are held in statics. Without this the next visit could show the
        // old week instead of the file written for it.
        backend::WeekData::resetForTests();
    }

    std::size_t listed = 0;
    core::LogCapture log;
};

TEST_F(BrokenWeekTest, EveryWeekKeyOfTheWrongKindLeavesTheMenusWorking) {
    content.write("mods/weeks/fuzz.json", kWeek);
    // The intact week goes first and must be listed once. If the file were not found at all, the
    // damaged versions would pass without having been read.
    visit("the intact week");
    ASSERT_EQ(listed, 1u);
    // The keys come from the sample itself, so a key added to it is covered without touching this
    // loop. The present 12 keys with 18 values each make 216 visits to both menus.
    const std::vector<std::string> keys = core::Json::parse(kWeek).keys();
    for (const std::string& key : keys) {
        for (const std::string& odd : oddValues()) {
            core::Value week = core::Json::parse(kWeek);
            week.set(key, core::Json::parse(odd));
            content.write("mods/weeks/fuzz.json", core::Json::stringify(week));
            visit(key + " = " + odd.substr(0, 40));
            if (HasFatalFailure()) return;
        }
    }
    // Odd song rows and character names inside the lists.
    for (const char* songs :
         {R"([[]])", R"([[5, 5, 5]])", R"([["Fuzz Song"]])", R"([["Fuzz Song", null, "x"]])",
          R"([["../../../etc/passwd", "../../x", [1e308, -1, "a"]]])", R"([null, "x", 5])",
          R"([["Missing Song", "dad", [1, 2, 3]]])"}) {
        core::Value week = core::Json::parse(kWeek);
        week.set("songs", core::Json::parse(songs));
        content.write("mods/weeks/fuzz.json", core::Json::stringify(week));
        visit(std::string("songs = ") + songs);
        if (HasFatalFailure()) return;
    }
    // The intact week names three characters. These lists are empty, shorter and longer than that,
    // or hold entries that are not strings or name no character file, so code that takes the first
    // three entries unchecked would fail here.
    for (const char* characters :
         {R"([])", R"(["dad"])", R"([5, null, {}])", R"(["../../../x", "", "nobody"])",
          R"(["dad", "bf", "gf", "dad", "bf"])"}) {
        core::Value week = core::Json::parse(kWeek);
        week.set("weekCharacters", core::Json::parse(characters));
        content.write("mods/weeks/fuzz.json", core::Json::stringify(week));
        visit(std::string("weekCharacters = ") + characters);
        if (HasFatalFailure()) return;
    }
}

TEST_F(BrokenWeekTest, TruncatedWeekFilesAndOddWeekListsLeaveTheMenusWorking) {
    for (const std::string& file : truncations(kWeek)) {
        content.write("mods/weeks/fuzz.json", file);
        visit("week file: " + file.substr(0, 60));
        if (HasFatalFailure()) return;
    }
    // The last cut is still on disk, so the whole week is put back first. From here on the list
    // file alone is damaged.
    content.write("mods/weeks/fuzz.json", kWeek);
    for (const char* list : {"", "\n\n\n", "../../../etc/passwd\n", "fuzz\nfuzz\nfuzz\n", "nothing\nfuzz\n",
                             "fuzz\r\n", "\xff\xfe\x00\x01", "/fuzz\n", "weeks/../weeks/fuzz\n"}) {
        content.write("mods/weeks/weekList.txt", list);
        visit(std::string("week list: ") + list);
        if (HasFatalFailure()) return;
    }
}

TEST_F(BrokenWeekTest, EveryMenuCharacterKeyOfTheWrongKindLeavesTheStoryMenuWorking) {
    content.write("mods/weeks/fuzz.json", kWeek);
    // Twelve cuts and 18 values for each of the six keys make 120 files.
    std::vector<std::string> files = truncations(kMenuCharacter, 12);
    for (const std::string& key : core::Json::parse(kMenuCharacter).keys())
        for (const std::string& odd : oddValues()) {
            core::Value record = core::Json::parse(kMenuCharacter);
            record.set(key, core::Json::parse(odd));
            files.push_back(core::Json::stringify(record));
        }
    for (const std::string& file : files) {
        // One character's file changes while those of the other two stay valid, so the week, which
        // uses all three, mixes a damaged character with good ones.
        content.write("mods/images/menucharacters/dad.json", file);
        SCOPED_TRACE(file.substr(0, 120));
        states::StoryMenuState::curWeek = 0;
        game.boot<states::StoryMenuState>();
        // Confirming the week takes the character past its resting state, so both animation names
        // of the file can come into play.
        game.press(Key::ENTER);
        game.run(0.5);
        PlayState::resetForTests();
        backend::Conductor::resetForTests();
        backend::WeekData::resetForTests();
        // Statics of four classes are cleared by hand here, because this case visits the story
        // menu alone and does not go through visit().
        states::StoryMenuState::resetForTests();
        if (HasFatalFailure()) return;
    }
}

// A character "fuzz" on a Sparrow sheet with every animation the play state plays.
const char* const kCharacter = R"({"image": "fuzz", "scale": 1, "sing_duration": 4, "healthicon": "fuzz",
    "position": [0, 0], "camera_position": [0, 0], "flip_x": false, "no_antialiasing": false,
    "healthbar_colors": [49, 176, 209],
    "animations": [{"anim": "idle", "name": "idle", "fps": 24, "loop": false, "indices": [], "offsets": [0, 0]},
                   {"anim": "singLEFT", "name": "sing", "fps": 24, "loop": false, "indices": [0, 0, 0], "offsets": [5, 5]}]})";

// Adds a custom character to the chart cases. playWith() writes its file and plays one level in
// which the same file serves as opponent, as girlfriend and, from an event at 150, as the player,
// so the reader is run both while the level loads and in the middle of the song.
class BrokenCharacterTest : public BrokenChartTest {
  protected:
    void SetUp() override {
        BrokenChartTest::SetUp();
        character("fuzz", {"sing"});
        // Brings in the fixture pictures, among them the atlasGuy folder that the texture atlas
        // case damages. The copy overwrites, so where a name is already taken the fixture
        // directory's file wins.
        fs::copy(fs::path(ZELQ_FIXTURES_DIR) / "objects/characters/images", content.file("mods/images"),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    // The level with the opponent read from this file, its art from the sheet files given.
    void playWith(const std::string& file) {
        content.write("mods/characters/fuzz.json", file);
        core::Value record = base();
        record.set("player2", "fuzz");
        record.set("gfVersion", "fuzz"); // the same file in a second place
        // ... and a third, taken by the player during the song.
        record.set("events", core::Json::parse(R"([[150, [["Change Character", "bf", "fuzz"]]]])"));
        playChart(record);
        // Read before again() clears the pointer. The character's name is compared as well, since
        // a level that fell back to another character has an opponent too, and that one says
        // nothing about this file.
        atlasShown = play && play->dad && play->dad->isAnimateAtlas && play->dad->curCharacter == "fuzz";
        again();
    }
    bool atlasShown = false;
};

TEST_F(BrokenCharacterTest, EveryCharacterKeyOfTheWrongKindStillPlays) {
    // Ten keys of the character and six of an animation, each with 18 values, and the five index
    // lists at the end make 293 levels.
    const core::Value good = core::Json::parse(kCharacter);
    for (const std::string& key : good.keys())
        for (const std::string& odd : oddValues()) {
            SCOPED_TRACE(key + " = " + odd.substr(0, 40));
            core::Value record = core::Json::parse(kCharacter);
            record.set(key, core::Json::parse(odd));
            playWith(core::Json::stringify(record));
            if (HasFatalFailure()) return;
        }
    // Entry 1 is singLEFT, which has frame indices and offsets other than zero. In the idle entry
    // the index list is empty, so there an odd value would replace next to nothing.
    for (const std::string& key : good.get("animations").at(1).keys())
        for (const std::string& odd : oddValues()) {
            SCOPED_TRACE("animation " + key + " = " + odd.substr(0, 40));
            core::Value record = core::Json::parse(kCharacter);
            record.get("animations").at(1).set(key, core::Json::parse(odd));
            playWith(core::Json::stringify(record));
            if (HasFatalFailure()) return;
        }
    // Here the list itself is of the right kind and its numbers are not: negative, beyond the
    // sheet's frames, fractional, a string, or too large for an int. In the loops above an odd
    // value took the place of the whole list.
    for (const char* indices : {"[-1, 99999, 2147483647]", "[1e308]", "[-1e999]", "[0.5, \"1\"]",
                                "[2147483648, -1e308, 1e400, -2147483649]"}) {
        SCOPED_TRACE(indices);
        core::Value record = core::Json::parse(kCharacter);
        record.get("animations").at(1).set("indices", core::Json::parse(indices));
        playWith(core::Json::stringify(record));
        if (HasFatalFailure()) return;
    }
}

TEST_F(BrokenCharacterTest, TruncatedCharacterFilesStillPlay) {
    for (const std::string& file : truncations(kCharacter)) {
        SCOPED_TRACE(file);
        playWith(file);
        if (HasFatalFailure()) return;
    }
}

TEST_F(BrokenCharacterTest, BrokenSparrowAndPackerSheetsStillPlay) {
    // The first frame carries trim values and the second is rotated, so the 30 cuts also fall
    // inside those attributes. Trim here means that a 40 x 80 piece stands at 2, 2 in a frame of
    // 44 x 84.
    const std::string sparrow =
        R"(<?xml version="1.0"?><TextureAtlas imagePath="fuzz.png">)"
        R"(<SubTexture name="idle0000" x="0" y="0" width="40" height="80" frameX="-2" frameY="-2" frameWidth="44" frameHeight="84"/>)"
        R"(<SubTexture name="sing0000" x="10" y="10" width="20" height="20" rotated="true"/></TextureAtlas>)";
    std::vector<std::string> sheets = truncations(sparrow, 30);
    for (
        const char* odd :
        {R"(<TextureAtlas><SubTexture name="idle0000" x="-50" y="-50" width="-10" height="-10"/></TextureAtlas>)",
         R"(<TextureAtlas><SubTexture name="idle0000" x="99999" y="99999" width="2147483647" height="2147483647"/></TextureAtlas>)",
         R"(<TextureAtlas><SubTexture name="idle0000" x="NaN" y="inf" width="1e308" height="x"/></TextureAtlas>)",
         R"(<TextureAtlas><SubTexture name="idle0000" x="-1e308" y="2147483648" width="1e400" height="-1e400"/></TextureAtlas>)",
         R"(<TextureAtlas><SubTexture name="idle0000" x="0" y="0" width="40" height="80" frameX="1e308" frameY="-1e308" frameWidth="2147483648" frameHeight="NaN"/></TextureAtlas>)",
         R"(<TextureAtlas><SubTexture name="idle0000" x="0" y="0" width="40" height="80" frameWidth="0" frameHeight="-5"/></TextureAtlas>)",
         R"(<TextureAtlas><SubTexture/><SubTexture name=""/><SubTexture name="idle"/></TextureAtlas>)",
         R"(<TextureAtlas><TextureAtlas><SubTexture name="idle0000" x="0" y="0" width="1" height="1"></TextureAtlas>)",
         "<<<<>>>>&&&&;;", "<a b=\"\xff\xfe\"/>", "\x00\x01\x02",
         // Entities that would expand to gigabytes.
         R"(<?xml version="1.0"?><!DOCTYPE l [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">)"
         R"(<!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;"><!ENTITY d "&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;">)"
         R"(<!ENTITY e "&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;"><!ENTITY f "&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;">]>)"
         R"(<TextureAtlas imagePath="&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;"><SubTexture name="&f;&f;&f;&f;&f;" x="0" y="0" width="1" height="1"/></TextureAtlas>)"})
        sheets.push_back(odd);
    for (const std::string& sheet : sheets) {
        SCOPED_TRACE("xml: " + sheet);
        content.write("mods/images/fuzz.xml", sheet);
        // The character file stays intact, so whatever goes wrong in this loop comes from the
        // sheet.
        playWith(kCharacter);
        if (HasFatalFailure()) return;
    }
    // With the xml gone, the text file written below is the sheet that stands beside fuzz.png.
    fs::remove(content.file("mods/images/fuzz.xml"));
    for (const char* packer :
         {"", "idle0000 = 0 0 40 80\nsing0000", "idle0000 = -5 -5 -40 -80", "idle0000 = 1e308 nan inf 5",
          "idle0000 = 0 0 2147483647 2147483647", "idle0000 = -1e308 2147483648 1e400 -inf", "= = = =\n\n\n",
          "idle0000 0 0 40 80", "\xff\xfe\x00 = 1 2 3 4"}) {
        // A good line in this format is a name, an equals sign and four numbers: x, y, width and
        // height. The rows leave out the numbers, the name or the sign, or give numbers with which
        // no rectangle can be formed.
        SCOPED_TRACE(std::string("txt: ") + packer);
        content.write("mods/images/fuzz.txt", packer);
        playWith(kCharacter);
        if (HasFatalFailure()) return;
    }
}

TEST_F(BrokenCharacterTest, BrokenTextureAtlasFoldersStillPlay) {
    // The atlas character of the fixtures, with its folder's two files damaged in turn.
    const std::string folder = content.file("mods/images/atlasGuy/");
    // Both files are read while they are whole. They are the source of the cuts and also what is
    // written back afterwards.
    const std::string animation = core::FileSystem::getContent(folder + "Animation.json").value_or("");
    const std::string sprites = core::FileSystem::getContent(folder + "spritemap1.json").value_or("");
    core::Value character = core::Json::parse(kCharacter);
    character.set("image", "atlasGuy");
    // The animation names have to match symbols in the atlas, so the sample's "idle" and "sing"
    // are swapped for the ones atlasGuy has.
    character.get("animations").at(0).set("name", "guy idle");
    character.get("animations").at(1).set("name", "guy wave");
    const std::string file = core::Json::stringify(character);
    playWith(file);
    // Proves that the atlas is in use before it is damaged. If the character already fell back at
    // this point, none of the rows below would touch the atlas reader.
    ASSERT_TRUE(atlasShown) << "the intact atlas shows";
    auto cases = [&](const std::string& good, const std::string& name,
                     const std::vector<std::string>& extra) {
        std::vector<std::string> all = truncations(good, 16);
        all.insert(all.end(), extra.begin(), extra.end());
        for (const std::string& text : all) {
            SCOPED_TRACE(name + ": " + text.substr(0, 200));
            core::FileSystem::saveContent(folder + name, text);
            playWith(file);
            if (HasFatalFailure()) return;
        }
        // Puts the whole file back, so that the second call damages spritemap1.json beside a sound
        // Animation.json and not two files at once.
        core::FileSystem::saveContent(folder + name, good);
    };
    // Builds a chain in which symbol s0 holds s1, s1 holds s2 and so on to s300, which holds the
    // sprite. A reader that resolves symbols by recursion goes 300 levels down from s0. The comma
    // after each entry is right because s300 follows the last one.
    const std::string deep = [] {
        std::string t = R"({"frameRate": 24, "symbols": {)";
        for (int i = 0; i < 300; ++i)
            t += "\"s" + std::to_string(i) +
                 R"(": {"layers": [{"keyframes": [{"start": 0, "duration": 1, "elements": [{"symbol": "s)" +
                 std::to_string(i + 1) + R"("}]}]}]},)";
        return t +
               R"("s300": {"layers": [{"keyframes": [{"start": 0, "duration": 1, "elements": [{"sprite": "red"}]}]}]}}})";
    }();
    // The second text is a symbol that contains itself: following it without a limit would not
    // end. The others give frames that start before 0 or last for a negative or enormous time, a
    // matrix with infinite parts, and frame rates that are zero, negative or huge, which matter
    // where a time is divided by the rate.
    cases(
        animation, "Animation.json",
        {"{}",
         R"({"symbols": {"guy idle": {"layers": [{"keyframes": [{"start": 0, "duration": 1, "elements": [{"symbol": "guy idle"}]}]}]}}})",
         R"({"symbols": {"guy idle": {"layers": [{"keyframes": [{"start": -5, "duration": -1, "elements": []}]}]}}})",
         R"({"symbols": {"guy idle": {"layers": [{"keyframes": [{"start": 0, "duration": 2147483647, "elements": [{"sprite": "red"}]}]}]}}})",
         R"({"symbols": {"guy idle": {"layers": [{"keyframes": [{"start": 1e308, "duration": 1e308, "elements": [{"sprite": "red"}]}]}]}}})",
         R"({"symbols": {"guy idle": {"layers": [{"keyframes": [{"start": 0, "duration": 1, "elements": [{"sprite": "red", "matrix": [1e308, -1e308, 0, 0, 1e999, 0]}]}]}]}}})",
         R"({"frameRate": -24, "symbols": {"guy idle": {"layers": [{"keyframes": [{"start": 0, "duration": 1, "elements": [{"symbol": "blink", "firstFrame": -7, "loop": "bogus"}]}]}]}, "blink": {"layers": []}}})",
         R"({"frameRate": 0, "timeline": 5, "symbols": []})",
         R"({"frameRate": 1e308, "symbols": {"guy idle": {"layers": [{"keyframes": [{"start": 2147483648, "duration": -1e308, "elements": [{"symbol": "blink", "firstFrame": 1e400}]}]}]}, "blink": {"layers": []}}})",
         R"({"frameRate": -1e308, "symbols": {"guy idle": {"layers": [{"keyframes": [{"start": -1e308, "duration": 2147483648, "elements": [{"symbol": "blink", "firstFrame": -2147483649}]}]}]}, "blink": {"layers": []}}})",
         deep});
    // These rectangles begin outside the picture, have negative sides or run past the range of an
    // int. Adding x and a width of 2147483647 in int arithmetic would overflow as soon as x is 1,
    // so a bounds check has to be made with care. The last two texts damage the picture's name and
    // the list itself.
    cases(
        sprites, "spritemap1.json",
        {R"({"image": "spritemap1.png", "sprites": [{"name": "red", "x": -1, "y": -1, "w": 16, "h": 16}]})",
         R"({"image": "spritemap1.png", "sprites": [{"name": "red", "x": 0, "y": 0, "w": 2147483647, "h": 2147483647}]})",
         R"({"image": "spritemap1.png", "sprites": [{"name": "red", "x": 0, "y": 0, "w": -16, "h": 1e308, "rotated": "yes"}]})",
         R"({"image": "spritemap1.png", "sprites": [{"name": "red", "x": 1e308, "y": -1e308, "w": 2147483648, "h": 1e400}]})",
         R"({"image": "../../../../etc/passwd", "sprites": []})", R"({"image": 5, "sprites": 5})"});
}

const char* const kStage =
    R"({"directory": "", "defaultZoom": 0.9, "isPixelStage": false, "stageUI": "normal",
    "boyfriend": [770, 100], "girlfriend": [400, 130], "opponent": [100, 100], "hide_girlfriend": false,
    "camera_boyfriend": [0, 0], "camera_opponent": [0, 0], "camera_girlfriend": [0, 0], "camera_speed": 1})";

TEST_F(BrokenChartTest, EveryStageKeyOfTheWrongKindStillPlays) {
    std::vector<std::string> files = truncations(kStage);
    // Twelve keys with 18 values each, the 24 cuts and the five texts below make 245 levels.
    for (const std::string& key : core::Json::parse(kStage).keys())
        for (const std::string& odd : oddValues()) {
            core::Value record = core::Json::parse(kStage);
            record.set(key, core::Json::parse(odd));
            files.push_back(core::Json::stringify(record));
        }
    for (const char* odd :
         {R"({"stageUI": "-pixel"})", R"({"stageUI": "../../../x-pixel", "isPixelStage": true})",
          R"({"directory": "../../..", "boyfriend": [1e999, -1e999]})", "[]", "\x00\xff"})
        files.push_back(odd);
    for (const std::string& file : files) {
        SCOPED_TRACE(file.substr(0, 160));
        // "test" is the stage the sample chart names, so the file written here is the one the
        // level looks for.
        stage("test", file);
        playChart(base());
        again();
        if (HasFatalFailure()) return;
    }
}

TEST_F(BrokenChartTest, HostileNoteTypeFilesStillPlay) {
    const char* const lines[] = {"texture: ../../../../etc/passwd",
                                 "texture = null",
                                 "texture: 5",
                                 "scale.x = 1e308",
                                 "scale.y = -1e999",
                                 "noteData = -5",
                                 "noteData = 2147483647",
                                 "strumTime = NaN",
                                 "strumTime: 'text",
                                 "sustainLength: -1",
                                 "multAlpha: 1e999",
                                 "alpha = \"",
                                 "x[99999999] = 1",
                                 "offsetX[3] = 2",
                                 "rgbShader = null",
                                 "rgbShader.r = x",
                                 "mustPress = 'x",
                                 "parent.parent.parent.parent = 5",
                                 "prevNote = null",
                                 "noteType = Fuzz Type",
                                 "extraData.a = 1",
                                 "extraData = 5",
                                 ".... = 1",
                                 ": 5",
                                 "=",
                                 "a.b.c.d.e.f.g.h = 1",
                                 "noAnimation: true",
                                 "hitCausesMiss = true",
                                 "hitHealth = 1e308",
                                 "missHealth = -1e308",
                                 "lowPriority: yes",
                                 "animation.curAnim = null",
                                 "frames = null",
                                 "graphic = null",
                                 "destroy = 1"};
    // Collects the lines as the loop goes on. Alone, a line meets an untouched note; in the
    // growing file it meets what the earlier lines did, so "rgbShader.r = x" is tried on its own
    // and also after "rgbShader = null". The 35 lines make 70 levels.
    std::string all;
    for (const char* line : lines) {
        all += std::string(line) + "\n";
        // Each line alone, then every line so far in one file.
        for (const std::string& file : {std::string(line), all}) {
            SCOPED_TRACE(file);
            content.write("mods/custom_notetypes/Fuzz Type.txt", file);
            core::Value record = base();
            core::Value notes = record.get("notes").at(0).get("sectionNotes");
            // One note of the type for each side of the field: a hold of 200 ms in lane 1 and a
            // plain note in lane 6. Both come before 600, where the clock of playChart() stops.
            notes.push(core::Json::parse(R"([400, 1, 200, "Fuzz Type"])"));
            notes.push(core::Json::parse(R"([450, 6, 0, "Fuzz Type"])"));
            playChart(record);
            again();
            // Each row writes other text under the same file name, so what was read for the type
            // has to be dropped before the next level asks for it.
            backend::NoteTypesConfig::clearNoteTypesData();
            if (HasFatalFailure()) return;
        }
    }
}

// --- Binary formats ---------------------------------------------------------------------------

std::uint32_t crc32(const std::string& bytes) {
    // The checksum PNG uses: it starts with all bits set, takes each byte from its lowest bit and
    // inverts the result. The subtraction makes a mask without a branch: 0 - 1 is all ones and
    // lets the polynomial through, 0 - 0 blocks it. The usual check value holds: the text
    // "123456789" gives 0xCBF43926.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Writes the highest byte first, as PNG stores its integers: 0x01020304 becomes the bytes 01 02 03
// 04. The checksum that ends a zlib stream has the same order.
void putBig32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char((v >> shift) & 0xFF);
}

// The length counts the data alone, while the checksum covers the type and the data but not the
// length. An IEND chunk is therefore 12 bytes: a zero length, the four letters and their checksum.
void pngChunk(std::string& out, const std::string& type, const std::string& data) {
    putBig32(out, std::uint32_t(data.size()));
    out += type + data;
    putBig32(out, crc32(type + data));
}

// A valid black-and-white PNG of width x height whose pixel data is all zero bytes, deflated by
// hand (one literal, then repeats of 258), so a picture of hundreds of megapixels fits a small file.
std::string zeroPng(std::uint32_t width, std::uint32_t height) {
    // Each row is one filter byte followed by its pixels packed eight to a byte, rounded up. A 64
    // x 32 picture takes 32 * (1 + 8) = 288 bytes, and 20000 x 20000 takes 50,020,000. The product
    // is formed in 64 bits, since large sizes would not fit into 32.
    const std::uint64_t raw = std::uint64_t(height) * (1 + (width + 7) / 8);
    // The two bytes of the zlib header name deflate with a 32 KB window. Read as one big-endian
    // number, 0x7801 is 30721 = 31 * 991, and the format demands a multiple of 31.
    std::string z = "\x78\x01";
    std::uint64_t bits = 0;
    int count = 0;
    // At most 7 bits are left over from the call before, so the 64-bit store has ample room for a
    // new field.
    auto put = [&](std::uint32_t value, int n) { // LSB first, as deflate packs its fields
        bits |= std::uint64_t(value) << count;
        count += n;
        while (count >= 8) {
            z += char(bits & 0xFF);
            bits >>= 8;
            count -= 8;
        }
    };
    auto code = [&](std::uint32_t c, int n) { // Huffman codes go most significant bit first
        for (int i = n - 1; i >= 0; --i)
            put((c >> i) & 1, 1);
    };
    put(1, 1); // final block
    put(1, 2); // fixed codes
    // Counts the bytes still to be produced. For the 288 bytes of a 64 x 32 picture one goes out
    // as a literal, 258 as a single repeat and the last 29 as literals again.
    std::uint64_t left = raw;
    // A repeat copies from what has already been written, so the stream needs one real zero byte
    // before the first repeat.
    code(0x30, 8); // literal 0
    --left;
    for (; left >= 258; left -= 258) {
        // In the fixed table length 258 is symbol 285, and symbols 280 to 287 have the 8-bit codes
        // from 0xC0 on, which gives 0xC0 + 5 = 0xC5 without extra bits. With the 5-bit distance a
        // repeat costs 13 bits for 258 bytes, so the 50 million bytes of the largest picture
        // shrink to about 315 KB.
        code(0xC5, 8); // length 258
        code(0, 5);    // distance 1
    }
    for (; left > 0; --left)
        code(0x30, 8);
    code(0, 7); // end of block
    // The checksum starts on a byte boundary, so the last byte is filled up with zero bits. When
    // the count is already 0 there is nothing to fill.
    if (count > 0) put(0, 8 - count);
    // The low half is 1 plus the sum of the bytes, here still 1. The high half adds the low half
    // up once a byte, so it is the number of bytes modulo 65521. For 288 bytes the result is
    // 0x01200001.
    putBig32(z, std::uint32_t(((raw % 65521) << 16) | 1)); // Adler-32 of zero bytes
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    putBig32(header, width);
    putBig32(header, height);
    // After the bit depth come four zeros: colour type, compression, filter method and no
    // interlacing. The length is given explicitly because a plain literal would end at the first
    // zero byte.
    header += std::string("\x01\x00\x00\x00\x00", 5); // 1 bit, greyscale
    pngChunk(png, "IHDR", header);
    pngChunk(png, "IDAT", z);
    pngChunk(png, "IEND", "");
    return png;
}

TEST(BrokenImageTest, DamagedAndOversizedPicturesAreRefusedWithAReason) {
    test::TempDir dir;
    const std::string small = zeroPng(64, 32);
    // The encoder above is the test's own work. If its whole picture did not read, the refusals
    // below would show a mistake in the encoder and nothing about the decoder.
    ASSERT_FALSE(platform::Image::decode(small.data(), small.size()).empty()) << "the hand-made PNG reads";
    std::vector<std::string> files = truncations(small, 16);
    std::string badCrc = small;
    // The small file is 96 bytes long, and byte 48 lies in the compressed data of its IDAT chunk.
    // Flipping bits there leaves the structure whole but breaks the chunk's checksum.
    badCrc[small.size() / 2] ^= 0x55;
    files.push_back(badCrc);
    std::string header = small.substr(0, 33); // signature and IHDR only, declaring a huge picture
    for (std::uint32_t side : {0u, 70000u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        std::string h = "\x89PNG\r\n\x1a\n", ihdr;
        putBig32(ihdr, side);
        putBig32(ihdr, side);
        ihdr += std::string("\x08\x06\x00\x00\x00", 5);
        // The checksum of this header is right, so the size is what remains to be refused, along
        // with the missing picture data. At four bytes a pixel 70000 x 70000 would ask for 19.6
        // GB, and the largest side does not even fit into a signed int.
        pngChunk(h, "IHDR", ihdr);
        files.push_back(h);
    }
    // Complete pictures too large for any texture (1.6 GB and 64 MB once decoded) from small files.
    files.push_back(zeroPng(20000, 20000));
    // 65536 pixels wide and 256 high: a modest total with one very long side, while the picture
    // before it is large in both directions.
    files.push_back(zeroPng(0x10000, 0x100));
    for (const std::string& file : files) {
        SCOPED_TRACE(std::to_string(file.size()) + " bytes");
        std::string error;
        // A refusal has two parts, an empty picture and a reason in the error string. The same
        // bytes then go through the two file readers, which report failure in their own ways:
        // load() with an empty picture, BitmapData with a null pointer.
        platform::Image image = platform::Image::decode(file.data(), file.size(), &error);
        EXPECT_TRUE(image.empty());
        EXPECT_FALSE(error.empty());
        const std::string path = dir.write("x.png", file);
        EXPECT_TRUE(platform::Image::load(path, &error).empty());
        EXPECT_EQ(openfl::display::BitmapData::fromFile(path), nullptr);
    }
}

TEST_F(BrokenCharacterTest, APictureThatCannotBeReadStillPlays) {
    for (const std::string& file : {std::string(), std::string("\x89PNG\r\n\x1a\n"), zeroPng(20000, 20000),
                                    std::string(5000, '\xff')}) {
        SCOPED_TRACE(file.size());
        // One damaged file goes to three places a level draws from: the character's sheet, the
        // icon the character file names, and the health bar. The sheet's text is left alone, so
        // its frames have no pixels to cut from.
        content.write("mods/images/fuzz.png", file);
        content.write("mods/images/icons/fuzz.png", file);
        content.write("mods/images/healthBar.png", file);
        playWith(kCharacter);
        if (HasFatalFailure()) return;
    }
}

// A real Ogg file: a second of a tone on `channels` channels.
std::string bundledOgg(int channels = 2) {
    std::vector<std::int16_t> samples(44100 * std::size_t(channels));
    // The samples are interleaved, so i runs across the channels. With two channels each one moves
    // on by 0.06 radians a frame, a tone of about 421 Hz at 44100 frames a second. An amplitude of
    // 8000 stays well inside 16 bits.
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = std::int16_t(8000 * std::sin(double(i) * 0.03));
    test::TempDir dir;
    const std::string path = dir.file("tone.ogg");
    // A failed write yields an empty string instead of stopping here. The sound test notices it by
    // the size check on its first lines.
    if (!platform::writeOgg(path, *platform::SoundBuffer::fromPcm(44100, channels, std::move(samples))))
        return {};
    return core::FileSystem::getContent(path).value_or("");
}

// The same stream with its last page claiming `samples` samples (its granule position), the
// page's checksum mended so the decoder believes it.
std::string withClaimedLength(std::string ogg, std::uint64_t samples) {
    const std::size_t last = ogg.rfind("OggS");
    // A page header has 27 fixed bytes before its table of segments. With less than that left
    // there is nothing to patch, and the stream is returned as it came.
    if (last == std::string::npos || last + 27 > ogg.size()) return ogg;
    // The granule position is eight bytes from offset 6 of the page, lowest byte first. On the
    // last page it tells how many samples the stream has, and decoders use it as the total length.
    for (int i = 0; i < 8; ++i)
        ogg[last + 6 + i] = char((samples >> (8 * i)) & 0xFF);
    // The checksum covers its own field as if it were zero, so the old value has to go before the
    // new one is computed.
    for (int i = 0; i < 4; ++i)
        ogg[last + 22 + i] = 0;
    // Ogg's own CRC: polynomial 0x04C11DB7, not reflected, over the whole page.
    const std::size_t segments = std::uint8_t(ogg[last + 26]);
    // The page length is not stored but follows from the table: 27 header bytes, one byte for each
    // segment and the sum of their sizes. Three segments of 255, 255 and 10 make 27 + 3 + 520 =
    // 550.
    std::size_t size = 27 + segments;
    for (std::size_t i = 0; i < segments; ++i)
        size += std::uint8_t(ogg[last + 27 + i]);
    // Unlike the PNG checksum above, this one starts at zero, takes each byte from its highest bit
    // and is not inverted at the end, so crc32() cannot be used for it. The result is stored
    // lowest byte first.
    std::uint32_t crc = 0;
    for (std::size_t i = last; i < last + size && i < ogg.size(); ++i) {
        crc ^= std::uint32_t(std::uint8_t(ogg[i])) << 24;
        for (int k = 0; k < 8; ++k)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    for (int i = 0; i < 4; ++i)
        ogg[last + 22 + i] = char((crc >> (8 * i)) & 0xFF);
    return ogg;
}

TEST(BrokenSoundTest, DamagedOggFilesAreRefusedOrDecodeWhatTheyHold) {
    const std::string good = bundledOgg();
    ASSERT_GT(good.size(), 1000u);
    // The undamaged stream has to decode first. Otherwise the checks below would be met by a
    // decoder that refuses everything with an error.
    ASSERT_NE(platform::SoundBuffer::fromOggMemory(good.data(), good.size()), nullptr);
    std::vector<std::string> files = truncations(good, 20);
    std::string flipped = good;
    // Flips bits in one byte of every 97 from offset 200 on, so the damage reaches page after page
    // while the beginning of the stream stays whole.
    for (std::size_t i = 200; i < flipped.size(); i += 97)
        flipped[i] ^= 0x5A;
    files.push_back(flipped);
    files.push_back(std::string(4096, '\0'));
    files.push_back("OggS" + std::string(4096, '\xff'));
    for (const std::string& file : files) {
        SCOPED_TRACE(std::to_string(file.size()) + " bytes");
        std::string error;
        auto buffer = platform::SoundBuffer::fromOggMemory(file.data(), file.size(), &error);
        // A damaged stream may still yield the part that can be read, so a buffer is not demanded.
        // A missing buffer without a reason is the failure.
        EXPECT_TRUE(buffer != nullptr || !error.empty());
    }
    // A length claimed far beyond what the file holds reserves nothing absurd: it decodes as usual.
    const std::string eight = bundledOgg(8);
    // The claims are a value just below 2^31, 2^40 and the largest signed 64-bit number. Taken at
    // its word, the first would ask for about 8.6 GB of 16-bit samples in two channels and four
    // times that in eight, and the larger ones would overflow a size computed in bytes.
    for (std::uint64_t claimed :
         {std::uint64_t(0x7FFFFFF0), std::uint64_t(1) << 40, ~std::uint64_t(0) >> 1}) {
        for (const std::string& stream : {good, eight}) {
            const std::string file = withClaimedLength(stream, claimed);
            auto buffer = platform::SoundBuffer::fromOggMemory(file.data(), file.size());
            ASSERT_NE(buffer, nullptr) << claimed;
            // The stream really holds one second, 44100 frames. The limit of ten seconds leaves
            // room for what a codec may add, yet is thousands of times below the smallest claim.
            EXPECT_LT(buffer->frames(), 44100 * 10) << claimed;
        }
    }
}

TEST_F(BrokenChartTest, DamagedSongAudioStillPlays) {
    const std::string good = bundledOgg();
    for (const std::string& file : {std::string(), good.substr(0, good.size() / 3), std::string(3000, 'x'),
                                    withClaimedLength(good, 0x7FFFFFF0)}) {
        SCOPED_TRACE(file.size());
        // The same bytes stand in for the instrumental, the voices, a count-in sound and a music
        // track, so damaged audio is offered to several loaders in one level.
        content.write("mods/songs/test-song/Inst.ogg", file);
        content.write("mods/songs/test-song/Voices.ogg", file);
        content.write("mods/sounds/intro3.ogg", file);
        content.write("mods/music/breakfast.ogg", file);
        core::Value record = base();
        // The sample chart says it needs no voices. Without this the damaged voice file would not
        // be asked for.
        record.set("needsVoices", true);
        playChart(record);
        again();
        if (HasFatalFailure()) return;
    }
}

// --- Saves -----------------------------------------------------------------------------------

class BrokenSaveTest : public BrokenChartTest {
  protected:
    // The main save and the controls save as a player's game leaves them.
    void SetUp() override {
        BrokenChartTest::SetUp();
        // The save has to be bound first, since the scores and settings below are written through
        // it. Saving the settings is what puts both files on disk, and their text is then kept as
        // the undamaged starting point for each row.
        flixel::util::FlxSave::mainSave()->bind("marvik", backend::CoolUtil::getSavePath());
        backend::Highscore::saveScore("test-song", 1234, 1, 0.5);
        backend::Highscore::saveWeekScore("week1", 99, 1);
        ASSERT_TRUE(backend::ClientPrefs::saveSettings());
        mainFile = flixel::util::FlxSave::mainSave()->filePath();
        // The controls save lies in the same folder as the main one, so its path follows from the
        // main file's.
        controlsFile = fs::path(mainFile).replace_filename("controls_v3.json").string();
        core::ScriptSandbox::GameAccess look; // the test's own hand on the save files, not the game's
        mainText = core::FileSystem::getContent(mainFile).value_or("");
        controlsText = core::FileSystem::getContent(controlsFile).value_or("");
        // A fatal failure in SetUp keeps the test body from running, so no case begins with empty
        // text and mistakes that for damage.
        ASSERT_FALSE(mainText.empty());
        ASSERT_FALSE(controlsText.empty());
    }

    // A start of the game on these save files: the saves read back, the preferences, scores and
    // controls taken from them, a level played and the settings written again.
    void startWith(const std::string& main, const std::string& controls) {
        {
            // The access lasts until the end of this block. It is given up before the game reads
            // the saves, so the game works under its usual limits and not under the test's.
            core::ScriptSandbox::GameAccess look;
            core::FileSystem::saveContent(mainFile, main);
            core::FileSystem::saveContent(controlsFile, controls);
        }
        // Binding again makes the save take in the file just written. The preferences and scores
        // are loaded after it because they come out of the bound data.
        flixel::util::FlxSave::mainSave()->bind("marvik", backend::CoolUtil::getSavePath());
        backend::ClientPrefs::loadPrefs();
        backend::Highscore::load();
        playChart(base());
        // Presses the arrow keys after the damaged controls were loaded, so the key bindings are
        // looked up as well as read.
        for (int key : {Key::LEFT, Key::DOWN, Key::UP, Key::RIGHT})
            game.press(key);
        again();
        EXPECT_TRUE(backend::ClientPrefs::saveSettings());
        // The settings were just written over the damaged file, and what is on disk now has to
        // parse. A start that leaves an unreadable save would hand the damage on to the next
        // start. The lambda keeps the file access to this one read.
        EXPECT_TRUE(flixel::util::FlxSave::deserialize([this] {
            core::ScriptSandbox::GameAccess look;
            return core::FileSystem::getContent(mainFile).value_or("");
        }()));
        // Preferences, scores and key bindings are statics filled from the damaged files. They go
        // back to their defaults, so the next row begins as the first did.
        backend::ClientPrefs::resetForTests();
        backend::Highscore::resetForTests();
        backend::ClientPrefs::loadDefaultKeys();
    }

    std::string mainFile, controlsFile, mainText, controlsText;
};

TEST_F(BrokenSaveTest, EverySavedValueOfTheWrongKindIsIgnoredOrTaken) {
    // Every entry of one save takes the odd value at once (each start writes both files, so a
    // case per entry would mostly wait on the disk); the other save stays as it was.
    // Beside the plain odd values, the save format's own tags: values JSON has no form for, maps.
    std::vector<std::string> values = oddValues();
    for (const char* tagged :
         {R"({"$float": "nan"})", R"({"$float": "-inf"})", R"({"$map": {"a": {"$float": "inf"}}})",
          R"({"$intmap": [[-1, null], [2147483647, []]]})"})
        values.push_back(tagged);
    for (const std::string* text : {&mainText, &controlsText})
        for (const std::string& odd : values) {
            // Both saves take the 18 plain values and the 4 tagged ones in turn, which makes 44
            // starts.
            SCOPED_TRACE((text == &mainText ? "main save: " : "controls: ") + odd.substr(0, 40));
            core::Value record = core::Json::parse(*text);
            // Confirms that there is something to damage: more than 20 entries in the main save
            // and more than one in the controls. An almost empty record would let the loop pass
            // without testing much.
            ASSERT_GT(record.keys().size(), text == &mainText ? 20u : 1u);
            for (const std::string& key : record.keys())
                record.set(key, core::Json::parse(odd));
            const std::string changed = core::Json::stringify(record);
            startWith(text == &mainText ? changed : mainText, text == &mainText ? controlsText : changed);
            if (HasFatalFailure()) return;
        }
}

TEST_F(BrokenSaveTest, ATruncatedSaveIsMovedAsideAndTheGameStartsAfresh) {
    for (const std::string& cut : truncations(mainText, 12)) {
        SCOPED_TRACE(cut.substr(0, 80));
        // The controls file gets the beginning of the main save's text, no longer than the real
        // controls file, so both are broken in the same start. The first cut leaves both files
        // empty.
        startWith(cut, cut.substr(0, std::min(cut.size(), controlsText.size())));
        if (HasFatalFailure()) return;
    }
    // Looks beside the main save for a file with the marker in its name. A save that cannot be
    // read has to be kept under another name, so that the fresh one does not destroy what a player
    // might still recover.
    bool movedAside = false;
    for (const auto& entry : fs::directory_iterator(fs::path(mainFile).parent_path()))
        movedAside |= entry.path().filename().string().find(".corrupt-") != std::string::npos;
    EXPECT_TRUE(movedAside);
}

// --- Mods ------------------------------------------------------------------------------------

const char* const kPack = R"({"name": "Fuzz Pack", "description": "A pack", "color": [10, 20, 30],
    "iconFramerate": 10, "restart": false})";
const char* const kSettings = R"([{"name": "Flashy", "save": "flashy", "type": "bool", "value": true},
    {"name": "Speed", "save": "speed", "type": "float", "value": 1, "min": 0.5, "max": 2},
    {"name": "Mode", "save": "mode", "type": "string", "value": "a", "options": ["a", "b"]}])";

// Base of the cases about the mods menu. Two folders stand in the content, "fuzz" switched on and
// "other" switched off, and visit() drives the menu with keys alone and then checks that the list
// file still names both. What a case damages is put in place before the visit.
class BrokenModTest : public PlayStateFixture {
  protected:
    void SetUp() override {
        PlayStateFixture::SetUp();
        content.write("mods/fuzz/pack.json", kPack);
        content.write("mods/fuzz/data/settings.json", kSettings);
        content.write("mods/other/pack.json", R"({"name": "Other"})");
        content.write("modsList.txt", "fuzz|1\nother|0\n");
    }

    // The mods menu on the folders as they stand: moved through, a mod moved, switched and its
    // buttons pressed, then left, which writes the list again.
    void visit() {
        // Flixel uses up these flags with one transition, so they are set again for each visit.
        // Without them fades would take up time in which the keys below are meant for the menu.
        flixel::addons::transition::FlxTransitionableState::skipNextTransIn = true;
        flixel::addons::transition::FlxTransitionableState::skipNextTransOut = true;
        game.boot([] { return core::Ref<flixel::FlxState>(core::make<states::ModsMenuState>()); });
        // Taken before the keys are pressed, because the last of them leaves the menu and its
        // state with it.
        rows = game.state<states::ModsMenuState>()->modsList.all.size();
        for (int key :
             {Key::DOWN, Key::UP, Key::RIGHT, Key::ENTER, Key::RIGHT, Key::ENTER, Key::RIGHT, Key::ENTER,
              Key::RIGHT, Key::ENTER, Key::ESCAPE, Key::LEFT, Key::ENTER, Key::ESCAPE, Key::ESCAPE})
            game.press(key);
        game.run(1.0);
        // Reads the list back after the menu has been left. Damage in a mod's files must not cost
        // the mod its place, and folders that cannot be listed must not add one, so the count
        // stays at two.
        const backend::ModListRecord list = backend::Mods::parseList();
        EXPECT_EQ(list.all.size(), 2u);
        backend::Mods::resetForTests();
        // The keys above may have switched or moved the mods, so the list is written anew and each
        // visit starts from the same order.
        content.write("modsList.txt", "fuzz|1\nother|0\n");
    }

    std::size_t rows = 0;
    core::LogCapture log;
};

TEST_F(BrokenModTest, PackAndSettingsFilesAndIconsOfEveryKindLeaveTheMenuWorking) {
    // Each row damages both files of the folder (the menu is slow to build, so one visit reads both).
    std::vector<std::pair<std::string, std::string>> rows;
    const std::vector<std::string> packCuts = truncations(kPack, 8), settingsCuts = truncations(kSettings, 8);
    for (std::size_t i = 0; i < packCuts.size(); ++i)
        rows.emplace_back(packCuts[i], settingsCuts[i]);
    for (const std::string& odd : oddValues()) {
        core::Value pack = core::Json::parse(kPack), settings = core::Json::parse(kSettings);
        // All keys of the pack, and below all keys of each setting, take the same odd value, which
        // keeps it to one visit for each value.
        for (const std::string& key : pack.keys())
            pack.set(key, core::Json::parse(odd));
        for (const core::Value& entry : settings.asArray().items)
            for (const char* key : {"name", "save", "type", "value", "min", "max", "options"})
                entry.set(key, core::Json::parse(odd));
        rows.emplace_back(core::Json::stringify(pack), core::Json::stringify(settings));
    }
    rows.emplace_back(R"({"color": [1e308, -1e308, 1e999], "iconFramerate": -10})", "[5, null, []]");
    rows.emplace_back(R"({"color": [-5], "iconFramerate": 1e308})", "{}");
    rows.emplace_back("// only a comment", "[]");
    rows.emplace_back("\xff\xfe\x00", "\x00");
    visit();
    // The table above hides the member of the same name, hence the "this". The intact folders are
    // visited first to prove that the menu lists them before they are damaged.
    ASSERT_EQ(this->rows, 2u) << "the intact folders show";
    for (const auto& [pack, settings] : rows) {
        SCOPED_TRACE(pack.substr(0, 100) + " / " + settings.substr(0, 100));
        content.write("mods/fuzz/pack.json", pack);
        content.write("mods/fuzz/data/settings.json", settings);
        visit();
        if (HasFatalFailure()) return;
    }
    // Icons: unreadable, too small, a strip of frames, far too large.
    for (const std::string& icon : {std::string(), std::string(100, '\x89'), zeroPng(149, 149),
                                    zeroPng(1500, 150), zeroPng(150, 15000), zeroPng(30000, 30000)}) {
        SCOPED_TRACE(icon.size());
        // The two folders use the two icon file names, so one visit tries both. The sizes turn
        // around 150: 149 is a pixel short, 1500 x 150 is ten squares in a row and 150 x 15000 a
        // hundred in a column.
        content.write("mods/fuzz/pack.png", icon);
        content.write("mods/other/pack-pixel.png", icon);
        visit();
        if (HasFatalFailure()) return;
    }
}

TEST_F(BrokenModTest, OddModListsLeaveTheMenuWorkingAndAreWrittenBackClean) {
    // Folders whose names cannot stand in the list are left out of it.
    fs::create_directories(content.file("mods/bar|name"));
    // The list uses '|' between name and state and a newline between rows. Written into it, the
    // folder above would read back as a mod "bar" with the state "name", and this one would break
    // into two rows.
    fs::create_directories(content.file("mods/line\nbreak"));
    for (const char* list : {"", "fuzz", "fuzz|", "fuzz|x\nother|2", "|||\n|1\n", "../../etc|1\nfuzz|1",
                             "fuzz|1\nfuzz|0\nfuzz|1", "nothere|1\n", "\xff\xfe|1", "fuzz|1|1|1",
                             "\r\n\r\nother|1\r\n", "/abs/path|1"}) {
        SCOPED_TRACE(list);
        content.write("modsList.txt", list);
        // Brings the list file in line with the folders on disk before the menu opens on it.
        backend::Mods::updateModList();
        visit();
        const std::string written = core::FileSystem::getContent(content.file("modsList.txt")).value_or("");
        EXPECT_EQ(written.find(".."), std::string::npos) << written;
        EXPECT_EQ(written.find("bar"), std::string::npos) << written;
        EXPECT_EQ(written.find("break"), std::string::npos) << written;
        if (HasFatalFailure()) return;
    }
}

// --- Dialogues ---------------------------------------------------------------------------------

const char* const kDialogue = R"({"dialogue": [
    {"portrait": "fuzz", "expression": "talk", "text": "Hello\nthere", "boxState": "normal", "speed": 0.01, "sound": ""},
    {"portrait": "bf", "expression": "shout", "text": "Loud", "boxState": "angry", "speed": 0.02}]})";

// Base of the dialogue cases. show() starts a level, stops its count-in, opens the dialogue by
// hand and presses through it, so a dialogue that cannot be finished is caught as well as one that
// crashes.
class BrokenDialogueTest : public BrokenChartTest {
  protected:
    void SetUp() override {
        BrokenChartTest::SetUp();
        const fs::path from = fs::path(ZELQ_FIXTURES_DIR) / "cutscenes";
        for (const auto& [name, to] : std::vector<std::pair<std::string, std::string>>{
                 {"portrait.png", "mods/images/dialogue/portrait.png"},
                 {"portrait.xml", "mods/images/dialogue/portrait.xml"},
                 {"speech_bubble.png", "mods/images/speech_bubble.png"},
                 {"speech_bubble.xml", "mods/images/speech_bubble.xml"},
                 {"left.json", "mods/images/dialogue/fuzz.json"},
                 {"left.json", "assets/shared/images/dialogue/bf.json"}}) {
            // The same portrait file is installed twice, as "fuzz" in the mod folder and as "bf"
            // among the game's own files. The sample dialogue uses both names, and the portrait
            // case damages only the first.
            fs::create_directories(fs::path(content.file(to)).parent_path());
            fs::copy_file(from / name, content.file(to), fs::copy_options::overwrite_existing);
        }
        portrait = core::FileSystem::getContent(content.file("mods/images/dialogue/fuzz.json")).value_or("");
        silentSound("sounds/dialogue", 0.1);
        silentSound("sounds/dialogueClose", 0.1);
    }

    // The level held before its count-in, the dialogue file read and shown, read to its end.
    void show(const std::string& file) {
        content.write("mods/data/test-song/dialogue.json", file);
        PlayState& ps = boot();
        // The level has already set its count-in going. The timer is stopped and the flag taken
        // back, so that the song does not start under the dialogue.
        ps.startTimer->cancel();
        ps.startedCountdown = false;
        const cutscenes::DialogueRecord record =
            cutscenes::DialogueBoxQuarv::parseDialogue("mods/data/test-song/dialogue.json");
        ps.startDialogue(record.data);
        // Noted before the keys are pressed, since the pointer is null again once the dialogue has
        // closed. A damaged file may leave it false; only the intact one has to open.
        opened = ps.quarvDialogue != nullptr;
        // Eight presses, 0.3 seconds apart, for a sample of two lines: enough to hurry a line
        // along and then to leave it, with some to spare. The extra second after them gives the
        // box time to close.
        for (int i = 0; i < 8; ++i) {
            game.run(0.3);
            game.press(Key::ENTER);
        }
        game.run(1.0);
        // A dialogue that stays open would hold the level for good, so a null pointer is required
        // whatever the file contained, also when nothing was opened.
        EXPECT_EQ(ps.quarvDialogue, nullptr) << "the dialogue could not be read to its end";
        again();
    }

    std::string portrait;
    bool opened = false;
};

TEST_F(BrokenDialogueTest, DialogueLinesOfEveryKindAreShownOrSkipped) {
    show(kDialogue);
    ASSERT_TRUE(opened) << "the intact dialogue shows";
    std::vector<std::string> files = truncations(kDialogue, 16);
    for (const std::string key : {"portrait", "expression", "text", "boxState", "speed", "sound"})
        for (const std::string& odd : oddValues()) {
            core::Value record = core::Json::parse(kDialogue);
            // Only the first line is damaged. The second stays valid, so the dialogue has to get
            // past the odd line to reach it.
            record.get("dialogue").at(0).set(key, core::Json::parse(odd));
            files.push_back(core::Json::stringify(record));
        }
    for (const char* odd :
         {R"({"dialogue": [5, null, [], "x"]})", R"({"dialogue": {}})", R"({"dialogue": null})",
          R"({"dialogue": [{"portrait": "fuzz", "speed": 1e-300, "text": "slow"}]})",
          R"({"dialogue": [{"portrait": "fuzz", "speed": -1, "text": "back"}]})",
          R"({"dialogue": [{"portrait": "fuzz", "text": "









"}]})",
          "[]", ""})
        files.push_back(odd);
    for (const std::string& file : files) {
        SCOPED_TRACE(file.substr(0, 160));
        show(file);
        if (HasFatalFailure()) return;
    }
}

TEST_F(BrokenDialogueTest, PortraitFilesOfEveryKindStillShowTheDialogue) {
    std::vector<std::string> files = truncations(portrait, 16);
    // The keys are taken from the fixture file itself, first those of the portrait and then those
    // of its first animation, so the loops follow the file if it gains a key.
    const core::Value good = core::Json::parse(portrait);
    for (const std::string& key : good.keys())
        for (const std::string& odd : oddValues()) {
            core::Value record = core::Json::parse(portrait);
            record.set(key, core::Json::parse(odd));
            files.push_back(core::Json::stringify(record));
        }
    for (const std::string& key : good.get("animations").at(0).keys())
        for (const std::string& odd : oddValues()) {
            core::Value record = core::Json::parse(portrait);
            record.get("animations").at(0).set(key, core::Json::parse(odd));
            files.push_back(core::Json::stringify(record));
        }
    for (const std::string& file : files) {
        SCOPED_TRACE(file.substr(0, 160));
        // The dialogue stays the intact one, with this portrait in its first line and an undamaged
        // one in its second.
        content.write("mods/images/dialogue/fuzz.json", file);
        show(kDialogue);
        if (HasFatalFailure()) return;
    }
}

// --- Scripts ---------------------------------------------------------------------------------

TEST_F(BrokenChartTest, BrokenLuaAndHScriptScriptsStillPlay) {
    // Each script runs from the song's scripts folder; its error is reported and the level goes on.
    const std::vector<std::pair<const char*, std::string>> scripts = {
        {"lua", "function onCreate( print('x'"},
        {"lua", "\x00\xff\xfe binary"},
        {"lua", "function onCreate() error('thrown on create') end"},
        {"lua", "function onUpdate(elapsed) local t = nil; t.x = 1 end"},
        {"lua", "function onBeatHit() local function f(n) return f(n + 1) + 1 end f(1) end"},
        {"lua", "function onCreatePost() local s = string.rep('x', 2^40) end"},
        {"lua", "function onEvent(n, a, b) setProperty(nil, nil) getProperty({}) end"},
        {"lua",
         "function onCreate() for i = 1, 100 do addLuaSprite(nil) makeLuaSprite(5, {}, 'x', 'y') end end"},
        {"lua", "function onUpdate() debugPrint(string.rep('long line ', 2000)) end"},
        {"lua", "function onCreate() setProperty('boyfriend.x', 0/0) setProperty('camGame.zoom', 1/0) end"},
        {"lua", "function onCreate() runHaxeCode('this is not haxe {{{') end"},
        // Host functions handed numbers past every integer's range, each call on its own.
        {"lua",
         "local h, n = 1e308, 0/0\n"
         "function onCreatePost() for _, call in ipairs({\n"
         "function() makeLuaSprite('h', '', h, -h) addLuaSprite('h') end,\n"
         "function() makeGraphic('h', h, n) end, function() makeGraphic('h', -h, 2147483648) end,\n"
         "function() luaSpriteMakeGraphic('h', n, h) end,\n"
         "function() addScore(2147483647) addScore(2147483647) addMisses(-h) end,\n"
         "function() setScore(h) setMisses(n) setHits(-h) end,\n"
         "function() getRandomInt(-h, h) getRandomInt(n, n) getRandomInt(2147483648, -2147483649) end,\n"
         "function() getRandomFloat(-h, h) getRandomBool(n) end,\n"
         "function() setObjectOrder('h', h) setObjectOrder('h', n) setObjectOrder('h', -h) end,\n"
         "function() noteTweenX('t', h, 5, 1, 'linear') noteTweenAlpha('u', n, 0.5, 1) end,\n"
         "function() noteTweenY('v', -h, 5, h) end,\n"
         "function() runTimer('r', 1, h) runTimer('s', n, n) runTimer('q', h, -h) end,\n"
         "function() scaleObject('h', h, n) setGraphicSize('h', h, -h) updateHitbox('h') end,\n"
         "function() playAnim('boyfriend', 'idle', true, false, h) playAnim('dad', 'idle', true, false, n) "
         "end,\n"
         "function() addAnimationByIndices('h', 'a', 'b', '0,2147483648,1e308', h) end,\n"
         "function() addAnimationByPrefix('h', 'a', 'b', h) addAnimationByPrefix('h', 'c', 'd', n) end,\n"
         "function() luaSpriteAddAnimationByPrefix('h', 'a', 'b', h) end,\n"
         "function() cameraShake('game', h, h) cameraFlash('hud', 'FFFFFF', n) end,\n"
         "function() getPixelColor('boyfriend', h, n) getPixelColor('dad', -h, 2147483648) end,\n"
         "function() setHealth(n) addHealth(h) setRatingPercent(n) end,\n"
         "function() setProperty('camGame.zoom', n) setProperty('boyfriend.x', h) end,\n"
         "function() setProperty('boyfriend.animation.curAnim.curFrame', h) end,\n"
         "function() setSoundVolume('x', h) setSoundTime('x', n) end,\n"
         "function() triggerEvent('Set GF Speed', '1e308', '') triggerEvent('Screen Shake', '1e308, 1e308', "
         "'NaN') end,\n"
         "function() makeLuaText('t', 'x', h, n, -h) addLuaText('t') end,\n"
         "function() setTextSize('t', h) setTextBorder('t', h, 'FF0000') end,\n"
         "}) do pcall(call) end end"},
        {"lua", "return 5"},
        {"hx", "function onCreate( {"},
        {"hx", "\x00\xff\xfe binary"},
        {"hx", "function onCreate() { throw 'thrown on create'; }"},
        {"hx", "function onUpdate(e) { var a = null; a.b.c = 1; }"},
        {"hx", "function onBeatHit() { var a = []; a[2147483647] = 1; }"},
        {"hx", "function onCreatePost() { var s = 'x'; for (i in 0...40) s += s; }"},
        {"hx",
         "function onCreate() { game.boyfriend.x = Math.NaN; game.camGame.zoom = Math.POSITIVE_INFINITY; }"},
        {"hx", "function onCreate() { var m = new Map(); m.set(null, null); return m.get(m); }"},
        {"hx", "function onCreatePost() { var h = 1e308; var n = Math.NaN;"
               " var s = new FlxSprite(h, -h); s.makeGraphic(Std.int(h), Std.int(n)); game.add(s);"
               " FlxG.random.int(Std.int(-h), Std.int(h)); FlxG.random.float(-h, h);"
               " game.boyfriend.animation.curAnim.curFrame = Std.int(h); game.songScore = Std.int(h);"
               " game.camGame.zoom = n; game.camHUD.alpha = h; }"},
        {"hx", std::string(400, '(') + "1" + std::string(400, ')')},
        {"hx", "var x = " + std::string(2000, '-') + "1;"},
        {"hx", "function f(n) { return f(n + 1) + 1; } function onCreatePost() { f(0); }"},
    };
    // A script of each kind is read from where the table writes them.
    for (const char* kind : {"lua", "hx"}) {
        // The Lua script raises an error as soon as it is loaded, and the other traces a line from
        // a callback. Seeing the text proves that the folder is searched for both kinds; with a
        // wrong path the table below would pass without running a script.
        content.write(std::string("mods/data/test-song/fuzz.") + kind,
                      std::string(kind) == "lua" ? "error('fuzz script ran')"
                                                 : "function onCreatePost() { trace('fuzz script ran'); }");
        PlayState::SONG = backend::ChartSong(base());
        // Both kinds look for the same text, so the log is emptied first. Otherwise the message of
        // the Lua run would count for the second kind as well.
        log.clear();
        boot();
        bool shown = log.contains("fuzz script ran");
        // The message may go to the log or onto the level's own debug lines, and either place will
        // do. The group and its members are tested for null before the text is read.
        if (play->luaDebugGroup)
            for (const auto& line : play->luaDebugGroup->members)
                shown |= line && line->get_text().find("fuzz script ran") != std::string::npos;
        EXPECT_TRUE(shown) << kind;
        fs::remove(content.file(std::string("mods/data/test-song/fuzz.") + kind));
        again();
    }
    for (const auto& [kind, text] : scripts) {
        SCOPED_TRACE(std::string(kind) + ": " + text.substr(0, 80));
        content.write(std::string("mods/data/test-song/fuzz.") + kind, text);
        playChart(base());
        // The two kinds have different file names, so a new row does not always overwrite the last
        // one. Without the removal a broken Lua script would still run beside the first of the
        // other kind.
        fs::remove(content.file(std::string("mods/data/test-song/fuzz.") + kind));
        again();
        if (HasFatalFailure()) return;
    }
}

// --- Splash configurations ----------------------------------------------------------------------

TEST_F(BrokenChartTest, SplashConfigurationsOfEveryKindStillPlay) {
    // A splash sheet with two variants per lane, hit by the bot so every player note splashes.
    std::string xml = "<TextureAtlas imagePath=\"noteSplashes.png\">";
    // Four colours with two variants each make eight frame names, and the good configuration has
    // eight offset rows after its name and frame rate lines, one for each.
    for (const char* colour : {"purple", "blue", "green", "red"})
        for (int variant = 1; variant <= 2; ++variant)
            xml += std::string("<SubTexture name=\"note splash ") + colour + " " + std::to_string(variant) +
                   "0000\" x=\"0\" y=\"0\" width=\"20\" height=\"20\"/>";
    content.write("mods/images/noteSplashes/noteSplashes.xml", xml + "</TextureAtlas>");
    png("mods/images/noteSplashes/noteSplashes.png", 20, 20);
    const std::string good = "note splash\n22 26\n0 0\n1 1\n2 2\n3 3\n4 4\n5 5\n6 6\n7 7";
    std::vector<std::string> files = truncations(good, 12);
    for (const char* odd :
         {"", "\n\n\n", "note splash\n-5 -10", "note splash\n1e308 -1e308\n1e999 nan",
          "note splash\nx y\na b c", "nothing here\n22 26", "note splash\n26 22\n0",
          "note splash\n0 0\n\n\n\n", "\xff\xfe\x00\n\x01", "note splash\n2147483647 2147483648",
          "note splash\n1e400 -1e400\n-2147483649 1e308\n-1e308 2147483648"})
        files.push_back(odd);
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        content.write("mods/images/noteSplashes/noteSplashes.txt", file);
        core::Value record = base();
        // Four notes at the same moment, one in each of the first four lanes, in a section the
        // player sings. Hit together, they ask for four splashes at once.
        for (int lane = 0; lane < 4; ++lane)
            record.get("notes").at(0).get("sectionNotes").push(core::Value::array({400, lane, 0}));
        PlayState::SONG = backend::ChartSong(record);
        // playChart() is not used here because the bot has to be switched on between the boot and
        // the run.
        boot().cpuControlled = true;
        // Stops 20 ms after the notes at 400, while their splashes can still be counted. A
        // configuration that cannot be used must not stop them from being made.
        runUntilClock(420, 5);
        ASSERT_TRUE(game.stateIs<PlayState>());
        EXPECT_GE(play->grpNoteSplashes->length(), 4) << "the bot's four hits at once splash";
        again();
        // Configurations are kept in a static. The next row writes another file under the same
        // name, so the one just read has to be dropped.
        objects::NoteSplash::configs.clear();
        if (HasFatalFailure()) return;
    }
}

// --- Title screen ------------------------------------------------------------------------------

TEST(BrokenTitleTest, TitleLayoutsAndIntroTextsOfEveryKindLeaveTheTitleScreenWorking) {
    const std::string good = R"({"titlex": 240, "titley": 20, "startx": 100, "starty": 576,
        "backgroundSprite": "none", "bpm": 102})";
    std::vector<std::string> layouts = truncations(good, 5);
    for (const std::string& odd : oddValues()) {
        core::Value record = core::Json::parse(good);
        // All keys take the odd value at once, so 18 rows cover the table of values. With the five
        // cuts and the two layouts at the end that makes 25 starts of the game.
        for (const std::string& key : record.keys())
            record.set(key, core::Json::parse(odd));
        layouts.push_back(core::Json::stringify(record));
    }
    layouts.push_back(R"({"bpm": -102, "titley": 1e308})");
    layouts.push_back(R"({"bpm": 1e-300, "backgroundSprite": "../../../../etc/passwd"})");
    core::LogCapture log;
    const char* const intros[] = {
        "", "--", "----\n--x--y--z", "\xff\xfe\x00--\x01", "only one half", "a--b\n\n\n\nc--d"};
    for (std::size_t i = 0; i < layouts.size(); ++i) {
        SCOPED_TRACE(layouts[i]);
        menutest::BundledGame bundled;
        bundled.root.write("mods/images/gfDanceTitle.json", layouts[i]);
        // The six intro texts are dealt out in turn rather than combined with each layout: row 6
        // gets the first text again. That keeps it at 25 starts instead of 150.
        bundled.root.write("mods/data/introText.txt", intros[i % std::size(intros)]);
        backend::ClientPrefs::loadDefaultKeys();
        // A player who answered the flashing-lights warning, so the title screen leads to the menu.
        flixel::util::FlxSave earlier;
        // Goes through a save object of its own, which is written out and destroyed before the
        // game boots, so the title screen finds the answer on disk as after an earlier session.
        earlier.bind("marvik", backend::CoolUtil::getSavePath());
        earlier.data.set("flashing", true);
        earlier.flush();
        earlier.destroy();
        bundled.game.boot<states::TitleState>();
        bundled.game.run(1.2);
        bundled.game.press(Key::ENTER);
        bundled.game.run(0.5);
        bundled.game.press(Key::ENTER);
        bundled.game.run(2.5);
        // Two presses with time to spare have to lead away from the title. A tempo of zero or
        // nearly zero must not leave the player waiting there for a beat.
        EXPECT_FALSE(bundled.game.stateIs<states::TitleState>()) << "the title screen could not be left";
        ManifestResources::resetForTests();
    }
}

// --- Achievements of mods ----------------------------------------------------------------------

TEST_F(BrokenChartTest, ModAchievementListsOfEveryKindAreReportedOrTaken) {
    const std::string good =
        R"([{"name": "Fuzzy", "description": "Be fuzzy", "save": "fuzzy", "hidden": false,
        "maxScore": 10, "maxDecimals": 0}])";
    std::vector<std::string> files = truncations(good, 12);
    for (const std::string& odd : oddValues()) {
        // The save key alone (without it an entry is refused before the rest is read), then the rest.
        core::Value record = core::Json::parse(good);
        record.at(0).set("save", core::Json::parse(odd));
        files.push_back(core::Json::stringify(record));
        record = core::Json::parse(good);
        for (const char* key : {"name", "description", "hidden", "maxScore", "maxDecimals"})
            record.at(0).set(key, core::Json::parse(odd));
        files.push_back(core::Json::stringify(record));
        // The odd value also stands in place of the whole entry, so "null" gives the list [null].
        // With the two records above that makes three files for each value.
        files.push_back("[" + odd + "]");
    }
    files.push_back("{}");
    files.push_back("\xff\x00");
    for (const std::string& file : files) {
        SCOPED_TRACE(file.substr(0, 160));
        content.write("mods/data/achievements.json", file);
        // Drops the last row's achievements before the lists are built again, since "fuzzy" from
        // an earlier file would otherwise still exist and hide that this one was refused.
        backend::Achievements::resetForTests();
        backend::Achievements::init();
        backend::Achievements::reloadList();
        // These are the two ids an entry can plausibly end up with: "fuzzy" where the save key was
        // left alone, and "x" where the odd string took its place. An id that was refused is
        // passed over.
        for (const char* id : {"fuzzy", "x"}) {
            if (!backend::Achievements::exists(id)) continue;
            // What a script would do with it; a refusal is an error the script is shown.
            try {
                // Adding 3 stays below the maximum of 10 in the sample, while 1e308 goes far
                // beyond it. The game's own error type is accepted as a refusal; another exception
                // would fail the test.
                backend::Achievements::addScore(id, 3);
                backend::Achievements::setScore(id, 1e308);
            } catch (const core::Error&) {
            }
            // Outside the try block on purpose: unlocking an achievement that exists is expected
            // not to throw, whatever its other fields hold.
            backend::Achievements::unlock(id);
        }
        playChart(base());
        again();
        if (HasFatalFailure()) return;
    }
    backend::Achievements::resetForTests();
}

// --- Note skins -------------------------------------------------------------------------------

TEST_F(BrokenChartTest, DamagedNoteSkinsStillPlay) {
    const std::string good =
        core::FileSystem::getContent(content.file("mods/images/noteSkins/VELM_note.xml")).value_or("");
    // Ten cuts of an empty text would be ten empty files, so a missing fixture has to stop the
    // case instead of letting it pass.
    ASSERT_FALSE(good.empty());
    std::vector<std::string> sheets = truncations(good, 10);
    sheets.push_back(
        R"(<TextureAtlas imagePath="VELM_note.png"><SubTexture name="purple0000" x="0" y="0" width="0" height="0"/></TextureAtlas>)");
    sheets.push_back(
        R"(<TextureAtlas imagePath="VELM_note.png"><SubTexture name="arrowLEFT0000" x="-9999" y="-9999" width="1" height="1"/></TextureAtlas>)");
    for (const std::string& sheet : sheets) {
        SCOPED_TRACE(sheet.substr(0, 120));
        content.write("mods/images/noteSkins/VELM_note.xml", sheet);
        core::Value record = base();
        // The chart has to name the skin. With the empty name of the sample chart the level would
        // not be told to use the damaged sheet.
        record.set("arrowSkin", "noteSkins/VELM_note");
        PlayState::SONG = backend::ChartSong(record);
        // The bot plays the notes up to 500, so they are hit as well as drawn with whatever frames
        // the sheet still yields.
        boot().cpuControlled = true;
        runUntilClock(500, 5);
        EXPECT_TRUE(game.stateIs<PlayState>());
        again();
        if (HasFatalFailure()) return;
    }
}

TEST_F(BrokenWeekTest, AStoryRunWhoseNextChartIsBrokenEndsInAMenu) {
    core::Value week = core::Json::parse(kWeek);
    week.set("songs",
             core::Json::parse(R"([["Fuzz Song", "dad", [1, 2, 3]], ["Cracked Song", "dad", [1, 2, 3]]])"));
    content.write("mods/weeks/fuzz.json", core::Json::stringify(week));
    // A short first song (its audio a second long), then a chart that does not parse.
    core::Value first = core::Json::parse(kChart);
    // The sample chart is called "Test Song", so it is renamed to match the week's entry and the
    // folder it is written to.
    first.set("song", "Fuzz Song");
    content.write("mods/data/fuzz-song/fuzz-song.json", "{\"song\": " + core::Json::stringify(first) + "}");
    // The song lasts as long as its audio. One second brings the run to the second chart quickly;
    // the sample's notes from 2100 on lie behind the end.
    silentSound("songs/fuzz-song/Inst", 1.0);
    silentSound("songs/fuzz-song/Voices", 1.0);
    for (const char* broken : {"{\"song\": {\"notes\": [", "", "{\"song\": 5}"}) {
        SCOPED_TRACE(broken);
        content.write("mods/data/cracked-song/cracked-song.json", broken);
        states::StoryMenuState::curWeek = 0;
        game.boot<states::StoryMenuState>();
        game.press(Key::ENTER);
        bool played = false;
        auto inAMenu = [&] {
            return game.stateIs<states::StoryMenuState>() || game.stateIs<states::MainMenuState>();
        };
        // The run begins in the story menu, where inAMenu() is already true, so the loop waits
        // until a level has been seen as well. The 15 seconds are a limit for a run that hangs;
        // normally the loop ends as soon as the menu is back.
        for (double t = 0; t < 15 && !(played && inAMenu()); t += test::Game::kFrame) {
            game.step();
            if (auto* ps = game.state<PlayState>()) {
                played = true;
                // Set on each frame of a level, since a level that has just started comes with its
                // own settings. With the bot playing and practice mode on, the first song is not
                // lost and reaches its end by itself.
                ps->practiceMode = true;
                ps->cpuControlled = true;
            }
        }
        EXPECT_TRUE(played);
        EXPECT_TRUE(inAMenu()) << "the run goes back to a menu";
        PlayState::resetForTests();
        backend::Conductor::resetForTests();
        backend::WeekData::resetForTests();
        states::StoryMenuState::resetForTests();
        if (HasFatalFailure()) return;
    }
}

TEST_F(BrokenWeekTest, FreeplayPreviewsDamagedSongAudio) {
    content.write("mods/weeks/fuzz.json", kWeek);
    core::Value chart = core::Json::parse(kChart);
    chart.set("song", "Fuzz Song");
    // Asks for the voice track as well, so both damaged files take part in the preview that SPACE
    // starts in visit().
    chart.set("needsVoices", true);
    content.write("mods/data/fuzz-song/fuzz-song.json", "{\"song\": " + core::Json::stringify(chart) + "}");
    const std::string good = bundledOgg();
    // The last row is a well-formed stream of eight channels with a false length. It joins the
    // empty file, the plain text and the stream cut in half, so refused and readable audio both
    // pass through the menu.
    for (const std::string& file : {std::string(), std::string(2000, 'x'), good.substr(0, good.size() / 2),
                                    withClaimedLength(bundledOgg(8), 0x7FFFFFF0)}) {
        SCOPED_TRACE(file.size());
        content.write("mods/songs/fuzz-song/Inst.ogg", file);
        content.write("mods/songs/fuzz-song/Voices.ogg", file);
        visit("damaged audio");
        if (HasFatalFailure()) return;
    }
}

} // namespace
