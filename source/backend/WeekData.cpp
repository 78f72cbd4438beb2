/*
 * Builds the list of weeks from JSON files in the shared assets and the mod folders, and answers
 * which week is current. reloadWeekFiles() walks the folders, getWeekFile() parses each file, the
 * constructor copies its fields over the defaults, and kept() drops weeks hidden in the mode it is
 * given. The results land in weeksLoaded and weeksList, which getWeekFileName() and
 * getCurrentWeek() then read by the play state's storyWeek index, so a reload must come before
 * those lookups. The reflection table at the end opens the same data to scripts.
 */
#include "backend/WeekData.hpp"

#include "backend/CoolUtil.hpp"
#include "backend/FrameworkAccess.hpp"
#include "backend/Mods.hpp"
#include "backend/Paths.hpp"
#include "core/FileSystem.hpp"
#include "core/Json.hpp"
#include "core/Reflect.hpp"
#include "core/Trace.hpp"
#include "flixel/system/ContentRoot.hpp"
#include "states/PlayState.hpp"

namespace backend {

using flixel::system::ContentRoot;

// The two containers are filled and cleared together: weeksList holds the display order,
// weeksLoaded finds a week by the same name. Adding to just one would break the index lookup in
// getCurrentWeek().
core::SharedMap<core::Ref<WeekData>> WeekData::weeksLoaded;
core::SharedList<std::string> WeekData::weeksList;

namespace {

void warn(const std::string& week, const char* key) {
    core::trace("Week " + week + ": ignoring \"" + key + "\", it has the wrong type");
}

// An absent key leaves the member's default, an explicit null empties it, and a wrong type warns
// and leaves the default.
void takeText(const core::Value& rec, const char* key, std::string& out, const std::string& week) {
    if (!rec.has(key)) return;
    core::Value v = rec.get(key);
    if (v.isString())
        out = v.asString();
    else if (v.isNull())
        out.clear();
    else
        warn(week, key);
}

// Numbers are accepted too: 0 is false and any other number is true. Null means false, even for a
// member whose default is true.
void takeBool(const core::Value& rec, const char* key, bool& out, const std::string& week) {
    if (!rec.has(key)) return;
    core::Value v = rec.get(key);
    if (v.isBool())
        out = v.asBool();
    else if (v.isNumber())
        out = v.asFloat() != 0;
    else if (v.isNull())
        out = false;
    else
        warn(week, key);
}

// A list field: each item through `convert`; anything but a list (or null) is warned about.
template <class T, class Convert>
void takeList(const core::Value& rec, const char* key, std::vector<T>& out, const std::string& week,
              Convert convert) {
    if (!rec.has(key)) return;
    core::Value v = rec.get(key);
    if (!v.isArray()) {
        // Null keeps the default list here, whereas takeText() clears its member on null.
        if (!v.isNull()) warn(week, key);
        return;
    }
    // The file's list replaces the default instead of extending it, so an empty list in the file
    // gives an empty member.
    out.clear();
    for (const core::Value& item : v.asArray().items)
        out.push_back(convert(item));
}

// Items that are not texts are converted, not dropped, so positions in the list stay the same.
void takeTexts(const core::Value& rec, const char* key, std::vector<std::string>& out,
               const std::string& week) {
    takeList(rec, key, out, week,
             [](const core::Value& item) { return item.isString() ? item.asString() : item.toString(); });
}

void takeInts(const core::Value& rec, const char* key, std::vector<int>& out, const std::string& week) {
    takeList(rec, key, out, week, [](const core::Value& item) { return item.toInt(); });
}

// Each mode looks only at its own flag, so a week with hideStoryMode set can still appear in
// freeplay.
bool kept(const WeekData& week, bool storyMode) {
    return storyMode ? !week.hideStoryMode : !week.hideFreeplay;
}

// The comparison is exact, including the trailing slash. The two folders named here belong to no
// single mod, so weeks found there keep the folder given in their file.
bool isModFolder(const std::string& folder) {
    return folder != "mods/" && folder != "assets/shared/";
}

// "mods/MyMod/" -> "MyMod"
std::string modName(const std::string& folder) {
    // Skips the five characters of "mods/" and drops the last slash: "mods/MyMod/" has 11
    // characters, so 11 - 6 = 5 are taken from position 5. Call it only for folders of that form.
    return folder.substr(5, folder.size() - 6);
}

// Reads a week and stores it when the mode keeps it; nothing when the name is loaded already.
void addWeek(const std::string& name, const std::string& path, const std::string& folder, bool storyMode) {
    if (WeekData::weeksLoaded.exists(name)) return;
    core::Value record = WeekData::getWeekFile(path);
    if (record.isNull()) return;
    auto week = core::make<WeekData>(record, name);
    // The folder the file was found in overrides any "folder" key inside the file.
    if (isModFolder(folder)) week->folder = modName(folder);
    // A hidden week is not stored, so its name stays free and a later folder may still supply a
    // visible week under it.
    if (!kept(*week, storyMode)) return;
    WeekData::weeksLoaded.set(name, week);
    WeekData::weeksList.push_back(name);
}

// Empty names are skipped silently, while an unsafe one is traced. Names from list files are
// joined into paths, so this test has to come before the path is built.
bool usableName(const std::string& name) {
    if (name.empty()) return false;
    if (Paths::isSafeName(name)) return true;
    core::trace("Week list: refusing the week name \"" + name + "\", it leaves weeks/");
    return false;
}

} // namespace

WeekData::WeekData(const core::Value& week, std::string name) {
    // An alias for the warnings below. It refers to the parameter itself, so the move into
    // fileName has to stay the last step.
    const std::string& w = name;
    takeText(week, "folder", folder, w);
    if (week.has("songs")) {
        core::Value v = week.get("songs");
        // The list is kept as a raw value and its entries are not checked here. Null or an absent
        // key leaves the default.
        if (v.isArray())
            songs = v;
        else if (!v.isNull())
            warn(w, "songs");
    }
    takeTexts(week, "weekCharacters", weekCharacters, w);
    takeText(week, "weekBackground", weekBackground, w);
    takeText(week, "weekBefore", weekBefore, w);
    takeText(week, "storyName", storyName, w);
    takeText(week, "weekName", weekName, w);
    takeInts(week, "freeplayColor", freeplayColor, w);
    takeBool(week, "startUnlocked", startUnlocked, w);
    takeBool(week, "hiddenUntilUnlocked", hiddenUntilUnlocked, w);
    takeBool(week, "hideStoryMode", hideStoryMode, w);
    takeBool(week, "hideFreeplay", hideFreeplay, w);
    takeText(week, "difficulties", difficulties, w);
    fileName = std::move(name);
}

// Returns null for every file that cannot be used, and callers then move on. A missing, unreadable
// or empty file is skipped without a trace; malformed JSON or a root that is not a record is
// traced with its path.
core::Value WeekData::getWeekFile(const std::string& path) {
    if (!Paths::fileAt(path)) return {};
    std::optional<std::string> text = core::FileSystem::getContent(ContentRoot::resolve(path));
    if (!text || text->empty()) return {};
    core::JsonIssue issue;
    std::optional<core::Value> record = core::Json::tryParseTolerant(*text, &issue);
    if (!record) {
        core::trace("Skipping the week file " + path + ": " + issue.describe());
        return {};
    }
    if (!record->isObject()) {
        core::trace("Skipping the week file " + path + ": not a JSON record");
        return {};
    }
    return *record;
}

core::Value WeekData::createWeekFile() {
    // A function and not a single value, so that the three songs and freeplayColor each get a list
    // of their own. Editing one colour then leaves the others alone.
    auto color = [] { return core::Value::array({146, 113, 253}); };
    auto song = [&color](const char* name) { return core::Value::array({name, "dad", color()}); };
    // The order the week editor writes a new week in; readers look keys up by name.
    return core::Value::object({
        {"songs", core::Value::array({song("Tindlewop"), song("Glissom"), song("Vorn Hal")})},
        {"hiddenUntilUnlocked", false},
        {"hideFreeplay", false},
        {"weekBackground", "stage"},
        {"difficulties", ""},
        {"weekCharacters", core::Value::array({"dad", "bf", "gf"})},
        {"storyName", "Your New Week"},
        {"weekName", "Custom Week"},
        {"freeplayColor", color()},
        {"hideStoryMode", false},
        {"weekBefore", "primwell"},
        {"startUnlocked", true},
    });
}

// Runs in two passes, and the first copy stored under a name wins. If the shared list names a and
// b, and mod X lists c and has the files a, c and d, the order is a, b, c, d, with X's copy of a
// used only when no earlier folder supplied one.
void WeekData::reloadWeekFiles(bool isStoryMode) {
    weeksList.clear();
    weeksLoaded.clear();

    // The order here is the priority: the common mods folder, the shared assets, then the enabled
    // mods in the order parseList() gives them.
    std::vector<std::string> directories = {Paths::mods(), Paths::getSharedPath()};
    for (const std::string& mod : Mods::parseList().enabled) {
        if (std::string dir = Paths::mods(mod + "/"); !dir.empty()) directories.push_back(dir);
    }

    // The first pass goes name by name, so the shared weekList.txt sets the order of the leading
    // weeks no matter which folder supplies each file.
    for (const std::string& name : CoolUtil::coolTextFile(Paths::getSharedPath("weeks/weekList.txt"))) {
        if (!usableName(name)) continue;
        for (const std::string& folder : directories) {
            if (weeksLoaded.exists(name)) break;
            core::Value record = getWeekFile(folder + "weeks/" + name + ".json");
            if (record.isNull()) continue;
            auto week = core::make<WeekData>(record, name);
            if (isModFolder(folder)) week->folder = modName(folder);
            // Moves on to the next folder instead of giving up the name, as another copy may not
            // be hidden.
            if (!kept(*week, isStoryMode)) continue;
            weeksLoaded.set(name, week);
            weeksList.push_back(name);
        }
    }

    // The second pass goes folder by folder and adds what the shared list did not name. Within a
    // folder the weeks in its own weekList.txt come first, then the remaining JSON files;
    // addWeek() skips names that are already loaded.
    for (const std::string& folder : directories) {
        std::string dir = folder + "weeks/";
        if (!core::FileSystem::isDirectory(ContentRoot::resolve(dir))) continue;
        for (const std::string& name : CoolUtil::coolTextFile(dir + "weekList.txt")) {
            if (!usableName(name)) continue;
            std::string path = dir + name + ".json";
            if (Paths::fileAt(path)) addWeek(name, path, folder, states::PlayState::isStoryMode);
        }
        for (const std::string& entry : core::FileSystem::readDirectory(ContentRoot::resolve(dir))) {
            std::string path = dir + entry;
            // The directory test also keeps out a folder whose name happens to end in ".json".
            if (core::FileSystem::isDirectory(ContentRoot::resolve(path)) || !entry.ends_with(".json"))
                continue;
            // Removes the five characters of ".json": "week1.json" has 10, so the first 5 remain,
            // "week1".
            addWeek(entry.substr(0, entry.size() - 5), path, folder, states::PlayState::isStoryMode);
        }
    }
}

// storyWeek is a position in weeksList, so the same number can mean another week after a reload. A
// negative index, one past the end or an empty list gives nullopt.
std::optional<std::string> WeekData::getWeekFileName() {
    int i = states::PlayState::storyWeek;
    if (i < 0 || i >= static_cast<int>(weeksList.size())) return std::nullopt;
    return weeksList[static_cast<std::size_t>(i)];
}

// Gives an empty reference when the index is out of range or the name has no entry in weeksLoaded,
// so callers must test the result.
core::Ref<WeekData> WeekData::getCurrentWeek() {
    std::optional<std::string> name = getWeekFileName();
    if (!name) return {};
    return weeksLoaded.getOr(*name, {});
}

void WeekData::setDirectoryFromWeek(const WeekData* week) {
    // Cleared first, so that a null week, a week without a folder or a refused folder leaves no
    // mod selected instead of the previous week's mod.
    Mods::currentModDirectory.clear();
    if (!week || week->folder.empty()) return;
    // The folder can come straight from a week file or a script, so it is tested before it becomes
    // the current mod directory.
    if (!Paths::isSafeName(week->folder)) {
        core::trace("Week " + week->fileName + ": refusing the folder \"" + week->folder + "\", it leaves mods/");
        return;
    }
    Mods::currentModDirectory = week->folder;
}

void WeekData::resetForTests() {
    weeksList.clear();
    weeksLoaded.clear();
}

} // namespace backend

REFLECT(backend::WeekData, "backend.WeekData")
    .ctor<core::Value, std::string>()
    .field("folder", &backend::WeekData::folder)
    .field("songs", &backend::WeekData::songs)
    .field("weekCharacters", &backend::WeekData::weekCharacters)
    .field("weekBackground", &backend::WeekData::weekBackground)
    .field("weekBefore", &backend::WeekData::weekBefore)
    .field("storyName", &backend::WeekData::storyName)
    .field("weekName", &backend::WeekData::weekName)
    .field("freeplayColor", &backend::WeekData::freeplayColor)
    .field("startUnlocked", &backend::WeekData::startUnlocked)
    .field("hiddenUntilUnlocked", &backend::WeekData::hiddenUntilUnlocked)
    .field("hideStoryMode", &backend::WeekData::hideStoryMode)
    .field("hideFreeplay", &backend::WeekData::hideFreeplay)
    .field("difficulties", &backend::WeekData::difficulties)
    .field("fileName", &backend::WeekData::fileName)
    .staticField("weeksList", &backend::WeekData::weeksList)
    .staticField("weeksLoaded", &backend::WeekData::weeksLoaded)
    .staticMethod("reloadWeekFiles", [](bool story) { backend::WeekData::reloadWeekFiles(story); })
    .staticMethod("getWeekFile", &backend::WeekData::getWeekFile)
    .staticMethod("createWeekFile", &backend::WeekData::createWeekFile)
    .staticMethod("getWeekFileName",
                  []() -> core::Value {
                      // Turns nullopt into null for scripts, so an invalid week index does not
                      // look like a week name.
                      auto name = backend::WeekData::getWeekFileName();
                      return name ? core::Value(*name) : core::Value();
                  })
    .staticMethod("getCurrentWeek", &backend::WeekData::getCurrentWeek)
    .staticMethod("setDirectoryFromWeek", [](core::Value week) {
        backend::WeekData::setDirectoryFromWeek(week.instance<backend::WeekData>().get());
    });
