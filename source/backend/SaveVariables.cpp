/*
 * Reaches the preference fields by name through one table that pairs each name with a type tag and
 * an accessor. getField() and setField() find the row, take the field's address and cast it by the
 * tag; setField() first converts the incoming value with the helpers above it. The constructor
 * from a record, the name list and the script properties all go through the same table, so they
 * accept the same names and follow the same conversion rules.
 */
#include "backend/SaveVariables.hpp"

#include "core/Reflect.hpp"
#include "core/Std.hpp"
#include "core/StringTools.hpp"
#include "core/Trace.hpp"

#include <cmath>
#include <functional>
#include <optional>

namespace backend {

namespace {

enum class Kind { Bool, Int, Float, Text, IntList, ColorLanes, Map };

// One row of the table. The address comes back untyped, so kind has to match the member's real
// type: an Int row is read as int*, a Float row as double*. A wrong tag compiles and then reads or
// writes the wrong bytes.
struct Field {
    const char* name;
    Kind kind;
    std::function<void*(SaveVariables&)> at;
};

// Takes the name from the member itself, so renaming a member also renames the preference that
// saves and scripts use.
#define SV_FIELD(kind, member)                                                                               \
    Field {                                                                                                  \
#member, Kind::kind, [](SaveVariables & s) -> void* { return &s.member; }                            \
    }

const std::vector<Field>& fields() {
    // Built on first use, which makes it ready for the registration at the end, where it is needed
    // during static initialisation. A member without a row cannot be reached by name.
    static const std::vector<Field> table = {
        SV_FIELD(Bool, downScroll),
        SV_FIELD(Bool, creditsOn),
        SV_FIELD(Bool, middleScroll),
        SV_FIELD(Bool, skipCinematic),
        SV_FIELD(Bool, opponentStrums),
        SV_FIELD(Bool, showFPS),
        SV_FIELD(Bool, flashing),
        SV_FIELD(Bool, autoPause),
        SV_FIELD(Bool, antialiasing),
        SV_FIELD(Text, noteSkin),
        SV_FIELD(Text, splashSkin),
        SV_FIELD(Float, splashAlpha),
        SV_FIELD(Bool, lowQuality),
        SV_FIELD(Bool, shaders),
        SV_FIELD(Bool, cacheOnGPU),
        SV_FIELD(Int, framerate),
        SV_FIELD(Bool, firstTime),
        SV_FIELD(Bool, camZooms),
        SV_FIELD(Bool, hideHud),
        SV_FIELD(Int, noteOffset),
        SV_FIELD(ColorLanes, arrowRGB),
        SV_FIELD(ColorLanes, arrowRGBPixel),
        SV_FIELD(Bool, ghostTapping),
        SV_FIELD(Text, timeBarType),
        SV_FIELD(Bool, scoreZoom),
        SV_FIELD(Bool, noReset),
        SV_FIELD(Bool, showedENDDEMO),
        SV_FIELD(Bool, toskPass),
        SV_FIELD(Float, healthBarAlpha),
        SV_FIELD(Float, hitsoundVolume),
        SV_FIELD(Text, pauseMusic),
        SV_FIELD(Bool, checkForUpdates),
        SV_FIELD(Bool, comboStacking),
        SV_FIELD(Map, gameplaySettings),
        SV_FIELD(IntList, comboOffset),
        SV_FIELD(Int, ratingOffset),
        SV_FIELD(Int, sickWindow),
        SV_FIELD(Int, goodWindow),
        SV_FIELD(Int, badWindow),
        SV_FIELD(Float, safeFrames),
        SV_FIELD(Bool, guitarHeroSustains),
        SV_FIELD(Bool, discordRPC),
    };
    return table;
}
#undef SV_FIELD

// A linear search; the pointer stays valid because the table is never changed after it is built.
const Field* findField(std::string_view name) {
    for (const Field& f : fields()) {
        if (name == f.name) return &f;
    }
    return nullptr;
}

// Gives the number a value stands for, or nothing when it has none. Bools become 1 or 0, and text
// that parses to NaN is refused.
std::optional<double> numberOf(const core::Value& v) {
    if (v.isNumber()) return v.asFloat();
    if (v.isBool()) return v.asBool() ? 1.0 : 0.0;
    if (v.isString()) {
        double d = core::Std::parseFloat(v.asString());
        if (!std::isnan(d)) return d;
    }
    return std::nullopt;
}

// Colours and other 32-bit values: a Float beyond the int range (an unsigned colour) wraps.
std::optional<std::int32_t> intOf(const core::Value& v) {
    // Ints skip the trip through double.
    if (v.isInt()) return v.asInt();
    std::optional<double> d = numberOf(v);
    if (!d || std::isnan(*d)) return std::nullopt;
    double t = std::trunc(*d);
    // The fraction is already cut, so 59.9 gives 59. The range is tested before the cast because
    // casting a double that does not fit is undefined.
    if (t >= -2147483648.0 && t <= 2147483647.0) return static_cast<std::int32_t>(t);
    // Keeps the bits of an unsigned colour: 4278255615 (0xFF00FFFF) becomes -16711681.
    if (t >= 0 && t <= 4294967295.0) return static_cast<std::int32_t>(static_cast<std::uint32_t>(t));
    // Anything further out is held to the nearest limit, so 5000000000 gives 2147483647. The lower
    // limit is written as a subtraction because 2147483648 does not fit an int literal.
    return t > 0 ? 2147483647 : -2147483647 - 1;
}

// Any number other than 0 is true. Text has to read "true" or "false" once trimmed and lowercased,
// so the text "1" is refused although the number 1 is accepted.
std::optional<bool> boolOf(const core::Value& v) {
    if (v.isBool()) return v.asBool();
    if (v.isNumber()) return v.asFloat() != 0;
    if (v.isString()) {
        std::string s = core::StringTools::toLowerCase(core::StringTools::trim(v.asString()));
        if (s == "true") return true;
        if (s == "false") return false;
    }
    return std::nullopt;
}

// One item that cannot become an int refuses the whole list, so positions never shift.
std::optional<std::vector<int>> intListOf(const core::Value& v) {
    if (!v.isArray()) return std::nullopt;
    std::vector<int> out;
    for (const core::Value& item : v.asArray().items) {
        std::optional<std::int32_t> i = intOf(item);
        if (!i) return std::nullopt;
        out.push_back(*i);
    }
    return out;
}

// Copies a record or a text-keyed map into a new map. A null result means the value cannot be
// used; an empty record still gives an empty map, which is not null.
core::Value mapOf(const core::Value& v) {
    if (!v.isObject() && !(v.isMap() && v.asMap().keyKind() == core::Value::MapKeys::String)) return {};
    core::Value out = core::Value::map();
    for (const std::string& key : v.keys())
        out.set(key, v.get(key));
    return out;
}

} // namespace

SaveVariables::SaveVariables() {
    // Four lanes of three colours, the least setField() accepts. The casts are needed because
    // these literals exceed the int32 range and braces forbid a narrowing conversion.
    arrowRGB = {
        {static_cast<std::int32_t>(0xFFC24B99), static_cast<std::int32_t>(0xFFFFFFFF),
         static_cast<std::int32_t>(0xFF3C1F56)},
        {static_cast<std::int32_t>(0xFF00FFFF), static_cast<std::int32_t>(0xFFFFFFFF),
         static_cast<std::int32_t>(0xFF1542B7)},
        {static_cast<std::int32_t>(0xFF12FA05), static_cast<std::int32_t>(0xFFFFFFFF),
         static_cast<std::int32_t>(0xFF0A4447)},
        {static_cast<std::int32_t>(0xFFF9393F), static_cast<std::int32_t>(0xFFFFFFFF),
         static_cast<std::int32_t>(0xFF651038)},
    };
    arrowRGBPixel = {
        {static_cast<std::int32_t>(0xFFE276FF), static_cast<std::int32_t>(0xFFFFF9FF),
         static_cast<std::int32_t>(0xFF60008D)},
        {static_cast<std::int32_t>(0xFF3DCAFF), static_cast<std::int32_t>(0xFFF4FFFF),
         static_cast<std::int32_t>(0xFF003060)},
        {static_cast<std::int32_t>(0xFF71E300), static_cast<std::int32_t>(0xFFF6FFE6),
         static_cast<std::int32_t>(0xFF003100)},
        {static_cast<std::int32_t>(0xFFFF884E), static_cast<std::int32_t>(0xFFFFFAF5),
         static_cast<std::int32_t>(0xFF6C0000)},
    };
    gameplaySettings = defaultGameplaySettings();
}

// Runs the default constructor first, so a field that is absent from the record, null or refused
// by setField() keeps its default. Unknown keys only leave a trace line.
SaveVariables::SaveVariables(const core::Value& given) : SaveVariables() {
    for (const std::string& key : given.keys())
        setField(key, given.get(key));
}

// Makes a new map on each call, so changing one result does not affect another. The speeds and
// health factors are written as 1.0 to be stored as floats.
core::Value SaveVariables::defaultGameplaySettings() {
    core::Value m = core::Value::map();
    m.set("scrollspeed", 1.0);
    m.set("scrolltype", "multiplicative");
    m.set("songspeed", 1.0);
    m.set("healthgain", 1.0);
    m.set("healthloss", 1.0);
    m.set("instakill", false);
    m.set("practice", false);
    m.set("botplay", false);
    m.set("opponentplay", false);
    return m;
}

// Collected once from the table, so the order is that of its rows.
const std::vector<std::string>& SaveVariables::fieldNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const Field& f : fields())
            out.emplace_back(f.name);
        return out;
    }();
    return names;
}

bool SaveVariables::hasField(std::string_view name) {
    return findField(name) != nullptr;
}

core::Value SaveVariables::getField(std::string_view name) const {
    const Field* f = findField(name);
    if (!f) return {};
    // The accessors take a mutable object because setField() shares them; here the address is only
    // read from.
    void* p = f->at(const_cast<SaveVariables&>(*this));
    switch (f->kind) {
    case Kind::Bool:
        return *static_cast<bool*>(p);
    case Kind::Int:
        return *static_cast<int*>(p);
    case Kind::Float:
        return *static_cast<double*>(p);
    case Kind::Text:
        return *static_cast<std::string*>(p);
    case Kind::IntList:
        return core::Convert<std::vector<int>>::to(*static_cast<std::vector<int>*>(p));
    case Kind::ColorLanes:
        return core::Convert<ColorLanes>::to(*static_cast<ColorLanes*>(p));
    case Kind::Map:
        return *static_cast<core::Value*>(p);
    }
    return {};
}

// Unknown names are reported before null is looked at, so a null under an unknown name still
// leaves a trace line, while a null for a known field returns false silently.
bool SaveVariables::setField(std::string_view name, const core::Value& value) {
    const Field* f = findField(name);
    if (!f) {
        core::trace("\"" + std::string(name) + "\" is not a preference");
        return false;
    }
    if (value.isNull()) return false;
    void* p = f->at(*this);
    bool ok = false;
    switch (f->kind) {
    case Kind::Bool:
        // Assignment binds tighter than the comma, so the store and ok = true both belong to the
        // if. The other cases use the same form.
        if (auto b = boolOf(value)) *static_cast<bool*>(p) = *b, ok = true;
        break;
    case Kind::Int:
        if (auto i = intOf(value)) *static_cast<int*>(p) = *i, ok = true;
        break;
    case Kind::Float:
        if (auto d = numberOf(value)) *static_cast<double*>(p) = *d, ok = true;
        break;
    case Kind::Text:
        if (value.isString() || value.isNumber() || value.isBool())
            *static_cast<std::string*>(p) = value.isString() ? value.asString() : value.toString(), ok = true;
        break;
    case Kind::IntList:
        // The rating and the combo digits read all four offsets.
        if (auto list = intListOf(value); list && list->size() >= 4)
            *static_cast<std::vector<int>*>(p) = *list, ok = true;
        break;
    case Kind::ColorLanes:
        // Notes read three colours for each of the four lanes: a shorter list would leave them
        // reading past the end.
        if (value.isArray() && value.asArray().items.size() >= 4) {
            // Filled aside and moved in only when each lane passes, so a bad lane halfway through
            // leaves the old colours whole. Extra lanes or colours beyond the minimum are kept.
            ColorLanes lanes;
            ok = true;
            for (const core::Value& lane : value.asArray().items) {
                auto list = intListOf(lane);
                if (!list || list->size() < 3) {
                    ok = false;
                    break;
                }
                lanes.emplace_back(list->begin(), list->end());
            }
            if (ok) *static_cast<ColorLanes*>(p) = std::move(lanes);
        }
        break;
    case Kind::Map:
        // Replaces the whole map without merging: giving {practice: true} leaves practice as its
        // only key.
        if (core::Value m = mapOf(value); !m.isNull()) *static_cast<core::Value*>(p) = m, ok = true;
        break;
    }
    if (!ok)
        core::trace("Preference \"" + std::string(name) + "\": cannot use the value " + value.toString());
    return ok;
}

core::Ref<SaveVariables> SaveVariables::copy() const {
    auto out = core::make<SaveVariables>(*this);
    // The copy constructor duplicates the lists, but copied Values can share one map, so the map
    // needs a deep copy of its own.
    out->gameplaySettings = gameplaySettings.deepCopy();
    return out;
}

namespace {
// The initialiser runs during static initialisation and exists for its side effect of registering
// the class. The properties come from fieldNames(), so a new table row reaches scripts with no
// change here.
const bool registered = [] {
    core::ClassBuilder<SaveVariables> builder("backend.SaveVariables", nullptr);
    // new SaveVariables() or new SaveVariables({framerate: 120, ...}): the defaults with the given fields.
    builder.ctor<core::Value>(0);
    for (const std::string& name : SaveVariables::fieldNames()) {
        core::Member m;
        m.name = name;
        m.kind = core::Member::Kind::Property;
        // The name is captured by value because the accessor outlives the loop.
        m.get = [name](core::Object& o) { return static_cast<SaveVariables&>(o).getField(name); };
        // The result of setField() is dropped: a script that assigns an unusable value gets a
        // trace line, and the field keeps its value.
        m.set = [name](core::Object& o, const core::Value& v) {
            static_cast<SaveVariables&>(o).setField(name, v);
        };
        builder.info().addMember(std::move(m));
    }
    return true;
}();
} // namespace

} // namespace backend
