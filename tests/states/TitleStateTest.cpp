/*
 * Drives the start-up screens frame by frame, from the title's files on disk through the intro and
 * its skip to the main menu, with the flashing-lights warning and the outdated notice as side
 * roads. TitleFiles tests run on a tree they write themselves; TitleRoad tests run on a bundled
 * game that can be rebuilt within one test. The usual order is to write the save, boot a screen,
 * run about a second, then press keys or wait for a beat count. Saves go in before the boot
 * because the screen reads them as it starts. Statics such as TitleState::initialized and
 * closedState outlive a screen.
 */
#include "backend/ShellFixture.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Conductor.hpp"
#include "backend/Controls.hpp"
#include "backend/CoolUtil.hpp"
#include "backend/DiscordClient.hpp"
#include "backend/FrameworkAccess.hpp"
#include "backend/Highscore.hpp"
#include "backend/Mods.hpp"
#include "backend/Paths.hpp"
#include "backend/SaveVariables.hpp"
#include "objects/Alphabet.hpp"
#include "options/OptionsState.hpp"
#include "shaders/ColorSwap.hpp"
#include "states/FlashingState.hpp"
#include "states/FreeplayState.hpp"
#include "states/MainMenuState.hpp"
#include "states/OutdatedState.hpp"
#include "states/StoryMenuState.hpp"
#include "states/TitleState.hpp"

#include "ManifestResources.hpp"

#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/addons/ui/FlxUIState.hpp"
#include "flixel/animation/FlxAnimation.hpp"
#include "flixel/animation/FlxAnimationController.hpp"
#include "flixel/graphics/FlxGraphic.hpp"
#include "flixel/group/FlxGroup.hpp"
#include "flixel/input/gamepad/FlxGamepadInputID.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/input/keyboard/FlxKeyboard.hpp"
#include "flixel/input/mouse/FlxMouse.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/text/FlxText.hpp"
#include "flixel/util/FlxSave.hpp"

#include "core/Reflect.hpp"
#include "core/Trace.hpp"
#include "platform/graphics/Image.hpp"
#include "platform/system/Launcher.hpp"
#include "platform/window/null/NullWindow.hpp"

#include "flixel/system/ContentRoot.hpp"
#include "objects/TestArt.hpp"
#include "states/MenuTestSupport.hpp"
#include "support/ContentRoot.hpp"
#include "support/Game.hpp"
#include "support/Reset.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

namespace {

namespace fs = std::filesystem;
namespace Key = flixel::input::keyboard::FlxKey;
using flixel::FlxG;
using states::FlashingState;
using states::OutdatedState;
using states::TitleState;
using UIState = flixel::addons::ui::FlxUIState;

// Seconds per beat at the bundled title's tempo of 102, about 0.588. Time limits derived from it
// would be too short for a slower tune.
constexpr double kBeat = 60.0 / 102;

// The bind loads what is already on disk, so keys that fill does not touch keep their earlier
// values. The flush has to come before the boot under test, which reads the file through a save
// object of its own.
void writeMainSave(const std::function<void(core::Value&)>& fill) {
    flixel::util::FlxSave earlier;
    earlier.bind("marvik", backend::CoolUtil::getSavePath());
    fill(earlier.data);
    earlier.flush();
    earlier.destroy();
}

// What a later run would read from the main save on disk.
core::Value savedValue(const std::string& key) {
    flixel::util::FlxSave reader;
    reader.bind("marvik", backend::CoolUtil::getSavePath());
    // A save whose data is no object gives a null value, the same as a missing key, so isNull() on
    // the result means that nothing was stored.
    core::Value v = reader.data.isObject() ? reader.data.get(key) : core::Value();
    reader.destroy();
    return v;
}

// Sounds of a key playing now (the path cache hands every player the same buffer).
std::vector<flixel::sound::FlxSound*> playing(const std::string& key) {
    // The pointers are borrowed from the sound list, so use them before stepping on.
    std::vector<flixel::sound::FlxSound*> out;
    auto buffer = backend::Paths::sound(key);
    // With no buffer to compare, or no sound front end, the answer is an empty list rather than a
    // failure.
    if (!buffer || !FlxG::sound) return out;
    for (const auto& s : FlxG::sound->list->members)
        if (s && s->exists && s->buffer() == buffer && s->get_playing()) out.push_back(s.get());
    return out;
}

// Empty slots and members that are no Alphabet are passed over, and a title whose text group is
// not built yet reads as having no rows.
std::vector<std::string> rowTexts(const TitleState& title) {
    std::vector<std::string> out;
    if (!title.textGroup) return out;
    for (const auto& m : title.textGroup->members)
        if (auto* row = dynamic_cast<objects::Alphabet*>(m.get())) out.push_back(row->get_text());
    return out;
}

// Compares addresses among the direct members and does not look inside groups: credGroup itself
// can be found, a row held by it cannot.
bool onScreen(const flixel::FlxState& screen, const flixel::FlxBasic* object) {
    for (const auto& m : screen.members)
        if (m.get() == object) return true;
    return false;
}

// ---- the title files, on a tree of their own ----

class TitleFiles : public ::testing::Test {
  protected:
    // The reset runs on both sides of a test, so nothing is inherited or handed on. The root is
    // set after it, where the reset can no longer touch it.
    void SetUp() override {
        test::resetAll();
        flixel::system::ContentRoot::set(content.path());
    }
    void TearDown() override { test::resetAll(); }
    test::ContentRoot content;
};

TEST_F(TitleFiles, IntroPairsMergeEveryListOnceInModOrder) {
    // The blank line and the line of spaces must give no pair, and the spaces round the second
    // entry must be trimmed.
    content.write("assets/shared/data/introText.txt", "base--one\n  spaced--line  \n\n   \nsame--twice\n");
    content.write("mods/glob/data/introText.txt", "glob--two\nbase--one\n");
    content.write("mods/glob/pack.json", R"({"runsGlobally": true})");
    content.write("mods/data/introText.txt", "spaced--line\nloose--three\n");
    // A ":" in a folder name is no library prefix: that mod's lines still count.
    content.write("mods/top:2/data/introText.txt", "top--four\na--b--c\nsame--twice\n");
    content.write("modsList.txt", "top:2|1\nglob|1\n");
    // The global mod is found through its runsGlobally flag and the top mod through its place in
    // the list. Both calls come before the read, which depends on the two results.
    backend::Mods::pushGlobalMods();
    backend::Mods::loadTopMod();
    ASSERT_EQ(backend::Mods::currentModDirectory, "top:2");

    TitleState title;
    using Pairs = std::vector<std::vector<std::string>>;
    // Base lines come first, then the global mod, the loose mods folder and the top mod. A repeat
    // keeps its first place: base--one is dropped from glob and same--twice from the top mod. A
    // line with two separators keeps its three parts.
    EXPECT_EQ(title.getIntroTextShit(), (Pairs{{"base", "one"},
                                               {"spaced", "line"},
                                               {"same", "twice"},
                                               {"glob", "two"},
                                               {"loose", "three"},
                                               {"top", "four"},
                                               {"a", "b", "c"}}));
}

TEST_F(TitleFiles, AModLayoutReplacesTheBaseOneWhole) {
    content.write("assets/shared/images/gfDanceTitle.json",
                  R"({"titlex": 10, "titley": 20, "startx": 30, "starty": 40, "bpm": 102})");
    // The text has a comment and a trailing comma on purpose: a hand-written layout like this must
    // still parse.
    content.write("mods/images/gfDanceTitle.json", "{\"titlex\": 5, // the logo only\n \"bpm\": 90,}");
    TitleState title;
    title.titleJSON = TitleState::parseTitleJSON(backend::Paths::getTextFromFile("images/gfDanceTitle.json"));
    // The mod gives titlex and bpm, so those read 5 and 90. The absent keys read 0 and not the
    // base file's 20, 30 and 40, which shows that the two files are not merged key by key.
    EXPECT_EQ(title.titleNumber("titlex"), 5);
    EXPECT_EQ(title.titleNumber("bpm"), 90);
    for (const char* absent : {"titley", "startx", "starty"})
        EXPECT_EQ(title.titleNumber(absent), 0) << absent;
}

TEST_F(TitleFiles, AMissingOrUnreadableLayoutIsTracedAndReadAsEmpty) {
    struct Row {
        std::optional<std::string> text;
        const char* trace;
    };
    // The rows are no file, text cut off in the middle, and two valid JSON values that are no
    // object. Each must end as an empty object, so that callers can look keys up without checking
    // first.
    for (const Row& r : {Row{std::nullopt, "No title layout file"}, Row{"{\"titlex\": ", "could not be read"},
                         Row{"[1, 2]", "not an object"}, Row{"\"logo\"", "not an object"}}) {
        // A new capture for each row, so a message from an earlier row cannot satisfy this one.
        core::LogCapture log;
        core::Value layout = TitleState::parseTitleJSON(r.text);
        ASSERT_TRUE(layout.isObject());
        EXPECT_TRUE(layout.keys().empty());
        EXPECT_TRUE(log.contains(r.trace)) << r.trace;
    }
}

TEST_F(TitleFiles, NoIntroLinesOrAOneLinePairGiveBlankRows) {
    for (const char* list : {"", "lonely\n"}) {
        SCOPED_TRACE(list);
        test::Game game(content.path());
        writeMainSave([](core::Value& data) { data.set("flashing", true); });
        content.write("assets/shared/data/introText.txt", list);
        game.boot<TitleState>();
        game.run(1.0);
        TitleState& title = *game.state<TitleState>();
        // The first character of the empty list is the terminator, so that case expects two blank
        // texts; the other expects "lonely" and a blank second part. Either way the pair is filled
        // up to two entries.
        const std::vector<std::string> wacky{*list ? "lonely" : "", ""};
        EXPECT_EQ(title.curWacky, wacky);
        // beatHit() counts up before it acts, so setting 6 makes the call play beat 7 without
        // waiting for the music.
        title.sickBeats = 6;
        title.beatHit(); // 7: the first line
        title.sickBeats = 8;
        title.beatHit(); // 9: the second
        // A blank text still makes a row: the empty list must give two blank rows, not none.
        EXPECT_EQ(rowTexts(title), wacky);
    }
}

TEST_F(TitleFiles, ATitleFileWithoutTempoKeepsTheCurrentOne) {
    test::Game game(content.path());
    writeMainSave([](core::Value& data) { data.set("flashing", true); });
    content.write("assets/shared/images/gfDanceTitle.json", R"({"titlex": 1})");
    // A value other than the bundled 102, so keeping the tempo can be told apart from loading one.
    backend::Conductor::bpm = 120;
    core::LogCapture log;
    game.boot<TitleState>();
    game.run(1.0);
    EXPECT_EQ(backend::Conductor::bpm, 120);
    // The missing bpm reads as 0, and a tempo of 0 is refused with a trace instead of reaching the
    // conductor. The check after this shows that the title is built all the same.
    EXPECT_TRUE(log.contains("Ignoring the tempo 0"));
    EXPECT_NE(game.state<TitleState>()->logoBl, nullptr);
}

TEST_F(TitleFiles, NoneOrAnEmptyBackgroundGiveNoPicture) {
    // The picture exists in every case, so a case without it proves that the layout, not a missing
    // file, kept it out.
    ASSERT_TRUE(testart::solidPng(content, "mods/images/titleBack.png", 4, 4));
    struct Row {
        const char* layout;
        bool picture;
    };
    for (const Row& r :
         {Row{R"({"backgroundSprite": "none"})", false}, Row{R"({"backgroundSprite": ""})", false},
          Row{"{}", false}, Row{R"({"backgroundSprite": "titleBack"})", true}}) {
        SCOPED_TRACE(r.layout);
        test::Game game(content.path());
        writeMainSave([](core::Value& data) { data.set("flashing", true); });
        content.write("assets/shared/images/gfDanceTitle.json", r.layout);
        game.boot<TitleState>();
        game.run(1.0);
        TitleState& title = *game.state<TitleState>();
        ASSERT_NE(title.bg, nullptr);
        auto graphic = title.bg->get_graphic();
        // The key is compared, not just the pointer, because a sprite with some other graphic must
        // also count as having no background picture.
        EXPECT_EQ(graphic && graphic->key.find("titleBack") != std::string::npos, r.picture);
        // At the intro's zoom of 0.5 the camera shows twice the screen, starting at world -640,
        // -360: (-640 - 640) * 0.5 + 640 = 0. The background's corner therefore sits in the
        // window's corner.
        EXPECT_EQ(title.bg->x, -640);
        EXPECT_EQ(title.bg->y, -360);
    }
}

// ---- the screens on the bundled content ----

class TitleRoad : public ::testing::Test {
  protected:
    // Also called again by tests that loop over cases: each case gets a fresh game and tree.
    void SetUp() override {
        // On the first call there is no bundle yet and TearDown() returns at once. On later calls
        // it destroys the old game before emplace() builds the next, so two never live side by
        // side.
        TearDown();
        bundled.emplace();
        game = &bundled->game;
        backend::ClientPrefs::loadDefaultKeys();
    }
    void TearDown() override {
        // Makes a second call harmless, which matters because the framework calls this again after
        // a test that rebuilt its game.
        if (!bundled) return;
        bundled.reset();
        game = nullptr;
        ManifestResources::resetForTests();
    }

    // A save from an earlier run that answered the warning.
    void saveFlashing(bool on = true) {
        writeMainSave([on](core::Value& data) { data.set("flashing", on); });
    }

    // The reference points into the running state. Once the game has switched screens or been
    // rebuilt it must not be used, so fetch the new state instead.
    TitleState& bootTitle() {
        game->boot<TitleState>();
        return *game->state<TitleState>();
    }

    // Frames until the check holds (at most `seconds`).
    bool runUntil(const std::function<bool()>& check, double seconds) {
        for (double t = 0; t < seconds; t += test::Game::kFrame) {
            if (check()) return true;
            game->step();
        }
        return check();
    }
    // Waits for at least this beat, allowing its playing time plus 2 s: beat 17 may take 10 s + 2
    // s. The count runs on, so a test has to ask for beats in rising order.
    bool untilBeat(TitleState& title, int beat) {
        return runUntil([&] { return title.sickBeats >= beat; }, beat * kBeat + 2);
    }

    // Optional so that SetUp() can destroy and rebuild it; game points inside and is renewed or
    // cleared together with it.
    std::optional<menutest::BundledGame> bundled;
    test::Game* game = nullptr;
};

TEST(TitleScreen, ReadsTheSavedScoresOnceTheMainSaveIsBound) {
    test::Game game;
    writeMainSave([](core::Value& data) {
        // Stored under the song's lower-case, dashed name with no suffix, which is the key that
        // "Night Walk" at difficulty 1 must resolve to.
        data.set("songScores", core::Value::object({{"night-walk", 5000}}));
        data.set("songRating", core::Value::object({{"night-walk", 0.75}}));
    });
    game.boot<TitleState>();
    EXPECT_EQ(backend::Highscore::getScore("Night Walk", 1), 5000);
    EXPECT_DOUBLE_EQ(backend::Highscore::getRating("Night Walk", 1), 0.75);
}

TEST_F(TitleRoad, CreateDoesTheStartUpWorkAndWaitsASecond) {
    saveFlashing();
    TitleState& title = bootTitle();
    EXPECT_EQ(FlxG::save->name, "marvik");
    EXPECT_EQ(backend::DiscordClient::presence().details, "Viewing th epic intro >:D");
    EXPECT_EQ(FlxG::focusLostFramerate, 60);
    EXPECT_EQ(FlxG::keys->preventDefaultKeys, (std::vector<int>{Key::TAB}));
    EXPECT_FALSE(FlxG::mouse->visible());
    EXPECT_TRUE(title.persistentUpdate);
    EXPECT_TRUE(title.persistentDraw);
    EXPECT_EQ(title.titleNumber("bpm"), 102);
    // The pair is picked during creation, before the first-second wait, so the beats that show it
    // later find it ready.
    ASSERT_EQ(title.curWacky.size(), 2u);
    EXPECT_FALSE(title.curWacky[0].empty());

    // Accept in the first second does nothing; then the intro starts with the music silent.
    game->press(Key::ENTER);
    EXPECT_FALSE(title.skippedIntro);
    EXPECT_EQ(title.logoBl, nullptr);
    game->run(1.0);
    ASSERT_NE(title.logoBl, nullptr);
    EXPECT_TRUE(TitleState::initialized);
    EXPECT_FALSE(title.skippedIntro);
    // The intro starts zoomed out and silent: the camera comes in towards 1, and the volume rises
    // once the first beat has restarted the track.
    EXPECT_DOUBLE_EQ(FlxG::camera->zoom(), 0.5);
    ASSERT_NE(FlxG::sound->music, nullptr);
    EXPECT_TRUE(FlxG::sound->music->get_playing());
    EXPECT_EQ(FlxG::sound->music->get_volume(), 0);
    EXPECT_EQ(backend::Conductor::bpm, 102);
    EXPECT_FALSE(title.logoBl->visible);
    EXPECT_FALSE(title.titleText->visible);
    EXPECT_TRUE(title.newTitle);
}

TEST_F(TitleRoad, OnlyTheFirstVisitRestoresFullScreen) {
    for (bool firstVisit : {true, false}) {
        SCOPED_TRACE(firstVisit);
        // A rebuilt game, so full screen switched on by the first case cannot leak into the
        // second.
        SetUp();
        writeMainSave([](core::Value& data) {
            data.set("flashing", true);
            data.set("fullscreen", true);
        });
        // The flag stands in for an earlier visit. It has to be set after SetUp() and before the
        // boot, since creation is where the saved full-screen setting is applied.
        TitleState::initialized = !firstVisit;
        bootTitle();
        EXPECT_EQ(FlxG::fullscreen(), firstVisit);
    }
}

TEST_F(TitleRoad, TheIntroRunsItsScheduleOnTheBeats) {
    saveFlashing();
    TitleState& title = bootTitle();
    game->run(1.0);

    ASSERT_TRUE(untilBeat(title, 1));
    // Music time is in milliseconds, so the track is less than a tenth of a second in. Without the
    // restart it would have played since the intro began.
    EXPECT_LT(FlxG::sound->music->get_time(), 100); // restarted from the top
    const double beatOne = FlxG::game->ticks() / 1000.0;

    struct Row {
        int beat;
        std::vector<std::string> rows;
        double firstY;
    };
    // Each row gives the beat, the texts expected then and the height of the first one, which is
    // not read when no text is expected. The pair builds up over beats 7 and 9 and is gone by 12.
    const std::vector<Row> schedule = {{5, {}, 0},
                                       {7, {title.curWacky[0]}, 200},
                                       {9, {title.curWacky[0], title.curWacky[1]}, 200},
                                       {12, {}, 0},
                                       {13, {"Enjoy! :)"}, 200}};
    for (const Row& r : schedule) {
        ASSERT_TRUE(untilBeat(title, r.beat)) << r.beat;
        EXPECT_EQ(rowTexts(title), r.rows) << "beat " << r.beat;
        // Every row sits in both groups, so the lengths must agree; a clear that missed credGroup
        // would leave old text on the screen.
        EXPECT_EQ(title.credGroup->length(), static_cast<int>(r.rows.size()));
        for (std::size_t i = 0; i < r.rows.size(); ++i) {
            auto* row = dynamic_cast<objects::Alphabet*>(title.textGroup->members[i].get());
            // Rows stand 60 apart: at beat 9 the first is at 200 and the second at 260.
            EXPECT_NEAR(row->y, r.firstY + 60 * static_cast<double>(i), 1e-6) << "beat " << r.beat;
            EXPECT_NEAR(row->x, (FlxG::width - row->get_width()) * 0.5, 1e-6);
        }
    }
    EXPECT_FALSE(title.skippedIntro);
    // By now the music has faded in and the camera has come most of the way in.
    EXPECT_GT(FlxG::game->ticks() / 1000.0 - beatOne, 4);
    // The fade lasts about 4 s from beat 1 and stops at 0.7, not at full volume. Twelve beats,
    // about 7 s, have passed by now.
    EXPECT_NEAR(FlxG::sound->music->get_volume(), 0.7, 1e-6);
    EXPECT_GT(FlxG::camera->zoom(), 0.8);
    // Nobody presses accept here: the schedule itself ends the intro by beat 17.
    ASSERT_TRUE(untilBeat(title, 17));
    EXPECT_TRUE(title.skippedIntro);
    EXPECT_TRUE(title.logoBl->visible);
    EXPECT_TRUE(title.titleText->visible);
}

TEST_F(TitleRoad, TheSecondBeatCreditsThePersonWithTheIcon) {
    saveFlashing();
    TitleState& title = bootTitle();
    game->run(1.0);
    ASSERT_TRUE(untilBeat(title, 2));
    EXPECT_EQ(rowTexts(title), (std::vector<std::string>{"Nimblu Engine by", "Ilvo Darrent"}));
    auto* first = dynamic_cast<objects::Alphabet*>(title.textGroup->members[0].get());
    auto* second = dynamic_cast<objects::Alphabet*>(title.textGroup->members[1].get());
    // These rows start 40 lower than the plain ones, at 240 instead of 200, with the usual step of
    // 60 to the next.
    EXPECT_NEAR(first->y, 240, 1e-6);
    EXPECT_NEAR(second->y, 300, 1e-6);
    ASSERT_NE(title.memberIcon->get_graphic(), nullptr);
    EXPECT_TRUE(title.memberIcon->visible);
    // The scaled width is cut to a whole number, and the centring below uses that cut width, so
    // comparing with an unrounded one could miss by a fraction.
    EXPECT_EQ(title.memberIcon->width, static_cast<int>(title.memberIcon->get_graphic()->width() * 0.8));
    EXPECT_NEAR(title.memberIcon->x, (FlxG::width - title.memberIcon->width) * 0.5, 1e-6);
    EXPECT_NEAR(title.memberIcon->y, FlxG::height * 0.52, 1e-6);
}

TEST_F(TitleRoad, AcceptSkipsTheIntroAndASecondAcceptLeavesForTheMainMenu) {
    for (bool flashing : {true, false}) {
        SCOPED_TRACE(flashing);
        SetUp();
        saveFlashing(flashing);
        TitleState& title = bootTitle();
        game->run(1.0);
        // Beat 3 is past the first beat, so the schedule is running and its slow zoom is under way
        // when accept interrupts it.
        ASSERT_TRUE(untilBeat(title, 3));

        game->press(Key::ENTER);
        EXPECT_TRUE(title.skippedIntro);
        // One accept either skips the intro or leaves the title, never both; otherwise a single
        // key press would jump to the menu.
        EXPECT_FALSE(title.transitioning);
        EXPECT_DOUBLE_EQ(FlxG::camera->zoom(), 1);
        EXPECT_EQ(FlxG::camera->flashColor().argb(), 0xFFFFFFFFu);
        EXPECT_GT(FlxG::camera->flashAlpha(), 0.9);
        EXPECT_FALSE(onScreen(title, title.credGroup.get()));
        EXPECT_FALSE(onScreen(title, title.memberIcon.get()));
        game->run(0.5);
        EXPECT_DOUBLE_EQ(FlxG::camera->zoom(), 1); // the intro's slow zoom no longer pulls it out
        game->run(4.0);                            // the skip's flash is over

        game->press(Key::ENTER);
        EXPECT_TRUE(title.transitioning);
        EXPECT_EQ(title.titleText->animation()->curAnim->name, "press");
        EXPECT_EQ(title.titleText->get_color().argb(), 0xFFFFFFFFu);
        // With flashing lights off the flash is still white, but its alpha byte is 0x4C, 76 of 255
        // or about 0.3. The skip's flash above is full white in both cases.
        EXPECT_EQ(FlxG::camera->flashColor().argb(), flashing ? 0xFFFFFFFFu : 0x4CFFFFFFu);
        auto confirm = playing("confirmMenu");
        ASSERT_EQ(confirm.size(), 1u);
        EXPECT_DOUBLE_EQ(confirm[0]->get_volume(), 0.7);

        game->run(0.5);
        game->press(Key::ENTER); // ignored while leaving
        EXPECT_EQ(playing("confirmMenu").size(), 1u);
        game->run(0.6);
        // The logo has dropped to 1000, below the visible screen, by the time the switch is due.
        EXPECT_NEAR(title.logoBl->y, 1000, 1e-6);
        EXPECT_TRUE(TitleState::closedState);
        EXPECT_TRUE(runUntil([&] { return game->stateIs<states::MainMenuState>(); }, 1));
    }
}

TEST_F(TitleRoad, AcceptComesFromEnterTheBindingTheMouseOrAPadStart) {
    struct Row {
        const char* name;
        std::function<void(test::Game&)> press;
    };
    // One way in for each case. All four must pass through the same skip, so a new input device
    // belongs in this table.
    const std::vector<Row> rows = {
        {"enter", [](test::Game& g) { g.press(Key::ENTER); }},
        {"accept binding", [](test::Game& g) { g.press(Key::SPACE); }},
        {"left mouse", [](test::Game& g) { g.click(10, 10); }},
        {"pad start", [](test::Game& g) { g.padPress(flixel::input::gamepad::FlxGamepadInputID::START); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SetUp();
        saveFlashing();
        TitleState& title = bootTitle();
        game->run(1.1);
        // Checked before the input, so that a skip from any other cause cannot pass for the effect
        // of the press.
        ASSERT_FALSE(title.skippedIntro);
        r.press(*game);
        EXPECT_TRUE(title.skippedIntro);
    }
}

TEST_F(TitleRoad, AcceptBeforeTheFirstBeatLeavesTheScheduleRunning) {
    saveFlashing();
    TitleState& title = bootTitle();
    game->run(1.0);
    ASSERT_TRUE(TitleState::initialized);
    // Covers the short gap between the start of the intro and its first beat, where the music has
    // not been restarted yet.
    ASSERT_EQ(title.sickBeats, 0);
    game->press(Key::ENTER);
    ASSERT_TRUE(title.skippedIntro);
    EXPECT_TRUE(title.titleText->visible);

    // Beat 1 still restarts the track and fades it in although the intro is gone; if skipping
    // stopped the count here, the music would stay silent.
    ASSERT_TRUE(untilBeat(title, 1));
    EXPECT_LT(FlxG::sound->music->get_time(), 100);
    game->run(4.1);
    EXPECT_NEAR(FlxG::sound->music->get_volume(), 0.7, 1e-6);
    // The later beats must not hide the title again or move the camera, even though the schedule
    // runs to its end.
    ASSERT_TRUE(untilBeat(title, 17));
    EXPECT_TRUE(title.titleText->visible);
    EXPECT_DOUBLE_EQ(FlxG::camera->zoom(), 1);
}

TEST_F(TitleRoad, ThePressEnterSpritePulsesBetweenItsColours) {
    saveFlashing();
    TitleState& title = bootTitle();
    game->run(1.0);
    game->press(Key::ENTER);
    ASSERT_TRUE(title.newTitle);
    struct Row {
        // Timer values run over a 2 s cycle: 0 to 1 goes from the first colour to the second, and
        // 1 to 2 comes back, so 1.5 gives the same result as 0.5.
        double timer;
        std::uint32_t color;
        double alpha;
    };
    // quadInOut(0.5) is 0.5: half way between 0xFF33FFFF and 0xFF3333CC, channels truncated.
    for (const Row& r : {Row{0, 0xFF33FFFFu, 1}, Row{0.5, 0xFF3399E5u, 0.82}, Row{1, 0xFF3333CCu, 0.64},
                         Row{1.5, 0xFF3399E5u, 0.82}}) {
        title.titleTimer = r.timer;
        // A frame of zero length redraws from the timer just set without moving it. Half way,
        // green goes from 255 and 51 to 153 (0x99), and blue from 255 and 204 to 229.5, cut to 229
        // (0xE5).
        game->step(0);
        EXPECT_EQ(title.titleText->get_color().argb(), r.color) << r.timer;
        EXPECT_NEAR(title.titleText->get_alpha(), r.alpha, 1e-9) << r.timer;
    }
    title.titleTimer = 1.99;
    // 1.99 + 0.02 = 2.01, which wraps to 0.01. Setting the timer to 0 instead would lose the
    // remainder and fail here.
    game->step(0.02); // the timer wraps inside [0, 2)
    EXPECT_NEAR(title.titleTimer, 0.01, 1e-6);
}

TEST_F(TitleRoad, ScriptsReachThePulseEndPointsAndTheBackground) {
    saveFlashing();
    TitleState& title = bootTitle();
    game->run(1.0);
    game->press(Key::ENTER);
    ASSERT_TRUE(title.newTitle);
    const core::Value screen{core::Ref<TitleState>(&title)};
    EXPECT_EQ(core::Reflect::getProperty(screen, "bg").asInstance(), title.bg.get());
    // Element writes into the lists the screen itself reads.
    core::Reflect::getProperty(screen, "titleTextColors")
        .setAt(0, core::Value(double(0xFF102030u))); // as a Lua number
    // The write has to land in the screen's own list. If the property gave a copy, the sprite
    // would still show its first built-in colour at full alpha.
    core::Reflect::getProperty(screen, "titleTextAlphas").setAt(0, core::Value(0.5));
    // At timer 0 the pulse shows its first end point unmixed, so the written values can be
    // compared directly.
    title.titleTimer = 0;
    game->step(0);
    EXPECT_EQ(title.titleText->get_color().argb(), 0xFF102030u);
    EXPECT_NEAR(title.titleText->get_alpha(), 0.5, 1e-9);
}

TEST_F(TitleRoad, AnOldStylePressEnterAtlasDoesNotPulse) {
    saveFlashing();
    // Eight by four pixels with four bytes each, all white: two 4 by 4 frames side by side for the
    // atlas below.
    std::vector<std::uint8_t> white(8 * 4 * 4, 0xFF);
    fs::create_directories(bundled->root.file("mods/images"));
    ASSERT_TRUE(
        platform::Image::savePng(bundled->root.file("mods/images/titleEnter.png"), 8, 4, white.data()));
    // These two frame names mark the old style and leave newTitle false. The files lie in the mods
    // folder, which is looked up before the bundled art.
    bundled->root.write(
        "mods/images/titleEnter.xml",
        R"(<TextureAtlas imagePath="titleEnter.png"><SubTexture name="Press Enter to Begin0000" x="0" y="0" width="4" height="4"/><SubTexture name="ENTER PRESSED0000" x="4" y="0" width="4" height="4"/></TextureAtlas>)");
    TitleState& title = bootTitle();
    game->run(1.0);
    game->press(Key::ENTER);
    ASSERT_FALSE(title.newTitle);
    // Long enough for a running pulse to have moved the colour and alpha well away from white and
    // 1.
    game->run(0.7);
    EXPECT_EQ(title.titleText->get_color().argb(), 0xFFFFFFFFu);
    EXPECT_EQ(title.titleText->get_alpha(), 1);
    EXPECT_EQ(title.titleText->animation()->curAnim->name, "idle");
}

TEST_F(TitleRoad, TheArrowsTurnTheLogoHueOnlyWithShadersOn) {
    for (bool shaders : {true, false}) {
        SCOPED_TRACE(shaders);
        SetUp();
        // Written before the boot because the shader is made, or left out, while the title is
        // built; it is not switched later.
        writeMainSave([shaders](core::Value& data) {
            data.set("flashing", true);
            data.set("shaders", shaders);
        });
        TitleState& title = bootTitle();
        game->run(1.0);
        if (!shaders) {
            EXPECT_EQ(title.swagShader, nullptr);
            continue;
        }
        ASSERT_NE(title.swagShader, nullptr);
        // The logo must share the very shader that the arrow keys change, or the hue would move
        // without showing.
        EXPECT_EQ(title.logoBl->shader, title.swagShader->shader);
        game->hold(Key::RIGHT);
        game->run(1.0);
        game->release(Key::RIGHT);
        game->step();
        // One second of holding turns the hue by about 0.1. The tolerance allows for the exact
        // number of frames in that second.
        EXPECT_NEAR(title.swagShader->get_hue(), 0.1, 0.01);
        game->hold(Key::LEFT);
        game->hold(Key::RIGHT);
        game->run(0.5);
        EXPECT_NEAR(title.swagShader->get_hue(), 0.1, 0.01); // both held cancel out
    }
}

TEST_F(TitleRoad, ALaterVisitShowsTheTitleAtOnceAndAResetPlaysTheIntroAgain) {
    saveFlashing();
    TitleState& first = bootTitle();
    game->run(1.0);
    ASSERT_TRUE(untilBeat(first, 2));
    // The first press skips the intro, the second leaves; each is its own frame, so the second
    // finds the intro already skipped.
    game->press(Key::ENTER);
    game->press(Key::ENTER);
    ASSERT_TRUE(runUntil([&] { return game->stateIs<states::MainMenuState>(); }, 2));
    game->run(1.0);
    // The counted reference keeps this object alive, so the comparison further down is with the
    // same sound and not with a new one at a reused address.
    core::Ref<flixel::sound::FlxSound> music = FlxG::sound->music;
    const double before = music->get_time();

    game->press(Key::ESCAPE); // the main menu's back goes straight to a new title
    game->step();
    ASSERT_TRUE(game->stateIs<TitleState>());
    TitleState& again = *game->state<TitleState>();
    EXPECT_TRUE(again.skippedIntro);
    EXPECT_TRUE(again.titleText->visible);
    EXPECT_GT(FlxG::camera->flashAlpha(), 0.9);
    EXPECT_EQ(FlxG::sound->music, music);
    // The time has moved on, so the track was neither restarted nor replaced on the way back.
    EXPECT_GT(music->get_time(), before);
    game->run(3 * kBeat);
    // Three beats of music have gone by and the count has not moved: a later visit does not run
    // the intro's schedule.
    EXPECT_EQ(again.sickBeats, 0);

    // With both flags false the next title counts as a first visit again: it waits its second
    // before building anything and then runs the intro.
    TitleState::initialized = false;
    TitleState::closedState = false;
    FlxG::resetGame();
    game->step();
    TitleState& reset = *game->state<TitleState>();
    EXPECT_FALSE(reset.skippedIntro);
    EXPECT_EQ(reset.logoBl, nullptr);
    game->run(1.1);
    EXPECT_NE(reset.logoBl, nullptr);
    EXPECT_FALSE(reset.skippedIntro);
}

TEST_F(TitleRoad, AJingleSkipPlaysTheSavedKeywordsJingle) {
    struct Row {
        const char* egg;
        const char* jingle; // null: none plays
        double flash;       // the skip's flash
        bool holdsAccept;   // accept is blocked while the jingle plays
    };
    for (const Row& r :
         {Row{"zelq", "titleJingleZelq", 3, true}, Row{"Brimvale", "titleJingleBrimvale", 3, true},
          Row{"TOLVANE", "titleJingleTolvane", 0, true}, Row{"other", nullptr, 2, false}}) {
        SCOPED_TRACE(r.egg);
        SetUp();
        writeMainSave([&r](core::Value& data) {
            data.set("flashing", true);
            data.set("quarvDevsEasterEgg", r.egg);
        });
        TitleState& title = bootTitle();
        game->run(1.0);
        // Set after the intro has started, because the skip reads it and clears it. The flag works
        // once.
        TitleState::playJingle = true;
        game->press(Key::ENTER);
        EXPECT_FALSE(TitleState::playJingle);
        EXPECT_TRUE(title.skippedIntro);
        EXPECT_EQ(title.transitioning, r.holdsAccept);
        if (r.jingle) {
            EXPECT_EQ(playing(r.jingle).size(), 1u);
        }
        if (r.flash > 0) {
            EXPECT_GT(FlxG::camera->flashAlpha(), 0.9);
            // Stops 0.3 s short of the end: the flash must still be visible, which a shorter one
            // would not be.
            game->run(r.flash - 0.3);
            EXPECT_GT(FlxG::camera->flashAlpha(), 0);
        } else {
            // The third keyword waits 3.2 s with the credits up before its short flash.
            EXPECT_TRUE(onScreen(title, title.credGroup.get()));
            game->run(3.3);
            EXPECT_FALSE(onScreen(title, title.credGroup.get()));
            EXPECT_GT(FlxG::camera->flashAlpha(), 0);
        }
        // Once the jingle is over the menu music comes back and accept works again.
        ASSERT_TRUE(runUntil([&] { return !title.transitioning; }, 5));
        EXPECT_FALSE(onScreen(title, title.credGroup.get()));
        ASSERT_NE(FlxG::sound->music, nullptr);
        EXPECT_TRUE(FlxG::sound->music->get_playing());
    }
}

TEST_F(TitleRoad, MustUpdateLeadsToTheOutdatedNotice) {
    saveFlashing();
    TitleState& title = bootTitle();
    game->run(1.0);
    game->press(Key::ENTER);
    // Set by hand after the skip; it is read when the second accept leaves the title, which picks
    // the notice over the main menu.
    title.mustUpdate = true;
    game->press(Key::ENTER);
    ASSERT_TRUE(runUntil([&] { return game->stateIs<OutdatedState>(); }, 3));
    EXPECT_TRUE(TitleState::closedState);
}

TEST_F(TitleRoad, TheSavedCompletedWeeksReachTheStoryMenuAsAMap) {
    // A typed map and a plain record are different kinds of value. Both must arrive as a map,
    // since the story menu reads nothing else.
    core::Value savedMap = core::Value::map(core::Value::MapKeys::String);
    savedMap.set("week1", true);
    core::Value savedRecord = core::Value::object();
    savedRecord.set("week1", true);
    struct Case {
        const char* name;
        core::Value saved;
        bool week1;
        bool traced;
    } cases[] = {{"a map", savedMap, true, false},
                 {"a record written by hand", savedRecord, true, false},
                 {"a number", core::Value(5), false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The completed weeks are static, so without this reset the last case could see week1 left
        // over from the one before.
        states::StoryMenuState::resetForTests();
        writeMainSave([&](core::Value& data) {
            data.set("flashing", true);
            data.set("weekCompleted", c.saved);
        });
        // The capture opens before the boot because the message is traced while the title is being
        // created.
        core::LogCapture log;
        bootTitle();
        EXPECT_EQ(log.contains("The saved completed weeks are a"), c.traced);
        const core::Value& weeks = states::StoryMenuState::weekCompleted;
        ASSERT_TRUE(weeks.isMap());
        // A number is dropped with a trace and an empty map takes its place, so asking for week1
        // gives a false value instead of an error.
        EXPECT_EQ(weeks.get("week1").truthy(), c.week1);
    }
}

// ---- the flashing-lights warning ----

TEST_F(TitleRoad, AnEmptySaveOpensTheWarningWithoutFades) {
    // No save is written, so no answer to the warning is stored. The switch it causes takes effect
    // on the following step.
    bootTitle();
    game->step();
    ASSERT_TRUE(game->stateIs<FlashingState>());
    EXPECT_EQ(FlxG::state()->subState(), nullptr);
    // The two skip flags are used up by this switch; one left set would suppress the fade of some
    // later screen.
    EXPECT_FALSE(UIState::skipNextTransIn);
    EXPECT_FALSE(UIState::skipNextTransOut);
    auto* warning = game->state<FlashingState>();
    // The length pins the wording, line breaks included, even if the constant and the shown text
    // were changed together.
    EXPECT_EQ(warning->warnText->get_text().size(), 183u);
    EXPECT_EQ(warning->warnText->get_text(), FlashingState::kWarning);
    EXPECT_NEAR(warning->warnText->y, (FlxG::height - warning->warnText->height) * 0.5, 1e-6);
    EXPECT_GT(warning->warnText->height, 100);
}

TEST_F(TitleRoad, BackDismissesTheWarningAndLeavesTheSettingAlone) {
    bootTitle();
    game->step();
    ASSERT_TRUE(game->stateIs<FlashingState>());
    auto* warning = game->state<FlashingState>();
    game->press(Key::ESCAPE);
    EXPECT_TRUE(FlashingState::leftState);
    EXPECT_EQ(playing("cancelMenu").size(), 1u);
    game->run(0.5);
    // Half of a one second fade has run, with room for a frame or two.
    EXPECT_NEAR(warning->warnText->get_alpha(), 0.5, 0.05);
    game->press(Key::ENTER); // too late to change anything
    ASSERT_TRUE(runUntil([&] { return game->stateIs<TitleState>(); }, 1));
    game->step();
    EXPECT_EQ(FlxG::state()->subState(), nullptr); // no fade-in
    EXPECT_TRUE(backend::ClientPrefs::data->flashing);
    // Back stores nothing, and the setting keeps its default of true in memory.
    EXPECT_TRUE(savedValue("flashing").isNull());
    // The save still holds no answer, so something kept in memory, not on disk, stops the new
    // title from opening the warning again.
    EXPECT_FALSE(game->stateIs<FlashingState>());
}

TEST_F(TitleRoad, AcceptTurnsFlashingLightsOffSavesAndFlickersBack) {
    bootTitle();
    game->step();
    auto* warning = game->state<FlashingState>();
    game->press(Key::ENTER);
    EXPECT_FALSE(backend::ClientPrefs::data->flashing);
    // The type is checked as well as the value: a null would also be false, yet it would mean that
    // the answer never reached the disk.
    EXPECT_TRUE(savedValue("flashing").isBool());
    EXPECT_FALSE(savedValue("flashing").truthy());
    EXPECT_EQ(playing("confirmMenu").size(), 1u);
    EXPECT_EQ(playing("cancelMenu").size(), 0u);
    // Sampled over many frames, because the text blinks and a single look could catch either
    // phase.
    bool sawHidden = false, sawShown = false;
    for (int i = 0; i < 50; ++i) {
        game->step();
        (warning->warnText->visible ? sawShown : sawHidden) = true;
    }
    EXPECT_TRUE(sawHidden && sawShown);
    game->run(0.2);
    // The flicker ends with the text hidden, and the warning stays open a little longer before the
    // title returns.
    EXPECT_FALSE(warning->warnText->visible);
    EXPECT_TRUE(game->stateIs<FlashingState>());
    ASSERT_TRUE(runUntil([&] { return game->stateIs<TitleState>(); }, 0.6));
    game->step();
    EXPECT_EQ(FlxG::state()->subState(), nullptr);
}

TEST_F(TitleRoad, AcceptAndBackInOneFrameTakeTheBackRoad) {
    bootTitle();
    game->step();
    // Both keys go down before the step, so one frame sees the two together. Two press() calls
    // would spread them over separate frames and the first would win.
    game->hold(Key::ENTER);
    game->hold(Key::ESCAPE);
    game->step();
    EXPECT_TRUE(FlashingState::leftState);
    EXPECT_TRUE(backend::ClientPrefs::data->flashing);
    EXPECT_EQ(playing("cancelMenu").size(), 1u);
    EXPECT_EQ(playing("confirmMenu").size(), 0u);
    EXPECT_TRUE(savedValue("flashing").isNull());
}

// ---- the outdated notice ----

TEST_F(TitleRoad, TheNoticeNamesBothVersions) {
    EXPECT_EQ(OutdatedState::noticeText().size(), 187u);
    EXPECT_NE(OutdatedState::noticeText().find("please update to !"), std::string::npos);
    // The text is put together at each call, so a version set later shows up without a new screen.
    TitleState::updateVersion = "0.8";
    EXPECT_NE(OutdatedState::noticeText().find("please update to 0.8!"), std::string::npos);
}

TEST_F(TitleRoad, TheNoticeOpensTheReleasePageOnceOnAccept) {
    // Records launches instead of opening a browser, so the test can count them and read the
    // address.
    platform::RecordingLauncher launcher;
    backend::FrameworkAccess::launcher = &launcher;
    struct Row {
        const char* name;
        std::vector<int> keys;
        bool page;
    };
    // Unlike on the warning, accept is not overruled by back here: with both keys down the page
    // still opens.
    for (const Row& r : {Row{"accept", {Key::ENTER}, true}, Row{"back", {Key::ESCAPE}, false},
                         Row{"both", {Key::ENTER, Key::ESCAPE}, true}}) {
        SCOPED_TRACE(r.name);
        SetUp();
        // SetUp() has just torn the old game down and built a new one, so the launcher is put in
        // place again before the notice can use it.
        backend::FrameworkAccess::launcher = &launcher;
        // The recorder is shared by the three cases; clearing it keeps each count to its own case.
        launcher.clear();
        game->boot<OutdatedState>();
        auto* notice = game->state<OutdatedState>();
        game->run(0.8); // past the fade-in
        for (int key : r.keys)
            game->hold(key);
        game->step();
        for (int key : r.keys)
            game->release(key);
        EXPECT_TRUE(OutdatedState::leftState);
        EXPECT_EQ(launcher.calls().size(), r.page ? 1u : 0u);
        if (r.page) {
            // The address is the last argument of the recorded call.
            EXPECT_EQ(launcher.calls()[0].back(), OutdatedState::kReleasePage);
        }
        // The cancel sound plays for accept too, and no confirm sound does.
        EXPECT_EQ(playing("cancelMenu").size(), 1u);
        EXPECT_EQ(playing("confirmMenu").size(), 0u);
        game->run(0.5);
        // A second accept during the fade must not open the page again; the count below stays what
        // it was.
        game->press(Key::ENTER);
        EXPECT_EQ(launcher.calls().size(), r.page ? 1u : 0u);
        EXPECT_NEAR(notice->warnText->get_alpha(), 0.5, 0.06);
        // The fade ends, the fade-out covers the notice, and the menu opens behind its fade-in.
        game->run(0.6);
        EXPECT_TRUE(game->stateIs<OutdatedState>());
        ASSERT_TRUE(runUntil([&] { return game->stateIs<states::MainMenuState>(); }, 1));
        game->step();
        // A substate right after the switch is the fade-in, which the road through the warning
        // leaves out.
        EXPECT_NE(FlxG::state()->subState(), nullptr);
    }
    // The launcher is a local, so the global pointer to it is dropped before it goes out of scope.
    backend::FrameworkAccess::launcher = nullptr;
}

// ---- the whole road ----

TEST_F(TitleRoad, AFreshSaveGoesThroughTheWarningAndTheIntroToTheOptions) {
    bootTitle();
    game->step();
    ASSERT_TRUE(game->stateIs<FlashingState>());
    game->press(Key::ENTER);
    ASSERT_TRUE(runUntil([&] { return game->stateIs<TitleState>(); }, 2));
    // This is a new title, made after the warning; the one booted first is gone, so its reference
    // could not be reused.
    TitleState& title = *game->state<TitleState>();
    // The limit covers the one second wait and three beats, about 2.8 s together.
    ASSERT_TRUE(runUntil([&] { return title.sickBeats >= 3; }, 5));
    game->press(Key::ENTER);
    ASSERT_TRUE(title.skippedIntro);
    game->run(0.5);
    game->press(Key::ENTER);
    ASSERT_TRUE(runUntil([&] { return game->stateIs<states::MainMenuState>(); }, 2));
    game->run(1.0);
    auto* menu = game->state<states::MainMenuState>();
    // The click goes to the second menu entry, which leads to the options.
    bundled->click(*menu->menuItems->members[1]);
    EXPECT_TRUE(runUntil([&] { return game->stateIs<options::OptionsState>(); }, 4));
}

TEST_F(TitleRoad, ASecondRunGoesFromThePadStraightToFreeplay) {
    // False is an answer too: what spares the player the warning is that the key is stored, not
    // that it is true.
    writeMainSave([](core::Value& data) { data.set("flashing", false); });
    TitleState& title = bootTitle();
    game->run(1.2);
    game->padPress(flixel::input::gamepad::FlxGamepadInputID::START);
    ASSERT_TRUE(title.skippedIntro);
    // Start is pressed again while the skip's flash is still fading, so the flash must not block
    // leaving.
    game->run(0.3);
    game->padPress(flixel::input::gamepad::FlxGamepadInputID::START);
    ASSERT_TRUE(runUntil([&] { return game->stateIs<states::MainMenuState>(); }, 2));
    game->run(1.0);
    game->press(Key::F);
    EXPECT_TRUE(runUntil([&] { return game->stateIs<states::FreeplayState>(); }, 3));
}

TEST(TitleScreen, VolumeAndMuteSetWithTheVolumeKeysComeBackAtTheNextStart) {
    namespace Key = flixel::input::keyboard::FlxKey;
    test::Game game;
    game.boot<states::TitleState>();
    game.step(); // a fresh save opens the flashing-lights warning; its switch drops held keys
    // Each minus takes 0.1 off the full volume, which leaves 0.8, and zero mutes. The volume must
    // be kept apart from the mute and not saved as 0.
    for (int key : {Key::MINUS, Key::MINUS, Key::ZERO}) {
        game.press(key);
        game.step(); // the key-up frame, before the next press
    }
    ASSERT_TRUE(flixel::FlxG::sound->get_muted());
    {
        // A separate save object reads the file itself, so values held only in the running game's
        // memory would fail here.
        flixel::util::FlxSave onDisk;
        onDisk.bind("marvik", backend::CoolUtil::getSavePath());
        EXPECT_DOUBLE_EQ(onDisk.data.get("volume").toFloat(), 0.8);
        EXPECT_EQ(onDisk.data.get("mute"), core::Value(true));
        onDisk.destroy();
    }

    // Closing the main save makes the next start bind it again and read from disk, as a new run of
    // the program would.
    flixel::util::FlxSave::mainSave()->close();
    game.start([] { return core::Ref<flixel::FlxState>(core::make<states::TitleState>()); });
    // Before the first step the new game is at its defaults. Checking this shows that 0.8 and the
    // mute below are loaded, not left over from the run before.
    EXPECT_DOUBLE_EQ(flixel::FlxG::sound->get_volume(), 1.0);
    EXPECT_FALSE(flixel::FlxG::sound->get_muted());
    game.step();
    EXPECT_DOUBLE_EQ(flixel::FlxG::sound->get_volume(), 0.8);
    EXPECT_TRUE(flixel::FlxG::sound->get_muted());
}

} // namespace
