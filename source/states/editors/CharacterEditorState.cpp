/*
 * Builds the character editor's screen and keeps what it shows in step with the character being
 * edited. create sets the order: loadBG fills the two standing positions, addCharacter loads the
 * character, and then the HUD and the tab boxes that read from it are made. The update methods
 * read the character's own fields and push them into the pointer, bar, icon and steppers, so they
 * are to be called after those fields change. Some of those widgets do not exist during the first
 * load, which is why they are checked before use. The reflection block at the end exposes the
 * members by name.
 */
#include "states/editors/CharacterEditorState.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/DiscordClient.hpp"
#include "backend/Paths.hpp"
#include "backend/QuarvCamera.hpp"
#include "backend/SaveVariables.hpp"
#include "objects/BGSprite.hpp"
#include "objects/Bar.hpp"
#include "objects/Character.hpp"
#include "objects/HealthIcon.hpp"

#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/addons/ui/FlxUI.hpp"
#include "flixel/addons/ui/FlxUICheckBox.hpp"
#include "flixel/addons/ui/FlxUIDropDownMenu.hpp"
#include "flixel/addons/ui/FlxUIInputText.hpp"
#include "flixel/addons/ui/FlxUINumericStepper.hpp"
#include "flixel/addons/ui/FlxUISlider.hpp"
#include "flixel/addons/ui/FlxUITabMenu.hpp"
#include "flixel/group/FlxSpriteGroup.hpp"
#include "flixel/input/mouse/FlxMouse.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/openfl/net/FileReference.hpp"
#include "flixel/system/FlxAssets.hpp"
#include "flixel/system/frontEnds/CameraFrontEnd.hpp"
#include "flixel/text/FlxText.hpp"
#include "flxanimate/FlxAnimate.hpp"

#include "core/Reflect.hpp"
#include "core/StringTools.hpp"

#include <algorithm>

namespace states::editors {

using flixel::FlxG;
using flixel::FlxSprite;
using flixel::text::FlxText;
using flixel::text::FlxTextAlign;
using flixel::text::FlxTextBorderStyle;
using flixel::util::FlxColor;
using Tab = flixel::addons::ui::FlxUITabMenu::Tab;

namespace {

// Gives false while no preferences are loaded, so callers need no check of their own.
bool antialiasing() {
    return backend::ClientPrefs::data && backend::ClientPrefs::data->antialiasing;
}

bool cacheOnGPU() {
    return backend::ClientPrefs::data && backend::ClientPrefs::data->cacheOnGPU;
}

// The editor's HUD look: white, outlined in black, on the HUD camera, fixed to the screen.
void hudText(FlxText& text, FlxTextAlign align, const core::Ref<flixel::FlxCamera>& camera) {
    text.setFormat("", 16, FlxColor::WHITE, align, FlxTextBorderStyle::OUTLINE_FAST, FlxColor(0xFF000000u));
    text.scrollFactor->set(0, 0);
    text.set_borderSize(1);
    text.setCamera(camera);
}

} // namespace

// Without a name the default character is edited. The two points are only allocated here; loadBG
// gives them their coordinates.
CharacterEditorState::CharacterEditorState(std::optional<std::string> name, bool goToPlayState)
    : _char(name.value_or(objects::Character::DEFAULT_CHARACTER)), _goToPlayState(goToPlayState) {
    dadPosition = core::make<flixel::math::FlxPoint>();
    bfPosition = core::make<flixel::math::FlxPoint>();
}

// The header only forward-declares the sprite and widget types, so the destructor is defined here,
// where their full headers are included.
CharacterEditorState::~CharacterEditorState() = default;

// Line breaks separate the rows. addHelpScreen splits on them and uses each row's number for its
// height, so adding or removing a row shifts the whole block.
std::string CharacterEditorState::helpText() {
    return "CAMERA\n\t\t\nE/Q - Camera Zoom In/Out\n\t\t\nJ/K/L/I - Move Camera\n\t\t\nR - Reset Camera "
           "Zoom\n"
           "\t\t\n\n\t\t\nCHARACTER\n\t\t\nCtrl + R - Reset Current Offset\n\t\t\nCtrl + C - Copy Current "
           "Offset\n"
           "\t\t\nCtrl + V - Paste Copied Offset on Current Animation\n\t\t\nCtrl + Z - Undo Last Paste or "
           "Reset\n"
           "\t\t\nW/S - Previous/Next Animation\n\t\t\nSpace - Replay Animation\n\t\t\n"
           "Arrow Keys/Mouse & Right Click - Move Offset\n\t\t\nA/D - Frame Advance (Back/Forward)\n\t\t\n\n"
           "\t\t\nOTHER\n\t\t\nF12 - Toggle Silhouettes\n\t\t\n"
           "Hold Shift - Move Offsets 10x faster and Camera 4x faster\n\t\t\nHold Control - Move camera 4x "
           "slower";
}

void CharacterEditorState::create() {
    // Runs before this screen asks for its images; the matching clearUnusedMemory call waits until
    // the screen has been built. Both depend on the same preference.
    if (cacheOnGPU()) backend::Paths::clearStoredMemory();

    camEditor = initQuarvCamera();
    camHUD = core::make<flixel::FlxCamera>(0, 0, 0, 0, 1);
    // The HUD camera lies over the editor's camera, so its background must be transparent or it
    // would hide the stage.
    camHUD->bgColor = FlxColor(0x00000000u);
    // Passing false keeps this camera out of the default draw targets. Objects appear on the HUD
    // only when they are given camHUD explicitly, and the stage is not drawn twice.
    FlxG::cameras->add(camHUD, false);

    // Must come before the silhouettes and the character: it fills dadPosition and bfPosition, and
    // the backdrop has to be added first to be drawn behind them.
    loadBG();

    // Made early because updateTextColors and reloadAnimList use the group without a null check.
    // It joins the screen further down, above the stage.
    animsTxtGroup = core::make<flixel::group::FlxTypedGroup<FlxText>>();
    silhouettes = core::make<flixel::group::FlxSpriteGroup>();
    add(silhouettes);

    auto dad = core::make<FlxSprite>(dadPosition->x, dadPosition->y);
    dad->loadGraphic(backend::Paths::image("editors/silhouetteDad"));
    dad->antialiasing = antialiasing();
    dad->active = false;
    // A sprite's offset is subtracted when it is drawn, so (-4, 1) shows this silhouette 4 pixels
    // further right and 1 pixel higher than its position.
    dad->offset->set(-4, 1);
    silhouettes->add(dad);

    // The silhouette stands 350 below the shared point: with bfPosition at (770, 100) it is placed
    // at (770, 450).
    auto boyfriend = core::make<FlxSprite>(bfPosition->x, bfPosition->y + 350);
    boyfriend->loadGraphic(backend::Paths::image("editors/silhouetteBF"));
    boyfriend->antialiasing = antialiasing();
    boyfriend->active = false;
    boyfriend->offset->set(-6, 2);
    silhouettes->add(boyfriend);
    silhouettes->set_alpha(0.25);

    ghost = core::make<FlxSprite>();
    ghost->visible = false;
    ghost->set_alpha(ghostAlpha);
    add(ghost);

    // The icon, the pointer and the tabs below all read from character, so it has to exist from
    // here on.
    addCharacter();

    cameraFollowPointer = core::make<FlxSprite>();
    cameraFollowPointer->loadGraphic(flixel::system::FlxAssets::graphicCursorCross());
    cameraFollowPointer->setGraphicSize(40, 40);
    // setGraphicSize changes only the scale. The hitbox must follow, because updatePointerPos
    // takes the pointer's midpoint from it when it centres the camera.
    cameraFollowPointer->updateHitbox();
    add(cameraFollowPointer);

    healthBar = core::make<objects::Bar>(30, FlxG::height - 75);
    healthBar->scrollFactor->set(0, 0);
    add(healthBar);
    healthBar->setCamera(camHUD);

    healthIcon = core::make<objects::HealthIcon>(character->healthIcon, false, false);
    healthIcon->y = FlxG::height - 150;
    add(healthIcon);
    healthIcon->setCamera(camHUD);

    animsTxtGroup->setCamera(camHUD);
    add(animsTxtGroup);

    auto tipText = core::make<FlxText>(FlxG::width - 300, FlxG::height - 24, 300, "Press F1 for Help", 16);
    hudText(*tipText, FlxTextAlign::RIGHT, camHUD);
    tipText->active = false;
    add(tipText);

    cameraZoomText = core::make<FlxText>(0, 50, 200, "Zoom: 1x");
    hudText(*cameraZoomText, FlxTextAlign::CENTER, camHUD);
    cameraZoomText->screenCenter(flixel::util::FlxAxes::X);
    add(cameraZoomText);

    frameAdvanceText = core::make<FlxText>(0, 75, 350, "");
    hudText(*frameAdvanceText, FlxTextAlign::CENTER, camHUD);
    frameAdvanceText->screenCenter(flixel::util::FlxAxes::X);
    add(frameAdvanceText);

    // Added after the HUD items above, so the dark layer covers them when help is shown.
    addHelpScreen();
    if (FlxG::mouse) FlxG::mouse->show();
    if (FlxG::camera) FlxG::camera->setZoom(1);

    // The widgets come first, so that updateHealthBar can fill those that exist. Building the
    // Animations tab also starts the first animation through reloadAnimList, which is why
    // finishAnimation is called only after it.
    makeUIMenu();
    updatePointerPos();
    updateHealthBar();
    character->finishAnimation();

    if (cacheOnGPU()) backend::Paths::clearUnusedMemory();
    backend::MusicBeatState::create();
}

void CharacterEditorState::loadBG() {
    // currentLevel is shared by all path lookups. It is switched to assetFolder for the two stage
    // images and put back at the end; leaving this method early would send later lookups to the
    // wrong level.
    const std::string lastLevel = backend::Paths::currentLevel;
    backend::Paths::currentLevel = assetFolder;

    add(core::make<objects::BGSprite>(core::Value("stageback"), -600, -200, 0.9, 0.9));
    auto front = core::make<objects::BGSprite>(core::Value("stagefront"), -650, 600, 0.9, 0.9);
    // The enlarged width is cut to a whole number: 1921 pixels would become 2113, not 2113.1. The
    // hitbox is updated next, since only the scale has changed.
    front->setGraphicSize(static_cast<int>(front->width * 1.1));
    front->updateHitbox();
    add(front);

    // The places where an opponent and a player stand before their own offsets. create and
    // updateCharacterPositions both build on them.
    dadPosition->set(100, 100);
    bfPosition->set(770, 100);
    backend::Paths::currentLevel = lastLevel;
}

// Builds both tab boxes on the HUD, fills them tab by tab, and only then selects the tabs to show,
// once their contents have been added.
void CharacterEditorState::makeUIMenu() {
    UI_box = core::make<flixel::addons::ui::FlxUITabMenu>(
        nullptr, std::vector<Tab>{{"Ghost", "Ghost"}, {"Settings", "Settings"}}, true);
    UI_box->setCamera(camHUD);
    UI_box->resize(250, 120);
    UI_box->setPosition(FlxG::width - 275, 25);
    UI_box->scrollFactor->set(0, 0);

    UI_characterbox = core::make<flixel::addons::ui::FlxUITabMenu>(
        nullptr, std::vector<Tab>{{"Animations", "Animations"}, {"Character", "Character"}}, true);
    UI_characterbox->setCamera(camHUD);
    UI_characterbox->resize(350, 250);
    // Placed from UI_box, which therefore has to be sized and positioned first. The right edges
    // line up: on a 1280 wide screen UI_box spans 1005 to 1255 and this box 905 to 1255.
    UI_characterbox->setPosition(UI_box->x - 100, UI_box->y + UI_box->get_height());
    UI_characterbox->scrollFactor->set(0, 0);
    // Added before UI_box, so UI_box is drawn on top where the two overlap.
    add(UI_characterbox);
    add(UI_box);

    addGhostUI();
    addSettingsUI();
    addAnimationsUI();
    addCharacterUI();

    UI_box->set_selected_tab_id("Settings");
    UI_characterbox->set_selected_tab_id("Character");
}

void CharacterEditorState::addHelpScreen() {
    helpBg = core::make<FlxSprite>();
    // A single black pixel is stretched over the screen, so no screen-sized bitmap is needed.
    // Scaling works around the pixel's centre; without updateHitbox the layer would be centred on
    // the corner and cover only a quarter of the screen.
    helpBg->makeGraphic(1, 1, FlxColor(0xFF000000u));
    helpBg->scale->set(FlxG::width, FlxG::height);
    helpBg->updateHitbox();
    helpBg->set_alpha(0.6);
    helpBg->setCamera(camHUD);
    helpBg->active = false;
    helpBg->visible = false;
    add(helpBg);

    const auto lines = core::StringTools::split(helpText(), "\n");
    // Half the row count, kept as a fraction so that an odd number of rows is centred too. With 40
    // rows, row 0 moves up 320 pixels, row 20 stays in the middle and row 39 moves down 304.
    const double half = static_cast<double>(lines.size()) / 2;
    helpTexts = core::make<flixel::group::FlxSpriteGroup>();
    helpTexts->setCamera(camHUD);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Empty rows get no text object, but the index still counts them, so their gap stays in
        // the layout.
        if (lines[i].size() < 2) continue;
        auto line = core::make<FlxText>(0, 0, 600, lines[i], 16);
        hudText(*line, FlxTextAlign::CENTER, camHUD);
        line->screenCenter();
        line->y += (static_cast<double>(i) - half) * 16;
        line->active = false;
        helpTexts->add(line);
    }
    helpTexts->active = false;
    // The help starts hidden, like its background; the two are separate objects and have to be
    // shown and hidden together.
    helpTexts->set_visible(false);
    add(helpTexts);
}

// Adds the character's own offset to the standing position for its side; missing entries count as
// 0. A player with offsets (0, 350) lands at (770, 450), right on the boyfriend silhouette. Call
// it again whenever isPlayer or positionArray changes.
void CharacterEditorState::updateCharacterPositions() {
    const auto& place = character->isPlayer ? bfPosition : dadPosition;
    character->setPosition(place->x + entry(character->positionArray, 0),
                           place->y + entry(character->positionArray, 1));
}

// Guesses the side from the name alone. The second group of tests overrides the first:
// "bf-opponent" fails on its "bf-" prefix, yet counts as an opponent through its ending. "dad"
// gives true, "bf" and "pico-player" give false, and "gf-dead" gives true because of "gf-".
bool CharacterEditorState::predictCharacterIsNotPlayer(const std::string& name) {
    return (name != "bf" && !name.starts_with("bf-") && !name.ends_with("-player") &&
            !name.ends_with("-dead")) ||
           name.ends_with("-opponent") || name.starts_with("gf-") || name.ends_with("-gf") || name == "gf";
}

// Puts the pointer where the character's camera offsets aim. For a player the horizontal offset is
// mirrored: with a midpoint of (400, 300) and offsets (20, 10), an opponent's pointer goes to
// (570, 210) and a player's to (280, 210). With snap false the camera stays where it is.
void CharacterEditorState::updatePointerPos(bool snap) {
    auto mid = character->getMidpoint();
    const double camX = entry(character->cameraPosition, 0), camY = entry(character->cameraPosition, 1);
    const double x = character->isPlayer ? mid->x - 100 - camX : mid->x + 150 + camX;
    cameraFollowPointer->setPosition(x, mid->y - 100 + camY);
    if (snap && FlxG::camera) {
        auto pointer = cameraFollowPointer->getMidpoint();
        // scroll is the view's top left corner, so half the screen is taken off to centre the
        // pointer. A pointer centred on (590, 230) on a 1280 by 720 screen gives a scroll of (-50,
        // -130).
        FlxG::camera->scroll->set(pointer->x - FlxG::width / 2.0, pointer->y - FlxG::height / 2.0);
    }
}

// Spreads the character's health colour and icon to the widgets that show them. Missing colour
// entries read as 0, so an empty list gives black.
void CharacterEditorState::updateHealthBar() {
    const core::Value& colours = character->healthColorArray;
    const int r = static_cast<int>(entry(colours, 0)), g = static_cast<int>(entry(colours, 1)),
              b = static_cast<int>(entry(colours, 2));
    // The steppers are handed the numbers unclamped, while the bar's colour is limited to 0 to
    // 255: (300, -5, 128) reaches them as it is but colours the bar (255, 0, 128).
    if (healthColorStepperR) healthColorStepperR->set_value(r);
    if (healthColorStepperG) healthColorStepperG->set_value(g);
    if (healthColorStepperB) healthColorStepperB->set_value(b);
    const FlxColor colour =
        FlxColor::fromRGB(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255), 255);
    // The first character is loaded before the bar and the icon are made; create fills them after.
    if (healthBar) {
        // Both halves get the same colour, so the bar looks solid however full it is.
        healthBar->rightBar->set_color(colour);
        healthBar->leftBar->set_color(colour);
    }
    // The icon changes before the presence is updated, because updatePresence reads the icon's
    // name from it.
    if (healthIcon) healthIcon->changeIcon(character->healthIcon, false);
    updatePresence();
}

// Falls back to an empty icon name while the icon has not been made yet.
void CharacterEditorState::updatePresence() {
    backend::DiscordClient::changePresence("Character Editor", "Character: " + _char,
                                           healthIcon ? healthIcon->getCharacter() : std::string());
}

// Marks the current animation's line in green. This relies on line i standing for record i, an
// order reloadAnimList sets up, so curAnim must be an index into the same list. Empty slots in the
// group are skipped.
void CharacterEditorState::updateTextColors() {
    const auto& lines = animsTxtGroup->members;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i])
            lines[i]->set_color(static_cast<int>(i) == curAnim ? FlxColor(0xFF00FF00u) : FlxColor::WHITE);
}

// Builds a new list on each call, leaving out fields that have not been created, so callers can
// use every entry without a null check.
std::vector<CharacterEditorState::InputText> CharacterEditorState::blockPressWhileTypingOn() const {
    std::vector<InputText> out;
    for (const InputText& input : {animationInputText, animationNameInputText, animationIndicesInputText,
                                   imageInputText, healthIconInputText})
        if (input) out.push_back(input);
    return out;
}

} // namespace states::editors

using states::editors::CharacterEditorState;

REFLECT(CharacterEditorState, "states.editors.CharacterEditorState", backend::MusicBeatState)
    .ctorFn([](core::Args args) -> core::Value {
        // A first argument that is not a string selects the default character; a missing second
        // one means returning to the play state, as in the C++ constructor.
        const core::Value& name = core::detail::argAt(args, 0);
        const core::Value& toPlay = core::detail::argAt(args, 1);
        return core::Value(core::make<CharacterEditorState>(
            name.isString() ? std::optional<std::string>(name.asString()) : std::nullopt,
            toPlay.isNull() ? true : toPlay.asBool()));
    })
    .field("character", &CharacterEditorState::character)
    .field("ghost", &CharacterEditorState::ghost)
    .field("animateGhost", &CharacterEditorState::animateGhost)
    .field("cameraFollowPointer", &CharacterEditorState::cameraFollowPointer)
    .field("silhouettes", &CharacterEditorState::silhouettes)
    .field("dadPosition", &CharacterEditorState::dadPosition)
    .field("bfPosition", &CharacterEditorState::bfPosition)
    .field("helpBg", &CharacterEditorState::helpBg)
    .field("helpTexts", &CharacterEditorState::helpTexts)
    .field("cameraZoomText", &CharacterEditorState::cameraZoomText)
    .field("frameAdvanceText", &CharacterEditorState::frameAdvanceText)
    .field("healthBar", &CharacterEditorState::healthBar)
    .field("healthIcon", &CharacterEditorState::healthIcon)
    .field("copiedOffset", &CharacterEditorState::copiedOffset)
    .field("_char", &CharacterEditorState::_char)
    .field("_goToPlayState", &CharacterEditorState::_goToPlayState)
    .field("anims", &CharacterEditorState::anims)
    .field("animsTxtGroup", &CharacterEditorState::animsTxtGroup)
    .field("curAnim", &CharacterEditorState::curAnim)
    .field("camHUD", &CharacterEditorState::camHUD)
    .field("UI_box", &CharacterEditorState::UI_box)
    .field("UI_characterbox", &CharacterEditorState::UI_characterbox)
    .field("ghostAlpha", &CharacterEditorState::ghostAlpha)
    .field("check_player", &CharacterEditorState::check_player)
    .field("charDropDown", &CharacterEditorState::charDropDown)
    .field("animationDropDown", &CharacterEditorState::animationDropDown)
    .field("animationInputText", &CharacterEditorState::animationInputText)
    .field("animationNameInputText", &CharacterEditorState::animationNameInputText)
    .field("animationIndicesInputText", &CharacterEditorState::animationIndicesInputText)
    .field("animationNameFramerate", &CharacterEditorState::animationNameFramerate)
    .field("animationLoopCheckBox", &CharacterEditorState::animationLoopCheckBox)
    .field("imageInputText", &CharacterEditorState::imageInputText)
    .field("healthIconInputText", &CharacterEditorState::healthIconInputText)
    .field("singDurationStepper", &CharacterEditorState::singDurationStepper)
    .field("scaleStepper", &CharacterEditorState::scaleStepper)
    .field("positionXStepper", &CharacterEditorState::positionXStepper)
    .field("positionYStepper", &CharacterEditorState::positionYStepper)
    .field("positionCameraXStepper", &CharacterEditorState::positionCameraXStepper)
    .field("positionCameraYStepper", &CharacterEditorState::positionCameraYStepper)
    .field("flipXCheckBox", &CharacterEditorState::flipXCheckBox)
    .field("noAntialiasingCheckBox", &CharacterEditorState::noAntialiasingCheckBox)
    .field("healthColorStepperR", &CharacterEditorState::healthColorStepperR)
    .field("healthColorStepperG", &CharacterEditorState::healthColorStepperG)
    .field("healthColorStepperB", &CharacterEditorState::healthColorStepperB)
    .field("holdingArrowsTime", &CharacterEditorState::holdingArrowsTime)
    .field("holdingArrowsElapsed", &CharacterEditorState::holdingArrowsElapsed)
    .field("holdingFrameTime", &CharacterEditorState::holdingFrameTime)
    .field("holdingFrameElapsed", &CharacterEditorState::holdingFrameElapsed)
    .field("assetFolder", &CharacterEditorState::assetFolder)
    .field("characterList", &CharacterEditorState::characterList)
    .field("_file", &CharacterEditorState::_file)
    .method("loadBG", &CharacterEditorState::loadBG)
    .method("makeUIMenu", &CharacterEditorState::makeUIMenu)
    .method("addHelpScreen", &CharacterEditorState::addHelpScreen)
    .method("updateCharacterPositions", &CharacterEditorState::updateCharacterPositions)
    .staticMethod("predictCharacterIsNotPlayer", &CharacterEditorState::predictCharacterIsNotPlayer)
    .method("updatePointerPos",
            [](CharacterEditorState& s, core::Args args) {
                // A missing argument counts as true, matching the C++ default; only an explicit
                // false value leaves the camera alone.
                const core::Value& snap = core::detail::argAt(args, 0);
                s.updatePointerPos(snap.isNull() || snap.truthy());
            })
    .method("updateHealthBar", &CharacterEditorState::updateHealthBar)
    .method("updatePresence", &CharacterEditorState::updatePresence)
    .method("updateTextColors", &CharacterEditorState::updateTextColors)
    .method("reloadCharacterDropDown", &CharacterEditorState::reloadCharacterDropDown)
    .method("addCharacter", [](CharacterEditorState& s,
                               core::Args args) { s.addCharacter(core::detail::argAt(args, 0).truthy()); })
    .method("reloadCharacterImage", &CharacterEditorState::reloadCharacterImage)
    .method("reloadCharacterOptions", &CharacterEditorState::reloadCharacterOptions)
    .method("reloadAnimList", &CharacterEditorState::reloadAnimList)
    .method("reloadAnimationDropDown", &CharacterEditorState::reloadAnimationDropDown)
    .method("addAnimationsUI", &CharacterEditorState::addAnimationsUI)
    .method("addGhostUI", &CharacterEditorState::addGhostUI)
    .method("addSettingsUI", &CharacterEditorState::addSettingsUI)
    .method("addCharacterUI", &CharacterEditorState::addCharacterUI)
    .method("saveCharacter", &CharacterEditorState::saveCharacter)
    .staticMethod("newAnim", &CharacterEditorState::newAnim);
