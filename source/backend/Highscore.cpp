/*
 * Keeps three score tables in memory and puts a table into the main save each time one of its
 * entries is set. Name and difficulty are first joined into one text key; the setters then update
 * the table and flush, while the save methods compare first, so a result that is not higher leaves
 * the stored one alone. The getters create missing entries, so asking for a score can write to
 * disk too. load should run before scores are used, since an earlier write puts the in-memory
 * table over the saved one.
 */
#include "backend/Highscore.hpp"

#include "backend/Difficulty.hpp"
#include "backend/FrameworkAccess.hpp"
#include "backend/Paths.hpp"
#include "core/Reflect.hpp"
#include "core/Trace.hpp"
#include "flixel/util/FlxSave.hpp"

namespace backend {

core::Value Highscore::songScores = core::Value::map();
core::Value Highscore::weekScores = core::Value::map();
core::Value Highscore::songRating = core::Value::map();

namespace {

// The whole table is set under saveKey, not just the changed entry. A failed flush is only traced,
// and the new value stays in memory.
void store(core::Value& map, const char* saveKey, const std::string& key, core::Value value) {
    map.set(key, std::move(value));
    flixel::util::FlxSave& save = FrameworkAccess::mainSave();
    save.data.set(saveKey, map);
    if (!save.flush()) core::trace(std::string("Could not write ") + saveKey + " to the save");
}

// True when the stored score is set and lower than `score`, or there is none.
bool beats(const core::Value& map, const std::string& key, int score) {
    if (!map.has(key)) return true;
    core::Value stored = map.get(key);
    // A tie does not beat: with 5000 stored, 5000 gives false and 5001 gives true. A stored value
    // that is not a number is not beaten by any score, so it stays until a reset or a direct set.
    return stored.isNumber() && score > stored.asFloat();
}

// Objects and string-keyed maps both qualify, because entries are looked up by text; a map with
// another kind of key is turned down.
bool isTextKeyed(const core::Value& v) {
    return v.isObject() || (v.isMap() && v.asMap().keyKind() == core::Value::MapKeys::String);
}

} // namespace

std::string Highscore::formatSong(const std::string& song, int diff) {
    return Paths::formatToSongPath(song) + Difficulty::getFilePath(diff);
}

void Highscore::saveScore(const std::string& song, int score, int diff, double rating) {
    std::string key = formatSong(song, diff);
    if (!beats(songScores, key, score)) return;
    setScore(key, score);
    // The rating belongs to the best score, so it is written only after the score has won. A
    // negative rating, the default, leaves the stored one as it was.
    if (rating >= 0) setRating(key, rating);
}

void Highscore::saveWeekScore(const std::string& week, int score, int diff) {
    std::string key = formatSong(week, diff);
    if (beats(weekScores, key, score)) setWeekScore(key, score);
}

void Highscore::resetSong(const std::string& song, int diff) {
    std::string key = formatSong(song, diff);
    // Zero is stored rather than the entry removed, so any later positive score beats it.
    setScore(key, 0);
    setRating(key, 0);
}

void Highscore::resetWeek(const std::string& week, int diff) {
    setWeekScore(formatSong(week, diff), 0);
}

int Highscore::getScore(const std::string& song, int diff) {
    std::string key = formatSong(song, diff);
    // Storing 0 first gives the read below an entry to find, at the cost of a flush on the first
    // request.
    if (!songScores.has(key)) setScore(key, 0);
    return songScores.get(key).toInt();
}

double Highscore::getRating(const std::string& song, int diff) {
    std::string key = formatSong(song, diff);
    if (!songRating.has(key)) setRating(key, 0);
    return songRating.get(key).toFloat();
}

int Highscore::getWeekScore(const std::string& week, int diff) {
    std::string key = formatSong(week, diff);
    if (!weekScores.has(key)) setWeekScore(key, 0);
    return weekScores.get(key).toInt();
}

void Highscore::load() {
    const core::Value& data = FrameworkAccess::mainSave().data;
    auto take = [&data](const char* key, core::Value& map) {
        core::Value stored = data.get(key);
        // A key absent from the save leaves the table as it is; it does not empty it.
        if (stored.isNull()) return;
        if (isTextKeyed(stored))
            map = stored;
        else
            core::trace(std::string("Ignoring the saved ") + key + ": not a map");
    };
    take("weekScores", weekScores);
    take("songScores", songScores);
    take("songRating", songRating);
}

void Highscore::setScore(const std::string& key, int score) {
    store(songScores, "songScores", key, score);
}
void Highscore::setWeekScore(const std::string& key, int score) {
    store(weekScores, "weekScores", key, score);
}
void Highscore::setRating(const std::string& key, double rating) {
    store(songRating, "songRating", key, rating);
}

void Highscore::resetForTests() {
    songScores = core::Value::map();
    weekScores = core::Value::map();
    songRating = core::Value::map();
}

} // namespace backend

REFLECT(backend::Highscore, "backend.Highscore")
    .staticField("songScores", &backend::Highscore::songScores)
    .staticField("weekScores", &backend::Highscore::weekScores)
    .staticField("songRating", &backend::Highscore::songRating)
    .staticMethod("formatSong", &backend::Highscore::formatSong)
    .staticMethod("saveScore",
                  [](std::string song, int score, int diff, core::Value rating) {
                      // A rating from a script that is null or otherwise not a number becomes
                      // -1.0, which leaves the stored rating alone.
                      backend::Highscore::saveScore(song, score, diff,
                                                    rating.isNumber() ? rating.asFloat() : -1.0);
                  })
    .staticMethod("saveWeekScore", &backend::Highscore::saveWeekScore)
    .staticMethod("resetSong", &backend::Highscore::resetSong)
    .staticMethod("resetWeek", &backend::Highscore::resetWeek)
    .staticMethod("getScore", &backend::Highscore::getScore)
    .staticMethod("getRating", &backend::Highscore::getRating)
    .staticMethod("getWeekScore", &backend::Highscore::getWeekScore)
    .staticMethod("load", &backend::Highscore::load)
    .staticMethod("setScore", &backend::Highscore::setScore)
    .staticMethod("setWeekScore", &backend::Highscore::setWeekScore)
    .staticMethod("setRating", &backend::Highscore::setRating);
