#pragma once

#include "core/SharedMap.hpp"
#include "core/Value.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace objects {
class Note;
}

namespace backend {

// One line of a note-type property file: a property path and the value it gets.
struct NoteTypeAssignment {
    std::vector<std::string> property;
    core::Value value;
};

} // namespace backend

// Scripts see each assignment as a record {property: [texts], value}.
template <> struct core::Convert<backend::NoteTypeAssignment> {
    static Value to(const backend::NoteTypeAssignment& a);
    static backend::NoteTypeAssignment from(const Value& v);
    static bool fits(const Value& v) { return v.isObject(); }
    static backend::NoteTypeAssignment missing() { return {}; }
};

namespace backend {

// Note-type property files custom_notetypes/<type>.txt: read once per type name, cached (an
// empty list for a type without a file), and applied to each note that takes the type.
class NoteTypesConfig {
  public:
    using Assignments = core::SharedList<NoteTypeAssignment>;

    // Shared with scripts: a list they change or set is what the next note of that type takes.
    static core::SharedMap<Assignments> noteTypesData;

    static Assignments loadNoteTypeData(const std::string& name);
    // In file order, each line in its own error guard (errors are traced). A type whose file is
    // already being applied to this same note (it names itself, directly or through another file)
    // is not applied again; other notes take it as usual.
    static void applyNoteTypeData(objects::Note& note, const std::string& name);
    static core::Value _interpretValue(std::string_view value);
    // Reads (or, with setProperty, assigns) one path part such as "name" or "list[1][0]".
    static core::Value _propCheckArray(const core::Value& instance, std::string_view variable,
                                       bool setProperty = false, const core::Value& value = {});
    static void clearNoteTypesData();

    static void resetForTests();
};

} // namespace backend
