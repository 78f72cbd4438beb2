/*
 * Keeps the table of achievements, their progress counters and the unlocked ids as static state
 * shared by the game, its scripts and the reflection table. load() fills the table with the
 * built-in records once, then copies earlier progress out of the main save; reloadList() swaps the
 * records that belong to mods and needs init() to have run. Score changes go through _scoreFunc,
 * which calls unlock() when a maximum is reached; unlock() plays the sound, stores, flushes and
 * opens the popup. save() writes only into the save object in memory, and flushMainSave() asks
 * that object to write itself out.
 */
#include "backend/Achievements.hpp"

#include "backend/Mods.hpp"
#include "backend/Paths.hpp"
#include "core/FileSystem.hpp"
#include "core/Json.hpp"
#include "core/StringTools.hpp"
#include "core/Trace.hpp"
#include "core/Reflect.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/openfl/Lib.hpp"
#include "flixel/system/ContentRoot.hpp"
#include "flixel/system/frontEnds/LogFrontEnd.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/util/FlxSave.hpp"
#include "lua/Lua_helper.hpp"
#include "objects/AchievementPopup.hpp"
#include "platform/App.hpp"
#include "quarvlua/MarvikLua.hpp"

#include <algorithm>
#include <cmath>

namespace backend {

using flixel::system::ContentRoot;

core::Value Achievements::achievements = core::Value::map();
core::Value Achievements::variables = core::Value::map();
core::SharedList<std::string> Achievements::achievementsUnlocked;
// Stays true until load() has read a bound save, so an early call that finds no save can be
// repeated later.
bool Achievements::_firstLoad = true;
// In timer milliseconds. The negative start lets the first unlock play its sound even at time 0,
// since 0 - (-999) = 999 is at least 100.
double Achievements::_lastUnlock = -999;
// The number the next record receives. createAchievement raises it by one, and reloadList() winds
// it back.
int Achievements::_sortID = 0;
// -1 means init() has not run. After init() on a fresh table it is one more than the number of
// built-in records, and reloadList() relies on that offset.
int Achievements::_originalLength = -1;
core::SharedList<core::Ref<objects::AchievementPopup>> Achievements::_popups;

namespace {

// Prefers the save that FlxG holds and falls back to FlxSave's own while FlxG::save is not set.
flixel::util::FlxSave& mainSave() {
    return flixel::FlxG::save ? *flixel::FlxG::save : *flixel::util::FlxSave::mainSave();
}

// A failed write is logged, not thrown, so an unlock or a score change carries on with its result
// in memory.
void flushMainSave() {
    if (!mainSave().flush()) core::logError("Achievements: the main save could not be written");
}

core::Value record(std::initializer_list<std::pair<std::string, core::Value>> fields) {
    return core::Value::object(fields);
}

// The alert needs a current App, but the trace happens either way, so the message is not lost
// without one.
void report(const std::string& title, const std::string& message) {
    if (platform::App* app = platform::App::current()) app->alerts().alert(message, title);
    core::trace(title + " - " + message);
}

// Reads the mod folder at the moment of the call. reloadList() sets it before each file, which is
// how the title names the mod whose file is being read.
std::string reportTitle() {
    return "Mod name: " + (Mods::currentModDirectory.empty() ? std::string("None") : Mods::currentModDirectory);
}

} // namespace

void Achievements::init() {
    struct Builtin {
        const char* id;
        const char* name;
        const char* description;
        bool hidden;
        int maxScore; // 0: none
    };
    // The rows receive the IDs 0 to 15 in this order, so inserting a row shifts the numbers after
    // it. Progress is saved under the id string, not the number, so renaming an id cuts it off
    // from what players have stored under the old one.
    static const Builtin list[] = {
        {"sorvek_night_play", "Sorvek Night Owl", "Play on a Sorvek... Night.", true, 0},
        {"week1_nomiss", "First Light, No Slips", "Beat Week 1 on Hard with no Misses.", false, 0},
        {"week2_nomiss", "Quiet Lanterns", "Beat Week 2 on Hard with no Misses.", false, 0},
        {"week3_nomiss", "Rooftop Rhythm", "Beat Week 3 on Hard with no Misses.", false, 0},
        {"week4_nomiss", "Open Road", "Beat Week 4 on Hard with no Misses.", false, 0},
        {"week5_nomiss", "Winter Market", "Beat Week 5 on Hard with no Misses.", false, 0},
        {"week6_nomiss", "Eight Bits Clean", "Beat Week 6 on Hard with no Misses.", false, 0},
        {"week7_nomiss", "Front Line", "Beat Week 7 on Hard with no Misses.", false, 0},
        {"ur_bad", "Off the Beat", "Complete a Song with a rating lower than 20%.", false, 0},
        {"ur_good", "Every Note", "Complete a Song with a rating of 100%.", false, 0},
        {"roadkill_enthusiast", "Grollkin Watcher", "Watch the Grollkin die 50 times.", false, 50},
        {"oversinging", "Held Note", "Sing for 10 seconds without going back to Idle.", false, 0},
        {"hype", "No Rest", "Finish a Song without going back to Idle.", false, 0},
        {"two_keys", "Two Fingers", "Finish a Song pressing only two keys.", false, 0},
        {"toastie", "Toaster Mode", "Have you tried to run the game on a toaster?", false, 0},
        {"debugger", "Debugger", "Beat the \"Test\" Stage from the Chart Editor.", true, 0},
    };
    for (const Builtin& b : list) {
        core::Value r = record({{"name", b.name}, {"description", b.description}});
        if (b.hidden) r.set("hidden", true);
        // A row with 0 must leave the field out altogether: _scoreFunc takes a maxScore that is
        // present but below 1 for a configuration error and throws.
        if (b.maxScore > 0) {
            r.set("maxScore", b.maxScore);
            r.set("maxDecimals", 0);
        }
        createAchievement(b.id, r);
    }
    // With the 16 built-in records _sortID is 16 here, so this stores 17.
    _originalLength = _sortID + 1;
}

// Does not look for an existing id: a second call replaces the record under that id and still uses
// up a number. loadAchievementJson checks exists() first for this reason.
void Achievements::createAchievement(const std::string& id, core::Value data, const std::optional<std::string>& mod) {
    data.set("ID", _sortID);
    // A null mod marks a record that reloadList() keeps; one with a name is dropped at the next
    // reload.
    data.set("mod", mod ? core::Value(*mod) : core::Value());
    achievements.asMap().set(core::Value(id), data);
    _sortID++;
}

// Reads the stored progress once. The built-in list is made even when the save is not bound yet;
// _firstLoad then stays true, and a later call skips init() and tries only the save again.
void Achievements::load() {
    if (!_firstLoad) return;
    if (_originalLength < 0) init();
    flixel::util::FlxSave& save = mainSave();
    if (!save.isBound() || save.data.isNull()) return;
    // The saved list replaces the one in memory, while the counters below are merged key by key,
    // so a counter that the save does not mention keeps its present value.
    if (const core::Value* unlocked = save.data.find("achievementsUnlocked"); unlocked && unlocked->isArray()) {
        achievementsUnlocked.clear();
        for (const core::Value& id : unlocked->asArray().items) achievementsUnlocked.push_back(id.toString());
    }
    if (const core::Value* saved = save.data.find("achievementsVariables")) {
        // Both a map and a plain record are accepted as the stored form. Each value is turned into
        // a float, so _scoreFunc works with numbers whatever type the save held.
        core::MapData& vars = variables.asMap();
        if (saved->isMap())
            for (const auto& [key, value] : saved->asMap().entries()) vars.set(core::Value(key.toString()), core::Value(value.toFloat()));
        else if (saved->isObject())
            for (const auto& [key, value] : saved->asObject().entries()) vars.set(core::Value(key), core::Value(value.toFloat()));
    }
    _firstLoad = false;
}

// Updates the save's data without flushing it. Callers that need the change on disk must call
// flushMainSave() afterwards, as unlock() does.
void Achievements::save() {
    flixel::util::FlxSave& save = mainSave();
    if (save.data.isNull()) return; // not bound: there is nowhere to write yet
    core::Value unlocked = core::Value::array();
    for (const std::string id : achievementsUnlocked)
        unlocked.push(id);
    save.data.set("achievementsUnlocked", unlocked);
    // A copy keeps later counter changes out of the save data until the next save().
    save.data.set("achievementsVariables", variables.deepCopy());
}

bool Achievements::exists(const std::string& id) { return achievements.asMap().exists(core::Value(id)); }

core::Value Achievements::get(const std::string& id) { return achievements.asMap().get(core::Value(id)); }

bool Achievements::isUnlocked(const std::string& id) {
    return achievementsUnlocked.contains(id);
}

// Throws for an unknown id before anything has changed. An id that is already unlocked returns
// early, so it gets no second sound, list entry or popup.
std::optional<std::string> Achievements::unlock(const std::string& id, bool autoStartPopup) {
    if (!exists(id)) {
        std::string text = "Achievement \"" + id + "\" does not exists!";
        if (flixel::FlxG::log) flixel::FlxG::log->error(text);
        else core::logError(text);
        throw core::Error(text);
    }
    if (isUnlocked(id)) return std::nullopt;

    core::trace("Completed achievement \"" + id + "\"");
    achievementsUnlocked.push_back(id);

    double now = openfl::Lib::getTimer();
    // Limits the sound when several unlocks come close together. The time is stored only when this
    // branch runs: unlocks at 0, 60 and 120 ms after a quiet spell sound at 0 and 120, because the
    // one at 60 does not restart the wait.
    if (std::abs(now - _lastUnlock) >= 100) {
        if (flixel::FlxG::sound) {
            if (auto sound = Paths::sound("confirmMenu")) flixel::FlxG::sound->play(sound, 0.5);
        }
        _lastUnlock = now;
    }
    // The id is already in the list at this point, so the flush that follows includes the new
    // unlock before the popup is made.
    save();
    flushMainSave();
    if (autoStartPopup) startPopup(id);
    return id;
}

// Takes the same path as the setters, so it returns -1 for an unknown id and, once the achievement
// is unlocked, its maximum instead of the stored counter.
double Achievements::getScore(const std::string& id) { return _scoreFunc(id, 0); }
double Achievements::setScore(const std::string& id, double score, bool saveIfNotUnlocked) {
    return _scoreFunc(id, 1, score, saveIfNotUnlocked);
}
double Achievements::addScore(const std::string& id, double value, bool saveIfNotUnlocked) {
    return _scoreFunc(id, 2, value, saveIfNotUnlocked);
}

// Reads or changes a counter and unlocks the achievement when its maximum is reached. A record
// without maxScore may count without limit and is not unlocked from here.
double Achievements::_scoreFunc(const std::string& id, int mode, double addOrSet, bool saveIfNotUnlocked) {
    core::MapData& vars = variables.asMap();
    // Starts a counter at 0 on first use, so the read further down finds a number.
    if (!vars.exists(core::Value(id))) vars.set(core::Value(id), core::Value(0.0));
    if (!exists(id)) return -1;

    core::Value r = get(id);
    const core::Value* max = r.find("maxScore");
    bool hasMax = max && !max->isNull();
    double maxScore = hasMax ? max->toFloat() : 0;
    if (hasMax && maxScore < 1)
        throw core::Error("Achievement has score disabled or is incorrectly configured: " + id);
    // After the unlock the counter is frozen: reads, sets and adds all return the maximum, or 0
    // for a record that has none.
    if (isUnlocked(id)) return maxScore;

    double value = vars.get(core::Value(id)).toFloat();
    if (mode == 0) return value;
    // For a record with a maximum of 50 and a counter at 49, adding 1 gives 50 and unlocks it;
    // adding 5 gives 54, which is cut back to 50 below.
    value = mode == 2 ? value + addOrSet : addOrSet;
    bool reached = hasMax && value >= maxScore;
    if (reached) {
        // unlock() saves while the map still holds the old counter, so the new value has to be set
        // and saved again after it.
        unlock(id);
        value = maxScore;
    }
    vars.set(core::Value(id), core::Value(value));
    save();
    // Reaching the maximum forces a flush even when the caller passed false; otherwise the value
    // on disk would stay at the one unlock() wrote.
    if (saveIfNotUnlocked || reached) flushMainSave();
    return value;
}

// Makes room by moving each popup in the list down by 150, so the newest takes the top place. With
// two popups already open, the older ends 300 below its first target and the younger 150.
void Achievements::startPopup(const std::string& id, std::function<void()> endFunc) {
    for (const core::Ref<objects::AchievementPopup> popup : _popups)
        if (popup) popup->intendedY += 150;
    _popups.push_back(core::make<objects::AchievementPopup>(id, std::move(endFunc)));
}

// Drops the records that name a mod, then reads the shared file and the file of each enabled mod.
// The first record to claim an id keeps it, so a mod can replace neither a built-in nor a record
// from a file read earlier.
void Achievements::reloadList() {
    // With only the 16 built-in records this compares 17 with 17 and skips the search; one added
    // record makes it 18.
    if (_sortID + 1 > _originalLength) {
        core::MapData& map = achievements.asMap();
        // Keys are collected first because removing entries while walking the map would disturb
        // the loop.
        std::vector<core::Value> drop;
        for (const auto& [key, value] : map.entries())
            if (!value.get("mod").isNull()) drop.push_back(key);
        for (const core::Value& key : drop) map.remove(key);
    }
    // Gives the first record added below the ID after the last built-in one: 17 - 1 = 16.
    _sortID = _originalLength - 1;

    // loadAchievementJson takes the owner of its records from this global, so it is changed for
    // each file and must be put back at the end.
    std::string remembered = Mods::currentModDirectory;
    Mods::currentModDirectory = "";
    loadAchievementJson("mods/data/achievements.json");
    for (const std::string& folder : Mods::parseList().enabled) {
        Mods::currentModDirectory = folder;
        loadAchievementJson("mods/" + folder + "/data/achievements.json");
    }
    Mods::currentModDirectory = remembered;
}

// Returns null for a missing path, a folder, blank text or JSON that is not a list. With addMods
// false the list is only parsed and nothing is registered.
core::Value Achievements::loadAchievementJson(const std::string& path, bool addMods) {
    std::string disk = ContentRoot::resolve(path);
    if (!core::FileSystem::exists(disk) || core::FileSystem::isDirectory(disk)) return {};
    core::Value result;
    try {
        std::optional<std::string> text = core::FileSystem::getContent(disk);
        if (!text) throw core::Error("could not read " + path);
        std::string trimmed = core::StringTools::trim(*text);
        if (!trimmed.empty()) {
            core::Value parsed = core::Json::parseTolerant(trimmed);
            if (parsed.isArray()) result = parsed;
        }
        if (addMods && result.isArray()) {
            std::optional<std::string> mod;
            if (!Mods::currentModDirectory.empty()) mod = Mods::currentModDirectory;
            int n = result.length();
            for (int i = 0; i < n; ++i) {
                core::Value entry = result.at(i);
                if (entry.isNull()) {
                    // Entries are counted from 1 in the message, so index 0 is reported as #1. A
                    // bad entry is skipped and the rest are still read.
                    report(reportTitle(), "Achievement #" + std::to_string(i + 1) + " is invalid.");
                    continue;
                }
                const core::Value* save = entry.find("save");
                std::string key = save ? save->toString() : "null";
                // The "save" value becomes the achievement's id, so an absent, null or blank one
                // leaves nothing to register the entry under.
                if (!save || save->isNull() || core::StringTools::trim(key).empty()) {
                    const core::Value* name = entry.find("name");
                    std::string title = name && !name->isNull() ? name->toString() : key;
                    report("Error on Achievement: " + title, "Missing valid \"save\" value.");
                    continue;
                }
                // Trimmed before the lookup, so " my_id " and "my_id" count as the same
                // achievement.
                key = core::StringTools::trim(key);
                if (exists(key)) continue;
                createAchievement(key, entry, mod);
            }
        }
    } catch (const std::exception& e) {
        // Errors end here as a report, which lets reloadList() go on with the next mod. A list
        // parsed before the error is still returned.
        const auto* err = dynamic_cast<const core::Error*>(&e);
        report(reportTitle(), "Error loading achievements.json: " + (err ? err->message() : std::string(e.what())));
    }
    return result;
}

// Each callback that reads or changes an achievement checks exists() first, so a wrong id gives
// the script a trace and a -1 or null result instead of the exception unlock() would throw.
void Achievements::addLuaCallbacks(llua::State& lua) {
    using llua::argAt;
    using quarvlua::MarvikLua;
    // An opaque red in ARGB order. The cast keeps the bit pattern, which as a signed 32-bit number
    // is -65536.
    constexpr std::int32_t red = static_cast<std::int32_t>(0xFFFF0000u);
    auto missing = [](const char* fn, const std::string& id) {
        MarvikLua::luaTrace(std::string(fn) + ": Couldnt find achievement: " + id, false, false, red);
    };
    // A null argument takes the default: 1 for a score or an amount, true for the save flag.
    auto number = [](const core::Value& v, double fallback) { return v.isNull() ? fallback : v.toFloat(); };
    auto flag = [](const core::Value& v) { return v.isNull() ? true : v.truthy(); };

    llua::Lua_helper::add_callback(lua, "getAchievementScore", [missing](core::Args a) {
        std::string id = argAt(a, 0).toString();
        if (!exists(id)) {
            missing("getAchievementScore", id);
            return core::Value(-1);
        }
        return core::Value(getScore(id));
    });
    llua::Lua_helper::add_callback(lua, "setAchievementScore", [missing, number, flag](core::Args a) {
        std::string id = argAt(a, 0).toString();
        if (!exists(id)) {
            missing("setAchievementScore", id);
            return core::Value(-1);
        }
        return core::Value(setScore(id, number(argAt(a, 1), 1), flag(argAt(a, 2))));
    });
    llua::Lua_helper::add_callback(lua, "addAchievementScore", [missing, number, flag](core::Args a) {
        std::string id = argAt(a, 0).toString();
        if (!exists(id)) {
            missing("addAchievementScore", id);
            return core::Value(-1);
        }
        return core::Value(addScore(id, number(argAt(a, 1), 1), flag(argAt(a, 2))));
    });
    llua::Lua_helper::add_callback(lua, "unlockAchievement", [missing](core::Args a) {
        std::string id = argAt(a, 0).toString();
        if (!exists(id)) {
            missing("unlockAchievement", id);
            return core::Value();
        }
        std::optional<std::string> done = unlock(id);
        // Null tells the script that the achievement had been unlocked before this call.
        return done ? core::Value(*done) : core::Value();
    });
    llua::Lua_helper::add_callback(lua, "isAchievementUnlocked", [missing](core::Args a) {
        std::string id = argAt(a, 0).toString();
        if (!exists(id)) {
            missing("isAchievementUnlocked", id);
            return core::Value();
        }
        return core::Value(isUnlocked(id));
    });
    llua::Lua_helper::add_callback(lua, "achievementExists", [](core::Args a) {
        return core::Value(exists(argAt(a, 0).toString()));
    });
}

// Returns the statics to their starting values. With _originalLength at -1 and _firstLoad true,
// the next load() builds the list and reads the save again.
void Achievements::resetForTests() {
    for (const auto& popup : _popups.toVector())
        if (popup) popup->destroy();
    _popups.clear();
    achievements = core::Value::map();
    variables = core::Value::map();
    achievementsUnlocked.clear();
    _firstLoad = true;
    _lastUnlock = -999;
    _sortID = 0;
    _originalLength = -1;
}

} // namespace backend

namespace {
// Scripts pass optional arguments as none; the script functions' defaults apply.
bool flagArg(const core::Value& v) { return v.isNull() || v.truthy(); }
double numberArg(const core::Value& v, double fallback) { return v.isNull() ? fallback : v.toFloat(); }
core::Value idOrNone(const std::optional<std::string>& id) { return id ? core::Value(*id) : core::Value(); }
} // namespace

// Functions with optional parameters take the raw argument list, since the C++ defaults do not
// apply to a call made through reflection. The two maps are read-only because the code above calls
// asMap() on them and needs them to remain maps.
REFLECT(backend::Achievements, "backend.Achievements")
    .staticField("achievements", &backend::Achievements::achievements, core::ReadOnly)
    .staticField("variables", &backend::Achievements::variables, core::ReadOnly)
    .staticField("achievementsUnlocked", &backend::Achievements::achievementsUnlocked)
    .staticProperty("showingPopups", [] { return backend::Achievements::showingPopups(); })
    .staticMethod("get_showingPopups", [] { return backend::Achievements::showingPopups(); })
    .staticField("_firstLoad", &backend::Achievements::_firstLoad)
    .staticField("_lastUnlock", &backend::Achievements::_lastUnlock)
    .staticField("_sortID", &backend::Achievements::_sortID)
    .staticField("_originalLength", &backend::Achievements::_originalLength)
    .staticField("_popups", &backend::Achievements::_popups)
    .staticMethod("init", &backend::Achievements::init)
    .staticMethod("createAchievement",
                  [](core::Args a) {
                      const core::Value& mod = llua::argAt(a, 2);
                      backend::Achievements::createAchievement(
                          llua::argAt(a, 0).toString(), llua::argAt(a, 1),
                          mod.isNull() ? std::nullopt : std::optional<std::string>(mod.toString()));
                  })
    .staticMethod("load", &backend::Achievements::load)
    .staticMethod("save", &backend::Achievements::save)
    .staticMethod("exists", [](std::string id) { return backend::Achievements::exists(id); })
    .staticMethod("get", [](std::string id) { return backend::Achievements::get(id); })
    .staticMethod("isUnlocked", [](std::string id) { return backend::Achievements::isUnlocked(id); })
    .staticMethod("unlock",
                  [](core::Args a) {
                      return idOrNone(backend::Achievements::unlock(llua::argAt(a, 0).toString(),
                                                                    flagArg(llua::argAt(a, 1))));
                  })
    .staticMethod("getScore", [](std::string id) { return backend::Achievements::getScore(id); })
    .staticMethod("setScore",
                  [](core::Args a) {
                      // A null score sets the counter to 0 here, while the Lua callback
                      // setAchievementScore uses 1.
                      return backend::Achievements::setScore(llua::argAt(a, 0).toString(),
                                                             numberArg(llua::argAt(a, 1), 0), flagArg(llua::argAt(a, 2)));
                  })
    .staticMethod("addScore",
                  [](core::Args a) {
                      return backend::Achievements::addScore(llua::argAt(a, 0).toString(),
                                                             numberArg(llua::argAt(a, 1), 1), flagArg(llua::argAt(a, 2)));
                  })
    .staticMethod("_scoreFunc",
                  [](core::Args a) {
                      // A null mode reads the counter, as in the C++ default.
                      const core::Value& mode = llua::argAt(a, 1);
                      return backend::Achievements::_scoreFunc(llua::argAt(a, 0).toString(),
                                                               mode.isNull() ? 0 : mode.toInt(),
                                                               numberArg(llua::argAt(a, 2), 1), flagArg(llua::argAt(a, 3)));
                  })
    .staticMethod("startPopup",
                  [](core::Args a) {
                      // Anything but a function leaves onEnd empty, which equals the C++ default
                      // of no callback.
                      core::Value end = llua::argAt(a, 1);
                      std::function<void()> onEnd;
                      if (end.isFunction())
                          onEnd = [end] {
                              // The popup ends inside a frame; a failing script must not end it.
                              try {
                                  end.call({});
                              } catch (const std::exception& e) {
                                  core::trace(std::string("Achievement popup end callback failed: ") + e.what());
                              }
                          };
                      backend::Achievements::startPopup(llua::argAt(a, 0).toString(), std::move(onEnd));
                  })
    .staticMethod("reloadList", &backend::Achievements::reloadList)
    .staticMethod("loadAchievementJson", [](core::Args a) {
        return backend::Achievements::loadAchievementJson(llua::argAt(a, 0).toString(), flagArg(llua::argAt(a, 1)));
    });
