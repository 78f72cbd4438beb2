/*
 * Turns the text file of a note type into a list of property assignments and applies them to
 * notes. loadNoteTypeData parses a file through parseFile and _interpretValue and caches the list
 * in noteTypesData; applyNoteTypeData walks the list and resolves each path with _propCheckArray.
 * Setting a property may start another apply on the same note, so the applying stack records what
 * is in progress. Errors are caught line by line in both phases, so one bad line does not cost the
 * others.
 */
#include "backend/NoteTypesConfig.hpp"

#include "backend/Paths.hpp"
#include "core/Reflect.hpp"
#include "core/Std.hpp"
#include "core/StringTools.hpp"
#include "core/Trace.hpp"
#include "objects/Note.hpp"

#include <algorithm>

namespace backend {

using core::StringTools;

core::SharedMap<NoteTypesConfig::Assignments> NoteTypesConfig::noteTypesData;

namespace {

// The notes and types whose file is being applied right now, innermost last. Keyed on both, so
// a file may give its own type to another note (the next one in a chain) but never to itself.
std::vector<std::pair<const objects::Note*, std::string>> applying;

// The longest a list in a note may grow through an index in a type file.
constexpr int maxListLength = 65536;

// The line "scale.x: 0.5" becomes the path {"scale", "x"} with the number 0.5. Blank lines have no
// separator and fall out with the comments.
std::vector<NoteTypeAssignment> parseFile(std::string_view text, const std::string& name) {
    std::vector<NoteTypeAssignment> list;
    int lineNumber = 0;
    for (const std::string& rawLine : StringTools::split(StringTools::trim(text), "\n")) {
        ++lineNumber;
        // A line that cannot be read costs only itself.
        try {
            // Trimming also removes the carriage return that Windows line ends leave after the
            // split.
            std::string line = StringTools::trim(rawLine);
            // ":" wins wherever it stands; lines with neither separator are comments.
            std::size_t sep = line.find(':');
            if (sep == std::string::npos) sep = line.find('=');
            if (sep == std::string::npos) continue;

            NoteTypeAssignment a;
            for (const std::string& part : StringTools::split(StringTools::trim(line.substr(0, sep)), "."))
                a.property.push_back(StringTools::trim(part));
            // Only the first separator splits the line, so the value may contain more of them.
            a.value = NoteTypesConfig::_interpretValue(StringTools::trim(line.substr(sep + 1)));
            list.push_back(std::move(a));
        } catch (const std::exception& e) {
            core::trace("Note type \"" + name + "\", line " + std::to_string(lineNumber) +
                        " skipped: " + e.what());
        }
    }
    return list;
}

// Drops the last UTF-8 character.
std::string_view withoutLastChar(std::string_view s) {
    // Steps back over continuation bytes (10xxxxxx) to the lead byte. For "aé", three bytes long,
    // end goes from 3 to 2, then to 1, which leaves "a". Cutting a single byte would leave broken
    // UTF-8.
    std::size_t end = s.size();
    if (end == 0) return s;
    --end;
    while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80)
        --end;
    return s.substr(0, end);
}

// Reads one element of a list or map; a map is looked up with the integer itself as key. Anything
// else throws, which applyNoteTypeData traces for that one line.
core::Value elementAt(const core::Value& target, int index) {
    if (target.isNull()) throw core::Error(core::Error::NullObjectReference);
    if (target.isArray()) return target.at(index);
    if (target.isMap()) return target.asMap().get(core::Value(index));
    throw core::Error("Cannot index a " + std::string(core::Value::kindName(target.kind())));
}

void setElementAt(const core::Value& target, int index, const core::Value& value) {
    if (target.isNull()) throw core::Error(core::Error::NullObjectReference);
    if (target.isArray()) {
        // Limits growth only: an index inside a list that is already longer stays allowed. On a
        // list of 3 elements index 65535 passes and 65536 throws, so a mistyped index cannot use
        // up the memory.
        if (index >= maxListLength && index >= target.length())
            throw core::Error("List index " + std::to_string(index) + " would grow the list past " +
                              std::to_string(maxListLength) + " elements");
        return target.setAt(index, value);
    }
    if (target.isMap()) return target.asMap().set(core::Value(index), value);
    throw core::Error("Cannot index a " + std::string(core::Value::kindName(target.kind())));
}

} // namespace

NoteTypesConfig::Assignments NoteTypesConfig::loadNoteTypeData(const std::string& name) {
    if (std::optional<Assignments> found = noteTypesData.get(name)) return *found;
    std::optional<std::string> text = Paths::getTextFromFile("custom_notetypes/" + name + ".txt");
    // A missing file is parsed as empty text, and the empty list is cached like any other, so the
    // file is not looked for again with every note.
    Assignments list(parseFile(text ? *text : std::string(), name));
    noteTypesData.set(name, list);
    return list;
}

void NoteTypesConfig::applyNoteTypeData(objects::Note& note, const std::string& name) {
    if (std::find(applying.begin(), applying.end(),
                  std::pair<const objects::Note*, std::string>(&note, name)) != applying.end()) {
        core::trace("Note type \"" + name +
                    "\" is already being applied to this note; not applying it again");
        return;
    }
    Assignments data = loadNoteTypeData(name);
    if (data.empty()) return;

    applying.emplace_back(&note, name);
    // Takes the entry off however the function is left. Nested calls end in reverse order, so the
    // last entry is the one this call pushed.
    struct Pop {
        ~Pop() { applying.pop_back(); }
    } pop;

    core::Value self{core::Ref<objects::Note>(&note)};
    // A copy, because the list is shared: setting a property may run code that changes it while
    // this assignment is in use.
    for (const NoteTypeAssignment a : data) {
        try {
            const std::vector<std::string>& prop = a.property;
            if (prop.empty()) continue; // only a script can make one
            if (prop.size() == 1) {
                _propCheckArray(self, prop[0], true, a.value);
            } else if (prop[0] == "extraData") {
                // The second part is the map key as written; "[" has no special meaning here.
                note.extraData.asMap().set(core::Value(prop[1]), a.value);
            } else if (prop[0] == "noteType") {
                // Only longer paths that begin with noteType are passed over. A plain "noteType"
                // has one part and was set above.
                continue;
            } else {
                core::Value obj = self;
                // Reads every part but the last, then assigns the last on the object reached:
                // "scale.x" fetches scale from the note and sets x on it.
                for (std::size_t i = 0; i + 1 < prop.size(); ++i)
                    obj = _propCheckArray(obj, prop[i]);
                _propCheckArray(obj, prop.back(), true, a.value);
            }
        } catch (const std::exception& e) {
            core::trace("Note type \"" + name + "\", property \"" + StringTools::join(a.property, ".") +
                        "\": " + e.what());
        }
    }
}

core::Value NoteTypesConfig::_interpretValue(std::string_view value) {
    // Quotes are tested first, so "true" in quotes stays text instead of becoming a boolean. A
    // lone quote character is returned as it is.
    if (!value.empty() && (value[0] == '\'' || value[0] == '"')) {
        if (value.size() == 1) return std::string(value);
        // The last character goes, never the opening quote (a stray continuation byte is one).
        return std::string(withoutLastChar(value.substr(1)));
    }
    if (value == "true") return true;
    if (value == "false") return false;
    if (value == "null") return {};
    // The dot decides the type: 1.5 becomes a float and 15 an integer. Unquoted text that is
    // neither ends as null.
    if (value.find('.') != std::string_view::npos) return core::Std::parseFloat(value);
    if (auto i = core::Std::parseInt(value)) return *i;
    return {};
}

core::Value NoteTypesConfig::_propCheckArray(const core::Value& instance, std::string_view variable,
                                             bool setProperty, const core::Value& value) {
    // For "list[1][0]" the pieces are "list", "1]" and "0]": the first names the property, the
    // others are indices, outermost first.
    std::vector<std::string> pieces = StringTools::split(variable, "[");
    if (pieces.size() <= 1) {
        if (setProperty) {
            core::Reflect::setProperty(instance, variable, value);
            return value;
        }
        return core::Reflect::getProperty(instance, variable);
    }

    core::Value target = core::Reflect::getProperty(instance, pieces[0]);
    std::vector<int> indices;
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        // Drops the closing bracket. An index that cannot be read as a number counts as 0.
        std::string inner = StringTools::trim(withoutLastChar(pieces[i]));
        indices.push_back(core::Std::parseInt(inner).value_or(0));
    }
    if (setProperty) {
        // Stops one index short, because the last one is assigned, not read: for "list[1][0]"
        // element 1 is fetched and its element 0 set. There is at least one index here, so back()
        // is valid.
        for (std::size_t i = 0; i + 1 < indices.size(); ++i)
            target = elementAt(target, indices[i]);
        setElementAt(target, indices.back(), value);
        return value;
    }
    for (int index : indices)
        target = elementAt(target, index);
    return target;
}

// The next load of a type reads its file again; lists that scripts put in the cache are dropped
// too.
void NoteTypesConfig::clearNoteTypesData() {
    noteTypesData.clear();
}

void NoteTypesConfig::resetForTests() {
    noteTypesData.clear();
    applying.clear();
}

REFLECT(backend::NoteTypesConfig, "backend.NoteTypesConfig")
    .staticField("noteTypesData", &NoteTypesConfig::noteTypesData)
    .staticMethod("loadNoteTypeData",
                  [](const std::string& name) { return NoteTypesConfig::loadNoteTypeData(name); })
    .staticMethod("applyNoteTypeData",
                  [](const core::Ref<objects::Note>& note, const std::string& name) {
                      // A null note is ignored, since it could not be dereferenced.
                      if (note) NoteTypesConfig::applyNoteTypeData(*note, name);
                  })
    .staticMethod("_interpretValue", [](const std::string& v) { return NoteTypesConfig::_interpretValue(v); })
    .staticMethod("_propCheckArray",
                  [](const core::Value& instance, const std::string& variable, bool set,
                     const core::Value& v) {
                      return NoteTypesConfig::_propCheckArray(instance, variable, set, v);
                  })
    .staticMethod("clearNoteTypesData", &NoteTypesConfig::clearNoteTypesData);

} // namespace backend

core::Value core::Convert<backend::NoteTypeAssignment>::to(const backend::NoteTypeAssignment& a) {
    return Value::object(
        {{"property", Convert<std::vector<std::string>>::to(a.property)}, {"value", a.value}});
}

// Lenient: what is not a record, or a path part that is not text, gives an empty path (skipped).
backend::NoteTypeAssignment core::Convert<backend::NoteTypeAssignment>::from(const Value& v) {
    backend::NoteTypeAssignment a;
    Value path = v.get("property");
    if (path.isArray()) {
        for (const Value& part : path.asArray().items) {
            // Gives up the parts read so far as well. From ["scale", 5] an empty path results,
            // which applyNoteTypeData skips; keeping "scale" would assign the value to the wrong
            // property.
            if (!part.isString()) return {};
            a.property.push_back(part.asString());
        }
    }
    a.value = v.get("value");
    return a;
}
