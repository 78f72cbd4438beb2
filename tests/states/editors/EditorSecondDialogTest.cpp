// A second Load or Save while an editor's dialog is open: the new dialog takes the editor's slot,
// and the one it replaced still hands over its own outcome, in the week, dialogue, dialogue
// portrait and menu character editors.
#include "states/MenuTestSupport.hpp"

#include "states/editors/DialogueCharacterEditorState.hpp"
#include "states/editors/DialogueEditorState.hpp"
#include "states/editors/MenuCharacterEditorState.hpp"
#include "states/editors/WeekEditorState.hpp"

#include "cutscenes/DialogueCharacter.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxGame.hpp"
#include "flixel/openfl/net/FileReference.hpp"

#include "platform/App.hpp"
#include "platform/system/FileDialogs.hpp"

#include "core/FileSystem.hpp"
#include "core/Json.hpp"
#include "core/Trace.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace states::editors;
using Slot = core::Ref<openfl::net::FileReference>;

// One editor as the test drives it: its screen, its slot, its two file operations, a file of its
// kind and what the screen shows once that file is loaded.
struct Editor {
    const char* name;
    flixel::FlxG::StateFactory make;
    std::function<Slot&()> slot;
    std::function<void()> load, save;
    const char* file;
    const char* text;
    std::function<std::string()> loaded;
};

std::vector<Editor> editors() {
    auto state = [] { return flixel::FlxG::state(); };
    return {
        {"week", [] { return core::Ref<flixel::FlxState>(core::make<WeekEditorState>(core::Value())); },
         []() -> Slot& { return WeekEditorState::_file; }, [] { WeekEditorState::loadWeek(); },
         [state] { WeekEditorState::saveWeek(dynamic_cast<WeekEditorState*>(state())->weekFile); },
         "week3.json", R"({"weekCharacters": ["dad", "bf", "gf"], "weekName": "Three"})",
         [state] { return dynamic_cast<WeekEditorState*>(state())->weekFile.get("weekName").toString(); }},
        {"dialogue", [] { return core::Ref<flixel::FlxState>(core::make<DialogueEditorState>()); },
         [state]() -> Slot& { return dynamic_cast<DialogueEditorState*>(state())->_file; },
         [state] { dynamic_cast<DialogueEditorState*>(state())->loadDialogue(); },
         [state] { dynamic_cast<DialogueEditorState*>(state())->saveDialogue(); }, "talk.json",
         R"({"dialogue": [{"portrait": "bf", "expression": "talk", "text": "Three", "boxState": "normal",
             "speed": 0.05}]})",
         [state] {
             const auto& file = dynamic_cast<DialogueEditorState*>(state())->dialogueFile;
             return file.data.get("dialogue").at(0).get("text").toString();
         }},
        {"dialogue portrait",
         [] { return core::Ref<flixel::FlxState>(core::make<DialogueCharacterEditorState>()); },
         [state]() -> Slot& { return dynamic_cast<DialogueCharacterEditorState*>(state())->_file; },
         [state] { dynamic_cast<DialogueCharacterEditorState*>(state())->loadCharacter(); },
         [state] { dynamic_cast<DialogueCharacterEditorState*>(state())->saveCharacter(); }, "bob.json",
         R"({"image": "Three", "dialogue_pos": "left", "scale": 1, "position": [0, 0], "animations": []})",
         [state] {
             return dynamic_cast<DialogueCharacterEditorState*>(state())
                 ->character->jsonFile.data.get("image")
                 .toString();
         }},
        {"menu character", [] { return core::Ref<flixel::FlxState>(core::make<MenuCharacterEditorState>()); },
         [state]() -> Slot& { return dynamic_cast<MenuCharacterEditorState*>(state())->_file; },
         [state] { dynamic_cast<MenuCharacterEditorState*>(state())->loadCharacter(); },
         [state] { dynamic_cast<MenuCharacterEditorState*>(state())->saveCharacter(); }, "mine.json",
         R"({"image": "Three", "idle_anim": "M BF Idle", "confirm_anim": "M BF Confirm", "scale": 1,
             "position": [0, 0], "flipX": false})",
         [state] {
             return dynamic_cast<MenuCharacterEditorState*>(state())->characterFile.get("image").toString();
         }},
    };
}

class EditorSecondDialog : public ::testing::Test {
  protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        WeekEditorState::weekFileName = "week1";
        WeekEditorState::loadedWeek = core::Value();
        WeekEditorState::_file = nullptr;
    }
    platform::ScriptedFileDialogs& dialogs() {
        return static_cast<platform::ScriptedFileDialogs&>(game.game().app().fileDialogs());
    }
    // Opens the editor and its load dialog, which stays open on the editor's file until released.
    void openWithLoadHeld(const Editor& e) {
        game.start(e.make);
        game.step();
        game.run(0.8);
        dialogs().holdOpen(true);
        dialogs().scriptSelect(bundled.root.write(e.file, e.text));
        e.load();
        dialogs().holdOpen(false);
    }

    menutest::BundledGame bundled;
    test::Game& game = bundled.game;
};

TEST_F(EditorSecondDialog, ASaveWhileTheLoadIsOpenTakesTheSlotAndTheLoadStillArrives) {
    for (const Editor& e : editors()) {
        SCOPED_TRACE(e.name);
        openWithLoadHeld(e);
        const Slot first = e.slot();
        ASSERT_TRUE(first);

        core::LogCapture log;
        e.save();
        EXPECT_TRUE(e.slot()) << "the new dialog is the one in progress";
        EXPECT_NE(e.slot(), first);
        game.step(); // the platform shows one dialog at a time: the new one is refused
        EXPECT_TRUE(log.contains("Problem saving file"));
        EXPECT_EQ(e.slot(), nullptr);

        dialogs().release();
        game.step();
        game.step(); // the week page takes the record at the start of its next frame
        EXPECT_EQ(e.loaded(), "Three");
        EXPECT_EQ(e.slot(), nullptr);
        EXPECT_FALSE(first->hasEventListener(openfl::net::FileReference::SELECT));
    }
}

TEST_F(EditorSecondDialog, ALoadEndingInTheFrameASaveOpensLeavesTheSlotToTheSave) {
    for (const Editor& e : editors()) {
        SCOPED_TRACE(e.name);
        openWithLoadHeld(e);
        dialogs().release(); // chosen, heard at the start of the next frame
        const std::string out = bundled.root.file(std::string("saved-") + e.file);
        dialogs().scriptSelect(out);
        e.save();
        const Slot save = e.slot();

        core::LogCapture log;
        game.step();
        game.step();
        EXPECT_EQ(e.loaded(), "Three") << "the load read its own file";
        EXPECT_TRUE(log.contains("Successfully saved file."));
        EXPECT_TRUE(core::FileSystem::exists(out));
        EXPECT_EQ(e.slot(), nullptr);
        EXPECT_FALSE(save->hasEventListener(openfl::net::FileReference::CANCEL));
    }
}

} // namespace
