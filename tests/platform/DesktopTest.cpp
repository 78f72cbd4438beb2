/*
 * Checks how links and folders are handed to the desktop, how programs are spawned and how file
 * dialogs report back. A recording launcher keeps the argument lists instead of running them, so a
 * test can count calls and compare arguments. Dialogs work in two steps: request() accepts or
 * refuses, and deliver() later runs the callback.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Trace.hpp"
#include "platform/system/Desktop.hpp"
#include "platform/system/FileDialogs.hpp"
#include "platform/system/Launcher.hpp"

using namespace platform;

TEST(Desktop, LinksAreNormalisedOrRefused) {
    struct {
        const char* in;
        const char* out; // null: refused
    } cases[] = {
        {"example.com", "https://example.com"},
        {"  example.com/a?b=c  ", "https://example.com/a?b=c"},
        {"http://example.com", "http://example.com"},
        {"HTTPS://Example.com/x", "HTTPS://Example.com/x"},
        {"localhost:8080/page", "https://localhost:8080/page"},
        {"-x.example", "https://-x.example"},
        {"file:///etc/passwd", nullptr},
        {"javascript:alert(1)", nullptr},
        {"mailto:someone@example.com", nullptr},
        {"ftp://example.com", nullptr},
        {"https://", nullptr},
        {"https:///path", nullptr},
        {"", nullptr},
        {"example.com\nrm -rf", nullptr},
    };
    for (auto& c : cases) {
        auto got = Desktop::normaliseURL(c.in);
        if (c.out) {
            // Must be an ASSERT, since the next line reads the value.
            ASSERT_TRUE(got.has_value()) << c.in;
            EXPECT_EQ(*got, c.out) << c.in;
        } else {
            EXPECT_FALSE(got.has_value()) << c.in << " -> " << got.value_or("");
        }
    }
}

TEST(Desktop, OpenURLPassesTheLinkAsOneArgumentWithoutAShell) {
    core::LogCapture log;
    RecordingLauncher launcher;
    Desktop desktop(launcher);
    // A shell would split this at the space and semicolon and run the part in $( ). As one
    // argument it reaches xdg-open unchanged apart from the prefix.
    EXPECT_TRUE(desktop.openURL("example.com/a b;$(reboot)"));
    ASSERT_EQ(launcher.calls().size(), 1u);
    EXPECT_EQ(launcher.calls()[0], (std::vector<std::string>{"xdg-open", "https://example.com/a b;$(reboot)"}));
    EXPECT_TRUE(log.contains("xdg-open"));

    // A refused link must not reach the launcher, so the count stays at 1, but it has to be named
    // in the log.
    EXPECT_FALSE(desktop.openURL("file:///etc/passwd"));
    EXPECT_EQ(launcher.calls().size(), 1u);
    EXPECT_TRUE(log.contains("file:///etc/passwd"));
}

TEST(Desktop, OnlyExistingFoldersAreOpened) {
    core::LogCapture log;
    RecordingLauncher launcher;
    Desktop desktop(launcher);
    std::string dir = ::testing::TempDir() + "plat_folder/sub";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(desktop.openFolder(dir));
    ASSERT_EQ(launcher.calls().size(), 1u);
    EXPECT_EQ(launcher.calls()[0], (std::vector<std::string>{"xdg-open", dir}));

    EXPECT_FALSE(desktop.openFolder(dir + "/missing"));
    // An existing path is not enough: a regular file is refused like a missing folder, and neither
    // adds a launcher call.
    std::string file = dir + "/file.txt";
    { std::ofstream(file) << "x"; }
    EXPECT_FALSE(desktop.openFolder(file));
    EXPECT_EQ(launcher.calls().size(), 1u);
    EXPECT_TRUE(log.contains("missing"));
}

TEST(Launcher, SpawnsAProgramFromAnArgv) {
    SpawnLauncher launcher;
    // A bare name, so it has to be looked up on the PATH.
    EXPECT_TRUE(launcher.spawn({"true"}));
    // A program that cannot be started must be reported to the caller as false, and so must an
    // empty list, which names no program.
    EXPECT_FALSE(launcher.spawn({"/nonexistent/program"}));
    EXPECT_FALSE(launcher.spawn({}));
}

TEST(FileDialogs, ResultsArriveOnlyWhenDelivered) {
    ScriptedFileDialogs dialogs;
    dialogs.scriptSelect("/tmp/song.json");
    std::vector<FileDialogResult> got;
    FileDialogRequest req;
    req.filters = {{"JSON", "json"}};
    // True means that the request was accepted, not that a file was chosen. The callback runs
    // inside deliver(), which returns how many results it handed out.
    ASSERT_TRUE(dialogs.request(req, [&](const FileDialogResult& r) { got.push_back(r); }));
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(dialogs.deliver(), 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].outcome, FileDialogResult::Outcome::Selected);
    EXPECT_EQ(got[0].path, "/tmp/song.json");

    // nothing scripted: cancelled
    ASSERT_TRUE(dialogs.request(req, [&](const FileDialogResult& r) { got.push_back(r); }));
    // The first request used up the scripted answer, so this one has none left.
    dialogs.deliver();
    EXPECT_EQ(got.back().outcome, FileDialogResult::Outcome::Cancelled);
}

TEST(FileDialogs, ASecondRequestWhileOneIsOpenIsIgnored) {
    ScriptedFileDialogs dialogs;
    dialogs.holdOpen(true);
    dialogs.scriptSelect("/tmp/a.json");
    int first = 0, second = 0;
    ASSERT_TRUE(dialogs.request({}, [&](const FileDialogResult&) { ++first; }));
    EXPECT_TRUE(dialogs.busy());
    // The refused request is dropped and not queued: its callback does not run later, and it is
    // missing from requests().
    EXPECT_FALSE(dialogs.request({}, [&](const FileDialogResult&) { ++second; }));
    // The held dialog has to be released before deliver() can hand out its result.
    dialogs.release();
    dialogs.deliver();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(dialogs.requests().size(), 1u);
}

TEST(FileDialogs, ZenityArgumentsCarryNameAndFilters) {
    FileDialogRequest req;
    req.kind = FileDialogRequest::Kind::Save;
    req.suggestedName = "my song; rm -rf.json";
    req.filters = {{"Images", "png;jpg"}};
    // Builds the argument list without starting anything. The name stays one element in spite of
    // its space and semicolon, and "png;jpg" turns into the patterns "*.png *.jpg".
    auto argv = ZenityFileDialogs::argvFor(req);
    EXPECT_EQ(argv, (std::vector<std::string>{"zenity", "--file-selection", "--save", "--confirm-overwrite",
                                              "--filename=my song; rm -rf.json",
                                              "--file-filter=Images | *.png *.jpg"}));
}
