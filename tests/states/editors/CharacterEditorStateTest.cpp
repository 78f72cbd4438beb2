/*
 * Drives the character editor with simulated keys, mouse moves and typed text, then reads the
 * editor's own fields to see what changed. Most tests open an editor through the shared fixture,
 * on a named character or on a small one with three animations, and step the game so that input
 * takes effect. An offset edit has to show up in several places at once: on the sprite, in the
 * animation record and in the list line at the top left, so the tests often compare more than one
 * of them. Records, list lines and the current index share one order, which is why positions are
 * compared as well as values. Some tests call editor methods directly, and the last one goes from
 * a running song into the editor and back.
 */
#include "states/editors/CharacterEditorTestSupport.hpp"

#include "backend/DiscordClient.hpp"
#include "backend/Mods.hpp"
#include "backend/Song.hpp"
#include "objects/Bar.hpp"
#include "objects/Character.hpp"
#include "objects/HealthIcon.hpp"
#include "states/PlayState.hpp"
#include "states/editors/MasterEditorMenu.hpp"

#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/addons/ui/FlxUICheckBox.hpp"
#include "flixel/addons/ui/FlxUIDropDownMenu.hpp"
#include "flixel/addons/ui/FlxUIInputText.hpp"
#include "flixel/addons/ui/FlxUINumericStepper.hpp"
#include "flixel/addons/ui/FlxUITabMenu.hpp"
#include "flixel/animation/FlxAnimation.hpp"
#include "flixel/animation/FlxAnimationController.hpp"
#include "flixel/group/FlxSpriteGroup.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/input/mouse/FlxMouse.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/text/FlxText.hpp"
#include "flxanimate/FlxAnimate.hpp"

#include "core/Trace.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using charactereditortest::CharacterEditorFixture;
using charactereditortest::kThreeAnims;
using flixel::FlxG;
using states::editors::CharacterEditorState;
namespace Key = flixel::input::keyboard::FlxKey;

using charactereditortest::nums;
using charactereditortest::Nums;

// Returns the texts in group order. Lines no longer needed stay in the group with exists switched
// off, so by default they are skipped; otherwise a shortened list would still report its old
// entries. Null slots are skipped too.
std::vector<std::string> lineTexts(const CharacterEditorState& e, bool aliveOnly = true) {
    std::vector<std::string> out;
    for (const auto& line : e.animsTxtGroup->members)
        if (line && (!aliveOnly || line->exists)) out.push_back(line->get_text());
    return out;
}

// TEST_F takes the suite name from the class, so this empty subclass only gives the tests the name
// CharacterEditor.
class CharacterEditor : public CharacterEditorFixture {};

// ---- the screen ----------------------------------------------------------------------------

TEST_F(CharacterEditor, OpensOnTheDefaultCharacterWithItsBackdropPanelsAndHud) {
    // Built directly and never opened, so this looks at the constructor's default arguments alone.
    CharacterEditorState byDefault;
    EXPECT_EQ(byDefault._char, "bf");
    EXPECT_TRUE(byDefault._goToPlayState);

    CharacterEditorState& e = open();
    ASSERT_TRUE(e.character);
    EXPECT_EQ(e.character->curCharacter, "bf");
    EXPECT_TRUE(e.character->isPlayer);
    EXPECT_TRUE(e.character->debugMode);
    EXPECT_TRUE(FlxG::mouse->visible());

    // The x values 100 and 770 are the same two at which an unshifted character stands on the
    // opponent's and on the player's side.
    ASSERT_EQ(e.silhouettes->length(), 2);
    EXPECT_DOUBLE_EQ(e.silhouettes->members()[0]->x, 100);
    EXPECT_DOUBLE_EQ(e.silhouettes->members()[0]->y, 100);
    EXPECT_DOUBLE_EQ(e.silhouettes->members()[1]->x, 770);
    EXPECT_DOUBLE_EQ(e.silhouettes->members()[1]->y, 450);
    // A width above zero shows that the graphic was really made; a sprite with no image could
    // still pass the position checks above.
    for (const auto& s : e.silhouettes->members()) {
        EXPECT_DOUBLE_EQ(s->get_alpha(), 0.25);
        EXPECT_GT(s->width, 0) << "the silhouettes are generated";
    }
    EXPECT_DOUBLE_EQ(e.cameraFollowPointer->width, 40);
    EXPECT_DOUBLE_EQ(e.cameraFollowPointer->height, 40);

    EXPECT_EQ(e.UI_box->get_selected_tab_id(), "Settings");
    EXPECT_EQ(e.UI_characterbox->get_selected_tab_id(), "Character");
    std::vector<std::string> tabs;
    for (const auto* menu : {e.UI_box.get(), e.UI_characterbox.get()})
        for (const auto& b : menu->tabButtons())
            tabs.push_back(b->get_text());
    EXPECT_EQ(tabs, (std::vector<std::string>{"Ghost", "Settings", "Animations", "Character"}));
    // The lower box hangs directly under the upper one and starts 100 px further left, so its
    // place has to be worked out after the upper box has its height.
    EXPECT_DOUBLE_EQ(e.UI_characterbox->x, e.UI_box->x - 100);
    EXPECT_DOUBLE_EQ(e.UI_characterbox->y, e.UI_box->y + e.UI_box->get_height());
    EXPECT_EQ(e.cameraZoomText->get_text(), "Zoom: 1x");

    // The help: 35 texts (blank rows too), spaced 16 px from the centred place of a line.
    ASSERT_EQ(e.helpTexts->length(), 35);
    const auto& first = e.helpTexts->members().front();
    const auto& last = e.helpTexts->members().back();
    EXPECT_EQ(static_cast<flixel::text::FlxText&>(*first).get_text(), "CAMERA");
    EXPECT_EQ(static_cast<flixel::text::FlxText&>(*last).get_text(), "Hold Control - Move camera 4x slower");
    // The offsets are multiples of the 16 px row: -296 is -18.5 x 16 and 280 is 17.5 x 16. That
    // makes 36 steps from first to last, or 37 rows, for 35 texts, so two rows take up space
    // without a text of their own.
    const double centred = (FlxG::height - first->height) / 2;
    EXPECT_DOUBLE_EQ(first->y, centred - 296);
    EXPECT_DOUBLE_EQ(last->y, centred + 280);
    EXPECT_FALSE(e.helpBg->visible);
    EXPECT_FALSE(first->visible);

    // HUD objects draw on the HUD camera only; the world on the editor camera.
    const flixel::FlxBasic* hud[] = {e.healthBar.get(),
                                     e.healthBar->leftBar.get(),
                                     e.healthIcon.get(),
                                     e.cameraZoomText.get(),
                                     e.frameAdvanceText.get(),
                                     e.helpBg.get(),
                                     first.get(),
                                     e.UI_box.get(),
                                     e.UI_characterbox.get(),
                                     e.animsTxtGroup->members[0].get()};
    // The count matters as much as the camera: an object listed on two cameras would be drawn
    // twice, once moving with the pan and zoom.
    for (const flixel::FlxBasic* b : hud) {
        ASSERT_EQ(b->getCameras().size(), 1u);
        EXPECT_EQ(b->getCameras()[0], e.camHUD.get());
    }
    EXPECT_EQ(e.character->getCamera(), FlxG::camera);
    EXPECT_EQ(FlxG::camera, e.camEditor);

    // The view starts centred on the cross-hair.
    auto mid = e.cameraFollowPointer->getMidpoint();
    // Scroll is the world point at the view's top left corner, so centring on a point means taking
    // off half the screen size on each axis.
    EXPECT_DOUBLE_EQ(FlxG::camera->scroll->x, mid->x - FlxG::width / 2.0);
    EXPECT_DOUBLE_EQ(FlxG::camera->scroll->y, mid->y - FlxG::height / 2.0);

    EXPECT_EQ(backend::DiscordClient::presence().details, "Character Editor");
    EXPECT_EQ(backend::DiscordClient::presence().state, "Character: bf");
    EXPECT_EQ(backend::DiscordClient::presence().smallImageKey, "bf");
}

TEST_F(CharacterEditor, EscapeLeavesForWhereTheEditorWasOpenedFrom) {
    // The second round ends in the play state, so a song is put into its static field before the
    // loop starts.
    states::PlayState::SONG = backend::Song::loadFromJson("tindlewop");
    for (bool toPlay : {false, true}) {
        SCOPED_TRACE(toPlay ? "from the play state" : "from the editors menu");
        open("bf", toPlay);
        // Cleared after opening, so music found after the key press can only have been started by
        // leaving the editor.
        FlxG::sound->music = nullptr;
        game.press(Key::ESCAPE);
        // The pointer and the music are checked right after the press, before the time run below
        // in which the state switch goes through.
        EXPECT_FALSE(FlxG::mouse->visible());
        if (toPlay) {
            EXPECT_EQ(FlxG::sound->music, nullptr) << "no menu music into the play state";
        } else {
            ASSERT_TRUE(FlxG::sound->music);
            EXPECT_TRUE(FlxG::sound->music->get_looped());
            EXPECT_DOUBLE_EQ(FlxG::sound->music->get_volume(), 1);
        }
        game.run(0.1);
        EXPECT_EQ(game.stateIs<states::PlayState>(), toPlay);
        EXPECT_EQ(game.stateIs<states::editors::MasterEditorMenu>(), !toPlay);
    }
}

// Escape has two meanings here. While the help is open it closes the help and must not also leave;
// only a later press, with the help hidden, goes back to the menu.
TEST_F(CharacterEditor, WithTheHelpShownEscapeOnlyHidesIt) {
    CharacterEditorState& e = open();
    game.press(Key::F1);
    EXPECT_TRUE(e.helpBg->visible);
    EXPECT_TRUE(e.helpTexts->members()[0]->visible);
    game.press(Key::ESCAPE);
    EXPECT_FALSE(e.helpBg->visible);
    EXPECT_FALSE(e.helpTexts->members()[0]->visible);
    // A further step gives a wrongly requested switch the time to happen. Comparing addresses also
    // rules out a fresh editor having taken this one's place.
    game.step();
    EXPECT_EQ(game.state<CharacterEditorState>(), &e);
    game.press(Key::F12);
    EXPECT_FALSE(e.silhouettes->visible);
    game.press(Key::F12);
    EXPECT_TRUE(e.silhouettes->visible);
    game.press(Key::ESCAPE);
    game.run(0.1);
    EXPECT_TRUE(game.stateIs<states::editors::MasterEditorMenu>());
}

// A name starting with "bf" puts the character on the player's side, at x 770 instead of 100, and
// the file's position is added: 770 - 20 = 750 and 100 + 35 = 135. The cross-hair is measured from
// the character's midpoint, and the camera's x is mirrored by side: 150 + 10 = 160 for the
// opponent, -100 - 10 = -110 for the player. The y is -100 - 5 = -105 for both.
TEST_F(CharacterEditor, TheCharacterStandsOnItsSideWithTheCrossHairAtItsCameraPoint) {
    struct Case {
        const char* name;
        const char* extra;
        double x, y;
        double pointerDx, pointerDy;
    };
    const Case cases[] = {
        {"placed", R"("position": [0, 0], )", 100, 100, 150, -100},
        {"bf-placed", R"("position": [0, 0], )", 770, 100, -100, -100},
        {"shifted", R"("position": [-20, 35], "camera_position": [10, -5], )", 80, 135, 160, -105},
        {"bf-shifted", R"("position": [-20, 35], "camera_position": [10, -5], )", 750, 135, -110, -105},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        character(c.name, "[]", c.extra);
        CharacterEditorState& e = open(c.name);
        EXPECT_DOUBLE_EQ(e.character->x, c.x);
        EXPECT_DOUBLE_EQ(e.character->y, c.y);
        auto mid = e.character->getMidpoint();
        // The distances run from the character's midpoint to the cross-hair's top left corner, not
        // to its centre, which lies 20 px further along each axis.
        EXPECT_DOUBLE_EQ(e.cameraFollowPointer->x, mid->x + c.pointerDx);
        EXPECT_DOUBLE_EQ(e.cameraFollowPointer->y, mid->y + c.pointerDy);
    }
}

// Each channel is limited to 0 to 255 on its own: 300 becomes FF, -5 becomes 00 and 128 stays 80.
// Without the limit an out-of-range channel could spill into its neighbours when the colour is
// packed.
TEST_F(CharacterEditor, TheHealthColourIsClampedIntoTheBar) {
    character("tinted", "[]", R"("healthbar_colors": [300, -5, 128], )");
    CharacterEditorState& e = open("tinted");
    EXPECT_EQ(e.healthBar->leftBar->get_color().argb(), 0xFFFF0080u);
    EXPECT_EQ(e.healthBar->rightBar->get_color().argb(), 0xFFFF0080u);
}

// ---- keys and mouse --------------------------------------------------------------------------

TEST_F(CharacterEditor, TypingInAFieldKeepsTheEditorKeysAndVolumeKeysOff) {
    CharacterEditorState& e = poser();
    // A copy, because the editor empties the live list while a field has the focus; the copy is
    // what the restored list is compared with at the end.
    const auto volumeUp = FlxG::sound->volumeUpKeys;
    ASSERT_FALSE(volumeUp.empty());
    e.animationInputText->set_hasFocus(true);
    const double offsetX = e.character->offset->x;
    // In the editor these keys change the animation, move the offset, leave or open the help, so
    // one that slipped through would show in the checks after the loop.
    for (int key : {Key::W, Key::S, Key::LEFT, Key::UP, Key::ESCAPE, Key::F1}) {
        game.press(key);
        EXPECT_TRUE(FlxG::sound->volumeUpKeys.empty());
    }
    game.run(0.2);
    EXPECT_EQ(e.curAnim, 0);
    EXPECT_DOUBLE_EQ(e.character->offset->x, offsetX);
    EXPECT_FALSE(e.helpBg->visible);
    EXPECT_EQ(game.state<CharacterEditorState>(), &e);

    // Taking the focus away does not bring the volume keys back by itself. The editor does that on
    // its next update, hence the step before the comparison.
    e.animationInputText->set_hasFocus(false);
    game.step();
    EXPECT_EQ(FlxG::sound->volumeUpKeys, volumeUp);
    game.press(Key::S);
    EXPECT_EQ(e.curAnim, 1);
}

TEST_F(CharacterEditor, TypingANumberIntoAStepperIsTypingNotKeys) {
    CharacterEditorState& e = poser();
    // Minus and zero are among flixel's default volume keys, for quieter and mute. Starting at 0.5
    // leaves room for a change either way to be noticed.
    FlxG::sound->set_volume(0.5);
    auto& field = *e.positionXStepper->text_field;
    field.set_hasFocus(true);
    field.set_text("");
    // Each key is held while its character is typed, as on a real keyboard, so the editor sees the
    // key state and the text together.
    for (auto [key, text] : {std::pair{Key::MINUS, "-"}, {Key::ONE, "1"}, {Key::ZERO, "0"}}) {
        game.hold(key);
        game.typeText(text);
        game.release(key);
        game.step();
    }
    for (int key : {Key::S, Key::ESCAPE})
        game.press(key);
    game.step();
    EXPECT_DOUBLE_EQ(FlxG::sound->get_volume(), 0.5);
    EXPECT_FALSE(FlxG::sound->get_muted());
    EXPECT_EQ(e.curAnim, 0);
    EXPECT_EQ(game.state<CharacterEditorState>(), &e);

    // Enter both commits and drops the focus: the typed "-10" reaches the character's position
    // only now. The step after it lets a frame pass without focus before S is tried as an editor
    // key again.
    game.press(Key::ENTER);
    EXPECT_FALSE(field.get_hasFocus());
    EXPECT_EQ(nums(e.character->positionArray).at(0), -10);
    game.step();
    game.press(Key::S);
    EXPECT_EQ(e.curAnim, 1);
}

// The base speed is 500 px a second. Shift multiplies it by 4 (2000), Control divides it by 4
// (125), and both together cancel out to 500 again.
TEST_F(CharacterEditor, PanningAndZoomFollowTheModifierKeys) {
    struct Pan {
        std::vector<int> keys;
        double dx;
    };
    const Pan pans[] = {{{Key::J}, -500},
                        {{Key::J, Key::SHIFT}, -2000},
                        {{Key::J, Key::CONTROL}, -125},
                        {{Key::J, Key::SHIFT, Key::CONTROL}, -500},
                        {{Key::L}, 500}};
    CharacterEditorState& e = open();
    for (const Pan& p : pans) {
        const double before = FlxG::camera->scroll->x;
        holdFor(p.keys, 1.0);
        EXPECT_NEAR(FlxG::camera->scroll->x - before, p.dx, 1e-3) << p.keys.size();
    }
    const double y = FlxG::camera->scroll->y;
    // Half a second at the base speed: 500 x 0.5 = 250, downwards because y grows down the screen.
    holdFor({Key::K}, 0.5);
    EXPECT_NEAR(FlxG::camera->scroll->y - y, 250, 1e-3);

    // Starting just short of each limit and holding well past it makes the zoom run into the
    // clamp. The exact comparison with 3 and 0.1 fails if it merely stops nearby.
    FlxG::camera->setZoom(2.9);
    holdFor({Key::E}, 1.0);
    EXPECT_DOUBLE_EQ(FlxG::camera->zoom(), 3);
    EXPECT_EQ(e.cameraZoomText->get_text(), "Zoom: 3x");
    FlxG::camera->setZoom(0.12);
    holdFor({Key::Q}, 2.0);
    EXPECT_DOUBLE_EQ(FlxG::camera->zoom(), 0.1);
    EXPECT_EQ(e.cameraZoomText->get_text(), "Zoom: 0.1x");

    // Control+R resets the offset, not the zoom; R alone resets the zoom.
    e.character->offset->set(5, 5);
    chord({Key::CONTROL, Key::R});
    EXPECT_DOUBLE_EQ(FlxG::camera->zoom(), 0.1);
    EXPECT_DOUBLE_EQ(e.character->offset->x, 0);
    game.press(Key::R);
    EXPECT_DOUBLE_EQ(FlxG::camera->zoom(), 1);
    EXPECT_EQ(e.cameraZoomText->get_text(), "Zoom: 1x");
}

// W goes backwards and S forwards. With three animations, W from index 0 wraps to 2 and S from 2
// wraps to 0. The green line has to move along with the index, and the line left behind has to
// turn white again.
TEST_F(CharacterEditor, WAndSStepThroughTheAnimationsWrapping) {
    CharacterEditorState& e = poser();
    game.press(Key::W);
    EXPECT_EQ(e.curAnim, 2);
    EXPECT_EQ(e.character->getAnimationName(), "singDOWN");
    EXPECT_EQ(e.animsTxtGroup->members[2]->get_color().argb(), 0xFF00FF00u);
    EXPECT_EQ(e.animsTxtGroup->members[0]->get_color().argb(), 0xFFFFFFFFu);
    game.press(Key::S);
    EXPECT_EQ(e.curAnim, 0);
    EXPECT_EQ(e.character->getAnimationName(), "idle");
    EXPECT_DOUBLE_EQ(e.character->offset->x, 5) << "the animation's offset comes with it";
}

// The offset is subtracted when the sprite is drawn, so moving the picture left or up makes it
// larger: Left gives +1 and Up gives +1. Shift makes a step 10, and two opposite arrows cancel
// out.
TEST_F(CharacterEditor, ArrowKeysMoveTheOffsetAndItsRecord) {
    struct Case {
        std::vector<int> keys;
        double dx, dy;
    };
    const Case cases[] = {{{Key::LEFT}, 1, 0},
                          {{Key::LEFT, Key::SHIFT}, 10, 0},
                          {{Key::LEFT, Key::RIGHT}, 0, 0},
                          {{Key::UP}, 0, 1},
                          {{Key::DOWN, Key::SHIFT}, 0, -10}};
    CharacterEditorState& e = poser();
    for (const Case& c : cases) {
        const double x = e.character->offset->x, y = e.character->offset->y;
        chord(c.keys);
        EXPECT_DOUBLE_EQ(e.character->offset->x - x, c.dx);
        EXPECT_DOUBLE_EQ(e.character->offset->y - y, c.dy);
    }
    // The cases add up on one character: x is 5 + 1 + 10 = 16 and y is 6 + 1 - 10 = -3. Record and
    // list line must show the sum and not just the last step.
    EXPECT_EQ(nums(e.anims.at(0).get("offsets")), (Nums{16, -3}));
    EXPECT_EQ(lineTexts(e)[0], "idle: [16,-3]");

    // A fractional offset is written cut, and kept whole on the character.
    e.character->offset->set(2.7, -2.2);
    game.press(Key::LEFT);
    // Cutting goes towards zero: 2.7 + 1 = 3.7 is written as 3, and -2.2 as -2, where rounding
    // down would give -3.
    EXPECT_EQ(e.anims.at(0).get("offsets").toString(), "[3,-2]");
    EXPECT_EQ(lineTexts(e)[0], "idle: [3,-2]");
    EXPECT_DOUBLE_EQ(e.character->offset->x, 3.7);
    EXPECT_DOUBLE_EQ(e.character->offset->y, -2.2);
    // The character's offset table, unlike the record, keeps the fraction, so replaying the
    // animation does not lose the 0.7.
    EXPECT_DOUBLE_EQ(e.character->animOffsets.asMap().find(core::Value("idle"))->at(0).toFloat(), 3.7);
}

// Repeats are counted by elapsed time and not by frames. At 30 frames a second each frame has to
// make two steps, at 240 only one frame in four makes one, and all three rates must end on the
// same total.
TEST_F(CharacterEditor, AHeldArrowRepeatsSixtyTimesASecondAtAnyFrameRate) {
    for (int fps : {30, 60, 240}) {
        SCOPED_TRACE(fps);
        CharacterEditorState& e = poser();
        // Read again in each round, as poser() gives the round an editor of its own. Right lowers
        // the offset, so the distance is the old value minus the new one.
        const double x = e.character->offset->x;
        game.hold(Key::RIGHT);
        game.frames(static_cast<int>(std::lround(1.6 * fps)), 1.0 / fps);
        game.release(Key::RIGHT);
        game.step();
        // The press, then 60 repeats in the second after the first 0.6 s, at every frame rate.
        EXPECT_DOUBLE_EQ(x - e.character->offset->x, 61);
        EXPECT_DOUBLE_EQ(nums(e.anims.at(0).get("offsets"))[0], std::trunc(e.character->offset->x));
    }
}

TEST_F(CharacterEditor, ARightButtonDragMovesTheCharacterWithTheMouse) {
    CharacterEditorState& e = poser();
    game.moveMouse(400, 300);
    game.mouseDown(3);
    game.step();
    // Read after a step with the button already down, so the drag is measured from (400, 300) and
    // not from wherever the mouse was before.
    const double x = e.character->offset->x, y = e.character->offset->y;
    game.moveMouse(415, 296);
    game.step();
    game.mouseUp(3);
    // The button is up by now, so this large move must leave the offset alone. The expected change
    // comes from the first move only: 15 px right gives -15 and 4 px up gives +4.
    game.moveMouse(500, 500);
    game.step();
    EXPECT_DOUBLE_EQ(e.character->offset->x - x, -15);
    EXPECT_DOUBLE_EQ(e.character->offset->y - y, 4);
}

TEST_F(CharacterEditor, CopyPasteAndUndoOfAnOffset) {
    CharacterEditorState& e = poser();
    // Undo with no earlier change has to be harmless; taking an empty memory for an offset of zero
    // would turn the 5 into 0.
    chord({Key::CONTROL, Key::Z});
    EXPECT_DOUBLE_EQ(e.character->offset->x, 5) << "nothing to undo yet";
    chord({Key::CONTROL, Key::C});
    EXPECT_EQ(e.copiedOffset, (Nums{5, 6}));
    game.press(Key::W);
    EXPECT_EQ(e.character->getAnimationName(), "singDOWN");
    chord({Key::CONTROL, Key::V});
    EXPECT_EQ(nums(e.anims.at(2).get("offsets")), (Nums{5, 6}));
    EXPECT_EQ(lineTexts(e)[2], "singDOWN: [5,6]");
    chord({Key::CONTROL, Key::Z});
    EXPECT_EQ(nums(e.anims.at(2).get("offsets")), (Nums{-3, 4}));
    // A second undo leaves -3, 4 in place, so undo does not swap back to the pasted offset.
    chord({Key::CONTROL, Key::Z});
    EXPECT_DOUBLE_EQ(e.character->offset->x, -3);
    EXPECT_DOUBLE_EQ(e.character->offset->y, 4);
    // Switching the animation forgets what undo would restore.
    game.press(Key::S);
    chord({Key::CONTROL, Key::Z});
    EXPECT_DOUBLE_EQ(e.character->offset->x, 5);
}

// The animation has ten frames, 0 to 9. A plain step is one frame and Shift makes it four: 2 - 4 =
// -2 wraps to 8. At the ends 9 + 1 gives 0 and 0 - 1 gives 9.
TEST_F(CharacterEditor, FrameKeysPauseAndStepWrappingOverTheFrames) {
    struct Case {
        int from;
        std::vector<int> keys;
        int to;
    };
    const Case cases[] = {{2, {Key::A}, 1}, {2, {Key::A, Key::SHIFT}, 8}, {9, {Key::D}, 0}, {0, {Key::A}, 9}};
    CharacterEditorState& e = poser();
    // This reference is good only while the same animation object is current. After Space replays
    // the animation, the check below fetches it afresh instead of using this one.
    auto& anim = *e.character->animation()->curAnim;
    for (const Case& c : cases) {
        anim.set_curFrame(c.from);
        chord(c.keys);
        EXPECT_EQ(anim.get_curFrame(), c.to) << c.from;
        EXPECT_TRUE(anim.paused);
    }
    anim.set_curFrame(7);
    game.press(Key::D);
    // The read-out counts from zero, so the second number is the last index and not the number of
    // frames: ten frames give 9.
    EXPECT_EQ(e.frameAdvanceText->get_text(), "Frames: ( 8 / 9 )");
    EXPECT_EQ(e.frameAdvanceText->get_color().argb(), 0xFFFFFFFFu);
    game.press(Key::SPACE);
    EXPECT_FALSE(e.character->animation()->curAnim->paused) << "Space replays it";
}

TEST_F(CharacterEditor, AHeldFrameKeyStepsOnThePressThenEveryTenthOfASecond) {
    CharacterEditorState& e = poser();
    auto& anim = *e.character->animation()->curAnim;
    anim.set_curFrame(0);
    game.hold(Key::D);
    std::vector<int> steppedAt;
    int last = anim.get_curFrame();
    for (int frame = 1; frame <= 90; ++frame) {
        game.step();
        const int now = anim.get_curFrame();
        // The double remainder makes a wrap count as one step: from 9 to 0 the difference is -9,
        // then -9 + 10 = 1. A step backwards would come out as 9 and fail the check below.
        const int steps = ((now - last) % 10 + 10) % 10;
        EXPECT_LE(steps, 1) << frame;
        if (steps == 1) steppedAt.push_back(frame);
        last = now;
    }
    game.release(Key::D);
    ASSERT_GE(steppedAt.size(), 3u);
    EXPECT_EQ(steppedAt[0], 1);
    EXPECT_GT(steppedAt[1], 30) << "nothing more until half a second has passed";
    for (std::size_t i = 2; i < steppedAt.size(); ++i) {
        // A tenth of a second is six frames at 60 a second. Seven is accepted too, since adding up
        // fractions of a second can reach the mark one frame late.
        EXPECT_GE(steppedAt[i] - steppedAt[i - 1], 6);
        EXPECT_LE(steppedAt[i] - steppedAt[i - 1], 7);
    }
}

TEST_F(CharacterEditor, WithoutAnAnimationTheReadOutSaysSoAndTheFrameKeysDoNothing) {
    // An empty animation list, so D, W and Left each run with nothing to step, select or record.
    // The index has to stay 0 instead of wrapping over a length of zero.
    character("still", "[]");
    CharacterEditorState& e = open("still");
    game.press(Key::D);
    EXPECT_EQ(e.frameAdvanceText->get_text(), "ERROR: No Animation Found");
    EXPECT_EQ(e.frameAdvanceText->get_color().argb(), 0xFFFF0000u);
    game.press(Key::W);
    game.press(Key::LEFT);
    EXPECT_EQ(e.curAnim, 0);
}

TEST_F(CharacterEditor, AnAtlasSymbolWithoutFramesStepsNothing) {
    namespace fs = std::filesystem;
    // The parent folder has to exist first: the recursive copy creates the target folder itself
    // but not the folders above it.
    fs::create_directories(content.file("mods/images"));
    fs::copy(fs::path(ZELQ_FIXTURES_DIR) / "objects/characters/images/atlasGuy",
             content.file("mods/images/atlasGuy"), fs::copy_options::recursive);
    character("hollow",
              R"([{"anim": "idle", "name": "guy idle", "fps": 12, "loop": false, "indices": [40, 41],
                             "offsets": [0, 0]}])",
              "", "atlasGuy");
    CharacterEditorState& e = open("hollow");
    ASSERT_TRUE(e.character->isAnimateAtlas);
    ASSERT_FALSE(e.character->isAnimationNull());
    // Confirms the awkward setup: an animation is current, yet its indices 40 and 41 find no
    // frames. A null check alone would let the frame keys through to a wrap over length 0, which
    // is a division by zero.
    ASSERT_EQ(e.character->atlas->anim->get_length(), 0);
    for (int key : {Key::A, Key::D})
        game.press(key);
    EXPECT_EQ(e.character->atlas->anim->get_curFrame(), 0);
    // The last index is the length minus one, hence -1 for an animation without frames.
    EXPECT_EQ(e.frameAdvanceText->get_text(), "Frames: ( 0 / -1 )");
}

// ---- loading -----------------------------------------------------------------------------------

TEST_F(CharacterEditor, TheCharacterListMergesTheListsThenTheFilesOnce) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"lists then files",
         {{"mods/data/characterList.txt", "zed\nbf\n\nmid\n"},
          {"mods/alpha/data/characterList.txt", " mid \nlast"},
          {"mods/characters/mid.json", "{}"},
          {"mods/characters/extra.json", "{}"}},
         {"zed", "bf", "mid", "last", "bf-dead", "dad", "gf", "extra"}},
        {"file names",
         {{"mods/characters/X.JSON", "{}"},
          {"mods/characters/y.json.bak", "{}"},
          {"mods/characters/BF.json", "{}"}},
         {"bf-dead", "bf", "dad", "gf", "BF", "X"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has a content tree of its own, so files from one case cannot turn up in the
        // next one's list.
        test::ContentRoot tree;
        tree.write("assets/shared/characters/bf.json", "{}");
        tree.write("assets/shared/characters/bf-dead.json", "{}");
        tree.write("assets/shared/characters/dad.json", "{}");
        tree.write("assets/shared/characters/gf.json", "{}");
        for (const auto& [path, text] : c.files)
            tree.write(path, text);
        backend::Mods::currentModDirectory = "alpha";
        CharacterEditorState e;
        e.reloadCharacterDropDown();
        EXPECT_EQ(e.characterList, c.expected);
    }
    backend::Mods::currentModDirectory = "";
    // With no lists and no files the result is one empty name and not an empty list, so the
    // drop-down still has an entry to show.
    test::ContentRoot empty;
    CharacterEditorState e;
    e.reloadCharacterDropDown();
    EXPECT_EQ(e.characterList, std::vector<std::string>{""});
}

TEST_F(CharacterEditor, TheSideIsGuessedFromTheNameUnlessTheFileSaysOtherwise) {
    // The function answers "is not the player", so false means player. Starting with "bf" or
    // ending in "-player" or "-dead" counts as player, but "bf-opponent" does not, and an empty
    // name falls to the opponent's side.
    for (const char* player : {"bf", "bf-alt", "hero-player", "hero-dead", "bf-car"})
        EXPECT_FALSE(CharacterEditorState::predictCharacterIsNotPlayer(player)) << player;
    for (const char* opponent : {"dad", "hero", "bf-opponent", "gf", "gf-alt", "alt-gf", ""})
        EXPECT_TRUE(CharacterEditorState::predictCharacterIsNotPlayer(opponent)) << opponent;

    // By its name alone this character would be the player and stand at 770. The side saved in the
    // file wins, so it stands at 100.
    character("bf-car", kThreeAnims, R"("_editor_isPlayer": false, "flip_x": true, )");
    CharacterEditorState& e = open("bf-car");
    EXPECT_FALSE(e.character->isPlayer);
    EXPECT_TRUE(e.character->flipX);
    EXPECT_DOUBLE_EQ(e.character->x, 100);
}

TEST_F(CharacterEditor, ReloadingBringsBackTheFileAndKeepsTheSideAndSlot) {
    CharacterEditorState& e = poser();
    // The slot is the character's index among the state's members, which sets the drawing order. A
    // reloaded character put in at the end would cover whatever should be in front of it.
    const int slot = e.indexOf(e.character.get());
    game.press(Key::LEFT);
    EXPECT_EQ(nums(e.anims.at(0).get("offsets")), (Nums{6, 6}));
    // The side is changed by hand and the offset by key. The reload must keep the first and drop
    // the second, which is why x becomes 770 while the offset goes back to 5, 6.
    e.character->isPlayer = true;
    e.addCharacter(true);
    EXPECT_TRUE(e.character->isPlayer);
    EXPECT_EQ(e.indexOf(e.character.get()), slot);
    EXPECT_EQ(nums(e.anims.at(0).get("offsets")), (Nums{5, 6}));
    EXPECT_DOUBLE_EQ(e.character->x, 770);
    EXPECT_EQ(lineTexts(e), (std::vector<std::string>{"idle: [5,6]", "singLEFT: [1,2]", "singDOWN: [-3,4]"}));
}

TEST_F(CharacterEditor, TheImageKeyChoosesAtlasPackerOrSparrow) {
    namespace fs = std::filesystem;
    fs::create_directories(content.file("mods/images"));
    for (const char* folder : {"atlasGuy", "badAtlas"})
        fs::copy(fs::path(ZELQ_FIXTURES_DIR) / "objects/characters/images" / folder,
                 content.file(std::string("mods/images/") + folder), fs::copy_options::recursive);
    for (const char* file : {"packerGuy.png", "packerGuy.txt"})
        fs::copy(fs::path(ZELQ_FIXTURES_DIR) / "objects/characters/images" / file,
                 content.file(std::string("mods/images/") + file));
    CharacterEditorState& e = poser();
    game.press(Key::S);
    // The image name is unchanged here, so this looks at what a reload keeps: the three animations
    // are built again from the records, and the one that was playing goes on.
    e.reloadCharacterImage();
    EXPECT_EQ(e.character->numFrames(), 30);
    EXPECT_EQ(e.character->getAnimationName(), "singLEFT") << "the animation playing before plays again";
    ASSERT_TRUE(e.character->animation()->curAnim);
    EXPECT_EQ(e.character->animation()->curAnim->numFrames(), 10);

    e.character->imageFile = "atlasGuy";
    e.reloadCharacterImage();
    EXPECT_TRUE(e.character->isAnimateAtlas);
    ASSERT_TRUE(e.character->atlas);
    EXPECT_FALSE(e.character->atlas->showPivot);

    e.character->imageFile = "packerGuy";
    // Going back from an atlas to a plain sheet has to drop the atlas object as well as the flag,
    // or the character would hold on to a picture it no longer shows.
    e.reloadCharacterImage();
    EXPECT_FALSE(e.character->isAnimateAtlas);
    EXPECT_EQ(e.character->atlas, nullptr);
    EXPECT_EQ(e.character->numFrames(), 4);

    // The capture has to exist before the reload, or the warning would be written before anything
    // listens for it.
    core::LogCapture log;
    e.character->imageFile = "badAtlas";
    e.reloadCharacterImage();
    EXPECT_TRUE(e.character->isAnimateAtlas);
    bool warned = false;
    for (const std::string& line : log.texts())
        warned = warned || line.starts_with("Could not load atlas badAtlas: ");
    EXPECT_TRUE(warned);
    // A few more updates and draws, because a half-loaded atlas can pass the load itself and fail
    // only when it is next used.
    game.run(0.1);
}

TEST_F(CharacterEditor, TheTemplateReplacesTheValuesAndKeepsNameSideAndSlot) {
    CharacterEditorState& e = open();
    const int slot = e.indexOf(e.character.get());
    auto* before = e.character.get();
    e.loadTemplate();
    // The same object is filled with new values instead of being replaced, so pointers to it and
    // its place in the drawing order stay good.
    EXPECT_EQ(e.character.get(), before);
    EXPECT_EQ(e.indexOf(e.character.get()), slot);
    EXPECT_EQ(e._char, "bf");
    EXPECT_TRUE(e.character->isPlayer);
    // The side is kept on the character, but the value saved in the file is cleared, so the
    // template does not carry over the old file's choice.
    EXPECT_FALSE(e.character->editorIsPlayer.has_value());
    EXPECT_EQ(e.character->imageFile, "characters/BOYFRIEND");
    EXPECT_EQ(e.character->healthIcon, "face");
    EXPECT_EQ(nums(e.character->healthColorArray), (Nums{161, 161, 161}));
    EXPECT_EQ(nums(e.character->positionArray), (Nums{0, 0}));
    EXPECT_DOUBLE_EQ(e.character->y, 100);
    std::vector<std::string> names;
    for (const core::Value& r : e.anims.asArray().items) {
        names.push_back(r.get("anim").toString() + "=" + r.get("name").toString());
        EXPECT_EQ(r.get("fps").toInt(), 24);
        EXPECT_EQ(r.get("offsets").toString(), "[0,0]");
    }
    EXPECT_EQ(names, (std::vector<std::string>{"idle=BF idle dance", "singLEFT=BF NOTE LEFT0",
                                               "singDOWN=BF NOTE DOWN0", "singUP=BF NOTE UP0",
                                               "singRIGHT=BF NOTE RIGHT0"}));
    EXPECT_EQ(e.healthIcon->getCharacter(), "face");
}

// ---- the Animations tab ------------------------------------------------------------------------

TEST(CharacterEditorIndices, CommaSeparatedTextGivesTheFrameNumbers) {
    struct Case {
        const char* text;
        std::vector<int> indices;
    };
    const Case cases[] = {{"1,2,3", {1, 2, 3}}, {"0, 4", {0, 4}},  {"1,,2", {1, 2}}, {"-1,2", {2}},
                          {"a,3", {3}},         {"3a,4", {3, 4}},  {"7", {}},        {"", {}},
                          {"0x10,2", {16, 2}},  {" 5,6 ", {5, 6}}, {",", {}}};
    for (const Case& c : cases)
        EXPECT_EQ(CharacterEditorState::parseIndices(c.text), c.indices) << c.text;
}

TEST_F(CharacterEditor, AddUpdateReplacesByNameKeepingOffsetsAndMovesItLast) {
    CharacterEditorState& e = poser();
    const auto records = e.character->animationsArray;
    e.animationInputText->set_text("idle");
    e.animationNameInputText->set_text("pose down");
    e.animationIndicesInputText->set_text("3,1");
    e.animationNameFramerate->set_value(12.5);
    e.animationLoopCheckBox->set_checked(true);
    // As "idle" exists already, its old record is taken out and the new one goes to the end with
    // the old offsets. The index of the current animation therefore moves from 0 to 2.
    e.addOrUpdateAnimation();

    EXPECT_TRUE(e.anims == records) << "the character's own list";
    ASSERT_EQ(e.anims.asArray().items.size(), 3u);
    const core::Value moved = e.anims.at(2);
    EXPECT_EQ(moved.get("anim").toString(), "idle");
    EXPECT_EQ(moved.get("name").toString(), "pose down");
    // The frame rate is stored as a whole number, and 12.5 is rounded up to 13 instead of being
    // cut to 12.
    EXPECT_EQ(moved.get("fps").toInt(), 13);
    EXPECT_TRUE(moved.get("loop").truthy());
    EXPECT_EQ(moved.get("indices").toString(), "[3,1]");
    EXPECT_EQ(moved.get("offsets").toString(), "[5,6]");
    EXPECT_EQ(lineTexts(e), (std::vector<std::string>{"singLEFT: [1,2]", "singDOWN: [-3,4]", "idle: [5,6]"}));
    EXPECT_EQ(e.curAnim, 2);
    EXPECT_EQ(e.animsTxtGroup->members[2]->get_color().argb(), 0xFF00FF00u);
    EXPECT_EQ(e.animsTxtGroup->members[0]->get_color().argb(), 0xFFFFFFFFu);
    EXPECT_EQ(e.character->getAnimationName(), "idle");
    EXPECT_EQ(e.character->animation()->curAnim->frames.size(), 2u);
    EXPECT_EQ(e.animationDropDown->items().back()->label, "idle");

    e.animationInputText->set_text("singUP");
    // With no indices the animation takes every frame matching the name still in the field, ten
    // here, where the list "3,1" gave two. A new name has no offsets to inherit and starts at 0,
    // 0.
    e.animationIndicesInputText->set_text("");
    e.addOrUpdateAnimation();
    EXPECT_EQ(e.anims.at(3).get("offsets").toString(), "[0,0]");
    EXPECT_EQ(e.character->animOffsets.asMap().find(core::Value("singUP"))->toString(), "[0,0]");
    EXPECT_EQ(e.character->animation()->curAnim->frames.size(), 10u);
}

TEST_F(CharacterEditor, RemoveTakesTheRecordAndTheFirstBecomesCurrent) {
    CharacterEditorState& e = poser();
    // Makes singLEFT current first, so the test removes the very animation that is playing and the
    // preview has to move to another one.
    game.press(Key::S);
    e.animationInputText->set_text("singLEFT");
    e.removeAnimation();
    EXPECT_EQ(lineTexts(e), (std::vector<std::string>{"idle: [5,6]", "singDOWN: [-3,4]"}));
    EXPECT_EQ(e.curAnim, 0);
    EXPECT_EQ(e.character->getAnimationName(), "idle");
    EXPECT_FALSE(e.character->hasOffset("singLEFT"));
    EXPECT_FALSE(e.character->animation()->exists("singLEFT"));

    e.animationInputText->set_text("nothing");
    // A name that is not in the list leaves the records alone.
    e.removeAnimation();
    EXPECT_EQ(e.anims.asArray().items.size(), 2u);

    for (const char* name : {"idle", "singDOWN"}) {
        e.animationInputText->set_text(name);
        e.removeAnimation();
    }
    EXPECT_TRUE(e.anims.asArray().items.empty());
    ASSERT_EQ(e.animationDropDown->items().size(), 1u);
    EXPECT_EQ(e.animationDropDown->items()[0]->label, "NO ANIMATIONS");
    EXPECT_TRUE(lineTexts(e).empty());

    // Choosing the stand-in entry changes nothing.
    e.animationInputText->set_text("typed");
    e.onAnimationChosen("0");
    EXPECT_EQ(e.animationInputText->get_text(), "typed");
    game.run(0.1);
}

TEST_F(CharacterEditor, ChoosingAnEntryFillsTheFieldsAndLeavesThePreview) {
    CharacterEditorState& e = poser();
    // These changes go through at() into the stored record itself, so the choice below reads them
    // without a reload.
    e.anims.at(1).set("indices", core::Value::array({3, 5, 9}));
    e.anims.at(1).set("loop", true);
    e.anims.at(1).set("fps", 30);
    // The entry's id is its index written as text. Choosing one fills the input fields for editing
    // only; the current index and the playing animation stay as they were.
    e.onAnimationChosen("1");
    EXPECT_EQ(e.animationInputText->get_text(), "singLEFT");
    EXPECT_EQ(e.animationNameInputText->get_text(), "pose left");
    EXPECT_EQ(e.animationIndicesInputText->get_text(), "3,5,9");
    EXPECT_DOUBLE_EQ(e.animationNameFramerate->get_value(), 30);
    EXPECT_TRUE(e.animationLoopCheckBox->get_checked());
    EXPECT_EQ(e.curAnim, 0);
    EXPECT_EQ(e.character->getAnimationName(), "idle");
    e.onAnimationChosen("x");
    EXPECT_EQ(e.animationInputText->get_text(), "idle") << "a text that is no number is entry 0";
}

TEST_F(CharacterEditor, ListLinesAreReusedNotRemade) {
    CharacterEditorState& e = poser();
    for (int i = 0; i < 9; ++i) {
        e.animationInputText->set_text("extra" + std::to_string(i));
        e.addOrUpdateAnimation();
    }
    ASSERT_EQ(e.animsTxtGroup->length(), 12);
    // Shortens the character's own list directly, past the remove method, so what happens to the
    // spare lines is down to the reload alone. The group keeps its 12 lines, 3 and 9 added, and
    // only three of them still exist.
    auto& records = e.character->animationsArray.asArray().items;
    records.resize(3);
    e.reloadAnimList();
    EXPECT_EQ(e.animsTxtGroup->length(), 12);
    EXPECT_EQ(lineTexts(e).size(), 3u);
    EXPECT_DOUBLE_EQ(e.animsTxtGroup->members[2]->y, 72);
}

// ---- end to end --------------------------------------------------------------------------------

TEST_F(CharacterEditor, FromTheDemoSongTheDebugKeyOpensTheOpponentAndEscapeReturns) {
    states::PlayState::SONG = backend::Song::loadFromJson("tindlewop");
    states::PlayState::storyDifficulty = 1;
    game.boot<states::PlayState>();
    game.run(0.3);
    game.press(Key::EIGHT);
    game.run(1.5); // the fade out of the song and into the editor
    auto* e = game.state<CharacterEditorState>();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->_char, states::PlayState::SONG.text("player2"));
    EXPECT_EQ(e->character->curCharacter, e->_char);
    const int count = static_cast<int>(e->anims.asArray().items.size());
    // The S press below needs a second animation; with a single one it would wrap back to index 0.
    ASSERT_GT(count, 1);
    game.press(Key::S);
    EXPECT_EQ(e->curAnim, 1);
    EXPECT_EQ(e->animsTxtGroup->members[1]->get_color().argb(), 0xFF00FF00u);
    const double x = e->character->offset->x;
    game.press(Key::RIGHT);
    EXPECT_DOUBLE_EQ(e->character->offset->x, x - 1);
    // A line is the animation's name followed by ": [", so that mark is found at an index equal to
    // the name's length, whichever name the song's opponent uses.
    EXPECT_EQ(lineTexts(*e)[1].find(": ["), e->anims.at(1).get("anim").toString().size());
    game.press(Key::ESCAPE);
    // Returning fades out and in again, so this needs far more time than the 0.1 s used where the
    // editor is opened directly.
    game.run(1.5);
    EXPECT_TRUE(game.stateIs<states::PlayState>());
}

} // namespace
