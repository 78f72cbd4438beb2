/*
 * Checks file saving, backups, folder operations and path handling against real files. Saving is
 * tested in three ways: normally, with a simulated failure just before the rename, and with a
 * child process killed at random moments. All three expect a reader to find one whole save and not
 * a mixture. Tests using the fixture work below its root folder, while the path checks at the end
 * compare strings only.
 */
#include "FileSystem.hpp"
#include "Path.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <random>

#include <sys/wait.h>
#include <unistd.h>

using core::FileSystem;
using core::Path;
using V = std::vector<std::string>;

namespace {

// A fresh folder per test under the system's temporary folder.
class FileSystemTest : public ::testing::Test {
protected:
    // The process id and test name keep parallel runs apart. Removing the folder first clears what
    // an earlier run with the same id may have left.
    void SetUp() override {
        auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = (std::filesystem::temp_directory_path() /
                ("zelq-core-fs-" + std::to_string(::getpid()) + "-" + info->name()))
                   .string();
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
    }
    void TearDown() override {
        // The switch outlives the test object, so it is turned off here even when a test stops
        // early.
        FileSystem::simulateFailureBeforeRename(false);
        std::filesystem::remove_all(root);
    }
    std::string at(const std::string& name) const { return root + "/" + name; }
    std::string root;
};

} // namespace

TEST_F(FileSystemTest, SaveCreatesAndReplacesWholeFiles) {
    EXPECT_EQ(FileSystem::getContent(at("a.txt")), std::nullopt);
    ASSERT_TRUE(FileSystem::saveContent(at("a.txt"), "first"));
    EXPECT_EQ(FileSystem::getContent(at("a.txt")), "first");
    ASSERT_TRUE(FileSystem::saveContent(at("a.txt"), "2nd"));
    EXPECT_EQ(FileSystem::getContent(at("a.txt")), "2nd");
    // Binary data survives, embedded NUL included.
    std::vector<std::uint8_t> bytes{0, 1, 255, 0, 10};
    ASSERT_TRUE(FileSystem::saveBytes(at("b.bin"), bytes));
    EXPECT_EQ(FileSystem::getBytes(at("b.bin")), bytes);
    // No temporary files are left behind.
    EXPECT_EQ(FileSystem::readDirectory(root), (V{"a.txt", "b.bin"}));
    // Saving does not create folders, and reading a folder gives nothing.
    EXPECT_FALSE(FileSystem::saveContent(at("missing/c.txt"), "x"));
    EXPECT_FALSE(FileSystem::exists(at("missing")));
    EXPECT_EQ(FileSystem::getContent(root), std::nullopt);
}

TEST_F(FileSystemTest, FailureBeforeRenameKeepsTheOldFile) {
    ASSERT_TRUE(FileSystem::saveContent(at("save.json"), "{\"old\": true}"));
    FileSystem::simulateFailureBeforeRename(true);
    // The new text is cut off on purpose; if any of it reached save.json, the content check below
    // would show it.
    EXPECT_FALSE(FileSystem::saveContent(at("save.json"), "{\"new\": tr"));
    EXPECT_FALSE(FileSystem::saveContent(at("fresh.json"), "{}"));
    FileSystem::simulateFailureBeforeRename(false);
    EXPECT_EQ(FileSystem::getContent(at("save.json")), "{\"old\": true}");
    // The listing shows two things: fresh.json did not appear, and the failed saves left no
    // temporary file.
    EXPECT_EQ(FileSystem::readDirectory(root), (V{"save.json"}));
}

TEST_F(FileSystemTest, BackupKeepsThePreviousVersion) {
    // The third argument asks for a backup. After v1, v2 and v3 the main file holds v3 and the
    // backup v2, so only one older version is kept.
    ASSERT_TRUE(FileSystem::saveContent(at("list.txt"), "v1", true)); // nothing to back up yet
    EXPECT_FALSE(FileSystem::exists(at("list.txt.bak")));
    ASSERT_TRUE(FileSystem::saveContent(at("list.txt"), "v2", true));
    ASSERT_TRUE(FileSystem::saveContent(at("list.txt"), "v3", true));
    EXPECT_EQ(FileSystem::getContent(at("list.txt")), "v3");
    EXPECT_EQ(FileSystem::getContent(at("list.txt.bak")), "v2");
}

// Each save holds its number at both ends, so a torn or mixed file shows.
std::string numberedSave(long n) {
    std::string text = std::to_string(n) + ":";
    // The 64 KiB of filler makes each save long enough for a kill to have a chance of landing
    // inside it.
    text.append(64 * 1024, 'x');
    return text + ":" + std::to_string(n);
}

// The save's number, or -1 when the file is missing or not one whole save.
long savedNumber(const std::optional<std::string>& text) {
    if (!text) return -1;
    std::size_t first = text->find(':'), last = text->rfind(':');
    // With fewer than two colons the closing number is missing, as in a file cut short.
    if (first == std::string::npos || first == last) return -1;
    std::string head = text->substr(0, first), tail = text->substr(last + 1);
    // Matching numbers are not enough, so the whole text is rebuilt and compared, which also
    // catches lost or foreign filler.
    if (head != tail || *text != numberedSave(std::stol(head))) return -1;
    return std::stol(head);
}

// Each round forks a child that saves numbered files without pause and reports each finished
// number through a pipe. The parent kills it after a random delay, reads the reports, then checks
// the main file and the backup against the last number.
TEST_F(FileSystemTest, KilledSavesAlwaysLeaveTheLastOrPreviousSaveAndABackup) {
    const std::string file = at("save.json");
    // The fixed seed repeats the same delays on each run, although the point a kill hits still
    // depends on scheduling.
    std::mt19937 random(12);
    long completed = 0; // the number of the last save known to have finished
    for (int kill = 0; kill < 50; ++kill) {
        int progress[2];
        ASSERT_EQ(::pipe(progress), 0);
        pid_t pid = ::fork();
        if (pid == 0) {
            ::close(progress[0]);
            // Continues from the last reported save. An unreported save may already have written
            // this number, in which case it is simply written again.
            for (long n = completed + 1;; ++n) {
                // _Exit ends the child without the exit handlers and buffered output it inherited
                // from the test program. The codes 3 and 4 tell a failed save from a failed
                // report.
                if (!FileSystem::saveContent(file, numberedSave(n), true)) std::_Exit(3);
                // The number is sent only after its save returns, so the file can be one save
                // ahead of the reports but not behind them.
                if (::write(progress[1], &n, sizeof n) != sizeof n) std::_Exit(4);
            }
        }
        ::close(progress[1]);
        ::usleep(std::uniform_int_distribution<useconds_t>(0, 15000)(random));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A child that ended by itself has hit one of its error exits, so the round proves nothing
        // about kills.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child failed with " << WEXITSTATUS(status);
        long n;
        // The loop ends at end of file: the child is dead and the parent has closed its own write
        // end. Without that close, read would block forever.
        while (::read(progress[0], &n, sizeof n) == sizeof n)
            completed = n;
        ::close(progress[0]);

        long main = savedNumber(FileSystem::getContent(file));
        long backup = savedNumber(FileSystem::getContent(file + ".bak"));
        // Before the first finished save the file may be missing. After report 7 it must hold 7,
        // or 8 if the kill came between the save and its report.
        if (completed > 0 || main >= 0) {
            EXPECT_TRUE(main == completed || main == completed + 1) << main << " after save " << completed;
        }
        // A backup needs an earlier save, so the check starts at two. After report 7 the backup
        // must be at least 6.
        if (completed >= 2) {
            EXPECT_GE(backup, completed - 1) << "backup after save " << completed;
        }
    }
    // The next save clears what the killed ones left behind.
    ASSERT_TRUE(FileSystem::saveContent(file, numberedSave(completed + 2), true));
    EXPECT_EQ(FileSystem::readDirectory(root), (V{"save.json", "save.json.bak"}));
}

TEST_F(FileSystemTest, FoldersListSortedAndDelete) {
    ASSERT_TRUE(FileSystem::createDirectory(at("x/y/z")));
    EXPECT_TRUE(FileSystem::isDirectory(at("x/y/z")));
    ASSERT_TRUE(FileSystem::saveContent(at("x/b.txt"), ""));
    ASSERT_TRUE(FileSystem::saveContent(at("x/a.txt"), ""));
    ASSERT_TRUE(FileSystem::saveContent(at("x/C.txt"), ""));
    // The order is by byte value, which puts the upper-case C first, and subfolders are listed
    // among the files.
    EXPECT_EQ(FileSystem::readDirectory(at("x")), (V{"C.txt", "a.txt", "b.txt", "y"}));
    // A missing folder lists as empty, just like a folder with nothing in it.
    EXPECT_EQ(FileSystem::readDirectory(at("nope")), V{});
    EXPECT_TRUE(FileSystem::exists(at("x/a.txt")));
    EXPECT_FALSE(FileSystem::isDirectory(at("x/a.txt")));

    EXPECT_FALSE(FileSystem::deleteFile(at("x/y")));      // not a file
    EXPECT_FALSE(FileSystem::deleteDirectory(at("x/y"))); // not empty
    // The inner folder has to go first, because deleteDirectory refuses a folder with content.
    EXPECT_TRUE(FileSystem::deleteDirectory(at("x/y/z")));
    EXPECT_TRUE(FileSystem::deleteFile(at("x/a.txt")));
    EXPECT_FALSE(FileSystem::exists(at("x/a.txt")));
    EXPECT_TRUE(FileSystem::rename(at("x/b.txt"), at("x/y/b.txt")));
    EXPECT_TRUE(FileSystem::exists(at("x/y/b.txt")));
    // The dot steps are folded away, so x/./y/../y comes out as x/y below the root.
    EXPECT_EQ(FileSystem::fullPath(at("x/./y/../y")), Path::normalize(FileSystem::fullPath(root) + "/x/y"));
}

// A name is refused for any ".." part, even "a/..", which would stay inside. Absolute paths, drive
// letters, backslashes and control characters are refused too. The name is a std::string with an
// explicit length so that the embedded NUL reaches the check; a plain C string would end at "a".
TEST(FileSystem, SafeRelativePathCheck) {
    struct Case {
        std::string name;
        bool safe;
    } cases[] = {
        {"songs/tutorial/tutorial.json", true},
        {"mods/My Mod/data", true},
        {"a..b/c.", true}, // dots inside a name are fine
        {"šong/ž.txt", true},
        {"", false},
        {"..", false},
        {"../secret", false},
        {"a/../../b", false},
        {"a/..", false},
        {"/etc/passwd", false},
        {"C:/Windows", false},
        {"a\\b", false},
        {std::string("a\0b", 3), false},
        {"a\nb", false},
        {"a\x7f", false},
    };
    for (const auto& c : cases) EXPECT_EQ(core::isSafeRelativePath(c.name), c.safe) << c.name;
}

TEST(Path, LexicalHelpers) {
    // Join puts one slash between parts, adds no second after "x/", and skips empty parts.
    EXPECT_EQ(Path::join({"mods", "x/", "data"}), "mods/x/data");
    EXPECT_EQ(Path::join({"", "a", "", "b.txt"}), "a/b.txt");
    EXPECT_EQ(Path::directory("a/b/c.txt"), "a/b");
    EXPECT_EQ(Path::directory("c.txt"), "");
    EXPECT_EQ(Path::withoutDirectory("a/b/c.txt"), "c.txt");
    // Only a dot in the last part starts an extension, so the one in the folder b.c is left alone.
    EXPECT_EQ(Path::withoutExtension("a/b.c/d.txt"), "a/b.c/d");
    EXPECT_EQ(Path::withoutExtension("a/b.c/d"), "a/b.c/d");
    EXPECT_EQ(Path::extension("d.tar.gz"), "gz");
    EXPECT_EQ(Path::extension("a.b/d"), "");
    // A ".." removes the part before it when there is one: in a/../../b the first cancels a and
    // the second stays, giving ../b. At the root there is nothing left to remove, so the path
    // stays "/". A trailing slash is kept.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"a\\b\\c", "a/b/c"}, {"a/./b//c", "a/b/c"}, {"a/b/../c", "a/c"}, {"../a", "../a"},
        {"a/../../b", "../b"}, {"/a/../..", "/"},    {"/x/", "/x/"},     {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Path::normalize(c.in), c.out) << c.in;
}
