#pragma once

#include "SharedList.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace core {

// A text-keyed map the game keeps that scripts see as the very same map: a core string-keyed map
// underneath, so a key a script sets or removes is what the game reads next. Copies share the
// map; values are converted on the way in and out (a SharedList value stays the same array).
//
// Registered as a field, reading gives the map itself and assigning adopts the script's map (a
// record, as a JSON object or an anonymous structure, is copied into a new map).
template <class V> class SharedMap {
  public:
    SharedMap() : map_(Value::map(Value::MapKeys::String)) {}
    SharedMap(std::initializer_list<std::pair<std::string, V>> entries) : SharedMap() {
        for (const auto& [key, value] : entries)
            set(key, value);
    }

    static SharedMap adopt(const Value& map) {
        if (map.isMap() && map.asMap().keyKind() == Value::MapKeys::String) return SharedMap(map, Adopted{});
        SharedMap out;
        if (map.isNull()) return out;
        if (map.isObject()) {
            for (const auto& [key, value] : map.asObject().entries())
                out.data().set(Value(key), value);
        } else {
            detail::invalidCast();
        }
        return out;
    }

    std::size_t size() const noexcept { return data().size(); }
    bool empty() const noexcept { return data().size() == 0; }
    bool exists(std::string_view key) const noexcept { return data().findText(key) != nullptr; }
    // Absent keys give nothing; a value a script made unreadable as V gives V{}.
    std::optional<V> get(std::string_view key) const {
        const Value* v = data().findText(key);
        if (!v) return std::nullopt;
        return detail::itemAs<V>(*v);
    }
    V getOr(std::string_view key, V fallback) const {
        const Value* v = data().findText(key);
        return v ? detail::itemAs<V>(*v) : std::move(fallback);
    }
    void set(std::string_view key, const V& value) { data().set(Value(key), Convert<V>::to(value)); }
    bool remove(std::string_view key) { return exists(key) && data().remove(Value(key)); }
    void clear() { data().clear(); }
    // Keys in insertion order.
    std::vector<std::string> keys() const {
        std::vector<std::string> out;
        out.reserve(data().size());
        for (const auto& entry : data().entries())
            out.push_back(entry.first.asString());
        return out;
    }
    // Calls fn(key, value) for each entry, in insertion order, over a snapshot of the entries
    // (fn may change the map).
    template <class F> void forEach(F&& fn) const {
        const std::vector<std::pair<Value, Value>> entries = data().entries();
        for (const auto& [key, value] : entries)
            fn(key.asString(), detail::itemAs<V>(value));
    }

    // The shared map itself, as scripts see it.
    const Value& value() const noexcept { return map_; }

  private:
    struct Adopted {};
    SharedMap(const Value& map, Adopted) : map_(map) {}
    MapData& data() const { return map_.asMap(); }
    Value map_;
};

template <class V> struct Convert<SharedMap<V>> {
    static Value to(const SharedMap<V>& map) { return map.value(); }
    static SharedMap<V> from(const Value& v) { return SharedMap<V>::adopt(v); }
    static bool fits(const Value& v) { return v.isMap() || v.isObject() || v.isNull(); }
    static SharedMap<V> missing() { return {}; }
};

} // namespace core
