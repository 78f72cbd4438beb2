/*
 * Drives the character editor's settings, character and ghost panels as a user would, then checks
 * the edited character, the camera, the ghost and the saved JSON. Most tests open a character
 * through the fixture, change a widget with the small helpers below, and hand the matching
 * callback or change event to the editor themselves. Saving goes through scripted file dialogs:
 * the answer must be queued before the dialog completes, and a frame must pass before the outcome
 * is checked. Several tests read a saved file back through a fresh Character, so the writer and
 * the reader are checked together. The last test repeats the main path with real clicks and key
 * presses.
 */
#include "states/editors/CharacterEditorTestSupport.hpp"

#include "states/MenuTestSupport.hpp"

#include "backend/DiscordClient.hpp"
#include "backend/Paths.hpp"
#include "objects/Bar.hpp"
#include "objects/Character.hpp"
#include "objects/HealthIcon.hpp"
#include "states/editors/MasterEditorMenu.hpp"

#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxGame.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/addons/ui/FlxUI.hpp"
#include "flixel/addons/ui/FlxUIButton.hpp"
#include "flixel/addons/ui/FlxUICheckBox.hpp"
#include "flixel/addons/ui/FlxUIDropDownMenu.hpp"
#include "flixel/addons/ui/FlxUIInputText.hpp"
#include "flixel/addons/ui/FlxUINumericStepper.hpp"
#include "flixel/addons/ui/FlxUISlider.hpp"
#include "flixel/addons/ui/FlxUITabMenu.hpp"
#include "flixel/animation/FlxAnimation.hpp"
#include "flixel/animation/FlxAnimationController.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/input/mouse/FlxMouse.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/openfl/geom/ColorTransform.hpp"
#include "flixel/text/FlxText.hpp"
#include "flxanimate/FlxAnimate.hpp"

#include "platform/App.hpp"
#include "platform/graphics/Image.hpp"
#include "platform/system/FileDialogs.hpp"

#include "core/FileSystem.hpp"
#include "core/Trace.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using charactereditortest::CharacterEditorFixture;
using charactereditortest::kThreeAnims;
using flixel::FlxG;
using states::editors::CharacterEditorState;
namespace Key = flixel::input::keyboard::FlxKey;
namespace ui = flixel::addons::ui;
namespace fs = std::filesystem;

using charactereditortest::nums;
using charactereditortest::Nums;

// A user's click on a check box: the tick flips, then its callback runs.
void toggle(ui::FlxUICheckBox& box) {
    // The state flips first because the callback may read it back from the box.
    box.set_checked(!box.get_checked());
    if (box.callback) box.callback();
}

// A stepper edited by the user: its value, then its change event.
void step(CharacterEditorState& e, ui::FlxUINumericStepper& stepper, double value) {
    // The event carries the number as passed in, not what the stepper reads back after set_value.
    stepper.set_value(value);
    e.getEvent(ui::FlxUINumericStepper::CHANGE_EVENT, &stepper, core::Value(value), {});
}

// Replaces the whole text at once and sends a single change event, bypassing focus and key
// handling. Tests that need real keystrokes give the field focus and use game.typeText instead.
void typed(CharacterEditorState& e, ui::FlxUIInputText& input, const std::string& text) {
    input.set_text(text);
    e.getEvent(ui::FlxUIInputText::CHANGE_EVENT, &input, core::Value(text), {});
}

// The button of a tab whose label reads `text`.
ui::FlxUIButton* button(ui::FlxUITabMenu& menu, const std::string& tab, const std::string& text) {
    // Only the direct members of the tab's group are searched, and the first button with an
    // exactly equal label wins.
    for (const auto& m : menu.groupOf(tab)->members())
        if (auto* b = dynamic_cast<ui::FlxUIButton*>(m.get()); b && b->get_text() == text) return b;
    // Several callers use the result at once, so the label they pass has to match the button's
    // text exactly.
    return nullptr;
}

// Adds scripted dialogs, generated icon images and a save-and-read helper to the shared editor
// fixture. Files go under `content`, where the editor then finds them as mods.
class CharacterEditorPanels : public CharacterEditorFixture {
  protected:
    // The cast is unchecked: it relies on the test application having been set up with scripted
    // dialogs. The result is a reference, so answers queued here are the ones the editor's next
    // dialog gets.
    platform::ScriptedFileDialogs& dialogs() {
        return static_cast<platform::ScriptedFileDialogs&>(game.game().app().fileDialogs());
    }
    // A two-frame icon mods/images/icons/<name>.png of 10x10 frames, `pixel(x, y)` as ARGB.
    template <class F> void icon(const std::string& name, F pixel) {
        // Two 10x10 frames side by side at four bytes a pixel make 800 bytes, all zero until
        // filled.
        std::vector<std::uint8_t> rgba(20 * 10 * 4);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 20; ++x) {
                const std::uint32_t argb = pixel(x, y);
                // Rows are 20 pixels wide, so pixel (10, 1), the first of the right frame's second
                // row, starts at byte (20 + 10) * 4 = 120.
                std::uint8_t* p = &rgba[static_cast<std::size_t>(y * 20 + x) * 4];
                // Reorders ARGB into the RGBA bytes passed to savePng: 0xFFFF0000 becomes 255, 0,
                // 0, 255. Alpha needs no mask because the shift leaves only eight bits.
                p[0] = (argb >> 16) & 0xFF, p[1] = (argb >> 8) & 0xFF, p[2] = argb & 0xFF, p[3] = argb >> 24;
            }
        fs::create_directories(content.file("mods/images/icons"));
        platform::Image::savePng(content.file("mods/images/icons/" + name + ".png"), 20, 10, rgba.data());
    }
    // A click there, and the frame that takes its release.
    void clickAt(double x, double y) {
        game.click(x, y);
        game.step();
    }
    // Saves to `path` through the scripted dialog and returns the file's text, or an empty string
    // if it cannot be read, so that a failed save shows up as a failed comparison in callers that
    // check the text.
    std::string saved(CharacterEditorState& e, const std::string& path) {
        // Queued before the save, since the dialog takes its answer from the script.
        dialogs().scriptSelect(path);
        e.saveCharacter();
        // One frame lets the dialog's outcome reach the editor before the file is read.
        game.step();
        return core::FileSystem::getContent(path).value_or("");
    }
};

// ---- Settings ------------------------------------------------------------------------------

TEST_F(CharacterEditorPanels, PlayableCharacterSwitchesSidesAndBack) {
    CharacterEditorState& e = poser();
    ASSERT_FALSE(e.check_player->get_checked());
    const double y = e.character->y;
    // Taken before the switch, because the pointer moves with the character while the camera must
    // not.
    const double scrollX = FlxG::camera->scroll->x;
    toggle(*e.check_player);
    EXPECT_TRUE(e.character->isPlayer);
    EXPECT_TRUE(e.character->flipX);
    // The character's own x offset is 0, so this is the bare starting x of the player side; the
    // opponent side starts at 100, as checked after the second toggle.
    EXPECT_DOUBLE_EQ(e.character->x, 770);
    auto mid = e.character->getMidpoint();
    // On the player side the pointer sits 100 to the left of the character's middle; this
    // character adds no camera offset of its own.
    EXPECT_DOUBLE_EQ(e.cameraFollowPointer->x, mid->x - 100);
    EXPECT_DOUBLE_EQ(FlxG::camera->scroll->x, scrollX) << "the view stays";
    toggle(*e.check_player);
    EXPECT_FALSE(e.character->isPlayer);
    EXPECT_FALSE(e.character->flipX);
    EXPECT_DOUBLE_EQ(e.character->x, 100);
    EXPECT_DOUBLE_EQ(e.character->y, y);

    ui::FlxUIButton* loadTemplate = button(*e.UI_box, "Settings", "Load Template");
    ASSERT_TRUE(loadTemplate);
    EXPECT_EQ(loadTemplate->get_color().argb(), 0xFFFF0000u);
    EXPECT_EQ(loadTemplate->label->get_color().argb(), 0xFFFFFFFFu);
}

// Reloading drops edits held in memory, here the nudged offset and the typed image key, but keeps
// the chosen side, and unlike a plain side switch it recentres the view.
TEST_F(CharacterEditorPanels, ReloadCharReadsTheFileAgainOnTheSameSide) {
    CharacterEditorState& e = poser();
    // Nudges the current animation's x offset from 5 to 6 in memory only, so finding 5 again below
    // proves that the file was read.
    game.press(Key::LEFT);
    typed(e, *e.imageInputText, "typed");
    toggle(*e.check_player);
    button(*e.UI_box, "Settings", "Reload Char")->onUp();
    EXPECT_TRUE(e.character->isPlayer);
    EXPECT_TRUE(e.check_player->get_checked());
    EXPECT_EQ(nums(e.anims.at(0).get("offsets")), (Nums{5, 6}));
    EXPECT_EQ(e.character->imageFile, "poser");
    EXPECT_EQ(e.imageInputText->get_text(), "poser");
    auto mid = e.cameraFollowPointer->getMidpoint();
    // Centred means the scroll is the pointer's middle minus half the screen width.
    EXPECT_DOUBLE_EQ(FlxG::camera->scroll->x, mid->x - FlxG::width / 2.0);
}

TEST_F(CharacterEditorPanels, TheCharacterDropDownOpensListedFilesAndRefusesMissingOnes) {
    CharacterEditorState& e = poser();
    // A reference, not a copy, so the checks below see the list after the editor has read it
    // again.
    const auto& list = e.characterList;
    // Gives the index as text, which is the form the drop-down's callback receives. A name that is
    // not listed would give the list's size, one past the last entry.
    const auto at = [&](const std::string& name) {
        return std::to_string(std::find(list.begin(), list.end(), name) - list.begin());
    };
    ASSERT_EQ(e.charDropDown->get_selectedLabel(), "poser");

    // The callback is called by hand, so the label a real click would have changed is set here
    // first.
    e.charDropDown->set_selectedLabel("dad");
    e.onCharacterChosen(at("dad"));
    EXPECT_EQ(e._char, "dad");
    EXPECT_EQ(e.character->curCharacter, "dad");
    EXPECT_EQ(e.imageInputText->get_text(), "characters/DAD");
    EXPECT_DOUBLE_EQ(e.singDurationStepper->get_value(), 6.1);
    EXPECT_EQ(e.anims.at(0).get("anim").toString(), "idle");
    EXPECT_EQ(e.charDropDown->get_selectedLabel(), "dad");

    // A listed name whose file has gone: the list is read again and nothing else changes.
    fs::remove(content.file("mods/characters/poser.json"));
    // The index is worked out while the old list still holds the name; the refresh happens inside
    // the call.
    e.onCharacterChosen(at("poser"));
    EXPECT_EQ(e._char, "dad");
    EXPECT_EQ(std::count(list.begin(), list.end(), "poser"), 0);
    EXPECT_EQ(e.charDropDown->get_selectedLabel(), "dad");
    EXPECT_TRUE(menutest::justStarted("cancelMenu"));

    e.characterList = {""};
    e.onCharacterChosen("0");
    EXPECT_EQ(e._char, "dad");
}

// ---- Character -----------------------------------------------------------------------------

TEST_F(CharacterEditorPanels, TheCharacterPageLaysOutItsWidgetsFromTheCharacter) {
    CharacterEditorState& e = open("dad");
    ASSERT_EQ(e.UI_characterbox->get_selected_tab_id(), "Character");
    // The image field stands at (15, 30) on the page, so subtracting that gives the page's origin.
    // Every place below is relative to it, and moving the whole box does not break the table.
    const double ox = e.imageInputText->x - 15, oy = e.imageInputText->y - 30;
    struct Place {
        const char* name;
        const flixel::FlxSprite* widget;
        double x, y;
    };
    const Place places[] = {
        {"icon", e.healthIconInputText.get(), 15, 65},
        {"sing", e.singDurationStepper.get(), 15, 110},
        {"scale", e.scaleStepper.get(), 15, 150},
        {"flip", e.flipXCheckBox.get(), 95, 110},
        {"no aa", e.noAntialiasingCheckBox.get(), 95, 150},
        {"x", e.positionXStepper.get(), 205, 110},
        {"y", e.positionYStepper.get(), 265, 110},
        {"cam x", e.positionCameraXStepper.get(), 205, 150},
        {"cam y", e.positionCameraYStepper.get(), 265, 150},
        {"r", e.healthColorStepperR.get(), 15, 190},
        {"g", e.healthColorStepperG.get(), 80, 190},
        {"b", e.healthColorStepperB.get(), 145, 190},
        {"reload", button(*e.UI_characterbox, "Character", "Reload Image"), 225, 27},
        {"icon colour", button(*e.UI_characterbox, "Character", "Get Icon Color"), 225, 57},
        {"save", button(*e.UI_characterbox, "Character", "Save Character"), 225, 190},
    };
    for (const Place& p : places) {
        // A button is looked up by label and may be null, so this must stop the test before the
        // position is read.
        ASSERT_TRUE(p.widget) << p.name;
        EXPECT_DOUBLE_EQ(p.widget->x - ox, p.x) << p.name;
        EXPECT_DOUBLE_EQ(p.widget->y - oy, p.y) << p.name;
    }
    struct Range {
        const char* name;
        const ui::FlxUINumericStepper* s;
        double step, min, max, value;
        int decimals;
    };
    // Spot checks of step size, limits, opening value and decimals. The singing duration opens at
    // 4 here, although this character's own value is 6.1.
    const Range ranges[] = {
        {"sing", e.singDurationStepper.get(), 0.1, 0, 999, 4, 1},
        {"scale", e.scaleStepper.get(), 0.1, 0.05, 10, 1, 1},
        {"x", e.positionXStepper.get(), 10, -9000, 9000, 0, 0},
        {"cam y", e.positionCameraYStepper.get(), 10, -9000, 9000, 0, 0},
        {"r", e.healthColorStepperR.get(), 20, 0, 255, 175, 0},
        {"b", e.healthColorStepperB.get(), 20, 0, 255, 206, 0},
    };
    for (const Range& r : ranges) {
        EXPECT_DOUBLE_EQ(r.s->stepSize, r.step) << r.name;
        EXPECT_DOUBLE_EQ(r.s->min, r.min) << r.name;
        EXPECT_DOUBLE_EQ(r.s->max, r.max) << r.name;
        EXPECT_DOUBLE_EQ(r.s->get_value(), r.value) << r.name;
        EXPECT_EQ(r.s->decimals, r.decimals) << r.name;
    }
    EXPECT_EQ(e.imageInputText->get_text(), "characters/DAD");
    EXPECT_EQ(e.healthIconInputText->get_text(), "dad");
    // This call copies the character's own values into the widgets, which is why the duration
    // changes from 4 to 6.1 only now.
    e.reloadCharacterOptions();
    EXPECT_DOUBLE_EQ(e.singDurationStepper->get_value(), 6.1);
}

TEST_F(CharacterEditorPanels, FlipXShowsTheFileFlipOnThePlayerSide) {
    // The file's flip and the drawn flip differ on the player side, where the drawn one is
    // inverted. Here the file says true, so the box is ticked while flipX is false; clearing the
    // box makes the file value false and flipX true.
    CharacterEditorState& e = open("bf");
    ASSERT_TRUE(e.character->isPlayer);
    EXPECT_FALSE(e.character->flipX);
    EXPECT_TRUE(e.flipXCheckBox->get_checked());
    toggle(*e.flipXCheckBox);
    EXPECT_FALSE(e.character->originalFlipX);
    EXPECT_TRUE(e.character->flipX);
    // The tick is the negative of the live property: ticking it turns antialiasing off, and
    // clearing it turns antialiasing on again.
    toggle(*e.noAntialiasingCheckBox);
    EXPECT_TRUE(e.character->noAntialiasing);
    EXPECT_FALSE(e.character->antialiasing);
    toggle(*e.noAntialiasingCheckBox);
    EXPECT_FALSE(e.character->noAntialiasing);
    EXPECT_TRUE(e.character->antialiasing);
}

TEST_F(CharacterEditorPanels, ImageScaleAndPositionEditsApplyAsTheyHappen) {
    // Three names of four frames each give the 12 frames expected after the reload, and frames 40
    // wide at scale 1.5 give the width of 60. Both differ from the first sheet, so a swap cannot
    // go unnoticed.
    sheet("other", {"pose idle", "pose left", "pose down"}, 4, 40, 50);
    CharacterEditorState& e = poser();
    // Kept for an identity check: the same frames object afterwards means the image was not loaded
    // again.
    const auto frames = e.character->get_frames();
    // Typing only changes the key.
    e.imageInputText->set_hasFocus(true);
    game.typeText("x");
    e.imageInputText->set_hasFocus(false);
    EXPECT_EQ(e.character->imageFile, "poserx");
    EXPECT_EQ(e.character->get_frames(), frames);

    // A scale step reloads the typed image first, then scales; the view stays.
    typed(e, *e.imageInputText, "other");
    const double scrollX = FlxG::camera->scroll->x, scrollY = FlxG::camera->scroll->y;
    // The image key was typed but not yet loaded, so this one step must both swap the sheet and
    // apply the scale.
    step(e, *e.scaleStepper, 1.5);
    EXPECT_EQ(e.character->numFrames(), 12);
    EXPECT_DOUBLE_EQ(e.character->jsonScale, 1.5);
    EXPECT_DOUBLE_EQ(e.character->width, 60);
    EXPECT_DOUBLE_EQ(FlxG::camera->scroll->x, scrollX);
    EXPECT_DOUBLE_EQ(FlxG::camera->scroll->y, scrollY);

    // "Reload Image" uses the typed key and replays the animation.
    game.press(Key::S);
    typed(e, *e.imageInputText, "poser");
    button(*e.UI_characterbox, "Character", "Reload Image")->onUp();
    EXPECT_EQ(e.character->numFrames(), 30);
    EXPECT_EQ(e.character->getAnimationName(), "singLEFT");

    // A position step moves the character only; a camera step moves the pointer and the view.
    const double pointerX = e.cameraFollowPointer->x;
    step(e, *e.positionXStepper, 30);
    // The opponent side starts at 100, and the position offset of 30 is added to it.
    EXPECT_DOUBLE_EQ(e.character->x, 130);
    EXPECT_DOUBLE_EQ(e.cameraFollowPointer->x, pointerX);
    EXPECT_DOUBLE_EQ(FlxG::camera->scroll->x, scrollX);
    step(e, *e.positionCameraYStepper, -40);
    EXPECT_EQ(nums(e.character->cameraPosition), (Nums{0, -40}));
    auto mid = e.cameraFollowPointer->getMidpoint();
    // The camera offset moves the pointer, and the view is centred on the pointer again, unlike
    // after a position step.
    EXPECT_DOUBLE_EQ(FlxG::camera->scroll->y, mid->y - FlxG::height / 2.0);
    step(e, *e.singDurationStepper, 2.5);
    EXPECT_DOUBLE_EQ(e.character->singDuration, 2.5);
}

TEST_F(CharacterEditorPanels, HealthColoursAreWholeNumbersAndTheIconColourIsItsCommonestPixel) {
    CharacterEditorState& e = poser();
    step(e, *e.healthColorStepperR, 12.5);
    // Compared as text, so a fraction left in the array would show. The rounded 13 must also be
    // written back to the stepper.
    EXPECT_EQ(e.character->healthColorArray.at(0).toString(), "13");
    EXPECT_DOUBLE_EQ(e.healthColorStepperR->get_value(), 13);

    struct Case {
        const char* name;
        std::function<std::uint32_t(int, int)> pixel;
        Nums colour;
    };
    // Transparent pixels count with their colour, so invisible white gives white rather than
    // black. In the last case the left frame has 91 red and 9 green pixels, while the whole image
    // has 91 red and 109 green; red can win only if the right frame is left out.
    const Case cases[] = {
        {"empty", [](int, int) { return 0u; }, {0, 0, 0}},
        {"see-through white", [](int, int) { return 0x00FFFFFFu; }, {255, 255, 255}},
        {"mostly red",
         [](int x, int y) { return x >= 10 || (x < 3 && y < 3) ? 0xFF00FF00u : 0xFFFF0000u; },
         {255, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The image has to exist before its name is typed, because typing a name loads the icon at
        // once, and the colour button then works from that icon.
        icon(c.name, c.pixel);
        typed(e, *e.healthIconInputText, c.name);
        button(*e.UI_characterbox, "Character", "Get Icon Color")->onUp();
        EXPECT_EQ(nums(e.character->healthColorArray), c.colour);
        EXPECT_DOUBLE_EQ(e.healthColorStepperG->get_value(), c.colour[1]);
    }
}

TEST_F(CharacterEditorPanels, AnIconNameIsStoredAsTypedAndOnlyANewNameUpdatesThePresence) {
    CharacterEditorState& e = poser();
    typed(e, *e.healthIconInputText, "nobody");
    EXPECT_EQ(e.character->healthIcon, "nobody");
    // No icon file has the typed name, so the panel shows the same picture as "face" while the
    // character keeps the name as typed.
    objects::HealthIcon face("face", false, false);
    EXPECT_EQ(e.healthIcon->get_graphic(), face.get_graphic());
    EXPECT_EQ(backend::DiscordClient::presence().smallImageKey, "nobody");

    // A marker in the presence: it survives typing the same name again and is overwritten as soon
    // as the name differs.
    backend::DiscordClient::changePresence("elsewhere", "x");
    typed(e, *e.healthIconInputText, "nobody");
    EXPECT_EQ(backend::DiscordClient::presence().details, "elsewhere");
    typed(e, *e.healthIconInputText, "dad");
    EXPECT_EQ(backend::DiscordClient::presence().details, "Character Editor");
}

TEST_F(CharacterEditorPanels, ValuesSetFromCodeAndTheAnimationFieldsChangeNothing) {
    CharacterEditorState& e = poser();
    const auto frames = e.character->get_frames();
    // These assignments bypass the widgets. Refreshing the panel must then show them without the
    // new scale or key being taken for a user's edit, which would reload the image.
    e.character->jsonScale = 2;
    e.character->imageFile = "elsewhere";
    e.reloadCharacterOptions();
    EXPECT_DOUBLE_EQ(e.scaleStepper->get_value(), 2);
    EXPECT_EQ(e.imageInputText->get_text(), "elsewhere");
    EXPECT_EQ(e.character->get_frames(), frames) << "no reload";

    const std::string before = e.character->animationsArray.toString();
    // The animation fields are only a draft: the character's records change when the add or remove
    // action reads them, not while they are being edited.
    typed(e, *e.animationInputText, "new");
    step(e, *e.animationNameFramerate, 60);
    // The sender is the scale stepper but the event is not a change event, so it must not rescale
    // or reload anything.
    e.getEvent("click_check_box", e.scaleStepper.get(), {}, {});
    EXPECT_EQ(e.character->animationsArray.toString(), before);
    EXPECT_EQ(e.character->get_frames(), frames);
}

// ---- saving ----------------------------------------------------------------------------------

TEST_F(CharacterEditorPanels, TheSavedFileHoldsTheElevenKeysInOrderWithTheRecordsAsHeld) {
    // Replaces the shared sheet with a smaller one that still has both animation names used below.
    sheet("poser", {"pose idle", "pose left"}, 2);
    // Lacks the camera position, the antialiasing flag and the side flag, which the save must add,
    // and carries a "custom" key that the save drops. The "extra" key inside the animation must
    // survive, because animation records are kept as they were read.
    content.write("mods/characters/duo.json", R"({"custom": 5, "image": "poser", "position": [10, 20],
        "flip_x": true, "healthbar_colors": [1, 2, 3], "scale": 1, "sing_duration": 4, "healthicon": "face",
        "animations": [{"name": "pose idle", "anim": "idle", "extra": "kept", "fps": 24, "loop": false,
                        "indices": [], "offsets": [5, 6]}]})");
    CharacterEditorState& e = open("duo");
    e.animationInputText->set_text("wave");
    e.animationNameInputText->set_text("pose left");
    // Builds a new record from the input fields. Its keys come out in the editor's own order,
    // offsets first and name last, while the record read from the file keeps the file's order.
    e.addOrUpdateAnimation();

    const std::string path = content.file("out/duo.json");
    fs::create_directories(content.file("out"));
    // The whole text is compared, so key order, tabs, whole numbers without a decimal point and
    // the missing final newline are all part of the format.
    EXPECT_EQ(saved(e, path), "{\n"
                              "\t\"animations\": [\n"
                              "\t\t{\n"
                              "\t\t\t\"name\": \"pose idle\",\n"
                              "\t\t\t\"anim\": \"idle\",\n"
                              "\t\t\t\"extra\": \"kept\",\n"
                              "\t\t\t\"fps\": 24,\n"
                              "\t\t\t\"loop\": false,\n"
                              "\t\t\t\"indices\": [],\n"
                              "\t\t\t\"offsets\": [\n"
                              "\t\t\t\t5,\n"
                              "\t\t\t\t6\n"
                              "\t\t\t]\n"
                              "\t\t},\n"
                              "\t\t{\n"
                              "\t\t\t\"offsets\": [\n"
                              "\t\t\t\t0,\n"
                              "\t\t\t\t0\n"
                              "\t\t\t],\n"
                              "\t\t\t\"indices\": [],\n"
                              "\t\t\t\"fps\": 24,\n"
                              "\t\t\t\"anim\": \"wave\",\n"
                              "\t\t\t\"loop\": false,\n"
                              "\t\t\t\"name\": \"pose left\"\n"
                              "\t\t}\n"
                              "\t],\n"
                              "\t\"no_antialiasing\": false,\n"
                              "\t\"image\": \"poser\",\n"
                              "\t\"position\": [\n"
                              "\t\t10,\n"
                              "\t\t20\n"
                              "\t],\n"
                              "\t\"healthicon\": \"face\",\n"
                              "\t\"flip_x\": true,\n"
                              "\t\"healthbar_colors\": [\n"
                              "\t\t1,\n"
                              "\t\t2,\n"
                              "\t\t3\n"
                              "\t],\n"
                              "\t\"camera_position\": [\n"
                              "\t\t0,\n"
                              "\t\t0\n"
                              "\t],\n"
                              "\t\"sing_duration\": 4,\n"
                              "\t\"scale\": 1,\n"
                              "\t\"_editor_isPlayer\": false\n"
                              "}");
    EXPECT_EQ(dialogs().requests().back().suggestedName, "duo.json");

    // Removal takes the name from the input field. With both records gone, the empty array must be
    // written on one line.
    for (const char* name : {"idle", "wave"}) {
        e.animationInputText->set_text(name);
        e.removeAnimation();
    }
    EXPECT_NE(saved(e, path).find("\t\"animations\": [],\n"), std::string::npos);
}

TEST_F(CharacterEditorPanels, ASavedTemplateAndARoundTripReadBackAsEdited) {
    CharacterEditorState& e = poser();
    // Turns the offset pair 5, 6 into 6, 6, which is looked for in the file that is read back.
    game.press(Key::LEFT);
    toggle(*e.check_player);
    step(e, *e.scaleStepper, 1.5);
    step(e, *e.positionYStepper, 40);
    step(e, *e.healthColorStepperB, 100);
    typed(e, *e.healthIconInputText, "dad");
    toggle(*e.noAntialiasingCheckBox);
    // Saved under another name on purpose: the editor goes on treating the open character as
    // "poser", as the suggested name at the end shows.
    saved(e, content.file("mods/characters/roundtrip.json"));

    objects::Character back(0, 0, "roundtrip", true);
    EXPECT_EQ(back.imageFile, "poser");
    EXPECT_DOUBLE_EQ(back.jsonScale, 1.5);
    EXPECT_DOUBLE_EQ(back.singDuration, 4);
    EXPECT_EQ(back.healthIcon, "dad");
    EXPECT_EQ(nums(back.positionArray), (Nums{0, 40}));
    EXPECT_EQ(nums(back.cameraPosition), (Nums{0, 0}));
    // Showing the character on the player side mirrors it on screen but must not leak into the
    // file's own flip.
    EXPECT_FALSE(back.originalFlipX);
    EXPECT_TRUE(back.noAntialiasing);
    // Only blue was stepped; red and green keep the values they had.
    EXPECT_EQ(nums(back.healthColorArray), (Nums{161, 161, 100}));
    EXPECT_EQ(back.editorIsPlayer, std::optional<bool>(true));
    EXPECT_EQ(back.animationsArray.toString(), e.character->animationsArray.toString());
    EXPECT_EQ(nums(back.animationsArray.at(0).get("offsets")), (Nums{6, 6}));

    // The template replaces the character's data but not the name it is open under, so the next
    // dialog still suggests "poser.json".
    e.loadTemplate();
    const std::string text = saved(e, content.file("mods/characters/templated.json"));
    objects::Character templated(0, 0, "templated");
    EXPECT_EQ(templated.animationsArray.asArray().items.size(), 5u);
    EXPECT_EQ(templated.imageFile, "characters/BOYFRIEND");
    EXPECT_EQ(templated.healthIcon, "face");
    EXPECT_DOUBLE_EQ(templated.jsonScale, 1);
    EXPECT_DOUBLE_EQ(templated.singDuration, 4);
    EXPECT_EQ(dialogs().requests().back().suggestedName, "poser.json");
}

TEST_F(CharacterEditorPanels, OneSaveDialogAtATimeAndItsOutcomesInTheLog) {
    CharacterEditorState& e = poser();
    core::LogCapture log;
    // Keeps the dialog pending, which is the only way to reach a second save while the first is
    // unfinished. Switching this off again does not complete the open dialog; that takes
    // release().
    dialogs().holdOpen(true);
    e.saveCharacter();
    dialogs().holdOpen(false);
    ASSERT_TRUE(e._file);
    const auto* first = e._file.get();
    e.saveCharacter();
    // The same object and a single request show that the second save was ignored, neither
    // replacing the first nor queuing behind it.
    EXPECT_EQ(e._file.get(), first);
    EXPECT_EQ(dialogs().requests().size(), 1u);
    dialogs().scriptCancel();
    dialogs().release();
    // The outcome arrives with the next frame and frees the slot. A cancelled save logs neither
    // success nor an error.
    game.step();
    EXPECT_FALSE(e._file);
    EXPECT_FALSE(log.contains("Problem saving file"));
    EXPECT_FALSE(log.contains("Successfully saved file."));

    // A place that cannot be written: the error line, and the slot is free again.
    dialogs().scriptSelect(content.path());
    e.saveCharacter();
    game.step();
    EXPECT_TRUE(log.contains("Problem saving file"));
    EXPECT_FALSE(log.contains("Successfully saved file."));
    EXPECT_FALSE(e._file);

    // A save after the failure proves that the slot can be used again.
    saved(e, content.file("mods/characters/fine.json"));
    EXPECT_TRUE(log.contains("Successfully saved file."));
    EXPECT_FALSE(e._file);
}

// ---- the ghost -------------------------------------------------------------------------------

TEST_F(CharacterEditorPanels, MakeGhostLeavesAStillCopyBehindTheCharacter) {
    // With no animations there is no current frame to copy, so making a ghost must leave it hidden
    // and log nothing.
    character("still", "[]");
    {
        CharacterEditorState& e = open("still");
        core::LogCapture log;
        e.makeGhost();
        EXPECT_FALSE(e.ghost->visible);
        EXPECT_FALSE(log.contains("created ghost image"));
    }

    CharacterEditorState& e = poser();
    // A lower index is drawn earlier, so the ghost appears behind the character.
    EXPECT_LT(e.indexOf(e.ghost.get()), e.indexOf(e.character.get()));
    auto& anim = *e.character->animation()->curAnim;
    // A frame other than the first, so that a copy restarted at 0 would be noticed.
    anim.set_curFrame(3);
    {
        core::LogCapture log;
        e.makeGhost();
        EXPECT_TRUE(log.contains("created ghost image"));
    }
    ASSERT_TRUE(e.ghost->visible);
    EXPECT_DOUBLE_EQ(e.ghost->x, e.character->x);
    EXPECT_DOUBLE_EQ(e.ghost->offset->x, 5);
    EXPECT_DOUBLE_EQ(e.ghost->get_alpha(), 0.6);
    ASSERT_TRUE(e.ghost->animation()->curAnim);
    EXPECT_EQ(e.ghost->animation()->curAnim->get_curFrame(), 3);
    game.run(0.5);
    EXPECT_EQ(e.ghost->animation()->curAnim->get_curFrame(), 3) << "it holds its frame";

    // Changes the character's offset after the copy was taken; the ghost must keep the old 5, and
    // its old x of 100 after the position step, until it is made again.
    game.press(Key::LEFT);
    step(e, *e.positionXStepper, 50);
    EXPECT_DOUBLE_EQ(e.ghost->x, 100);
    EXPECT_DOUBLE_EQ(e.ghost->offset->x, 5);
    game.press(Key::S);
    e.makeGhost();
    // The new copy picks up the position step: 100 + 50.
    EXPECT_DOUBLE_EQ(e.ghost->x, 150);
    EXPECT_EQ(e.ghost->animation()->curAnim->name, "singLEFT");

    toggle(*e.check_highlight);
    // Highlighting adds 125 to the colour channels, and clearing the box sets the offsets back to
    // 0.
    EXPECT_DOUBLE_EQ(e.ghost->colorTransform->redOffset, 125);
    EXPECT_DOUBLE_EQ(e.ghost->colorTransform->blueOffset, 125);
    EXPECT_TRUE(e.ghost->useColorTransform);
    toggle(*e.check_highlight);
    EXPECT_DOUBLE_EQ(e.ghost->colorTransform->greenOffset, 0);

    EXPECT_DOUBLE_EQ(e.ghostAlphaSlider->get_minValue(), 0);
    EXPECT_DOUBLE_EQ(e.ghostAlphaSlider->get_maxValue(), 1);
    EXPECT_EQ(e.ghostAlphaSlider->decimals, 2);
    EXPECT_EQ(e.ghostAlphaSlider->nameLabel->get_text(), "Opacity:");
}

TEST_F(CharacterEditorPanels, AnAtlasCharacterGetsItsOwnGhostMadeOnce) {
    fs::create_directories(content.file("mods/images"));
    // Copied into the test's own content, because the folder is deleted later in the test.
    fs::copy(fs::path(ZELQ_FIXTURES_DIR) / "objects/characters/images/atlasGuy",
             content.file("mods/images/atlasGuy"), fs::copy_options::recursive);
    character("atlas", R"([{"anim": "idle", "name": "guy idle", "fps": 12, "loop": false, "indices": [],
                           "offsets": [0, 0]}])",
              "", "atlasGuy");
    CharacterEditorState& e = poser();
    e.makeGhost();
    // Ticked while only the sprite-sheet ghost exists, to show that an atlas ghost made afterwards
    // does not take the highlight over by itself.
    toggle(*e.check_highlight);
    const int ghostSlot = e.indexOf(e.ghost.get());

    e.charDropDown->set_selectedLabel("atlas");
    e.onCharacterChosen(std::to_string(std::find(e.characterList.begin(), e.characterList.end(), "atlas") -
                                       e.characterList.begin()));
    ASSERT_TRUE(e.character->isAnimateAtlas);
    e.makeGhost();
    ASSERT_TRUE(e.animateGhost);
    // The atlas ghost takes the plain ghost's place in the drawing order, so it too stays behind
    // the character.
    EXPECT_EQ(e.indexOf(e.animateGhost.get()), ghostSlot);
    // An inactive object gets no updates, which keeps the atlas ghost on its frame.
    EXPECT_FALSE(e.animateGhost->active);
    EXPECT_TRUE(e.animateGhost->visible);
    EXPECT_FALSE(e.ghost->visible);
    EXPECT_DOUBLE_EQ(e.animateGhost->colorTransform->redOffset, 0) << "brightened only when the box changes";
    EXPECT_EQ(e.animateGhostImage, std::optional<std::string>("atlasGuy"));
    // Remembered to check below that a failed load leaves this very object in place.
    auto* made = e.animateGhost.get();

    // The same image again is not read again (its folder has gone meanwhile).
    fs::remove_all(content.file("mods/images/atlasGuy"));
    {
        core::LogCapture log;
        e.makeGhost();
        // With the folder deleted, another read would have logged this warning, so its absence
        // shows that the loaded atlas was reused.
        EXPECT_FALSE(log.contains("Could not load atlas"));
        EXPECT_TRUE(log.contains("created ghost image"));
    }

    // A typed key that names no atlas: the warning, and the old ghost stays.
    typed(e, *e.imageInputText, "noSuchAtlas");
    core::LogCapture log;
    e.makeGhost();
    EXPECT_EQ(e.animateGhost.get(), made);
    EXPECT_EQ(e.animateGhostImage, std::optional<std::string>("atlasGuy"));
    bool warned = false;
    for (const std::string& line : log.texts())
        warned = warned || line.starts_with("Could not load atlas noSuchAtlas: ");
    EXPECT_TRUE(warned);
    EXPECT_FALSE(log.contains("created ghost image"));

    // Off and on again: the box was already ticked, and only a change applies the highlight to the
    // ghost that now exists.
    toggle(*e.check_highlight);
    toggle(*e.check_highlight);
    EXPECT_DOUBLE_EQ(e.animateGhost->colorTransform->redOffset, 125);
    // Sets the value and then calls the handler, in place of dragging the slider. Both ghosts must
    // follow, including the hidden one, so that switching between them keeps the opacity.
    e.ghostAlpha = 0.3;
    e.ghostAlphaChanged();
    EXPECT_DOUBLE_EQ(e.animateGhost->get_alpha(), 0.3);
    EXPECT_DOUBLE_EQ(e.ghost->get_alpha(), 0.3);

    // Back on a sprite-sheet character the frame ghost shows again.
    e.onCharacterChosen(std::to_string(std::find(e.characterList.begin(), e.characterList.end(), "poser") -
                                       e.characterList.begin()));
    ASSERT_FALSE(e.character->isAnimateAtlas);
    e.makeGhost();
    EXPECT_TRUE(e.ghost->visible);
    EXPECT_FALSE(e.animateGhost->visible);
}

// ---- end to end --------------------------------------------------------------------------------

TEST_F(CharacterEditorPanels, FromTheEditorsMenuAnEditedIconAndColourAreSaved) {
    game.boot<states::editors::MasterEditorMenu>();
    game.run(0.8);
    // Selects the character editor's entry directly instead of stepping through the list.
    game.state<states::editors::MasterEditorMenu>()->curSelected = 1;
    game.press(Key::ENTER);
    // The wait is limited to 300 frames, so a transition that never finishes fails the assertion
    // below instead of hanging the test.
    for (int i = 0; i < 300 && !game.stateIs<CharacterEditorState>(); ++i)
        game.step();
    auto* e = game.state<CharacterEditorState>();
    ASSERT_TRUE(e);
    game.run(1.0); // past the fade-in
    // Read rather than written as a constant, so the later checks hold for whatever colour the
    // opened character has, as long as red is at least one step of 20 above the minimum.
    const double red = e->healthColorStepperR->get_value();

    auto centre = [](const flixel::FlxObject& o) { return std::pair{o.x + o.width / 2, o.y + o.height / 2}; };
    auto [ix, iy] = centre(*e->healthIconInputText);
    clickAt(ix, iy);
    ASSERT_TRUE(e->healthIconInputText->get_hasFocus());
    // The caret goes to the end first, so the backspaces delete the old name. Four of them clear a
    // four-letter name; anything left over would make the check for "dad" fail.
    game.press(Key::END);
    for (int i = 0; i < 4; ++i)
        game.press(Key::BACKSPACE);
    game.typeText("dad");
    EXPECT_EQ(e->character->healthIcon, "dad");
    // The G stepper's field lies over the right part of the R stepper's minus button.
    const auto& minus = *e->healthColorStepperR->button_minus;
    clickAt(minus.x + 3, minus.y + minus.height / 2);
    EXPECT_DOUBLE_EQ(e->healthColorStepperR->get_value(), red - 20);

    const std::string path = content.file("mods/characters/edited.json");
    fs::create_directories(content.file("mods/characters"));
    // The answer must be in place before the click, since the click itself opens the dialog.
    dialogs().scriptSelect(path);
    auto [sx, sy] = centre(*button(*e->UI_characterbox, "Character", "Save Character"));
    clickAt(sx, sy);
    game.step();
    ASSERT_TRUE(core::FileSystem::exists(path));
    // Reading through a new Character shows that the file is usable, not merely present, and that
    // the red value lowered by one step was saved.
    objects::Character read(0, 0, "edited");
    EXPECT_EQ(read.healthIcon, "dad");
    EXPECT_EQ(read.healthColorArray.at(0).toInt(), static_cast<int>(red) - 20);
}

} // namespace
