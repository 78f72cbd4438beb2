#pragma once

#include "Object.hpp"
#include "ScriptMemory.hpp"

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace core {

class ClassInfo;
class EnumInfo;
class Value;
class ArrayData;
class RecordData;
class MapData;
class Callable;

// Arguments of a call: a view, so callers can pass a small array or a vector.
using Args = std::span<const Value>;
using NativeFunction = std::function<Value(Args)>;

// The dynamic value every script host, JSON record, save and reflection call
// passes around. 16 bytes; null, bool, int, float, class and plain enum values
// live inline, everything else is a counted pointer, so copies are cheap.
// Arrays, records, maps and functions are shared: a copy refers to the same
// data (use deepCopy for an independent one).
class Value {
public:
    // How deep containers may nest where the game walks a value whole to write it out: the JSON
    // printer and the save files. A save nested deeper is refused by its writer and its reader
    // alike, so what is written always reads back. Copies and comparisons take any depth, without
    // recursing.
    static constexpr int maxDepth = 200;

    enum class Kind : std::uint8_t {
        Null,
        Bool,
        Int,      // 32-bit, wraps
        Float,    // double
        String,   // UTF-8, immutable, shared
        Array,    // shared std::vector<Value>
        Object,   // shared anonymous record: insertion-ordered text -> Value
        Map,      // shared map keyed by strings, ints or object identity
        Function, // callable with an argument list
        Instance, // Ref<core::Object>
        Class,    // const ClassInfo*
        Enum,     // enum value: EnumInfo + constructor index + optional params
        EnumType, // const EnumInfo* (what Type.resolveEnum gives)
    };
    enum class MapKeys : std::uint8_t { String, Int, Object };

    Value() noexcept : kind_(Kind::Null) { u_.p = nullptr; }
    Value(std::nullptr_t) noexcept : Value() {}
    Value(bool b) noexcept : kind_(Kind::Bool) { u_.b = b; }
    // Any integer becomes Int, wrapping to 32 bits like the data model's ints.
    template <std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char>)
    Value(T i) noexcept : kind_(Kind::Int) {
        u_.i = static_cast<std::int32_t>(static_cast<std::uint32_t>(i));
    }
    template <std::floating_point T> Value(T f) noexcept : kind_(Kind::Float) { u_.f = static_cast<double>(f); }
    Value(const char* s);
    Value(std::string_view s);
    Value(const std::string& s);
    Value(std::string&& s);
    Value(const ClassInfo* cls) noexcept;
    Value(const EnumInfo* enumType) noexcept;
    // An object reference; a null Ref gives a null Value.
    // Refs to the payload classes below give their own kinds (Array, Object,
    // Map, Function); any other object gives an Instance.
    template <class T>
        requires std::derived_from<T, Object>
    Value(const Ref<T>& r) noexcept : Value(static_cast<Object*>(r.get()), kindFor<T>()) {}

    Value(const Value& o) noexcept : kind_(o.kind_), flags_(o.flags_), aux_(o.aux_), u_(o.u_) { retainPayload(); }
    Value(Value&& o) noexcept : kind_(o.kind_), flags_(o.flags_), aux_(o.aux_), u_(o.u_) {
        o.kind_ = Kind::Null;
        o.flags_ = 0;
    }
    Value& operator=(const Value& o) noexcept;
    Value& operator=(Value&& o) noexcept;
    ~Value() { releasePayload(); }

    // Factories for the shared kinds.
    static Value array();
    static Value array(std::initializer_list<Value> items);
    static Value array(std::vector<Value> items);
    static Value object();
    static Value object(std::initializer_list<std::pair<std::string, Value>> entries);
    static Value map(MapKeys keys = MapKeys::String);
    // A map whose key kind is that of the first key stored (a script's `new Map()` with no type);
    // until then it reads as an empty String-keyed map.
    static Value mapKeyedByFirstKey();
    static Value function(NativeFunction fn, std::string name = {});
    static Value enumValue(const EnumInfo* info, int index, std::vector<Value> params = {});

    Kind kind() const noexcept { return kind_; }
    // The kind's name as the data model spells it ("Int", "Float", "Null"...).
    static const char* kindName(Kind k) noexcept;

    bool isNull() const noexcept { return kind_ == Kind::Null; }
    bool isBool() const noexcept { return kind_ == Kind::Bool; }
    bool isInt() const noexcept { return kind_ == Kind::Int; }
    bool isFloat() const noexcept { return kind_ == Kind::Float; }
    bool isNumber() const noexcept { return kind_ == Kind::Int || kind_ == Kind::Float; }
    // An Int, or a Float with no fractional part that fits in 32 bits.
    bool isWholeNumber() const noexcept;
    bool isString() const noexcept { return kind_ == Kind::String; }
    bool isArray() const noexcept { return kind_ == Kind::Array; }
    bool isObject() const noexcept { return kind_ == Kind::Object; }
    bool isMap() const noexcept { return kind_ == Kind::Map; }
    bool isFunction() const noexcept { return kind_ == Kind::Function; }
    bool isInstance() const noexcept { return kind_ == Kind::Instance; }
    bool isClass() const noexcept { return kind_ == Kind::Class; }
    bool isEnum() const noexcept { return kind_ == Kind::Enum; }
    bool isEnumType() const noexcept { return kind_ == Kind::EnumType; }

    // Checked accessors: throw Error("Invalid Cast") on the wrong kind.
    bool asBool() const;
    std::int32_t asInt() const;
    double asFloat() const; // Int or Float
    const std::string& asString() const;
    ArrayData& asArray() const;
    RecordData& asObject() const;
    MapData& asMap() const;
    Callable& asFunction() const;
    Object* asInstance() const; // the raw object (not null)
    const ClassInfo* asClass() const;
    const EnumInfo* asEnumType() const;

    // Lenient conversions, never throwing. toInt truncates floats toward zero
    // and saturates (NaN gives 0); bools give 0/1; anything else gives `fallback`.
    std::int32_t toInt(std::int32_t fallback = 0) const noexcept;
    double toFloat(double fallback = 0.0) const noexcept;
    // Truthiness: null, false, 0, NaN and "" are false; everything else true.
    bool truthy() const noexcept;
    // The text form Std.string prints.
    std::string toString() const;

    // The object of an Instance as T (null when absent or of another type).
    template <class T> Ref<T> instance() const noexcept {
        if (kind_ != Kind::Instance) return {};
        return Ref<T>(dynamic_cast<T*>(u_.p));
    }
    Ref<Object> instanceRef() const noexcept {
        return kind_ == Kind::Instance ? Ref<Object>(u_.p) : Ref<Object>();
    }
    // The counted payload of any shared kind (null for inline kinds).
    Object* payload() const noexcept { return isCounted() ? u_.p : nullptr; }

    // Enum values.
    const EnumInfo* enumInfo() const noexcept;
    int enumIndex() const noexcept; // -1 when not an enum value
    const std::vector<Value>& enumParams() const noexcept;

    // Records (and string-keyed maps for get/has). Reading an absent key or a
    // key of a non-record gives null; writing to a non-record does nothing.
    Value get(std::string_view key) const;
    const Value* find(std::string_view key) const noexcept;
    bool has(std::string_view key) const noexcept;
    void set(std::string_view key, Value v) const;
    bool remove(std::string_view key) const;
    std::vector<std::string> keys() const;

    // Arrays. Out-of-range reads give null; writes past the end grow the array
    // with nulls. length() also answers strings (code points), records and maps.
    int length() const noexcept;
    Value at(int index) const;
    void setAt(int index, Value v) const;
    void push(Value v) const;

    // Calls a Function; throws Error when this is not callable.
    Value call(Args args) const;
    Value operator()(std::initializer_list<Value> args) const;

    // Haxe-like equality: Int 1 == Float 1.0, strings by content, enums by
    // constructor and parameters, everything shared by identity.
    friend bool operator==(const Value& a, const Value& b) noexcept;

    // Independent copy of arrays, records and maps (nested ones too, sharing
    // preserved); instances, functions and strings are shared. Any depth: it
    // works through a list of its own, not the native stack.
    Value deepCopy() const;

    // Hash consistent with ==, for object-keyed maps and script hosts.
    std::size_t hash() const noexcept;

private:
    static bool enumsEqual(const Value& a, const Value& b) noexcept;
    Value(Object* p, Kind k) noexcept;
    template <class T> static constexpr Kind kindFor() noexcept;
    bool isCounted() const noexcept {
        return kind_ >= Kind::String && kind_ <= Kind::Instance ? true : (kind_ == Kind::Enum && flags_ != 0);
    }
    void retainPayload() const noexcept {
        if (isCounted()) u_.p->retain();
    }
    void releasePayload() const noexcept {
        if (isCounted()) u_.p->release();
    }

    Kind kind_;
    std::uint8_t flags_ = 0; // Enum: 1 when params live in an EnumData payload
    std::int32_t aux_ = 0;   // Enum: constructor index
    union {
        bool b;
        std::int32_t i;
        double f;
        Object* p;
        const ClassInfo* cls;
        const EnumInfo* en;
    } u_;
};

// ---- payloads of the shared kinds -------------------------------------

class StringData final : public Object {
public:
    explicit StringData(std::string s);
    ~StringData() override;
    const std::string text;
};

// How much text scripts may build. One string holds at most `maxBytes`; every string counts
// against the budget of all scripts together (core::ScriptMemory). Each builder scripts reach
// (concatenation, join, replace, padding, the String methods, printing, file reads) asks `admit`
// before it makes a string, so a doubling loop or a hoard of big strings ends in a script error
// instead of exhausting memory.
class ScriptText {
public:
    static constexpr std::size_t maxBytes = std::size_t{16} << 20;
    static constexpr std::size_t budgetBytes = ScriptMemory::budgetBytes;
    static constexpr std::size_t countedFrom = 4096;
    static constexpr const char* tooLongMessage = "String too long";
    static constexpr const char* budgetMessage = ScriptMemory::message;

    // Throws Error(tooLongMessage) for more than maxBytes, and Error(budgetMessage) when a new
    // string of this size does not fit in the budget.
    static void admit(std::size_t bytes);
    // admit, then the value.
    static Value make(std::string s);
    // `s` cut at each `separator` (an empty one cuts between characters), admitted as a whole
    // before any piece is made: the pieces, their strings and the array.
    static Value split(std::string_view s, std::string_view separator);
    // Bytes of the large strings (countedFrom bytes or more) alive now.
    static std::size_t liveBytes() noexcept;
};

// The elements of a core array: a vector whose start can move, so that taking the first element
// (the game's note queue, a script's shift()) costs the same however long the list is. The
// elements stay contiguous; the storage compacts itself once the skipped front outgrows the
// live part, so each front removal is paid once, amortized.
class ArrayItems {
public:
    using value_type = Value;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = Value&;
    using const_reference = const Value&;
    using pointer = Value*;
    using const_pointer = const Value*;
    using iterator = Value*;
    using const_iterator = const Value*;
    using reverse_iterator = std::reverse_iterator<iterator>;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;

    ArrayItems() = default;
    ArrayItems(std::vector<Value> v) : store_(std::move(v)) { settle(); }
    ArrayItems(std::initializer_list<Value> v) : store_(v) { settle(); }
    explicit ArrayItems(size_type n, const Value& v = Value()) : store_(n, v) { settle(); }
    template <std::input_iterator It> ArrayItems(It first, It last) : store_(first, last) { settle(); }
    ArrayItems(const ArrayItems& o) : store_(o.begin(), o.end()) { settle(); }
    ArrayItems(ArrayItems&& o) noexcept
        : store_(std::move(o.store_)), start_(o.start_), counted_(std::exchange(o.counted_, 0)) {
        o.store_.clear();
        o.start_ = 0;
        o.settle();
        settle();
    }
    ~ArrayItems() { ScriptMemory::give(ScriptMemory::block(counted_ * sizeof(Value))); }
    ArrayItems& operator=(const ArrayItems& o) {
        if (this != &o) assign(o.begin(), o.end());
        return *this;
    }
    ArrayItems& operator=(ArrayItems&& o) noexcept {
        if (this != &o) {
            store_ = std::move(o.store_);
            start_ = o.start_;
            o.store_.clear();
            o.start_ = 0;
            o.settle();
            settle();
        }
        return *this;
    }
    ArrayItems& operator=(std::vector<Value> v) {
        store_ = std::move(v);
        start_ = 0;
        settle();
        return *this;
    }
    ArrayItems& operator=(std::initializer_list<Value> v) {
        store_ = v;
        start_ = 0;
        settle();
        return *this;
    }

    size_type size() const noexcept { return store_.size() - start_; }
    bool empty() const noexcept { return store_.size() == start_; }
    size_type capacity() const noexcept { return store_.capacity() - start_; }
    Value* data() noexcept { return store_.data() + start_; }
    const Value* data() const noexcept { return store_.data() + start_; }
    iterator begin() noexcept { return data(); }
    iterator end() noexcept { return store_.data() + store_.size(); }
    const_iterator begin() const noexcept { return data(); }
    const_iterator end() const noexcept { return store_.data() + store_.size(); }
    const_iterator cbegin() const noexcept { return begin(); }
    const_iterator cend() const noexcept { return end(); }
    reverse_iterator rbegin() noexcept { return reverse_iterator(end()); }
    reverse_iterator rend() noexcept { return reverse_iterator(begin()); }
    const_reverse_iterator rbegin() const noexcept { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const noexcept { return const_reverse_iterator(begin()); }
    Value& operator[](size_type i) noexcept { return store_[start_ + i]; }
    const Value& operator[](size_type i) const noexcept { return store_[start_ + i]; }
    Value& at(size_type i) { return store_.at(start_ + i); }
    const Value& at(size_type i) const { return store_.at(start_ + i); }
    Value& front() noexcept { return store_[start_]; }
    const Value& front() const noexcept { return store_[start_]; }
    Value& back() noexcept { return store_.back(); }
    const Value& back() const noexcept { return store_.back(); }

    void reserve(size_type n) {
        store_.reserve(start_ + n);
        settle();
    }
    void clear() noexcept {
        store_.clear();
        start_ = 0;
    }
    void push_back(const Value& v) {
        store_.push_back(v);
        settle();
    }
    void push_back(Value&& v) {
        store_.push_back(std::move(v));
        settle();
    }
    template <class... A> Value& emplace_back(A&&... a) {
        store_.emplace_back(std::forward<A>(a)...);
        settle();
        return store_.back();
    }
    void pop_back() { store_.pop_back(); }
    void resize(size_type n) {
        store_.resize(start_ + n);
        settle();
    }
    void resize(size_type n, const Value& v) {
        store_.resize(start_ + n, v);
        settle();
    }
    void swap(ArrayItems& o) noexcept {
        store_.swap(o.store_);
        std::swap(start_, o.start_);
        std::swap(counted_, o.counted_);
    }
    template <std::input_iterator It> void assign(It first, It last) {
        // The source may be this very array: build apart, then take it.
        std::vector<Value> fresh(first, last);
        store_ = std::move(fresh);
        start_ = 0;
        settle();
    }
    void assign(size_type n, const Value& v) {
        std::vector<Value> fresh(n, v);
        store_ = std::move(fresh);
        start_ = 0;
        settle();
    }

    // Before the first element, a skipped slot takes it: a script's unshift after a shift moves
    // nothing.
    iterator insert(const_iterator pos, Value v) {
        if (pos == begin() && start_ > 0) {
            store_[--start_] = std::move(v);
            return begin();
        }
        return settled(store_.insert(store_.begin() + offset(pos), std::move(v)));
    }
    iterator insert(const_iterator pos, size_type n, const Value& v) {
        return settled(store_.insert(store_.begin() + offset(pos), n, v));
    }
    template <std::input_iterator It> iterator insert(const_iterator pos, It first, It last) {
        return settled(store_.insert(store_.begin() + offset(pos), first, last));
    }
    iterator insert(const_iterator pos, std::initializer_list<Value> v) {
        return settled(store_.insert(store_.begin() + offset(pos), v));
    }
    iterator erase(const_iterator pos) { return erase(pos, pos + 1); }
    iterator erase(const_iterator first, const_iterator last) {
        if (first == last) return begin() + (first - cbegin());
        if (first != cbegin())
            return toIter(store_.erase(store_.begin() + offset(first), store_.begin() + offset(last)));
        // From the front: the start moves on; the slots let go of what they held.
        const difference_type n = last - first;
        for (difference_type i = 0; i < n; ++i)
            store_[start_ + static_cast<size_type>(i)] = Value();
        start_ += static_cast<size_type>(n);
        if (start_ >= size()) compact();
        return begin();
    }

    friend bool operator==(const ArrayItems& a, const ArrayItems& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }
    friend bool operator==(const ArrayItems& a, const std::vector<Value>& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }
    std::vector<Value> toVector() const { return std::vector<Value>(begin(), end()); }

private:
    difference_type offset(const_iterator pos) const noexcept {
        return static_cast<difference_type>(start_) + (pos - cbegin());
    }
    iterator toIter(std::vector<Value>::iterator it) noexcept {
        return store_.data() + (it - store_.begin());
    }
    iterator settled(std::vector<Value>::iterator it) noexcept {
        iterator out = toIter(it);
        settle();
        return out;
    }
    void compact() {
        store_.erase(store_.begin(), store_.begin() + static_cast<difference_type>(start_));
        start_ = 0;
    }
    // The storage counts against the scripts' budget; it changes only when the vector reallocates.
    void settle() noexcept {
        if (store_.capacity() != counted_) [[unlikely]] {
            ScriptMemory::resize(ScriptMemory::block(counted_ * sizeof(Value)),
                                 ScriptMemory::block(store_.capacity() * sizeof(Value)));
            counted_ = store_.capacity();
        }
    }

    std::vector<Value> store_;
    size_type start_ = 0;   // slots before it were taken off the front and hold null
    size_type counted_ = 0; // the capacity counted
};

class ArrayData final : public Object {
public:
    ArrayData() noexcept { ScriptMemory::take(ownBytes()); }
    explicit ArrayData(std::vector<Value> v) : items(std::move(v)) { ScriptMemory::take(ownBytes()); }
    explicit ArrayData(ArrayItems v) : items(std::move(v)) { ScriptMemory::take(ownBytes()); }
    ArrayData(const ArrayData&) = delete;
    ArrayData& operator=(const ArrayData&) = delete;
    ~ArrayData() override { ScriptMemory::give(ownBytes()); }
    ArrayItems items;

private:
    static constexpr std::size_t ownBytes() noexcept;
};

// Anonymous record: keys in insertion order; an explicit null is kept as an
// entry, unlike an absent key.
class RecordData final : public Object {
public:
    RecordData() noexcept;
    RecordData(const RecordData&) = delete;
    RecordData& operator=(const RecordData&) = delete;
    ~RecordData() override;
    const Value* find(std::string_view key) const noexcept;
    Value* find(std::string_view key) noexcept;
    void set(std::string_view key, Value v);
    bool remove(std::string_view key);
    bool has(std::string_view key) const noexcept { return find(key) != nullptr; }
    std::size_t size() const noexcept { return entries_.size(); }
    const std::vector<std::pair<std::string, Value>>& entries() const noexcept { return entries_; }
    std::vector<std::string> keys() const;
    void clear();

private:
    void reindex();
    void settle() noexcept; // counts what the record holds now against the scripts' budget
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    std::vector<std::pair<std::string, Value>> entries_;
    // Built once a record grows past a few keys; small records search linearly.
    std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>> index_;
    std::size_t keyBytes_ = 0; // heap bytes of the keys' texts
    std::size_t counted_ = 0;
};

// Map with string, int or object-identity keys; iterates in insertion order.
class MapData final : public Object {
public:
    explicit MapData(Value::MapKeys keys, bool keysFromFirst = false) noexcept;
    MapData(const MapData&) = delete;
    MapData& operator=(const MapData&) = delete;
    ~MapData() override;
    Value::MapKeys keyKind() const noexcept { return keys_; }
    // True until the first key of a map made by mapKeyedByFirstKey fixes its key kind.
    bool keysOpen() const noexcept { return keysOpen_; }
    // An empty map with the same keys (still open when this one is).
    Value emptyCopy() const;
    // Keys of the wrong kind are never present (get gives null, set throws).
    Value get(const Value& key) const;
    const Value* find(const Value& key) const noexcept;
    // A text key looked up without making a string value (string-keyed maps only).
    const Value* findText(std::string_view key) const noexcept;
    void set(const Value& key, Value v);
    bool exists(const Value& key) const noexcept { return find(key) != nullptr; }
    bool remove(const Value& key);
    void clear();
    std::size_t size() const noexcept { return entries_.size(); }
    const std::vector<std::pair<Value, Value>>& entries() const noexcept { return entries_; }

private:
    bool keyFits(const Value& key) const noexcept;
    void settle() noexcept; // counts what the map holds now against the scripts' budget
    // Text keys hash as their string values do, so either finds the same entry.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(const Value& v) const noexcept { return v.hash(); }
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    struct KeyEq {
        using is_transparent = void;
        bool operator()(const Value& a, const Value& b) const noexcept;
        bool operator()(const Value& a, std::string_view b) const noexcept {
            return a.isString() && a.asString() == b;
        }
        bool operator()(std::string_view a, const Value& b) const noexcept {
            return b.isString() && b.asString() == a;
        }
    };
    Value::MapKeys keys_;
    bool keysOpen_ = false;
    std::vector<std::pair<Value, Value>> entries_;
    std::unordered_map<Value, std::size_t, KeyHash, KeyEq> index_;
    std::size_t counted_ = 0;
};

// Anything callable with an argument list: host functions, bound methods and,
// later, script closures (which subclass this).
class Callable : public Object {
public:
    virtual Value call(Args args) = 0;
    // Name for messages ("<function playAnim>"); may be empty.
    virtual std::string name() const { return {}; }
    std::string toString() const override;
};

class HostFunction final : public Callable {
public:
    HostFunction(NativeFunction fn, std::string name) : fn_(std::move(fn)), name_(std::move(name)) {}
    Value call(Args args) override { return fn_(args); }
    std::string name() const override { return name_; }

private:
    NativeFunction fn_;
    std::string name_;
};

// An enum value with parameters.
class EnumData final : public Object {
public:
    EnumData(const EnumInfo* i, std::vector<Value> p) : info(i), params(std::move(p)) {}
    const EnumInfo* info;
    std::vector<Value> params;
};

constexpr std::size_t ArrayData::ownBytes() noexcept { return ScriptMemory::block(sizeof(ArrayData)); }

template <class T> constexpr Value::Kind Value::kindFor() noexcept {
    if constexpr (std::derived_from<T, ArrayData>) return Kind::Array;
    else if constexpr (std::derived_from<T, RecordData>) return Kind::Object;
    else if constexpr (std::derived_from<T, MapData>) return Kind::Map;
    else if constexpr (std::derived_from<T, Callable>) return Kind::Function;
    else if constexpr (std::derived_from<T, StringData>) return Kind::String;
    else return Kind::Instance;
}

} // namespace core

template <> struct std::hash<core::Value> {
    std::size_t operator()(const core::Value& v) const noexcept { return v.hash(); }
};
