/*
 * Exercises JSON reading and printing: a strict reader, a tolerant reader and stringify. The try
 * forms hand back an empty result on failure and can fill a JsonIssue with the position, while
 * parse throws JsonError. Results are checked through kinds and accessors, by comparing compact
 * printed text, or by walking two trees side by side with sameTree. Two small object types, one
 * registered for reflection and one not, serve the test that prints instances. The tests share no
 * changing state, so their order does not matter.
 */
#include "Json.hpp"
#include "FileSystem.hpp"
#include "Reflect.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using core::Json;
using core::JsonIssue;
using core::Value;

namespace {

// Same kinds (Int is not Float), same items, same keys in the same order.
bool sameTree(const Value& a, const Value& b) {
    // The kinds must match before the switch, because the cases below call the same accessor on
    // both sides after looking at the kind of a alone.
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
    // NaN never equals itself, so two NaNs are accepted explicitly. Zeros of either sign still
    // compare equal here.
    case Value::Kind::Float: return a.asFloat() == b.asFloat() || (std::isnan(a.asFloat()) && std::isnan(b.asFloat()));
    case Value::Kind::Array: {
        const auto& x = a.asArray().items;
        const auto& y = b.asArray().items;
        // Checked first because the loop indexes y with the bounds of x.
        if (x.size() != y.size()) return false;
        for (std::size_t k = 0; k < x.size(); ++k)
            if (!sameTree(x[k], y[k])) return false;
        return true;
    }
    case Value::Kind::Object: {
        const auto& x = a.asObject().entries();
        const auto& y = b.asObject().entries();
        if (x.size() != y.size()) return false;
        // Entries are paired by position, so {"a":1,"b":2} and {"b":2,"a":1} count as different
        // trees.
        for (std::size_t k = 0; k < x.size(); ++k)
            if (x[k].first != y[k].first || !sameTree(x[k].second, y[k].second)) return false;
        return true;
    }
    default: return a == b;
    }
}

std::string compact(const Value& v) { return Json::stringify(v); }

} // namespace

namespace jsontest {
// Printed by the instance test, whose expected text depends on these defaults: x = 3 gives twice =
// 6.
struct Point : core::Object {
    int x = 3;
    double y = 0.5;
    std::string label = "p";
    // Points to the same type so that a test can make an instance refer to itself.
    core::Ref<Point> next;
    int get_twice() const { return x * 2; }
    void poke() {}
};
// Deliberately has no REFLECT entry, so the printer finds no fields to write for it.
struct Unregistered : core::Object {};
} // namespace jsontest

// The order of this chain is the order of the keys in the printed object, with the property after
// the fields. The method is registered too, but the printed text must leave it out.
REFLECT(jsontest::Point, "jsontest.Point")
    .field("x", &jsontest::Point::x)
    .field("y", &jsontest::Point::y)
    .field("label", &jsontest::Point::label)
    .field("next", &jsontest::Point::next)
    .property("twice", &jsontest::Point::get_twice)
    .method("poke", &jsontest::Point::poke);

TEST(Json, StrictJsonGivesTheSameTreeFromBothReaders) {
    const char* texts[] = {
        R"({"song": {"song": "Tutorial", "bpm": 100, "speed": 1.0, "player3": null, "notes": []}})",
        R"([1, -2, 2147483647, -2147483648, 2147483648, 1.5, 1e2, -0, 0.25e-3, 1E+2])",
        R"({"a": "x\"y\\z\/\b\f\n\r\t\u00e9\ud83d\ude00", "b": [true, false, null, "", {}, []]})",
        R"("just a string")", "42", " true ", "null",
        "{\"k\":\r\n\t[ 1 , 2 ]}",
        "\xEF\xBB\xBF{\"bom\": 1}", // a byte-order mark from a Windows editor is skipped
    };
    for (const char* text : texts) {
        JsonIssue issue;
        auto strict = Json::tryParse(text, &issue);
        // Asserted rather than expected, since the result is dereferenced below; the issue text
        // says where reading stopped.
        ASSERT_TRUE(strict) << text << ": " << issue.describe();
        auto tolerant = Json::tryParseTolerant(text, &issue);
        ASSERT_TRUE(tolerant) << text << ": " << issue.describe();
        // Comparing trees rather than printed text also catches a number that one reader makes an
        // Int and the other a Float, as with 1.0, which prints as 1.
        EXPECT_TRUE(sameTree(*strict, *tolerant)) << text;
    }
}

TEST(Json, IntegersStayIntsAndEverythingElseIsFloat) {
    Value v = Json::parse(R"([1, 1.0, 1e2, 2147483647, 2147483648, -2147483649, -0, 0.5, 12345678901234567890])");
    // Matched by position with the texts above. A number is an Int when it is written without
    // fraction or exponent and fits 32 signed bits: 2147483647 stays Int, 2147483648 becomes
    // Float, and 1e2 is Float although it is whole.
    Value::Kind kinds[] = {Value::Kind::Int,   Value::Kind::Float, Value::Kind::Float,
                           Value::Kind::Int,   Value::Kind::Float, Value::Kind::Float,
                           Value::Kind::Int,   Value::Kind::Float, Value::Kind::Float};
    ASSERT_EQ(v.length(), 9);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(v.at(k).kind(), kinds[k]) << k;
    EXPECT_EQ(v.at(3).asInt(), 2147483647);
    EXPECT_EQ(v.at(4).asFloat(), 2147483648.0);
    EXPECT_EQ(v.at(1).asFloat(), 1.0);
    // Out-of-range exponents saturate instead of failing.
    Value extreme = Json::parse("[1e999, -1e999, 1e-999]");
    EXPECT_EQ(extreme.at(0).asFloat(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(extreme.at(1).asFloat(), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(extreme.at(2).asFloat(), 0.0);
}

TEST(Json, RecordsKeepOrderUnknownKeysExplicitNullAndLastDuplicate) {
    Value v = Json::parse(R"({"z": 1, "a": null, "custom": {"x": [1, "two", null, 3.5]}, "z": 9})");
    // The repeated "z" keeps the place of its first appearance but takes the value of its last, so
    // it is still listed first and reads 9.
    EXPECT_EQ(v.keys(), (std::vector<std::string>{"z", "a", "custom"}));
    EXPECT_EQ(v.get("z").asInt(), 9);
    EXPECT_TRUE(v.has("a"));
    // A key written with null is present, which has() must tell apart from a key that was never
    // written.
    EXPECT_TRUE(v.get("a").isNull());
    EXPECT_FALSE(v.has("missing"));
    Value mixed = v.get("custom").get("x");
    EXPECT_TRUE(mixed.at(1).isString());
    EXPECT_TRUE(mixed.at(2).isNull());
}

TEST(Json, LenientFormsOnlyPassTheTolerantReader) {
    // Each text must be refused by the strict reader and accepted by the tolerant one, so a form
    // that strict JSON allows does not belong in this table.
    struct Case {
        const char* text;
        const char* tree; // the tolerant reading, printed compactly
    } cases[] = {
        {"{\"a\": 1, // note\n \"b\": 2}", R"({"a":1,"b":2})"},
        {"/* lead */ [1, /* mid */ 2] // tail", "[1,2]"},
        {"[1, 2,]", "[1,2]"},
        {R"({"a": [1,], "b": 2,})", R"({"a":[1],"b":2})"},
        {"{'name': 'it\\'s', \"q\": '\"'}", R"({"name":"it's","q":"\""})"},
        {"{weekName: \"Tutorial\", _x$1: true}", R"({"weekName":"Tutorial","_x$1":true})"},
        {"{\"text\": \"two\nlines\"}", R"({"text":"two\nlines"})"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(Json::tryParse(c.text)) << c.text;
        JsonIssue issue;
        auto v = Json::tryParseTolerant(c.text, &issue);
        ASSERT_TRUE(v) << c.text << ": " << issue.describe();
        EXPECT_EQ(compact(*v), c.tree) << c.text;
    }
}

TEST(Json, ErrorsReportLineAndColumn) {
    // Lines and columns count from 1. Input that ends too early is reported one past its last
    // character: "[1, 2" has five characters and gives column 6. A misspelt word is reported at
    // its start, so tru gives column 7, and a bad escape at its backslash.
    struct Case {
        const char* text;
        int line;
        int column;
    } cases[] = {
        {"{\"a\": 1,\n  \"b\" 2}", 2, 7},
        {"[1, 2", 1, 6},
        {"{\"a\": tru}", 1, 7},
        {"[1] x", 1, 5},
        {"\"\xC5\xA1\xC5\xA1\" x", 1, 6}, // columns count characters, not bytes
        {"{\"a\": \"unclosed}", 1, 17},
        {"[01]", 1, 3},
        {"[1.]", 1, 4},
        {"", 1, 1},
        {"{\"a\": \"bad \\x\"}", 1, 12},
    };
    for (const auto& c : cases) {
        JsonIssue issue;
        EXPECT_FALSE(Json::tryParse(c.text, &issue)) << c.text;
        EXPECT_EQ(issue.line, c.line) << c.text << ": " << issue.describe();
        EXPECT_EQ(issue.column, c.column) << c.text << ": " << issue.describe();
    }
    try {
        Json::parse("{\n\n  ]");
        FAIL() << "no error";
    } catch (const core::JsonError& e) {
        EXPECT_EQ(e.line(), 3);
        EXPECT_EQ(e.column(), 3);
        EXPECT_NE(std::string(e.what()).find("line 3, column 3"), std::string::npos);
    }
    // Unclosed comments are errors too.
    EXPECT_FALSE(Json::tryParseTolerant("[1 /* open"));
}

TEST(Json, EveryTruncationFailsCleanly) {
    // Mixes quotes, escapes, an exponent, nesting and both comment styles, so that the cuts land
    // inside many different tokens.
    const std::string text = "{'a': [1, -2.5e3, \"x\\u00e9\\n\", {b: null}], /* c */ \"t\": true, // d\n}";
    // The whole text has to be readable, or the failures of its prefixes would prove nothing.
    ASSERT_TRUE(Json::tryParseTolerant(text));
    for (std::size_t n = 0; n < text.size() - 1; ++n) {
        std::string cut = text.substr(0, n);
        JsonIssue issue;
        EXPECT_FALSE(Json::tryParseTolerant(cut, &issue)) << cut;
        // The offset may equal the length, meaning the end of the input, but must not point beyond
        // it.
        EXPECT_LE(issue.offset, cut.size());
        EXPECT_FALSE(Json::tryParse(cut)) << cut;
    }
}

TEST(Json, DeepNestingIsRefusedWithoutExhaustingTheStack) {
    // 500 levels must still be read and 200000 must not, so the reader's depth limit has to lie
    // between the two.
    std::string ok = std::string(500, '[') + std::string(500, ']');
    EXPECT_TRUE(Json::tryParse(ok));
    std::string deep = std::string(200000, '[') + std::string(200000, ']');
    JsonIssue issue;
    EXPECT_FALSE(Json::tryParse(deep, &issue));
    EXPECT_EQ(issue.reason, "Nesting too deep");
    EXPECT_FALSE(Json::tryParseTolerant(std::string(200000, '{')));
}

TEST(Json, PrinterWritesTheEditorLayout) {
    Value v = Json::parse(
        R"({"song": "Test", "bpm": 150.5, "notes": [[0, 1, 0.25], []], "meta": {}, "ok": true, "none": null})");
    // The indent string is repeated once per level, and a space follows each colon. Empty arrays
    // and objects stay on one line, and no line break follows the last brace.
    EXPECT_EQ(Json::stringify(v, "\t"), "{\n"
                                        "\t\"song\": \"Test\",\n"
                                        "\t\"bpm\": 150.5,\n"
                                        "\t\"notes\": [\n"
                                        "\t\t[\n"
                                        "\t\t\t0,\n"
                                        "\t\t\t1,\n"
                                        "\t\t\t0.25\n"
                                        "\t\t],\n"
                                        "\t\t[]\n"
                                        "\t],\n"
                                        "\t\"meta\": {},\n"
                                        "\t\"ok\": true,\n"
                                        "\t\"none\": null\n"
                                        "}");
    EXPECT_EQ(Json::stringify(v),
              R"({"song":"Test","bpm":150.5,"notes":[[0,1,0.25],[]],"meta":{},"ok":true,"none":null})");
}

TEST(Json, PrinterNumbersAndEscapes) {
    Value v = Value::array({Value(1.0), Value(0.1), Value(50.0), Value(1.05), Value(-3), Value(1e-5),
                            Value(1e21), Value(0.1 + 0.2)});
    // Numbers that need more than fifteen digits keep them all, so a file reads back as it was
    // written; the rest keep the short form Std.string shows.
    EXPECT_EQ(compact(v), "[1,0.1,50,1.05,-3,1e-05,1e+21,0.30000000000000004]");
    EXPECT_EQ(Value(0.1 + 0.2).toString(), "0.3");
    // Values at the edges of double or needing up to 17 digits. The last literal has no exact
    // double and is already rounded to 9007199254740992 here, so that is the value which must
    // survive.
    const double exact[] = {std::numeric_limits<double>::max(),
                            -std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::denorm_min(),
                            1.0 / 3,
                            2.0 / 3 * 1e-300,
                            123456789.12345679,
                            0.0001,
                            1e14,
                            9007199254740993.0};
    for (double d : exact) {
        std::string text = compact(Value(d));
        // Compared with == and no tolerance. 1e14 prints without a fraction but is too large for
        // an Int, so it still comes back as a Float.
        EXPECT_EQ(Json::parse(text).asFloat(), d) << text;
    }
    EXPECT_EQ(compact(Value(std::numeric_limits<double>::max())), "1.7976931348623157e+308");
    // Laid out as Std.string lays out numbers: whole ones in full below 1e15.
    EXPECT_EQ(
        compact(Value::array({Value(250000.0), Value(1e14), Value(1e15), Value(0.0001), Value(-2.5e-7)})),
        "[250000,100000000000000,1e+15,0.0001,-2.5e-07]");
    // Never invalid JSON, whatever the numbers hold.
    Value bad = Value::array({Value(std::nan("")), Value(std::numeric_limits<double>::infinity()),
                              Value(-std::numeric_limits<double>::infinity())});
    // JSON has no spelling for NaN or infinity, so null stands in and the array keeps its length.
    EXPECT_EQ(compact(bad), "[null,null,null]");
    EXPECT_EQ(compact(Value(std::string("q\"b\\n\nr\rt\tb\bf\f\x01\x1f" "é😀", 22))),
              R"("q\"b\\n\nr\rt\tb\bf\f\u0001\u001fé😀")");
    // The length is passed because a plain C string would end at the NUL.
    EXPECT_EQ(compact(Value(std::string("a\0b", 3))), R"("a\u0000b")");
}

TEST(Json, TextThatIsNotUtf8ReadsAsReplacementCharacters) {
    const std::string fffd = "\xEF\xBF\xBD";
    // A cut-off start of a valid sequence becomes one replacement, so E2 82 gives one. Bytes that
    // cannot continue a sequence are replaced one by one: A0 may not follow ED, so ED A0 80 gives
    // three.
    struct Case {
        std::string json, text;
    } cases[] = {
        {"\"\xFF\xFE\"", fffd + fffd}, // never valid bytes
        {"\"a\xC0\x80"
         "b\"",
         "a" + fffd + fffd + "b"},                                    // an overlong NUL
        {"\"\xED\xA0\x80\"", fffd + fffd + fffd},                     // an encoded surrogate
        {"\"\xE2\x82\"", fffd},                                       // cut short by the quote
        {"\"\xF0\x9F\x98\"", fffd},                                   // one stretch, one replacement
        {"\"\xF4\x90\x80\x80\"", fffd + fffd + fffd + fffd},          // past U+10FFFF
        {"\"\x80\\n\"", fffd + "\n"},                                 // beside an escape
        {"\"\xC3\xA9\xF0\x9F\x98\x80\"", "\xC3\xA9\xF0\x9F\x98\x80"}, // valid text is untouched
    };
    for (const Case& c : cases) {
        // Both readers must repair bad bytes in the same way.
        for (bool tolerant : {false, true}) {
            Value v = tolerant ? Json::parseTolerant(c.json) : Json::parse(c.json);
            EXPECT_EQ(v.asString(), c.text) << c.json;
        }
    }
    // Keys too, and what is read prints back as valid UTF-8.
    Value rec = Json::parse("{\"k\xFF\": 1}");
    EXPECT_EQ(compact(rec), "{\"k" + fffd + "\":1}");
}

TEST(Json, PrinterHandlesNonDataValuesAndCycles) {
    // A function has no JSON form; its key stays and its value prints as null.
    Value rec = Value::object({{"f", Value::function([](core::Args) { return Value(); })}, {"n", 1}});
    EXPECT_EQ(compact(rec), R"({"f":null,"n":1})");
    Value m = Value::map();
    m.asMap().set(Value("k"), Value(2));
    EXPECT_EQ(compact(m), R"({"k":2})");
    Value loop = Value::array({1});
    // The pushed value refers to the same array, so the array now contains itself, and the printer
    // writes null where it meets it again.
    loop.push(loop);
    EXPECT_EQ(compact(loop), "[1,null]");
    loop.asArray().items.pop_back(); // break the cycle so the array is freed
    // The same array twice side by side is not a cycle.
    Value shared = Value::array({7});
    // Guards against a printer that remembers each array it has ever seen: only one still being
    // printed further up counts as a cycle.
    EXPECT_EQ(compact(Value::array({shared, shared})), "[[7],[7]]");
}

TEST(Json, PrintedTextReadsBackToTheSameTree) {
    // The Floats here all have a fraction. A whole one such as 2.0 would print as 2, read back as
    // an Int and fail sameTree.
    const char* source =
        R"({"song": {"song": "Milf", "bpm": 180, "speed": 2.4, "needsVoices": true, "player3": null,
            "events": [[1200.5, [["Hey!", "BF", ""]]]], "notes": [{"sectionNotes": [[0, 1, 0], [150.25, 5, 300]],
            "mustHitSection": false, "lengthInSteps": 16, "altAnim": null}], "text": "é\"\\\n\u0001"}})";
    Value v = Json::parse(source);
    for (const char* indent : {"", "\t", "  "}) {
        std::string text = Json::stringify(v, indent);
        JsonIssue issue;
        auto back = Json::tryParse(text, &issue);
        ASSERT_TRUE(back) << issue.describe() << "\n" << text;
        EXPECT_TRUE(sameTree(v, *back)) << text;
        // Printing the reread tree must give identical text, so saving a file again does not
        // change it.
        EXPECT_EQ(Json::stringify(*back, indent), text);
    }
    // A whole Float prints like an Int and reads back as one.
    EXPECT_TRUE(Json::parse(compact(Value(2.0))).isInt());
}

TEST(Json, FixtureFilesReadAsContent) {
    auto week = core::FileSystem::getContent(ZELQ_FIXTURES_DIR "/core/week-tolerant.json");
    ASSERT_TRUE(week);
    // The fixture has to use some lenient form, otherwise it would not show that the tolerant
    // reader is needed.
    EXPECT_FALSE(Json::tryParse(*week));
    Value w = Json::parseTolerant(*week);
    EXPECT_EQ(w.keys(), (std::vector<std::string>{"songs", "weekCharacters", "weekName", "hideStoryMode"}));
    EXPECT_EQ(w.get("songs").at(0).at(0).asString(), "Tutorial");
    EXPECT_TRUE(w.get("songs").at(0).at(2).isArray());
    EXPECT_TRUE(w.get("hideStoryMode").isBool());
}

TEST(Json, InstancesPrintTheirReflectedDataFields) {
    auto p = core::make<jsontest::Point>();
    // twice is computed by its getter during printing, 3 * 2 = 6, and the unset next prints as
    // null.
    EXPECT_EQ(compact(Value(p)), R"({"x":3,"y":0.5,"label":"p","next":null,"twice":6})");
    p->next = p; // a self reference is cut, not followed forever
    // The text is the same as before, because the repeated instance is written as null, just like
    // an unset reference.
    EXPECT_EQ(compact(Value(p)), R"({"x":3,"y":0.5,"label":"p","next":null,"twice":6})");
    // Undoes the self reference before p goes out of scope.
    p->next = nullptr;
    // Without registration the whole instance prints as null, not as an empty object.
    EXPECT_EQ(compact(Value(core::make<jsontest::Unregistered>())), "null");
}
