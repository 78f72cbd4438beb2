// Values nested as deep as a script cares to nest them (a loop that wraps an array a million
// times): copying, comparing, printing and freeing them never takes the native stack down, and
// the printer writes no deeper than the readers take.

#include "core/Json.hpp"
#include "core/Reflect.hpp"
#include "core/Value.hpp"
#include "support/ChildProcess.hpp"
#include "support/NestedArrays.hpp"

#include <gtest/gtest.h>

#include <string>

using core::Json;
using core::Value;

namespace {

// Walks down with a loop, since recursion here could itself use up the stack at a million levels.
// The result shares its array with the nested value, so a push on it changes that value.
Value innermost(Value v) {
    while (v.at(0).isArray())
        v = v.at(0);
    return v;
}

// Neighbouring depths check for off-by-one errors, and the two large ones put real strain on the
// stack.
const int depths[] = {199, 200, 201, 100000, 1000000};

TEST(DeepValue, CopiesAndPrintsAtEveryDepthWithoutCrashing) {
    for (const int depth : depths) {
        // A stack overflow would kill the whole test program, so the work runs in a child and the
        // parent sees only a signal.
        const test::ChildOutcome child = test::runInChild([depth] {
            std::string out;
            {
                // The inner block ends before "freed" is added, so that word proves the deep
                // values were destroyed without a crash.
                const Value v = test::nestedArrays(depth);
                const Value copy = v.deepCopy();
                innermost(copy).push(Value(2)); // the copy is its own, all the way down
                // The innermost array starts with one item. After the push the copy has two and
                // the source still one, hence "1 2".
                out += "copy " + std::to_string(test::arrayDepth(copy)) + " " +
                       std::to_string(innermost(v).length()) + " " +
                       std::to_string(innermost(copy).length()) + "\n";
                const std::string text = Json::stringify(v);
                // The text opens with one bracket per level, so the first other character stands
                // at the printed depth. A "null" in it marks the place where deeper levels were
                // cut.
                out += "printed " + std::to_string(text.find_first_not_of('[')) + " " +
                       (text.find("null") != std::string::npos ? "cut" : "whole") + "\n";
                const auto back = Json::tryParse(text);
                out += "read " + std::to_string(back ? test::arrayDepth(*back) : -1) + "\n";
                out += "text " + std::to_string(v.toString().size() > 0) + "\n";
            }
            out += "freed\n";
            return out;
        });
        ASSERT_TRUE(child.exitedNormally) << depth << ": signal " << child.signal;
        // Up to maxDepth the full depth is printed; beyond it the count stops at maxDepth. Reading
        // the text back must give that same number, so the printer's output stays acceptable to
        // the reader.
        const int printed = std::min(depth, Value::maxDepth);
        EXPECT_EQ(child.text, "copy " + std::to_string(depth) + " 1 2\n" + "printed " +
                                  std::to_string(printed) +
                                  (depth <= Value::maxDepth ? " whole\n" : " cut\n") + "read " +
                                  std::to_string(printed) + "\ntext 1\nfreed\n")
            << depth;
    }
}

TEST(DeepValue, EnumValuesNestedAMillionDeepCompareAndCopy) {
    const test::ChildOutcome child = test::runInChild([] {
        // The values hold a pointer to this description. It is declared first and so destroyed
        // last, after they are gone.
        core::EnumInfo chain;
        chain.setName("Chain");
        chain.addConstructor("Link", 1);
        chain.addConstructor("End", 1);
        // Builds from the inside out: one End holding the number, then a Link around it for each
        // level.
        auto make = [&chain](int depth, int end) {
            Value v = Value::enumValue(&chain, 1, {Value(end)});
            for (int i = 0; i < depth; ++i)
                v = Value::enumValue(&chain, 0, {v});
            return v;
        };
        // a and c differ only in the innermost number, so telling them apart means comparing
        // through all the levels.
        const Value a = make(1000000, 1), b = make(1000000, 1), c = make(1000000, 2);
        const Value copy = a.deepCopy();
        // Equality alone would also hold for a shared value, so the copy must have a different
        // payload as well.
        return std::string(a == b ? "equal" : "different") + " " + (a == c ? "equal" : "different") + " " +
               (copy == a && copy.payload() != a.payload() ? "copied" : "not copied");
    });
    ASSERT_TRUE(child.exitedNormally) << "signal " << child.signal;
    EXPECT_EQ(child.text, "equal different copied");
}

} // namespace
