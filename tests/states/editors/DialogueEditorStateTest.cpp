/*
 * Drives the dialogue editor through keys, widgets and scripted file dialogs, and checks what each
 * action does to the dialogue record, the preview and the labels. The tests share one path: boot
 * the editor, act on it, step the game so that the outcome arrives, then compare the current
 * line's data with the widgets that show it. Record and widgets are checked apart because they may
 * differ on purpose, as with a speed beyond the stepper's range. File tests queue the dialog's
 * answer before asking for the dialog, and read back the text that reached the disk.
 */
#include "states/editors/DialogueEditorState.hpp"

#include "cutscenes/DialogueFixture.hpp"

#include "backend/DiscordClient.hpp"
#include "cutscenes/DialogueBoxQuarv.hpp"
#include "objects/TypedAlphabet.hpp"
#include "states/TitleState.hpp"
#include "states/editors/MasterEditorMenu.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxGame.hpp"
#include "flixel/FlxObject.hpp"
#include "flixel/addons/ui/FlxUICheckBox.hpp"
#include "flixel/addons/ui/FlxUIInputText.hpp"
#include "flixel/addons/ui/FlxUINumericStepper.hpp"
#include "flixel/animation/FlxAnimation.hpp"
#include "flixel/animation/FlxAnimationController.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/input/mouse/FlxMouse.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/text/FlxText.hpp"
#include "flixel/ui/FlxButton.hpp"

#include "platform/App.hpp"
#include "platform/system/FileDialogs.hpp"

#include "core/FileSystem.hpp"
#include "core/Json.hpp"
#include "core/Trace.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using flixel::FlxG;
using states::editors::DialogueEditorState;
namespace Key = flixel::input::keyboard::FlxKey;

// The fixture portrait of three expressions: "talk", "shout" and "hum".
const char* kTrio = R"({"image": "portrait", "dialogue_pos": "left", "scale": 1, "no_antialiasing": false,
  "position": [0, 0], "animations": [
    {"anim": "talk", "loop_name": "talk loop", "loop_offsets": [0, 0], "idle_name": "talk idle", "idle_offsets": [0, 0]},
    {"anim": "shout", "loop_name": "shout loop", "loop_offsets": [0, 0], "idle_name": "shout idle", "idle_offsets": [0, 0]},
    {"anim": "hum", "loop_name": "talk loop", "loop_offsets": [0, 0], "idle_name": "shout idle", "idle_offsets": [0, 0]}]})";

// Compared with the saved file character by character, so tab depth, key order and the absence of
// a final line break all count. Its twelve lines are three that open, six fields and three that
// close.
const char* kDefaultSave = "{\n"
                           "\t\"dialogue\": [\n"
                           "\t\t{\n"
                           "\t\t\t\"sound\": \"\",\n"
                           "\t\t\t\"speed\": 0.05,\n"
                           "\t\t\t\"portrait\": \"bf\",\n"
                           "\t\t\t\"boxState\": \"normal\",\n"
                           "\t\t\t\"expression\": \"talk\",\n"
                           "\t\t\t\"text\": \"coolswag\"\n"
                           "\t\t}\n"
                           "\t]\n"
                           "}";

// Adds the three-expression portrait and the editor helpers to the shared dialogue fixture. The
// helpers step the game themselves where an outcome comes a frame later, so a test can check
// straight after calling them.
class DialogueEditor : public dialoguetest::DialogueTest {
  protected:
    // The base set-up comes first because the portrait goes into the content it prepares. Writing
    // it here puts it in place before a test boots the editor.
    void SetUp() override {
        DialogueTest::SetUp();
        writeContent("assets/shared/images/dialogue/trio.json", kTrio);
    }

    // The returned reference belongs to the running state, so a test must not use it once the
    // editor has been left.
    DialogueEditorState& open() {
        auto& s = game.boot<DialogueEditorState>();
        game.run(0.8);
        return s;
    }
    // The cast is unchecked: it holds as long as the app still has the scripted dialogs installed.
    platform::ScriptedFileDialogs& dialogs() {
        return static_cast<platform::ScriptedFileDialogs&>(game.game().app().fileDialogs());
    }
    // The file the editor would write, through the real save dialog.
    std::string saved(DialogueEditorState& s, const std::string& relative = "data/out/dialogue.json") {
        // Creating the file empty yields a full path for the dialog to select. It also means that
        // a save which writes nothing returns an empty string, while a file that can't be read
        // returns the marker text.
        const std::string path = content.write(relative, "");
        dialogs().scriptSelect(path);
        s.saveDialogue();
        game.step();
        return core::FileSystem::getContent(path).value_or("<unreadable>");
    }
    // Goes through the dialog as a player's choice would. A refused file raises nothing here, so
    // the caller has to compare the state itself.
    void load(DialogueEditorState& s, const std::string& json) {
        const std::string path = content.write("picked/file.json", json);
        dialogs().scriptSelect(path);
        s.loadDialogue();
        game.step();
    }
    // Writes the portrait into the record and shows the same line again; a step of 0 keeps the
    // selection but rebuilds the preview from the data.
    void onPortrait(DialogueEditorState& s, const std::string& name) {
        s.currentLine().data.set("portrait", name);
        s.changeText(0);
    }
    // Builds a dialogue file with one line for each text. The texts are pasted in unescaped, so
    // they must hold no quotes or backslashes. An empty list would give an empty dialogue, which
    // the editor refuses to load.
    static std::string lines(const std::vector<std::string>& texts) {
        std::string out = "{\"dialogue\": [";
        for (std::size_t i = 0; i < texts.size(); ++i)
            out += (i ? "," : "") +
                   std::string("{\"portrait\": \"bf\", \"expression\": \"talk\", \"text\": \"") + texts[i] +
                   "\", \"boxState\": \"normal\", \"speed\": 0.05, \"sound\": \"\"}";
        return out + "]}";
    }
    void click(const flixel::FlxObject& o) {
        game.click(o.x + o.width / 2, o.y + o.height / 2);
        game.step();
    }
    // Tells whether the volume keys are those the title state keeps. The editor takes them away
    // while a field has focus, so that typing can't change the volume.
    static bool volumeKeysOn() { return FlxG::sound->volumeUpKeys == states::TitleState::volumeUpKeys; }
};

TEST_F(DialogueEditor, OpensOnOneDefaultLineTypedBesideTheDefaultPortrait) {
    DialogueEditorState& s = open();
    EXPECT_EQ(s.selectedText->get_text(), "Line: (1 / 1) - Press A or D to scroll");
    EXPECT_EQ(s.daText->get_text(), "coolswag");
    EXPECT_EQ(s.lineInputText->get_text(), "coolswag");
    EXPECT_EQ(s.characterInputText->get_text(), "bf");
    EXPECT_EQ(s.character->jsonFile.image(), "portrait") << "the fixture's default portrait";
    EXPECT_FALSE(s.angryCheckbox->get_checked());
    EXPECT_EQ(s.box->animation()->get_name(), "normal");
    // The label counts from 1 while curAnim counts from 0, so index 0 of two expressions reads "1
    // / 2".
    EXPECT_EQ(s.animText->get_text(), "Animation: talk (1 / 2) - Press W or S to scroll");
    const auto presence = backend::DiscordClient::presence();
    EXPECT_EQ(presence.details, "Dialogue Editor");
    EXPECT_EQ(presence.state, "coolswag");
    EXPECT_TRUE(FlxG::mouse->visible());
}

TEST_F(DialogueEditor, ExpressionKeysWrapAroundThePortraitsListAndStoreTheName) {
    DialogueEditorState& s = open();
    onPortrait(s, "trio");
    ASSERT_EQ(s.curAnim, 0);

    // W steps backwards: from index 0 of three it wraps to 2, shown as "3 / 3". S then steps from
    // 2 past the end and back to 0.
    game.press(Key::W);
    EXPECT_EQ(s.curAnim, 2);
    EXPECT_EQ(s.animText->get_text(), "Animation: hum (3 / 3) - Press W or S to scroll");
    EXPECT_EQ(s.currentLine().expression(), "hum");
    // Compares just the first three letters, so the playing animation may carry more after the
    // expression's name.
    EXPECT_EQ(s.character->animation()->curAnim->name.substr(0, 3), "hum");

    game.press(Key::S);
    EXPECT_EQ(s.curAnim, 0);
    EXPECT_EQ(s.currentLine().expression(), "talk");

    // Showing the line again finds its expression.
    game.press(Key::W);
    // The index is looked up again from the stored name "hum", which is why the name has to be
    // written to the record on each key.
    s.changeText(0);
    EXPECT_EQ(s.curAnim, 2);
}

TEST_F(DialogueEditor, AFocusedFieldTakesEveryKeyAndEnterAddsALineBreakOnlyInTheLineField) {
    DialogueEditorState& s = open();
    // Finishing the text first turns finishedText into a detector: a key that showed the line
    // again would restart the typing and clear it.
    s.daText->finishText();
    s.lineInputText->set_hasFocus(true);
    // A, D and O leave a single line at a count of one, so the line count alone could not show
    // that they were acted on; the finishedText check covers a line shown anew.
    for (int key : {Key::SPACE, Key::ESCAPE, Key::W, Key::S, Key::A, Key::D, Key::O, Key::P}) {
        game.press(key);
        EXPECT_TRUE(game.stateIs<DialogueEditorState>()) << *Key::toString(key);
        EXPECT_EQ(s.lineCount(), 1) << *Key::toString(key);
        EXPECT_EQ(s.curAnim, 0) << *Key::toString(key);
        EXPECT_TRUE(s.daText->finishedText) << *Key::toString(key) << " retyped the line";
    }
    EXPECT_FALSE(volumeKeysOn());

    game.press(Key::ENTER);
    EXPECT_TRUE(s.lineInputText->get_hasFocus());
    // The mark is two characters, a backslash and an n, not a real line break. The field gains it
    // without a change event, so the record keeps the old text until the next typed character
    // carries both over.
    EXPECT_EQ(s.lineInputText->get_text(), "coolswag\\n");
    EXPECT_EQ(s.currentLine().text("text"), "coolswag") << "ENTER raises no change";
    game.typeText("x");
    EXPECT_EQ(s.lineInputText->get_text(), "coolswag\\nx") << "the caret moved past the mark";
    EXPECT_EQ(s.currentLine().text("text"), "coolswag\\nx");
    EXPECT_EQ(s.daText->rows, 2);

    s.lineInputText->set_hasFocus(false);
    s.characterInputText->set_hasFocus(true);
    // In any field but the line field ENTER gives up the focus, shown here with the character
    // field. The P that follows is then a command again and adds a line.
    game.press(Key::ENTER);
    EXPECT_FALSE(s.characterInputText->get_hasFocus());
    game.press(Key::P);
    EXPECT_EQ(s.lineCount(), 2) << "keys work again once the field is left";
    EXPECT_TRUE(volumeKeysOn());
}

TEST_F(DialogueEditor, PresenceAndHeightFollowTheTypedText) {
    DialogueEditorState& s = open();
    struct Case {
        std::string typed, presence;
        double y;
    };
    // Texts of one or two characters get three spaces appended for the presence, so "a" becomes
    // four characters long; "abc" goes out as it is and an empty text becomes "(Empty)". One or
    // two rows sit at 460, and a third moves the text up by 24 to 436.
    const std::vector<Case> cases = {{"a", "a   ", 460},      {"ab", "ab   ", 460},
                                     {"abc", "abc", 460},     {"", "(Empty)", 460},
                                     {"a\\nb", "a\\nb", 460}, {"a\\nb\\nc", "a\\nb\\nc", 436}};
    s.lineInputText->set_hasFocus(true);
    for (const Case& c : cases) {
        // The field is emptied by a real BACKSPACE, so the empty case, which types nothing
        // afterwards, still passes through the editor's change handling.
        s.lineInputText->set_text("?");
        s.lineInputText->set_caretIndex(1);
        game.press(Key::BACKSPACE);
        if (!c.typed.empty()) game.typeText(c.typed);
        EXPECT_EQ(s.currentLine().text("text"), c.typed);
        EXPECT_EQ(backend::DiscordClient::presence().state, c.presence) << c.typed;
        EXPECT_DOUBLE_EQ(s.daText->y, c.y) << c.typed;
        if (c.typed.empty()) {
            EXPECT_EQ(s.daText->get_text(), " ") << "an empty line types one space";
        }
    }
}

TEST_F(DialogueEditor, ThePortraitTalksFasterForFasterTyping) {
    DialogueEditorState& s = open();
    // The expected rates lie on 24 - 96 * (speed - 0.05) with a floor of 12. Speed 0 gives 24 +
    // 4.8 = 28.8 and 0.175 gives 24 - 12 = 12, while 0.5 would give -19.2 and is held at 12.
    const std::vector<std::pair<double, double>> cases = {{0.05, 24}, {0, 28.8}, {0.175, 12}, {0.5, 12}};
    for (auto [speed, fps] : cases) {
        s.speedStepper->set_value(speed);
        s.characterAnimSpeed();
        EXPECT_NEAR(s.character->animation()->curAnim->get_frameRate(), fps, 1e-9) << speed;
    }

    // With speed 0 retyping leaves the portrait as it was.
    s.speedStepper->set_value(0);
    // The change event is handed over directly, so the line itself takes speed 0 and not just the
    // stepper.
    s.getEvent(flixel::addons::ui::FlxUINumericStepper::CHANGE_EVENT, s.speedStepper.get(), {}, {});
    const auto before = s.character->animation()->curAnim;
    // 17 serves as a marker. Finding the same animation object still at 17 after SPACE shows that
    // retyping neither restarted the animation nor set its rate again.
    before->set_frameRate(17);
    game.press(Key::SPACE);
    EXPECT_EQ(s.character->animation()->curAnim, before);
    EXPECT_DOUBLE_EQ(before->get_frameRate(), 17);
}

TEST_F(DialogueEditor, TheBoxTakesThePortraitsSideAndTheAngryTick) {
    DialogueEditorState& s = open();
    struct Case {
        const char* portrait;
        bool angry;
        const char* anim;
        bool mirrored;
    };
    // The portrait's side picks the box family and the mirroring, and the tick picks the angry
    // variant: "gf" ticked gives "center-angry", "bf" ticked gives "angry" mirrored.
    for (const Case& c : {Case{"bf", false, "normal", true}, Case{"bf", true, "angry", true},
                          Case{"dad", false, "normal", false}, Case{"dad", true, "angry", false},
                          Case{"gf", false, "center", false}, Case{"gf", true, "center-angry", false}}) {
        onPortrait(s, c.portrait);
        s.angryCheckbox->set_checked(c.angry);
        s.angryCheckbox->callback();
        EXPECT_EQ(s.box->animation()->get_name(), c.anim) << c.portrait;
        EXPECT_EQ(s.box->flipX, c.mirrored) << c.portrait;
        // The record stores just the mood. The centred form is worked out from the portrait at
        // display time, so it must not leak into the saved boxState.
        EXPECT_EQ(s.currentLine().boxState(), c.angry ? "angry" : "normal");
    }
}

TEST_F(DialogueEditor, PAddsADefaultLineAfterTheCurrentOneAndORemovesIt) {
    DialogueEditorState& s = open();
    // Taken before the first line is edited. If a new line shared its data with the edited one,
    // "changed" or 0.3 would show up in the comparison below.
    const std::string fresh = core::Json::stringify(s.copyDefaultLine().data);
    s.currentLine().data.set("text", "changed");
    s.currentLine().data.set("speed", 0.3);

    game.press(Key::P);
    ASSERT_EQ(s.lineCount(), 2);
    EXPECT_EQ(s.curSelected, 1);
    EXPECT_EQ(core::Json::stringify(s.currentLine().data), fresh);
    EXPECT_EQ(s.selectedText->get_text(), "Line: (2 / 2) - Press A or D to scroll");
    EXPECT_EQ(s.lineInputText->get_text(), "coolswag");
    EXPECT_DOUBLE_EQ(s.speedStepper->get_value(), 0.05);
    EXPECT_FALSE(s.angryCheckbox->get_checked());

    game.press(Key::P); // three lines, the third selected
    // With the third of three lines removed, the selection goes to index 0 and not to the new last
    // line at index 1.
    game.press(Key::O);
    EXPECT_EQ(s.lineCount(), 2);
    EXPECT_EQ(s.curSelected, 0) << "removing the last line selects line 1";
    EXPECT_EQ(s.currentLine().text("text"), "changed");

    game.press(Key::O);
    game.press(Key::O);
    ASSERT_EQ(s.lineCount(), 1) << "the only line gives way to a default one";
    EXPECT_EQ(core::Json::stringify(s.currentLine().data), fresh);
    EXPECT_EQ(s.selectedText->get_text(), "Line: (1 / 1) - Press A or D to scroll");
}

TEST_F(DialogueEditor, LoadingKeepsTheLineNumberWhereItCanAndDropsOtherFiles) {
    DialogueEditorState& s = open();
    game.press(Key::P);
    game.press(Key::P);
    ASSERT_EQ(s.curSelected, 2);

    // Index 2 doesn't exist in a file of two lines, so the selection falls back to the first line,
    // not to the nearest one.
    load(s, lines({"two-1", "two-2"}));
    EXPECT_EQ(s.curSelected, 0);
    EXPECT_EQ(s.lineInputText->get_text(), "two-1");

    game.press(Key::P);
    game.press(Key::D);
    ASSERT_EQ(s.curSelected, 2);
    load(s, lines({"five-1", "five-2", "five-3", "five-4", "five-5"}));
    EXPECT_EQ(s.curSelected, 2);
    EXPECT_EQ(s.lineInputText->get_text(), "five-3");
    EXPECT_EQ(s.selectedText->get_text(), "Line: (3 / 5) - Press A or D to scroll");

    // Taken once for all the refused files: an empty list, a wrong key, a list with a non-object
    // entry and a dialogue that isn't a list. None may alter the record, move the selection or log
    // anything.
    const std::string before = core::Json::stringify(s.dialogueFile.data);
    for (const char* other : {R"({"dialogue": []})", R"({"lines": [{"text": "x"}]})",
                              R"({"dialogue": [{"text": "x"}, 3]})", R"({"dialogue": "x"})"}) {
        core::LogCapture log;
        load(s, other);
        EXPECT_EQ(core::Json::stringify(s.dialogueFile.data), before) << other;
        EXPECT_EQ(s.curSelected, 2) << other;
        EXPECT_TRUE(log.texts().empty()) << other;
    }
}

TEST_F(DialogueEditor, TheStepperHoldsItsRangeWhileTheLineKeepsItsOwnSpeed) {
    DialogueEditorState& s = open();
    load(s, R"({"dialogue": [{"portrait": "bf", "expression": "talk", "text": "slow", "boxState": "normal",
                 "speed": 0.8, "sound": ""}]})");
    // The stepper shows its upper limit of 0.5 for a speed of 0.8. Showing a line must not write
    // that limit back, or loading and saving would alter the file.
    EXPECT_DOUBLE_EQ(s.speedStepper->get_value(), 0.5);
    EXPECT_NE(saved(s).find("\"speed\": 0.8,"), std::string::npos);

    // The limit of 100 clicks ends the loop if the button has no effect, so the checks below fail
    // instead of the test hanging.
    for (int i = 0; i < 100 && s.speedStepper->get_value() > 0; ++i) {
        click(*s.speedStepper->button_minus);
    }
    EXPECT_DOUBLE_EQ(s.currentLine().speed().value_or(-1), 0);
    EXPECT_DOUBLE_EQ(s.daText->delay, 0);
    // The comma in the search text matters: without it "0.05" would match as well.
    EXPECT_NE(saved(s).find("\"speed\": 0,"), std::string::npos);
}

TEST_F(DialogueEditor, AnEmptiedSoundSilencesThePreviewUntilTheLineIsShownAgain) {
    DialogueEditorState& s = open();
    // The line's own sound is empty here, and showing the line replaces that with "dialogue" for
    // the preview alone. Emptying the field by hand sets the preview's sound directly and skips
    // the replacement.
    EXPECT_EQ(s.daText->sound, "dialogue");
    s.soundInputText->set_text("x");
    s.soundInputText->set_caretIndex(1);
    s.soundInputText->set_hasFocus(true);
    game.press(Key::BACKSPACE);
    EXPECT_EQ(s.daText->sound, "");
    EXPECT_EQ(s.currentLine().sound(), "");
    EXPECT_TRUE(s.daText->finishedText);

    s.soundInputText->set_hasFocus(false);
    game.press(Key::P);
    game.press(Key::A);
    EXPECT_EQ(s.curSelected, 0);
    EXPECT_EQ(s.daText->sound, "dialogue");
    EXPECT_EQ(s.currentLine().sound(), "");
}

TEST_F(DialogueEditor, TheDefaultDialogueSavesAsTwelveTabbedLines) {
    DialogueEditorState& s = open();
    EXPECT_EQ(saved(s), kDefaultSave);
    EXPECT_EQ(dialogs().requests().back().suggestedName, "dialogue.json");
}

TEST_F(DialogueEditor, SavedFilesReadBackAsTheEditorsRecordWithEveryKey) {
    DialogueEditorState& s = open();
    // The file lacks "sound" and carries "music" and "mood", keys the default dialogue doesn't
    // have. Loading has to fill in the first and saving has to keep the other two.
    load(s, R"({"music": "tune", "dialogue": [{"portrait": "bf", "expression": "talk", "boxState": "normal",
                 "text": "bell\u0007 and\ttab", "speed": 0.05, "mood": 3}]})");
    EXPECT_EQ(s.currentLine().sound(), "") << "a missing sound is filled in when the line is shown";
    game.press(Key::P);

    const std::string text = saved(s);
    EXPECT_NE(text.find("\\u0007"), std::string::npos) << text;
    EXPECT_NE(text.find("\"music\": \"tune\""), std::string::npos);
    EXPECT_NE(text.find("\"mood\": 3"), std::string::npos);
    EXPECT_TRUE(core::Json::tryParse(text)) << "the strict reader takes it";

    // Reads the file that saved() has just written at its default path, so the two paths must stay
    // the same.
    cutscenes::DialogueRecord read = cutscenes::DialogueBoxQuarv::parseDialogue("data/out/dialogue.json");
    EXPECT_EQ(core::Json::stringify(read.data), core::Json::stringify(s.dialogueFile.data));
    EXPECT_EQ(read.line(0).text("text"), "bell\a and\ttab");
}

TEST_F(DialogueEditor, EscapeLeavesForTheEditorsMenuAfterTheFramesOtherKeys) {
    DialogueEditorState& s = open();
    game.press(Key::P);
    game.hold(Key::ESCAPE);
    game.hold(Key::D);
    game.step();
    EXPECT_EQ(s.curSelected, 0) << "D still moved on in the leaving frame";
    EXPECT_TRUE(s.transitioning);
    // The keys are let go before the longer run, so the menu doesn't start with ESCAPE held down.
    game.release(Key::ESCAPE);
    game.release(Key::D);
    game.run(1.5);
    EXPECT_TRUE(game.stateIs<states::editors::MasterEditorMenu>());
}

} // namespace
