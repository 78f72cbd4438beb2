/*
 * Drives file open and save requests through scripted dialogs and checks which events each one
 * produces, when they arrive and what ends up on disk. A request only starts the work; its outcome
 * is delivered at the start of a later frame, before the state updates. The state and the file
 * listeners write to one shared log, so the order of its entries proves the timing. A dialog can
 * also be held open, to test overlapping requests and a state that goes away in the meantime.
 */
#include "flixel/openfl/net/FileReference.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxState.hpp"

#include "platform/App.hpp"
#include "platform/system/FileDialogs.hpp"

#include "core/FileSystem.hpp"
#include "core/ScriptSandbox.hpp"

#include "support/Game.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include <optional>
#include <string>
#include <vector>

namespace {

using openfl::net::FileFilter;
using openfl::net::FileReference;
using platform::FileDialogResult;

// Writes "update" at each of its frame updates, so a log shows where in the frame an outcome came.
class Screen : public flixel::FlxState {
  public:
    // Points to the fixture's log and is not owned; while it is null, updates are not recorded.
    std::vector<std::string>* log = nullptr;
    void update(float elapsed) override {
        if (log) log->push_back("update");
        flixel::FlxState::update(elapsed);
    }
};

class FileReferences : public ::testing::Test {
  protected:
    void SetUp() override {
        game.boot([this] {
            auto s = core::make<Screen>();
            s->log = &log;
            return core::Ref<flixel::FlxState>(s);
        });
        // Booting may already have run updates, which would spoil the exact comparisons in the
        // tests.
        log.clear();
    }
    // The simulated failure is a global switch, so it is turned off here too, in case a test ends
    // before doing so itself.
    void TearDown() override { core::FileSystem::simulateFailureBeforeRename(false); }
    // The test's own look at the disk (the files lie outside the game's folders), not the game's.
    static std::optional<std::string> onDisk(const std::string& path) {
        // Has to stay alive across the read below, which is why it is a named local and not a
        // temporary.
        core::ScriptSandbox::GameAccess look;
        return core::FileSystem::getContent(path);
    }
    platform::ScriptedFileDialogs& dialogs() {
        // An unchecked downcast: it holds only as long as the test game installs scripted dialogs.
        return static_cast<platform::ScriptedFileDialogs&>(game.game().app().fileDialogs());
    }
    core::Ref<FileReference> listened(const std::string& tag = "") {
        auto file = core::make<FileReference>();
        for (const char* type :
             {FileReference::SELECT, FileReference::COMPLETE, FileReference::CANCEL, FileReference::IO_ERROR})
            file->addEventListener(type,
                                   [this, tag](openfl::events::Event& e) { log.push_back(tag + e.type); });
        return file;
    }
    test::Game game;
    test::TempDir dir;
    std::vector<std::string> log;
};

TEST_F(FileReferences, EachRequestEndsInOneOutcomeAtTheStartOfTheNextFrame) {
    const std::string target = dir.file("chart.json");
    // This file already has content, so the failed save can be shown to leave the old text in
    // place.
    const std::string failing = dir.write("old.json", "old");
    struct Case {
        const char* name;
        bool save;
        std::optional<FileDialogResult> scripted; // none: the dialog is cancelled
        bool failWrite;
        std::vector<std::string> events;
        std::string path;
        std::optional<std::string> onDisk; // none: no file
    };
    using O = FileDialogResult::Outcome;
    // The order matters: the checks after the loop find the first open and the first save by their
    // position in the request list.
    const std::vector<Case> cases = {
        {"open chosen",
         false,
         FileDialogResult{O::Selected, target, {}},
         false,
         {"select", "update"},
         target,
         {}},
        {"open cancelled", false, {}, false, {"cancel", "update"}, "", {}},
        {"open failed",
         false,
         FileDialogResult{O::Error, {}, "no dialog"},
         false,
         {"ioError", "update"},
         "",
         {}},
        {"save written",
         true,
         FileDialogResult{O::Selected, target, {}},
         false,
         {"select", "complete", "update"},
         target,
         "{\"song\": 1}"},
        {"save cancelled", true, {}, false, {"cancel", "update"}, "", {}},
        {"save dialog failed",
         true,
         FileDialogResult{O::Error, {}, "no dialog"},
         false,
         {"ioError", "update"},
         "",
         {}},
        {"save write failed",
         true,
         FileDialogResult{O::Selected, failing, {}},
         true,
         {"ioError", "update"},
         "",
         "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.scripted) dialogs().script(*c.scripted);
        core::FileSystem::simulateFailureBeforeRename(c.failWrite);
        auto file = listened();
        const bool asked = c.save ? file->save("{\"song\": 1}", "chart.json")
                                  : file->browse({core::make<FileFilter>("JSON", "json")});
        EXPECT_TRUE(asked);
        EXPECT_TRUE(log.empty()); // never inside the call
        file = nullptr;           // the pending request keeps it alive
        // One step and two more frames make three updates. The first is the last entry of
        // c.events, which is why the full log is two entries longer.
        game.step();
        game.frames(2);
        // The length is capped so that a log with too few entries fails the comparison instead of
        // being read past its end.
        std::vector<std::string> firstFrame(log.begin(), log.begin() + std::min(log.size(), c.events.size()));
        EXPECT_EQ(firstFrame, c.events);
        EXPECT_EQ(std::count(log.begin(), log.end(), "update"), 3); // and nothing later
        EXPECT_EQ(log.size(), c.events.size() + 2);
        const std::string written = c.failWrite ? failing : target;
        EXPECT_EQ(onDisk(written), c.onDisk);
        core::FileSystem::simulateFailureBeforeRename(false);
        // Removes what a save wrote, so that the next case starts without the file. A missing file
        // is not an error here.
        std::filesystem::remove(target);
        log.clear();
    }
    EXPECT_EQ(dialogs().requests().at(0).filters.at(0).extensions, "json");
    EXPECT_EQ(dialogs().requests().at(3).suggestedName, "chart.json");
}

TEST_F(FileReferences, ChosenFileGivesItsNameAndPath) {
    const std::string path = dir.file("week1.json");
    dialogs().scriptSelect(path);
    auto file = listened();
    file->browse();
    game.step();
    EXPECT_EQ(file->name, "week1.json");
    EXPECT_EQ(file->__path, path);
}

TEST_F(FileReferences, ASecondRequestWhileADialogIsOpenFailsAndTheFirstGoesOn) {
    // Holding keeps the dialog unanswered until release, so the first request is still pending
    // when the second is made.
    dialogs().holdOpen(true);
    const std::string path = dir.file("a.json");
    auto first = listened("first ");
    auto second = listened("second ");
    EXPECT_TRUE(first->save("A", "a.json"));
    // The refusal is reported twice: at once by the return value, and as an ioError at the next
    // frame start, like other outcomes.
    EXPECT_FALSE(second->browse());
    game.step();
    EXPECT_EQ(log, (std::vector<std::string>{"second ioError", "update"}));
    log.clear();
    dialogs().holdOpen(false);
    // The answer has to be scripted before release, which ends the held dialog with it.
    dialogs().scriptSelect(path);
    dialogs().release();
    game.step();
    EXPECT_EQ(log, (std::vector<std::string>{"first select", "first complete", "update"}));
    EXPECT_EQ(onDisk(path), "A");
}

TEST_F(FileReferences, ASaveEndingAfterItsStateIsGoneIsWrittenButHeardByNobody) {
    dialogs().holdOpen(true);
    const std::string path = dir.file("late.json");
    auto file = listened();
    file->save("late", "late.json");
    // The listeners were added under the old state. The step below completes the switch while the
    // dialog is still open.
    flixel::FlxG::switchState(core::make<flixel::FlxState>());
    game.step();
    dialogs().holdOpen(false);
    dialogs().scriptSelect(path);
    dialogs().release();
    game.step();
    // The write does not depend on the state that asked for it; only the events are dropped.
    EXPECT_EQ(onDisk(path), "late");
    EXPECT_EQ(std::count(log.begin(), log.end(), "select") + std::count(log.begin(), log.end(), "complete"),
              0);
}

} // namespace
