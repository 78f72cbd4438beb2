/*
 * Runs scripts through the whole path from text to result and checks what they leave behind. Two
 * tables drive most of it: one pairs code with the value of its last expression, the other pairs
 * faulty code with the first line of its message. The remaining tests cover statement ends,
 * console lines, nesting depth, class paths and recursion through host calls. In all of them the
 * script has already run when script() returns, and errors while running are found in
 * parsingException just like syntax errors.
 */
#include "Fixtures.hpp"
#include "ScriptTables.hpp"

#include "core/Trace.hpp"

#include <gtest/gtest.h>

#include <climits>

using core::Value;
using hstest::firstLine;
using hstest::script;

using hstest::ErrorCase;
using hstest::errorCases;
using hstest::ValueCase;
using hstest::valueCases;

namespace {

class ScriptValue : public testing::TestWithParam<ValueCase> {};

TEST_P(ScriptValue, GivesItsLastValue) {
    const ValueCase& c = GetParam();
    auto s = script(c.code);
    ASSERT_FALSE(s->parsingException) << c.code << "\n" << s->parsingException->message();
    // The kind is compared as well, so that the result does not depend on whether == tells 1 from
    // 1.0.
    EXPECT_EQ(s->returnValue.kind(), c.expected.kind()) << c.code << " gave " << s->returnValue.toString();
    EXPECT_EQ(s->returnValue, c.expected) << c.code << " gave " << s->returnValue.toString();
    s->destroy();
}

INSTANTIATE_TEST_SUITE_P(Table, ScriptValue, testing::ValuesIn(valueCases));

class ScriptError : public testing::TestWithParam<ErrorCase> {};

TEST_P(ScriptError, ReportsWhereAndWhat) {
    const ErrorCase& c = GetParam();
    auto s = script(c.code);
    // Must end the test when there is no error, since the next line dereferences it.
    ASSERT_TRUE(s->parsingException) << c.code;
    EXPECT_EQ(firstLine(s->parsingException->message()), c.message) << c.code;
    EXPECT_TRUE(s->returnValue.isNull());
    s->destroy();
}

INSTANTIATE_TEST_SUITE_P(Table, ScriptError, testing::ValuesIn(errorCases));

} // namespace

TEST(HScriptLanguage, AStatementEndingInABraceEndsThere) {
    // Tries each statement with each following line, with and without a semicolon between them.
    // The next line must be read as a new statement, not as a continuation after the brace.
    for (const char* statement : hstest::braceEndedStatements)
        for (const ValueCase& next : hstest::nextLineStarts)
            for (const char* between : {"\n", ";\n"}) {
                std::string code = std::string(statement) + between + next.code;
                auto s = script(code);
                ASSERT_FALSE(s->parsingException) << code << "\n" << s->parsingException->message();
                EXPECT_EQ(s->returnValue, next.expected) << code << " gave " << s->returnValue.toString();
                s->destroy();
            }
}

TEST(HScriptLanguage, TraceAndUnknownImportsWriteOneConsoleLine) {
    core::LogCapture log;
    // The missing class is no error: C reads as null and the script goes on. The trace stands on
    // the second line of the text, hence "hscript:2".
    auto s = script("import a.b.C;\ntrace(\"hi\", 2);\nC");
    EXPECT_FALSE(s->parsingException);
    EXPECT_TRUE(s->returnValue.isNull());
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"Class not found: a.b.C", "hscript:2: hi, 2"}));
    s->destroy();
}

TEST(HScriptLanguage, NestingTooDeepIsAPositionedError) {
    for (const std::string& open : {std::string("("), std::string("["), std::string("-"), std::string("{"),
                                    std::string("if (1) "), std::string("while (0) ")}) {
        // Nothing is closed, so the depth error has to come up before the parser reaches the end
        // of the text and could complain about that.
        std::string code;
        for (int i = 0; i < 5000; ++i)
            code += open;
        auto s = script(code + "1");
        ASSERT_TRUE(s->parsingException) << open;
        EXPECT_NE(s->parsingException->message().find(": Nesting too deep"), std::string::npos)
            << s->parsingException->message();
        s->destroy();
    }
    std::string ok = std::string(200, '(') + "1" + std::string(200, ')');
    auto s = script(ok);
    EXPECT_EQ(s->returnValue, Value(1));
    s->destroy();
}

TEST(HScriptLanguage, DottedClassPathsReachStatics) {
    // The class path is used twice, after new and as a plain value. A mismatch gives -1 instead of
    // 3.
    auto s = script("var c = new hstest.Counter(3); hstest.Counter == Type.resolveClass('hstest.Counter') ? "
                    "c.value : -1");
    EXPECT_EQ(s->returnValue, Value(3));
    s->destroy();
}

TEST(HScriptLanguage, RecursionThroughHostCallsEndsInStackOverflow) {
    // Each script calls itself through host code: callMethod, map, or the comparison of sort. Each
    // round therefore uses native stack as well as script calls, and has to end in an error rather
    // than a crash.
    for (const char* code :
         {"function f() return Reflect.callMethod(null, f, []); f()",
          "function f(a) return [1].map(x -> f(a)); f(0)",
          "function f(a) { var s = [3, 1, 2]; s.sort((x, y) -> { f(a); return x - y; }); } f(0)"}) {
        auto s = script(code);
        ASSERT_TRUE(s->parsingException) << code;
        EXPECT_NE(firstLine(s->parsingException->message()).find(": Stack overflow"), std::string::npos)
            << s->parsingException->message();
        s->destroy();
    }
}
