/*
 * Builds a settings list from Option rows and turns keyboard or pad input into stored values.
 * build() makes the sprites, and changeSelection keeps curSelected, curOption and the description
 * in step. update() sends input to pressStep, holdStep or resetStep, where any store comes before
 * change(). A key-binding row instead sets bindingKey, and from then on bindingKeyUpdate takes the
 * input until closeBinding. Check boxes and value texts find their row through ID, an index into
 * optionsArray, so the rows must keep their order once the page is built.
 */
#include "options/BaseOptionsMenu.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Controls.hpp"
#include "backend/DiscordClient.hpp"
#include "backend/InputFormatter.hpp"
#include "backend/Paths.hpp"
#include "objects/Alphabet.hpp"
#include "objects/AttachedText.hpp"
#include "objects/CheckboxThingie.hpp"
#include "options/BindingOverlay.hpp"
#include "options/Option.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/input/gamepad/FlxGamepadInputID.hpp"
#include "flixel/input/gamepad/FlxGamepadManager.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/input/keyboard/FlxKeyboard.hpp"
#include "flixel/math/FlxMath.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/text/FlxText.hpp"
#include "flixel/util/FlxColor.hpp"

#include "core/Reflect.hpp"
#include "core/StringTools.hpp"
#include "platform/KeyCodes.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace options {

using flixel::FlxG;
using flixel::FlxSprite;
using flixel::util::FlxColor;
namespace Key = flixel::input::keyboard::FlxKey;
namespace Pad = flixel::input::gamepad::FlxGamepadInputID;

namespace {

void playSound(const std::string& key) {
    if (FlxG::sound) FlxG::sound->play(backend::Paths::sound(key));
}

// Without a Controls instance the keyboard is assumed.
bool controllerMode() {
    return backend::Controls::instance && backend::Controls::instance->controllerMode;
}

// A fresh record with both devices unbound, so that setting one field still leaves a readable name
// in the other.
core::Value keyRecord() {
    return core::Value::object({{"keyboard", "NONE"}, {"gamepad", "NONE"}});
}

bool keyHeld(int key) {
    return FlxG::keys && FlxG::keys->pressed->check(key);
}

bool padHeld(int id) {
    return FlxG::gamepads && FlxG::gamepads->anyPressed(id);
}

// Smoothing counts as on while no preferences are loaded.
bool antialiasingPref() {
    return !backend::ClientPrefs::data || backend::ClientPrefs::data->antialiasing;
}

// The search resumes after the inserted text, so a value that itself contains the pattern is not
// expanded again and the loop ends. The pattern must not be empty.
void replaceAll(std::string& text, const std::string& what, const std::string& with) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

// A stored "int" value: the nearest whole number, as the game's integers hold it.
core::Value wholeNumber(double v) {
    // Halves go up: 2.5 gives 3 and -2.5 gives -2. The step through 64 bits makes a result beyond
    // the 32-bit range keep its low 32 bits, so 2147483648 becomes -2147483648.
    return core::Value(static_cast<std::int32_t>(static_cast<std::int64_t>(std::floor(v + 0.5))));
}

} // namespace

// Delegates first so that the members are initialised, then builds a page with no rows. The
// virtual changeSelection inside build() resolves to the class whose constructor is running, so
// here it is the one of this class.
BaseOptionsMenu::BaseOptionsMenu() : BaseOptionsMenu(Deferred{}) {
    build();
}

// Leaves the sprites and groups null. Nothing that touches them may run before build().
BaseOptionsMenu::BaseOptionsMenu(Deferred) {}

// Defined here, where the sprite and Option types are complete; the header only forward-declares
// them.
BaseOptionsMenu::~BaseOptionsMenu() = default;

std::string BaseOptionsMenu::textOf(const core::Value& v) {
    return v.toString();
}

// Must run before build(): a row added later would be counted by changeSelection but would have no
// label. The same option is returned so the caller can go on setting it up.
core::Ref<Option> BaseOptionsMenu::addOption(const core::Ref<Option>& option) {
    optionsArray.push_back(option);
    return option;
}

// Sprites are drawn in the order they are added: background, labels, value texts, check boxes,
// then the description box with its text on top.
void BaseOptionsMenu::build() {
    if (title.isNull()) title = "Options";
    if (rpcTitle.isNull()) rpcTitle = "Options Menu";
    backend::DiscordClient::changePresence(rpcTitle.toString());

    bg = core::make<FlxSprite>();
    if (auto graphic = backend::Paths::image("menuDesat")) bg->loadGraphic(graphic);
    bg->set_color(FlxColor(0xFFEA71FDu));
    // Centres the picture even when it is larger than the screen: 1300 px wide in a 1280 px game
    // gives x = -10, cutting 10 px on both sides.
    bg->set_x((FlxG::width - bg->width) * 0.5);
    bg->set_y((FlxG::height - bg->height) * 0.5);
    bg->antialiasing = antialiasingPref();
    add(bg);

    grpOptions = core::make<flixel::group::FlxTypedGroup<objects::Alphabet>>();
    add(grpOptions);
    grpTexts = core::make<flixel::group::FlxTypedGroup<objects::AttachedText>>();
    add(grpTexts);
    checkboxGroup = core::make<flixel::group::FlxTypedGroup<objects::CheckboxThingie>>();
    add(checkboxGroup);

    descBox = core::make<FlxSprite>();
    // A single black pixel; changeSelection stretches it to the size of the current description.
    descBox->makeGraphic(1, 1, FlxColor(0xFF000000u));
    descBox->set_alpha(0.6);
    add(descBox);

    auto titleText = core::make<objects::Alphabet>(75, 45, title.toString(), true);
    titleText->setScale(0.6);
    titleText->set_alpha(0.4);
    add(titleText);

    descText = core::make<flixel::text::FlxText>(50, 600, 1180, "", 32);
    descText->setFormat(backend::Paths::font("vcr.ttf"), 32, FlxColor::WHITE,
                        flixel::text::FlxTextAlign::CENTER, flixel::text::FlxTextBorderStyle::OUTLINE,
                        FlxColor(0xFF000000u));
    descText->scrollFactor->set(0, 0);
    descText->set_borderSize(2.4);
    add(descText);

    const int n = static_cast<int>(optionsArray.size());
    for (int i = 0; i < n; ++i) {
        // The row index i goes into the ID of the box or text because their positions in the
        // groups differ from it. With the rows bool, int, bool the two boxes sit at 0 and 1 in
        // checkboxGroup but carry the IDs 0 and 2.
        Option& row = *optionsArray[i];
        auto label = core::make<objects::Alphabet>(290, 260, row.name, false);
        label->isMenuItem = true;
        label->targetY = i;
        grpOptions->add(label);

        if (row.get_type() == "bool") {
            auto box =
                core::make<objects::CheckboxThingie>(label->x - 105, label->y, textOf(row.value()) == "true");
            box->sprTracker = label;
            box->ID = i;
            checkboxGroup->add(box);
        } else {
            label->set_x(label->x - 80);
            // The label settles at startPosition, so that has to move along with x; otherwise it
            // would drift back to the right by 80 px.
            label->startPosition->x -= 80;
            auto text = core::make<objects::AttachedText>(textOf(row.value()), label->get_width() + 60);
            text->sprTracker = label;
            text->copyAlpha = true;
            text->ID = i;
            grpTexts->add(text);
            // Linked before updateTextFrom below, which for a key-binding row swaps this text for
            // a new one and takes tracker, ID and group slot from it.
            row.child = text;
        }
        updateTextFrom(row);
    }

    // A change of 0 picks the first row and sets what the loop left open: distances, alphas,
    // description and curOption.
    changeSelection();
    reloadCheckboxes();
}

// Leaving the list at one end enters it at the other. With 5 rows, -1 from row 0 gives 4 and +1
// from row 4 gives 0. This is no modulo: a larger jump past the end also lands on row 0, as 3 + 4
// does.
void BaseOptionsMenu::changeSelection(int change) {
    const int n = static_cast<int>(optionsArray.size());
    if (n > 0) {
        curSelected += change;
        if (curSelected < 0) curSelected = n - 1;
        if (curSelected >= n) curSelected = 0;
    }

    // A page without rows shows no description and stays silent.
    descText->set_text(n > 0 ? optionsArray[curSelected]->description : std::string());
    // Comes after set_text because the height depends on the new text. In a 720 px high game a 40
    // px text lands at (720 - 40) * 0.5 + 270 = 610.
    descText->set_y((FlxG::height - descText->height) * 0.5 + 270);

    int k = 0;
    for (const auto& label : grpOptions->members) {
        if (!label) continue;
        // targetY is the signed distance to the selected row. With row 2 selected the labels get
        // -2, -1, 0, 1 and so on, and the one at 0 is drawn fully opaque. Empty group slots do not
        // use up a number.
        label->targetY = k++ - curSelected;
        label->set_alpha(label->targetY == 0 ? 1 : 0.6);
    }
    for (const auto& text : grpTexts->members)
        if (text) text->set_alpha(text->ID == curSelected ? 1 : 0.6);

    descBox->set_x(descText->x - 10);
    descBox->set_y(descText->y - 10);
    // Leaves a margin around the text: 1180 x 40 px gives a box of 1200 x 65, starting 10 px
    // further left and up. Changing the graphic size only sets the scale, so updateHitbox must
    // follow to make the box start at its x and y.
    descBox->setGraphicSize(static_cast<int>(descText->width + 20), static_cast<int>(descText->height + 25));
    descBox->updateHitbox();

    // Without rows curOption stays null, which makes update() skip the row handling.
    if (n == 0) return;
    curOption = optionsArray[curSelected];
    playSound("scrollMenu");
}

void BaseOptionsMenu::update(float elapsed) {
    MusicBeatSubstate::update(elapsed);
    // While a key is awaited nothing below may run, or the key being bound would also move the
    // selection or close the page.
    if (bindingKey) {
        bindingKeyUpdate(elapsed);
        return;
    }
    backend::Controls* controls = get_controls();
    if (!controls) return;

    if (controls->UI_UP_P()) changeSelection(-1);
    if (controls->UI_DOWN_P()) changeSelection(1);

    if (controls->BACK()) {
        close();
        playSound("cancelMenu");
    }

    // nextAccept starts at 5, so rows ignore input for the first five frames and a press still
    // active from opening the page does not change the first one. Moving and going back work at
    // once.
    if (nextAccept <= 0 && curOption) {
        Option& row = *curOption;
        const std::string type = row.get_type();
        if (type == "bool") {
            if (controls->ACCEPT()) {
                playSound("scrollMenu");
                const core::Value now = row.value();
                // A stored value that is not a bool counts as false, so the first ACCEPT turns it
                // into true.
                row.store(!(now.isBool() && now.asBool()));
                row.change();
                reloadCheckboxes();
            }
        } else if (type == "keybind") {
            if (controls->ACCEPT()) openBinding(row);
        } else {
            if (controls->UI_LEFT() || controls->UI_RIGHT()) {
                const bool pressed = controls->UI_LEFT_P() || controls->UI_RIGHT_P();
                // The first frame of a press makes one full step. After more than half a second of
                // holding, holdStep runs each frame. Lists do not add to holdTime, so they move
                // one entry per press.
                if (holdTime > 0.5 || pressed) {
                    if (pressed)
                        pressStep(row);
                    else if (type != "string")
                        holdStep(row, elapsed);
                }
                if (type != "string") holdTime += elapsed;
            } else if (controls->UI_LEFT_R() || controls->UI_RIGHT_R()) {
                // holdStep is silent, so the sound for a long hold comes once, on release.
                // Clearing holdTime here makes the next press wait its half second again.
                if (holdTime > 0.5) playSound("scrollMenu");
                holdTime = 0;
            }
        }
        if (controls->RESET()) resetStep(row);
    }

    if (nextAccept > 0) nextAccept--;
}

// A null bound means no limit on that side.
double BaseOptionsMenu::clamp(const Option& option, double v) const {
    if (!option.minValue.isNull() && v < option.minValue.toFloat()) return option.minValue.toFloat();
    if (!option.maxValue.isNull() && v > option.maxValue.toFloat()) return option.maxValue.toFloat();
    return v;
}

// Needs live controls, which update() has checked before the call. For numbers it also sets
// holdValue, the point from which holdStep carries on if the key stays down.
void BaseOptionsMenu::pressStep(Option& option) {
    backend::Controls* controls = get_controls();
    const double step = option.changeValue.toFloat() * (controls->UI_LEFT() ? -1 : 1);
    const std::string type = option.get_type();
    if (type == "int" || type == "float" || type == "percent") {
        // Limits before rounding: 0.95 plus a step of 0.1 with a maximum of 1 gives 1.05, then 1.
        // Rounding to the option's decimals removes binary leftovers, so 0.1 + 0.2 is stored as
        // 0.3.
        holdValue = clamp(option, option.value().toFloat() + step);
        if (type == "int") {
            holdValue = std::floor(holdValue + 0.5);
            option.store(wholeNumber(holdValue));
        } else {
            holdValue = flixel::math::FlxMath::roundDecimal(holdValue, option.decimals);
            option.store(holdValue);
        }
    } else if (type == "string" && option.optionCount() > 0) {
        // Steps through the list and wraps: with 3 entries, left from 0 gives -1 and then 2. An
        // empty list never gets here, so nothing is stored for it.
        int num = option.curOption + (controls->UI_LEFT_P() ? -1 : 1);
        if (num < 0) num = option.optionCount() - 1;
        if (num >= option.optionCount()) num = 0;
        option.curOption = num;
        option.store(option.optionAt(num));
    }
    updateTextFrom(option);
    option.change();
    playSound("scrollMenu");
}

void BaseOptionsMenu::holdStep(Option& option, float elapsed) {
    backend::Controls* controls = get_controls();
    // holdValue keeps the fraction that the stored number drops. An int at 10 with scrollSpeed 20
    // moves by 0.33 a frame at 60 fps: 10.33 stores 10, 10.67 stores 11. Stepping from the stored
    // value instead would stay at 10 forever.
    holdValue = clamp(option, holdValue + option.scrollSpeed * elapsed * (controls->UI_LEFT() ? -1 : 1));
    const std::string type = option.get_type();
    if (type == "int")
        option.store(wholeNumber(holdValue));
    else if (type == "float" || type == "percent")
        option.store(flixel::math::FlxMath::roundDecimal(holdValue, option.decimals));
    updateTextFrom(option);
    option.change();
}

void BaseOptionsMenu::resetStep(Option& option) {
    const std::string type = option.get_type();
    if (type != "keybind") {
        option.store(option.defaultValue);
        if (type != "bool") {
            // The list position has to follow the default, or the next left or right would step
            // from the old entry.
            if (type == "string") option.curOption = option.indexOfOption(option.value());
            updateTextFrom(option);
        }
    } else {
        // Only the device in use is reset. The empty text makes updateBind take the name from the
        // value just stored.
        option.store(option.defaultKeys.get(controllerMode() ? "gamepad" : "keyboard"));
        updateBind({}, core::Ref<Option>(&option));
    }
    option.change();
    playSound("cancelMenu");
    reloadCheckboxes();
}

void BaseOptionsMenu::updateTextFrom(Option& option) {
    if (option.get_type() == "keybind") {
        // This row's text, also while the page is still being built and nothing is selected.
        updateBind({}, core::Ref<Option>(&option));
        return;
    }
    std::string text = option.displayFormat;
    core::Value val = option.value();
    if (option.get_type() == "percent") {
        // Percent rows store a fraction and show it times 100, so 0.5 is shown as 50. A whole
        // number stays whole: 1 becomes 100. Only the shown text is scaled, not the stored value.
        if (val.isInt())
            val = core::Value(static_cast<std::int32_t>(static_cast<std::int64_t>(val.asInt()) * 100));
        else
            val = core::Value(val.toFloat() * 100);
    }
    replaceAll(text, "%v", textOf(val));
    replaceAll(text, "%d", textOf(option.defaultValue));
    option.set_text(text);
}

void BaseOptionsMenu::reloadCheckboxes() {
    const int n = static_cast<int>(optionsArray.size());
    // Boxes whose ID is no valid row index are left as they are.
    for (const auto& box : checkboxGroup->members)
        if (box && box->ID >= 0 && box->ID < n)
            box->set_daValue(textOf(optionsArray[box->ID]->value()) == "true");
}

// ---- key-binding rows -----------------------------------------------------------------------

void BaseOptionsMenu::openBinding(Option& option) {
    // Fills the three sprite members, which closeBinding later hands back for removal.
    BindingOverlay::open(*this, option.name, bindingBlack, bindingText, bindingText2);
    bindingKey = true;
    holdingEsc = 0;
    // Volume keys are off while waiting, so pressing one binds it without changing the volume.
    // closeBinding turns them on again.
    backend::ClientPrefs::toggleVolumeKeys(false);
    playSound("scrollMenu");
}

void BaseOptionsMenu::bindingKeyUpdate(float elapsed) {
    if (!curOption) return;
    Option& option = *curOption;
    const bool controller = controllerMode();
    // ESCAPE and BACKSPACE have two uses. Held for more than half a second they cancel or delete;
    // let go earlier, they fall through to takenKey, which sees the release and binds the key
    // itself. B and BACK work the same way on a pad.
    if (keyHeld(Key::ESCAPE) || padHeld(Pad::B)) {
        holdingEsc += elapsed;
        if (holdingEsc > 0.5) {
            playSound("cancelMenu");
            closeBinding();
        }
        return;
    }
    if (keyHeld(Key::BACKSPACE) || padHeld(Pad::BACK)) {
        holdingEsc += elapsed;
        if (holdingEsc > 0.5) {
            if (!option.keys.isObject()) option.keys = keyRecord();
            option.keys.set(controller ? "gamepad" : "keyboard", "NONE");
            // The name goes to two places: the field for this device in keys, and the option's
            // value.
            option.store("NONE");
            updateBind(controller ? backend::InputFormatter::getGamepadName(-1)
                                  : backend::InputFormatter::getKeyName(-1));
            playSound("cancelMenu");
            closeBinding();
        }
        return;
    }

    // Any frame without a cancel or delete key restarts the count, so the hold must be unbroken.
    holdingEsc = 0;
    const int taken = controller ? takenButton() : takenKey();
    if (taken == kNothing) return;
    if (!option.keys.isObject()) option.keys = keyRecord();
    const char* field = controller ? "gamepad" : "keyboard";
    // A code without a name is stored as no key.
    const std::optional<std::string_view> name =
        controller ? platform::padButtonName(taken) : platform::keyName(taken);
    option.keys.set(field, name ? core::Value(*name) : core::Value("NONE"));
    // Reads the name back so that the stored value and the shown text come from the same string,
    // "NONE" included.
    const std::string stored = option.keys.get(field).toString();
    option.store(stored);
    updateBind(displayName(stored, controller));
    playSound("confirmMenu");
    closeBinding();
}

// Ordinary keys are taken when pressed, ESCAPE and BACKSPACE when released. Other releases are
// ignored, so letting go of the key that opened the overlay binds nothing.
int BaseOptionsMenu::takenKey() const {
    if (!FlxG::keys || !(FlxG::keys->justPressed->ANY() || FlxG::keys->justReleased->ANY())) return kNothing;
    const int pressed = FlxG::keys->firstJustPressed();
    const int released = FlxG::keys->firstJustReleased();
    if (pressed != Key::NONE && pressed != Key::ESCAPE && pressed != Key::BACKSPACE) return pressed;
    if (released == Key::ESCAPE || released == Key::BACKSPACE) return released;
    return kNothing;
}

int BaseOptionsMenu::takenButton() const {
    auto* pads = FlxG::gamepads;
    if (!pads || !(pads->anyJustPressed(Pad::ANY) || pads->anyJustPressed(Pad::LEFT_TRIGGER) ||
                   pads->anyJustPressed(Pad::RIGHT_TRIGGER) || pads->anyJustReleased(Pad::ANY)))
        return kNothing;
    int pressed = Pad::NONE;
    int released = Pad::NONE;
    // A trigger wins over other buttons pressed in the same frame. Otherwise the first pad found
    // with a press or a release decides.
    if (pads->anyJustPressed(Pad::LEFT_TRIGGER)) {
        pressed = Pad::LEFT_TRIGGER;
    } else if (pads->anyJustPressed(Pad::RIGHT_TRIGGER)) {
        pressed = Pad::RIGHT_TRIGGER;
    } else {
        for (int id = 0; id < pads->numActiveGamepads; ++id) {
            const auto pad = pads->getByID(id);
            if (!pad) continue;
            pressed = pad->firstJustPressedID();
            released = pad->firstJustReleasedID();
            if (pressed != Pad::NONE || released != Pad::NONE) break;
        }
    }
    // BACK and B wait for their release, since a press may be the start of a hold.
    if (pressed != Pad::NONE && pressed != Pad::BACK && pressed != Pad::B) return pressed;
    if (released == Pad::BACK || released == Pad::B) return released;
    return kNothing;
}

// Goes from name to code and from code to display name. A name that matches no code ends as NONE.
std::string BaseOptionsMenu::displayName(const std::string& keyName, bool controller) {
    const std::string upper = core::StringTools::toUpperCase(keyName);
    if (controller)
        return backend::InputFormatter::getGamepadName(
            platform::padButtonFromName(upper).value_or(Pad::NONE));
    return backend::InputFormatter::getKeyName(platform::keyCodeFromName(upper).value_or(Key::NONE));
}

void BaseOptionsMenu::closeBinding() {
    bindingKey = false;
    BindingOverlay::close(*this, bindingBlack, bindingText, bindingText2);
    backend::ClientPrefs::toggleVolumeKeys(true);
}

// Replaces the row's text object instead of editing it. A null text means the row's stored value,
// and a null option means the selected row. The old text may be missing; the new one then has no
// tracker and is simply added to the group.
void BaseOptionsMenu::updateBind(const core::Value& text, const core::Ref<Option>& option) {
    const core::Ref<Option> row = option ? option : curOption;
    if (!row) return;
    std::string shown;
    if (text.isNull()) {
        const core::Value v = row->value();
        shown = displayName(v.isNull() ? std::string("NONE") : textOf(v), controllerMode());
    } else {
        shown = textOf(text);
    }

    const core::Ref<objects::AttachedText> old = core::cast<objects::AttachedText>(row->child);
    auto bind = core::make<objects::AttachedText>(shown, old ? old->offsetX : 0);
    if (old) {
        bind->sprTracker = old->sprTracker;
        bind->ID = old->ID;
    }
    bind->copyAlpha = true;
    // Done before measuring, because the glyph check can change the letter's picture and size.
    playstationCheck(bind);
    // Squeezes long names into the limit and never widens short ones: with 320, a width of 400
    // gives 0.8 and 200 gives 1. An empty text is skipped to avoid dividing by zero.
    if (bind->get_width() > 0) bind->set_scaleX(std::min(1.0, MAX_KEYBIND_WIDTH / bind->get_width()));
    if (old) {
        bind->set_x(old->x);
        bind->set_y(old->y);
    }

    row->child = bind;
    const int at = old ? grpTexts->indexOf(old.get()) : -1;
    if (at >= 0) {
        // Inserting before removing gives the new text the old one's place in the group. The old
        // text is destroyed last, after its position, tracker and ID have been read.
        grpTexts->insert(at, bind);
        grpTexts->remove(old, true);
    } else {
        grpTexts->add(bind);
    }
    if (old) old->destroy();
}

void BaseOptionsMenu::playstationCheck(const core::Ref<objects::Alphabet>& alpha) {
    if (!controllerMode() || !alpha) return;
    BindingOverlay::playstationGlyph(*alpha);
}

} // namespace options

using options::BaseOptionsMenu;

// The strings are the names under which members are looked up at run time, so they must stay as
// they are even if a C++ member is renamed.
REFLECT(BaseOptionsMenu, "options.BaseOptionsMenu", backend::MusicBeatSubstate)
    .ctor<>()
    .field("curOption", &BaseOptionsMenu::curOption)
    .field("curSelected", &BaseOptionsMenu::curSelected)
    .field("optionsArray", &BaseOptionsMenu::optionsArray)
    .field("grpOptions", &BaseOptionsMenu::grpOptions)
    .field("checkboxGroup", &BaseOptionsMenu::checkboxGroup)
    .field("grpTexts", &BaseOptionsMenu::grpTexts)
    .field("descBox", &BaseOptionsMenu::descBox)
    .field("descText", &BaseOptionsMenu::descText)
    .field("title", &BaseOptionsMenu::title)
    .field("rpcTitle", &BaseOptionsMenu::rpcTitle)
    .field("bg", &BaseOptionsMenu::bg)
    .field("nextAccept", &BaseOptionsMenu::nextAccept)
    .field("holdTime", &BaseOptionsMenu::holdTime)
    .field("holdValue", &BaseOptionsMenu::holdValue)
    .field("bindingKey", &BaseOptionsMenu::bindingKey)
    .field("holdingEsc", &BaseOptionsMenu::holdingEsc)
    .field("bindingBlack", &BaseOptionsMenu::bindingBlack)
    .field("bindingText", &BaseOptionsMenu::bindingText)
    .field("bindingText2", &BaseOptionsMenu::bindingText2)
    .field("MAX_KEYBIND_WIDTH", &BaseOptionsMenu::MAX_KEYBIND_WIDTH)
    .method("addOption", &BaseOptionsMenu::addOption)
    .method("changeSelection", &BaseOptionsMenu::changeSelection)
    .method("reloadCheckboxes", &BaseOptionsMenu::reloadCheckboxes)
    .method("updateTextFrom",
            [](BaseOptionsMenu& page, const core::Ref<options::Option>& option) {
                // updateTextFrom takes a reference, so a null option has to be stopped here.
                if (option) page.updateTextFrom(*option);
            })
    .method("bindingKeyUpdate", &BaseOptionsMenu::bindingKeyUpdate)
    .method("updateBind", &BaseOptionsMenu::updateBind)
    .method("closeBinding", &BaseOptionsMenu::closeBinding)
    .method("playstationCheck", &BaseOptionsMenu::playstationCheck);
