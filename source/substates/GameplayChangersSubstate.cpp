/*
 * Shows the gameplay modifiers as menu rows and writes each change straight into the settings map.
 * A GameplayOption holds a row's key, limits and format but not its value, which getValue() and
 * setValue() read and write in the map. The constructor turns optionsArray into rows; update()
 * then sends input to stepValue(), holdStep() or resetAll(), or toggles a bool itself. An option's
 * index in optionsArray is also the ID of its checkbox or value text, so the order has to stay
 * fixed once the rows exist. Changes are saved when the player backs out.
 */
#include "substates/GameplayChangersSubstate.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Controls.hpp"
#include "backend/Paths.hpp"
#include "backend/SaveVariables.hpp"
#include "core/Reflect.hpp"
#include "core/StringTools.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/math/FlxMath.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "objects/Alphabet.hpp"
#include "objects/AttachedText.hpp"
#include "objects/CheckboxThingie.hpp"

#include <algorithm>
#include <cmath>

namespace substates {

using core::StringTools;
using flixel::math::FlxMath;

namespace {

void playSound(const char* key) {
    if (auto sound = backend::Paths::sound(key)) flixel::FlxG::sound->play(sound);
}

// setValue() writes through the returned Value, so it relies on that referring to the same map the
// settings hold. Without loaded settings the result is null.
core::Value settingsMap() {
    return backend::ClientPrefs::data ? backend::ClientPrefs::data->gameplaySettings : core::Value();
}

} // namespace

// ---- one row ----

GameplayOption::GameplayOption(const std::string& label, const std::string& key, const std::string& type,
                               core::Value fallback, std::optional<std::vector<std::string>> choices)
    : variable(key), defaultValue(std::move(fallback)), options(std::move(choices)), name(label),
      type_(type) {
    // The menu's own rows always give a default; script-made rows may not.
    if (defaultValue.isString() && defaultValue.asString() == NO_DEFAULT) {
        // A percent starts at 1.0, which is shown as 100, and a string at its first choice, or
        // empty text when there are none.
        if (type == "bool")
            defaultValue = false;
        else if (type == "float")
            defaultValue = 0.0;
        else if (type == "int")
            defaultValue = 0;
        else if (type == "percent")
            defaultValue = 1.0;
        else if (type == "string")
            defaultValue = options && !options->empty() ? core::Value(options->front()) : core::Value("");
    }
    // Stored only when the map has nothing under this key, so a value from an earlier visit
    // survives reopening the menu.
    if (getValue().isNull()) setValue(defaultValue);

    if (type == "string") {
        // Has to follow the default being stored, because choiceIndex() looks up the current
        // value.
        curOption = choiceIndex();
    } else if (type == "percent") {
        // Percentages are stored from 0 to 1 and multiplied by 100 only for display, so a step of
        // 0.01 is one percent on screen.
        displayFormat = "%v%";
        changeValue = 0.01;
        minValue = 0.0;
        maxValue = 1.0;
        scrollSpeed = 0.5;
        decimals = 2;
    }
}

core::Value GameplayOption::getValue() const {
    return settingsMap().get(variable);
}

void GameplayOption::setValue(const core::Value& value) {
    settingsMap().set(variable, value);
}

void GameplayOption::change() {
    if (onChange) onChange();
}

void GameplayOption::setChild(const core::Ref<objects::Alphabet>& text) {
    child = text;
}

std::optional<std::string> GameplayOption::get_text() const {
    // An empty optional means no text object is attached, which differs from an attached text that
    // is blank.
    if (!child) return std::nullopt;
    return child->get_text();
}

void GameplayOption::set_text(const std::string& newText) {
    // Rows of type bool are never given a child by addRow(), so updating their text does nothing.
    if (child) child->set_text(newText);
}

// Cleans up the type name on each call and stores the result: " Integer " becomes "int", "fl"
// becomes "float", and any unknown name becomes "bool". Callers can therefore compare with the
// five plain names. The reference is to the member itself, not to a copy.
const std::string& GameplayOption::get_type() {
    std::string t = StringTools::trim(StringTools::toLowerCase(type_));
    if (t == "fl")
        type_ = "float";
    else if (t == "integer")
        type_ = "int";
    else if (t == "str")
        type_ = "string";
    else if (t == "float" || t == "int" || t == "percent" || t == "string")
        type_ = t;
    else
        type_ = "bool";
    return type_;
}

double GameplayOption::number() {
    core::Value v = getValue();
    // A stored value of the wrong kind is passed over for the default, then for 0; flag() and
    // choice() fall back the same way, ending in false and empty text.
    if (v.isNumber()) return v.asFloat();
    return defaultValue.isNumber() ? defaultValue.asFloat() : 0.0;
}

bool GameplayOption::flag() {
    core::Value v = getValue();
    if (v.isBool()) return v.asBool();
    return defaultValue.isBool() && defaultValue.asBool();
}

std::string GameplayOption::choice() {
    core::Value v = getValue();
    if (v.isString()) return v.asString();
    return defaultValue.isString() ? defaultValue.asString() : std::string();
}

void GameplayOption::setNumber(double value) {
    // Whole-number options are rounded with halves going up, 2.5 to 3 and -2.5 to -2, and stored
    // as integers rather than floats.
    if (get_type() == "int")
        setValue(static_cast<std::int32_t>(std::floor(value + 0.5)));
    else
        setValue(value);
}

int GameplayOption::choiceIndex() {
    // A stored choice that is not in the list gives index 0; the stored text itself is left alone.
    if (!options) return 0;
    auto found = std::find(options->begin(), options->end(), choice());
    return found == options->end() ? 0 : static_cast<int>(found - options->begin());
}

namespace {

double withinLimits(const GameplayOption& option, double value) {
    // A limit that is not a number leaves that side open, so options without minValue or maxValue
    // are unbounded.
    if (option.minValue.isNumber() && value < option.minValue.asFloat()) return option.minValue.asFloat();
    if (option.maxValue.isNumber() && value > option.maxValue.asFloat()) return option.maxValue.asFloat();
    return value;
}

double roundForRow(GameplayOption& option, double value) {
    if (option.get_type() == "int") return std::floor(value + 0.5);
    // Removes the binary residue of repeated additions: with two decimals, 1.2500000000000002 is
    // stored as 1.25.
    return FlxMath::roundDecimal(value, option.decimals);
}

} // namespace

// ---- the menu ----

GameplayChangersSubstate::GameplayChangersSubstate() : MusicBeatSubstate() {
    auto bg = core::make<flixel::FlxSprite>();
    bg->makeGraphic(flixel::FlxG::width, flixel::FlxG::height, flixel::util::FlxColor::BLACK);
    bg->set_alpha(0.6);
    add(bg);

    grpOptions = core::make<flixel::group::FlxTypedGroup<objects::Alphabet>>();
    add(grpOptions);
    grpTexts = core::make<flixel::group::FlxTypedGroup<objects::AttachedText>>();
    add(grpTexts);
    checkboxGroup = core::make<flixel::group::FlxTypedGroup<objects::CheckboxThingie>>();
    add(checkboxGroup);

    // The list has to be filled before the loop, which takes each row's index from it.
    getOptions();
    for (std::size_t i = 0; i < optionsArray.size(); ++i) {
        addRow(static_cast<int>(i), *optionsArray[i]);
        updateTextFrom(*optionsArray[i]);
    }
    // With no change given, this still sets the first row's highlight and curOption, which
    // update() needs before it accepts any edit.
    changeSelection();
    reloadCheckboxes();
}

void GameplayChangersSubstate::getOptions() {
    auto scrollType =
        core::make<GameplayOption>("Scroll Type", "scrolltype", "string", core::Value("multiplicative"),
                                   std::vector<std::string>{"multiplicative", "constant"});
    optionsArray.push_back(scrollType);

    // Shared setup for the multiplier rows: they are floats, default to 1 and are shown with an X
    // after the number.
    auto number = [this](const char* label, const char* key, double step, double min, double max,
                         double perSecond, int decimals) {
        auto option = core::make<GameplayOption>(label, key, "float", core::Value(1.0));
        option->changeValue = step;
        option->minValue = min;
        option->maxValue = max;
        option->scrollSpeed = perSecond;
        option->decimals = decimals;
        option->displayFormat = "%vX";
        optionsArray.push_back(option);
        return option;
    };
    // In order: step, minimum, maximum, change per second while held, and decimals. This row moves
    // by 0.05 per press between 0.35 and 3, or by 2 per second when held.
    auto speed = number("Scroll Speed", "scrollspeed", 0.05, 0.35, 3, 2, 2);
    // Reads the saved scroll type, so a menu opened with "constant" already has the higher limit
    // and the plain format. Later switches go through applyScrollType().
    if (scrollType->choice() == "constant") {
        speed->displayFormat = "%v";
        speed->maxValue = 6.0;
    }
    number("Playback Rate", "songspeed", 0.05, 0.5, 3, 1, 2);
    number("Health Gain Multiplier", "healthgain", 0.1, 0, 5, 2.5, 1);
    number("Health Loss Multiplier", "healthloss", 0.1, 0.5, 5, 2.5, 1);

    optionsArray.push_back(
        core::make<GameplayOption>("Instakill on Miss", "instakill", "bool", core::Value(false)));
    optionsArray.push_back(
        core::make<GameplayOption>("Practice Mode", "practice", "bool", core::Value(false)));
    optionsArray.push_back(core::make<GameplayOption>("Botplay", "botplay", "bool", core::Value(false)));
}

void GameplayChangersSubstate::addRow(int index, GameplayOption& option) {
    auto label = core::make<objects::Alphabet>(200, 360, option.name, true);
    label->isMenuItem = true;
    label->setScale(0.8);
    label->targetY = index;
    grpOptions->add(label);

    bool isBool = option.get_type() == "bool";
    if (isBool) {
        // Checkbox rows sit 90 further right to leave room for the box, which is placed 105 left
        // of the label. The start position moves along with x so the two stay in agreement.
        label->set_x(label->x + 90);
        label->startPosition->x += 90;
    }
    label->snapToPosition();

    if (isBool) {
        auto box = core::make<objects::CheckboxThingie>(label->x - 105, label->y, option.flag());
        box->sprTracker = label;
        box->offsetX -= 20;
        box->offsetY = -52;
        // reloadCheckboxes() uses this ID to find the option again; the box's place in its own
        // group is not the row number, as other rows have no box.
        box->ID = index;
        checkboxGroup->add(box);
    } else {
        auto text = core::make<objects::AttachedText>("", label->get_width() + 40, 0, true, 0.8);
        text->sprTracker = label;
        text->copyAlpha = true;
        text->ID = index;
        grpTexts->add(text);
        // From here on updateTextFrom() can reach the row's value text through the option.
        option.setChild(text);
    }
}

// Matches the visible label exactly, not the settings key, and returns null when nothing fits.
core::Ref<GameplayOption> GameplayChangersSubstate::getOptionByName(const std::string& label) const {
    for (const auto& option : optionsArray)
        if (option && option->name == label) return option;
    return nullptr;
}

void GameplayChangersSubstate::changeSelection(int change) {
    int count = static_cast<int>(optionsArray.size());
    curSelected += change;
    // Wraps around at both ends: with eight rows, going up from 0 gives -1 and lands on 7, and
    // going down from 7 gives 8 and lands on 0.
    if (curSelected < 0) curSelected = count - 1;
    if (curSelected >= count) curSelected = 0;

    int index = 0;
    for (const auto& label : grpOptions->members) {
        if (!label) continue;
        // Rows are placed relative to the selection, so with row 2 selected they get -2, -1, 0, 1
        // and so on, and 0 marks the bright one.
        label->targetY = index++ - curSelected;
        label->set_alpha(label->targetY == 0 ? 1 : 0.6);
    }
    // Value texts are matched by ID because bool rows have none, which shifts the positions in
    // this group.
    for (const auto& text : grpTexts->members)
        if (text) text->set_alpha(text->ID == curSelected ? 1 : 0.6);

    // Stays null when the list is empty; update() then skips editing.
    curOption = curSelected >= 0 && curSelected < count ? optionsArray[curSelected] : nullptr;
    playSound("scrollMenu");
}

void GameplayChangersSubstate::clearHold() {
    // holdStep() makes no sound, so a hold of more than half a second gets one on release. A short
    // press was already heard in stepValue().
    if (holdTime > 0.5) playSound("scrollMenu");
    holdTime = 0;
}

void GameplayChangersSubstate::updateTextFrom(GameplayOption& option) {
    const std::string& type = option.get_type();
    core::Value value;
    if (type == "bool")
        value = option.flag();
    else if (type == "string")
        value = option.choice();
    else if (type == "percent")
        // 0.07 x 100 is 7.000000000000001 in binary; the row keeps only `decimals` places anyway.
        value = FlxMath::roundDecimal(option.number() * 100, option.decimals);
    else
        value = option.number();
    // "%v" stands for the current value and "%d" for the default: 1.5 in "%vX" reads "1.5X", and a
    // stored 0.5 in "%v%" reads "50%".
    std::string text = StringTools::replace(option.displayFormat, "%v", value.toString());
    option.set_text(StringTools::replace(text, "%d", option.defaultValue.toString()));
}

void GameplayChangersSubstate::reloadCheckboxes() {
    for (const auto& box : checkboxGroup->members) {
        // Guards the index into optionsArray, since the ID is a plain number that nothing ties to
        // the list's size.
        if (!box || box->ID < 0 || box->ID >= static_cast<int>(optionsArray.size())) continue;
        box->set_daValue(optionsArray[box->ID]->flag());
    }
}

void GameplayChangersSubstate::applyScrollType(const std::string& scrollType, bool updateText) {
    auto speed = getOptionByName("Scroll Speed");
    if (!speed) return;
    // Constant speed allows up to 6 and drops the X. Going back lowers the limit to 3, so a stored
    // 4.5 is cut to 3; the other direction needs no such cut, as the range only grows.
    if (scrollType == "constant") {
        speed->displayFormat = "%v";
        speed->maxValue = 6.0;
    } else {
        speed->displayFormat = "%vX";
        speed->maxValue = 3.0;
        if (speed->number() > 3) speed->setNumber(3);
    }
    if (updateText) updateTextFrom(*speed);
}

// Handles one fresh press. Strings move to the neighbouring choice and wrap around; numbers move
// by one changeValue, are held within the limits and then rounded.
void GameplayChangersSubstate::stepValue(GameplayOption& option, bool leftHeld, bool leftPressed) {
    if (option.get_type() == "string") {
        int count = option.options ? static_cast<int>(option.options->size()) : 0;
        if (count == 0) return;
        option.curOption += leftPressed ? -1 : 1;
        if (option.curOption < 0) option.curOption = count - 1;
        if (option.curOption >= count) option.curOption = 0;
        option.setValue((*option.options)[option.curOption]);
        // The scroll type also decides the limit and format of the speed row, so that row is
        // updated at once.
        if (option.name == "Scroll Type") applyScrollType(option.choice(), true);
    } else {
        // Starts from the stored number instead of the last holdValue, so a hold that follows
        // carries on from what the row shows.
        holdValue =
            withinLimits(option, option.number() + (leftHeld ? -option.changeValue : option.changeValue));
        holdValue = roundForRow(option, holdValue);
        option.setNumber(holdValue);
    }
    updateTextFrom(option);
    option.change();
    playSound("scrollMenu");
}

void GameplayChangersSubstate::holdStep(GameplayOption& option, double elapsed, bool leftHeld) {
    // Scaled by elapsed time, so the pace does not depend on the frame rate: at 2 per second, a
    // 0.016 second update adds 0.032.
    holdValue = withinLimits(option, holdValue + option.scrollSpeed * elapsed * (leftHeld ? -1 : 1));
    if (option.get_type() == "int") {
        option.setNumber(holdValue);
    } else {
        // The shown value moves in whole steps while holdValue runs on smoothly.
        double stepped = holdValue + option.changeValue - std::fmod(holdValue, option.changeValue);
        // A holdValue of 1.032 with step 0.05 leaves a remainder of 0.032, so 1.05 is stored.
        // Moving up to a step can pass a maximum that lies between two steps, hence the second
        // limit check.
        option.setNumber(roundForRow(option, withinLimits(option, stepped)));
    }
    updateTextFrom(option);
    option.change();
}

// Resets every row, not just the selected one. Bool rows have no text to refresh and are redrawn
// together by reloadCheckboxes() at the end.
void GameplayChangersSubstate::resetAll() {
    for (const auto& option : optionsArray) {
        option->setValue(option->defaultValue);
        const std::string& type = option->get_type();
        if (type != "bool") {
            // curOption is a remembered index, so it must be looked up again or the next press
            // would step from the old choice.
            if (type == "string") option->curOption = option->choiceIndex();
            updateTextFrom(*option);
        }
        // The scroll type's default is "multiplicative", so the speed row gets its limit of 3 and
        // the X format back with it.
        if (option->name == "Scroll Speed") applyScrollType("multiplicative", true);
        option->change();
    }
    playSound("cancelMenu");
    reloadCheckboxes();
}

void GameplayChangersSubstate::update(float elapsed) {
    backend::Controls& controls = *get_controls();
    if (controls.UI_UP_P()) changeSelection(-1);
    if (controls.UI_DOWN_P()) changeSelection(1);

    // Edits have been going into the settings map all along; this is where they are saved. The
    // rest of the update still runs after close().
    if (controls.BACK()) {
        close();
        backend::ClientPrefs::saveSettings();
        playSound("cancelMenu");
    }

    // nextAccept counts updates, not seconds. Until it reaches 0, editing and reset are ignored,
    // while moving the selection and going back already work.
    if (nextAccept <= 0 && curOption) {
        GameplayOption& option = *curOption;
        if (option.get_type() == "bool") {
            if (controls.ACCEPT()) {
                playSound("scrollMenu");
                option.setValue(!option.flag());
                option.change();
                reloadCheckboxes();
            }
        } else if (controls.UI_LEFT() || controls.UI_RIGHT()) {
            // When both directions are held, left wins.
            bool leftHeld = controls.UI_LEFT();
            bool leftPressed = controls.UI_LEFT_P();
            bool pressed = leftPressed || controls.UI_RIGHT_P();
            // A press steps once straight away; continuous change begins after more than half a
            // second of holding. Strings change only on presses, since running through choices by
            // time has no meaning for them.
            if (pressed)
                stepValue(option, leftHeld, leftPressed);
            else if (holdTime > 0.5 && option.get_type() != "string")
                holdStep(option, elapsed, leftHeld);
            if (option.get_type() != "string") holdTime += elapsed;
        } else if (controls.UI_LEFT_R() || controls.UI_RIGHT_R()) {
            // Reached only when neither direction is still held, so letting go of one key while
            // the other is down keeps the hold going.
            clearHold();
        }

        if (controls.RESET()) resetAll();
    }
    if (nextAccept > 0) nextAccept -= 1;

    MusicBeatSubstate::update(elapsed);
}

} // namespace substates

// ---- scripts ----

namespace {

using substates::GameplayChangersSubstate;
using substates::GameplayOption;

// Null tells scripts that the option has no choice list, as opposed to an empty one.
core::Value optionsValue(const GameplayOption& option) {
    if (!option.options) return {};
    return core::Convert<std::vector<std::string>>::to(*option.options);
}

} // namespace

REFLECT(GameplayOption, "substates.GameplayOption")
    .ctorFn([](core::Args args) -> core::Value {
        // Needs at least a label and a key. A type that is not a string becomes "bool", and a null
        // default becomes NO_DEFAULT, which the constructor replaces with one that fits the type.
        if (args.size() < 2 || args.size() > 5) return {};
        auto at = [&](std::size_t i) -> const core::Value& { return core::detail::argAt(args, i); };
        std::optional<std::vector<std::string>> choices;
        if (at(4).isArray()) choices = core::Convert<std::vector<std::string>>::from(at(4));
        return core::Value(core::make<GameplayOption>(
            at(0).toString(), at(1).toString(), at(2).isString() ? at(2).asString() : std::string("bool"),
            at(3).isNull() ? core::Value(GameplayOption::NO_DEFAULT) : at(3), std::move(choices)));
    })
    .field("child", &GameplayOption::child)
    .property(
        "text",
        [](GameplayOption& o) {
            auto text = o.get_text();
            return text ? core::Value(*text) : core::Value();
        },
        [](GameplayOption& o, const core::Value& v) {
            o.set_text(v.isString() ? v.asString() : std::string());
        })
    .field("onChange", &GameplayOption::onChange)
    .property(
        "type", [](GameplayOption& o) { return o.get_type(); },
        [](GameplayOption& o, const std::string& v) { o.set_type(v); })
    .field("showBoyfriend", &GameplayOption::showBoyfriend)
    .field("scrollSpeed", &GameplayOption::scrollSpeed)
    .field("variable", &GameplayOption::variable)
    .field("defaultValue", &GameplayOption::defaultValue)
    .field("curOption", &GameplayOption::curOption)
    .property("options", optionsValue,
              [](GameplayOption& o, const core::Value& v) {
                  // Assigning anything other than an array removes the choice list.
                  if (v.isArray())
                      o.options = core::Convert<std::vector<std::string>>::from(v);
                  else
                      o.options.reset();
              })
    .field("changeValue", &GameplayOption::changeValue)
    .field("minValue", &GameplayOption::minValue)
    .field("maxValue", &GameplayOption::maxValue)
    .field("decimals", &GameplayOption::decimals)
    .field("displayFormat", &GameplayOption::displayFormat)
    .field("name", &GameplayOption::name)
    .method("getValue", &GameplayOption::getValue)
    .method("setValue", &GameplayOption::setValue)
    .method("change", &GameplayOption::change)
    .method("setChild", &GameplayOption::setChild)
    .method("get_text",
            [](GameplayOption& o) {
                auto text = o.get_text();
                return text ? core::Value(*text) : core::Value();
            })
    .method("set_text", [](GameplayOption& o, const std::string& v) { o.set_text(v); })
    .method("get_type", [](GameplayOption& o) { return o.get_type(); });

REFLECT(GameplayChangersSubstate, "substates.GameplayChangersSubstate", backend::MusicBeatSubstate)
    .ctor<>()
    .field("curOption", &GameplayChangersSubstate::curOption)
    .field("curSelected", &GameplayChangersSubstate::curSelected)
    .property("optionsArray", [](GameplayChangersSubstate& s) { return s.optionsArray; })
    .field("grpOptions", &GameplayChangersSubstate::grpOptions)
    .field("checkboxGroup", &GameplayChangersSubstate::checkboxGroup)
    .field("grpTexts", &GameplayChangersSubstate::grpTexts)
    .field("nextAccept", &GameplayChangersSubstate::nextAccept)
    .field("holdTime", &GameplayChangersSubstate::holdTime)
    .field("holdValue", &GameplayChangersSubstate::holdValue)
    .method("getOptions", &GameplayChangersSubstate::getOptions)
    .method("getOptionByName", &GameplayChangersSubstate::getOptionByName)
    .method("changeSelection", [](GameplayChangersSubstate& s, int change) { s.changeSelection(change); })
    .method("clearHold", &GameplayChangersSubstate::clearHold)
    .method("updateTextFrom",
            [](GameplayChangersSubstate& s, GameplayOption* option) {
                // updateTextFrom() takes a reference, so a null option from a script has to be
                // stopped here.
                if (option) s.updateTextFrom(*option);
            })
    .method("reloadCheckboxes", &GameplayChangersSubstate::reloadCheckboxes);
