/*
 * Checks the file handling that editors share: opening a dialog, taking the loaded record, saving,
 * and freeing the slot that holds the pending FileReference. A small screen stands in for an
 * editor, and scripted dialogs supply the outcomes. A request fills the slot at once, while its
 * outcome arrives on a later game step, so the tests script the answer, ask, step and then look at
 * the record, the log and the slot. Several tests overlap two requests or leave the screen in
 * between, because outcomes must still reach the right listeners when the slot has moved on.
 */
#include "states/editors/EditorFiles.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxGame.hpp"
#include "flixel/FlxState.hpp"
#include "flixel/openfl/net/FileReference.hpp"

#include "platform/App.hpp"
#include "platform/system/FileDialogs.hpp"

#include "core/FileSystem.hpp"
#include "core/Json.hpp"
#include "core/ScriptSandbox.hpp"
#include "core/Trace.hpp"

#include "support/Game.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using states::editors::EditorFiles;
using Event = openfl::events::Event;

// An editor's file handling in miniature: a week-like record, marked by two keys.
class FileScreen : public flixel::FlxState {
  public:
    // Holds the newest request and is null again once that request's outcome has been handled.
    core::Ref<openfl::net::FileReference> _file;
    core::Value record = core::Value::object({{"weekCharacters", core::Value::array()}, {"weekName", "Old"}});
    std::string loadedName;

    // The result tells whether the request was taken up, not whether a file was loaded. The
    // listeners capture this, so they rely on the screen being alive when the outcome arrives.
    bool loadWeek() {
        return EditorFiles::browse(
            _file, [this](Event&) { onLoadComplete(); },
            [this](Event&) { EditorFiles::loadCancelled(_file); },
            [this](Event&) { EditorFiles::loadFailed(_file); });
    }
    // takeLoaded yields nothing for a file that can't be read, isn't JSON or lacks the two keys;
    // the early return then leaves both the record and the name untouched.
    void onLoadComplete() {
        auto loaded = EditorFiles::takeLoaded(_file, [](const core::Value& r) {
            return EditorFiles::hasKeys(r, {"weekCharacters", "weekName"});
        });
        if (!loaded) return;
        record = loaded->record;
        loadedName = loaded->name;
    }
    // The record is printed when the request is made, so changes made while the dialog is open
    // don't reach the file.
    bool saveWeek() {
        return EditorFiles::save(
            _file, EditorFiles::print(record), "week1.json",
            [this](Event&) { EditorFiles::saveCompleted(_file); },
            [this](Event&) { EditorFiles::saveCancelled(_file); },
            [this](Event&) { EditorFiles::saveFailed(_file); });
    }
};

class EditorFileSteps : public ::testing::Test {
  protected:
    // The screen pointer is borrowed from the game and is good for as long as the booted state
    // stays the current one.
    void SetUp() override {
        game.boot([] { return core::Ref<flixel::FlxState>(core::make<FileScreen>()); });
        screen = game.state<FileScreen>();
    }
    platform::ScriptedFileDialogs& dialogs() {
        return static_cast<platform::ScriptedFileDialogs&>(game.game().app().fileDialogs());
    }
    std::string oldRecord() const { return core::Json::stringify(screen->record); }

    test::Game game;
    test::TempDir dir;
    FileScreen* screen = nullptr;
};

TEST_F(EditorFileSteps, AChosenFileLoadsOnlyWhenItIsJsonOfTheEditorsKind) {
    const std::string week = R"({"weekCharacters": ["dad", "bf", "gf"], "weekName": "Two", "extra": 1})";
    struct Case {
        const char* file;
        std::optional<std::string> text; // none: the file is not there
        bool accepted;
        std::string trace; // a line the console must show; empty: no load line at all
    };
    // The file name is cut at a ".json" ending in any case and otherwise traced whole. The broken
    // text is 13 characters long, so its end is reported at column 14; an empty file ends at
    // column 1. A required key that is present but null counts as missing, and a file of another
    // kind is dropped without a trace.
    const std::vector<Case> cases = {
        {"week2.JSON", week, true, "Successfully loaded file: week2"},
        {"notes.txt", week, true, "Successfully loaded file: notes.txt"},
        {"a.json", week, true, "Successfully loaded file: a"},
        {"broken.json", std::string(R"({"weekName": )"), false,
         "Problem loading file: broken.json: Unexpected end of text at line 1, column 14"},
        {"empty.json", std::string(""), false,
         "Problem loading file: empty.json: Unexpected end of text at line 1, column 1"},
        {"dialogue.json", std::string(R"({"dialogue": []})"), false, ""},
        {"nullname.json", std::string(R"({"weekCharacters": [], "weekName": null})"), false, ""},
        {"gone.json", std::nullopt, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string before = oldRecord();
        // dir.file gives a path without creating anything, which makes the case of a file that is
        // gone.
        const std::string path = c.text ? dir.write(c.file, *c.text) : dir.file(c.file);
        dialogs().scriptSelect(path);
        core::LogCapture log;
        ASSERT_TRUE(screen->loadWeek());
        game.step();
        EXPECT_EQ(screen->_file, nullptr);
        if (c.accepted) {
            EXPECT_EQ(screen->record.get("weekName").toString(), "Two");
            EXPECT_EQ(screen->record.get("extra").toInt(), 1) << "unknown keys stay in the record";
        } else {
            EXPECT_EQ(oldRecord(), before);
        }
        if (c.trace.empty()) {
            EXPECT_FALSE(log.contains("loaded file") || log.contains("loading file")) << log.texts().size();
        } else {
            EXPECT_TRUE(log.contains(c.trace)) << (log.texts().empty() ? "" : log.texts().back());
        }
        // Back to the starting record, so that an accepted case can't pass on what the previous
        // one loaded.
        screen->record = core::Value::object({{"weekCharacters", core::Value::array()}, {"weekName", "Old"}});
    }
}

TEST_F(EditorFileSteps, ACancelledOrFailedOpenSaysSoAndFreesTheSlot) {
    struct Case {
        platform::FileDialogResult result;
        const char* trace;
    };
    using O = platform::FileDialogResult::Outcome;
    // Both outcomes leave the record as it was; they differ in the message, since a cancelled load
    // is announced as such and not as a problem.
    for (const Case& c : {Case{{O::Cancelled, {}, {}}, "Cancelled file loading."},
                          Case{{O::Error, {}, "no dialog program"}, "Problem loading file"}}) {
        SCOPED_TRACE(c.trace);
        dialogs().script(c.result);
        core::LogCapture log;
        screen->loadWeek();
        game.step();
        EXPECT_TRUE(log.contains(c.trace));
        EXPECT_EQ(screen->_file, nullptr);
        EXPECT_EQ(screen->record.get("weekName").toString(), "Old");
    }
}

TEST_F(EditorFileSteps, APressWhileADialogIsOpenTakesTheSlotAndTheFirstResultStillArrives) {
    // Keeps the dialog open across steps until release() is called.
    dialogs().holdOpen(true);
    dialogs().scriptSelect(dir.write("week3.json", R"({"weekCharacters": [], "weekName": "Three"})"));
    ASSERT_TRUE(screen->loadWeek());
    const auto first = screen->_file;
    game.step();

    // The platform shows one dialog at a time: the new one is refused and says so, the first
    // stays open.
    core::LogCapture log;
    // The refusal shows twice: at once as false, and on the next step as an error that empties the
    // slot. Until then the slot holds the refused request, not the first one.
    EXPECT_FALSE(screen->saveWeek());
    EXPECT_TRUE(screen->_file);
    EXPECT_NE(screen->_file, first);
    // The refused request never reached the dialogs, so the count stays at one.
    EXPECT_EQ(dialogs().requests().size(), 1u);
    game.step();
    EXPECT_TRUE(log.contains("Problem saving file"));
    EXPECT_EQ(screen->_file, nullptr);

    // The slot is already null when the first dialog ends, yet its file must still arrive in the
    // record: an outcome may not depend on what the slot holds.
    dialogs().release();
    game.step();
    EXPECT_EQ(screen->record.get("weekName").toString(), "Three");
    EXPECT_EQ(screen->loadedName, "week3");
    EXPECT_EQ(screen->_file, nullptr);
    EXPECT_TRUE(log.contains("Successfully loaded file: week3"));
}

TEST_F(EditorFileSteps, ADialogThatEndsAfterANewerOneTookTheSlotHandsOverItsOwnFile) {
    // The open dialog closes on the player's choice in the very frame a Save is pressed: both
    // outcomes come in the next frame, the older first, while the slot holds the newer.
    dialogs().holdOpen(true);
    dialogs().scriptSelect(dir.write("week3.json", R"({"weekCharacters": [], "weekName": "Three"})"));
    ASSERT_TRUE(screen->loadWeek());
    // Holding is switched off before the release so that the save dialog requested next gets its
    // answer without a release of its own. As the first dialog has closed by then, the save is
    // accepted.
    dialogs().holdOpen(false);
    dialogs().release();
    const std::string out = dir.file("saved.json");
    dialogs().scriptSelect(out);
    ASSERT_TRUE(screen->saveWeek());
    const auto second = screen->_file;

    core::LogCapture log;
    game.step();
    EXPECT_EQ(screen->record.get("weekName").toString(), "Three");
    EXPECT_TRUE(log.contains("Successfully loaded file: week3"));
    EXPECT_TRUE(log.contains("Successfully saved file.")) << "the newer dialog kept its listeners";
    {
        core::ScriptSandbox::GameAccess look; // the test's own look at the file the player chose
        // The file holds "Old" although the record now says "Three": the save printed its text
        // before the step that delivered the load.
        EXPECT_EQ(core::Json::parse(core::FileSystem::getContent(out).value_or("")).get("weekName").toString(),
                  "Old");
    }
    EXPECT_EQ(screen->_file, nullptr);
    // Finished requests must drop their listeners, or they would keep callbacks into the screen.
    EXPECT_FALSE(second->hasEventListener(openfl::net::FileReference::COMPLETE));
}

TEST_F(EditorFileSteps, ASaveReportsOnlyItsOwnOutcomeAndFreesTheSlot) {
    // Mixes an empty list, a tab, a control character, a fraction and a boolean, so the text check
    // at the end covers how each is printed.
    screen->record = core::Value::object(
        {{"songs", core::Value::array()}, {"weekName", "Tab\tand \x01"}, {"scale", 0.95}, {"hidden", false}});
    const std::string target = dir.file("out/week9.json");
    std::filesystem::create_directories(dir.file("out"));
    using O = platform::FileDialogResult::Outcome;
    struct Case {
        const char* name;
        platform::FileDialogResult result;
        std::vector<core::LogLine> lines;
    };
    // A cancelled save logs nothing, unlike a cancelled load. The chosen case runs first, so the
    // later two also have the chance to disturb its file.
    const std::vector<Case> cases = {
        {"chosen", {O::Selected, target, {}}, {{core::LogLevel::Info, "Successfully saved file."}}},
        {"failed", {O::Error, {}, "disk full"}, {{core::LogLevel::Error, "Problem saving file"}}},
        {"cancelled", {O::Cancelled, {}, {}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs().script(c.result);
        ASSERT_TRUE(screen->saveWeek());
        EXPECT_TRUE(screen->_file);
        core::LogCapture log;
        game.step();
        EXPECT_EQ(screen->_file, nullptr);
        // Level and text are compared as a whole list, so an extra, missing or reordered message
        // fails. Lines that mention FileReference are left out of the comparison.
        std::vector<std::pair<core::LogLevel, std::string>> seen, wanted;
        for (const auto& l : log.lines())
            if (l.text.find("FileReference") == std::string::npos) seen.emplace_back(l.level, l.text);
        for (const auto& l : c.lines)
            wanted.emplace_back(l.level, l.text);
        EXPECT_EQ(seen, wanted);
    }
    EXPECT_EQ(dialogs().requests().back().suggestedName, "week1.json");
    core::ScriptSandbox::GameAccess look; // the test's own look at the disk, not the game's
    EXPECT_EQ(core::FileSystem::getContent(target).value_or(""),
              "{\n\t\"songs\": [],\n\t\"weekName\": \"Tab\\tand \\u0001\",\n\t\"scale\": "
              "0.95,\n\t\"hidden\": false\n}");
}

TEST_F(EditorFileSteps, WithoutADialogProgramLoadAndSaveFailAndSayWhy) {
    // This replaces the scripted dialogs, so dialogs() must not be used in the rest of this test.
    game.game().app().setFileDialogs(platform::desktopFileDialogs(false));
    core::LogCapture log;
    // The request still counts as accepted; the lack of a dialog program comes back as a failed
    // outcome on the next step.
    ASSERT_TRUE(screen->loadWeek());
    game.step();
    EXPECT_TRUE(log.contains("file dialogs need zenity"));
    EXPECT_TRUE(log.contains("Problem loading file"));
    ASSERT_TRUE(screen->saveWeek());
    game.step();
    EXPECT_TRUE(log.contains("Problem saving file"));
    EXPECT_EQ(screen->_file, nullptr);
}

// The week editor's way: one slot for every visit of the screen.
core::Ref<openfl::net::FileReference> sharedSlot;

TEST_F(EditorFileSteps, ADialogThatEndsAfterItsScreenWasLeftFreesTheSlot) {
    using O = platform::FileDialogResult::Outcome;
    // The listeners are empty and capture nothing, so they outlive the screen without harm. As
    // they don't touch the slot either, its being freed can't be their doing.
    auto load = [] {
        return EditorFiles::browse(
            sharedSlot, [](Event&) {}, [](Event&) {}, [](Event&) {});
    };
    auto save = [] {
        return EditorFiles::save(
            sharedSlot, "{}", "a.json", [](Event&) {}, [](Event&) {}, [](Event&) {});
    };
    struct Case {
        const char* name;
        std::function<bool()> ask;
        platform::FileDialogResult result;
    };
    const std::vector<Case> cases = {{"load cancelled", load, {O::Cancelled, {}, {}}},
                                     {"load chosen", load, {O::Selected, dir.file("x.json"), {}}},
                                     {"save failed", save, {O::Error, {}, "disk full"}},
                                     {"save chosen", save, {O::Selected, dir.file("y.json"), {}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The slot outlives the test's screens, so each case has to begin by emptying it.
        sharedSlot = nullptr;
        dialogs().holdOpen(true);
        dialogs().script(c.result);
        ASSERT_TRUE(c.ask());
        dialogs().holdOpen(false);
        flixel::FlxG::switchState(core::make<FileScreen>());
        game.step();
        // Leaving the screen doesn't close the dialog, so a second request is refused until the
        // release.
        EXPECT_FALSE(c.ask()) << "still open";
        dialogs().release();
        game.step();
        // Counted after the release, so the two requests that follow must each have opened a
        // dialog of their own.
        const std::size_t asked = dialogs().requests().size();
        EXPECT_TRUE(load()) << "a new screen can open a dialog again";
        game.step();
        EXPECT_TRUE(save());
        game.step();
        EXPECT_EQ(dialogs().requests().size(), asked + 2);
    }
    // Emptied at the end too, so that no request is carried over into another test.
    sharedSlot = nullptr;
}

TEST(EditorFileNames, OnlyATrailingJsonInAnyCaseIsCut) {
    // The dot is part of the ending, so "json" stays whole while ".json" leaves an empty name; in
    // "a.json.bak" the match isn't at the end and nothing is cut.
    const std::pair<const char*, const char*> cases[] = {
        {"week2.JSON", "week2"}, {"bf.json", "bf"}, {"notes.txt", "notes.txt"},
        {"json", "json"},        {".json", ""},     {"a.json.bak", "a.json.bak"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(EditorFiles::nameWithoutJson(in), out) << in;
}

} // namespace
