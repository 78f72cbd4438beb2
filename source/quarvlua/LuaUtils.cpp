/*
 * Resolves the names and dotted paths scripts use, such as "boyfriend.scale" or "grid[1][0]", to
 * live objects and values, and writes values back by the same names. getObjectDirectly finds where
 * a path starts, and getPropertyLoop then walks the remaining segments through getVarInArray,
 * which also consults the script variables kept on the play state. getGroupStuff and setGroupStuff
 * walk by plain members instead, from a holder the caller supplies. The running play state is
 * shared by these lookups, and one that needs it while none runs throws a null-object error. The
 * closing block exposes the functions to scripts and fills in left-out arguments.
 */
#include "quarvlua/LuaUtils.hpp"

#include "states/PlayState.hpp"
#include "substates/GameOverSubstate.hpp"

#include "core/Error.hpp"
#include "core/Reflect.hpp"
#include "core/ScriptSandbox.hpp"
#include "core/Std.hpp"
#include "core/StringTools.hpp"
#include "flixel/FlxBasic.hpp"
#include "flixel/FlxCamera.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/group/FlxSpriteGroup.hpp"
#include "flixel/text/FlxText.hpp"

#include <algorithm>
#include <climits>

// The lookup half of LuaUtils: names and dotted paths to objects and values. The name tables,
// tag helpers and mod settings are in LuaUtilsTables.cpp.

namespace quarvlua {

using states::PlayState;
using substates::GameOverSubstate;

namespace {

[[noreturn]] void nullObject() {
    throw core::Error(core::Error::NullObjectReference);
}

PlayState& playState() {
    if (!PlayState::instance) nullObject();
    return *PlayState::instance;
}

// A null pointer means the name has no entry, while an entry that holds null still gives a
// pointer. Callers rely on that difference. The result points at the stored entry, so it is copied
// or tested at once and not kept across a write to the map.
const core::Value* variableNamed(std::string_view name) {
    return playState().variables.asMap().findText(name);
}

// The holder's member; a map's entries only where maps are allowed.
core::Value memberOf(const core::Value& holder, std::string_view name) {
    return core::Reflect::getProperty(holder, name);
}

// A real map with string keys is searched by text directly, and other key kinds go through a key
// value. A missing string key reads null.
core::Value mapEntry(const core::Value& map, std::string_view name) {
    if (map.isMap()) {
        if (map.asMap().keyKind() == core::Value::MapKeys::String) {
            const core::Value* found = map.asMap().findText(name);
            return found ? *found : core::Value();
        }
        return map.asMap().get(core::Value(name));
    }
    // Reached by objects that isMap accepts for their members although they are no built-in map,
    // so their own "get" does the lookup. The key is a named local because the argument list
    // refers to it by address during the call.
    const core::Value key(name);
    return core::Reflect::getProperty(map, "get").call(core::Args(&key, 1));
}

void setMapEntry(const core::Value& map, std::string_view name, const core::Value& value) {
    if (map.isMap()) {
        map.asMap().set(core::Value(name), value);
        return;
    }
    const core::Value args[] = {core::Value(name), value};
    core::Reflect::getProperty(map, "set").call(args);
}

// The flag is tested first because isMap throws on null. With maps off, a null holder passes this
// check and is left to the member access that follows.
bool mapHolder(const core::Value& holder, bool mapsAllowed) {
    return mapsAllowed && LuaUtils::isMap(holder);
}

// One index step. Only arrays have elements: anything else, and a place outside the array,
// reads null.
core::Value elementAt(const core::Value& container, int index) {
    // Null throws while a wrong type or index reads null, so the two combine along a chain: with a
    // three-element grid, "grid[9]" reads null, but "grid[9][0]" throws at its second step.
    if (container.isNull()) nullObject();
    if (!container.isArray() || index < 0) return {};
    return container.at(index);
}

struct IndexedName {
    std::string base;
    std::vector<int> steps;
};

// "grid[1][0]" -> "grid", {1, 0}: every piece after a "[" loses its last character.
IndexedName splitIndexed(std::string_view name) {
    IndexedName out;
    const std::vector<std::string> pieces = core::StringTools::split(name, "[");
    out.base = pieces.front();
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        std::string_view piece = pieces[i];
        // The dropped character is normally the "]", but it is not checked. An empty piece, as in
        // "grid[", has nothing to drop, since remove_suffix on an empty view is undefined, and
        // becomes step 0.
        if (!piece.empty()) piece.remove_suffix(1);
        out.steps.push_back(LuaUtils::lenientInt(piece));
    }
    return out;
}

// A script variable wins over the holder's member here even when it holds null, unlike the lookup
// of a plain name in getVarInArray.
core::Value indexedBase(const core::Value& holder, const std::string& base) {
    if (const core::Value* entry = variableNamed(base)) return *entry;
    return memberOf(holder, base);
}

} // namespace

// Reads leading blanks, one optional sign and the digits up to the first other character, so
// "12px" gives 12 and "-3" gives -3. Text without leading digits gives 0, and nothing throws.
int LuaUtils::lenientInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long value = 0;
    // Digits stop being added once the value reaches 2^40, which keeps the multiplication far
    // below the 64-bit limit however long the text is. That bound still lies beyond the int range,
    // so the clamp gives the right end: "99999999999" becomes 2147483647.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        if (value < (1LL << 40)) value = value * 10 + (text[i] - '0');
    if (negative) value = -value;
    return static_cast<int>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

// Plain names resolve against the game over screen while the player is dead and against the play
// state otherwise, so the same name can reach a different object after death.
core::Value LuaUtils::getTargetInstance() {
    PlayState& ps = playState();
    if (ps.isDead) return core::Value(core::Ref<GameOverSubstate>(GameOverSubstate::instance));
    return core::Value(core::Ref<PlayState>(&ps));
}

core::Value LuaUtils::getObjectDirectly(const std::string& name, bool includeTexts, bool mapsAllowed) {
    // These three names give the play state even while dead, because they return before
    // getTargetInstance is asked.
    if (name == "game" || name == "instance" || name == "this")
        return core::Value(core::Ref<PlayState>(&playState()));
    // A tagged script object is found before a script variable or a field of the same name.
    if (core::Ref<flixel::FlxSprite> tagged = playState().getLuaObject(name, includeTexts))
        return core::Value(tagged);
    return getVarInArray(getTargetInstance(), name, mapsAllowed);
}

// For {"boyfriend", "scale", "x"} with stopBeforeLast the result is the scale object, ready for a
// read or write of "x". Without it the value of x comes back. A single segment gives the object
// itself in both cases, since the loop starts at the second.
core::Value LuaUtils::getPropertyLoop(const std::vector<std::string>& segments, bool includeTexts,
                                      bool stopBeforeLast, bool mapsAllowed) {
    if (segments.empty()) return {};
    core::Value current = getObjectDirectly(segments.front(), includeTexts, false);
    const std::size_t end = stopBeforeLast ? segments.size() - 1 : segments.size();
    for (std::size_t i = 1; i < end; ++i)
        current = getVarInArray(current, segments[i], mapsAllowed);
    return current;
}

// The order of the checks decides what a name means: an index in brackets first, then a map's key,
// then a script variable, then the holder's member. The variable check ignores the holder, so a
// non-null variable named "scale" is also what a later path segment "scale" yields.
core::Value LuaUtils::getVarInArray(const core::Value& holder, std::string_view name, bool mapsAllowed) {
    if (name.find('[') != std::string_view::npos) {
        const IndexedName indexed = splitIndexed(name);
        core::Value current = indexedBase(holder, indexed.base);
        for (int step : indexed.steps)
            current = elementAt(current, step);
        return current;
    }
    // Comes before the variables so that a key of the map is not hidden by a script variable of
    // the same name.
    if (mapHolder(holder, mapsAllowed)) return mapEntry(holder, name);
    // A variable that holds null counts as absent here, and the holder's member is read instead.
    if (const core::Value* entry = variableNamed(name); entry && !entry->isNull()) return *entry;
    return memberOf(holder, name);
}

// Has to run before the write, because setAt grows the array to reach the index and one huge
// number from a script would otherwise allocate that many elements.
void LuaUtils::refuseHugeIndex(const core::Value& array, long long index) {
    if (!core::ScriptSandbox::allowArrayIndex(array.length(), index))
        throw core::Error("Array index " + std::to_string(index) +
                          " is out of range: scripts make arrays of up to " +
                          std::to_string(core::ScriptSandbox::maxArrayLength) + " elements");
}

// Returns the innermost array for an indexed name and the written value otherwise. For
// "grid[1][0]" the loop reads element 1 of grid, then slot 0 of that inner array is written, and
// the inner array is returned.
core::Value LuaUtils::setVarInArray(const core::Value& holder, std::string_view name,
                                    const core::Value& value, bool mapsAllowed) {
    if (name.find('[') != std::string_view::npos) {
        const IndexedName indexed = splitIndexed(name);
        core::Value current = indexedBase(holder, indexed.base);
        // The last step is left out because it is the slot to write. A name containing "[" splits
        // into two pieces or more, so there is at least one step for back() to return.
        for (std::size_t i = 0; i + 1 < indexed.steps.size(); ++i)
            current = elementAt(current, indexed.steps[i]);
        // Past the end the array grows; there is no slot before the first or in a non-array.
        const int last = indexed.steps.back();
        if (!current.isArray() || last < 0) nullObject();
        refuseHugeIndex(current, last);
        current.setAt(last, value);
        return current;
    }
    if (mapHolder(holder, mapsAllowed)) {
        setMapEntry(holder, name, value);
        return value;
    }
    // An existing entry is overwritten even when it holds null, so a variable declared as null can
    // be filled. A name without an entry is not added to the variables and goes to the holder's
    // property.
    if (variableNamed(name)) {
        playState().variables.asMap().set(core::Value(name), value);
        return value;
    }
    core::Reflect::setProperty(holder, name, value);
    return value;
}

namespace {
// Walks all segments but the last; the holder and the last segment.
std::pair<core::Value, std::string> groupHolder(const core::Value& holder, const std::string& path) {
    std::vector<std::string> segments = core::StringTools::split(path, ".");
    // A path without a dot names a member of the holder itself, as "x" does, while "scale.x" gives
    // the holder's scale and "x".
    if (segments.size() <= 1) return {holder, path};
    // Segments are read as plain members, so script variables and "[1]" steps have no meaning in
    // these paths.
    core::Value current = memberOf(holder, segments.front());
    for (std::size_t i = 1; i + 1 < segments.size(); ++i)
        current = memberOf(current, segments[i]);
    return {current, segments.back()};
}
} // namespace

// The map flag matters for the last segment alone. The segments before it are read as members even
// when maps are allowed.
core::Value LuaUtils::getGroupStuff(const core::Value& holder, const std::string& path, bool mapsAllowed) {
    const auto [target, last] = groupHolder(holder, path);
    if (mapHolder(target, mapsAllowed)) return mapEntry(target, last);
    return memberOf(target, last);
}

void LuaUtils::setGroupStuff(const core::Value& holder, const std::string& path, const core::Value& value,
                             bool mapsAllowed) {
    const auto [target, last] = groupHolder(holder, path);
    if (mapHolder(target, mapsAllowed))
        setMapEntry(target, last, value);
    else
        core::Reflect::setProperty(target, last, value);
}

// Picks the character group that comes first in the play state's list and is therefore drawn
// beneath the other two. With gf at 5, boyfriend at 7 and dad at 3, boyfriend does not replace gf,
// but dad does.
core::Ref<flixel::group::FlxSpriteGroup> LuaUtils::getLowestCharacterGroup() {
    PlayState& ps = playState();
    core::Ref<flixel::group::FlxSpriteGroup> group = ps.gfGroup;
    int index = ps.indexOf(ps.gfGroup.get());
    if (const int bf = ps.indexOf(ps.boyfriendGroup.get()); bf < index) {
        group = ps.boyfriendGroup;
        // Kept in step with the group so that dad is compared with the lower of the first two.
        index = bf;
    }
    if (const int dad = ps.indexOf(ps.dadGroup.get()); dad < index) group = ps.dadGroup;
    return group;
}

// Besides built-in maps, an object counts as a map when it has both "exists" and
// "keyValueIterator" members. A null value throws and does not give false.
bool LuaUtils::isMap(const core::Value& value) {
    if (value.isNull()) nullObject();
    if (value.isMap()) return true;
    return !memberOf(value, "exists").isNull() && !memberOf(value, "keyValueIterator").isNull();
}

// One matching type is enough. An empty list, or something that is no array, matches nothing.
bool LuaUtils::isOfTypes(const core::Value& value, const core::Value& types) {
    if (!types.isArray()) return false;
    for (const core::Value& type : types.asArray().items)
        if (core::Std::isOfType(value, type)) return true;
    return false;
}

// Takes Lua's type codes. Positive codes without a case, such as 2 and 7, read "unknown", while 0
// and the negative code for an absent value read "nil".
std::string LuaUtils::typeToString(int type) {
    switch (type) {
    case 1:
        return "boolean";
    case 3:
        return "number";
    case 4:
        return "string";
    case 5:
        return "table";
    case 6:
        return "function";
    default:
        return type > 0 ? "unknown" : "nil";
    }
}

// A text's tag takes precedence over a play state field of the same name. The search stays on the
// play state even while the player is dead.
core::Ref<flixel::text::FlxText> LuaUtils::getTextObject(const std::string& name) {
    PlayState& ps = playState();
    const core::Value* tagged = ps.modchartTexts.asMap().findText(name);
    const core::Value found = tagged ? *tagged : memberOf(core::Value(core::Ref<PlayState>(&ps)), name);
    return found.instance<flixel::text::FlxText>();
}

// "boyfriend.scale.x" is split so that getPropertyLoop, which stops before the last segment by
// default, finds the scale, and getVarInArray then reads "x" from it.
core::Value LuaUtils::getObjectByPath(const std::string& path, bool includeTexts) {
    const std::vector<std::string> segments = core::StringTools::split(path, ".");
    if (segments.size() <= 1) return getObjectDirectly(path, includeTexts);
    return getVarInArray(getPropertyLoop(segments), segments.back());
}

// Places the object just beneath the characters. While dead, the list and the anchor are the game
// over screen's own, and nothing is added if that screen does not exist yet.
void LuaUtils::insertBehindCharacters(const core::Ref<flixel::FlxBasic>& object) {
    PlayState& ps = playState();
    flixel::group::FlxGroup* list = &ps;
    const flixel::FlxBasic* anchor = nullptr;
    if (ps.isDead) {
        list = GameOverSubstate::instance;
        if (!list) return;
        anchor = GameOverSubstate::instance->boyfriend.get();
    } else {
        anchor = getLowestCharacterGroup().get();
    }
    const int index = anchor ? list->indexOf(anchor) : -1;
    // Inserting at the anchor's own index moves the anchor up one place, so the object is drawn
    // before it. Without an anchor in the list the object goes to the end, on top.
    if (index < 0)
        list->add(object);
    else
        list->insert(index, object);
}

} // namespace quarvlua

// ---- scripts ----
// Reached by class name from HScript and the reflection host functions; left-out flags take the
// defaults above.

namespace {

using core::Args;
using core::Value;
using quarvlua::LuaUtils;

const Value& arg(Args a, std::size_t i) {
    static const Value none;
    return i < a.size() ? a[i] : none;
}

// Only null picks the fallback, so an explicit false still switches off a flag that defaults to
// true.
bool flagAt(Args a, std::size_t i, bool fallback) {
    return arg(a, i).isNull() ? fallback : arg(a, i).truthy();
}

std::string textAt(Args a, std::size_t i) {
    return arg(a, i).isNull() ? std::string() : arg(a, i).toString();
}

// Something other than an array gives no names, for which getPropertyLoop returns null.
std::vector<std::string> namesOf(const Value& list) {
    std::vector<std::string> names;
    for (int i = 0; list.isArray() && i < list.length(); ++i)
        names.push_back(list.at(i).toString());
    return names;
}

} // namespace

// Entries that take Args read their arguments through the helpers above, so a call with too few
// arguments still works. The others declare typed parameters.
REFLECT(quarvlua::LuaUtils, "quarvlua.LuaUtils")
    .staticMethod("getTargetInstance", [] { return LuaUtils::getTargetInstance(); })
    .staticMethod("getObjectDirectly",
                  [](Args a) {
                      return LuaUtils::getObjectDirectly(textAt(a, 0), flagAt(a, 1, true),
                                                         flagAt(a, 2, false));
                  })
    .staticMethod("getPropertyLoop",
                  [](Args a) {
                      // The third argument defaults to true, so a script must pass false to get
                      // the value of the last segment and not its holder.
                      return LuaUtils::getPropertyLoop(namesOf(arg(a, 0)), flagAt(a, 1, true),
                                                       flagAt(a, 2, true), flagAt(a, 3, false));
                  })
    .staticMethod("getVarInArray",
                  [](Args a) {
                      return LuaUtils::getVarInArray(arg(a, 0), textAt(a, 1), flagAt(a, 2, false));
                  })
    .staticMethod("setVarInArray",
                  [](Args a) {
                      return LuaUtils::setVarInArray(arg(a, 0), textAt(a, 1), arg(a, 2), flagAt(a, 3, false));
                  })
    .staticMethod("getGroupStuff",
                  [](Args a) {
                      return LuaUtils::getGroupStuff(arg(a, 0), textAt(a, 1), flagAt(a, 2, false));
                  })
    .staticMethod("setGroupStuff",
                  [](Args a) {
                      LuaUtils::setGroupStuff(arg(a, 0), textAt(a, 1), arg(a, 2), flagAt(a, 3, false));
                      // setGroupStuff has no result, so the script gets an explicit null.
                      return Value();
                  })
    .staticMethod("getLowestCharacterGroup", [] { return LuaUtils::getLowestCharacterGroup(); })
    .staticMethod("isMap", [](const Value& v) { return LuaUtils::isMap(v); })
    .staticMethod("isOfTypes",
                  [](const Value& v, const Value& types) { return LuaUtils::isOfTypes(v, types); })
    .staticMethod("typeToString", [](int type) { return LuaUtils::typeToString(type); })
    .staticMethod("getTextObject", [](const std::string& name) { return LuaUtils::getTextObject(name); })
    .staticMethod("getTweenEaseByString",
                  [](Args a) {
                      return flixel::tweens::FlxEase::asValue(LuaUtils::getTweenEaseByString(textAt(a, 0)));
                  })
    .staticMethod("getTweenTypeByString", [](Args a) { return LuaUtils::getTweenTypeByString(textAt(a, 0)); })
    .staticMethod("blendModeFromString",
                  [](const std::string& blend) { return LuaUtils::blendModeFromString(blend); })
    .staticMethod("cameraFromString", [](const std::string& cam) { return LuaUtils::cameraFromString(cam); })
    .staticMethod("loadFrames", [](const core::Ref<flixel::FlxSprite>& sprite, const std::string& image,
                                   const std::string& type) { LuaUtils::loadFrames(sprite, image, type); })
    .staticMethod("addAnimByIndices",
                  [](Args a) {
                      // A missing or null rate becomes 24, while a 0 that was passed is kept.
                      return LuaUtils::addAnimByIndices(textAt(a, 0), textAt(a, 1), textAt(a, 2), arg(a, 3),
                                                        arg(a, 4).isNull() ? 24 : arg(a, 4).toFloat(),
                                                        flagAt(a, 5, false));
                  })
    .staticMethod("tweenPrepare", [](const std::string& tag,
                                     const std::string& vars) { return LuaUtils::tweenPrepare(tag, vars); })
    .staticMethod("getLuaTween", [](const Value& options) { return LuaUtils::getLuaTween(options); })
    .staticMethod("cancelTween", [](const std::string& tag) { LuaUtils::cancelTween(tag); })
    .staticMethod("cancelTimer", [](const std::string& tag) { LuaUtils::cancelTimer(tag); })
    .staticMethod("resetSpriteTag", [](const std::string& tag) { LuaUtils::resetSpriteTag(tag); })
    .staticMethod("resetTextTag", [](const std::string& tag) { LuaUtils::resetTextTag(tag); })
    .staticMethod("getModSetting", [](const std::string& saveTag, const std::string& modName) {
        return LuaUtils::getModSetting(saveTag, modName);
    });
