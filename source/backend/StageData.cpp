/*
 * Works out which stage a chart plays on, reads that stage's JSON record and notes its asset
 * directory for the next load. loadDirectory() drives the work: it picks a stage name, passes it
 * to getStageFile() and keeps the directory in forceNextDirectory, a static that scripts can also
 * read and set through the reflection table at the end. The StageRecord getters look their key up
 * in the parsed record on each call, so a change to the record shows at once.
 */
#include "backend/StageData.hpp"

#include "backend/Paths.hpp"
#include "core/FileSystem.hpp"
#include "core/Json.hpp"
#include "core/Reflect.hpp"
#include "core/StringTools.hpp"
#include "core/Trace.hpp"
#include "flixel/system/ContentRoot.hpp"

#include <algorithm>
#include <utility>

namespace backend {

namespace {
const core::Value* entry(const core::Value& record, std::string_view key) {
    return record.find(key);
}

// An explicit null or a value of another type gives nullopt just like an absent key, so callers
// have one case to handle.
std::optional<std::string> textAt(const core::Value& record, std::string_view key) {
    const core::Value* v = entry(record, key);
    if (!v || !v->isString()) return std::nullopt;
    return v->asString();
}

// Integers and floats both come out as double: a camera_speed written as 1 reads as 1.0.
std::optional<double> numberAt(const core::Value& record, std::string_view key) {
    const core::Value* v = entry(record, key);
    if (!v || !v->isNumber()) return std::nullopt;
    return v->asFloat();
}

// Goes by truthiness instead of asking for a bool, so unlike textAt() and numberAt() it does not
// reject other types. An absent key is false.
bool flagAt(const core::Value& record, std::string_view key) {
    const core::Value* v = entry(record, key);
    return v && v->truthy();
}

core::Value pair(core::Value a, core::Value b) {
    return core::Value::array({std::move(a), std::move(b)});
}
} // namespace

std::optional<std::string> StageRecord::directory() const {
    return textAt(data, "directory");
}
std::optional<std::string> StageRecord::stageUI() const {
    return textAt(data, "stageUI");
}
std::optional<double> StageRecord::defaultZoom() const {
    return numberAt(data, "defaultZoom");
}
std::optional<double> StageRecord::camera_speed() const {
    return numberAt(data, "camera_speed");
}
bool StageRecord::isPixelStage() const {
    return flagAt(data, "isPixelStage");
}
bool StageRecord::hide_girlfriend() const {
    return flagAt(data, "hide_girlfriend");
}

std::optional<std::string> StageData::forceNextDirectory;

// The record is built anew because StageRecord copies share their data: with one static record, an
// edit by one caller would show up in the next caller's defaults.
StageRecord StageData::dummy() {
    return StageRecord(core::Value::object({
        {"directory", ""},
        {"defaultZoom", 0.9},
        {"isPixelStage", false},
        {"stageUI", "normal"},
        {"boyfriend", pair(770, 100)},
        {"girlfriend", pair(400, 130)},
        {"opponent", pair(100, 100)},
        {"hide_girlfriend", false},
        {"camera_boyfriend", pair(0.0, 0.0)},
        {"camera_opponent", pair(0.0, 0.0)},
        {"camera_girlfriend", pair(0.0, 0.0)},
        {"camera_speed", 1},
    }));
}

// The three outcomes differ. A refused name or a missing file gives an empty handle, a file that
// cannot be used gives dummy(), and a good file gives its own record. Callers can therefore tell
// "no stage file" from "broken stage file" by testing the handle.
StageRecord StageData::getStageFile(const std::string& stage) {
    std::string file = "stages/" + stage + ".json";
    // The shared path below is not checked by the path layer; a name from a chart must not climb out.
    if (!Paths::isSafeName(file)) {
        core::trace("Refusing the stage name \"" + stage + "\": it leaves the stages folder");
        return {};
    }
    std::string base = Paths::getSharedPath(file);
    std::string mod = Paths::modFolders(file);
    // The mod copy wins when both exist. An empty path means neither does, which is normal for a
    // stage without a file and so is not traced.
    std::string path = Paths::fileAt(mod) ? mod : Paths::fileAt(base) ? base : std::string();
    if (path.empty()) return {};

    auto text = core::FileSystem::getContent(flixel::system::ContentRoot::resolve(path));
    core::JsonIssue issue;
    // The parser runs only when the file could be read, so issue holds a parse error only if text
    // is set. The order of tests for the trace message below depends on this.
    std::optional<core::Value> parsed = text ? core::Json::tryParseTolerant(*text, &issue) : std::nullopt;
    if (!parsed || !parsed->isObject()) {
        std::string why = !text ? "unreadable" : parsed ? "not an object" : issue.describe();
        core::trace("Stage file \"" + path + "\" is broken (" + why + "); using the default stage");
        return dummy();
    }
    return StageRecord(std::move(*parsed));
}

// An explicit stage in the chart wins. Otherwise the title is turned into a table key: "Trellin
// Lusk" becomes "trellin lusk", then "trellin-lusk", which the table maps to "glidder". A chart
// with neither uses "stage".
void StageData::loadDirectory(const ChartSong& SONG) {
    std::string stage;
    if (auto named = SONG.stage()) {
        stage = *named;
    } else if (auto title = SONG.song()) {
        std::string key = core::StringTools::toLowerCase(*title);
        std::replace(key.begin(), key.end(), ' ', '-');
        stage = vanillaSongStage(key);
    } else {
        stage = "stage";
    }
    StageRecord record = getStageFile(stage);
    // A missing stage file still records a text, while a file without a "directory" key records
    // nullopt. Either way the value left by the previous chart is replaced.
    forceNextDirectory = record ? record.directory() : std::optional<std::string>("");
}

// Matches the whole key exactly, so callers must pass it in lower case with hyphens for spaces, as
// loadDirectory() does. "high" gives "glidder", but "High" falls through to "stage".
std::string StageData::vanillaSongStage(std::string_view songName) {
    static const std::pair<std::string_view, std::string_view> table[] = {
        {"plimsy", "bazzet"},
        {"wuffet", "bazzet"},
        {"high", "glidder"},
        {"dorra", "glidder"},
        {"trellin-lusk", "glidder"},
        {"glimbor", "haskel"},
        {"varnet", "haskel"},
        {"quillomp", "haskel"},
        {"zindle", "korvath"},
        {"korvath", "korvath"},
        {"korvath-nice", "korvath"},
        {"tavro", "korvath"},
        {"yelth", "acrell"},
        {"kirrow", "acrell"},
        {"whistrel", "ordnik"},
        {"feddle", "ordnik"},
        {"ugh", "ordnik"},
        {"quenth", "acrellEvil"},
        {"glaven-drosk", "bazzetEvil"},
    };
    for (const auto& [song, stage] : table)
        if (song == songName) return std::string(stage);
    return "stage";
}

void StageData::resetForTests() {
    forceNextDirectory.reset();
}

// Scripts receive the bare record in place of a StageRecord, hence the .data on the results. In
// forceNextDirectory null stands for nullopt in both directions, so a script can clear the value
// as well as set it.
REFLECT(backend::StageData, "backend.StageData")
    .staticProperty(
        "forceNextDirectory",
        []() -> core::Value {
            return StageData::forceNextDirectory ? core::Value(*StageData::forceNextDirectory)
                                                 : core::Value();
        },
        [](const core::Value& v) {
            if (v.isNull())
                StageData::forceNextDirectory.reset();
            else
                StageData::forceNextDirectory = core::Convert<std::string>::from(v);
        })
    .staticMethod("dummy", []() { return StageData::dummy().data; })
    .staticMethod("getStageFile",
                  [](const std::string& stage) { return StageData::getStageFile(stage).data; })
    .staticMethod("loadDirectory", [](const core::Value& song) { StageData::loadDirectory(ChartSong(song)); })
    .staticMethod("vanillaSongStage",
                  [](const std::string& name) { return StageData::vanillaSongStage(name); });

} // namespace backend
