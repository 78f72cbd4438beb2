/*
 * Checks the members that strings, arrays and maps offer by name, as reflective callers reach
 * them. The helper looks a member up on a value and calls the function it gets, so most checks
 * cover both the lookup and the behaviour. Sorting has its own test because its comparator is
 * supplied by the caller and may be inconsistent or throw.
 */
#include "BuiltinMembers.hpp"
#include "Error.hpp"
#include "Reflect.hpp"

#include <gtest/gtest.h>

using core::Reflect;
using core::Value;

namespace {
// The value is not passed to the call, so the function found must already be bound to it. A
// missing member is reported with its name.
Value call(const Value& self, const char* name, std::initializer_list<Value> args = {}) {
    Value fn = Reflect::getProperty(self, name);
    EXPECT_TRUE(fn.isFunction()) << name;
    return fn.call(core::Args(args.begin(), args.size()));
}
} // namespace

TEST(BuiltinMembers, StringsArraysAndMapsHaveTheirMembersByName) {
    Value s("Šum,a");
    // Length counts characters: the first letter takes two bytes in UTF-8, so a byte count would
    // give 6.
    EXPECT_EQ(Reflect::getProperty(s, "length"), Value(5));
    EXPECT_EQ(call(s, "toUpperCase"), Value("ŠUM,A"));
    EXPECT_EQ(call(s, "split", {","}).toString(), "[Šum,a]");
    // An index past the end gives null, not an error.
    EXPECT_EQ(call(s, "charCodeAt", {99}), Value());

    Value a = Value::array({3, 1, 2});
    Value push = Reflect::getProperty(a, "push"); // bound to the array it came from
    push({4});
    EXPECT_EQ(a.toString(), "[3,1,2,4]");
    EXPECT_EQ(Reflect::invoke(a, "join", std::vector<Value>{"-"}), Value("3-1-2-4"));
    EXPECT_TRUE(Reflect::getProperty(a, "nothing").isNull());

    // A map answers the map protocol: exists and keyValueIterator, entries through get and set.
    Value m = Value::map();
    EXPECT_TRUE(Reflect::hasField(m, "exists") && Reflect::hasField(m, "keyValueIterator"));
    // An array lacks exists, so that name can tell a map from an array.
    EXPECT_FALSE(Reflect::hasField(a, "exists"));
    call(m, "set", {"k", 1});
    EXPECT_EQ(call(m, "get", {"k"}), Value(1));
    EXPECT_EQ(call(m, "exists", {"k"}), Value(true));
    Value it = call(m, "keyValueIterator");
    ASSERT_EQ(call(it, "hasNext"), Value(true));
    EXPECT_EQ(call(it, "next").toString(), "{ key : k, value : 1 }");
    EXPECT_EQ(call(it, "hasNext"), Value(false));
    EXPECT_EQ(call(call(m, "copy"), "exists", {"k"}), Value(true));
    call(m, "clear");
    EXPECT_EQ(m.length(), 0);
}

TEST(BuiltinMembers, SortKeepsTheArrayWholeWhateverTheComparatorDoes) {
    Value a = Value::array({5, 3, 3, 1, 4});
    call(a, "sort", {Value::function([](core::Args x) { return Value(x[0].toInt() - x[1].toInt()); })});
    EXPECT_EQ(a.toString(), "[1,3,3,4,5]");
    // An inconsistent comparator gives some order of the same items, never a crash.
    call(a, "sort", {Value::function([](core::Args) { return Value(1); })});
    EXPECT_EQ(a.length(), 5);
    // A throwing one leaves the array as it was.
    Value before = a.deepCopy();
    EXPECT_THROW(call(a, "sort", {Value::function([](core::Args) -> Value { throw core::Error("no"); })}),
                 core::Error);
    EXPECT_EQ(a.toString(), before.toString());
}
