/*
 * Drives the crash handler in forked children and judges, from the parent, what each one leaves
 * behind: an exit status, console text caught through a pipe, and files in a temporary folder. The
 * child moves into that folder and replaces the handler's hooks after the fork, so neither change
 * reaches the test process, which reads the files by their full paths. The clock hook is fixed,
 * which gives the dump a name known beforehand. Only the last case, on date text and stack
 * encoding, forks nothing.
 */
#include "backend/ShellFixture.hpp"

#include "backend/CrashHandler.hpp"
#include "backend/DiscordClient.hpp"

#include "core/Error.hpp"

#include "support/Reset.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using backend::CrashHandler;

struct Child {
    // Stays -1 when the pipe could not be made or a signal ended the child, so it never matches
    // the 1 expected of the handler.
    int exitCode = -1;
    std::string out;
};

// Runs `body` in a forked child with its standard output captured; the child is expected to
// end itself (the crash handler exits).
Child runChild(const std::function<void()>& body) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    // fork copies unflushed stdio text; the child could then print the parent's pending output
    // into the pipe and spoil the exact comparison of its console.
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], 1);
        body();
        std::_Exit(99); // the handler did not end the process
    }
    // The parent's copy of the write end must go first, or the read loop would never see the end
    // of the stream. Reading comes before waitpid because a child blocked on a full pipe would
    // never exit.
    close(fds[1]);
    Child child;
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) child.out.append(buf, std::size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    child.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return child;
}

// A file that is missing gives an empty string, so a dump that was not written shows up as a
// failed comparison in the test.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The name that follows from the clock set in prepareChild: month 1 becomes 01, and 9:05:03
// becomes 09'05'03.
const char* kName = "QuarvEngine_2025-01-31_09'05'03.txt";

class Crash : public ::testing::Test {
protected:
    void SetUp() override { test::resetAll(); }
    void TearDown() override { test::resetAll(); }

    // Child set-up: the injected clock, the box and the presence shutdown recorded in files.
    void prepareChild() const {
        // The dump goes to a relative crash/ folder, so the working directory decides where it
        // lands. Code 98 tells a failed set-up from a handler that returned (99).
        if (chdir(dir.path().c_str()) != 0) std::_Exit(98);
        CrashHandler::localTime = [] {
            platform::LocalTime t;
            t.year = 2025, t.month = 1, t.day = 31, t.hour = 9, t.minute = 5, t.second = 3;
            return t;
        };
        // The temporary stream closes at the end of the statement, so the text is on the disk even
        // if the process then exits without running destructors.
        CrashHandler::showAlert = [](const std::string& message, const std::string& title) {
            std::ofstream("alert.txt", std::ios::binary) << title << "\n" << message;
        };
        backend::DiscordClient::shutdown = [] { std::ofstream("presence.txt") << "shut down"; };
    }
    std::string alert() const { return readFile(dir.file("alert.txt")); }
    bool presenceShutDown() const { return std::filesystem::exists(dir.file("presence.txt")); }

    test::TempDir dir;
};

TEST_F(Crash, DumpHasPositionedFramesTheErrorAndTheClosingText) {
    Child child = runChild([this] {
        prepareChild();
        CrashHandler::onCrash("boom", {{true, "source/states/PlayState.cpp", 120, "f"},
                                       {false, "", 0, "libc_start_main"},
                                       {true, "source/Main.cpp", 7, "g"}});
    });
    EXPECT_EQ(child.exitCode, 1);
    // Frames with a position make up the head of the message, in the order given; the frame
    // without one must be absent here. The file adds one newline after this text, the message box
    // none.
    const std::string message = std::string("source/states/PlayState.cpp (line 120)\nsource/Main.cpp (line 7)\n") +
                                "\nUncaught Error: boom\n" + CrashHandler::closingText;
    EXPECT_EQ(readFile(dir.file(std::string("crash/") + kName)), message + "\n");
    // Frames without a position go only to the console, before the message.
    EXPECT_EQ(child.out, "libc_start_main\n" + message + "\nCrash dump saved in crash/" + kName + "\n");
    EXPECT_EQ(alert(), "Error!\n" + message);
    EXPECT_TRUE(presenceShutDown());
}

TEST_F(Crash, NoPositionedFrameStartsTheDumpWithAnEmptyLine) {
    std::filesystem::create_directories(dir.file("crash")); // an existing folder is reused
    Child child = runChild([this] {
        prepareChild();
        CrashHandler::onCrash("null", {});
    });
    EXPECT_EQ(child.exitCode, 1);
    // rfind with position 0 can match only at the start, so this checks that the dump begins with
    // the empty line.
    EXPECT_EQ(readFile(dir.file(std::string("crash/") + kName)).rfind("\nUncaught Error: null\n", 0), 0u);
}

TEST_F(Crash, AnUnwritableDumpStillReportsAndExits) {
    // A regular file used as a path component makes it impossible to create ./blocked/crash/,
    // whatever the user's permissions.
    dir.write("blocked", "a file where the folder should be");
    Child child = runChild([this] {
        prepareChild();
        CrashHandler::crashFolder = "./blocked/crash/";
        CrashHandler::onCrash("boom", {});
    });
    EXPECT_EQ(child.exitCode, 1);
    EXPECT_NE(child.out.find("Uncaught Error: boom"), std::string::npos);
    EXPECT_NE(child.out.find("could not be saved"), std::string::npos);
    EXPECT_NE(alert().find("Uncaught Error: boom"), std::string::npos);
    EXPECT_TRUE(presenceShutDown());
}

TEST_F(Crash, AHangingPresenceShutdownDoesNotKeepTheGameFromExiting) {
    Child child = runChild([this] {
        prepareChild();
        ::alarm(5); // a hang ends the child with a signal, not the test run
        // Set after prepareChild, which installs its own shutdown hook and would overwrite this
        // one.
        backend::DiscordClient::shutdown = [] {
            for (;;)
                ::pause();
        };
        auto start = std::chrono::steady_clock::now();
        // Folds the time check into the exit code: under a second the handler's own code passes
        // through, otherwise 7. A result of 1 thus proves both the right code and a prompt exit.
        CrashHandler::exitProcess = [start](int code) {
            auto took = std::chrono::steady_clock::now() - start;
            std::_Exit(took < std::chrono::milliseconds(1000) ? code : 7);
        };
        CrashHandler::onCrash("boom", {});
    });
    EXPECT_EQ(child.exitCode, 1);
}

// Kept out of line so that the thrower has a frame of its own for the dump to show.
[[gnu::noinline]] void raiseDeep(bool gameError) {
    if (gameError) throw core::Error("deep failure");
    throw std::runtime_error("plain failure");
}

TEST_F(Crash, UncaughtErrorsKeepTheStackWhereTheyWereRaised) {
    // Both rounds use the same dump name, but the messages differ, so a dump left by the first
    // cannot satisfy the second.
    for (bool gameError : {true, false}) {
        Child child = runChild([this, gameError] {
            prepareChild();
            // An exception that leaves a std::thread's function ends in std::terminate, so the
            // installed handler has to report it from there, with no catch block involved.
            CrashHandler::install();
            // On a thread of its own, where no test framework catches it.
            std::thread([gameError] { raiseDeep(gameError); }).join();
        });
        EXPECT_EQ(child.exitCode, 1);
        const std::string dump = readFile(dir.file(std::string("crash/") + kName));
        EXPECT_NE(dump.find(gameError ? "Uncaught Error: deep failure" : "Uncaught Error: plain failure"),
                  std::string::npos);
        // The thrower's own frame, with its source position.
        EXPECT_NE(dump.find("CrashTest.cpp (line "), std::string::npos) << dump;
    }
}

TEST_F(Crash, FatalSignalsAreReportedToo) {
    Child child = runChild([this] {
        prepareChild();
        CrashHandler::install();
        std::raise(SIGSEGV);
    });
    EXPECT_EQ(child.exitCode, 1);
    EXPECT_NE(readFile(dir.file(std::string("crash/") + kName)).find("Uncaught Error: Segmentation fault"),
              std::string::npos);
}

// Recurses without end (the bottom is never reached), with heap work on every level as script
// hosts do, so the stack runs out anywhere, also inside the allocator.
volatile std::size_t bottom = 0;
// The volatile bottom keeps the compiler from assuming the recursion is endless, and the work
// after the inner call keeps it from becoming a loop. With size 24 the strings run from 24 to 87
// characters, and here is never empty, so the modulo below has a nonzero divisor.
[[gnu::noinline]] std::size_t descend(std::size_t level, std::size_t size) {
    if (bottom != 0 && level == bottom) return 0;
    std::string here(size + level % 64, 'x');
    volatile char frame[256];
    frame[level % sizeof frame] = here[level % here.size()];
    const std::size_t below = descend(level + 1, size);
    return below + frame[level % sizeof frame] + here.size();
}

TEST_F(Crash, AStackOverflowIsReportedAndEndsTheProcessEveryTime) {
    for (int run = 0; run < 10; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        // The fixed clock gives every run the same file name; without this, an earlier run's dump
        // could pass for the current one.
        std::filesystem::remove_all(dir.file("crash"));
        // Forks by hand instead of through runChild, which waits without a limit; here a child
        // that hangs must be killed and reported.
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        std::fflush(stdout);
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            dup2(fds[1], 1);
            prepareChild();
            CrashHandler::install();
            // The string size grows from 24 in run 0 to 384 in run 9, which shifts the pattern of
            // heap and stack use, and so where the stack runs out.
            descend(0, 24 + std::size_t(run) * 40);
            std::_Exit(99);
        }
        close(fds[1]);
        // Drained meanwhile, so a long report cannot stall on a full pipe.
        std::string out;
        std::thread reader([&] {
            char buf[4096];
            for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
                out.append(buf, std::size_t(n));
        });
        int status = 0;
        bool ended = false;
        for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
             std::chrono::steady_clock::now() < until;) {
            // With WNOHANG the call returns 0 while the child still runs, so the loop looks every
            // 20 ms for up to 30 seconds.
            if (waitpid(pid, &status, WNOHANG) == pid) {
                ended = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // Killing the child also closes its end of the pipe, which lets the reader finish and the
        // join below return.
        if (!ended) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        // Must come before the fatal assertions: they return from the test, and destroying a
        // thread still joinable would terminate the whole test process. It also makes out complete
        // before it is searched.
        reader.join();
        close(fds[0]);
        ASSERT_TRUE(ended) << "the crash handler hung";
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(WEXITSTATUS(status), 1);
        const std::string dump = readFile(dir.file(std::string("crash/") + kName));
        EXPECT_NE(dump.find("\nUncaught Error: Segmentation fault\n"), std::string::npos) << dump.substr(0, 2000);
        EXPECT_NE(dump.find(CrashHandler::closingText), std::string::npos);
        EXPECT_NE(out.find("Crash dump saved in crash/" + std::string(kName)), std::string::npos);
    }
}

// The report itself crashing (here in the message box) comes back to the handler, which ends the
// process with the dump it had written.
TEST_F(Crash, AFaultWhileReportingStillEndsTheProcessWithTheDump) {
    for (bool abortInstead : {false, true}) {
        SCOPED_TRACE(abortInstead ? "abort" : "fault");
        std::filesystem::remove_all(dir.file("crash"));
        Child child = runChild([this, abortInstead] {
            prepareChild();
            ::alarm(20); // a hang ends the child with a signal, not the test run
            CrashHandler::install();
            // Replaces the hook from prepareChild before the signal is raised. The two rounds
            // differ in the second crash: abort raises SIGABRT, while the null write raises
            // SIGSEGV again during the handling of the first.
            CrashHandler::showAlert = [abortInstead](const std::string&, const std::string&) {
                if (abortInstead) std::abort();
                *static_cast<volatile int*>(nullptr) = 1;
            };
            std::raise(SIGSEGV);
        });
        EXPECT_EQ(child.exitCode, 1);
        EXPECT_NE(readFile(dir.file(std::string("crash/") + kName)).find("Uncaught Error: Segmentation fault"),
                  std::string::npos);
        EXPECT_NE(child.out.find("Crash dump saved in crash/"), std::string::npos);
    }
}

TEST(CrashHandler, DateTextAndStackRoundTrip) {
    platform::LocalTime t;
    t.year = 2024, t.month = 12, t.day = 3, t.hour = 23, t.minute = 0, t.second = 59;
    // Each field is padded to two digits, zero included: day 3 gives 03 and minute 0 gives 00.
    EXPECT_EQ(CrashHandler::dateText(t), "2024-12-03_23'00'59");
    // The space in the file name, the parentheses and the empty file of the second frame test that
    // the encoding keeps field boundaries apart from field contents.
    std::vector<CrashHandler::Frame> frames = {{true, "a b.cpp", 3, "f(int)"}, {false, "", 0, "main"}};
    std::vector<CrashHandler::Frame> back = CrashHandler::decodeStack(CrashHandler::encodeStack(frames));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].file, "a b.cpp");
    EXPECT_EQ(back[0].line, 3);
    EXPECT_FALSE(back[1].hasPosition);
    EXPECT_EQ(back[1].text, "main");
}

} // namespace
