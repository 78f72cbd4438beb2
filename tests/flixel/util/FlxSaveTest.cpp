/*
 * Checks that saved data survives being bound, changed, flushed and bound again, using a scratch
 * folder on disk. Most tests write through one FlxSave and read back with a fresh bind of the same
 * name, so the values compared have been through the file and not just through memory. The failure
 * tests damage the file by hand or stop the write early, then look at what the next bind hands
 * out. The save root and the simulated rename failure are process-wide switches, so the fixture
 * sets the root before each test and resets both afterwards.
 */
#include "flixel/util/FlxSave.hpp"
#include "core/FileSystem.hpp"
#include "core/Reflect.hpp"
#include "core/Trace.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using flixel::util::FlxSave;

namespace {
class FlxSaveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name together keep test processes that run side by side out
        // of each other's files.
        dir = std::filesystem::temp_directory_path() /
              ("zelq-flxsave-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A killed run may have left a folder with the same name. Its files would break tests that
        // expect an empty save or a first ".corrupt-1".
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        FlxSave::setRoot(dir.string());
    }
    void TearDown() override {
        // Switched off here as well, so a test left early by an exception cannot make the flushes
        // of later tests fail.
        core::FileSystem::simulateFailureBeforeRename(false);
        FlxSave::setRoot("");
        std::filesystem::remove_all(dir);
    }
    // An ofstream does not create folders, so the parent is made first. The temporary stream
    // closes at the end of its statement, which puts the text on disk before the next bind reads
    // it.
    static void writeFile(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path) << text;
    }
    std::filesystem::path dir;
};
} // namespace

TEST_F(FlxSaveTest, EveryKindOfValueComesBackAsItWent) {
    core::Value scores = core::Value::map(core::Value::MapKeys::String);
    scores.asMap().set(core::Value("tutorial"), core::Value(1200));
    core::Value byLane = core::Value::map(core::Value::MapKeys::Int);
    byLane.asMap().set(core::Value(3), core::Value("right"));
    // Each entry is a value plain JSON could lose: 1.0 could return as an Int, 0.1 + 0.2 needs 17
    // significant digits, NaN has no JSON form, and the "$float" key has the same name as the
    // serializer's own tag.
    const core::Value stored = core::Value::object({
        {"int", 7},
        {"wholeFloat", 1.0},
        {"longFloat", 0.1 + 0.2},
        {"bigFloat", 1e300},
        {"notANumber", std::nan("")},
        {"text", "h\u00e9llo \"quoted\""},
        {"flag", true},
        {"nothing", core::Value()},
        {"list", core::Value::array({1, 2.5, "x", core::Value::array({})})},
        {"record", core::Value::object({{"nested", core::Value::object({{"deep", -3}})}})},
        {"scores", scores},
        {"byLane", byLane},
        {"$float", "a key that looks like a tag"},
    });

    FlxSave save;
    ASSERT_TRUE(save.bind("kinds", "Tolvane/Test"));
    save.data = stored;
    ASSERT_TRUE(save.flush());

    FlxSave again;
    ASSERT_TRUE(again.bind("kinds", "Tolvane/Test"));
    const core::Value& d = again.data;
    EXPECT_EQ(d.keys(), stored.keys());
    EXPECT_TRUE(d.get("int").isInt());
    EXPECT_TRUE(d.get("wholeFloat").isFloat());
    EXPECT_EQ(d.get("wholeFloat").asFloat(), 1.0);
    EXPECT_EQ(d.get("longFloat").asFloat(), 0.1 + 0.2);
    EXPECT_EQ(d.get("bigFloat").asFloat(), 1e300);
    // NaN compares unequal even to itself, so an equality check could not pass here.
    EXPECT_TRUE(std::isnan(d.get("notANumber").asFloat()));
    EXPECT_EQ(d.get("text").asString(), "h\u00e9llo \"quoted\"");
    EXPECT_TRUE(d.get("flag").asBool());
    // The key must be there with a null value, which differs from the key having been dropped when
    // writing.
    EXPECT_TRUE(d.has("nothing"));
    EXPECT_TRUE(d.get("nothing").isNull());
    EXPECT_TRUE(d.get("list").at(1).isFloat());
    EXPECT_EQ(d.get("list").at(3).length(), 0);
    EXPECT_EQ(d.get("record").get("nested").get("deep").asInt(), -3);
    ASSERT_TRUE(d.get("scores").isMap());
    // JSON object names are always strings, so the kind of key has to be kept separately. Without
    // it the Int map below could not be told from a String map holding "3".
    EXPECT_EQ(d.get("scores").asMap().keyKind(), core::Value::MapKeys::String);
    EXPECT_EQ(d.get("scores").asMap().get(core::Value("tutorial")).asInt(), 1200);
    ASSERT_TRUE(d.get("byLane").isMap());
    EXPECT_EQ(d.get("byLane").asMap().keyKind(), core::Value::MapKeys::Int);
    EXPECT_EQ(d.get("byLane").asMap().get(core::Value(3)).asString(), "right");
    EXPECT_EQ(d.get("$float").asString(), "a key that looks like a tag");
}

TEST_F(FlxSaveTest, FloatsAreTaggedOnlyWhenJsonCannotTellThemFromInts) {
    // Every finite fraction prints exactly now, so only whole Floats and NaN/inf carry a tag.
    core::Value data =
        core::Value::object({{"whole", 2.0}, {"long", 0.1 + 0.2}, {"big", 1e300}, {"inf", HUGE_VAL}});
    // 2.0 prints as "2", which reads as an Int, so it needs the tag. 1e300 is whole too, but its
    // exponent already marks it as a Float.
    EXPECT_EQ(FlxSave::serialize(data),
              R"({"whole":{"$float":"2"},"long":0.30000000000000004,"big":1e+300,"inf":{"$float":"inf"}})");
    // Saves written with the older tags still read.
    auto old = FlxSave::deserialize(R"({"long":{"$float":"0.30000000000000004"},"w":{"$float":"2"}})");
    ASSERT_TRUE(old);
    EXPECT_EQ(old->get("long").asFloat(), 0.1 + 0.2);
    EXPECT_TRUE(old->get("w").isFloat());
}

TEST_F(FlxSaveTest, StoredMapsAreSharedAndRebindingDropsUnflushedValues) {
    FlxSave save;
    ASSERT_TRUE(save.bind("marvik", "Tolvane_ZELQ_BRV/ZELQ-Brimvale"));
    // A name with no file behind it still binds, and starts as an empty record.
    EXPECT_TRUE(save.isEmpty());
    save.data.set("scores", core::Value::map());
    ASSERT_TRUE(save.flush());

    ASSERT_TRUE(save.bind("marvik", "Tolvane_ZELQ_BRV/ZELQ-Brimvale"));
    // The game keeps the map it read and changes it in place.
    const core::Value scores = save.data.get("scores");
    // The const handle shares its map with save.data, so this change reaches the next flush
    // without setting "scores" again. A handle holding its own copy would lose week1.
    scores.asMap().set(core::Value("week1"), core::Value(5));
    save.data.set("fullscreen", true);
    ASSERT_TRUE(save.flush());
    save.data.set("fullscreen", false); // written every frame, never flushed

    // Binding the same name again reloads from disk, so the unflushed false is replaced by the
    // true that was flushed.
    ASSERT_TRUE(save.bind("marvik", "Tolvane_ZELQ_BRV/ZELQ-Brimvale"));
    EXPECT_TRUE(save.data.get("fullscreen").asBool());
    EXPECT_EQ(save.data.get("scores").asMap().get(core::Value("week1")).asInt(), 5);
}

TEST_F(FlxSaveTest, ACrashBeforeTheRenameLeavesTheOldSave) {
    FlxSave save;
    ASSERT_TRUE(save.bind("controls_v3"));
    save.data.set("keyboard", "old");
    ASSERT_TRUE(save.flush());
    save.data.set("keyboard", "new");
    core::FileSystem::simulateFailureBeforeRename(true);
    {
        core::LogCapture log;
        EXPECT_FALSE(save.flush());
    }
    core::FileSystem::simulateFailureBeforeRename(false);
    // The first object still holds "new" in memory, so only a fresh bind shows what the file
    // contains.
    FlxSave again;
    ASSERT_TRUE(again.bind("controls_v3"));
    EXPECT_EQ(again.data.get("keyboard").asString(), "old");
}

TEST_F(FlxSaveTest, ACorruptSaveIsMovedAsideAndTheBackupUsed) {
    FlxSave save;
    ASSERT_TRUE(save.bind("broken"));
    // Bound just to learn the path, then closed, so that the damaged text is met by a new bind.
    const std::string file = save.filePath();
    save.close();

    writeFile(file, "{\"half\": [1, 2");
    {
        core::LogCapture log;
        ASSERT_TRUE(save.bind("broken"));
        // With nothing good to fall back on, bind still succeeds and gives an empty record, so the
        // caller can go on and save.
        EXPECT_TRUE(save.isEmpty());
        EXPECT_TRUE(log.contains("could not be read"));
    }
    EXPECT_TRUE(core::FileSystem::exists(file + ".corrupt-1"));
    EXPECT_FALSE(core::FileSystem::exists(file));

    // With two good flushes behind it, a damaged file falls back to the one before.
    save.data.set("v", 1);
    ASSERT_TRUE(save.flush());
    save.data.set("v", 2);
    // This second flush keeps the first one's file as the backup. The backup therefore holds v =
    // 1, and that is the value expected after the damage, not 2.
    ASSERT_TRUE(save.flush());
    writeFile(file, "\x01garbage");
    {
        core::LogCapture log;
        ASSERT_TRUE(save.bind("broken"));
    }
    EXPECT_EQ(save.data.get("v").asInt(), 1);
    // The number goes up because ".corrupt-1" is still there; an earlier damaged file is not
    // overwritten.
    EXPECT_TRUE(core::FileSystem::exists(file + ".corrupt-2"));

    // Valid JSON that is not a record is no save either.
    writeFile(file, "[1,2,3]");
    {
        core::LogCapture log;
        ASSERT_TRUE(save.bind("broken"));
    }
    EXPECT_TRUE(save.data.isObject());
}

TEST_F(FlxSaveTest, EraseClearsDataAndFilesButStaysBound) {
    FlxSave save;
    ASSERT_TRUE(save.bind("gone"));
    save.data.set("a", 1);
    ASSERT_TRUE(save.flush());
    // The first flush has no earlier file to keep, so it takes a second one to produce the ".bak"
    // that erase must remove.
    ASSERT_TRUE(save.flush()); // leaves a backup too
    EXPECT_TRUE(save.erase());
    EXPECT_TRUE(save.isBound());
    EXPECT_TRUE(save.isEmpty());
    EXPECT_FALSE(core::FileSystem::exists(save.filePath()));
    EXPECT_FALSE(core::FileSystem::exists(save.filePath() + ".bak"));
    FlxSave again;
    ASSERT_TRUE(again.bind("gone"));
    EXPECT_TRUE(again.isEmpty());
}

TEST_F(FlxSaveTest, NamesFollowTheRuleAndUnsafeOnesAreRefused) {
    // Each run of refused characters becomes one dash: the colon and space after "save" give a
    // single dash, and the final "?" gives one that is not trimmed.
    EXPECT_EQ(FlxSave::validate("my save: 1?"), "my-save-1-");
    EXPECT_EQ(FlxSave::validate("a ~%& b"), "a-b");
    // Slashes and underscores stay, since this text may name a folder path.
    EXPECT_EQ(FlxSave::validate("Tolvane_ZELQ_BRV/ZELQ Brimvale"), "Tolvane_ZELQ_BRV/ZELQ-Brimvale");

    FlxSave save;
    core::LogCapture log;
    EXPECT_FALSE(save.bind("../escape"));
    // A slash is accepted in the folder argument but not in the name, so a name cannot choose
    // another folder.
    EXPECT_FALSE(save.bind("a/b"));
    EXPECT_FALSE(save.bind(""));
    EXPECT_FALSE(save.bind("ok", "../../etc"));
    EXPECT_FALSE(save.bind("ok", "/abs"));
    EXPECT_FALSE(save.isBound());
    // A refused bind leaves data null and not an empty record, which is how it differs from a new
    // save.
    EXPECT_TRUE(save.data.isNull());
    EXPECT_FALSE(save.flush());
    // One warning for each of the five refused binds; the flush of the unbound save adds none.
    EXPECT_EQ(log.texts(core::LogLevel::Warn).size(), 5u);

    ASSERT_TRUE(save.bind("a b", "quarvenginemods/my mod"));
    // Both parts go through the same cleaning as validate before they are joined under the root.
    EXPECT_EQ(save.filePath(), dir.string() + "/quarvenginemods/my-mod/a-b.json");
}

TEST_F(FlxSaveTest, FlushAllWritesEveryBoundSave) {
    FlxSave one, two, unbound;
    ASSERT_TRUE(one.bind("one"));
    ASSERT_TRUE(two.bind("two"));
    one.data.set("x", 1);
    two.data.set("y", 2);
    // The unbound save must be passed over: it has nothing to write and must not turn the result
    // false.
    EXPECT_TRUE(FlxSave::flushAll());
    FlxSave check;
    ASSERT_TRUE(check.bind("two"));
    EXPECT_EQ(check.data.get("y").asInt(), 2);
}

TEST_F(FlxSaveTest, ScriptsBindWriteAndFlush) {
    const core::Value cls = core::Type::resolveClass("flixel.util.FlxSave");
    ASSERT_TRUE(cls.isClass());
    const core::Value save = core::Type::createInstance(cls, {});
    const core::Value args[] = {core::Value("script"), core::Value("quarvenginemods")};
    EXPECT_TRUE(core::Reflect::invoke(save, "bind", args).truthy());
    // The property returns a handle to the save's own record, so setting a key on it changes what
    // the following flush writes.
    core::Reflect::getProperty(save, "data").set("level", 3);
    EXPECT_TRUE(core::Reflect::invoke(save, "flush", {}).truthy());
    FlxSave check;
    ASSERT_TRUE(check.bind("script", "quarvenginemods"));
    EXPECT_EQ(check.data.get("level").asInt(), 3);
}
