// What a script cannot take from the game however it is written: the native stack (deep or long
// expressions, recursion), time (a long field chain) and memory (strings past the limit, a hoard
// of large strings, printing a value that holds itself).
#include "Fixtures.hpp"

#include "core/Value.hpp"
#include "hscript/Interp.hpp"
#include "hscript/Parser.hpp"

#include <gtest/gtest.h>

#include <pthread.h>

#include <fstream>
#include <string>

using core::Value;
using hstest::firstLine;
using hstest::script;

namespace {

// The first line of the error the script ended with, "" when it ended without one.
std::string errorOf(const std::string& code) {
    auto s = script(code);
    std::string message = s->parsingException ? firstLine(s->parsingException->message()) : "";
    s->destroy();
    return message;
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string repeated(const std::string& head, const std::string& link, int times) {
    std::string out = head;
    out.reserve(head.size() + link.size() * times);
    for (int i = 0; i < times; ++i)
        out += link;
    return out;
}

// Peak resident memory of this process, in bytes.
std::size_t peakResident() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
    return 0;
}

// A child process reports on stderr and exits 0 when `ok`; a crash in it fails the test instead
// of ending the suite.
[[noreturn]] void report(bool ok, const std::string& what) {
    if (!ok) std::fprintf(stderr, "%s\n", what.c_str());
    std::fflush(stderr);
    std::_Exit(ok ? 0 : 1);
}

struct Run {
    std::string code;
    std::string error;
};

// Runs the code on a thread with a 1 MiB stack; exits 0 when it ended in a stack overflow.
[[noreturn]] void runOnSmallStack(const std::string& code) {
    Run run{code, ""};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 1u << 20);
    pthread_t thread;
    auto body = [](void* p) -> void* {
        auto* r = static_cast<Run*>(p);
        r->error = errorOf(r->code);
        return nullptr;
    };
    pthread_create(&thread, &attr, body, &run);
    pthread_join(thread, nullptr);
    report(endsWith(run.error, ": Stack overflow"), "ended with \"" + run.error + "\"");
}

} // namespace

// A flat chain has no nesting for the parser to refuse: its evaluation must stop itself.
TEST(HScriptLimitsDeathTest, LongChainsEndInAStackOverflowAndTheScriptsGoOn) {
    GTEST_FLAG_SET(death_test_style, "fast");
    constexpr int terms = 55000;
    const std::string chains[] = {
        repeated("1", " + 1", terms),
        repeated("'' + 1", " + 1", terms),
        repeated("true", " && true", terms),
        repeated("false", " || false", terms),
        repeated("function f() return f; f()", "()", terms),
        repeated("var a = []; a.push(a); a", "[0]", terms),
        repeated("var o = {}; o.a = o; o", ".a", terms),
        repeated("var o = {}; o.a = o; o", "?.a", terms),
        repeated("var o = {}; o.f = () -> o; o.f()", ".f()", terms),
    };
    for (const std::string& code : chains)
        EXPECT_EXIT(
            {
                std::string error = errorOf(code);
                std::string after = errorOf("1 + 1");
                auto s = script("[1, 2].length + 1");
                bool ok = endsWith(error, ": Stack overflow") && after.empty() && s->returnValue == Value(3);
                report(ok, code.substr(0, 40) + "... ended with \"" + error + "\"");
            },
            testing::ExitedWithCode(0), "")
            << code.substr(0, 40);
}

// A script run on a thread with a small stack (as one called from deep inside other calls is)
// stops at what is really left, not at a fixed allowance.
TEST(HScriptLimitsDeathTest, ASmallStackEndsRecursionAndChainsInAStackOverflow) {
    GTEST_FLAG_SET(death_test_style, "fast");
    for (const std::string& code : {std::string("function f(n) return f(n + 1); f(0)"), repeated("1", " + 1", 20000)})
        EXPECT_EXIT(runOnSmallStack(code), testing::ExitedWithCode(0), "") << code.substr(0, 40);
}

TEST(HScriptLimits, AFieldChainIsSettledInOneWalk) {
    constexpr int links = 3000;
    struct Case {
        std::string code;
        Value expected;
    };
    const Case cases[] = {
        {repeated("var o = {a: null}; o.a = o; var r = o", ".a", links) + " == o; o.a = null; r", Value(true)},
        {repeated("var o = {a: null}; o.a = o; var r = o", "?.a", links) + " == o; o.a = null; r", Value(true)},
        // A name that is no variable starts a class path; a long one is none.
        {repeated("try { nowhere", ".a", links) + "; 0; } catch (e:Dynamic) { 1; }", Value(1)},
        {"hstest.Counter == Type.resolveClass('hstest.Counter')", Value(true)},
    };
    for (const Case& c : cases) {
        auto program = core::make<hscript::Program>();
        hscript::parse(c.code, *program);
        auto interp = core::make<hscript::Interp>();
        interp->setVar("Type", core::Type::resolveClass("Type"));
        EXPECT_EQ(interp->run(program), c.expected) << c.code.substr(0, 40);
        EXPECT_LE(interp->chainLinksWalked(), static_cast<std::uint64_t>(links) + 8) << c.code.substr(0, 40);
        EXPECT_EQ(interp->run(program), c.expected) << "read again";
    }
}

TEST(HScriptLimits, EveryStringBuilderStopsAtTheLimit) {
    // A MiB of text, and sixteen of them (the limit exactly).
    const std::string mib = "var mib = StringTools.lpad('', 'x', 1 << 20); var sixteen = [for (i in 0...16) mib].join(''); ";
    const char* builders[] = {
        "sixteen + 'y'",
        "'y' + sixteen",
        "var s = sixteen; s += 1; s",
        "'$sixteen!'",
        "sixteen + [1]",
        "var s = 'x'; while (true) s += s;",
        "[for (i in 0...17) mib].join('')",
        "[sixteen, ''].join(',')",
        "StringTools.replace(mib, 'x', '0123456789abcdefg')",
        "StringTools.replace(mib, '', '0123456789abcdefg')",
        "mib.split('').join('0123456789abcdefg')",
        "'-' + [for (i in 0...17) mib]",
        "'-' + [sixteen]",
        "new String('-' + sixteen)",
    };
    for (const char* code : builders)
        EXPECT_TRUE(endsWith(errorOf(mib + code), ": String too long")) << code << ": " << errorOf(mib + code);

    // At the limit itself each still builds.
    auto s = script(mib + "[sixteen.length, ('' + [sixteen]).length, Std.string([for (i in 0...17) mib]).length]");
    ASSERT_FALSE(s->parsingException) << s->parsingException->message();
    EXPECT_EQ(s->returnValue.toString(), "[16777216,16777216,16777216]");
    s->destroy();
}

TEST(HScriptLimits, AValueHoldingItselfPrintsOnce) {
    struct Case {
        const char* code;
        const char* printed;
    };
    const Case cases[] = {
        {"var a = []; a.push(a); var t = Std.string(a); a.pop(); t", "[...]"},
        {"var a = [1]; a.push(a); a.push(a); var t = '' + a; a.resize(1); t", "[1,...,...]"},
        {"var o = {n: 1, self: null}; o.self = o; var t = Std.string([o, o]); o.self = null; t",
         "[{ n : 1, self : ... },{ n : 1, self : ... }]"},
        {"var m = new Map(); m.set(1, m); var t = Std.string(m); m.remove(1); t", "{1 => ...}"},
        // Shared but not cyclic: printed where it is met, as always.
        {"var b = [1]; Std.string([b, [b]])", "[[1],[[1]]]"},
    };
    // Each script breaks its own loop once it has printed it, so nothing is left holding itself.
    for (const Case& c : cases) {
        auto s = script(c.code);
        ASSERT_FALSE(s->parsingException) << c.code << ": " << s->parsingException->message();
        EXPECT_EQ(s->returnValue, Value(c.printed)) << c.code;
        s->destroy();
    }

    // Each doubling of sharing doubles the text: it stops at the limit, quickly.
    auto s = script("var a = []; for (i in 0...40) a = [a, a]; [Std.string(a).length, ('' + a).length]");
    ASSERT_FALSE(s->parsingException) << s->parsingException->message();
    EXPECT_EQ(s->returnValue.toString(), "[16777216,16777216]");
    s->destroy();
}

// 200 strings of 8 MiB would take 1.6 GiB: the budget for live large strings says no first.
TEST(HScriptLimitsDeathTest, AHoardOfLargeStringsEndsWithinTheBudget) {
    GTEST_FLAG_SET(death_test_style, "fast");
    for (const char* keep : {"keep.push(s + i)", "keep.push([s, i].join(''))"})
        EXPECT_EXIT(
            {
                std::string error =
                    errorOf(std::string("var s = StringTools.lpad('', 'x', 1 << 20); while (s.length < 8 << 20) s += s; "
                                        "var keep = []; for (i in 0...200) ") +
                            keep);
                std::size_t peak = peakResident();
                bool ok = endsWith(error, ": Out of memory") && peak < core::ScriptText::budgetBytes + (200u << 20);
                report(ok, "ended with \"" + error + "\", peak " + std::to_string(peak >> 20) + " MiB");
            },
            testing::ExitedWithCode(0), "")
            << keep;
    // What the hoard held is given back with the script.
    EXPECT_LT(core::ScriptText::liveBytes(), 1u << 20);
}

// Values and closures nested a million deep, as a loop builds them, are freed without recursing
// that deep.
TEST(HScriptLimitsDeathTest, AMillionNestedValuesAreFreedWithoutOverflow) {
    GTEST_FLAG_SET(death_test_style, "fast");
    for (const char* code : {"var a = []; for (i in 0...1000000) a = [a]; a = null; 1",
                             "var o = null; for (i in 0...1000000) o = {next: o}; o = null; 1",
                             "var f = null; for (i in 0...1000000) { var g = f; f = () -> g; } f = null; 1",
                             "var a = []; for (i in 0...1000000) a = [a]; 1"})
        EXPECT_EXIT(
            {
                auto s = script(code);
                bool ran = !s->parsingException && s->returnValue == Value(1);
                s->destroy();
                s = nullptr;
                report(ran, code);
            },
            testing::ExitedWithCode(0), "")
            << code;
}
