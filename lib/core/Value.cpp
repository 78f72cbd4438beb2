/*
 * Implements the scripts' dynamic value and the containers behind it. A Value holds numbers, type
 * pointers and parameterless enum values directly and points to a reference-counted payload for
 * strings, arrays, records, maps and functions, so copying a Value shares its payload and deepCopy
 * is needed for separate containers. Strings, records and maps report the memory they hold to
 * ScriptMemory and give it back when destroyed. Records and maps keep their entries in insertion
 * order, with a hash index of positions beside them that must be kept in step. Equality and hash
 * belong together, because map lookup relies on both.
 */
#include "Value.hpp"

#include "Error.hpp"
#include "Reflect.hpp"
#include "Std.hpp"
#include "StringTools.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <new>
#include <unordered_map>
#include <vector>

namespace core {

namespace {

constexpr std::size_t kRecordIndexFrom = 8; // below this, a linear search is faster

// enumParams returns a reference, so values without parameters share this one empty list.
const std::vector<Value>& noParams() {
    static const std::vector<Value> none;
    return none;
}

// Being noreturn lets an accessor such as asFloat end with this call and no return value.
[[noreturn]] void badCast() { throw Error(Error::InvalidCast); }

// The text form of a value, held to ScriptText::maxBytes. A container met again on the path being
// printed (an array holding itself) prints as "...", as does anything nested deeper than 32 levels,
// so a self-referencing value prints in one pass. A container shared by several branches prints
// in each, and the text stops at the limit, so no value prints forever or without bound.
class TextPrinter {
public:
    std::string out;

    // Appends up to the limit and sets full_ once something had to be cut. out never grows past
    // maxBytes, so the subtraction for room cannot wrap below zero. Text that fills the room
    // exactly does not set full_; the next non-empty piece does.
    void put(std::string_view s) {
        std::size_t room = ScriptText::maxBytes - out.size();
        if (s.size() <= room) {
            out += s;
            return;
        }
        // Cut on a character boundary, so the text stays valid UTF-8.
        std::size_t cut = room;
        while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
        out.append(s.substr(0, cut));
        full_ = true;
    }
    void put(char c) { put(std::string_view(&c, 1)); }

    // Writes one value by kind and goes through child for nested ones. Strings go in without
    // quotes, so ["a", 1] prints as [a,1]. The container loops test full_ before each item, so a
    // huge container stops soon after the limit instead of being walked to its end.
    void value(const Value& v) {
        if (full_) return;
        switch (v.kind()) {
        case Value::Kind::Null: put("null"); return;
        case Value::Kind::Bool: put(v.asBool() ? "true" : "false"); return;
        case Value::Kind::Int: put(std::to_string(v.asInt())); return;
        case Value::Kind::Float: {
            std::string f;
            Std::appendFloat(f, v.asFloat());
            put(f);
            return;
        }
        case Value::Kind::String: put(v.asString()); return;
        case Value::Kind::Array: {
            put('[');
            bool first = true;
            for (const Value& item : v.asArray().items) {
                if (full_) return;
                if (!first) put(',');
                first = false;
                child(v, item);
            }
            put(']');
            return;
        }
        case Value::Kind::Object: {
            const auto& entries = v.asObject().entries();
            // Without this case an empty object would print with both padding spaces between the
            // braces.
            if (entries.empty()) {
                put("{}");
                return;
            }
            put("{ ");
            bool first = true;
            for (const auto& [key, item] : entries) {
                if (full_) return;
                if (!first) put(", ");
                first = false;
                put(key);
                put(" : ");
                child(v, item);
            }
            put(" }");
            return;
        }
        case Value::Kind::Map: {
            put('{');
            bool first = true;
            for (const auto& [key, item] : v.asMap().entries()) {
                if (full_) return;
                if (!first) put(", ");
                first = false;
                child(v, key);
                put(" => ");
                child(v, item);
            }
            put('}');
            return;
        }
        case Value::Kind::Function: put(v.asFunction().toString()); return;
        case Value::Kind::Instance: put(v.asInstance()->toString()); return;
        case Value::Kind::Class: put(v.asClass()->name()); return;
        case Value::Kind::EnumType: put(v.asEnumType()->name()); return;
        case Value::Kind::Enum: {
            const EnumInfo* info = v.enumInfo();
            int index = v.enumIndex();
            // A missing type or an index outside the constructor list prints no name, just the
            // parameters if there are some.
            if (info && index >= 0 && index < static_cast<int>(info->constructors().size()))
                put(info->constructors()[index].name);
            const auto& params = v.enumParams();
            if (!params.empty()) {
                put('(');
                for (std::size_t i = 0; i < params.size(); ++i) {
                    if (i) put(',');
                    child(v, params[i]);
                }
                put(')');
            }
            return;
        }
        }
    }

private:
    // The parent is on path_ only while its child is printed, so path_ lists ancestors and not
    // everything seen, and siblings that share a container both print it. At the test the parent
    // is not on path_ yet, hence its separate comparison: an array holding only itself prints as
    // "[...]".
    void child(const Value& parent, const Value& v) {
        const Object* p = v.payload();
        bool container = v.isArray() || v.isObject() || v.isMap() || v.isEnum();
        if (path_.size() >= 32 ||
            (container && (p == parent.payload() || std::find(path_.begin(), path_.end(), p) != path_.end()))) {
            put("...");
            return;
        }
        path_.push_back(parent.payload());
        value(v);
        path_.pop_back();
    }

    std::vector<const Object*> path_; // the containers being printed, outermost first
    bool full_ = false;
};

// Copies containers through a list of pending work instead of recursing, so a value nested a
// million deep copies like a flat one. Each container is copied once (`seen`), which keeps shared
// parts shared and ends cycles; its items are filled in when its turn on the list comes.
class DeepCopier {
public:
    // The top copy is still empty when it is queued. The loop fills it through the shared payload,
    // so out shows the contents without being assigned again.
    Value copy(const Value& top) {
        Value out = copyOf(top);
        while (!pending_.empty()) {
            // Taken off the list before fill runs, because fill queues more work on the same list.
            auto [src, dst] = std::move(pending_.back());
            pending_.pop_back();
            fill(src, dst);
        }
        return out;
    }

private:
    // The copy of `v`: itself when it is not a container, else a new empty container (queued to be
    // filled) or the one made before for the same source.
    Value copyOf(const Value& v) {
        // Strings, functions and instances stay shared between source and copy. An enum value
        // without parameters has no payload to copy, so it counts as plain.
        const bool container = v.isArray() || v.isObject() || v.isMap() || (v.isEnum() && !v.enumParams().empty());
        if (!container) return v;
        auto found = seen_.find(v.payload());
        if (found != seen_.end()) return found->second;
        Value out;
        switch (v.kind()) {
        case Value::Kind::Array: out = Value::array(); break;
        case Value::Kind::Object: out = Value::object(); break;
        case Value::Kind::Map: out = v.asMap().emptyCopy(); break;
        default:
            // The parameter list gets its full size now, all Null, because fill writes into it by
            // position.
            out = Value::enumValue(v.enumInfo(), v.enumIndex(), std::vector<Value>(v.enumParams().size()));
            break;
        }
        // Registered while still empty, so a cycle leading back to this source finds the copy. For
        // an array that holds itself, fill then stores the copy inside the copy.
        seen_.emplace(v.payload(), out);
        pending_.push_back({v, out});
        return out;
    }

    void fill(const Value& src, const Value& dst) {
        switch (src.kind()) {
        case Value::Kind::Array: {
            const auto& items = src.asArray().items;
            auto& into = dst.asArray().items;
            into.reserve(items.size());
            for (const Value& item : items) into.push_back(copyOf(item));
            return;
        }
        case Value::Kind::Object:
            for (const auto& [key, item] : src.asObject().entries()) dst.asObject().set(key, copyOf(item));
            return;
        case Value::Kind::Map:
            // Keys are passed on as they are, so a container used as a key keeps its identity in
            // the copy.
            for (const auto& [key, item] : src.asMap().entries()) dst.asMap().set(key, copyOf(item));
            return;
        default: {
            const auto& params = src.enumParams();
            // enumParams gives read-only access, so the new payload is reached directly. The cast
            // holds because copyOf queues an enum value only when it has parameters.
            auto& into = static_cast<EnumData*>(dst.payload())->params;
            for (std::size_t i = 0; i < params.size(); ++i) into[i] = copyOf(params[i]);
            return;
        }
        }
    }

    std::unordered_map<const Object*, Value> seen_;
    std::vector<std::pair<Value, Value>> pending_; // source, its copy still to fill
};

} // namespace

// ---- construction ----------------------------------------------------------------

Value::Value(Object* p, Kind k) noexcept : kind_(p ? k : Kind::Null) {
    // With a null p the kind is already Null, so nothing is retained and no accessor reads the
    // pointer.
    u_.p = p;
    if (p) p->retain();
}

// A null C string becomes a Null value, whereas "" becomes an empty String.
Value::Value(const char* s) : Value(s ? Value(std::string(s)) : Value()) {}
Value::Value(std::string_view s) : Value(std::string(s)) {}
Value::Value(const std::string& s) : Value(std::string(s)) {}
// The other text constructors end up here. StringData counts the memory, but the length limit is
// not checked at this point; ScriptText::make does that before it calls this.
Value::Value(std::string&& s) : kind_(Kind::String) {
    u_.p = new StringData(std::move(s));
    u_.p->retain();
}
// Class and enum type values store a bare pointer without retaining it, so the info object has to
// outlive them.
Value::Value(const ClassInfo* cls) noexcept : kind_(cls ? Kind::Class : Kind::Null) { u_.cls = cls; }
Value::Value(const EnumInfo* e) noexcept : kind_(e ? Kind::EnumType : Kind::Null) { u_.en = e; }

Value& Value::operator=(const Value& o) noexcept {
    if (this != &o) {
        o.retainPayload();
        releasePayload();
        kind_ = o.kind_;
        flags_ = o.flags_;
        aux_ = o.aux_;
        u_ = o.u_;
    }
    return *this;
}

Value& Value::operator=(Value&& o) noexcept {
    if (this != &o) {
        releasePayload();
        kind_ = o.kind_;
        flags_ = o.flags_;
        aux_ = o.aux_;
        u_ = o.u_;
        o.kind_ = Kind::Null;
        o.flags_ = 0;
    }
    return *this;
}

Value Value::array() { return Value(make<ArrayData>()); }
Value Value::array(std::initializer_list<Value> items) { return Value(make<ArrayData>(std::vector<Value>(items))); }
Value Value::array(std::vector<Value> items) { return Value(make<ArrayData>(std::move(items))); }
Value Value::object() { return Value(make<RecordData>()); }
// Entries go through set, so a repeated key keeps its first position and takes its last value.
Value Value::object(std::initializer_list<std::pair<std::string, Value>> entries) {
    auto rec = make<RecordData>();
    for (const auto& [key, v] : entries) rec->set(key, v);
    return Value(rec);
}
Value Value::map(MapKeys keys) { return Value(make<MapData>(keys)); }
// String is just the starting key kind here; the first non-null key given to set decides the real
// one.
Value Value::mapKeyedByFirstKey() { return Value(make<MapData>(MapKeys::String, true)); }
Value Value::function(NativeFunction fn, std::string name) {
    // Widened to Callable first, because asFunction casts the stored pointer back to that type.
    return Value(Ref<Callable>(make<HostFunction>(std::move(fn), std::move(name))));
}

// Builds an enum value in one of two forms. Without parameters it stores the type pointer directly
// and allocates no payload; with parameters flags_ is 1 and the payload holds both type and
// parameters. Code that reads the union must check the form first, as enumInfo and enumParams do.
// The constructor index sits in aux_ either way, and a null info gives Null.
Value Value::enumValue(const EnumInfo* info, int index, std::vector<Value> params) {
    Value v;
    if (!info) return v;
    v.kind_ = Kind::Enum;
    v.aux_ = index;
    if (params.empty()) {
        v.u_.en = info;
    } else {
        v.flags_ = 1;
        v.u_.p = new EnumData(info, std::move(params));
        v.u_.p->retain();
    }
    return v;
}

const char* Value::kindName(Kind k) noexcept {
    switch (k) {
    case Kind::Null: return "Null";
    case Kind::Bool: return "Bool";
    case Kind::Int: return "Int";
    case Kind::Float: return "Float";
    case Kind::String: return "String";
    case Kind::Array: return "Array";
    case Kind::Object: return "Object";
    case Kind::Map: return "Map";
    case Kind::Function: return "Function";
    case Kind::Instance: return "Instance";
    case Kind::Class: return "Class";
    case Kind::Enum: return "Enum";
    case Kind::EnumType: return "EnumType";
    }
    return "Unknown";
}

// ---- accessors --------------------------------------------------------------------

bool Value::isWholeNumber() const noexcept {
    if (kind_ == Kind::Int) return true;
    if (kind_ != Kind::Float) return false;
    double f = u_.f;
    // The bounds are those of a 32-bit Int: 3.0 passes, 2.5 fails on trunc and 2147483648.0 fails
    // on the upper bound.
    return std::isfinite(f) && std::trunc(f) == f && f >= -2147483648.0 && f <= 2147483647.0;
}

bool Value::asBool() const {
    if (kind_ != Kind::Bool) badCast();
    return u_.b;
}
std::int32_t Value::asInt() const {
    if (kind_ != Kind::Int) badCast();
    return u_.i;
}
// An Int widens without loss, as a double holds each 32-bit integer exactly. asInt does not go the
// other way and throws on a Float, even on 3.0.
double Value::asFloat() const {
    if (kind_ == Kind::Float) return u_.f;
    if (kind_ == Kind::Int) return u_.i;
    badCast();
}
const std::string& Value::asString() const {
    if (kind_ != Kind::String) badCast();
    return static_cast<const StringData*>(u_.p)->text;
}
// Const covers the handle, not the payload: the returned array is the one that copies of this
// value share, so a change shows through all of them. asObject and asMap work the same way.
ArrayData& Value::asArray() const {
    if (kind_ != Kind::Array) badCast();
    return *static_cast<ArrayData*>(u_.p);
}
RecordData& Value::asObject() const {
    if (kind_ != Kind::Object) badCast();
    return *static_cast<RecordData*>(u_.p);
}
MapData& Value::asMap() const {
    if (kind_ != Kind::Map) badCast();
    return *static_cast<MapData*>(u_.p);
}
Callable& Value::asFunction() const {
    if (kind_ != Kind::Function) badCast();
    return *static_cast<Callable*>(u_.p);
}
Object* Value::asInstance() const {
    if (kind_ != Kind::Instance) badCast();
    return u_.p;
}
const ClassInfo* Value::asClass() const {
    if (kind_ != Kind::Class) badCast();
    return u_.cls;
}
const EnumInfo* Value::asEnumType() const {
    if (kind_ != Kind::EnumType) badCast();
    return u_.en;
}

// Unlike asInt this does not throw on other kinds. Text is not parsed, so the string "12" gives
// the fallback, as do Null and containers.
std::int32_t Value::toInt(std::int32_t fallback) const noexcept {
    switch (kind_) {
    case Kind::Int: return u_.i;
    case Kind::Float: return Std::int_(u_.f);
    case Kind::Bool: return u_.b ? 1 : 0;
    default: return fallback;
    }
}

double Value::toFloat(double fallback) const noexcept {
    switch (kind_) {
    case Kind::Int: return u_.i;
    case Kind::Float: return u_.f;
    case Kind::Bool: return u_.b ? 1.0 : 0.0;
    default: return fallback;
    }
}

// Zero, NaN, Null, false and the empty string count as false. An empty array or map is still true,
// since containers are not looked into.
bool Value::truthy() const noexcept {
    switch (kind_) {
    case Kind::Null: return false;
    case Kind::Bool: return u_.b;
    case Kind::Int: return u_.i != 0;
    case Kind::Float: return u_.f != 0.0 && !std::isnan(u_.f);
    case Kind::String: return !static_cast<const StringData*>(u_.p)->text.empty();
    default: return true;
    }
}

std::string Value::toString() const {
    // A string value is returned whole; the printer and its length limit serve the other kinds.
    if (kind_ == Kind::String) return static_cast<const StringData*>(u_.p)->text;
    TextPrinter printer;
    printer.value(*this);
    // The move is spelled out because a member of a local object is not moved by a plain return.
    return std::move(printer.out);
}

// ---- script text -------------------------------------------------------------------

namespace {
// Total capacity of the live strings at or above countedFrom. Relaxed ordering is enough, since
// the number guards no other data.
std::atomic<std::size_t> liveLargeText{0};

// What a string really holds is its capacity, which a builder may have grown past its length.
std::size_t heldBy(const std::string& text) noexcept {
    return ScriptMemory::block(sizeof(StringData)) + ScriptMemory::textBytes(text);
}
} // namespace

// The body measures the member text, because s has already been moved from. The destructor works
// out the same sum again, so text must keep its capacity in between or the totals drift.
StringData::StringData(std::string s) : text(std::move(s)) {
    ScriptMemory::take(heldBy(text));
    if (text.capacity() >= ScriptText::countedFrom)
        liveLargeText.fetch_add(text.capacity(), std::memory_order_relaxed);
}

StringData::~StringData() {
    ScriptMemory::give(heldBy(text));
    if (text.capacity() >= ScriptText::countedFrom)
        liveLargeText.fetch_sub(text.capacity(), std::memory_order_relaxed);
}

// Checks a text by size before it becomes a value. The extra byte is the closing zero. The sum
// includes a separate block for the characters even when a short text would fit inside the string
// object, so it errs on the high side.
void ScriptText::admit(std::size_t bytes) {
    if (bytes > maxBytes) throw Error(tooLongMessage);
    ScriptMemory::admit(ScriptMemory::block(sizeof(StringData)) + ScriptMemory::block(bytes + 1));
}

Value ScriptText::make(std::string s) {
    admit(s.size());
    return Value(std::move(s));
}

namespace {
// Calls piece(start, length) for each piece of `s` cut at `separator`.
template <class F> void eachPiece(std::string_view s, std::string_view separator, F&& piece) {
    // An empty separator cuts between characters, so empty text gives no piece at all. decodeUtf8
    // moves i past one character, which makes i - start its length in bytes, 2 for "é".
    if (separator.empty()) {
        for (std::size_t i = 0; i < s.size();) {
            const std::size_t start = i;
            StringTools::decodeUtf8(s, i);
            piece(start, i - start);
        }
        return;
    }
    std::size_t start = 0;
    for (std::size_t at = s.find(separator); at != std::string_view::npos; at = s.find(separator, start)) {
        piece(start, at - start);
        // The search resumes behind the separator, so matches do not overlap: "aaa" by "aa" gives
        // "" and "a".
        start = at + separator.size();
    }
    // What follows the last separator is a piece too, even when empty, so n separators give n + 1
    // pieces and "" by "," gives one empty piece.
    piece(start, s.size() - start);
}
} // namespace

Value ScriptText::split(std::string_view s, std::string_view separator) {
    // Measured first: each piece costs its slot, its string and its text, and all must fit.
    std::size_t pieces = 0, bytes = 0;
    eachPiece(s, separator, [&](std::size_t, std::size_t length) {
        ++pieces;
        // Text of up to 15 bytes is taken to fit inside the string object, so only a longer piece
        // adds a block, of its length plus the closing zero.
        bytes += sizeof(Value) + ScriptMemory::block(sizeof(StringData)) +
                 (length > 15 ? ScriptMemory::block(length + 1) : 0);
    });
    ScriptMemory::admit(bytes);
    std::vector<Value> out;
    // The first pass cut the text in the same way, so its count is exact and the list does not
    // grow while being filled.
    out.reserve(pieces);
    eachPiece(s, separator,
              [&](std::size_t start, std::size_t length) { out.emplace_back(s.substr(start, length)); });
    return Value::array(std::move(out));
}

// Leaves out strings below countedFrom, so this is not the total of all text.
std::size_t ScriptText::liveBytes() noexcept { return liveLargeText.load(std::memory_order_relaxed); }

const EnumInfo* Value::enumInfo() const noexcept {
    if (kind_ != Kind::Enum) return nullptr;
    // flags_ tells which member of the union is in use: the payload, or the type pointer itself.
    return flags_ ? static_cast<const EnumData*>(u_.p)->info : u_.en;
}
int Value::enumIndex() const noexcept { return kind_ == Kind::Enum ? aux_ : -1; }
const std::vector<Value>& Value::enumParams() const noexcept {
    if (kind_ == Kind::Enum && flags_) return static_cast<const EnumData*>(u_.p)->params;
    return noParams();
}

// ---- records ---------------------------------------------------------------------

const Value* Value::find(std::string_view key) const noexcept {
    // The result points into the container's own entries, so adding or removing an entry can leave
    // it dangling. get copies the value out instead.
    if (kind_ == Kind::Object) return static_cast<const RecordData*>(u_.p)->find(key);
    if (kind_ == Kind::Map && static_cast<const MapData*>(u_.p)->keyKind() == MapKeys::String)
        return static_cast<const MapData*>(u_.p)->findText(key);
    return nullptr;
}

Value Value::get(std::string_view key) const {
    const Value* v = find(key);
    // A missing key and a key that holds Null both come back as Null; has tells them apart.
    return v ? *v : Value();
}

bool Value::has(std::string_view key) const noexcept { return find(key) != nullptr; }

// Other kinds, and maps with another key kind, are left alone without an error. A map still
// waiting for its first key passes the test as well, since it starts out as String, and this call
// then fixes it to string keys.
void Value::set(std::string_view key, Value v) const {
    if (kind_ == Kind::Object) static_cast<RecordData*>(u_.p)->set(key, std::move(v));
    else if (kind_ == Kind::Map && static_cast<MapData*>(u_.p)->keyKind() == MapKeys::String)
        static_cast<MapData*>(u_.p)->set(Value(key), std::move(v));
}

bool Value::remove(std::string_view key) const {
    if (kind_ == Kind::Object) return static_cast<RecordData*>(u_.p)->remove(key);
    if (kind_ == Kind::Map && static_cast<MapData*>(u_.p)->keyKind() == MapKeys::String)
        return static_cast<MapData*>(u_.p)->remove(Value(key));
    return false;
}

std::vector<std::string> Value::keys() const {
    if (kind_ == Kind::Object) return static_cast<const RecordData*>(u_.p)->keys();
    std::vector<std::string> out;
    if (kind_ == Kind::Map) {
        // Keys are turned into text, so an Int key 5 is listed as "5", although get and has will
        // not find it by that text.
        for (const auto& [key, v] : static_cast<const MapData*>(u_.p)->entries()) out.push_back(key.toString());
    }
    return out;
}

// ---- arrays ----------------------------------------------------------------------

int Value::length() const noexcept {
    switch (kind_) {
    case Kind::Array: return static_cast<int>(static_cast<const ArrayData*>(u_.p)->items.size());
    case Kind::Object: return static_cast<int>(static_cast<const RecordData*>(u_.p)->size());
    case Kind::Map: return static_cast<int>(static_cast<const MapData*>(u_.p)->size());
    case Kind::String: {
        int n = 0;
        // Counts the bytes that start a character and skips continuation bytes, whose top two bits
        // are 10. "é" is stored as C3 A9 and counts once.
        for (unsigned char c : static_cast<const StringData*>(u_.p)->text)
            if ((c & 0xC0) != 0x80) ++n;
        return n;
    }
    default: return 0;
    }
}

Value Value::at(int index) const {
    if (kind_ != Kind::Array || index < 0) return {};
    const auto& items = static_cast<const ArrayData*>(u_.p)->items;
    // Reading past the end gives Null and leaves the array as it is, whereas setAt grows it.
    return static_cast<std::size_t>(index) < items.size() ? items[index] : Value();
}

void Value::setAt(int index, Value v) const {
    if (kind_ != Kind::Array || index < 0) return;
    auto& items = static_cast<ArrayData*>(u_.p)->items;
    // The gap is filled with Null: setting index 5 in an array of 2 makes the length 6, with 2 to
    // 4 Null. v is a by-value parameter, so a value copied from this same array survives the move
    // of its storage.
    if (static_cast<std::size_t>(index) >= items.size()) items.resize(static_cast<std::size_t>(index) + 1);
    items[index] = std::move(v);
}

void Value::push(Value v) const {
    if (kind_ == Kind::Array) static_cast<ArrayData*>(u_.p)->items.push_back(std::move(v));
}

// ---- calls -----------------------------------------------------------------------

Value Value::call(Args args) const {
    if (kind_ == Kind::Function) return static_cast<Callable*>(u_.p)->call(args);
    // Calling Null raises the null reference error; the remaining kinds are named in the message
    // below.
    if (kind_ == Kind::Null) throw Error(Error::NullObjectReference);
    throw Error(std::string("Cannot call a value of type ") + kindName(kind_));
}

Value Value::operator()(std::initializer_list<Value> args) const { return call(Args(args.begin(), args.size())); }

// ---- equality, hashing, copies -------------------------------------------------

// Enum values compare by constructor and parameters, which may be enum values again, as deep as a
// script cares to nest them: the pairs still to compare wait on a list instead of the stack.
bool Value::enumsEqual(const Value& a, const Value& b) noexcept {
    // Compares type, constructor index and parameter count. The loop below relies on the equal
    // counts when it uses one i for both lists.
    auto sameHead = [](const Value& x, const Value& y) {
        return x.enumInfo() == y.enumInfo() && x.aux_ == y.aux_ && x.enumParams().size() == y.enumParams().size();
    };
    if (!sameHead(a, b)) return false;
    // The payload pointers may be compared only when there are parameters, as without them the
    // union holds the type pointer. Two handles on one payload count as equal without a look
    // inside.
    if (a.enumParams().empty() || a.u_.p == b.u_.p) return true;
    // The function is noexcept, so a failed growth of the list has to be caught here; the answer
    // is then unequal.
    try {
        // Plain pointers are enough, because a and b keep all the nested parameters alive during
        // the comparison.
        std::vector<std::pair<const Value*, const Value*>> pending{{&a, &b}};
        while (!pending.empty()) {
            auto [x, y] = pending.back();
            pending.pop_back();
            const auto& px = x->enumParams();
            const auto& py = y->enumParams();
            for (std::size_t i = 0; i < px.size(); ++i) {
                const Value& p = px[i];
                const Value& q = py[i];
                // Only pairs of enum values are queued. Other pairs go to operator==, which does
                // not call back into this function for them, so the stack stays flat.
                if (p.kind_ == Kind::Enum && q.kind_ == Kind::Enum) {
                    if (!sameHead(p, q)) return false;
                    if (!p.enumParams().empty() && p.u_.p != q.u_.p) pending.push_back({&p, &q});
                } else if (!(p == q)) {
                    return false;
                }
            }
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool operator==(const Value& a, const Value& b) noexcept {
    using K = Value::Kind;
    // Numbers compare by value across kinds, so Int 3 equals Float 3.0, and hash has to agree with
    // that. NaN equals no number, not even itself.
    if (a.isNumber() && b.isNumber()) {
        if (a.kind_ == K::Int && b.kind_ == K::Int) return a.u_.i == b.u_.i;
        return a.toFloat() == b.toFloat();
    }
    if (a.kind_ != b.kind_) return false;
    switch (a.kind_) {
    case K::Null: return true;
    case K::Bool: return a.u_.b == b.u_.b;
    case K::String:
        return a.u_.p == b.u_.p ||
               static_cast<const StringData*>(a.u_.p)->text == static_cast<const StringData*>(b.u_.p)->text;
    case K::Class: return a.u_.cls == b.u_.cls;
    case K::EnumType: return a.u_.en == b.u_.en;
    case K::Enum: return Value::enumsEqual(a, b);
    // Containers, functions and instances compare by identity: two separate arrays with the same
    // items are not equal.
    default: return a.u_.p == b.u_.p;
    }
}

// Values that compare equal must hash alike, or the map index would miss keys. A change to
// operator== therefore needs a matching look here.
std::size_t Value::hash() const noexcept {
    switch (kind_) {
    case Kind::Null: return 0;
    case Kind::Bool: return u_.b ? 1 : 2;
    case Kind::Int: return std::hash<long long>{}(u_.i);
    // The bound of 9.2e18 keeps the cast within long long, which ends near 9.22e18. 3.0 hashes as
    // the integer 3, while 2.5, NaN and infinity use the hash for doubles.
    case Kind::Float: {
        // Equal to an Int when whole, so hash it the same way.
        if (std::isfinite(u_.f) && std::trunc(u_.f) == u_.f && std::fabs(u_.f) < 9.2e18)
            return std::hash<long long>{}(static_cast<long long>(u_.f));
        return std::hash<double>{}(u_.f);
    }
    // The standard library gives string and string_view the same hash for the same text, which
    // suits lookups by plain text such as findText.
    case Kind::String: return std::hash<std::string>{}(static_cast<const StringData*>(u_.p)->text);
    case Kind::Class: return std::hash<const void*>{}(u_.cls);
    case Kind::EnumType: return std::hash<const void*>{}(u_.en);
    // Parameters are left out, so enum values that differ only there collide and are told apart by
    // equality.
    case Kind::Enum: return std::hash<const void*>{}(enumInfo()) * 31 + static_cast<std::size_t>(aux_);
    default: return std::hash<const void*>{}(u_.p);
    }
}

Value Value::deepCopy() const { return DeepCopier().copy(*this); }

// ---- RecordData ------------------------------------------------------------------

namespace {
// What a hash index keeps per entry beside the entry itself: its node (next link, key, position,
// cached hash) and a bucket.
constexpr std::size_t indexNodeBytes(std::size_t key) noexcept {
    // The four parts of the node share one block, and the last 8 is the bucket's pointer. A
    // 32-byte key gives block(56) + 8.
    return ScriptMemory::block(8 + key + 8 + 8) + 8;
}
} // namespace

RecordData::RecordData() noexcept : counted_(ScriptMemory::block(sizeof(RecordData))) {
    ScriptMemory::take(counted_);
}

RecordData::~RecordData() { ScriptMemory::give(counted_); }

// Keys are counted twice when indexed, since the index keeps its own copy.
void RecordData::settle() noexcept {
    // Has to run after a change in entries or index. counted_ remembers the last figure reported,
    // so resize gets the old and the new one and the destructor gives back that same amount.
    // Capacity is used instead of size, because spare room is held as well.
    std::size_t now = ScriptMemory::block(sizeof(RecordData)) +
                      ScriptMemory::block(entries_.capacity() * sizeof(entries_[0])) + keyBytes_;
    if (!index_.empty()) now += index_.size() * indexNodeBytes(sizeof(std::string)) + keyBytes_;
    ScriptMemory::resize(counted_, now);
    counted_ = now;
}

const Value* RecordData::find(std::string_view key) const noexcept {
    // An empty index means a small record, not an empty one, so the search falls back to walking
    // the entries.
    if (!index_.empty()) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    for (const auto& e : entries_)
        if (e.first == key) return &e.second;
    return nullptr;
}

Value* RecordData::find(std::string_view key) noexcept {
    return const_cast<Value*>(static_cast<const RecordData*>(this)->find(key));
}

// Overwrites in place or appends, so keys stay unique and in the order they were first set. The
// ninth entry makes reindex build the index over all nine; after that each new entry adds just its
// own position.
void RecordData::set(std::string_view key, Value v) {
    if (Value* slot = find(key)) {
        *slot = std::move(v);
        return;
    }
    entries_.emplace_back(std::string(key), std::move(v));
    keyBytes_ += ScriptMemory::textBytes(entries_.back().first);
    if (!index_.empty()) index_.emplace(entries_.back().first, entries_.size() - 1);
    else if (entries_.size() > kRecordIndexFrom) reindex();
    settle();
}

bool RecordData::remove(std::string_view key) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->first == key) {
            keyBytes_ -= ScriptMemory::textBytes(it->first);
            entries_.erase(it);
            // Entries behind the erased one have moved forward, so their indexed positions are
            // stale. The rebuild also drops the index when eight entries are left.
            reindex();
            settle();
            return true;
        }
    }
    return false;
}

std::vector<std::string> RecordData::keys() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_) out.push_back(e.first);
    return out;
}

void RecordData::clear() {
    entries_.clear();
    index_.clear();
    keyBytes_ = 0;
    settle();
}

void RecordData::reindex() {
    index_.clear();
    // The index must stay empty at this size, since find and set take an empty index as the sign
    // for linear search.
    if (entries_.size() <= kRecordIndexFrom) return;
    for (std::size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].first, i);
}

// ---- MapData ---------------------------------------------------------------------

MapData::MapData(Value::MapKeys keys, bool keysFromFirst) noexcept
    : keys_(keys), keysOpen_(keysFromFirst), counted_(ScriptMemory::block(sizeof(MapData))) {
    ScriptMemory::take(counted_);
}

MapData::~MapData() { ScriptMemory::give(counted_); }

void MapData::settle() noexcept {
    // Texts used as keys or values are not added here, since each StringData reports its own
    // memory.
    const std::size_t now = ScriptMemory::block(sizeof(MapData)) +
                            ScriptMemory::block(entries_.capacity() * sizeof(entries_[0])) +
                            index_.size() * indexNodeBytes(sizeof(Value)) + index_.bucket_count() * 8;
    ScriptMemory::resize(counted_, now);
    counted_ = now;
}

bool MapData::KeyEq::operator()(const Value& a, const Value& b) const noexcept { return a == b; }

// Null fits no map. An Object map takes any other value, numbers and strings included.
bool MapData::keyFits(const Value& key) const noexcept {
    switch (keys_) {
    case Value::MapKeys::String: return key.isString();
    case Value::MapKeys::Int: return key.isInt();
    case Value::MapKeys::Object: return !key.isNull();
    }
    return false;
}

// A key of the wrong kind is simply not found, whereas set throws InvalidCast for it.
const Value* MapData::find(const Value& key) const noexcept {
    if (!keyFits(key)) return nullptr;
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
}

const Value* MapData::findText(std::string_view key) const noexcept {
    if (keys_ != Value::MapKeys::String) return nullptr;
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
}

Value MapData::get(const Value& key) const {
    const Value* v = find(key);
    return v ? *v : Value();
}

// Takes over the key kind and whether it is still open, so the copy of an unused map can still
// settle on its first key.
Value MapData::emptyCopy() const { return Value(make<MapData>(keys_, keysOpen_)); }

void MapData::set(const Value& key, Value v) {
    // The first non-null key fixes the kind, and clear does not reopen it. A Float or Bool key
    // makes this an Object map. A Null key leaves the map open and then fails the keyFits test.
    if (keysOpen_ && !key.isNull()) {
        keys_ = key.isInt()      ? Value::MapKeys::Int
                : key.isString() ? Value::MapKeys::String
                                 : Value::MapKeys::Object;
        keysOpen_ = false;
    }
    if (!keyFits(key)) throw Error(Error::InvalidCast);
    auto it = index_.find(key);
    if (it != index_.end()) {
        // Overwriting changes neither the position nor the number of entries, so the index and the
        // memory count stay as they are.
        entries_[it->second].second = std::move(v);
        return;
    }
    entries_.emplace_back(key, std::move(v));
    // The entry just appended is the last one, so its position is size - 1; this line has to
    // follow the append.
    index_.emplace(key, entries_.size() - 1);
    settle();
}

bool MapData::remove(const Value& key) {
    if (!keyFits(key)) return false;
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    // Read before the erase, which invalidates the iterator.
    std::size_t at = it->second;
    index_.erase(it);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
    // Positions behind the gap drop by one: removing entry 1 of 4 turns 2 and 3 into 1 and 2. The
    // whole index is walked, so the cost of a removal grows with the map.
    for (auto& [k, i] : index_)
        if (i > at) --i;
    settle();
    return true;
}

void MapData::clear() {
    entries_.clear();
    index_.clear();
    // Clearing does not give up the entry list's capacity, so settle goes on counting that room.
    settle();
}

// ---- Callable --------------------------------------------------------------------

std::string Callable::toString() const {
    std::string n = name();
    return n.empty() ? "<function>" : "<function " + n + ">";
}

} // namespace core
