/*
 * Runs the mods menu: a scrolling list of mods on the left, details of the selected one on the
 * right, and buttons to reorder, toggle, configure and reload. Keyboard focus is either on the
 * list (hoveringOnMods) or on the button named by curSelectedButton, and update passes input to
 * the list first and to the buttons after. Edits change modsList in memory and end in
 * updateModDisplayData, which refreshes the detail area and the row layout. The rows in modsGroup
 * and the names in modsList.all must keep the same order, since one index serves both. The list is
 * saved when the menu reloads or is left.
 */
#include "states/ModsMenuState.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Controls.hpp"
#include "backend/DiscordClient.hpp"
#include "backend/Mods.hpp"
#include "backend/Paths.hpp"
#include "objects/Alphabet.hpp"
#include "options/ModSettingsSubState.hpp"
#include "states/FreeplayState.hpp"
#include "states/MainMenuState.hpp"
#include "states/MenuButton.hpp"
#include "states/ModItem.hpp"
#include "states/TitleState.hpp"

#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/addons/transition/FlxTransitionableState.hpp"
#include "flixel/animation/FlxAnimation.hpp"
#include "flixel/animation/FlxAnimationController.hpp"
#include "flixel/input/gamepad/FlxGamepadInputID.hpp"
#include "flixel/input/gamepad/FlxGamepadManager.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/input/keyboard/FlxKeyboard.hpp"
#include "flixel/input/mouse/FlxMouse.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/math/FlxRandom.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/text/FlxText.hpp"
#include "flixel/tweens/FlxTween.hpp"
#include "flixel/util/FlxColor.hpp"
#include "flixel/util/FlxSpriteUtil.hpp"

#include "core/Reflect.hpp"
#include "core/Trace.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>

namespace states {

using flixel::FlxG;
using flixel::FlxSprite;
using flixel::text::FlxText;
using flixel::util::FlxColor;
namespace Key = flixel::input::keyboard::FlxKey;
namespace Pad = flixel::input::gamepad::FlxGamepadInputID;

namespace {

constexpr std::uint32_t kMenuTint = 0xFF665AFF;
constexpr std::uint32_t kEnabledGreen = 0xFF008000;
constexpr std::uint32_t kDisabledRed = 0xFFFF6666;
constexpr std::uint32_t kDisabledIcon = 0xFFFF6666;
constexpr std::uint32_t kDisabledName = 0xFF808080;
// Distance between the tops of two neighbouring rows, in pixels.
constexpr int kRowHeight = 86;

bool antialiasingPref() {
    return backend::ClientPrefs::data ? backend::ClientPrefs::data->antialiasing : true;
}

bool autoPausePref() {
    return backend::ClientPrefs::data ? backend::ClientPrefs::data->autoPause : true;
}

backend::Controls* sharedControls() {
    // May be null, so callers test the result before asking for keys.
    return backend::Controls::instance.get();
}

bool controllerMode() {
    backend::Controls* c = sharedControls();
    return c && c->controllerMode;
}

bool keyState(int key, flixel::input::FlxInputState state) {
    return FlxG::keys && FlxG::keys->checkStatus(key, state);
}

bool padHeld(int button) {
    return FlxG::gamepads && FlxG::gamepads->anyPressed(button);
}

bool padJustPressed(int button) {
    return FlxG::gamepads && FlxG::gamepads->anyJustPressed(button);
}

// A transparent picture of the given size holding one rounded rectangle.
core::Ref<FlxSprite> panel(double x, double y, int width, int height, double topRadius, double bottomRadius,
                           FlxColor fill) {
    auto sprite = core::make<FlxSprite>(x, y);
    // The last argument asks for a graphic of its own. Panels of equal size would otherwise share
    // one cached picture and draw over each other.
    sprite->makeGraphic(width, height, FlxColor::TRANSPARENT, true);
    flixel::util::FlxSpriteUtil::drawRoundRectComplex(*sprite, 0, 0, width, height, topRadius, topRadius,
                                                      bottomRadius, bottomRadius, fill);
    return sprite;
}

core::Ref<FlxText> menuText(double x, double y, double fieldWidth, const std::string& text, int size,
                            flixel::text::FlxTextAlign align = flixel::text::FlxTextAlign::LEFT) {
    auto field = core::make<FlxText>(x, y, fieldWidth, text, size);
    field->setFormat(backend::Paths::font("vcr.ttf"), size, FlxColor::WHITE, align);
    return field;
}

void eraseName(std::vector<std::string>& list, const std::string& name) {
    list.erase(std::remove(list.begin(), list.end(), name), list.end());
}

bool contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

} // namespace

ModsMenuState::ModsMenuState(std::optional<std::string> startMod)
    : startMod(std::move(startMod)), mouseOffsets(core::make<flixel::math::FlxPoint>()) {}

ModsMenuState::~ModsMenuState() = default;

ModItem* ModsMenuState::rowAt(int index) const {
    // Every index is accepted and a bad one gives null, which lets callers scan a window such as
    // centerMod - 2 without checking bounds first.
    if (!modsGroup || index < 0 || index >= modsGroup->length()) return nullptr;
    return modsGroup->members[static_cast<std::size_t>(index)].get();
}

bool ModsMenuState::isDisabled(const std::string& folder) const {
    return contains(modsList.disabled, folder);
}

void ModsMenuState::playScroll() {
    if (FlxG::sound) FlxG::sound->play(backend::Paths::sound("scrollMenu"), 0.6);
}

// ---- building -------------------------------------------------------------------------------

void ModsMenuState::create() {
    backend::Paths::clearStoredMemory();
    backend::Paths::clearUnusedMemory();

    modsList = backend::Mods::parseList();
    backend::Mods::currentModDirectory = modsList.all.empty() ? "" : modsList.all.front();

    backend::DiscordClient::changePresence("In the Menus", std::nullopt);

    bg = core::make<FlxSprite>();
    if (auto graphic = backend::Paths::image("menuDesat")) bg->loadGraphic(graphic);
    bg->set_color(FlxColor(kMenuTint));
    bg->antialiasing = antialiasingPref();
    bg->screenCenter();
    add(bg);

    modsGroup = core::make<flixel::group::FlxTypedGroup<ModItem>>();
    for (std::size_t i = 0; i < modsList.all.size(); ++i) {
        const std::string& folder = modsList.all[i];
        // Restores the selection handed over by reload. A folder that is no longer listed leaves
        // the initial selection untouched.
        if (startMod && folder == *startMod) curSelectedMod = static_cast<int>(i);
        auto row = core::make<ModItem>(folder);
        if (isDisabled(folder)) tintRow(*row, true);
        modsGroup->add(row);
    }
    // Starts the background in the selected mod's colour, so the first tween has nothing visible
    // to do.
    if (ModItem* row = rowAt(curSelectedMod)) bg->set_color(row->bgColor);

    bgList = panel(40, 40, 340, 440, 15, 15, FlxColor::BLACK);
    bgList->set_alpha(0.6);

    // 40 + 440 + 20 puts the reload button at y 500.
    const double belowList = bgList->y + bgList->height + 20;
    buttonReload = core::make<MenuButton>(bgList->x, belowList, static_cast<int>(bgList->width), 80,
                                          std::string("RELOAD"), nullptr, [this] { reload(); });
    add(buttonReload);

    const double toggleY = buttonReload->y + buttonReload->bg->height + 20;
    // Shares its place with the Disable All button below; checkToggleButtons shows one of the two
    // at a time.
    buttonEnableAll = core::make<MenuButton>(bgList->x, toggleY, 340, 80, std::string("ENABLE ALL"), nullptr,
                                             [this] { setAllEnabled(true); });
    buttonEnableAll->bg->set_color(FlxColor(kEnabledGreen));
    // Puts the plate's own colour back on each unfocused refresh; while focused, the colour is
    // left to the button.
    buttonEnableAll->focusChangeCallback = [this](bool focused) {
        if (!focused) buttonEnableAll->bg->set_color(FlxColor(kEnabledGreen));
    };
    add(buttonEnableAll);

    buttonDisableAll = core::make<MenuButton>(bgList->x, toggleY, 340, 80, std::string("DISABLE ALL"),
                                              nullptr, [this] { setAllEnabled(false); });
    buttonDisableAll->bg->set_color(FlxColor(kDisabledRed));
    buttonDisableAll->focusChangeCallback = [this](bool focused) {
        if (!focused) buttonDisableAll->bg->set_color(FlxColor(kDisabledRed));
    };
    add(buttonDisableAll);
    // Must follow the creation of both buttons and come before the empty screen, which overrides
    // part of the result.
    checkToggleButtons();

    // With no mods the detail area is never built, so its sprites and the strip buttons do not
    // exist on this path.
    if (modsList.all.empty()) {
        createEmptyScreen();
        return;
    }

    // The detail area is added before the list because later members draw on top: a row dragged to
    // the right passes over the panels.
    createDetailArea();
    add(bgList);
    add(modsGroup);
    // Recorded now so that the first update does not take the current mode for a change.
    _lastControllerMode = controllerMode();
    // A step of 0 keeps the selection and fills the detail area, which therefore has to exist
    // already.
    changeSelectedMod();
    MusicBeatState::create();
}

void ModsMenuState::createEmptyScreen() {
    // Empty lists count as nothing disabled, so checkToggleButtons has just chosen Disable All.
    // Here Enable All is shown in its place, though it stays disabled.
    buttonDisableAll->set_visible(false);
    buttonDisableAll->set_enabled(false);
    buttonEnableAll->set_visible(true);

    const double x = bgList->x + bgList->width + 20;
    std::string message = "NO MODS INSTALLED\nPRESS BACK TO EXIT OR INSTALL A MOD";
    // The chance is a percentage, so 0.1 means about once in a thousand visits.
    if (FlxG::random && FlxG::random->bool_(0.1)) message += "\nBITCH.";
    noModsTxt = menuText(x, 0, FlxG::width - x - 20, message, 32, flixel::text::FlxTextAlign::CENTER);
    noModsTxt->setBorderStyle(flixel::text::FlxTextBorderStyle::OUTLINE, FlxColor::BLACK, 2);
    noModsTxt->screenCenter(flixel::util::FlxAxes::Y);
    add(noModsTxt);

    add(menuText(bgList->x + 15, bgList->y + 15, bgList->width - 30, "No Mods found.", 16));

    // Keeps update running while the window is in the background, so mods copied in meanwhile are
    // noticed. reload and leave put the user's preference back.
    FlxG::autoPause = false;
    changeSelectedMod();
    MusicBeatState::create();
}

void ModsMenuState::createDetailArea() {
    bgTitle = panel(bgList->x + bgList->width + 20, 40, 840, 180, 15, 0, FlxColor::BLACK);
    bgTitle->set_alpha(0.6);
    add(bgTitle);

    icon = core::make<FlxSprite>(bgTitle->x + 15, bgTitle->y + 15);
    icon->antialiasing = antialiasingPref();
    add(icon);

    // The line the mod name is centred on, 40 + 15 + 80 = 135. updateModDisplayData subtracts half
    // the name's height from it.
    modNameInitialY = icon->y + 80;
    modName = core::make<objects::Alphabet>(icon->x + 165, icon->y, "", true);
    modName->set_scaleY(0.8);
    add(modName);

    bgDescription = panel(bgTitle->x, bgTitle->y + 200, 840, 450, 0, 15, FlxColor::BLACK);
    bgDescription->set_alpha(0.6);
    add(bgDescription);

    modDesc = menuText(bgDescription->x + 15, bgDescription->y + 15, bgDescription->width - 30, "", 24);
    add(modDesc);

    modRestartText = menuText(
        bgDescription->x + 15, bgDescription->y + bgDescription->height - 125, bgDescription->width - 30,
        "* Moving or Toggling On/Off this Mod will restart the game.", 16, flixel::text::FlxTextAlign::RIGHT);
    add(modRestartText);

    // Drawn in white because a tint multiplies the picture's colours: white can be tinted black
    // now and white again when the strip gets the focus, while a black picture would stay black.
    bgButtons = panel(bgDescription->x, bgDescription->y + bgDescription->height - 100, 840, 100, 0, 15,
                      FlxColor::WHITE);
    bgButtons->set_color(FlxColor::BLACK);
    bgButtons->set_alpha(0.2);
    add(bgButtons);

    // The order of these calls matters: the index is the slot in buttons, the horizontal place and
    // the frame of the icon sheet. Passing no mod name means the selected one, and curSelectedMod
    // is read at the click, not here.
    addStripButton(0, [this] { moveModToPosition(std::nullopt, 0); });
    addStripButton(1, [this] { moveModToPosition(std::nullopt, curSelectedMod - 1); });
    addStripButton(2, [this] { moveModToPosition(std::nullopt, curSelectedMod + 1); });
    addStripButton(3, [this] { openSettings(); });
    addStripButton(4, [this] { toggleSelected(); });

    // A lone mod has nowhere to move, so the three reordering buttons are switched off.
    if (modsList.all.size() < 2)
        for (int k = 0; k < 3; ++k)
            buttons[static_cast<std::size_t>(k)]->set_enabled(false);

    settingsButton = buttons[3];
    ModItem* row = rowAt(curSelectedMod);
    settingsButton->set_enabled(row && row->hasSettings());

    // The callback is stored in the button itself, so it captures a plain pointer; an owning
    // reference would make the button hold on to itself.
    MenuButton* toggle = buttons[4].get();
    toggle->focusChangeCallback = [this, toggle](bool focused) {
        // Green for an enabled mod and red otherwise. updateModDisplayData calls this again after
        // each selection change or toggle, which keeps the colour in step with the selected mod.
        if (focused) return;
        ModItem* selected = rowAt(curSelectedMod);
        const bool enabled = selected && contains(modsList.enabled, selected->folder);
        toggle->bg->set_color(FlxColor(enabled ? kEnabledGreen : kDisabledRed));
    };
}

void ModsMenuState::addStripButton(int index, std::function<void()> action) {
    // Buttons are 80 wide and start 100 apart, leaving gaps of 20: index 0 sits at x 720 and index
    // 4 at x 1120.
    auto button =
        core::make<MenuButton>(bgButtons->x + 320 + 100 * index, bgButtons->y + 10, 80, 80, std::nullopt,
                               backend::Paths::image("modsMenuButtons"), std::move(action), 54, 54);
    if (button->icon) {
        // An animation of one frame picks this button's picture from the shared sheet.
        button->icon->animation()->add("icon", {index});
        button->icon->animation()->play("icon");
    }
    buttons.push_back(button);
    add(button);
}

// ---- rows and detail area -------------------------------------------------------------------

void ModsMenuState::tintRow(ModItem& row, bool disabled) {
    // White is the neutral tint and shows the icon in its own colours again.
    row.icon->set_color(disabled ? FlxColor(kDisabledIcon) : FlxColor::WHITE);
    row.text->set_color(disabled ? FlxColor(kDisabledName) : FlxColor::WHITE);
}

void ModsMenuState::updateItemPositions() {
    if (!modsGroup) return;
    // Up to five rows show at once. With centerMod 5 these are rows 3 to 7: row 3 lands in the top
    // slot at y 45 and row 7 in the bottom one at 45 + 4 * 86 = 389.
    const int first = std::max(0, centerMod - 2);
    const int last = std::max(4, centerMod + 2);
    for (int i = 0; i < modsGroup->length(); ++i) {
        ModItem* row = rowAt(i);
        if (!row) {
            const std::string folder =
                i < static_cast<int>(modsList.all.size()) ? modsList.all[static_cast<std::size_t>(i)] : "";
            core::trace("Mod #" + std::to_string(i) + " is null, maybe it was " + folder);
            continue;
        }
        // Showing a row also shows its members, so the highlight has to be set after this, at the
        // end of the loop body.
        row->set_visible(i >= first && i <= last);
        // Also returns a dragged row to its slot, which is why ending a drag calls this method.
        row->setPosition(bgList->x + 5, bgList->y + 5 + kRowHeight * (i - centerMod + 2));
        row->set_alpha(i == curSelectedMod ? 1 : 0.6);
        row->selectBg->set_visible(i == curSelectedMod && hoveringOnMods);
    }
}

void ModsMenuState::updateModDisplayData() {
    ModItem* row = rowAt(curSelectedMod);
    if (!row) return;

    // Stops the running fade first, so two tweens never drive the background together. The new one
    // starts from the colour reached so far, which avoids a jump during quick scrolling.
    if (colorTween) {
        colorTween->cancel();
        colorTween->destroy();
    }
    flixel::tweens::TweenOptions options;
    // The tween may finish after the menu is gone, so the callback holds only a weak reference and
    // checks it.
    core::WeakRef<ModsMenuState> self(this);
    options.onComplete = [self](flixel::tweens::FlxTween&) {
        if (ModsMenuState* menu = self.get()) menu->colorTween = nullptr;
    };
    colorTween = flixel::tweens::FlxTween::color(core::Value(bg), 1, bg->get_color(), row->bgColor, options);

    // Scrolls just far enough to keep the selection among the five rows: with centerMod 2 and mod
    // 5 selected, the centre becomes 3 and mod 5 is the lowest visible row. It has to happen
    // before the rows are placed.
    if (std::abs(centerMod - curSelectedMod) > 2)
        centerMod = centerMod < curSelectedMod ? curSelectedMod - 2 : curSelectedMod + 2;
    updateItemPositions();

    if (auto graphic = row->icon->get_graphic())
        icon->loadGraphic(graphic, true, ModItem::kIconFrame, ModItem::kIconFrame);
    icon->antialiasing = row->icon->antialiasing;
    // Rows on the placeholder icon have no frames counted and skip the animation.
    if (row->totalFrames > 0) {
        std::vector<int> frames(static_cast<std::size_t>(row->totalFrames));
        std::iota(frames.begin(), frames.end(), 0);
        icon->animation()->add("icon", frames, row->iconFps);
        icon->animation()->play("icon");
        // Continues from the frame the row is showing, so the large and small icons run together.
        if (auto& shown = row->icon->animation()->curAnim)
            icon->animation()->curAnim->set_curFrame(shown->get_curFrame());
    }

    // The width is measured at a known scale of 0.8 and divided by it to get the natural width.
    if (modName->get_scaleX() != 0.8) modName->setScale(0.8);
    modName->set_text(row->name);
    // Shrinks long names to fit 620 pixels. A natural width of 1550 gives 620 / 1550 = 0.4, with a
    // height scale of 1.35 * 0.4 = 0.54, so the letters lose less height than width. Names up to
    // 775 wide keep 0.8 both ways.
    const double s = std::min(620 / (modName->get_width() / 0.8), 0.8);
    modName->setScale(s, std::min(1.35 * s, 0.8));
    modName->set_y(modNameInitialY - modName->get_height() / 2);

    modRestartText->set_visible(row->mustRestart);
    modDesc->set_text(row->desc);

    // Repaints the toggle button for the mod now shown, even though its focus has not changed.
    for (auto& button : buttons)
        if (button->focusChangeCallback) button->focusChangeCallback(button->get_onFocus());

    settingsButton->set_enabled(row->hasSettings());
}

// ---- selection and focus --------------------------------------------------------------------

void ModsMenuState::blurButton() {
    // Works on the button that curSelectedButton names at this moment, so call it before changing
    // that index; otherwise the old button stays lit.
    if (MenuButton* button = getButton()) {
        button->ignoreCheck = false;
        button->set_onFocus(false);
    }
}

void ModsMenuState::changeSelectedMod(int step, bool byWheel) {
    // Nothing can be selected on the empty screen, and the clamp below needs a last index of at
    // least 0.
    if (modsList.all.empty()) return;
    if (hoveringOnMods) blurButton();

    const int lastIndex = static_cast<int>(modsList.all.size()) - 1;
    int next = curSelectedMod + step;
    // Remembers that the step went past an end before the clamp hides it. From the first of five
    // mods, a step of -4 is held at 0 and stays on the list.
    const bool reachedEnd = next < 0 || next > lastIndex;
    next = std::clamp(next, 0, lastIndex);

    if (reachedEnd && std::abs(step) == 1 && !byWheel) {
        // Stepping off the list moves on to the buttons around it.
        hoveringOnMods = false;
        // Up from the first mod goes to the enable or disable button and down from the last goes
        // to Reload. Wheel steps and fast steps of 4 stop at the end instead.
        curSelectedButton = step < 0 ? kToggleAll : kReload;
        changeSelectedButton();
        return;
    }

    curSelectedMod = next;
    // A new selection ends any drag, and gottaClickAgain blocks another one until the next press
    // on the mouse button.
    holdingMod = false;
    holdingElapsed = 0;
    gottaClickAgain = true;
    updateModDisplayData();
    playScroll();
    if (hoveringOnMods) {
        // The strip is dimmed along with this highlight, so only one of the two areas looks
        // active.
        if (ModItem* row = rowAt(curSelectedMod)) row->selectBg->set_visible(true);
        if (bgButtons) {
            bgButtons->set_color(FlxColor::BLACK);
            bgButtons->set_alpha(0.2);
        }
    }
}

MenuButton* ModsMenuState::getButton() {
    if (curSelectedButton == kReload) return buttonReload.get();
    // Two buttons share this index; the enabled one is the one on screen.
    if (curSelectedButton == kToggleAll)
        return buttonEnableAll && buttonEnableAll->get_enabled() ? buttonEnableAll.get()
                                                                 : buttonDisableAll.get();
    // Without strip buttons, Reload stands in for a strip index.
    if (modsList.all.empty() || buttons.empty()) return buttonReload.get();
    const int index = std::clamp(curSelectedButton, 0, static_cast<int>(buttons.size()) - 1);
    return buttons[static_cast<std::size_t>(index)].get();
}

void ModsMenuState::changeSelectedButton(int step) {
    // Has to come before the index changes, because getButton looks up the old button by it.
    blurButton();
    const int maxIndex = static_cast<int>(buttons.size()) - 1;
    // The upper limit is the last strip button, or the toggle-all button when the strip is empty.
    // There is no wrapping at either end.
    curSelectedButton = std::clamp(curSelectedButton + step, kReload, std::max(maxIndex, kToggleAll));
    if (MenuButton* button = getButton()) {
        // Set before the focus, so the pointer check cannot take the focus away from a button
        // chosen by key.
        button->ignoreCheck = true;
        button->set_onFocus(true);
    }
    if (ModItem* row = rowAt(curSelectedMod)) row->selectBg->set_visible(false);
    if (bgButtons) {
        // Negative indices name the buttons under the list, and the strip's backdrop lights up
        // only for an index inside the strip.
        const bool aside = curSelectedButton < 0;
        bgButtons->set_color(aside ? FlxColor::BLACK : FlxColor::WHITE);
        bgButtons->set_alpha(aside ? 0.2 : 0.8);
    }
    playScroll();
}

void ModsMenuState::checkToggleButtons() {
    // A single disabled mod is enough to offer Enable All; Disable All appears once nothing is
    // disabled.
    const bool someDisabled = !modsList.disabled.empty();
    buttonEnableAll->set_visible(someDisabled);
    buttonEnableAll->set_enabled(someDisabled);
    buttonDisableAll->set_visible(!someDisabled);
    buttonDisableAll->set_enabled(!someDisabled);
}

void ModsMenuState::focusStrip() {
    // Clears the old button while its index is still stored; the assignment of 0 below would lose
    // track of it.
    blurButton();
    hoveringOnMods = false;
    curSelectedButton = 0;
    changeSelectedButton();
}

void ModsMenuState::returnToList(bool firstMod) {
    blurButton();
    // Set before changeSelectedMod, which only shows the row highlight and dims the strip when the
    // list has the focus.
    hoveringOnMods = true;
    if (firstMod) curSelectedMod = 0;
    changeSelectedMod();
}

// ---- editing --------------------------------------------------------------------------------

void ModsMenuState::moveModToPosition(std::optional<std::string> mod, int position) {
    if (!mod) {
        if (curSelectedMod < 0 || curSelectedMod >= static_cast<int>(modsList.all.size())) return;
        mod = modsList.all[static_cast<std::size_t>(curSelectedMod)];
    }
    const int count = static_cast<int>(modsList.all.size());
    // Positions wrap around: with five mods, moving the last one down asks for 5 and gets 0, and
    // moving the first one up asks for -1 and gets 4.
    if (position >= count) position = 0;
    if (position < 0) position = count - 1;
    core::trace("Moved mod " + *mod + " to position " + std::to_string(position));

    const auto found = std::find(modsList.all.begin(), modsList.all.end(), *mod);
    const int from = found == modsList.all.end() ? -1 : static_cast<int>(found - modsList.all.begin());
    // Holds its own reference, so the row survives being taken out of the group below.
    core::Ref<ModItem> row =
        from >= 0 && rowAt(from) ? modsGroup->members[static_cast<std::size_t>(from)] : nullptr;
    // Stops on an unknown mod, on a row that does not match the name, and on a move to the same
    // place, before anything has changed.
    if (!row || row->folder != *mod || from == position) return;

    // Looked up before the lists are edited, while the target index still names the row being
    // pushed aside. Either row can demand a restart, since both change their place in the load
    // order.
    ModItem* displaced = rowAt(position);
    if (row->mustRestart || (displaced && displaced->mustRestart)) waitingToRestart = true;

    auto& rows = modsGroup->members;
    // The row and the name are moved with the same two steps, which keeps both lists aligned.
    // Since the removal comes first, the target is the final index in both directions: moving A to
    // 2 in A B C D gives B C A D.
    rows.erase(rows.begin() + from);
    modsList.all.erase(modsList.all.begin() + from);
    rows.insert(rows.begin() + position, row);
    modsList.all.insert(modsList.all.begin() + position, *mod);

    // The selection follows the moved mod, so repeated presses keep moving the same one.
    curSelectedMod = position;
    updateModDisplayData();
    updateItemPositions();
    if (!hoveringOnMods) row->selectBg->set_visible(false);
    playScroll();
}

void ModsMenuState::toggleSelected() {
    ModItem* row = rowAt(curSelectedMod);
    if (!row) return;
    // Refers to the row's own string, not to a list entry, so it stays valid while names are
    // erased.
    const std::string& folder = row->folder;
    const bool nowDisabled = !isDisabled(folder);
    if (nowDisabled) {
        // Only the enabled and disabled lists change; the order in modsList.all stays as it is.
        eraseName(modsList.enabled, folder);
        modsList.disabled.push_back(folder);
    } else {
        eraseName(modsList.disabled, folder);
        modsList.enabled.push_back(folder);
    }
    tintRow(*row, nowDisabled);
    if (row->mustRestart) waitingToRestart = true;
    updateModDisplayData();
    // The first mod disabled or the last one enabled changes which toggle-all button is on screen.
    checkToggleButtons();
    playScroll();
}

void ModsMenuState::setAllEnabled(bool enable) {
    MenuButton* button = enable ? buttonEnableAll.get() : buttonDisableAll.get();
    // Lets the pointer check work again on the button, which may be about to be hidden.
    button->ignoreCheck = false;
    // Both directions share one loop: names leave from and join to.
    std::vector<std::string>& from = enable ? modsList.disabled : modsList.enabled;
    std::vector<std::string>& to = enable ? modsList.enabled : modsList.disabled;
    // Walks the rows instead of the source list, because that list shrinks during the loop. Names
    // are added in row order.
    for (int i = 0; i < modsGroup->length(); ++i) {
        ModItem* row = rowAt(i);
        if (!row || !contains(from, row->folder)) continue;
        eraseName(from, row->folder);
        to.push_back(row->folder);
        tintRow(*row, !enable);
    }
    updateModDisplayData();
    checkToggleButtons();
    playScroll();
}

void ModsMenuState::openSettings() {
    ModItem* row = rowAt(curSelectedMod);
    // Accept runs a button's action without asking whether it is enabled, so mods without settings
    // are turned away here.
    if (!row || !row->hasSettings()) return;
    openSubState(core::make<options::ModSettingsSubState>(row->settings, row->folder, row->name));
}

// ---- saving and leaving ---------------------------------------------------------------------

void ModsMenuState::saveTxt() {
    // Until this runs, all edits live in memory only; reload and leave both call it before
    // switching away.
    backend::Mods::saveList(modsList);
}

void ModsMenuState::reload() {
    // Saving has to come first, because the new menu reads the list again when it is created.
    saveTxt();
    FlxG::autoPause = autoPausePref();
    flixel::addons::transition::FlxTransitionableState::skipNextTransIn = true;
    flixel::addons::transition::FlxTransitionableState::skipNextTransOut = true;
    // Passes on the selected folder and not its index, so the selection survives a list that
    // changed. With no rows there is nothing to pass.
    ModItem* row = rowAt(curSelectedMod);
    backend::MusicBeatState::switchState(
        core::make<ModsMenuState>(row ? std::optional<std::string>(row->folder) : std::nullopt));
}

void ModsMenuState::leave() {
    if (colorTween) colorTween->cancel();
    saveTxt();
    if (FlxG::sound) FlxG::sound->play(backend::Paths::sound("cancelMenu"));
    // Restarting goes back through the title screen: its flags are cleared, music and vocals fade
    // for 0.3 seconds, and the game resets when the 0.5 second fade to black ends.
    if (waitingToRestart) {
        TitleState::initialized = false;
        TitleState::closedState = false;
        if (FlxG::sound && FlxG::sound->music) FlxG::sound->music->fadeOut(0.3);
        if (FreeplayState::vocals) {
            FreeplayState::vocals->fadeOut(0.3);
            // The vocals are shared static state, so the reference is dropped here instead of
            // lasting beyond this menu.
            FreeplayState::vocals = nullptr;
        }
        if (FlxG::camera) FlxG::camera->fade(FlxColor::BLACK, 0.5, false, [] { FlxG::resetGame(); });
    } else {
        backend::MusicBeatState::switchState(core::make<MainMenuState>());
    }
    persistentUpdate = false;
    // Undoes the change made by the empty screen.
    FlxG::autoPause = autoPausePref();
    if (FlxG::mouse) FlxG::mouse->setVisible(false);
}

// ---- per frame ------------------------------------------------------------------------------

void ModsMenuState::update(float elapsed) {
    backend::Controls* controls = sharedControls();
    // Back leaves the menu only from the list; with a button focused, updateFocusKeys uses the
    // same key to return to the list.
    if (controls && controls->BACK() && hoveringOnMods) {
        leave();
        return;
    }

    // More than 10 pixels in one frame on either axis counts as using the mouse; smaller jitter
    // does not end controller mode.
    if (FlxG::mouse &&
        (std::abs(FlxG::mouse->deltaScreenX) > 10 || std::abs(FlxG::mouse->deltaScreenY) > 10)) {
        if (controls) controls->controllerMode = false;
        if (!FlxG::mouse->visible()) FlxG::mouse->setVisible(true);
    }
    if (controllerMode() != _lastControllerMode) {
        if (controllerMode() && FlxG::mouse) FlxG::mouse->setVisible(false);
        _lastControllerMode = controllerMode();
    }

    // Letting go of a direction restarts the delay before a held key repeats.
    if (controls && (controls->UI_UP_R() || controls->UI_DOWN_R())) holdTime = 0;

    if (modsList.all.empty()) {
        // The phase advances 180 degrees per second: the text is opaque at 0, gone after half a
        // second at 90, and opaque again after one second at 180.
        noModsSine += 180 * elapsed;
        if (noModsTxt) noModsTxt->set_alpha(1 - std::sin(noModsSine * M_PI / 180));
        // Looks for new mods about once a second, and rebuilds the menu as soon as one turns up.
        nextAttempt -= elapsed;
        if (nextAttempt < 0) {
            nextAttempt = 1;
            backend::Mods::updateModList();
            modsList = backend::Mods::parseList();
            if (!modsList.all.empty()) {
                core::trace("mod(s) found! reloading");
                reload();
            }
        }
        MusicBeatState::update(elapsed);
        return;
    }

    // Switching to a controller in the middle of a drag drops the row and puts it back in its
    // slot.
    if (controllerMode() && holdingMod) {
        holdingMod = false;
        holdingElapsed = 0;
        updateItemPositions();
    }

    // One key press may do only one thing per frame. Down on the last row moves the focus to
    // Reload; without this check updateFocusKeys would see the same press and step on to the next
    // button at once.
    const bool wasOnList = hoveringOnMods;
    const int wasButton = curSelectedButton;
    // A single mod leaves nothing to scroll or reorder.
    if (modsList.all.size() > 1) updateList(elapsed);
    if (wasOnList == hoveringOnMods && wasButton == curSelectedButton) updateFocusKeys();

    MusicBeatState::update(elapsed);
}

void ModsMenuState::updateList(float elapsed) {
    backend::Controls* controls = sharedControls();
    flixel::input::mouse::FlxMouse* mouse = FlxG::mouse;

    if (mouse && mouse->justPressed()) {
        for (int i = centerMod - 2; i <= centerMod + 2; ++i) {
            ModItem* row = rowAt(i);
            // Hidden rows keep a position outside the window, so visibility is tested as well as
            // overlap.
            if (!row || !row->visible || !mouse->overlaps(row)) continue;
            hoveringOnMods = true;
            blurButton();
            // Stores where the row was grabbed, so a drag keeps that point under the pointer.
            mouseOffsets->set(mouse->x - row->x, mouse->y - row->y);
            curSelectedMod = i;
            changeSelectedMod();
            break;
        }
        // A press anywhere gives the focus back to the list, even when no row was hit.
        hoveringOnMods = true;
        blurButton();
        // Has to come after changeSelectedMod, which has just set the flag; clearing it here is
        // what allows this press to become a drag.
        gottaClickAgain = false;
    }

    if (!hoveringOnMods) return;

    const bool faster = keyState(Key::SHIFT, flixel::input::FlxInputState::PRESSED) ||
                        padHeld(Pad::LEFT_SHOULDER) || padHeld(Pad::RIGHT_SHOULDER);
    // Shift or a shoulder button moves four mods at a time.
    const int m = faster ? 4 : 1;
    const bool up = controls && controls->UI_UP();
    const bool down = controls && controls->UI_DOWN();

    if (controls && controls->UI_DOWN_P()) {
        changeSelectedMod(m);
    } else if (controls && controls->UI_UP_P()) {
        changeSelectedMod(-m);
    } else if (mouse && mouse->wheel != 0) {
        // The sign is flipped because a positive wheel value means scrolling up, towards lower
        // indices.
        changeSelectedMod(-m * mouse->wheel, true);
    } else if (keyState(Key::HOME, flixel::input::FlxInputState::JUST_PRESSED) ||
               keyState(Key::END, flixel::input::FlxInputState::JUST_PRESSED) ||
               padJustPressed(Pad::LEFT_TRIGGER) || padJustPressed(Pad::RIGHT_TRIGGER)) {
        const bool toEnd = keyState(Key::END, flixel::input::FlxInputState::JUST_PRESSED) ||
                           padJustPressed(Pad::RIGHT_TRIGGER);
        // Sets the index directly and then refreshes with a step of 0, so a jump never counts as
        // stepping off the list.
        curSelectedMod = toEnd ? static_cast<int>(modsList.all.size()) - 1 : 0;
        changeSelectedMod();
    } else if (up || down) {
        const double lastHoldTime = holdTime;
        holdTime += elapsed;
        // After half a second the step repeats eight times a second, each time holdTime * 8 passes
        // a whole number: going from 0.62 to 0.63 moves 4.96 to 5.04 and fires once.
        if (holdTime > 0.5 && std::floor(lastHoldTime * 8) != std::floor(holdTime * 8))
            changeSelectedMod(up ? -m : m);
    } else if (mouse && mouse->pressed()) {
        updateDrag(elapsed);
    } else if (mouse && mouse->justReleased() && holdingMod) {
        // Releasing the button snaps the row into the slot it has reached.
        holdingMod = false;
        holdingElapsed = 0;
        updateItemPositions();
    }
}

void ModsMenuState::updateDrag(float elapsed) {
    flixel::input::mouse::FlxMouse* mouse = FlxG::mouse;
    ModItem* row = rowAt(curSelectedMod);
    // Needs a press made since the last selection change. The caller has already made sure that
    // the mouse exists.
    if (gottaClickAgain || !row) return;
    // The pointer has to move on the selected row first, so a plain click never starts a drag.
    if (!holdingMod && mouse->justMoved() && mouse->overlaps(row)) holdingMod = true;
    if (!holdingMod) return;

    bool overRow = false;
    for (int i = centerMod - 2; i <= centerMod + 2; ++i) {
        ModItem* other = rowAt(i);
        if (!other || other == row || !other->visible || !mouse->overlaps(other)) continue;
        // Takes the place of the row under the pointer. The move keeps holdingMod set, so the drag
        // goes on, and the loop stops because the indices have just shifted.
        moveModToPosition(std::nullopt, i);
        overRow = true;
        break;
    }
    if (!overRow) {
        const double top = bgList->y, bottom = bgList->y + bgList->height;
        const bool above = mouse->y<top, below = mouse->y> bottom;
        if (above || below) {
            const double distance = above ? top - mouse->y : mouse->y - bottom;
            // The farther outside the panel, the faster the row travels: 10 pixels away gives a
            // move every 0.4 seconds, and 30 or more gives one every 0.2.
            const double t = std::clamp(0.5 - distance / 100, 0.2, 0.5);
            holdingElapsed += elapsed;
            if (holdingElapsed >= t) {
                holdingElapsed = 0;
                const int last = static_cast<int>(modsList.all.size()) - 1;
                // Clamped so that dragging stops at the ends; moveModToPosition alone would wrap
                // the mod to the other side.
                const int target = std::clamp(curSelectedMod + (above ? -1 : 1), 0, last);
                moveModToPosition(std::nullopt, target);
            }
        }
    }
    // The dragged row follows the pointer until release.
    if (ModItem* dragged = rowAt(curSelectedMod))
        dragged->setPosition(mouse->x - mouseOffsets->x, mouse->y - mouseOffsets->y);
}

void ModsMenuState::updateFocusKeys() {
    backend::Controls* controls = sharedControls();
    if (!controls) return;
    // On the list only the right key matters here; the vertical keys belong to updateList.
    if (hoveringOnMods) {
        if (controls->UI_RIGHT_P()) focusStrip();
        return;
    }
    if (controls->BACK()) {
        returnToList(false);
        return;
    }
    if (controls->ACCEPT()) {
        MenuButton* button = getButton();
        // Buttons without an action ignore the key.
        if (button && button->onClick) button->onClick();
        return;
    }
    // Inside the strip only left and right move the focus; the return keeps up and down from doing
    // anything.
    if (curSelectedButton >= 0) {
        if (controls->UI_LEFT_P())
            changeSelectedButton(-1);
        else if (controls->UI_RIGHT_P())
            changeSelectedButton(1);
        return;
    }
    // Up and down form a loop: list, Reload, toggle-all button, then the list again at its first
    // mod.
    if (curSelectedButton == kReload) {
        if (controls->UI_UP_P())
            returnToList(true);
        else if (controls->UI_DOWN_P())
            changeSelectedButton(1);
    } else {
        if (controls->UI_UP_P())
            changeSelectedButton(-1);
        else if (controls->UI_DOWN_P())
            returnToList(true);
    }
    if (controls->UI_RIGHT_P()) focusStrip();
}

} // namespace states

namespace {

// Builds a separate object with the three name lists. The property below has no setter, so
// reflective code can read the lists but not replace them.
core::Value listValue(const backend::ModListRecord& list) {
    using Names = std::vector<std::string>;
    return core::Value::object({{"enabled", core::Convert<Names>::to(list.enabled)},
                                {"disabled", core::Convert<Names>::to(list.disabled)},
                                {"all", core::Convert<Names>::to(list.all)}});
}

} // namespace

using states::ModsMenuState;
// Exposes the menu's state and actions by name. Methods with optional arguments go through small
// wrappers that turn missing values into defaults.
REFLECT(ModsMenuState, "states.ModsMenuState", backend::MusicBeatState)
    .ctorFn([](core::Args args) -> core::Value {
        // More than one argument gives an empty value instead of a menu.
        if (args.size() > 1) return {};
        const core::Value& start = core::detail::argAt(args, 0);
        // Anything but a string counts as having no starting mod.
        return core::Value(core::make<ModsMenuState>(
            start.isString() ? std::optional<std::string>(start.asString()) : std::nullopt));
    })
    .field("bg", &ModsMenuState::bg)
    .field("icon", &ModsMenuState::icon)
    .field("modName", &ModsMenuState::modName)
    .field("modDesc", &ModsMenuState::modDesc)
    .field("modRestartText", &ModsMenuState::modRestartText)
    .property("modsList", [](ModsMenuState& m) { return listValue(m.modsList); })
    .field("bgList", &ModsMenuState::bgList)
    .field("buttonReload", &ModsMenuState::buttonReload)
    .field("buttonEnableAll", &ModsMenuState::buttonEnableAll)
    .field("buttonDisableAll", &ModsMenuState::buttonDisableAll)
    .field("buttons", &ModsMenuState::buttons)
    .field("settingsButton", &ModsMenuState::settingsButton)
    .field("bgTitle", &ModsMenuState::bgTitle)
    .field("bgDescription", &ModsMenuState::bgDescription)
    .field("bgButtons", &ModsMenuState::bgButtons)
    .field("modsGroup", &ModsMenuState::modsGroup)
    .field("curSelectedMod", &ModsMenuState::curSelectedMod)
    .field("hoveringOnMods", &ModsMenuState::hoveringOnMods)
    .field("curSelectedButton", &ModsMenuState::curSelectedButton)
    .field("modNameInitialY", &ModsMenuState::modNameInitialY)
    .field("noModsSine", &ModsMenuState::noModsSine)
    .field("noModsTxt", &ModsMenuState::noModsTxt)
    .field("_lastControllerMode", &ModsMenuState::_lastControllerMode)
    .property("startMod",
              [](ModsMenuState& m) { return m.startMod ? core::Value(*m.startMod) : core::Value(); })
    .field("nextAttempt", &ModsMenuState::nextAttempt)
    .field("holdingMod", &ModsMenuState::holdingMod)
    .field("mouseOffsets", &ModsMenuState::mouseOffsets)
    .field("holdingElapsed", &ModsMenuState::holdingElapsed)
    .field("gottaClickAgain", &ModsMenuState::gottaClickAgain)
    .field("holdTime", &ModsMenuState::holdTime)
    .field("colorTween", &ModsMenuState::colorTween)
    .field("centerMod", &ModsMenuState::centerMod)
    .field("waitingToRestart", &ModsMenuState::waitingToRestart)
    .method("saveTxt", &ModsMenuState::saveTxt)
    .method("reload", &ModsMenuState::reload)
    .method("changeSelectedMod",
            [](ModsMenuState& m, core::Value step, core::Value byWheel) {
                // A null step becomes 0, which refreshes the current selection without moving it.
                m.changeSelectedMod(step.isNull() ? 0 : step.toInt(), byWheel.truthy());
            })
    .method("changeSelectedButton",
            [](ModsMenuState& m, core::Value step) {
                m.changeSelectedButton(step.isNull() ? 0 : step.toInt());
            })
    .method("getButton", [](ModsMenuState& m) { return core::Ref<states::MenuButton>(m.getButton()); })
    .method("checkToggleButtons", &ModsMenuState::checkToggleButtons)
    .method("moveModToPosition",
            [](ModsMenuState& m, core::Value mod, core::Value position) {
                // A mod that is not given as a string means the selected one, and a null position
                // means the top of the list.
                m.moveModToPosition(mod.isString() ? std::optional<std::string>(mod.asString())
                                                   : std::nullopt,
                                    position.isNull() ? 0 : position.toInt());
            })
    .method("updateItemPositions", &ModsMenuState::updateItemPositions)
    .method("updateModDisplayData", &ModsMenuState::updateModDisplayData);
