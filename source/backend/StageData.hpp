#pragma once

#include "backend/Song.hpp"
#include "core/Value.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace backend {

// A stage file's record as the file gives it (absent keys stay absent). Copies share the record;
// a default handle is "no stage file".
class StageRecord {
  public:
    StageRecord() = default;
    explicit StageRecord(core::Value record) : data(std::move(record)) {}

    core::Value data;

    bool exists() const noexcept { return data.isObject(); }
    explicit operator bool() const noexcept { return exists(); }

    // nullopt when absent or not a text.
    std::optional<std::string> directory() const;
    std::optional<std::string> stageUI() const;
    std::optional<double> defaultZoom() const;
    std::optional<double> camera_speed() const;
    bool isPixelStage() const;
    bool hide_girlfriend() const;
};

// Stage files stages/<name>.json, the built-in record for a stage without one, the stages of the
// built-in songs, and the asset directory the next loading screen selects.
class StageData {
  public:
    // Set by every chart load (event files excepted); the loading screen reads it and clears it.
    // nullopt: nothing recorded, or a stage file without "directory".
    static std::optional<std::string> forceNextDirectory;

    // A new record with the built-in values on every call.
    static StageRecord dummy();
    // The mod copy first, then assets/shared/. An empty handle when there is none. A file that is
    // not valid JSON (even for the tolerant reader) or holds no object is traced and gives dummy().
    static StageRecord getStageFile(const std::string& stage);
    static void loadDirectory(const ChartSong& SONG);
    static std::string vanillaSongStage(std::string_view songName);

    static void resetForTests();
};

} // namespace backend
