// A save is written only when it reads back whole: the writer refuses data nested deeper than the
// reader takes (one trace line, flush false, the files on disk as they were), at any depth and
// without crashing; what it writes, the next bind reads back, maps and tags included.

#include "flixel/util/FlxSave.hpp"

#include "core/FileSystem.hpp"
#include "core/Trace.hpp"
#include "support/ChildProcess.hpp"
#include "support/NestedArrays.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using core::Value;
using flixel::util::FlxSave;

namespace {

std::string text(const std::string& file) {
    return core::FileSystem::getContent(file).value_or("<none>");
}

// The files in the save's folder, by name.
std::string folderListing(const std::string& folder) {
    std::string out;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        out += entry.path().filename().string() + " ";
    return out;
}

class SaveDepthTest : public ::testing::Test {
  protected:
    void SetUp() override { FlxSave::setRoot(dir.path()); }
    void TearDown() override { FlxSave::setRoot(""); }
    test::TempDir dir;
};

// Depth counts the data's own containers: the record holding "deep" is the first.
TEST_F(SaveDepthTest, DataAsDeepAsTheReaderTakesIsWrittenAndDeeperIsRefused) {
    for (const int depth : {199, 200, 201, 100000, 1000000}) {
        const test::ChildOutcome child = test::runInChild([depth] {
            const std::string folder = "Tolvane/Depth" + std::to_string(depth);
            FlxSave save;
            if (!save.bind("marvik", folder)) return std::string("no bind");
            save.data.set("score", Value(1));
            save.flush();
            save.flush(); // a backup beside it too
            const std::string file = save.filePath();
            const std::string before = text(file), backup = text(file + ".bak");
            const std::string files = folderListing(std::filesystem::path(file).parent_path());

            save.data.set("deep", test::nestedArrays(depth - 1));
            core::LogCapture log;
            const bool written = save.flush();
            const bool kept = text(file) == before && text(file + ".bak") == backup;

            FlxSave again;
            again.bind("marvik", folder);
            return std::string(written ? "written" : "refused") + " traced " +
                   std::to_string(log.texts(core::LogLevel::Warn).size()) + (kept ? " kept" : " changed") +
                   " read " +
                   std::to_string(again.data.has("deep") ? test::arrayDepth(again.data.get("deep")) + 1 : 0) +
                   " score " + again.data.get("score").toString() +
                   (folderListing(std::filesystem::path(file).parent_path()) == files ? " same files"
                                                                                      : " new files");
        });
        ASSERT_TRUE(child.exitedNormally) << depth << ": signal " << child.signal;
        if (depth <= Value::maxDepth)
            EXPECT_EQ(child.text,
                      "written traced 0 changed read " + std::to_string(depth) + " score 1 same files")
                << depth;
        else
            EXPECT_EQ(child.text, "refused traced 1 kept read 0 score 1 same files") << depth;
    }
}

// The tags take more JSON levels than the data has: a map in a map in a map, as deep as allowed,
// still reads back.
TEST_F(SaveDepthTest, MapsNestedToTheLimitReadBackWithTheirKeys) {
    Value inner = Value(7);
    for (int level = Value::maxDepth - 1; level >= 1; --level) {
        Value map = Value::map(level % 2 ? Value::MapKeys::Int : Value::MapKeys::String);
        if (level % 2)
            map.asMap().set(Value(level), inner);
        else
            map.asMap().set(Value("k"), inner);
        inner = map;
    }
    FlxSave save;
    ASSERT_TRUE(save.bind("maps", "Tolvane/Test"));
    save.data.set("m", inner);
    ASSERT_TRUE(save.flush());

    FlxSave again;
    ASSERT_TRUE(again.bind("maps", "Tolvane/Test"));
    Value v = again.data.get("m");
    for (int level = 1; level < Value::maxDepth; ++level) {
        ASSERT_TRUE(v.isMap()) << level;
        v = level % 2 ? v.asMap().get(Value(level)) : v.asMap().get(Value("k"));
    }
    EXPECT_EQ(v.toInt(), 7);
    EXPECT_FALSE(core::FileSystem::exists(save.filePath() + ".corrupt-1"));
}

// The reader keeps the same rule for a file it did not write: one level too deep is no save.
TEST_F(SaveDepthTest, AFileDeeperThanTheLimitIsMovedAsideAndOneAtItReads) {
    for (const int depth : {Value::maxDepth, Value::maxDepth + 1}) {
        const std::string folder = dir.path() + "/Tolvane/Hand" + std::to_string(depth);
        std::filesystem::create_directories(folder);
        const int arrays = depth - 1;
        FILE* f = std::fopen((folder + "/hand.json").c_str(), "w");
        ASSERT_TRUE(f);
        std::fputs(("{\"deep\":" + std::string(arrays, '[') + "1" + std::string(arrays, ']') + "}").c_str(),
                   f);
        std::fclose(f);
        core::LogCapture log;
        FlxSave save;
        ASSERT_TRUE(save.bind("hand", "Tolvane/Hand" + std::to_string(depth)));
        const bool aside = core::FileSystem::exists(folder + "/hand.json.corrupt-1");
        if (depth <= Value::maxDepth) {
            EXPECT_EQ(test::arrayDepth(save.data.get("deep")), arrays);
            EXPECT_FALSE(aside);
        } else {
            EXPECT_TRUE(save.isEmpty());
            EXPECT_TRUE(aside);
        }
    }
}

} // namespace
