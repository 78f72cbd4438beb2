// Third-party and broken content: every reader the game has, fed damaged, mistyped and hostile
// files, both on its own and through the screen that uses it. Nothing here may crash or hang the
// game; each case checks the fallback the reader documents.

#include "states/PlayStateFixture.hpp"

#include "backend/Conductor.hpp"
#include "backend/Song.hpp"
#include "objects/Character.hpp"
#include "states/FreeplayState.hpp"
#include "states/PlayState.hpp"
#include "states/StoryMenuState.hpp"

#include "backend/WeekData.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/addons/transition/FlxTransitionableState.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"

#include "core/FileSystem.hpp"
#include "core/Json.hpp"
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
std::vector<std::string> oddValues() {
    return {"null",        "\"x\"", "\"\"",     "-1",         "0",        "1e308", "-1e999",
            "4294967296",  "true",  "[]",       "{}",         "[1, \"a\", null, {}]",
            std::string(400, '[') + std::string(400, ']'), "\"../../../../../../etc/passwd\""};
}

// The first `n` bytes of `text`, for truncation tables.
std::vector<std::string> truncations(const std::string& text, int points = 24) {
    std::vector<std::string> cuts;
    for (int i = 0; i < points; ++i) cuts.push_back(text.substr(0, text.size() * i / points));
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

class BrokenChartTest : public PlayStateFixture {
  protected:
    // Writes the record as the song's chart file, reads it through the chart reader and, when it
    // loads, plays the level from the count-in into the song.
    void playChart(const core::Value& record, const std::string& events = {}) {
        content.write("mods/data/test-song/test-song.json",
                      "{\"song\": " + core::Json::stringify(record) + "}");
        if (!events.empty()) content.write("mods/data/test-song/events.json", events);
        std::optional<backend::ChartSong> chart = backend::Song::tryLoadFromJson("test-song");
        if (!chart) return; // refused and traced: the menus stay where they are
        PlayState::SONG = *chart;
        boot();
        runUntilClock(1000, 6);
        ASSERT_TRUE(game.stateIs<PlayState>()) << core::Json::stringify(record);
        EXPECT_TRUE(std::isfinite(backend::Conductor::songPosition));
        if (backend::Conductor::songPosition < 900) ADD_FAILURE() << "stuck at " << backend::Conductor::songPosition << " " << core::Json::stringify(record).substr(0, 300);
        EXPECT_NE(play->boyfriend, nullptr);
        EXPECT_NE(play->dad, nullptr);
    }
    // The statics one level leaves behind, cleared for the next case of a table.
    void again() {
        PlayState::resetForTests();
        backend::Conductor::resetForTests();
        play = nullptr;
    }
    static core::Value base() { return core::Json::parse(kChart); }

    core::LogCapture log;
};

TEST_F(BrokenChartTest, EveryChartKeyOfTheWrongKindStillPlays) {
    for (const char* key : {"song", "bpm", "speed", "needsVoices", "player1", "player2", "gfVersion", "stage",
                            "notes", "events", "arrowSkin", "splashSkin", "disableNoteRGB", "player3"}) {
        for (const std::string& odd : oddValues()) {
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
            record.get("notes").at(1).set(key, core::Json::parse(odd));
            playChart(record);
            again();
            if (HasFatalFailure()) return;
        }
        // One note entry with each of its four fields odd, then the whole entry and the section.
        for (int field = -2; field < 4; ++field) {
            SCOPED_TRACE("note field " + std::to_string(field) + " = " + odd.substr(0, 40));
            core::Value record = base();
            core::Value notes = record.get("notes").at(0).get("sectionNotes");
            if (field == -2) record.get("notes").asArray().items[0] = core::Json::parse(odd);
            else if (field == -1) notes.asArray().items[1] = core::Json::parse(odd);
            else notes.at(1).asArray().items[std::size_t(field)] = core::Json::parse(odd);
            playChart(record);
            again();
            if (HasFatalFailure()) return;
        }
    }
}

TEST_F(BrokenChartTest, NotesAtTheEdgesOfTimeLaneAndLengthStillPlay) {
    // Far, negative and doubled notes; lanes outside 0-7; holds of absurd length; old numeric types.
    for (const char* entry : {"[-5000, 0, 0]", "[1e12, 1, 0]", "[100, 8, 0]", "[100, -1, \"Hey!\"]", "[100, 99999, 0]",
                              "[100, 1.5, 0]", "[100, 0, 1e12]", "[100, 0, -500]", "[100, 0, 0, 99]", "[100, 0, 0, -3]",
                              "[100, 0, 0, 2.5]", "[100]", "[]", "[100, 0, 0, \"\", \"extra\", 5]",
                              "[100, 0, 0, [\"nested\"]]"}) {
        SCOPED_TRACE(entry);
        core::Value record = base();
        core::Value notes = record.get("notes").at(0).get("sectionNotes");
        notes.push(core::Json::parse(entry));
        notes.push(core::Json::parse(entry)); // the same note twice
        playChart(record);
        again();
        if (HasFatalFailure()) return;
    }
}

TEST_F(BrokenChartTest, BuiltInEventsWithHostileValuesStillPlay) {
    const char* const values[] = {"", "x", "-1", "1e308", "-1e308", "NaN", "Infinity", "-Infinity", "1e999",
                                  "0, 0", "NaN, NaN", "1e308, 1e308", "../../../../etc/passwd", "a.b.c.d.e.f",
                                  "boyfriend.__proto__", "\u0000"};
    for (const char* name : {"Hey!", "Set GF Speed", "Add Camera Zoom", "Play Animation", "Camera Follow Pos",
                             "Alt Idle Animation", "Screen Shake", "Change Character", "Change Scroll Speed",
                             "Set Property", "Play Sound", "Kill Grollkin", "Vornhall Spotlight", "Unknown Event"}) {
        core::Value events = core::Value::array();
        double time = 100;
        for (const char* v1 : values)
            for (const char* v2 : {"", "1e308", "NaN", "../x"})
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
    const std::string good = R"({"song": {"events": [[120, [["Hey!", "bf", "0.6"]]], [400, [["Add Camera Zoom", "", ""]]]]}})";
    std::vector<std::string> files = truncations(good);
    for (const char* odd : {"", "\x00\xff\xfe garbage", "{\"song\": 5}", "{\"song\": {\"events\": 5}}",
                            "{\"song\": {\"events\": [5, [], [1], [1, 5], [1, [5]], [1, [[]]], [1, [[1, 2, 3]]],"
                            " [null, [[\"Hey!\"]]], [\"x\", [[\"Hey!\", {}, []]]]]}}",
                            "[]", "null"})
        files.push_back(odd);
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        playChart(base(), file.empty() ? " " : file);
        again();
        if (HasFatalFailure()) return;
    }
}

TEST_F(BrokenChartTest, TruncatedAndGarbledChartFilesAreRefusedOrPlay) {
    const std::string good = "{\"song\": " + std::string(kChart) + "}";
    std::vector<std::string> files = truncations(good, 40);
    for (const char* odd : {"", "\xef\xbb\xbf", "{}", "{\"song\": null}", "{\"song\": []}", "[{\"song\": {}}]",
                            "{\"song\": {}}", "{\"song\": {\"notes\": 5}}", "{\"song\": {\"notes\": [5, null, []]}}",
                            "{\"song\": {\"notes\": [{\"sectionNotes\": [[0, -1]]}]}}", "} trailing }"})
        files.push_back(odd);
    // Binary garbage of a fixed seed.
    std::uint32_t seed = 12345;
    for (int n = 0; n < 8; ++n) {
        std::string junk;
        for (int i = 0; i < 200; ++i) junk += char((seed = seed * 1103515245u + 12345u) >> 16);
        files.push_back(junk);
    }
    for (const std::string& file : files) {
        SCOPED_TRACE(file.substr(0, 60));
        content.write("mods/data/test-song/test-song.json", file);
        std::optional<backend::ChartSong> chart = backend::Song::tryLoadFromJson("test-song");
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

class BrokenWeekTest : public PlayStateFixture {
  protected:
    void SetUp() override {
        PlayStateFixture::SetUp();
        content.write("mods/weeks/weekList.txt", "fuzz\n");
        content.write("mods/data/fuzz-song/fuzz-song.json", std::string("{\"song\": ") + kChart + "}");
        png("mods/images/menucharacters/Menu_Fuzz.png", 40, 60);
        content.write("mods/images/menucharacters/Menu_Fuzz.xml",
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
        states::StoryMenuState::curWeek = 0;
        game.boot<states::StoryMenuState>();
        for (int key : {Key::DOWN, Key::UP, Key::LEFT, Key::RIGHT, Key::ENTER}) game.press(key);
        game.run(1.5);
        PlayState::resetForTests();
        backend::Conductor::resetForTests();
        states::FreeplayState::resetForTests();
        game.boot<states::FreeplayState>();
        for (int key : {Key::DOWN, Key::UP, Key::LEFT, Key::RIGHT, Key::SPACE, Key::ENTER}) game.press(key);
        game.run(1.5);
        PlayState::resetForTests();
        backend::Conductor::resetForTests();
        backend::WeekData::resetForTests();
    }

    core::LogCapture log;
};

TEST_F(BrokenWeekTest, EveryWeekKeyOfTheWrongKindLeavesTheMenusWorking) {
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
    for (const char* songs : {R"([[]])", R"([[5, 5, 5]])", R"([["Fuzz Song"]])", R"([["Fuzz Song", null, "x"]])",
                              R"([["../../../etc/passwd", "../../x", [1e308, -1, "a"]]])", R"([null, "x", 5])",
                              R"([["Missing Song", "dad", [1, 2, 3]]])"}) {
        core::Value week = core::Json::parse(kWeek);
        week.set("songs", core::Json::parse(songs));
        content.write("mods/weeks/fuzz.json", core::Json::stringify(week));
        visit(std::string("songs = ") + songs);
        if (HasFatalFailure()) return;
    }
    for (const char* characters : {R"([])", R"(["dad"])", R"([5, null, {}])", R"(["../../../x", "", "nobody"])",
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
    std::vector<std::string> files = truncations(kMenuCharacter, 12);
    for (const std::string& key : core::Json::parse(kMenuCharacter).keys())
        for (const std::string& odd : oddValues()) {
            core::Value record = core::Json::parse(kMenuCharacter);
            record.set(key, core::Json::parse(odd));
            files.push_back(core::Json::stringify(record));
        }
    for (const std::string& file : files) {
        content.write("mods/images/menucharacters/dad.json", file);
        SCOPED_TRACE(file.substr(0, 120));
        states::StoryMenuState::curWeek = 0;
        game.boot<states::StoryMenuState>();
        game.press(Key::ENTER);
        game.run(0.5);
        PlayState::resetForTests();
        backend::Conductor::resetForTests();
        backend::WeekData::resetForTests();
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

class BrokenCharacterTest : public BrokenChartTest {
  protected:
    void SetUp() override {
        BrokenChartTest::SetUp();
        character("fuzz", {"sing"});
        fs::copy(fs::path(ZELQ_FIXTURES_DIR) / "objects/characters/images", content.file("mods/images"),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    // The level with the opponent read from this file, its art from the sheet files given.
    void playWith(const std::string& file) {
        content.write("mods/characters/fuzz.json", file);
        core::Value record = base();
        record.set("player2", "fuzz");
        record.set("gfVersion", "fuzz"); // the same file in a second place
        playChart(record);
        again();
    }
};

TEST_F(BrokenCharacterTest, EveryCharacterKeyOfTheWrongKindStillPlays) {
    const core::Value good = core::Json::parse(kCharacter);
    for (const std::string& key : good.keys())
        for (const std::string& odd : oddValues()) {
            SCOPED_TRACE(key + " = " + odd.substr(0, 40));
            core::Value record = core::Json::parse(kCharacter);
            record.set(key, core::Json::parse(odd));
            playWith(core::Json::stringify(record));
            if (HasFatalFailure()) return;
        }
    for (const std::string& key : good.get("animations").at(1).keys())
        for (const std::string& odd : oddValues()) {
            SCOPED_TRACE("animation " + key + " = " + odd.substr(0, 40));
            core::Value record = core::Json::parse(kCharacter);
            record.get("animations").at(1).set(key, core::Json::parse(odd));
            playWith(core::Json::stringify(record));
            if (HasFatalFailure()) return;
        }
    for (const char* indices : {"[-1, 99999, 2147483647]", "[1e308]", "[-1e999]", "[0.5, \"1\"]"}) {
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
    const std::string sparrow = R"(<?xml version="1.0"?><TextureAtlas imagePath="fuzz.png">)"
                                R"(<SubTexture name="idle0000" x="0" y="0" width="40" height="80" frameX="-2" frameY="-2" frameWidth="44" frameHeight="84"/>)"
                                R"(<SubTexture name="sing0000" x="10" y="10" width="20" height="20" rotated="true"/></TextureAtlas>)";
    std::vector<std::string> sheets = truncations(sparrow, 30);
    for (const char* odd : {R"(<TextureAtlas><SubTexture name="idle0000" x="-50" y="-50" width="-10" height="-10"/></TextureAtlas>)",
                            R"(<TextureAtlas><SubTexture name="idle0000" x="99999" y="99999" width="2147483647" height="2147483647"/></TextureAtlas>)",
                            R"(<TextureAtlas><SubTexture name="idle0000" x="NaN" y="inf" width="1e308" height="x"/></TextureAtlas>)",
                            R"(<TextureAtlas><SubTexture name="idle0000" x="0" y="0" width="40" height="80" frameWidth="0" frameHeight="-5"/></TextureAtlas>)",
                            R"(<TextureAtlas><SubTexture/><SubTexture name=""/><SubTexture name="idle"/></TextureAtlas>)",
                            R"(<TextureAtlas><TextureAtlas><SubTexture name="idle0000" x="0" y="0" width="1" height="1"></TextureAtlas>)",
                            "<<<<>>>>&&&&;;", "<a b=\"\xff\xfe\"/>", "\x00\x01\x02"})
        sheets.push_back(odd);
    for (const std::string& sheet : sheets) {
        SCOPED_TRACE("xml: " + sheet);
        content.write("mods/images/fuzz.xml", sheet);
        playWith(kCharacter);
        if (HasFatalFailure()) return;
    }
    fs::remove(content.file("mods/images/fuzz.xml"));
    for (const char* packer : {"", "idle0000 = 0 0 40 80\nsing0000", "idle0000 = -5 -5 -40 -80", "idle0000 = 1e308 nan inf 5",
                               "idle0000 = 0 0 2147483647 2147483647", "= = = =\n\n\n", "idle0000 0 0 40 80",
                               "\xff\xfe\x00 = 1 2 3 4"}) {
        SCOPED_TRACE(std::string("txt: ") + packer);
        content.write("mods/images/fuzz.txt", packer);
        playWith(kCharacter);
        if (HasFatalFailure()) return;
    }
}

TEST_F(BrokenCharacterTest, BrokenTextureAtlasFoldersStillPlay) {
    // The atlas character of the fixtures, with its folder's two files damaged in turn.
    const std::string folder = content.file("mods/images/atlasGuy/");
    const std::string animation = core::FileSystem::getContent(folder + "Animation.json").value_or("");
    const std::string sprites = core::FileSystem::getContent(folder + "spritemap1.json").value_or("");
    core::Value character = core::Json::parse(kCharacter);
    character.set("image", "atlasGuy");
    character.get("animations").at(0).set("name", "guy idle");
    character.get("animations").at(1).set("name", "guy wave");
    const std::string file = core::Json::stringify(character);
    auto cases = [&](const std::string& good, const std::string& name, const std::vector<std::string>& extra) {
        std::vector<std::string> all = truncations(good, 16);
        all.insert(all.end(), extra.begin(), extra.end());
        for (const std::string& text : all) {
            SCOPED_TRACE(name + ": " + text.substr(0, 200));
            core::FileSystem::saveContent(folder + name, text);
            playWith(file);
            if (HasFatalFailure()) return;
        }
        core::FileSystem::saveContent(folder + name, good);
    };
    const std::string deep = [] {
        std::string t = R"({"frameRate": 24, "symbols": {)";
        for (int i = 0; i < 300; ++i)
            t += "\"s" + std::to_string(i) + R"(": {"layers": [{"keyframes": [{"start": 0, "duration": 1, "elements": [{"symbol": "s)" +
                 std::to_string(i + 1) + R"("}]}]}]},)";
        return t + R"("s300": {"layers": [{"keyframes": [{"start": 0, "duration": 1, "elements": [{"sprite": "red"}]}]}]}}})";
    }();
    cases(animation, "Animation.json",
          {"{}", R"({"symbols": {"guy idle": {"layers": [{"keyframes": [{"start": 0, "duration": 1, "elements": [{"symbol": "guy idle"}]}]}]}}})",
           R"({"symbols": {"guy idle": {"layers": [{"keyframes": [{"start": -5, "duration": -1, "elements": []}]}]}}})",
           R"({"symbols": {"guy idle": {"layers": [{"keyframes": [{"start": 0, "duration": 2147483647, "elements": [{"sprite": "red"}]}]}]}}})",
           R"({"symbols": {"guy idle": {"layers": [{"keyframes": [{"start": 1e308, "duration": 1e308, "elements": [{"sprite": "red"}]}]}]}}})",
           R"({"symbols": {"guy idle": {"layers": [{"keyframes": [{"start": 0, "duration": 1, "elements": [{"sprite": "red", "matrix": [1e308, -1e308, 0, 0, 1e999, 0]}]}]}]}}})",
           R"({"frameRate": -24, "symbols": {"guy idle": {"layers": [{"keyframes": [{"start": 0, "duration": 1, "elements": [{"symbol": "blink", "firstFrame": -7, "loop": "bogus"}]}]}]}, "blink": {"layers": []}}})",
           R"({"frameRate": 0, "timeline": 5, "symbols": []})", deep});
    cases(sprites, "spritemap1.json",
          {R"({"image": "spritemap1.png", "sprites": [{"name": "red", "x": -1, "y": -1, "w": 16, "h": 16}]})",
           R"({"image": "spritemap1.png", "sprites": [{"name": "red", "x": 0, "y": 0, "w": 2147483647, "h": 2147483647}]})",
           R"({"image": "spritemap1.png", "sprites": [{"name": "red", "x": 0, "y": 0, "w": -16, "h": 1e308, "rotated": "yes"}]})",
           R"({"image": "../../../../etc/passwd", "sprites": []})", R"({"image": 5, "sprites": 5})"});
}

} // namespace
