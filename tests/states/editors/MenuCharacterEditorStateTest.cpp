/*
 * Drives the menu character editor through simulated keys, clicks and scripted file dialogs, and
 * checks both the shown sprites and the JSON record behind them. The tests call open() before
 * touching the state, except for the last one, which reaches the editor through the master menu
 * and its fades. Input goes in through the game harness, the editor updates its characterFile
 * record and one of three character slots, and the assertions compare the two. Loads and saves
 * pass through a dialog that must be given its answer before the editor asks for it.
 */
#include "states/editors/MenuCharacterEditorState.hpp"

#include "states/MenuTestSupport.hpp"

#include "backend/DiscordClient.hpp"
#include "objects/MenuCharacter.hpp"
#include "states/editors/MasterEditorMenu.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxGame.hpp"
#include "flixel/addons/ui/FlxUIButton.hpp"
#include "flixel/addons/ui/FlxUICheckBox.hpp"
#include "flixel/addons/ui/FlxUIInputText.hpp"
#include "flixel/addons/ui/FlxUINumericStepper.hpp"
#include "flixel/animation/FlxAnimation.hpp"
#include "flixel/animation/FlxAnimationController.hpp"
#include "flixel/group/FlxSpriteGroup.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/text/FlxText.hpp"

#include "platform/App.hpp"
#include "platform/system/FileDialogs.hpp"

#include "core/FileSystem.hpp"
#include "core/Json.hpp"
#include "core/Trace.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using core::Value;
using flixel::FlxG;
using objects::MenuCharacter;
using states::editors::MenuCharacterEditorState;
namespace Key = flixel::input::keyboard::FlxKey;

// Holds a game running on the bundled content, with helpers that reach into the editor's public
// fields. A helper that triggers something also steps the game, so a test can assert on the result
// as soon as it returns.
class MenuCharacterEditor : public ::testing::Test {
  protected:
    // A click: the press, then the release in the next frame (where buttons and boxes act).
    void tap(const flixel::FlxObject& object) {
        bundled.click(object);
        game.step();
    }
    // Returns a reference to the running state, which stays usable only while that state is the
    // current one. The 0.8 s matter because the tests press keys straight afterwards and expect
    // the editor, not the fade, to receive them.
    MenuCharacterEditorState& open() {
        game.start([] { return core::Ref<flixel::FlxState>(core::make<MenuCharacterEditorState>()); });
        game.step();
        game.run(0.8); // past the fade-in
        return *game.state<MenuCharacterEditorState>();
    }
    // The unchecked cast relies on the harness having installed scripted dialogs in its app. An
    // answer has to be queued with scriptSelect before the call that opens the dialog, as loadFile
    // and saveText do.
    platform::ScriptedFileDialogs& dialogs() {
        return static_cast<platform::ScriptedFileDialogs&>(game.game().app().fileDialogs());
    }
    // Finds a button by its exact label, first among the state's direct members and then exactly
    // two groups down, which is where widgets inside a tab page sit. A button nested one level or
    // three levels deep is not found.
    flixel::addons::ui::FlxUIButton& button(const std::string& label) {
        for (const auto& m : FlxG::state()->members) {
            if (auto* b = dynamic_cast<flixel::addons::ui::FlxUIButton*>(m.get());
                b && b->get_text() == label)
                return *b;
            if (auto* g = dynamic_cast<flixel::group::FlxSpriteGroup*>(m.get()))
                for (const auto& inner : g->members())
                    if (auto* gg = dynamic_cast<flixel::group::FlxSpriteGroup*>(inner.get()))
                        for (const auto& w : gg->members())
                            if (auto* b = dynamic_cast<flixel::addons::ui::FlxUIButton*>(w.get());
                                b && b->get_text() == label)
                                return *b;
        }
        // ADD_FAILURE marks the test as failed without stopping it, so a reference still has to be
        // returned. The static button outlives the call and gives the caller something valid to
        // click on.
        ADD_FAILURE() << "no button " << label;
        static flixel::addons::ui::FlxUIButton none;
        return none;
    }
    static MenuCharacter& slot(MenuCharacterEditorState& s, int i) {
        return *s.grpWeekCharacters->members[static_cast<std::size_t>(i)];
    }
    // Callers test this name with rfind(prefix, 0) == 0, which is a starts-with check: the frame
    // counter that follows the prefix may differ from run to run without breaking them.
    static std::string frameName(MenuCharacter& c) { return c.animation()->get_frameName(); }
    // Writes the text into the temporary root, answers the coming dialog with that path and
    // returns the whole record after the load. Comparing that string with an earlier one shows
    // whether the load changed anything.
    std::string loadFile(MenuCharacterEditorState& s, const std::string& name, const std::string& text) {
        dialogs().scriptSelect(bundled.root.write(name, text));
        s.loadCharacter();
        game.step();
        return core::Json::stringify(s.characterFile);
    }
    // Each call writes to the same path, so the returned text is that of the latest save. An
    // absent file reads as an empty string, which fails a comparison instead of ending the test.
    std::string saveText(MenuCharacterEditorState& s) {
        const std::string path = bundled.root.file("saved-character.json");
        dialogs().scriptSelect(path);
        s.saveCharacter();
        game.step();
        return core::FileSystem::getContent(path).value_or("");
    }

    // The reference below points into this object, so the two belong together and bundled is
    // declared first.
    menutest::BundledGame bundled;
    test::Game& game = bundled.game;
};

TEST_F(MenuCharacterEditor, OpensWithTheDefaultRecordOnTheOpponentSlot) {
    MenuCharacterEditorState& s = open();
    EXPECT_TRUE(s.opponentCheckbox->get_checked());
    EXPECT_FALSE(s.boyfriendCheckbox->get_checked() || s.girlfriendCheckbox->get_checked());
    EXPECT_EQ(frameName(slot(s, 0)).rfind("M Dad Idle", 0), 0u) << frameName(slot(s, 0));
    EXPECT_DOUBLE_EQ(slot(s, 0).get_alpha(), 1);
    // Slot 0 holds the edited record, so the expected looks for slots 1 and 2 are stored at i - 1.
    // Both are dimmed to 0.2, while the edited slot is fully opaque.
    const std::vector<std::pair<std::string, std::string>> others = {{"bf", "M BF Idle"},
                                                                     {"gf", "M GF Idle"}};
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(slot(s, i).character, others[static_cast<std::size_t>(i - 1)].first);
        EXPECT_EQ(frameName(slot(s, i)).rfind(others[static_cast<std::size_t>(i - 1)].second, 0), 0u);
        EXPECT_DOUBLE_EQ(slot(s, i).get_alpha(), 0.2);
        EXPECT_DOUBLE_EQ(slot(s, i).y, 70);
    }
    EXPECT_EQ(s.txtOffsets->get_text(), "[0,0]");
    EXPECT_EQ(s.imageInputText->get_text(), "Menu_Dad");
    EXPECT_EQ(s.confirmInputText->get_text(), "M Dad Idle");
    EXPECT_EQ(backend::DiscordClient::presence().details, "Menu Character Editor");
    EXPECT_EQ(backend::DiscordClient::presence().state, "Editting: Menu_Dad");
}

// LEFT and UP raise the stored position because a sprite's offset is subtracted when it is drawn:
// x = 30 shows the character 30 px further left. Three presses with SHIFT give 3 * 10 = 30.
TEST_F(MenuCharacterEditor, ArrowsMoveThePositionByOneOrTenWithShift) {
    MenuCharacterEditorState& s = open();
    game.hold(Key::SHIFT);
    for (int i = 0; i < 3; ++i)
        game.press(Key::LEFT);
    game.release(Key::SHIFT);
    game.step();
    EXPECT_EQ(core::Json::stringify(s.characterFile.get("position")), "[30,0]");
    EXPECT_DOUBLE_EQ(slot(s, 0).offset->x, 30);
    EXPECT_EQ(s.txtOffsets->get_text(), "[30,0]");

    // Half a second covers many frames, so a move made on every held frame would go far past 31.
    // The expected single step from 30 to 31 shows that the key acts on its press alone.
    game.hold(Key::LEFT);
    game.run(0.5);
    game.release(Key::LEFT);
    game.step();
    EXPECT_EQ(s.characterFile.get("position").at(0), Value(31)) << "a held key moves once";

    game.press(Key::UP);
    EXPECT_EQ(s.txtOffsets->get_text(), "[31,1]");
    game.press(Key::DOWN);
    game.press(Key::RIGHT);
    EXPECT_EQ(s.txtOffsets->get_text(), "[30,0]");

    loadFile(s, "frac.json",
             R"({"image": "Menu_Dad", "idle_anim": "M Dad Idle", "confirm_anim": "", "scale": 1,
                 "position": [1.7, -2.5]})");
    EXPECT_EQ(s.txtOffsets->get_text(), "[1.7,-2.5]");
    EXPECT_DOUBLE_EQ(slot(s, 0).offset->x, 1.7);
    // An arrow first cuts both coordinates to whole numbers, toward zero, and then adds its step.
    // So 1.7 becomes 1 although UP does not touch x, and -2.5 becomes -2, then -1; rounding down
    // would have given -2.
    game.press(Key::UP);
    EXPECT_EQ(core::Json::stringify(s.characterFile.get("position")), "[1,-1]");
}

TEST_F(MenuCharacterEditor, SpacePlaysConfirmOnlyOnTheBoyfriendSlotAndSlotsMoveTheLook) {
    MenuCharacterEditorState& s = open();
    game.press(Key::SPACE);
    // The default record uses M Dad Idle for its confirm animation too, so frame names could not
    // tell the two apart. The animation's name is compared instead.
    EXPECT_NE(slot(s, 0).animation()->get_name(), "confirm");

    // Choosing another slot moves the edited record there: slot 1 now shows the Dad look, although
    // its own character is the boyfriend.
    tap(*s.boyfriendCheckbox->box);
    EXPECT_TRUE(s.boyfriendCheckbox->get_checked());
    EXPECT_FALSE(s.opponentCheckbox->get_checked());
    EXPECT_EQ(s.curTypeSelected, 1);
    EXPECT_EQ(frameName(slot(s, 1)).rfind("M Dad Idle", 0), 0u);
    game.press(Key::SPACE);
    EXPECT_EQ(slot(s, 1).animation()->get_name(), "confirm");
    game.run(0.05);
    const int later = slot(s, 1).animation()->curAnim->get_curFrame();
    EXPECT_GT(later, 0);
    // The press itself lets the game advance, so the restarted animation may already be on frame
    // 1. Frame 0 or 1 is therefore accepted as a restart.
    game.press(Key::SPACE);
    EXPECT_LE(slot(s, 1).animation()->curAnim->get_curFrame(), 1) << "restarted from its first frame";
    game.run(1.0);
    EXPECT_EQ(slot(s, 1).animation()->get_name(), "idle");

    // The three boxes act as one choice. Clicking the checked one must not clear it, or no slot
    // would be selected.
    tap(*s.boyfriendCheckbox->box);
    EXPECT_TRUE(s.boyfriendCheckbox->get_checked()) << "the checked slot stays checked";

    // Clicks the label rather than the box, so the text is covered as a click target as well. The
    // slot that was left returns to its own look and to the dimmed alpha.
    tap(*s.girlfriendCheckbox->getLabel());
    EXPECT_EQ(s.curTypeSelected, 2);
    EXPECT_DOUBLE_EQ(slot(s, 2).get_alpha(), 1);
    EXPECT_EQ(frameName(slot(s, 2)).rfind("M Dad Idle", 0), 0u);
    EXPECT_DOUBLE_EQ(slot(s, 1).get_alpha(), 0.2);
    EXPECT_EQ(frameName(slot(s, 1)).rfind("M BF Idle", 0), 0u) << "boyfriend's own look again";
    EXPECT_EQ(slot(s, 0).character, "dad");
    EXPECT_DOUBLE_EQ(slot(s, 0).get_alpha(), 0.2);
    EXPECT_EQ(s.txtOffsets->get_text(), "[0,0]");
}

// Editing a name changes the record at once but leaves the sprite alone. The sprite is rebuilt by
// the reload button or by a scale step, and that rebuild uses whatever names the record holds by
// then.
TEST_F(MenuCharacterEditor, TypedNamesWaitForReloadAndAScaleStepAppliesThem) {
    MenuCharacterEditorState& s = open();
    tap(*s.imageInputText);
    // The caret goes to the end first, so that three BACKSPACEs take Dad off Menu_Dad and typing
    // BF leaves Menu_BF.
    game.press(Key::END);
    for (int i = 0; i < 3; ++i)
        game.press(Key::BACKSPACE);
    game.typeText("BF");
    EXPECT_EQ(s.characterFile.get("image"), Value("Menu_BF"));
    EXPECT_EQ(frameName(slot(s, 0)).rfind("M Dad Idle", 0), 0u) << "nothing reloads yet";
    game.press(Key::LEFT);
    EXPECT_EQ(s.txtOffsets->get_text(), "[0,0]") << "the arrows wait while a field has the focus";
    game.press(Key::ENTER);

    tap(button("Reload Char"));
    EXPECT_EQ(slot(s, 0).animation()->get_name(), "") << "no frame of Menu_BF is called M Dad Idle";

    s.idleInputText->set_text("M BF Idle");
    // Setting the text from code does not stand in for typing, so the change event is handed to
    // the state directly. The animation name stays empty afterwards, because a new idle name alone
    // reloads nothing.
    s.getEvent(flixel::addons::ui::FlxUIInputText::CHANGE_EVENT, s.idleInputText.get(), Value("M BF Idle"),
               {});
    EXPECT_EQ(slot(s, 0).animation()->get_name(), "");
    // One click raises the scale from 1 to 1.05 and also rebuilds the sprite. That is when the new
    // image and the new idle name first meet, and the idle animation is found again.
    tap(*s.scaleStepper->button_plus);
    EXPECT_DOUBLE_EQ(s.characterFile.get("scale").toFloat(), 1.05);
    EXPECT_DOUBLE_EQ(slot(s, 0).scale->x, 1.05);
    EXPECT_EQ(frameName(slot(s, 0)).rfind("M BF Idle", 0), 0u);

    tap(*s.flipXCheckbox->box);
    EXPECT_TRUE(slot(s, 0).flipX);
    EXPECT_EQ(s.characterFile.get("flipX"), Value(true));
}

TEST_F(MenuCharacterEditor, TheDefaultSaveAndItsProposedNames) {
    MenuCharacterEditorState& s = open();
    // The whole text is compared, which fixes the key order, the tab indentation and the missing
    // newline at the end, not just the values.
    EXPECT_EQ(saveText(s), "{\n"
                           "\t\"idle_anim\": \"M Dad Idle\",\n"
                           "\t\"image\": \"Menu_Dad\",\n"
                           "\t\"position\": [\n"
                           "\t\t0,\n"
                           "\t\t0\n"
                           "\t],\n"
                           "\t\"flipX\": false,\n"
                           "\t\"scale\": 1,\n"
                           "\t\"confirm_anim\": \"M Dad Idle\"\n"
                           "}");
    EXPECT_EQ(dialogs().requests().back().suggestedName, "dad.json");

    // The proposed name is in lower case, without spaces and without a leading menu_. Menu Dad has
    // no underscore, so its first word stays and gives menudad, while an empty field leaves the
    // bare extension.
    const std::vector<std::pair<std::string, std::string>> names = {{"Menu Dad", "menudad.json"},
                                                                    {"", ".json"},
                                                                    {"menu_girlfriend", "girlfriend.json"},
                                                                    {" Menu_My Char ", "mychar.json"}};
    for (const auto& [image, proposed] : names) {
        s.imageInputText->set_text(image);
        saveText(s);
        EXPECT_EQ(dialogs().requests().back().suggestedName, proposed) << image;
    }
    EXPECT_EQ(s.characterFile.get("image"), Value("Menu_Dad")) << "only the name comes from the field";
}

TEST_F(MenuCharacterEditor, LoadingKeepsTheFlipBoxAndTheFilesOtherKeys) {
    MenuCharacterEditorState& s = open();
    const std::string before = core::Json::stringify(s.characterFile);
    core::LogCapture log;
    // A record without confirm_anim is not accepted as a character file, so the one being edited
    // must come through unchanged. The log is checked before the next load, whose success message
    // contains the word looked for here.
    EXPECT_EQ(loadFile(s, "noconfirm.json", R"({"image": "Menu_BF", "idle_anim": "M BF Idle"})"), before);
    EXPECT_FALSE(log.contains("file")) << "dropped silently";

    // The check further down that the box stays as it was means something only if it starts out
    // cleared, since the loaded file sets flipX to true.
    ASSERT_FALSE(s.flipXCheckbox->get_checked());
    loadFile(s, "bf.json",
             R"({"image": "Menu_BF", "idle_anim": "M BF Idle", "confirm_anim": "M BF Confirm", "flipX": true,
                 "scale": 0.5, "position": [4, 5], "author": "me"})");
    EXPECT_TRUE(log.contains("Successfully loaded file: bf"));
    EXPECT_FALSE(s.flipXCheckbox->get_checked()) << "the box stays as it was";
    EXPECT_TRUE(slot(s, 0).flipX);
    EXPECT_EQ(s.imageInputText->get_text(), "Menu_BF");
    EXPECT_EQ(s.idleInputText->get_text(), "M BF Idle");
    EXPECT_EQ(s.confirmInputText->get_text(), "M BF Confirm");
    EXPECT_DOUBLE_EQ(s.scaleStepper->get_value(), 0.5);
    EXPECT_EQ(s.txtOffsets->get_text(), "[4,5]");
    // The key author means nothing to the editor, yet it has to survive a load followed by a save.
    EXPECT_EQ(core::Json::parse(saveText(s)).get("author"), Value("me"));

    // Values of other types: no image, scale 1, position [0, 0] until an arrow writes a whole one.
    loadFile(s, "odd.json",
             R"({"image": 5, "idle_anim": "", "confirm_anim": "", "scale": "big", "position": "x"})");
    EXPECT_EQ(s.imageInputText->get_text(), "");
    EXPECT_DOUBLE_EQ(slot(s, 0).scale->x, 1);
    EXPECT_EQ(s.txtOffsets->get_text(), "[0,0]");
    game.press(Key::LEFT);
    EXPECT_EQ(core::Json::stringify(s.characterFile.get("position")), "[1,0]");
}

// Saves from the editor into the mods folder, then builds the story menu's own character from that
// file and compares the two sprites. The position 12, -7 differs in size and sign on each axis, so
// swapped coordinates would show.
TEST_F(MenuCharacterEditor, TheStoryMenuReadsBackWhatTheEditorSaved) {
    MenuCharacterEditorState& s = open();
    loadFile(s, "start.json",
             R"({"image": "Menu_BF", "idle_anim": "M BF Idle", "confirm_anim": "M BF Confirm", "flipX": true,
                 "scale": 0.75, "position": [12, -7]})");
    const std::string path = bundled.root.file("mods/images/menucharacters/mine.json");
    // The folders must exist before the save, and the file name mine is what the MenuCharacter
    // constructor is given below.
    std::filesystem::create_directories(bundled.root.file("mods/images/menucharacters"));
    dialogs().scriptSelect(path);
    s.saveCharacter();
    game.step();

    MenuCharacter& edited = slot(s, 0);
    auto read = core::make<MenuCharacter>(0, "mine");
    EXPECT_EQ(read->get_graphic(), edited.get_graphic());
    EXPECT_EQ(read->animation()->getNameList(), (std::vector<std::string>{"idle", "confirm"}));
    EXPECT_TRUE(read->hasConfirmAnimation);
    EXPECT_EQ(read->flipX, edited.flipX);
    EXPECT_DOUBLE_EQ(read->scale->x, edited.scale->x);
    EXPECT_DOUBLE_EQ(read->offset->x, edited.offset->x);
    EXPECT_DOUBLE_EQ(read->offset->y, edited.offset->y);
}

TEST_F(MenuCharacterEditor, ShiftLeftThreeTimesThenSaveGivesPosition30) {
    game.start([] { return core::Ref<flixel::FlxState>(core::make<states::editors::MasterEditorMenu>()); });
    game.step();
    game.run(0.8);
    for (int i = 0; i < 3; ++i)
        game.press(Key::DOWN);
    game.press(Key::ENTER);
    // Long enough for the menu to fade out and the editor to fade in. The assertion that follows
    // guards the later calls, which need the editor to be the current state.
    game.run(1.6);
    ASSERT_TRUE(game.stateIs<MenuCharacterEditorState>());
    game.hold(Key::SHIFT);
    for (int i = 0; i < 3; ++i)
        game.press(Key::LEFT);
    game.release(Key::SHIFT);
    const std::string path = bundled.root.file("dad.json");
    dialogs().scriptSelect(path);
    tap(button("Save Character"));
    game.step();
    // A missing file is parsed as an empty object, so a failed save shows up as a wrong position
    // rather than as a parse error.
    const Value saved = core::Json::parse(core::FileSystem::getContent(path).value_or("{}"));
    EXPECT_EQ(core::Json::stringify(saved.get("position")), "[30,0]");
    // The editor must have let go of its file reference once the save is finished.
    EXPECT_FALSE(game.state<MenuCharacterEditorState>()->_file);
}

} // namespace
