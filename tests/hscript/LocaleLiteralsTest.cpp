// A script parsed after the C locale was switched to one that writes "0,5" reads and prints its
// numbers as in the "C" locale: literals, Std.parseFloat and the text of a Float.

#include "Fixtures.hpp"

#include "support/CommaLocale.hpp"

#include <gtest/gtest.h>

using core::Value;
using hstest::script;

namespace {

TEST(HScriptLocale, NumbersReadAndPrintTheSameInACommaLocale) {
    test::CommaLocale comma;
    if (!comma.active()) GTEST_SKIP() << comma.reason();
    const std::pair<const char*, Value> cases[] = {
        {"0.5 + 0.25", Value(0.75)},
        {"1.5e2 - 2.", Value(148.0)},
        {"Std.parseFloat('2.5') * 2", Value(5.0)},
        {"Std.string(0.1 + 0.2) + '|' + 2.5", Value("0.3|2.5")},
    };
    for (const auto& [code, expected] : cases) {
        auto s = script(code);
        ASSERT_FALSE(s->parsingException) << code << ": " << s->parsingException->message();
        EXPECT_EQ(s->returnValue, expected) << code << " gave " << s->returnValue.toString();
        s->destroy();
    }
}

} // namespace
