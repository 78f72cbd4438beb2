/*
 * Builds an options page from a list of entries supplied by a mod, and keeps the chosen values in
 * a table of that mod's own. The constructor loads the folder's table from "modSettings" in the
 * save, then addEntry() checks each entry and turns it into a row whose getter and setter work on
 * that table. close() puts the table back under the folder's name and flushes it to disk. A
 * malformed entry throws; the constructor reports it, sets _crashed and leaves the page unbuilt,
 * and update() then does nothing but close it.
 */
#include "options/ModSettingsSubState.hpp"

#include "backend/Controls.hpp"
#include "options/Option.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/util/FlxColor.hpp"
#include "flixel/util/FlxSave.hpp"
#include "platform/App.hpp"
#include "platform/system/Alerts.hpp"

#include "core/Reflect.hpp"
#include "core/Trace.hpp"

#include <optional>
#include <stdexcept>

namespace options {

namespace {

// Without a Controls instance this is false, which selects the keyboard side of a key record.
bool controllerMode() {
    return backend::Controls::instance && backend::Controls::instance->controllerMode;
}

// Records and text-keyed maps both hold a table.
bool isTable(const core::Value& v) {
    return v.isObject() || (v.isMap() && v.asMap().keyKind() == core::Value::MapKeys::String);
}

flixel::util::FlxSave* mainSave() {
    return flixel::FlxG::save ? flixel::FlxG::save : flixel::util::FlxSave::mainSave();
}

// Throws, and the constructor turns the text into the alert the player sees. Positions count from
// 0, so a bad "min" in the third entry reads: entry 2: "min" is not a number. The noreturn mark
// lets callers go on as if the type were right.
[[noreturn]] void wrongType(int position, const char* key, const char* wanted) {
    throw std::runtime_error("entry " + std::to_string(position) + ": \"" + key + "\" is not " + wanted);
}

// A missing field and a wrong one are kept apart: missing gives nullopt, so the caller can use its
// own default, while a value that is not a text throws and stops the whole page.
std::optional<std::string> textAt(const core::Value& e, const char* key, int position) {
    const core::Value v = e.get(key);
    if (v.isNull()) return std::nullopt;
    if (!v.isString()) wrongType(position, key, "a text");
    return v.asString();
}

core::Value numberAt(const core::Value& e, const char* key, int position) {
    const core::Value v = e.get(key);
    if (!v.isNull() && !v.isNumber()) wrongType(position, key, "a number");
    return v;
}

core::Value textListAt(const core::Value& e, const char* key, int position) {
    const core::Value v = e.get(key);
    if (v.isNull()) return v;
    if (!v.isArray()) wrongType(position, key, "a list of texts");
    for (const core::Value& item : v.asArray().items)
        if (!item.isString()) wrongType(position, key, "a list of texts");
    return v;
}

core::Value keyRecord(const std::string& keyboard, const std::string& gamepad) {
    return core::Value::object({{"keyboard", keyboard}, {"gamepad", gamepad}});
}

} // namespace

ModSettingsSubState::ModSettingsSubState(core::Value options, const std::string& folder,
                                         const std::string& name)
    : BaseOptionsMenu(Deferred{}), save(core::Value::map()), folder(folder) {
    title = "";
    rpcTitle = "Mod Settings (" + name + ")";

    // Whichever way this goes, save ends up a table: either the folder's saved one or the empty
    // map from the initialiser. Damaged data is traced and passed over, not treated as an error.
    if (flixel::util::FlxSave* store = mainSave()) {
        const core::Value all = store->data.get("modSettings");
        if (all.isNull()) {
            store->data.set("modSettings", core::Value::map());
        } else if (!isTable(all)) {
            core::trace("Mod settings: the saved \"modSettings\" is not a map; starting \"" + folder +
                        "\" empty");
        } else if (const core::Value mine = all.get(folder); isTable(mine)) {
            save = mine;
        } else if (!mine.isNull()) {
            core::trace("Mod settings: the saved table of \"" + folder +
                        "\" is not a map; starting it empty");
        }
    }

    // One bad entry abandons the page, including the rows already added. The return comes before
    // build(), so nothing below may be relied on when _crashed is set. The close() call still
    // writes save, with whatever defaults the earlier entries put there.
    try {
        if (!options.isNull() && !options.isArray()) throw std::runtime_error("the settings are not a list");
        const int count = options.length();
        for (int i = 0; i < count; ++i)
            addEntry(options.at(i), i);
    } catch (const std::exception& e) {
        const std::string errorTitle = "Mod name: " + folder;
        const std::string errorMsg = std::string("An error occurred: ") + e.what();
        if (platform::App* app = platform::App::current()) app->alerts().alert(errorMsg, errorTitle);
        core::trace(errorTitle + " - " + errorMsg);
        _crashed = true;
        close();
        return;
    }

    build();
    bg->set_alpha(0.75);
    bg->set_color(flixel::util::FlxColor(0xFFFFFFFFu));
    reloadCheckboxes();
}

ModSettingsSubState::~ModSettingsSubState() = default;

void ModSettingsSubState::addEntry(const core::Value& e, int position) {
    // An entry that is no table, or that lacks "save", is skipped and the rest carry on; a "save"
    // that is not a text throws.
    const std::optional<std::string> key = isTable(e) ? textAt(e, "save", position) : std::nullopt;
    if (!key) {
        // Its value would have no key to live under.
        core::trace("Mod settings of \"" + folder + "\": entry " + std::to_string(position) +
                    " has no \"save\" key; skipped");
        return;
    }
    const std::optional<std::string> type = textAt(e, "type", position);
    auto row = core::make<Option>(textAt(e, "name", position).value_or(*key),
                                  textAt(e, "description", position).value_or("No description provided."),
                                  *key, type, textListAt(e, "options", position));
    // kind is the type the row reports, while type is the text as the mod wrote it, possibly
    // absent. The two can differ, so the code below tests both.
    const std::string kind = row->get_type();
    core::WeakRef<ModSettingsSubState> self(this);

    if (kind == "keybind") {
        const std::string k = textAt(e, "keyboard", position).value_or("NONE");
        const std::string g = textAt(e, "gamepad", position).value_or("NONE");
        // The default and the current keys are built as two separate records, so changing the
        // current one cannot alter the default.
        row->defaultKeys = keyRecord(k, g);
        // Removing a value of the wrong shape makes the key look unset, so the next test fills in
        // the default record.
        if (save.has(*key) && !isTable(save.get(*key))) {
            core::trace("Mod settings of \"" + folder + "\": \"" + *key +
                        "\" holds no key record; using its default keys");
            save.remove(*key);
        }
        if (!save.has(*key) || save.get(*key).isNull()) {
            row->keys = keyRecord(k, g);
            save.set(*key, row->keys);
        }
        // The lambda copies the key text, since the optional it comes from ends with addEntry().
        // The device is looked up at each call, so the same row shows its gamepad button or its
        // keyboard key as the mode changes.
        row->getValue = core::Value::function(
            [self, key = *key](core::Args) -> core::Value {
                ModSettingsSubState* page = self.get();
                if (!page) return {};
                const core::Value r = page->save.get(key);
                if (r.isNull()) return "NONE";
                return r.get(controllerMode() ? "gamepad" : "keyboard").toString();
            },
            "getValue");
        // Changes one side of the record and keeps the other: with keyboard "A" and gamepad "X",
        // storing "B" in keyboard mode leaves "B" and "X". A value that is not a table is first
        // replaced by a record with "NONE" on both sides.
        row->setValue = core::Value::function(
            [self, key = *key](core::Args args) -> core::Value {
                ModSettingsSubState* page = self.get();
                if (!page) return {};
                core::Value r = page->save.get(key);
                if (!isTable(r)) r = keyRecord("NONE", "NONE");
                r.set(controllerMode() ? "gamepad" : "keyboard", args.empty() ? core::Value() : args[0]);
                page->save.set(key, r);
                return {};
            },
            "setValue");
    } else {
        // Set before the starting value is chosen below, which falls back on defaultValue.
        if (const core::Value value = e.get("value"); !value.isNull()) row->defaultValue = value;
        const bool number = kind == "int" || kind == "float" || kind == "percent";
        // A saved text or flag under a number row is dropped here, so the row starts from its
        // default instead of trying to step something that is not a number.
        if (number && save.has(*key) && !save.get(*key).isNumber()) {
            core::trace("Mod settings of \"" + folder + "\": \"" + *key + "\" holds " +
                        save.get(*key).toString() + ", not a number; using its default");
            save.remove(*key);
        }
        row->getValue = core::Value::function(
            [self, key = *key](core::Args) -> core::Value {
                ModSettingsSubState* page = self.get();
                return page ? page->save.get(key) : core::Value();
            },
            "getValue");
        row->setValue = core::Value::function(
            [self, key = *key](core::Args args) -> core::Value {
                if (ModSettingsSubState* page = self.get())
                    page->save.set(key, args.empty() ? core::Value() : args[0]);
                return {};
            },
            "setValue");
    }

    // The stepping fields belong to number and list rows; an exact "keybind" entry ignores them.
    if (type.value_or("") != "keybind") {
        if (auto format = textAt(e, "format", position)) row->displayFormat = *format;
        if (const core::Value v = numberAt(e, "min", position); !v.isNull()) row->minValue = v;
        if (const core::Value v = numberAt(e, "max", position); !v.isNull()) row->maxValue = v;
        if (const core::Value v = numberAt(e, "step", position); !v.isNull()) row->changeValue = v;
        if (const core::Value v = numberAt(e, "scroll", position); !v.isNull())
            row->scrollSpeed = v.toFloat();
        if (const core::Value v = numberAt(e, "decimals", position); !v.isNull()) row->decimals = v.toInt();

        // Picks the starting value: the saved one, else the row's own value, else its default.
        // With 7 saved and a default of 5 it is 7; with nothing saved and no value from the row it
        // is 5. The result is written back to save below, so the mod's table has an entry even for
        // a row the player never touches.
        core::Value v;
        if (save.has(*key) && !save.get(*key).isNull()) {
            v = save.get(*key);
            // A key row's saved value is a record, but the row takes a single name, so only the
            // current device's side is handed over.
            if (kind == "keybind")
                row->store(v.get(controllerMode() ? "gamepad" : "keyboard"));
            else
                row->store(v);
        } else {
            v = row->value();
            if (v.isNull()) v = row->defaultValue;
        }
        // Lines the list position up with the value: "Hard" in "Easy", "Hard" gives 1. A value the
        // list does not hold gives a negative index, and curOption stays as it was.
        if (kind == "string") {
            const int at = row->indexOfOption(v);
            if (at >= 0) row->curOption = at;
        }
        save.set(*key, v);
    }

    addOption(row);
}

// A crashed page was never built, so the base update must not run on it. It closes here as well
// because the constructor's own close() came before the page was in use.
void ModSettingsSubState::update(float elapsed) {
    if (_crashed) {
        close();
        return;
    }
    BaseOptionsMenu::update(elapsed);
}

// Reads "modSettings" afresh and replaces just this folder's entry, so the tables of other mods
// survive. If the stored value is not a table, a new map takes its place. With no save object the
// values are not kept, but the page still closes.
void ModSettingsSubState::close() {
    if (flixel::util::FlxSave* store = mainSave()) {
        core::Value all = store->data.get("modSettings");
        if (!isTable(all)) {
            if (!all.isNull())
                core::trace(
                    "Mod settings: replacing the saved \"modSettings\", which is not a map, with a new one");
            all = core::Value::map();
            store->data.set("modSettings", all);
        }
        all.set(folder, save);
        store->flush();
    }
    BaseOptionsMenu::close();
}

} // namespace options

using options::ModSettingsSubState;

// Arguments are the entry list, the folder and the display name. A folder or name that is not a
// text becomes an empty string, while the list is passed on unchecked because the constructor
// tests it and reports the error itself.
REFLECT(ModSettingsSubState, "options.ModSettingsSubState", options::BaseOptionsMenu)
    .ctorFn([](core::Args args) -> core::Value {
        auto at = [&](std::size_t i) -> const core::Value& { return core::detail::argAt(args, i); };
        auto text = [&](std::size_t i) { return at(i).isString() ? at(i).asString() : std::string(); };
        return core::Value(core::make<ModSettingsSubState>(at(0), text(1), text(2)));
    })
    .field("save", &ModSettingsSubState::save)
    .field("folder", &ModSettingsSubState::folder)
    .field("_crashed", &ModSettingsSubState::_crashed)
    .method("update", &ModSettingsSubState::update)
    .method("close", &ModSettingsSubState::close);
