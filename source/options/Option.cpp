/*
 * Ties a settings row to one named preference. The constructor installs the default read and write
 * functions, picks a default value and stepping limits from the kind, then fills a null preference
 * with that default. Later traffic goes through value() and store(), which call whatever functions
 * the row holds at that moment; the default pair reaches the field of ClientPrefs::data named by
 * `variable`. Key bindings take one more step, because their field is a record with an entry per
 * input device.
 */
#include "options/Option.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Controls.hpp"
#include "backend/SaveVariables.hpp"
#include "objects/Alphabet.hpp"

#include "core/Reflect.hpp"
#include "core/StringTools.hpp"

#include <exception>

namespace options {

namespace {

// Without a Controls instance this is false, so key bindings fall back to the keyboard entry.
bool controllerMode() {
    return backend::Controls::instance && backend::Controls::instance->controllerMode;
}

// Builds a new record on each call, so a row's defaultKeys and keys never start out as the same
// object.
core::Value keyRecord() {
    return core::Value::object({{"keyboard", "NONE"}, {"gamepad", "NONE"}});
}

} // namespace

Option::Option(const std::string& name, const std::optional<std::string>& description,
               const std::string& variable, const std::optional<std::string>& type, core::Value options)
    : type(type.value_or("bool")), variable(variable), options(std::move(options)),
      description(description.value_or("")), name(name) {
    // The row owns both closures below, so a strong reference here would make it keep itself alive
    // for ever.
    core::WeakRef<Option> self(this);
    getValue = core::Value::function(
        [self](core::Args) -> core::Value {
            Option* o = self.get();
            return o ? o->defaultGetValue() : core::Value();
        },
        "getValue");
    setValue = core::Value::function(
        [self](core::Args args) -> core::Value {
            if (Option* o = self.get()) o->defaultSetValue(args.empty() ? core::Value() : args[0]);
            return {};
        },
        "setValue");

    // The set-up below goes by the kind exactly as written: a synonym or another letter case
    // gets none of it.
    const std::string raw = this->type;
    // get_type() rewrites `type` in place, so `raw` has to be copied before this call. Given
    // "Integer", type becomes "int" and the default is looked up here, but raw stays "Integer" and
    // no branch below runs.
    if (get_type() != "keybind" && backend::ClientPrefs::defaultData)
        defaultValue = backend::ClientPrefs::defaultData->getField(variable);
    if (raw == "bool") {
        if (defaultValue.isNull()) defaultValue = false;
    } else if (raw == "int" || raw == "float") {
        if (defaultValue.isNull()) defaultValue = 0;
    } else if (raw == "percent") {
        if (defaultValue.isNull()) defaultValue = 1;
        displayFormat = "%v%";
        // The value is a fraction from 0 to 1, and steps of 0.01 need the two decimals set below.
        changeValue = 0.01;
        minValue = 0;
        maxValue = 1;
        scrollSpeed = 0.5;
        decimals = 2;
    } else if (raw == "string") {
        if (defaultValue.isNull()) defaultValue = "";
        // A non-empty list overrides the default found in the preferences: its first entry wins,
        // so the order of the list matters.
        if (optionCount() > 0) defaultValue = optionAt(0);
    } else if (raw == "keybind") {
        defaultValue = "";
        defaultKeys = keyRecord();
        keys = keyRecord();
    }

    try {
        // Has to follow the branches, because a null preference receives the default they settled
        // on. Without loaded preferences the read gives null and the store does nothing.
        if (value().isNull()) store(defaultValue);
        if (raw == "string") {
            // A value that is not in the list leaves curOption at 0 and the preference unchanged.
            const int at = indexOfOption(value());
            if (at >= 0) curOption = at;
        }
    } catch (const std::exception&) {
        // A value kept elsewhere may not be reachable yet; the row keeps what it has.
    }
}

Option::~Option() = default;

// Matching ignores case and outer spaces: " Key " becomes "keybind", and an unknown word becomes
// "bool". The four words in the last test leave `type` as it was given.
const std::string& Option::get_type() {
    const std::string t = core::StringTools::toLowerCase(core::StringTools::trim(type));
    if (t == "fl")
        type = "float";
    else if (t == "integer")
        type = "int";
    else if (t == "key" || t == "keybind")
        type = "keybind";
    else if (t == "str")
        type = "string";
    else if (t != "int" && t != "float" && t != "percent" && t != "string")
        type = "bool";
    return type;
}

// Only notifies. The new value must be stored first, since handlers such as onChangePauseMusic()
// read it from the preferences.
void Option::change() {
    if (onChange.isFunction()) onChange.call({});
}

core::Value Option::value() {
    return getValue.isFunction() ? getValue.call({}) : core::Value();
}

void Option::store(const core::Value& v) {
    if (setValue.isFunction()) setValue.call(std::span<const core::Value>(&v, 1));
}

core::Value Option::get_text() const {
    return child ? core::Value(child->get_text()) : core::Value();
}

void Option::set_text(const std::string& text) {
    if (child) child->set_text(text);
}

int Option::optionCount() const {
    return options.isArray() ? options.length() : 0;
}

core::Value Option::optionAt(int i) const {
    return options.isArray() ? options.at(i) : core::Value();
}

int Option::indexOfOption(const core::Value& v) const {
    for (int i = 0; i < optionCount(); ++i)
        if (optionAt(i) == v) return i;
    return -1;
}

// For a key binding the answer depends on the device in use, so the same row can return another
// value once controllerMode changes.
core::Value Option::defaultGetValue() {
    const backend::SaveVariables* prefs = backend::ClientPrefs::data.get();
    if (!prefs) return {};
    core::Value v = prefs->getField(variable);
    if (get_type() == "keybind") return v.get(controllerMode() ? "gamepad" : "keyboard");
    return v;
}

void Option::defaultSetValue(const core::Value& v) {
    backend::SaveVariables* prefs = backend::ClientPrefs::data.get();
    if (!prefs) return;
    if (get_type() == "keybind") {
        // Writes just the current device's entry; the record as a whole is not replaced through
        // setField().
        prefs->getField(variable).set(controllerMode() ? "gamepad" : "keyboard", v);
        return;
    }
    prefs->setField(variable, v);
}

} // namespace options

using options::Option;

REFLECT(Option, "options.Option")
    .ctorFn([](core::Args args) -> core::Value {
        auto at = [&](std::size_t i) -> const core::Value& { return core::detail::argAt(args, i); };
        // An argument that is not a string counts as absent: a null type ends up as "bool", and a
        // null name as an empty string, not "Unknown".
        auto text = [&](std::size_t i) -> std::optional<std::string> {
            return at(i).isString() ? std::optional<std::string>(at(i).asString()) : std::nullopt;
        };
        return core::Value(
            core::make<Option>(text(0).value_or(""), text(1), text(2).value_or(""), text(3), at(4)));
    })
    .field("child", &Option::child)
    .field("onChange", &Option::onChange)
    .property("type", &Option::get_type, &Option::set_type)
    .field("scrollSpeed", &Option::scrollSpeed)
    .field("variable", &Option::variable)
    .field("defaultValue", &Option::defaultValue)
    .field("curOption", &Option::curOption)
    .field("options", &Option::options)
    .field("changeValue", &Option::changeValue)
    .field("minValue", &Option::minValue)
    .field("maxValue", &Option::maxValue)
    .field("decimals", &Option::decimals)
    .field("displayFormat", &Option::displayFormat)
    .field("description", &Option::description)
    .field("name", &Option::name)
    .field("defaultKeys", &Option::defaultKeys)
    .field("keys", &Option::keys)
    .field("getValue", &Option::getValue)
    .field("setValue", &Option::setValue)
    .property("text", &Option::get_text, &Option::set_text)
    .method("change", &Option::change)
    .method("get_type", &Option::get_type);
