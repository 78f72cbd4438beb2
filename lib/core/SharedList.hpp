#pragma once

#include "Reflect.hpp"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <vector>

namespace core {

namespace detail {
// An element as T; one a script made unreadable as T (a record where a number belongs) reads as
// T{}, so the game goes on with a default instead of failing.
template <class T> T itemAs(const Value& v) {
    if constexpr (std::is_same_v<T, Value>) {
        return v;
    } else {
        try {
            return Convert<T>::from(v);
        } catch (const Error&) {
            return T{};
        }
    }
}
} // namespace detail

// A list the game keeps that scripts see as the very same array. Underneath it is a core array,
// so an element write, push or remove made by a script (in either language) is what the game
// reads next, and what the game changes the script sees at once. Copies share the array, as
// script arrays do; elements are converted on the way in and out.
//
// Registered as a field, reading gives the array itself and assigning adopts the script's array.
template <class T> class SharedList {
  public:
    SharedList() : array_(Value::array()) {}
    SharedList(std::initializer_list<T> items) : SharedList() {
        for (const T& item : items)
            push_back(item);
    }
    SharedList(const std::vector<T>& items) : SharedList() { assign(items); }

    // Shares a script's array; null gives a new empty list, anything else is an invalid cast.
    static SharedList adopt(const Value& array) {
        if (array.isNull()) return {};
        if (!array.isArray()) detail::invalidCast();
        return SharedList(array, Adopted{});
    }

    std::size_t size() const noexcept { return items().size(); }
    bool empty() const noexcept { return items().empty(); }
    // Out of range reads T{}. A copy, and const so that `list[i] = x` does not compile: writes go
    // through set().
    const T operator[](int index) const { return at(index); }
    T at(int index) const {
        if (index < 0 || static_cast<std::size_t>(index) >= size()) return T{};
        return detail::itemAs<T>(items()[static_cast<std::size_t>(index)]);
    }
    // T{} for an empty list.
    T front() const { return at(0); }
    T back() const { return at(static_cast<int>(size()) - 1); }
    // Past the end grows the list with nulls, as a script's write does.
    void set(int index, const T& item) { array_.setAt(index, Convert<T>::to(item)); }
    void push_back(const T& item) { items().push_back(Convert<T>::to(item)); }
    void erase(int index) {
        if (index >= 0 && static_cast<std::size_t>(index) < size()) items().erase(items().begin() + index);
    }
    void pop_front() { erase(0); }
    void clear() { items().clear(); }
    // Stable, by a comparison of the elements as T; what cannot be read as T sorts as T{}.
    template <class Less> void stableSort(Less less) {
        std::vector<std::pair<T, Value>> keyed;
        keyed.reserve(items().size());
        for (Value& v : items())
            keyed.emplace_back(detail::itemAs<T>(v), std::move(v));
        std::stable_sort(keyed.begin(), keyed.end(),
                         [&less](const auto& a, const auto& b) { return less(a.first, b.first); });
        for (std::size_t i = 0; i < keyed.size(); ++i)
            items()[i] = std::move(keyed[i].second);
    }
    // Replaces the contents in place: whoever holds the array sees the new items.
    void assign(const std::vector<T>& list) {
        std::vector<Value> out;
        out.reserve(list.size());
        for (const T& item : list)
            out.push_back(Convert<T>::to(item));
        items() = std::move(out);
    }
    bool contains(const T& item) const { return indexOf(item) >= 0; }
    int indexOf(const T& item) const {
        const Value wanted = Convert<T>::to(item);
        for (std::size_t i = 0; i < items().size(); ++i)
            if (items()[i] == wanted) return static_cast<int>(i);
        return -1;
    }
    std::vector<T> toVector() const {
        std::vector<T> out;
        out.reserve(items().size());
        for (const Value& v : items())
            out.push_back(detail::itemAs<T>(v));
        return out;
    }

    // The shared array itself, as scripts see it.
    const Value& value() const noexcept { return array_; }

    // The iterator holds the array, and the end is its length at each step: a loop whose body (a
    // script hook, say) grows, shrinks or replaces the list never reads past it.
    class iterator {
      public:
        // An input iterator of converted copies, so std::find and std::count work on the list.
        using iterator_category = std::input_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = T;

        iterator(Value array, std::size_t at, bool isEnd) : array_(std::move(array)), at_(at), end_(isEnd) {}
        T operator*() const { return detail::itemAs<T>(array_.asArray().items[at_]); }
        iterator& operator++() {
            ++at_;
            return *this;
        }
        iterator operator++(int) {
            iterator before = *this;
            ++at_;
            return before;
        }
        // Steps forward, as `begin() + n`; the end stays the end.
        friend iterator operator+(iterator it, std::ptrdiff_t n) {
            if (!it.end_) it.at_ += static_cast<std::size_t>(n);
            return it;
        }
        bool operator==(const iterator& o) const {
            if (end_ && o.end_) return true;
            if (end_ || o.end_) {
                const iterator& live = end_ ? o : *this;
                return live.at_ >= live.array_.asArray().items.size();
            }
            return at_ == o.at_;
        }

      private:
        friend class SharedList;
        Value array_;
        std::size_t at_;
        bool end_;
    };
    iterator begin() const { return {array_, 0, false}; }
    iterator end() const { return {array_, 0, true}; }
    // The element an iterator of this list (std::find's, say) stands on; the end erases nothing.
    // Gives the iterator of the element after it.
    iterator erase(const iterator& it) {
        if (it.end_) return end();
        erase(static_cast<int>(it.at_));
        return {array_, it.at_, false};
    }

    friend bool operator==(const SharedList& a, const std::vector<T>& b) { return a.toVector() == b; }

  private:
    struct Adopted {};
    // Taking an existing array makes no new one: binding lookups do this every frame.
    SharedList(const Value& array, Adopted) : array_(array) {}
    ArrayItems& items() const { return array_.asArray().items; }
    Value array_;
};

template <class T> struct Convert<SharedList<T>> {
    static Value to(const SharedList<T>& list) { return list.value(); }
    static SharedList<T> from(const Value& v) { return SharedList<T>::adopt(v); }
    static bool fits(const Value& v) { return v.isArray() || v.isNull(); }
    static SharedList<T> missing() { return {}; }
};

} // namespace core
