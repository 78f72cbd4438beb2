/*
 * Reads typed values out of a section's chart record and registers the separate section class that
 * scripts can construct. Reading does not change the record.
 */
#include "backend/Section.hpp"

#include "core/Reflect.hpp"
#include "core/Std.hpp"
#include "core/Trace.hpp"

namespace backend {

namespace {
// Does not convert: a section whose "sectionBeats" is the text "4" counts as having none.
std::optional<double> numberAt(const core::Value& record, std::string_view key) {
    const core::Value* v = record.find(key);
    if (!v || !v->isNumber()) return std::nullopt;
    return v->asFloat();
}
} // namespace

std::optional<double> ChartSection::sectionBeats() const {
    return numberAt(data, "sectionBeats");
}

std::optional<double> ChartSection::bpm() const {
    return numberAt(data, "bpm");
}

// An absent key is false; a present one need not be a bool, only truthy.
bool ChartSection::flag(std::string_view key) const {
    const core::Value* v = data.find(key);
    return v && v->truthy();
}

int Section::COPYCAT = 0;

Section::Section(double beats) : sectionBeats(beats) {
    core::trace("test created section: " + core::Std::formatFloat(beats));
}

REFLECT(backend::Section, "backend.Section")
    .ctorFn([](core::Args args) -> core::Value {
        // More than one argument, or a first one that is neither number nor null, gives an empty
        // Value instead of a section. A missing or null argument means 4 beats.
        if (args.size() > 1 || (!args.empty() && !args[0].isNumber() && !args[0].isNull())) return {};
        double beats = args.empty() || args[0].isNull() ? 4.0 : args[0].asFloat();
        return core::Value(core::make<backend::Section>(beats));
    })
    .field("sectionNotes", &backend::Section::sectionNotes)
    .field("sectionBeats", &backend::Section::sectionBeats)
    .field("gfSection", &backend::Section::gfSection)
    .field("typeOfSection", &backend::Section::typeOfSection)
    .field("mustHitSection", &backend::Section::mustHitSection)
    .staticField("COPYCAT", &backend::Section::COPYCAT);

} // namespace backend
