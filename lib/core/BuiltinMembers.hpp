#pragma once

#include "Value.hpp"

#include <string_view>

namespace core {

// Members of the built-in values by name: String (length, charAt, indexOf, split, ...), Array
// (push, pop, map, filter, sort, ...) and Map (get, set, exists, keys, keyValueIterator, ...).
// Every script host and Reflect.getProperty see this one set.

// A method of a built-in value, called with the value itself and the arguments.
using BuiltinMethod = Value (*)(const Value& self, Args args);

// The method of that name for a kind of value; null when the kind has none of that name.
BuiltinMethod builtinMethod(Value::Kind kind, std::string_view name);

// A member read by name: `length` of strings and arrays, or a method bound to the value.
// Null for other names and other kinds.
Value builtinMember(const Value& self, std::string_view name);

// An iterator as scripts see one: a record with hasNext() and next().
Value makeIterator(std::function<bool()> hasNext, std::function<Value()> next);

} // namespace core
