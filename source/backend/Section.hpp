#pragma once

#include "core/Object.hpp"
#include "core/Value.hpp"

#include <optional>
#include <string_view>

namespace backend {

// One section of a chart as the file gives it: a handle on the parsed record, so keys the
// game does not know (and ones a mod or the editor adds) survive a load and a save. Copies
// share the record. The accessors read the keys the game uses; absent or mistyped keys give
// the stated fallbacks.
class ChartSection {
  public:
    ChartSection() = default;
    explicit ChartSection(core::Value record) : data(std::move(record)) {}

    core::Value data;

    bool exists() const noexcept { return data.isObject(); }
    explicit operator bool() const noexcept { return exists(); }

    // The list of note entries (null when absent).
    core::Value sectionNotes() const { return data.get("sectionNotes"); }
    // Length in beats, when the section gives a number.
    std::optional<double> sectionBeats() const;
    bool mustHitSection() const { return flag("mustHitSection"); }
    bool gfSection() const { return flag("gfSection"); }
    bool altAnim() const { return flag("altAnim"); }
    bool changeBPM() const { return flag("changeBPM"); }
    // The tempo from this section on, when the section gives a number.
    std::optional<double> bpm() const;

  private:
    bool flag(std::string_view key) const;
};

// The script-facing form of a section, with the editor's defaults; nothing in the game builds
// one, scripts may.
class Section : public core::Object {
  public:
    explicit Section(double sectionBeats = 4);

    core::Value sectionNotes = core::Value::array();
    double sectionBeats = 4;
    bool gfSection = false;
    int typeOfSection = 0;
    bool mustHitSection = true;

    static int COPYCAT;
};

} // namespace backend
