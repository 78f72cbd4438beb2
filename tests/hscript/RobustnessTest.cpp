/*
 * Feeds the parser about ten thousand generated texts and requires a program or an error with a
 * position from each. The texts come in three rounds: random bytes, random words of the language,
 * and snippets from the value and error tables with a few edits. Each goes to Fuzzer::check, which
 * parses it, bounds the parser's work and runs what parsed. The counters it keeps are checked at
 * the end, so the rounds cannot quietly shrink or stop producing runnable code.
 */
#include "Fixtures.hpp"
#include "ScriptTables.hpp"

#include "core/Trace.hpp"
#include "hscript/Parser.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <random>

namespace {

// Words, numbers, strings and single punctuation: the pieces a mutation drops, doubles, swaps or cuts.
std::vector<std::string> pieces(const std::string& code) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < code.size()) {
        char c = code[i];
        std::size_t b = i;
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        // A dot continues a word but cannot start one, so "2.5", "Math.abs" and "0...3" are each
        // one piece, while "=>" falls into "=" and ">".
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
            while (i < code.size() &&
                   (std::isalnum(static_cast<unsigned char>(code[i])) || code[i] == '_' || code[i] == '.'))
                ++i;
        } else if (c == '"' || c == '\'') {
            ++i;
            // Backslashes get no special treatment: an escaped quote ends the piece. For a string
            // left open i is already at the end, and the min below keeps it from going past it.
            while (i < code.size() && code[i] != c)
                ++i;
            i = std::min(code.size(), i + 1);
        } else {
            ++i;
        }
        out.push_back(code.substr(b, i - b));
    }
    return out;
}

// The space keeps neighbouring words apart but also splits operators: "=>" comes back as "= >".
// Line breaks between pieces are gone, so even a snippet without edits may parse differently from
// its source.
std::string join(const std::vector<std::string>& parts) {
    std::string s;
    for (const std::string& p : parts)
        s += p + " ";
    return s;
}

class Fuzzer {
  public:
    // Parses one input: either a program or a positioned error, in steps proportional to its
    // length. What parses also runs, under a step budget, without crashing.
    void check(const std::string& src) {
        ++inputs;
        auto program = core::make<hscript::Program>();
        std::size_t steps = 0;
        bool parsed = false;
        try {
            // steps is passed by address, so the count is there even when parse throws. An
            // exception other than SyntaxError is not caught and fails the test.
            hscript::parse(src, *program, &steps);
            parsed = true;
        } catch (const hscript::SyntaxError& e) {
            EXPECT_GE(e.line, 1) << src;
            EXPECT_GE(e.col, 1) << src;
            EXPECT_NE(e.text, "Parser made no progress") << src;
        }
        // Work must grow in line with the length. The 2 leaves room for tiny texts: an empty one
        // may take 32 steps.
        EXPECT_LE(steps, 16 * (src.size() + 2)) << src;
        if (!parsed) return;
        ++ran;
        auto s = core::make<tea::SScript>(src);
        // Set before execute, because generated code may well loop forever. How the run ends is
        // not checked: an error is as good as a value.
        s->setStepLimit(2000);
        for (const char* name : {"Math", "Std", "StringTools", "Reflect", "Type"})
            s->set(name, core::Type::resolveClass(name));
        s->set("Countdown", core::Type::resolveEnum("hstest.Countdown"));
        s->set("Shape", core::Type::resolveEnum("hstest.Shape"));
        s->execute();
        s->destroy();
    }
    int inputs = 0;
    int ran = 0;
};

} // namespace

TEST(HScriptRobustness, RandomAndMutatedTextParsesOrFailsWithAPosition) {
    core::LogCapture quiet;
    // A fixed seed, so a failure comes back on the next run with the same standard library.
    std::mt19937 rng(20261231);
    // Gives 0 to n - 1. n must not be 0: n - 1 would wrap round to the largest size_t.
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    Fuzzer fuzz;

    for (int i = 0; i < 3000; ++i) {
        // 0 to 119 characters, so empty text is tried too. A quarter of them are arbitrary bytes,
        // the rest printable ASCII, 32 to 126.
        std::string bytes(pick(120), '\0');
        for (char& c : bytes)
            c = static_cast<char>(pick(4) == 0 ? pick(256) : 32 + pick(95));
        fuzz.check(bytes);
    }

    static const char* vocabulary[] = {
        "var",      "function",  "if",      "else",   "while", "do",    "for",    "in",
        "switch",   "case",      "default", "try",    "catch", "throw", "return", "break",
        "continue", "new",       "cast",    "import", "final", "x",     "y",      "f",
        "Math",     "Countdown", "GO",      "1",      "0x10",  "2.5",   "\"s\"",  "'t$x'",
        "'${x}'",   "(",         ")",       "{",      "}",     "[",     "]",      ",",
        ";",        ":",         ".",       "?",      "->",    "=>",    "...",    "+",
        "-",        "*",         "/",       "%",      "=",     "+=",    "==",     "<",
        ">",        ">>",        "&&",      "||",     "!",     "++",    "--",     "_"};
    for (int i = 0; i < 3000; ++i) {
        std::string code;
        for (std::size_t n = 1 + pick(40); n > 0; --n)
            code += std::string(vocabulary[pick(std::size(vocabulary))]) + " ";
        fuzz.check(code);
    }

    std::vector<std::vector<std::string>> corpus;
    for (const auto& c : hstest::valueCases)
        corpus.push_back(pieces(c.code));
    for (const auto& c : hstest::errorCases)
        corpus.push_back(pieces(c.code));
    for (int i = 0; i < 4200; ++i) {
        std::vector<std::string> p = corpus[pick(corpus.size())];
        // One to three edits. A cut at 0 empties p, and the check for that keeps pick from being
        // called with 0.
        for (std::size_t edits = 1 + pick(3); edits > 0 && !p.empty(); --edits) {
            std::size_t at = pick(p.size());
            switch (pick(4)) {
            case 0:
                p.erase(p.begin() + at);
                break;
            case 1:
                p.insert(p.begin() + at, p[at]);
                break;
            case 2:
                // The last piece has no neighbour to swap with and stays as it is.
                if (at + 1 < p.size()) std::swap(p[at], p[at + 1]);
                break;
            default:
                p.resize(at);
                break;
            }
        }
        fuzz.check(join(p));
    }
    // The rounds add up to 3000 + 3000 + 4200 = 10200 inputs.
    EXPECT_GE(fuzz.inputs, 10000);
    EXPECT_GT(fuzz.ran, 500) << fuzz.ran; // mutants that still parse really run
}
