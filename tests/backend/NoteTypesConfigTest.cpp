/*
 * Covers the text files that configure custom note types, from single values to notes that take
 * them. A file's lines become a list of property paths and values, loadNoteTypeData caches that
 * list by type name, and Note::set_noteType applies it in order through the property lookup. The
 * cache is shared with scripts, so it outlives a change on disk until clearNoteTypesData and
 * accepts edits made through reflection. Broken lines, huge indices and types that assign
 * themselves must cost no more than the line they stand on.
 */
#include "ChartTestSupport.hpp"

#include "backend/Difficulty.hpp"
#include "backend/NoteTypesConfig.hpp"
#include "core/Json.hpp"
#include "core/Reflect.hpp"
#include "core/Trace.hpp"
#include "objects/Note.hpp"

#include <cmath>

using backend::NoteTypesConfig;
using objects::Note;

namespace {

class NoteTypesConfigTest : public charttest::ChartTest {
  protected:
    // The file name without its extension is the type name that notes ask for, so one fixture can
    // be installed under any type.
    void typeFile(const std::string& fixtureName, const std::string& type) {
        fixture(fixtureName, "assets/shared/custom_notetypes/" + type + ".txt");
    }
};

} // namespace

TEST_F(NoteTypesConfigTest, ValueTextsBecomeValues) {
    // Quoted text loses its first and last character without a check that the last one is a quote,
    // so 'abc gives "ab", while a lone quote stays as it is. The cut takes a whole UTF-8
    // character: in the last row the final two-byte letter goes in one piece. Words count only in
    // lower case, so "True" gives null.
    struct Case {
        const char* text;
        core::Value value;
    } cases[] = {
        {"12", 12},       {"-7", -7},         {"0x1F", 31},
        {"1.5", 1.5},     {"1.", 1.0},        {"abc", {}},
        {"'a b'", "a b"}, {"\"a b\"", "a b"}, {"'abc", "ab"},
        {"''", ""},       {"'", "'"},         {"'a:b'", "a:b"},
        {"true", true},   {"false", false},   {"null", {}},
        {"True", {}},     {"TRUE", {}},       {"'\xC3\xA9t\xC3\xA9", "\xC3\xA9t"},
    };
    for (const Case& c : cases) {
        core::Value v = NoteTypesConfig::_interpretValue(c.text);
        // Comparing the kind as well keeps the float from "1." apart from an integer 1.
        EXPECT_EQ(v.kind(), c.value.kind()) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
    // A dot makes the text a float even when it is no number, so "ab.c" gives NaN where "abc"
    // gives null. NaN is unequal to itself and therefore cannot be a row of the table.
    core::Value nan = NoteTypesConfig::_interpretValue("ab.c");
    ASSERT_TRUE(nan.isFloat());
    EXPECT_TRUE(std::isnan(nan.asFloat()));
}

TEST_F(NoteTypesConfigTest, FileLinesBecomeAssignmentsAndTheNoteTakesThem) {
    typeFile("notetype-ghost.txt", "Ghost");
    auto data = NoteTypesConfig::loadNoteTypeData("Ghost");
    ASSERT_EQ(data.size(), 12u); // the comment line has no separator
    EXPECT_EQ(data[0].property, std::vector<std::string>{"texture"});
    EXPECT_EQ(data[0].value, core::Value("ghostNote"));
    EXPECT_EQ(data[1].property, std::vector<std::string>{"hitHealth"});
    EXPECT_TRUE(data[1].value.isFloat());
    EXPECT_EQ(data[6].property, (std::vector<std::string>{"extraData", "a", "b"}));

    auto note = core::make<Note>(0, 1);
    auto piece = core::make<Note>(0, 1, note.get(), true);
    // The tail must be filled before the type is set, because the assignments run inside
    // set_noteType and one of them reaches this piece by its index.
    note->tail.push(core::Value(piece));
    core::LogCapture log;
    note->set_noteType("Ghost");

    EXPECT_EQ(note->get_noteType(), "Ghost");
    EXPECT_EQ(note->get_texture(), "ghostNote");
    EXPECT_EQ(note->hitHealth, 0.5);
    EXPECT_TRUE(note->ignoreNote);
    EXPECT_EQ(note->missHealth, 0.2); // the later line wins
    EXPECT_EQ(note->extraData.asMap().get("sound"), core::Value("hit"));
    EXPECT_EQ(note->extraData.asMap().get("a"), core::Value(1));
    EXPECT_EQ(piece->hitHealth, 0.75); // through a list index
    EXPECT_EQ(note->scale->x, 2.0);    // a line after a failing one still applies
    EXPECT_TRUE(log.contains("noSuchProperty"));
    EXPECT_FALSE(log.contains("a.b.c")); // a path through nothing is quietly nothing
    EXPECT_FALSE(log.contains("noteType.x"));
}

TEST_F(NoteTypesConfigTest, ListIndicesInPropertyPaths) {
    core::Value obj = core::Json::parse(R"({"someList": [1, 2, 3], "grid": [[0, 1], [2, 3]], "none": null})");
    EXPECT_EQ(NoteTypesConfig::_propCheckArray(obj, "someList[1]", true, 5), core::Value(5));
    // An index that is not a number is read as 0. After the write of 5 at index 1 the list is
    // [1,5,3], and this one makes it [9,5,3].
    NoteTypesConfig::_propCheckArray(obj, "someList[x]", true, 9);
    EXPECT_EQ(core::Json::stringify(obj.get("someList")), "[9,5,3]");
    EXPECT_EQ(NoteTypesConfig::_propCheckArray(obj, "grid[1][0]"), core::Value(2));
    // Spaces inside the brackets are ignored, so this writes to row 0, column 1.
    NoteTypesConfig::_propCheckArray(obj, "grid[0][ 1 ]", true, 7);
    EXPECT_EQ(core::Json::stringify(obj.get("grid")), "[[0,7],[2,3]]");
    EXPECT_EQ(NoteTypesConfig::_propCheckArray(obj, "someList"), obj.get("someList"));
    // Indexing into null or into a missing property throws, whereas a null object at the start of
    // the path just gives null.
    EXPECT_THROW(NoteTypesConfig::_propCheckArray(obj, "none[0]", true, 1), core::Error);
    EXPECT_THROW(NoteTypesConfig::_propCheckArray(obj, "missing[0]"), core::Error);
    EXPECT_TRUE(NoteTypesConfig::_propCheckArray(core::Value(), "anything").isNull());
}

TEST_F(NoteTypesConfigTest, BrokenBytesAndHugeListIndicesCostOnlyTheirLine) {
    // Each text has an incomplete or invalid UTF-8 sequence, mostly right where the closing
    // character would be cut off. The result does not matter here, only that nothing is thrown.
    for (const char* text : {"'\x80", "\"\x80", "'\x80\x80\x80", "\"\xC3", "'\xF0\x9F", "\x80", "'\xFF'"})
        EXPECT_NO_THROW(NoteTypesConfig::_interpretValue(text)) << text;

    // Good lines stand before and after the bad ones, so both health values arrive only if a
    // failing line does not end the file.
    write("assets/shared/custom_notetypes/Odd.txt",
          "hitHealth: 0.25\na:'\x80\ntail[200000000]: 1\ntail[2147483647]: 1\nmissHealth: 0.5");
    core::LogCapture log;
    auto note = core::make<Note>(0, 1);
    note->set_noteType("Odd");
    EXPECT_EQ(note->hitHealth, 0.25);
    EXPECT_EQ(note->missHealth, 0.5);
    EXPECT_TRUE(log.contains("tail[2147483647]"));

    // A list grows up to the limit through an index, never past it.
    core::Value obj = core::Json::parse(R"({"someList": [1, 2, 3]})");
    // Index 65535 needs a length of 65536, the largest allowed. The next index is refused, and the
    // length must be unchanged after the throw.
    NoteTypesConfig::_propCheckArray(obj, "someList[65535]", true, 4);
    EXPECT_EQ(obj.get("someList").length(), 65536);
    EXPECT_THROW(NoteTypesConfig::_propCheckArray(obj, "someList[65536]", true, 5), core::Error);
    EXPECT_EQ(obj.get("someList").length(), 65536);
}

TEST_F(NoteTypesConfigTest, EachTypeIsReadOnceUntilTheCacheIsCleared) {
    write("assets/shared/custom_notetypes/Heavy.txt", "hitHealth: 0.1");
    auto first = NoteTypesConfig::loadNoteTypeData("Heavy");
    write("assets/shared/custom_notetypes/Heavy.txt", "hitHealth: 0.2\nmissHealth: 0.3");
    // Equal payloads mean that both calls return the same stored list. An equal copy would not do,
    // because edits made in the cache have to reach later readers.
    EXPECT_EQ(NoteTypesConfig::loadNoteTypeData("Heavy").value().payload(), first.value().payload());

    // A type without a file is remembered too, as an empty list.
    EXPECT_TRUE(NoteTypesConfig::loadNoteTypeData("Plain Type").empty());
    EXPECT_EQ(NoteTypesConfig::noteTypesData.exists("Plain Type"), true);
    write("assets/shared/custom_notetypes/Plain Type.txt", "hitHealth: 1.0");
    // The file exists by now, but the remembered empty list still answers.
    EXPECT_TRUE(NoteTypesConfig::loadNoteTypeData("Plain Type").empty());

    // Scripts read the cache by name.
    core::Value cached = core::Reflect::getProperty(
        core::Value(core::ClassInfo::find("backend.NoteTypesConfig")), "noteTypesData");
    ASSERT_TRUE(cached.isMap());
    EXPECT_EQ(core::Json::stringify(cached.asMap().get("Heavy")),
              R"([{"property":["hitHealth"],"value":0.1}])");
    EXPECT_EQ(cached.asMap().get("Plain Type").length(), 0);

    NoteTypesConfig::clearNoteTypesData();
    EXPECT_TRUE(NoteTypesConfig::noteTypesData.empty());
    // Both files are read anew: Heavy now has its two lines and Plain Type its one.
    EXPECT_EQ(NoteTypesConfig::loadNoteTypeData("Heavy").size(), 2u);
    EXPECT_EQ(NoteTypesConfig::loadNoteTypeData("Plain Type").size(), 1u);
}

TEST_F(NoteTypesConfigTest, FilesThatAssignTheirOwnTypeDoNotRecurse) {
    typeFile("notetype-self.txt", "Self");
    typeFile("notetype-loop-a.txt", "Loop A");
    typeFile("notetype-loop-b.txt", "Loop B");
    core::LogCapture log;

    auto self = core::make<Note>(0, 0);
    self->set_noteType("Self");
    EXPECT_EQ(self->get_noteType(), "Self");
    EXPECT_EQ(self->hitHealth, 0.4); // the rest of the file still applies
    EXPECT_TRUE(log.contains("already being applied"));

    log.clear();
    auto looped = core::make<Note>(0, 0);
    // Loop A leads to Loop B and back to Loop A, where the guard stops. The note ends with the
    // values of both files and with the type it was first given.
    looped->set_noteType("Loop A");
    EXPECT_EQ(looped->hitHealth, 0.3);
    EXPECT_EQ(looped->missHealth, 0.9);
    EXPECT_EQ(looped->get_noteType(), "Loop A");
    EXPECT_TRUE(log.contains("\"Loop A\" is already being applied"));

    // The guard is released afterwards: another note of the type still takes it.
    auto again = core::make<Note>(0, 0);
    // Entering the loop from the other side gives the same two values.
    again->set_noteType("Loop B");
    EXPECT_EQ(again->missHealth, 0.9);
    EXPECT_EQ(again->hitHealth, 0.3);
}

TEST_F(NoteTypesConfigTest, AFileMayGiveItsOwnTypeToTheNextNote) {
    typeFile("notetype-chain.txt", "Chain");
    auto first = core::make<Note>(0, 0);
    auto second = core::make<Note>(100, 1, first.get());
    auto third = core::make<Note>(200, 2, second.get());
    core::LogCapture log;
    // Only the first note is set; the type travels along the links made by the third constructor
    // argument. The second note takes Chain while the first is still applying it, so a guard that
    // looked at the type alone would stop here and log. It has to look at the note too.
    first->set_noteType("Chain");
    for (const auto& note : {first, second, third}) {
        EXPECT_EQ(note->get_noteType(), "Chain");
        EXPECT_EQ(note->missHealth, 0.7);
    }
    EXPECT_FALSE(log.contains("already being applied"));
}

TEST_F(NoteTypesConfigTest, AssignmentsAScriptChangesInTheCacheAreWhatNotesTake) {
    write("assets/shared/custom_notetypes/Heavy.txt", "hitHealth: 0.1");
    NoteTypesConfig::loadNoteTypeData("Heavy");
    core::Value cached = core::Reflect::getProperty(
        core::Value(core::ClassInfo::find("backend.NoteTypesConfig")), "noteTypesData");
    core::Value heavy = cached.asMap().get(core::Value("Heavy"));
    // These edits go through the script's view of the cache, not through the file, which still
    // says 0.1.
    heavy.at(0).set("value", 0.9);
    heavy.push(core::Value::object({{"property", core::Value::array({"missHealth"})}, {"value", 0.6}}));
    heavy.push(core::Value::object({{"property", core::Value::array()}, {"value", 1}})); // skipped
    heavy.push("not an assignment");
    // Made Up has no file at all. An entry in the cache is enough for a note to take the type.
    cached.asMap().set(core::Value("Made Up"),
                       core::Value::array({core::Value::object(
                           {{"property", core::Value::array({"ignoreNote"})}, {"value", true}})}));

    auto note = core::make<Note>(0, 0);
    note->set_noteType("Heavy");
    EXPECT_EQ(note->hitHealth, 0.9);
    EXPECT_EQ(note->missHealth, 0.6);
    auto other = core::make<Note>(0, 1);
    other->set_noteType("Made Up");
    EXPECT_TRUE(other->ignoreNote);
}

TEST_F(NoteTypesConfigTest, AListIndexInAPathWritesIntoTheGamesOwnList) {
    // The list is static and may hold another test's names, so it is put back to its defaults
    // before index 1 is replaced.
    backend::Difficulty::resetList();
    core::Value difficulty(core::ClassInfo::find("backend.Difficulty"));
    // The target is the class itself, so the write has to land in the C++ vector and not in a
    // converted copy of it.
    NoteTypesConfig::_propCheckArray(difficulty, "list[1]", true, core::Value("Medium"));
    EXPECT_EQ(backend::Difficulty::list, (std::vector<std::string>{"Easy", "Medium", "Hard"}));
    EXPECT_EQ(NoteTypesConfig::_propCheckArray(difficulty, "list[2]"), core::Value("Hard"));
}
