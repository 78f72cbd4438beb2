/*
 * Finds a chart file, parses it and brings older layouts into the current one.
 * Song::loadFromJson() is the main path: it reads the text, cuts what follows the last brace,
 * parses, loads the stage directory and then runs onLoadJson(). ChartSong is a handle on the
 * parsed record, so the changes onLoadJson() makes are seen by the caller's chart. Failures travel
 * as exceptions up to tryLoadFromJson(), which turns them into an empty result.
 */
#include "backend/Song.hpp"

#include "backend/MissingFileError.hpp"
#include "backend/Paths.hpp"
#include "backend/StageData.hpp"
#include "core/FileSystem.hpp"
#include "core/Json.hpp"
#include "core/Std.hpp"
#include "core/StringTools.hpp"
#include "core/Trace.hpp"
#include "flixel/openfl/utils/Assets.hpp"
#include "flixel/system/ContentRoot.hpp"

#include <cmath>

namespace backend {

// ---- ChartSong -------------------------------------------------------------------------

std::optional<std::string> ChartSong::text(std::string_view key) const {
    const core::Value* v = data.find(key);
    if (!v || !v->isString()) return std::nullopt;
    return v->asString();
}

std::optional<double> ChartSong::number(std::string_view key) const {
    const core::Value* v = data.find(key);
    if (!v || !v->isNumber()) return std::nullopt;
    return v->asFloat();
}

bool ChartSong::flag(std::string_view key) const {
    const core::Value* v = data.find(key);
    return v && v->truthy();
}

// A chart whose "notes" is missing or not a list has 0 sections.
int ChartSong::sectionCount() const {
    const core::Value* v = data.find("notes");
    return v && v->isArray() ? v->length() : 0;
}

ChartSection ChartSong::section(int index) const {
    const core::Value* v = data.find("notes");
    if (!v || !v->isArray()) return {};
    // An entry that is not a record gives an empty section, which tests false, so callers can
    // check it before use.
    core::Value entry = v->at(index);
    return entry.isObject() ? ChartSection(std::move(entry)) : ChartSection();
}

// ---- ChartNoteEntry --------------------------------------------------------------------

ChartNoteEntry ChartNoteEntry::from(const core::Value& entry) {
    ChartNoteEntry e;
    e.strumTime = entry.at(0).toFloat();
    e.laneValue = entry.at(1).toFloat();
    e.sustainLength = entry.at(2).toFloat();
    // Goes through noteTypeName() so that charts storing the type as a number and charts storing
    // its name end up alike.
    e.noteType = Song::noteTypeName(entry.at(3));
    return e;
}

int ChartNoteEntry::lane() const {
    // Folds both sides onto the same four columns: lane values 2 and 6 both give 2. The remainder
    // keeps its sign, so -1 stays -1.
    return core::Std::int_(std::fmod(laneValue, 4.0));
}

// Covers the time and the lane only; the sustain length is not checked.
bool ChartNoteEntry::finite() const noexcept {
    return std::isfinite(strumTime) && std::isfinite(laneValue);
}

// Lane values up to 3 belong to the side the section is for, and higher ones to the other. With
// mustHitSection true, 2 is the player's and 5 the opponent's; with it false they swap.
bool ChartNoteEntry::isPlayers(bool mustHitSection) const {
    return laneValue > 3 ? !mustHitSection : mustHitSection;
}

// ---- Song ------------------------------------------------------------------------------

Song::Song(std::string title, core::Value sections, double tempo)
    : song(std::move(title)), notes(std::move(sections)), bpm(tempo), player1("bf"), player2("dad"),
      gfVersion("gf") {}

// The order is part of the chart format: noteTypeName() uses the position as the stored number, so
// 3 means "Hurt Note". Inserting or reordering names changes the notes of numbered charts.
const std::vector<std::string>& Song::defaultNoteTypes() {
    static const std::vector<std::string> types = {"",          "Alt Animation", "Hey!",
                                                   "Hurt Note", "GF Sing",       "No Animation"};
    return types;
}

std::string Song::noteTypeName(const core::Value& type) {
    if (type.isString()) return type.asString();
    if (!type.isNumber()) return {};
    double index = type.asFloat();
    const auto& types = defaultNoteTypes();
    // Written as a negated comparison so that NaN is refused too. Numbers outside the list give
    // the empty name, the same as type 0.
    if (!(index >= 0) || index >= static_cast<double>(types.size())) return {};
    return types[static_cast<std::size_t>(index)];
}

namespace {

// The existence test takes the path as given, while the read needs it resolved against the content
// root.
std::optional<std::string> readContent(const std::string& path) {
    if (!Paths::fileAt(path)) return std::nullopt;
    return core::FileSystem::getContent(flixel::system::ContentRoot::resolve(path));
}

// The chart's text: the mod copy, else the base file, else the asset library's text.
std::string readChartText(const std::string& file) {
    // The mod copy is tried first so that a mod can replace a chart of the base game.
    if (auto text = readContent(Paths::modFolders(file))) return core::StringTools::trim(*text);
    std::string base = Paths::getPath(file, "TEXT", "", false);
    if (auto text = readContent(base)) return core::StringTools::trim(*text);
    if (!base.empty()) {
        if (auto text = openfl::utils::Assets::getText(base)) return core::StringTools::trim(*text);
    }
    // The message shows the path that was tried last, while the error also carries the relative
    // file name that loadErrorMessage() shortens.
    throw MissingFileError("There is no TEXT asset with an ID of \"" + (base.empty() ? file : base) + "\"", file);
}

} // namespace

// Without a folder the song name serves as its own folder. If formatToSongPath() leaves the names
// as they are, input "a-hard" with folder "a" reads data/a/a-hard.json.
ChartSong Song::loadFromJson(const std::string& jsonInput, const std::optional<std::string>& folder) {
    std::string formattedFolder = Paths::formatToSongPath(folder ? *folder : jsonInput);
    std::string formattedSong = Paths::formatToSongPath(jsonInput);
    std::string rawJson = readChartText("data/" + formattedFolder + "/" + formattedSong + ".json");

    // Editors and old tools leave text after the closing brace; a text with no brace at all
    // becomes empty and fails to parse below.
    std::size_t brace = rawJson.rfind('}');
    rawJson.resize(brace == std::string::npos ? 0 : brace + 1);

    ChartSong songJson = parseJSONshit(rawJson);
    // The "events" file gets no stage directory. The check here keeps an empty chart from reaching
    // loadDirectory(); for "events" the same check is made by onLoadJson().
    if (jsonInput != "events") {
        if (!songJson) throw core::Error(core::Error::NullObjectReference);
        StageData::loadDirectory(songJson);
    }
    onLoadJson(songJson);
    return songJson;
}

// Turns a load failure into text for display. The 5 characters removed are "data/", so
// data/a/a-hard.json is shown as "Missing file: a/a-hard.json".
std::string Song::loadErrorMessage(const std::exception& error) {
    if (const auto* missing = dynamic_cast<const MissingFileError*>(&error)) {
        std::string path = missing->path;
        if (path.rfind("data/", 0) == 0) path.erase(0, 5);
        return "Missing file: " + path;
    }
    return error.what();
}

// The error text is optional and written only on failure. It is the plain exception message, not
// the one from loadErrorMessage().
std::optional<ChartSong> Song::tryLoadFromJson(const std::string& jsonInput,
                                               const std::optional<std::string>& folder, std::string* error) {
    try {
        return loadFromJson(jsonInput, folder);
    } catch (const std::exception& e) {
        core::trace("Could not load the chart \"" + jsonInput + "\": " + e.what());
        if (error) *error = e.what();
        return std::nullopt;
    }
}

// The chart sits under the root's "song" key. Valid JSON without a record there gives an empty
// chart rather than an exception, so callers have to test the result.
ChartSong Song::parseJSONshit(std::string_view rawJson) {
    core::Value root = core::Json::parse(rawJson);
    core::Value song = root.isObject() ? root.get("song") : core::Value();
    return song.isObject() ? ChartSong(std::move(song)) : ChartSong();
}

// Changes the record in place even though the chart is const, because the handle shares it. A
// second run finds "events" set and converts nothing again.
void Song::onLoadJson(const ChartSong& songJson) {
    if (!songJson) throw core::Error(core::Error::NullObjectReference);
    const core::Value& record = songJson.data;

    // An explicit null counts as absent, as it does for every reader of the chart.
    if (record.get("gfVersion").isNull()) {
        record.set("gfVersion", record.get("player3"));
        record.set("player3", core::Value());
    }

    if (!record.get("events").isNull()) return;
    core::Value sections = record.get("notes");
    // Reached only when there are no events, so a record that has events may lack "notes", but one
    // with neither throws.
    if (!sections.isArray()) throw core::Error(core::Error::NullObjectReference);

    core::Value events = core::Value::array();
    // Stored before it is filled: the record and the local handle share one array, so the pushes
    // below reach the chart.
    record.set("events", events);
    for (const core::Value& section : sections.asArray().items) {
        core::Value notes = section.get("sectionNotes");
        if (!notes.isArray()) continue;
        core::ArrayItems& items = notes.asArray().items;
        // Older charts keep events among the notes as [time, negative lane, name, value 1, value 2].
        std::size_t kept = 0;
        // Compacts the list in place, keeping the notes in order. With lanes 0, -1, 2 the second
        // entry becomes an event, the third moves to slot 1, and kept ends at 2, the new size.
        for (std::size_t i = 0; i < items.size(); ++i) {
            const core::Value& entry = items[i];
            core::Value lane = entry.at(1);
            if (lane.isNumber() && lane.asFloat() < 0) {
                // Turns [500, -1, "Hey!", "0", "0.6"] into [500, [["Hey!", "0", "0.6"]]]: a time
                // and a list of events, here holding one.
                events.push(core::Value::array(
                    {entry.at(0),
                     core::Value::array({core::Value::array({entry.at(2), entry.at(3), entry.at(4)})})}));
            } else {
                // The test avoids moving an entry onto itself while nothing has been taken out
                // yet.
                if (kept != i) items[kept] = std::move(items[i]);
                ++kept;
            }
        }
        items.resize(kept);
    }
}

REFLECT(backend::Song, "backend.Song")
    .ctor<std::string, core::Value, double>()
    .field("song", &backend::Song::song)
    .field("notes", &backend::Song::notes)
    .field("events", &backend::Song::events)
    .field("bpm", &backend::Song::bpm)
    .field("needsVoices", &backend::Song::needsVoices)
    .field("arrowSkin", &backend::Song::arrowSkin)
    .field("splashSkin", &backend::Song::splashSkin)
    .field("gameOverChar", &backend::Song::gameOverChar)
    .field("gameOverSound", &backend::Song::gameOverSound)
    .field("gameOverLoop", &backend::Song::gameOverLoop)
    .field("gameOverEnd", &backend::Song::gameOverEnd)
    .field("disableNoteRGB", &backend::Song::disableNoteRGB)
    .field("speed", &backend::Song::speed)
    .field("stage", &backend::Song::stage)
    .field("player1", &backend::Song::player1)
    .field("player2", &backend::Song::player2)
    .field("gfVersion", &backend::Song::gfVersion)
    .staticMethod("loadFromJson",
                  [](core::Args args) -> core::Value {
                      std::string input = core::Convert<std::string>::from(core::detail::argAt(args, 0));
                      const core::Value& folder = core::detail::argAt(args, 1);
                      std::optional<std::string> f;
                      // A null folder stays unset, so loadFromJson() falls back to the song's own
                      // name.
                      if (!folder.isNull()) f = core::Convert<std::string>::from(folder);
                      return Song::loadFromJson(input, f).data;
                  })
    .staticMethod("parseJSONshit", [](const std::string& raw) { return Song::parseJSONshit(raw).data; })
    .staticMethod("onLoadJson", [](const core::Value& song) { Song::onLoadJson(ChartSong(song)); });

} // namespace backend
