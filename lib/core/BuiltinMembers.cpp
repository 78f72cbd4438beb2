/*
 * Gives scripts the built-in members of strings, arrays and maps. builtinMember answers "length"
 * itself and otherwise has builtinMethod search the table for the value's kind, then returns a
 * function bound to that value. The methods share one signature, the value and its arguments, and
 * read arguments through helpers that accept a missing one. Arrays and maps are changed in place,
 * and many methods that enlarge or copy them ask the scripts' memory budget first, so a refusal
 * comes before the change.
 */
#include "BuiltinMembers.hpp"

#include "Error.hpp"
#include "ScriptSandbox.hpp"
#include "StringTools.hpp"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

namespace core {

namespace {

// A missing argument reads as an empty Value, so methods need no count check. The empty one is
// static because a reference to it is returned.
const Value& arg(Args a, std::size_t i) {
    static const Value none;
    return i < a.size() ? a[i] : none;
}
// Missing and null both give no value, which lets each caller put in its own default.
std::optional<int> optInt(Args a, std::size_t i) {
    const Value& v = arg(a, i);
    if (v.isNull()) return std::nullopt;
    return v.toInt();
}
std::string text(Args a, std::size_t i) {
    const Value& v = arg(a, i);
    return v.isString() ? v.asString() : v.toString();
}
// This is the array's own storage and not a copy, so what a method does through it is seen by
// every holder of the array.
ArrayItems& items(const Value& self) {
    return self.asArray().items;
}
int size(const Value& self) {
    return static_cast<int>(items(self).size());
}
// Room for `slots` more elements in the scripts' budget, or the script error.
void grow(std::size_t slots) {
    ScriptMemory::admit(slots * sizeof(Value));
}
// A map entry with its index node, about.
constexpr std::size_t mapEntryBytes = 96;

// ---- String ----
Value sCharAt(const Value& s, Args a) {
    return StringTools::charAt(s.asString(), arg(a, 0).toInt());
}
Value sCharCodeAt(const Value& s, Args a) {
    auto c = StringTools::charCodeAt(s.asString(), arg(a, 0).toInt());
    // The test is whether there is a code at all, so a character with code 0 still comes back as a
    // number and only a missing one as an empty Value.
    return c ? Value(*c) : Value();
}
Value sIndexOf(const Value& s, Args a) {
    return StringTools::indexOf(s.asString(), text(a, 0), optInt(a, 1));
}
Value sLastIndexOf(const Value& s, Args a) {
    return StringTools::lastIndexOf(s.asString(), text(a, 0), optInt(a, 1));
}
Value sSubstr(const Value& s, Args a) {
    return ScriptText::make(StringTools::substr(s.asString(), arg(a, 0).toInt(), optInt(a, 1)));
}
Value sSubstring(const Value& s, Args a) {
    return ScriptText::make(StringTools::substring(s.asString(), arg(a, 0).toInt(), optInt(a, 1)));
}
Value sSplit(const Value& s, Args a) {
    return ScriptText::split(s.asString(), text(a, 0));
}
Value sLower(const Value& s, Args) {
    return ScriptText::make(StringTools::toLowerCase(s.asString()));
}
Value sUpper(const Value& s, Args) {
    return ScriptText::make(StringTools::toUpperCase(s.asString()));
}
Value sToString(const Value& s, Args) {
    return s;
}

// ---- Array ----
Value aPush(const Value& self, Args a) {
    // Asked before the push, so an error from the budget leaves the array unchanged.
    grow(1);
    items(self).push_back(arg(a, 0));
    // The result is the new length: pushing onto two items gives 3.
    return size(self);
}
Value aPop(const Value& self, Args) {
    auto& v = items(self);
    if (v.empty()) return {};
    // Moved out before pop_back destroys the slot. An empty array has returned an empty Value
    // already.
    Value last = std::move(v.back());
    v.pop_back();
    return last;
}
Value aShift(const Value& self, Args) {
    auto& v = items(self);
    if (v.empty()) return {};
    Value first = std::move(v.front());
    // Every remaining item moves down one place, so the cost grows with the length of the array.
    v.erase(v.begin());
    return first;
}
Value aUnshift(const Value& self, Args a) {
    grow(1);
    auto& v = items(self);
    v.insert(v.begin(), arg(a, 0));
    return {};
}
// A position that may count from the end, clamped into [0, n].
int clampPos(int pos, int n) {
    // With n = 5, -2 becomes 3, -9 becomes 0 and 8 becomes 5. The result may equal n, which is one
    // past the last item: fine for inserting or as an end, but not for reading.
    if (pos < 0) pos = std::max(0, n + pos);
    return std::min(pos, n);
}
Value aInsert(const Value& self, Args a) {
    grow(1);
    auto& v = items(self);
    int at = clampPos(arg(a, 0).toInt(), size(self));
    // A position equal to the size appends, so an index past the end adds the item last and leaves
    // no gap.
    v.insert(v.begin() + at, arg(a, 1));
    return {};
}
Value aRemove(const Value& self, Args a) {
    auto& v = items(self);
    const Value& x = arg(a, 0);
    // Only the first equal item goes. Returning straight after the erase also means the shifted
    // indexes are not used again.
    for (std::size_t i = 0; i < v.size(); ++i)
        if (v[i] == x) {
            v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    return false;
}
Value aIndexOf(const Value& self, Args a) {
    const auto& v = items(self);
    int n = size(self);
    // A start past the end becomes n, so the loop does not run and the answer is -1.
    int from = clampPos(optInt(a, 1).value_or(0), n);
    for (int i = from; i < n; ++i)
        if (v[i] == arg(a, 0)) return i;
    return -1;
}
Value aLastIndexOf(const Value& self, Args a) {
    const auto& v = items(self);
    int n = size(self);
    int from = optInt(a, 1).value_or(n - 1);
    // clampPos would be wrong here: with n = 4, -1 becomes 3, but -9 becomes -5 and must find
    // nothing, where clamping to 0 would still test the first item. In an empty array the start is
    // -1, so the loop is skipped.
    if (from < 0) from += n;
    for (int i = std::min(from, n - 1); i >= 0; --i)
        if (v[i] == arg(a, 0)) return i;
    return -1;
}
Value aContains(const Value& self, Args a) {
    for (const Value& x : items(self))
        if (x == arg(a, 0)) return true;
    return false;
}
Value aJoin(const Value& self, Args a) {
    std::string sep = text(a, 0), out;
    // A flag is needed because out may still be empty after the first item: "" and "a" joined with
    // "," must give ",a".
    bool first = true;
    for (const Value& x : items(self)) {
        if (!first) out += sep;
        first = false;
        out += x.toString();
        // Checked after each item, so an overlong join stops early and does not build the whole
        // text first.
        if (out.size() > ScriptText::maxBytes) throw Error(ScriptText::tooLongMessage);
    }
    return ScriptText::make(std::move(out));
}
Value aSlice(const Value& self, Args a) {
    const auto& v = items(self);
    int n = size(self);
    int from = clampPos(arg(a, 0).toInt(), n);
    // A missing end means the length. For four items, slice(1, -1) gives from = 1 and to = 3, so
    // the second and third are copied.
    int to = clampPos(optInt(a, 1).value_or(n), n);
    // Leaving here keeps the difference below positive, as its cast to an unsigned size requires.
    if (to <= from) return Value::array();
    grow(static_cast<std::size_t>(to - from));
    return Value::array(std::vector<Value>(v.begin() + from, v.begin() + to));
}
Value aSplice(const Value& self, Args a) {
    auto& v = items(self);
    int n = size(self);
    int from = clampPos(arg(a, 0).toInt(), n);
    int len = arg(a, 1).toInt();
    if (len <= 0) return Value::array();
    // len is cut to n before the addition, so a huge count does not overflow. With n = 5, from = 3
    // and a count of 2147483647, to is min(5, 3 + 5) = 5 and two items go.
    int to = std::min(n, from + std::min(len, n));
    std::vector<Value> removed(v.begin() + from, v.begin() + to);
    v.erase(v.begin() + from, v.begin() + to);
    return Value::array(std::move(removed));
}
Value aMap(const Value& self, Args a) {
    const Value& fn = arg(a, 0);
    // Twice the size, once for the copy of the source and once for the result.
    grow(2 * items(self).size());
    // The callback is script code and may change this array, so the loop walks a copy that such
    // changes cannot disturb.
    std::vector<Value> src = items(self).toVector(), out;
    out.reserve(src.size());
    for (const Value& x : src)
        out.push_back(fn.call(Args(&x, 1)));
    return Value::array(std::move(out));
}
Value aFilter(const Value& self, Args a) {
    const Value& fn = arg(a, 0);
    // Counts the result as if every item were kept, since how many pass is not known beforehand.
    grow(2 * items(self).size());
    std::vector<Value> src = items(self).toVector(), out;
    for (const Value& x : src)
        if (fn.call(Args(&x, 1)).truthy()) out.push_back(x);
    return Value::array(std::move(out));
}
// A merge sort on a copy: a comparator that is inconsistent or throws can never corrupt or
// overrun the array (the original is replaced only once sorting finished).
Value aSort(const Value& self, Args a) {
    const Value& fn = arg(a, 0);
    std::vector<Value> v = items(self).toVector(), tmp(v.size());
    auto before = [&](const Value& x, const Value& y) {
        Value pair[] = {x, y};
        return fn.call(Args(pair, 2)).toFloat() <= 0; // equal items keep their order
    };
    // Sorted runs double in length with each pass: five items take widths 1, 2 and 4. With no item
    // or one, the loop does not run and the comparator is not called.
    for (std::size_t width = 1; width < v.size(); width *= 2) {
        for (std::size_t lo = 0; lo < v.size(); lo += 2 * width) {
            // Both ends are cut to the size. With five items and width 2, the run at lo = 4 gets
            // mid = hi = 5, so it has no partner and is copied as it is.
            std::size_t mid = std::min(lo + width, v.size()), hi = std::min(lo + 2 * width, v.size());
            std::size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi)
                tmp[k++] = before(v[i], v[j]) ? v[i++] : v[j++];
            while (i < mid)
                tmp[k++] = v[i++];
            while (j < hi)
                tmp[k++] = v[j++];
        }
        // The pass has filled all of tmp, so after the swap v holds the longer runs and tmp is
        // free to be overwritten.
        v.swap(tmp);
    }
    // Anything the comparator did to the array itself meanwhile is replaced here.
    items(self) = std::move(v);
    return {};
}
Value aCopy(const Value& self, Args) {
    grow(items(self).size());
    return Value::array(items(self).toVector());
}
Value aConcat(const Value& self, Args a) {
    // An argument that is not an array adds nothing, neither to the charge nor to the result,
    // which is then a plain copy.
    grow(items(self).size() + (arg(a, 0).isArray() ? items(arg(a, 0)).size() : 0));
    std::vector<Value> out = items(self).toVector();
    if (arg(a, 0).isArray()) {
        const auto& more = items(arg(a, 0));
        out.insert(out.end(), more.begin(), more.end());
    }
    return Value::array(std::move(out));
}
Value aReverse(const Value& self, Args) {
    std::reverse(items(self).begin(), items(self).end());
    return {};
}
Value aResize(const Value& self, Args a) {
    // A negative size counts as 0 and empties the array.
    int n = std::max(0, arg(a, 0).toInt());
    // Only growth is tested, by the last index the new size would need, n - 1. This limit comes
    // before the budget, and both before the resize, so a refused size changes nothing.
    if (n > size(self) && !ScriptSandbox::allowArrayIndex(items(self).size(), n - 1))
        throw Error("Array size too large");
    if (n > size(self)) grow(static_cast<std::size_t>(n - size(self)));
    items(self).resize(static_cast<std::size_t>(n));
    return {};
}
Value aIterator(const Value& self, Args) {
    // hasNext and next are separate functions, so they share one counter on the heap. Each call to
    // iterator makes its own, so nested loops over one array do not disturb each other.
    auto i = std::make_shared<std::size_t>(0);
    Value arr = self;
    // The size is read again on each call, so an array that shrinks or grows during the loop is
    // followed and not read past its end.
    return makeIterator([arr, i] { return *i < arr.asArray().items.size(); },
                        [arr, i]() -> Value {
                            return *i < arr.asArray().items.size() ? arr.asArray().items[(*i)++] : Value();
                        });
}
Value aKeyValueIterator(const Value& self, Args) {
    auto i = std::make_shared<std::size_t>(0);
    Value arr = self;
    return makeIterator(
        [arr, i] { return *i < arr.asArray().items.size(); },
        [arr, i]() -> Value {
            if (*i >= arr.asArray().items.size()) return {};
            // The position is kept before the counter moves on, so key and value belong to the
            // same item.
            std::size_t at = (*i)++;
            return Value::object({{"key", Value(static_cast<int>(at))}, {"value", arr.asArray().items[at]}});
        });
}
Value anyToString(const Value& self, Args) {
    return ScriptText::make(self.toString());
}

// ---- Map ----
Value mGet(const Value& m, Args a) {
    return m.asMap().get(arg(a, 0));
}
Value mSet(const Value& m, Args a) {
    // Charged before the entry is made, so a refusal leaves the map as it was. Setting a key that
    // exists is charged as well.
    ScriptMemory::admit(mapEntryBytes);
    m.asMap().set(arg(a, 0), arg(a, 1));
    return {};
}
Value mExists(const Value& m, Args a) {
    return m.asMap().exists(arg(a, 0));
}
Value mRemove(const Value& m, Args a) {
    return m.asMap().remove(arg(a, 0));
}
Value mClear(const Value& m, Args) {
    m.asMap().clear();
    return {};
}
Value mCopy(const Value& m, Args) {
    // The whole copy is charged at once, before the first entry is made.
    ScriptMemory::admit(m.asMap().size() * mapEntryBytes);
    Value out = m.asMap().emptyCopy();
    for (const auto& [k, v] : m.asMap().entries())
        out.asMap().set(k, v);
    return out;
}
// Map iterators walk the entries by position, so a map changed meanwhile is never read out of bounds.
template <int What> Value mIter(const Value& m, Args) {
    auto i = std::make_shared<std::size_t>(0);
    Value map = m;
    return makeIterator([map, i] { return *i < map.asMap().entries().size(); },
                        [map, i]() -> Value {
                            const auto& e = map.asMap().entries();
                            if (*i >= e.size()) return {};
                            const auto& [k, v] = e[(*i)++];
                            // What is fixed by the table row: 0 gives keys, 1 values, 2 objects
                            // holding both. The branch is chosen at compile time, so the three
                            // iterators share the bounds check above.
                            if constexpr (What == 0)
                                return k;
                            else if constexpr (What == 1)
                                return v;
                            else
                                return Value::object({{"key", k}, {"value", v}});
                        });
}

// One table row: the name as scripts write it and a plain function pointer, which lets the tables
// be constants.
struct Entry {
    const char* name;
    BuiltinMethod fn;
};

constexpr Entry stringMethods[] = {
    {"charAt", sCharAt},     {"charCodeAt", sCharCodeAt},
    {"indexOf", sIndexOf},   {"lastIndexOf", sLastIndexOf},
    {"substr", sSubstr},     {"substring", sSubstring},
    {"split", sSplit},       {"toLowerCase", sLower},
    {"toUpperCase", sUpper}, {"toString", sToString},
};
constexpr Entry arrayMethods[] = {
    {"push", aPush},
    {"pop", aPop},
    {"shift", aShift},
    {"unshift", aUnshift},
    {"insert", aInsert},
    {"remove", aRemove},
    {"indexOf", aIndexOf},
    {"lastIndexOf", aLastIndexOf},
    {"contains", aContains},
    {"join", aJoin},
    {"slice", aSlice},
    {"splice", aSplice},
    {"map", aMap},
    {"filter", aFilter},
    {"sort", aSort},
    {"copy", aCopy},
    {"concat", aConcat},
    {"reverse", aReverse},
    {"resize", aResize},
    {"iterator", aIterator},
    {"keyValueIterator", aKeyValueIterator},
    {"toString", anyToString},
};
constexpr Entry mapMethods[] = {
    {"get", mGet},
    {"set", mSet},
    {"exists", mExists},
    {"remove", mRemove},
    {"keys", mIter<0>},
    {"iterator", mIter<1>},
    {"keyValueIterator", mIter<2>},
    {"copy", mCopy},
    {"clear", mClear},
    {"toString", anyToString},
};

// Taking the table by reference keeps its length N, so no end marker is needed. The search is
// linear and exact in case, and the first match wins.
template <std::size_t N> BuiltinMethod lookup(const Entry (&table)[N], std::string_view name) {
    for (const Entry& e : table)
        if (name == e.name) return e.fn;
    return nullptr;
}

} // namespace

BuiltinMethod builtinMethod(Value::Kind kind, std::string_view name) {
    switch (kind) {
    case Value::Kind::String:
        return lookup(stringMethods, name);
    case Value::Kind::Array:
        return lookup(arrayMethods, name);
    case Value::Kind::Map:
        return lookup(mapMethods, name);
    default:
        // Other kinds have no table; the null pointer becomes an empty Value in builtinMember.
        return nullptr;
    }
}

Value builtinMember(const Value& self, std::string_view name) {
    // Length is a plain value and not a function, so it is answered before the tables. A map does
    // not pass this test and has no such row, so its "length" is empty.
    if ((self.isString() || self.isArray()) && name == "length") return Value(self.length());
    BuiltinMethod fn = builtinMethod(self.kind(), name);
    if (!fn) return {};
    // The function holds its own copy of self, so a script can store the method and call it later
    // without naming the value again.
    return Value::function([self, fn](Args args) { return fn(self, args); }, std::string(name));
}

// Wraps two C++ functions as an object with the fields hasNext and next. Callers pass closures
// that share their position, since this object keeps none of its own.
Value makeIterator(std::function<bool()> hasNext, std::function<Value()> next) {
    return Value::object(
        {{"hasNext", Value::function([h = std::move(hasNext)](Args) { return Value(h()); }, "hasNext")},
         {"next", Value::function([n = std::move(next)](Args) { return n(); }, "next")}});
}

} // namespace core
