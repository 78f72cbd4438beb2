/*
 * Drives the dialogue portrait editor with simulated clicks, keys and file dialogs, and checks
 * both what is shown and what ends up in the portrait's JSON record. The fixture writes a portrait
 * with three animations before each test and open() boots the editor on it, so a test that wants
 * other content has to write it before calling open(). The input helpers step the game after
 * acting, because the editor reacts during frame updates. Entries and lists fetched from the
 * record are live handles that show later edits, while record() returns text that stays fixed for
 * before-and-after comparisons.
 */
#include "states/editors/DialogueCharacterEditorState.hpp"

#include "cutscenes/DialogueFixture.hpp"

#include "backend/DiscordClient.hpp"
#include "cutscenes/DialogueCharacter.hpp"
#include "objects/TypedAlphabet.hpp"
#include "states/editors/MasterEditorMenu.hpp"

#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxGame.hpp"
#include "flixel/FlxObject.hpp"
#include "flixel/addons/ui/FlxUICheckBox.hpp"
#include "flixel/addons/ui/FlxUIDropDownMenu.hpp"
#include "flixel/addons/ui/FlxUIInputText.hpp"
#include "flixel/addons/ui/FlxUINumericStepper.hpp"
#include "flixel/addons/ui/FlxUITabMenu.hpp"
#include "flixel/animation/FlxAnimation.hpp"
#include "flixel/animation/FlxAnimationController.hpp"
#include "flixel/group/FlxSpriteGroup.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/text/FlxText.hpp"
#include "flixel/ui/FlxButton.hpp"

#include "platform/App.hpp"
#include "platform/system/Clipboard.hpp"
#include "platform/system/FileDialogs.hpp"

#include "core/FileSystem.hpp"
#include "core/Json.hpp"
#include "core/Trace.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using flixel::FlxG;
using states::editors::DialogueCharacterEditorState;
namespace Key = flixel::input::keyboard::FlxKey;

// The default portrait for these tests: three expressions at zero offsets, and a key of its own.
const char* kPortrait = R"({"image": "portrait", "dialogue_pos": "left", "scale": 1, "no_antialiasing": false,
  "position": [0, 0], "author": "tests", "animations": [
    {"anim": "talk", "loop_name": "talk loop", "loop_offsets": [0, 0], "idle_name": "talk idle", "idle_offsets": [0, 0]},
    {"anim": "shout", "loop_name": "shout loop", "loop_offsets": [3, -2], "idle_name": "shout idle", "idle_offsets": [4, 5]},
    {"anim": "hum", "loop_name": "talk loop", "loop_offsets": [0, 0], "idle_name": "shout idle", "idle_offsets": [0, 0]}]})";

class PortraitEditor : public dialoguetest::DialogueTest {
  protected:
    // The base fixture is set up first, then the portrait is written, so the file is already in
    // place when a test boots the editor.
    void SetUp() override {
        DialogueTest::SetUp();
        writeContent("assets/shared/images/dialogue/bf.json", kPortrait);
    }

    // The 0.8 seconds let the opening settle before any input is sent. The returned reference is
    // to the running state, so it must not be used once the game has switched to another one.
    DialogueCharacterEditorState& open() {
        auto& s = game.boot<DialogueCharacterEditorState>();
        game.run(0.8);
        return s;
    }
    // The cast is unchecked: it relies on the test app having been built with the scripted
    // dialogs.
    platform::ScriptedFileDialogs& dialogs() {
        return static_cast<platform::ScriptedFileDialogs&>(game.game().app().fileDialogs());
    }
    // Aims at the middle of the object, taking its x and y as the place to click. The extra step
    // gives the editor a frame to act on the result.
    void click(const flixel::FlxObject& o) {
        game.click(o.x + o.width / 2, o.y + o.height / 2);
        game.step();
    }
    // A name that matches no button clicks nothing, and the assertion at the end reports it. That
    // assertion returns from this helper alone; the calling test carries on after a failure.
    void showTab(DialogueCharacterEditorState& s, const std::string& tab) {
        for (const auto& button : s.UI_mainbox->tabButtons())
            if (button->name == tab) click(*button);
        game.step(); // the screen sees the new tab in the frame after the click
        ASSERT_EQ(s.UI_mainbox->get_selected_tab_id(), tab);
    }
    // All keys are down together for the whole time. The step after the release lets the game see
    // them up, so that a later press of the same key counts as a new one.
    void holdFor(const std::vector<int>& keys, double seconds) {
        for (int k : keys)
            game.hold(k);
        game.run(seconds);
        for (int k : keys)
            game.release(k);
        game.step();
    }
    // Holds the keys together for a single frame, which is how a modifier such as Shift is
    // combined with a key that acts once per press.
    void chord(const std::vector<int>& keys) {
        for (int k : keys)
            game.hold(k);
        game.step();
        for (int k : keys)
            game.release(k);
        game.step();
    }
    // The dialog's answer is scripted before loadCharacter() asks for it, and the step afterwards
    // lets the outcome reach the editor.
    void load(DialogueCharacterEditorState& s, const std::string& json) {
        const std::string path = content.write("picked/portrait.json", json);
        dialogs().scriptSelect(path);
        s.loadCharacter();
        game.step();
    }
    // Being a string, the result is a snapshot: later edits to the record do not change it.
    static std::string record(const DialogueCharacterEditorState& s) {
        return core::Json::stringify(s.character->jsonFile.data);
    }
    // Looks the animation up by name in the character's map. The value shares the stored entry, so
    // a test can fetch it once and watch its offsets change.
    static core::Value entry(const DialogueCharacterEditorState& s, const std::string& name) {
        return s.character->dialogueAnimations.asMap().get(core::Value(name));
    }
    // Returns the value under the key as compact JSON, for example "[0,1]", so that an offset pair
    // is compared in one go.
    static std::string pair(const core::Value& e, const char* key) {
        return core::Json::stringify(e.get(key));
    }
};

TEST_F(PortraitEditor, OpensOnTheDefaultPortraitInThePreviewView) {
    DialogueCharacterEditorState& s = open();
    EXPECT_EQ(s.UI_mainbox->get_selected_tab_id(), "Character");
    EXPECT_EQ(s.daText->get_text(), "Lorem ipsum dolor sit amet");
    EXPECT_DOUBLE_EQ(s.daText->delay, 0.05);
    EXPECT_DOUBLE_EQ(s.daText->get_scaleX(), 0.7);
    EXPECT_DOUBLE_EQ(s.box->x, 70);
    EXPECT_DOUBLE_EQ(s.box->y, 370);
    EXPECT_DOUBLE_EQ(s.box->width, 180) << "90 % of the fixture bubble";
    EXPECT_EQ(s.tipText->get_text(), DialogueCharacterEditorState::TIP_TEXT_MAIN);
    // The counter shown is one higher than curAnim: index 0 of three reads "1 / 3".
    EXPECT_EQ(s.animText->get_text(), "Animation: talk (1 / 3) - Press W or S to scroll");
    EXPECT_EQ(s.ghostLoop->jsonFile.data, s.character->jsonFile.data) << "one record for all three";
    EXPECT_DOUBLE_EQ(s.ghostLoop->get_alpha(), 0);
    const auto presence = backend::DiscordClient::presence();
    EXPECT_EQ(presence.details, "Dialogue Character Editor");
    EXPECT_EQ(presence.state, "Editting: portrait");
}

TEST_F(PortraitEditor, EachSidePlacesThePortraitAndTheBoxAsTheDialogueBoxDoes) {
    DialogueCharacterEditorState& s = open();
    struct Case {
        flixel::addons::ui::FlxUICheckBox* box;
        const char* side;
        double x;
        const char* anim;
        bool mirrored;
    };
    // The expected places follow from this width and a position of [0, 0]: centred at 640 - 35 =
    // 605, right at 1280 - 70 - 100 = 1110, and left at a fixed -60.
    const double w = s.character->width;
    EXPECT_DOUBLE_EQ(w, 70) << "0.7 of the 100 px fixture cell";
    // The portrait starts on the left, so that side comes last; in this order each click really
    // changes the side.
    for (const Case& c : {Case{s.centerCheckbox.get(), "center", 640 - w / 2, "center", false},
                          Case{s.rightCheckbox.get(), "right", 1280 - w - 100, "normal", false},
                          Case{s.leftCheckbox.get(), "left", -60, "normal", true}}) {
        click(*c.box);
        EXPECT_EQ(s.character->jsonFile.dialogue_pos(), c.side);
        EXPECT_DOUBLE_EQ(s.character->x, c.x) << c.side;
        EXPECT_DOUBLE_EQ(s.character->y, 60) << c.side;
        EXPECT_EQ(s.box->animation()->get_name(), c.anim) << c.side;
        EXPECT_EQ(s.box->flipX, c.mirrored) << c.side;
        // The three booleans are added up: a sum of 1 means exactly one box is ticked, so choosing
        // a side has cleared the others.
        EXPECT_EQ(s.leftCheckbox->get_checked() + s.centerCheckbox->get_checked() +
                      s.rightCheckbox->get_checked(),
                  1);
        EXPECT_TRUE(c.box->get_checked()) << c.side;
    }
    click(*s.leftCheckbox);
    EXPECT_TRUE(s.leftCheckbox->get_checked()) << "a second click keeps the choice";
}

TEST_F(PortraitEditor, TheViewZoomsWithinItsRangeMovesWithJikLAndResets) {
    DialogueCharacterEditorState& s = open();
    // Five seconds is far longer than the zoom needs to reach its limit, so the exact comparisons
    // test the clamping at 0.1 and 1, not the zoom speed.
    holdFor({Key::Q}, 5);
    EXPECT_DOUBLE_EQ(s.camGame->zoom(), 0.1);
    holdFor({Key::E}, 5);
    EXPECT_DOUBLE_EQ(s.camGame->zoom(), 1);

    const double x0 = s.character->x;
    // Opposite keys held together cancel out, leaving the group where it was.
    holdFor({Key::J, Key::L}, 0.5);
    EXPECT_DOUBLE_EQ(s.mainGroup->x, 0);
    holdFor({Key::SHIFT, Key::J}, 1);
    EXPECT_NEAR(s.mainGroup->x, 1200, 1e-3);
    EXPECT_NEAR(s.character->x, x0 + 1200, 1e-3);
    EXPECT_NEAR(s.hudGroup->x, 1200, 1e-3) << "the box and line follow";
    // Without Shift, half a second covers 150 px, or 300 px a second: a quarter of the 1200 px
    // that Shift gave in one second above.
    holdFor({Key::K}, 0.5);
    EXPECT_NEAR(s.mainGroup->y, -150, 1e-3);

    // Zooms out again first, so that R has a changed zoom to restore as well as a moved group.
    holdFor({Key::Q}, 0.5);
    game.press(Key::R);
    EXPECT_DOUBLE_EQ(s.camGame->zoom(), 1);
    EXPECT_DOUBLE_EQ(s.mainGroup->x, 0);
    EXPECT_DOUBLE_EQ(s.mainGroup->y, 0);
}

TEST_F(PortraitEditor, AFocusedFieldOrAnOpenListTakesTheKeys) {
    DialogueCharacterEditorState& s = open();
    s.imageInputText->set_hasFocus(true);
    holdFor({Key::J}, 0.5);
    // While the field has focus, Escape must not leave the editor and J must not move the view;
    // Enter is the key that gives the focus up.
    game.press(Key::ESCAPE);
    EXPECT_DOUBLE_EQ(s.mainGroup->x, 0);
    EXPECT_TRUE(game.stateIs<DialogueCharacterEditorState>());
    game.press(Key::ENTER);
    EXPECT_FALSE(s.imageInputText->get_hasFocus());

    showTab(s, "Animations");
    click(*s.animationDropDown);
    ASSERT_TRUE(s.animationDropDown->isOpen());
    holdFor({Key::J}, 0.5);
    // On this tab A normally shifts the loop offset, so the unchanged [0,0] shows that the open
    // list holds back the offset keys as well as the view keys.
    game.press(Key::A);
    EXPECT_DOUBLE_EQ(s.mainGroup->x, 0);
    EXPECT_EQ(pair(entry(s, "talk"), "loop_offsets"), "[0,0]");

    // A list opened straight from typing keeps the volume keys off until it closes.
    click(*s.animationDropDown);
    ASSERT_FALSE(s.animationDropDown->isOpen());
    // The volume keys come back during an update, so a frame has to pass before they are checked.
    // Their being present here is the baseline for the steps that follow.
    game.step();
    ASSERT_FALSE(FlxG::sound->volumeUpKeys.empty());
    s.animationInputText->set_hasFocus(true);
    game.step();
    ASSERT_TRUE(FlxG::sound->volumeUpKeys.empty());
    click(*s.animationDropDown);
    ASSERT_TRUE(s.animationDropDown->isOpen());
    // With the focus gone, the open list is the one thing left to keep the volume keys off, which
    // is what the next check relies on.
    ASSERT_FALSE(s.animationInputText->get_hasFocus());
    game.step();
    EXPECT_TRUE(FlxG::sound->volumeUpKeys.empty());
    click(*s.animationDropDown);
    game.step();
    EXPECT_FALSE(FlxG::sound->volumeUpKeys.empty());
}

TEST_F(PortraitEditor, TheCharacterTabScrollsHidesAndShowsThePreview) {
    DialogueCharacterEditorState& s = open();
    // Scrolling wraps both ways: W from index 0 goes to 2, the last of three, and S from 2 goes
    // back to 0.
    game.press(Key::W);
    EXPECT_EQ(s.curAnim, 2);
    EXPECT_EQ(s.animText->get_text(), "Animation: hum (3 / 3) - Press W or S to scroll");
    EXPECT_EQ(s.character->animation()->curAnim->name, "hum");
    game.press(Key::S);
    EXPECT_EQ(s.curAnim, 0);

    // Which part plays depends on the line: the loop part while it types, the "-IDLE" part once it
    // is finished. Space later restarts the line, so the same animation returns to its loop part.
    s.daText->finishText();
    game.press(Key::S);
    EXPECT_EQ(s.character->animation()->curAnim->name, "shout-IDLE") << "the line is out: the idle part";

    game.press(Key::H);
    EXPECT_FALSE(s.hudGroup->visible);
    game.press(Key::R);
    EXPECT_TRUE(s.hudGroup->visible);

    game.press(Key::SPACE);
    EXPECT_FALSE(s.daText->finishedText);
    EXPECT_EQ(s.character->animation()->curAnim->name, "shout");
}

TEST_F(PortraitEditor, TheAnimationsTabShowsGhostsInThreeModesAndLeavingItRestartsTheLine) {
    DialogueCharacterEditorState& s = open();
    // Index 1 is chosen because it is not the default: if leaving the tab reset the selection, the
    // checks at the end would see 0.
    game.press(Key::S);
    ASSERT_EQ(s.curAnim, 1);
    // The line is finished by hand so that its typing again after the tab change can be noticed.
    s.daText->finishText();

    showTab(s, "Animations");
    EXPECT_DOUBLE_EQ(s.mainGroup->get_alpha(), 0);
    EXPECT_EQ(s.tipText->get_text(), DialogueCharacterEditorState::TIP_TEXT_OFFSET);
    EXPECT_TRUE(s.offsetLoopText->visible);
    EXPECT_FALSE(s.animText->visible);
    struct Mode {
        bool loopShown;
        double loopAlpha;
        bool idleShown;
        double idleAlpha;
    };
    // Both ghosts faint, idle alone, loop alone, then both again. A hidden ghost is expected at
    // 0.6 and the one shown alone at 1.
    const std::vector<Mode> modes = {
        {true, 0.6, true, 0.6}, {false, 0.6, true, 1}, {true, 1, false, 0.6}, {true, 0.6, true, 0.6}};
    for (std::size_t i = 0; i < modes.size(); ++i) {
        // The first row is the state on entering the tab, without a press; the third press must
        // wrap round to it.
        if (i > 0) game.press(Key::H);
        EXPECT_EQ(s.ghostLoop->visible, modes[i].loopShown) << i;
        EXPECT_EQ(s.ghostIdle->visible, modes[i].idleShown) << i;
        EXPECT_DOUBLE_EQ(s.ghostLoop->get_alpha(), modes[i].loopAlpha) << i;
        EXPECT_DOUBLE_EQ(s.ghostIdle->get_alpha(), modes[i].idleAlpha) << i;
    }
    game.press(Key::W); // an offset key here, not a scroll
    EXPECT_EQ(s.curAnim, 1);

    showTab(s, "Character");
    EXPECT_FALSE(s.daText->finishedText) << "the line types again";
    EXPECT_EQ(s.curAnim, 1);
    EXPECT_EQ(s.animText->get_text(), "Animation: shout (2 / 3) - Press W or S to scroll");
    EXPECT_DOUBLE_EQ(s.ghostLoop->get_alpha(), 0);
    EXPECT_DOUBLE_EQ(s.mainGroup->get_alpha(), 1);
    EXPECT_EQ(s.currentGhosts, 0);
}

TEST_F(PortraitEditor, OffsetKeysMoveOneStepPerPressTenWithShift) {
    DialogueCharacterEditorState& s = open();
    showTab(s, "Animations");
    ASSERT_EQ(s.curSelectedAnim, "talk");
    // Fetched once and read after each key: the edits have to change this very entry in place, not
    // replace it with a new one.
    const core::Value talk = entry(s, "talk");

    game.press(Key::A);
    EXPECT_EQ(pair(talk, "loop_offsets"), "[1,0]");
    EXPECT_DOUBLE_EQ(s.ghostLoop->offset->x, 1) << "drawn one pixel further left";
    // Traced through: 1 from the first press, plus 10 with Shift makes 11, and D takes one off for
    // 10. The arrow keys work on the idle pair and leave the loop pair alone.
    chord({Key::SHIFT, Key::A});
    EXPECT_EQ(pair(talk, "loop_offsets"), "[11,0]");
    game.press(Key::D);
    EXPECT_EQ(pair(talk, "loop_offsets"), "[10,0]");
    game.press(Key::UP);
    EXPECT_EQ(pair(talk, "idle_offsets"), "[0,1]");
    EXPECT_DOUBLE_EQ(s.ghostIdle->offset->y, 1);
    EXPECT_EQ(s.offsetLoopText->get_text(), "Loop: [10,0]");
    EXPECT_EQ(s.offsetIdleText->get_text(), "Idle: [0,1]");

    holdFor({Key::A}, 0.5);
    EXPECT_EQ(pair(talk, "loop_offsets"), "[11,0]") << "a held key moves once";
    EXPECT_EQ(pair(s.character->jsonFile.animations().at(0), "loop_offsets"), "[11,0]")
        << "the record's own entry";
}

TEST_F(PortraitEditor, AddUpdateAndRemoveEditTheRecordsAnimations) {
    DialogueCharacterEditorState& s = open();
    showTab(s, "Animations");
    // The argument is the animation's index written as text, so "1" picks "shout", the second
    // entry.
    s.chooseAnimation("1");
    EXPECT_EQ(s.offsetLoopText->get_text(), "Loop: [3,-2]");
    EXPECT_EQ(s.animationInputText->get_text(), "shout");
    EXPECT_EQ(s.ghostIdle->animation()->curAnim->name, "shout-IDLE");
    // The list is put on an entry other than the first, so that the label check after adding can
    // tell a kept selection from one reset to the top.
    s.animationDropDown->set_selectedId("1");
    const std::string label = s.animationDropDown->get_selectedLabel();

    // The spaces round the name are trimmed before it is stored. Loop and idle names are kept as
    // typed, as the later " new loop" shows.
    s.animationInputText->set_text(" wave ");
    s.loopInputText->set_text("talk loop");
    s.idleInputText->set_text("talk idle");
    s.addOrUpdateAnimation();
    // This handle follows the record: the same variable shows four entries after the add and three
    // after the removal.
    const core::Value list = s.character->jsonFile.animations();
    ASSERT_EQ(list.length(), 4);
    EXPECT_EQ(core::Json::stringify(list.at(3)),
              R"({"anim":"wave","loop_name":"talk loop","loop_offsets":[0,0],)"
              R"("idle_name":"talk idle","idle_offsets":[0,0]})");
    EXPECT_EQ(s.animationArray.back(), "wave");
    EXPECT_EQ(s.animationDropDown->get_selectedLabel(), label);
    EXPECT_EQ(s.curSelectedAnim, "shout");

    // A name already in the record updates that entry in place: the new loop and idle names go in,
    // while the offsets [3,-2] and [4,5] survive and the length stays at 4.
    s.animationInputText->set_text("shout");
    s.loopInputText->set_text(" new loop");
    s.idleInputText->set_text("new idle");
    s.addOrUpdateAnimation();
    EXPECT_EQ(core::Json::stringify(list.at(1)),
              R"({"anim":"shout","loop_name":" new loop","loop_offsets":[3,-2],)"
              R"("idle_name":"new idle","idle_offsets":[4,5]})");
    EXPECT_EQ(list.length(), 4);

    s.animationInputText->set_text("shout");
    s.removeAnimation();
    EXPECT_EQ(list.length(), 3);
    EXPECT_EQ(s.ghostLoop->animation()->curAnim->name, "talk") << "the ghosts go to the first one left";
    EXPECT_EQ(s.animationInputText->get_text(), "");
    EXPECT_EQ(s.loopInputText->get_text(), "");
    EXPECT_EQ(s.idleInputText->get_text(), "");

    // Removal goes by the name typed in the field; one that matches no animation must leave the
    // record untouched.
    s.animationInputText->set_text("nobody");
    const std::string before = record(s);
    s.removeAnimation();
    EXPECT_EQ(record(s), before);
}

TEST_F(PortraitEditor, TheCharacterTabEditsPositionAtOnceAndTheImageOnReload) {
    DialogueCharacterEditorState& s = open();
    const double x0 = s.character->x;
    // Each click adds 10, so three give 30, and the portrait moves by the same amount without a
    // reload.
    for (int i = 0; i < 3; ++i)
        click(*s.xStepper->button_plus);
    EXPECT_EQ(pair(s.character->jsonFile.data, "position"), "[30,0]");
    EXPECT_DOUBLE_EQ(s.character->x, x0 + 30);

    const auto frames = s.character->get_frames();
    // Typed text goes to the focused field, so focus is needed here; it is dropped again before
    // the reload.
    s.imageInputText->set_hasFocus(true);
    game.typeText("2");
    EXPECT_EQ(s.character->jsonFile.image(), "portrait2");
    EXPECT_EQ(s.character->get_frames(), frames) << "the picture waits for Reload Image";
    s.imageInputText->set_hasFocus(false);
    s.reloadCharacter();
    EXPECT_NE(s.character->get_frames(), frames);

    click(*s.noAntialiasingCheckbox);
    EXPECT_EQ(s.character->jsonFile.data.get("no_antialiasing"), core::Value(true));
    EXPECT_FALSE(s.character->antialiasing);
}

// The proposal takes the text before the underscore, drops the spaces, lowers the case and adds
// ".json". With nothing before the underscore, as in "_x", the extension alone remains.
TEST_F(PortraitEditor, TheSaveDialogProposesANameFromTheImage) {
    for (auto [image, name] : std::vector<std::pair<std::string, std::string>>{
             {"Bob_happy", "bob.json"}, {" Big Guy_1", "bigguy.json"}, {"gf", "gf.json"}, {"_x", ".json"}})
        EXPECT_EQ(DialogueCharacterEditorState::proposedFileName(image), name) << image;
}

TEST_F(PortraitEditor, LoadingTakesOnlyPortraitFiles) {
    DialogueCharacterEditorState& s = open();
    const std::string before = record(s);
    core::LogCapture log;
    // An empty animation list is enough to have the file refused, silently: the record stays the
    // same and nothing is logged.
    load(s, R"({"image": "portrait", "animations": []})");
    EXPECT_EQ(record(s), before);
    EXPECT_TRUE(log.texts().empty());

    load(s, R"({"image": "portrait", "dialogue_pos": "right", "scale": 2, "no_antialiasing": true,
                "position": [5, 6], "animations": [
                {"anim": "shout", "loop_name": "shout loop", "loop_offsets": [0, 0], "idle_name": "shout idle",
                 "idle_offsets": [0, 0]}]})");
    EXPECT_TRUE(log.contains("Successfully loaded file: portrait"));
    EXPECT_EQ(s.imageInputText->get_text(), "portrait");
    EXPECT_DOUBLE_EQ(s.scaleStepper->get_value(), 2);
    EXPECT_DOUBLE_EQ(s.xStepper->get_value(), 5);
    EXPECT_DOUBLE_EQ(s.yStepper->get_value(), 6);
    EXPECT_TRUE(s.rightCheckbox->get_checked());
    EXPECT_FALSE(s.leftCheckbox->get_checked());
    EXPECT_EQ(s.character->animation()->curAnim->name, "shout");
    EXPECT_EQ(s.curSelectedAnim, "shout");
    EXPECT_EQ(s.animationArray, std::vector<std::string>{"shout"});
    EXPECT_FALSE(s.noAntialiasingCheckbox->get_checked()) << "the tick stays as it was";
    // The width is 70 px at scale 1, so scale 2 gives 140. The right-hand place then becomes 1280
    // - 140 - 100 = 1040, plus the file's x offset of 5.
    EXPECT_DOUBLE_EQ(s.character->width, 140);
    EXPECT_DOUBLE_EQ(s.character->x, 1280 - 140 - 100 + 5);
}

TEST_F(PortraitEditor, APortraitWithoutAnimationsStillTakesEveryKey) {
    // Replaces the portrait that SetUp wrote, and must therefore come before open().
    writeContent(
        "assets/shared/images/dialogue/bf.json",
        R"({"image": "portrait", "dialogue_pos": "center", "scale": 1, "position": [0, 0], "animations": []})");
    DialogueCharacterEditorState& s = open();
    // With no animations the array still holds one empty name, which gives the drop-down its
    // single item; choosing that item and pressing the keys below must all leave the record alone.
    EXPECT_EQ(s.animationArray, std::vector<std::string>{""});
    ASSERT_EQ(s.animationDropDown->items().size(), 1u);
    EXPECT_EQ(s.animText->get_text(), "ERROR! NO ANIMATIONS FOUND");
    const std::string before = record(s);
    s.chooseAnimation("0");
    for (int key : {Key::SPACE, Key::W, Key::S})
        game.press(key);
    showTab(s, "Animations");
    game.press(Key::A);
    showTab(s, "Character");
    EXPECT_EQ(s.animText->get_text(), "ERROR! NO ANIMATIONS FOUND");
    EXPECT_EQ(record(s), before);
}

TEST_F(PortraitEditor, ASavedPortraitReadsBackAsTheEditorsRecord) {
    DialogueCharacterEditorState& s = open();
    // One step down takes y from 0 to -10, and one step up takes the scale from 1 to 1.05.
    click(*s.yStepper->button_minus);
    click(*s.scaleStepper->button_plus);
    // The target lies in the portrait folder so that the reader below can find it by the bare name
    // "saved".
    const std::string path = content.write("assets/shared/images/dialogue/saved.json", "");
    dialogs().scriptSelect(path);
    s.saveCharacter();
    game.step();
    EXPECT_EQ(dialogs().requests().back().suggestedName, "portrait.json");

    // If the file cannot be read the text is empty, so the searches below fail as ordinary
    // expectations.
    const std::string text = core::FileSystem::getContent(path).value_or("");
    // The space after the colon belongs to the saved file's layout; the stringified records
    // compared further down are compact, without it.
    EXPECT_NE(text.find("\"scale\": 1.05"), std::string::npos) << text;
    EXPECT_NE(text.find("\"author\": \"tests\""), std::string::npos);
    // A fresh character reads the file back, so the comparison covers what was written to disk and
    // not the editor's own memory.
    cutscenes::DialogueCharacter reader;
    reader.reloadCharacterJson("saved");
    EXPECT_EQ(core::Json::stringify(reader.jsonFile.data), record(s));
    EXPECT_EQ(pair(reader.jsonFile.data, "position"), "[0,-10]");
}

TEST_F(PortraitEditor, ClipboardAddAppendsThePastedTextOnOneLine) {
    open();
    game.game().app().clipboard().setText("talk\nloop\r\n");
    // A trailing "v" or "V", the letter typed by the paste shortcut, is dropped before the
    // clipboard text is added; without one the text is kept whole. Line breaks in the pasted text
    // are removed, so "talk\nloop\r\n" becomes "talkloop".
    EXPECT_EQ(DialogueCharacterEditorState::ClipboardAdd("v"), "talkloop");
    EXPECT_EQ(DialogueCharacterEditorState::ClipboardAdd("bf V"), "bf talkloop");
    EXPECT_EQ(DialogueCharacterEditorState::ClipboardAdd("bf "), "bf talkloop");
}

TEST_F(PortraitEditor, EscapeLeavesForTheEditorsMenu) {
    DialogueCharacterEditorState& s = open();
    game.press(Key::ESCAPE);
    // Read straight after the key press, while the editor is still the running state. The 1.5
    // seconds that follow let the transition finish, after which s is no longer used.
    EXPECT_TRUE(s.transitioning);
    game.run(1.5);
    EXPECT_TRUE(game.stateIs<states::editors::MasterEditorMenu>());
}

} // namespace
