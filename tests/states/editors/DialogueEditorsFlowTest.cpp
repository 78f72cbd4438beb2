// Both dialogue editors on the bundled content, driven only by the mouse and keyboard.

#include "states/editors/DialogueCharacterEditorState.hpp"
#include "states/editors/DialogueEditorState.hpp"

#include "states/MenuTestSupport.hpp"

#include "cutscenes/DialogueBoxQuarv.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxGame.hpp"
#include "flixel/addons/ui/FlxUI.hpp"
#include "flixel/addons/ui/FlxUIButton.hpp"
#include "flixel/addons/ui/FlxUICheckBox.hpp"
#include "flixel/addons/ui/FlxUIInputText.hpp"
#include "flixel/addons/ui/FlxUINumericStepper.hpp"
#include "flixel/addons/ui/FlxUITabMenu.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"

#include "platform/App.hpp"
#include "platform/system/FileDialogs.hpp"

#include "core/FileSystem.hpp"
#include "core/Json.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using states::editors::DialogueCharacterEditorState;
using states::editors::DialogueEditorState;
namespace Key = flixel::input::keyboard::FlxKey;

// Runs the editors without the fixture portraits, so the expected values come from the bundled
// content or are read back from the widgets.
class DialogueEditorsFlow : public ::testing::Test {
  protected:
    platform::ScriptedFileDialogs& dialogs() {
        return static_cast<platform::ScriptedFileDialogs&>(game.game().app().fileDialogs());
    }
    void click(const flixel::FlxObject& o) {
        bundled.click(o);
        game.step();
    }
    // The tab's button with this label.
    static flixel::addons::ui::FlxUIButton& button(const flixel::addons::ui::FlxUITabMenu& menu,
                                                   const std::string& tab, const std::string& label) {
        // Members that aren't buttons fail the cast and are skipped. An unknown label throws,
        // which ends the test with the label's name instead of clicking something else; the tab
        // name itself isn't checked.
        for (const auto& m : menu.groupOf(tab)->members())
            if (auto* b = dynamic_cast<flixel::addons::ui::FlxUIButton*>(m.get());
                b && b->get_text() == label)
                return *b;
        throw std::runtime_error("no button " + label);
    }

    // Has to stay declared before game, which is a reference into it: members are initialised in
    // order of declaration.
    menutest::BundledGame bundled;
    test::Game& game = bundled.game;
};

TEST_F(DialogueEditorsFlow, ATypedAngryLineAndANewOneAreSavedAsADialogueTheGameReads) {
    auto& s = game.boot<DialogueEditorState>();
    game.run(0.8);
    click(*s.lineInputText);
    ASSERT_TRUE(s.lineInputText->get_hasFocus());
    game.typeText(" again");
    // Read back from the field instead of being spelled out, because the bundled text and the
    // caret position after the click decide where " again" lands.
    const std::string typed = s.lineInputText->get_text();
    EXPECT_NE(typed.find(" again"), std::string::npos);

    // Clicking the tick box also takes the focus away from the field. Without that, P would go to
    // the field and no second line would be added.
    click(*s.angryCheckbox);
    EXPECT_FALSE(s.lineInputText->get_hasFocus());
    game.press(Key::P);
    ASSERT_EQ(s.lineCount(), 2);

    const std::string path = bundled.root.write("saved/dialogue.json", "");
    dialogs().scriptSelect(path);
    click(button(*s.UI_box, "Dialogue Line", "Save Dialogue"));
    // click() has already stepped once after the press; this further step leaves a frame for the
    // dialog's outcome to be written.
    game.step();

    cutscenes::DialogueRecord read = cutscenes::DialogueBoxQuarv::parseDialogue("saved/dialogue.json");
    ASSERT_EQ(read.lineCount(), 2);
    EXPECT_EQ(read.line(0).text("text"), typed);
    EXPECT_EQ(read.line(0).boxState(), "angry");
    EXPECT_EQ(core::Json::stringify(read.line(1).data), core::Json::stringify(s.copyDefaultLine().data));
}

TEST_F(DialogueEditorsFlow, AStepperClickIsSavedInThePortraitFile) {
    auto& s = game.boot<DialogueCharacterEditorState>();
    game.run(0.8);
    // One click on plus takes x to 10 and leaves y at 0, which is the "[10,0]" expected in the
    // file.
    click(*s.xStepper->button_plus);

    const std::string path = bundled.root.write("saved/bf.json", "");
    dialogs().scriptSelect(path);
    click(button(*s.UI_mainbox, "Character", "Save Character"));
    game.step();

    // A file that can't be read becomes an empty text, which fails to parse, so the assertion
    // stops the test before the missing value is used.
    auto parsed = core::Json::tryParse(core::FileSystem::getContent(path).value_or(""));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(core::Json::stringify(parsed->get("position")), "[10,0]");
    EXPECT_EQ(dialogs().requests().back().suggestedName, "bf.json");
}

} // namespace
