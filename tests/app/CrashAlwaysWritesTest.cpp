// The crash handler in a process of its own that has done nothing yet: not read the time zone,
// not warmed up anything the handler might need. Each case starts ten fresh copies of this test
// binary (with a scenario in the environment, the test's own body crashes instead of checking),
// each with a time limit, and looks at what each left on the disk and the console.
#include "backend/CrashHandler.hpp"

#include "platform/system/Thread.hpp"

#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using backend::CrashHandler;

constexpr const char* kScenario = "ZELQ_CRASH_SCENARIO";
constexpr int kRuns = 10;
// Far above what a report takes, below what a hang would.
constexpr auto kLimit = std::chrono::seconds(20);

// ---- what the copies do -------------------------------------------------------------------

// The allocator prints its per-arena figures with the arena locked; a stream whose writing
// faults makes the crash come from inside the allocator with its lock held.
ssize_t faultingWrite(void*, const char*, std::size_t) {
    *static_cast<volatile int*>(nullptr) = 1;
    return -1;
}

// With a second thread running, as in the game (audio, presence), the allocator takes its locks
// on every call; with one thread only, it takes them once a thread is started.
[[noreturn]] void faultInsideTheAllocator(bool secondThread) {
    if (secondThread) {
        platform::Thread::start([] {
            for (;;)
                ::pause();
        });
    }
    cookie_io_functions_t io{};
    io.write = &faultingWrite;
    FILE* faulting = fopencookie(nullptr, "w", io);
    setvbuf(faulting, nullptr, _IONBF, 0);
    stderr = faulting;
    malloc_stats();
    std::raise(SIGSEGV); // an allocator that prints nothing (a sanitizer's) still crashes here
    std::_Exit(99);
}

volatile std::size_t bottom = 0;
[[gnu::noinline]] std::size_t descend(std::size_t level) {
    if (bottom != 0 && level == bottom) return 0;
    volatile char frame[512];
    frame[level % sizeof frame] = static_cast<char>(level);
    return descend(level + 1) + frame[level % sizeof frame];
}

[[noreturn]] void overflowOnASecondThread() {
    platform::Thread::start([] { descend(0); });
    for (;;)
        ::pause();
}

// ---- the checks ---------------------------------------------------------------------------

struct Copy {
    std::string dir;
    pid_t pid = -1;
    int out = -1;
    std::string console;
    bool ended = false;
    int status = 0;
};

std::string currentTestName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name();
}

// Starts a copy of this binary that runs only the current test, with `scenario` set, in `dir`.
void start(Copy& c, const std::string& scenario) {
    // Everything exec needs is made before fork: the test process may have threads.
    static std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string filter = "--gtest_filter=" + currentTestName();
    std::vector<std::string> env{std::string(kScenario) + "=" + scenario};
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    std::vector<char*> argv{self.data(), const_cast<char*>(filter.c_str()), nullptr};
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::fflush(stdout);
    c.pid = ::fork();
    if (c.pid == 0) {
        ::close(fds[0]);
        ::dup2(fds[1], 1);
        if (::chdir(c.dir.c_str()) != 0) ::_exit(97);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(98);
    }
    ::close(fds[1]);
    c.out = fds[0];
}

// Waits for every copy until the common time limit, reading their consoles meanwhile; a copy
// still running then is killed.
void finish(std::vector<Copy>& copies) {
    const auto until = std::chrono::steady_clock::now() + kLimit;
    std::vector<std::thread> readers;
    for (Copy& c : copies)
        readers.emplace_back([&c] {
            char buf[4096];
            for (ssize_t n; (n = ::read(c.out, buf, sizeof buf)) > 0;)
                c.console.append(buf, std::size_t(n));
        });
    for (Copy& c : copies) {
        const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, c.pid, 0));
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        pollfd p{pidfd, POLLIN, 0};
        if (pidfd >= 0 && ::poll(&p, 1, int(std::max<long long>(0, left.count()))) == 1) c.ended = true;
        if (pidfd >= 0) ::close(pidfd);
        if (!c.ended) ::kill(c.pid, SIGKILL);
        ::waitpid(c.pid, &c.status, 0);
    }
    for (std::thread& r : readers)
        r.join();
    for (Copy& c : copies)
        ::close(c.out);
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string localName(std::time_t at) {
    std::tm t{};
    ::localtime_r(&at, &t);
    char buf[64];
    std::strftime(buf, sizeof buf, "QuarvEngine_%Y-%m-%d_%H'%M'%S.txt", &t);
    return buf;
}

// Ten copies of `scenario` (the runs alternate between `scenario` and `alternate`); each must end by itself
// with code 1, leaving one dump in its crash folder, named after the local time of the crash, holding the
// error and the closing text, and say on its console where it is. Returns the dumps.
std::vector<std::string> expectOneDumpEachTime(const std::string& scenario, const std::string& alternate) {
    std::vector<test::TempDir> dirs(kRuns);
    std::vector<Copy> copies(kRuns);
    const std::time_t before = std::time(nullptr);
    for (int i = 0; i < kRuns; ++i) {
        copies[i].dir = dirs[i].path();
        start(copies[i], i % 2 ? alternate : scenario);
    }
    finish(copies);
    const std::time_t after = std::time(nullptr);

    std::vector<std::string> dumps;
    int written = 0, exited = 0;
    for (int i = 0; i < kRuns; ++i) {
        SCOPED_TRACE("run " + std::to_string(i));
        const Copy& c = copies[i];
        EXPECT_TRUE(c.ended) << "the crash handler hung";
        EXPECT_TRUE(WIFEXITED(c.status))
            << "ended by signal " << (WIFSIGNALED(c.status) ? WTERMSIG(c.status) : 0);
        if (WIFEXITED(c.status)) {
            EXPECT_EQ(WEXITSTATUS(c.status), 1);
        }
        if (c.ended && WIFEXITED(c.status) && WEXITSTATUS(c.status) == 1) ++exited;
        std::vector<std::filesystem::path> files;
        if (std::filesystem::is_directory(c.dir + "/crash"))
            for (const auto& entry : std::filesystem::directory_iterator(c.dir + "/crash"))
                files.push_back(entry.path());
        EXPECT_EQ(files.size(), 1u) << c.console;
        if (files.size() != 1) continue;
        ++written;
        const std::string name = files[0].filename().string();
        bool namedNow = false;
        for (std::time_t t = before - 1; t <= after + 1; ++t)
            namedNow = namedNow || name == localName(t);
        EXPECT_TRUE(namedNow) << name;
        const std::string dump = readFile(files[0]);
        EXPECT_NE(dump.find("\nUncaught Error: Segmentation fault\n"), std::string::npos) << dump;
        EXPECT_NE(dump.find(CrashHandler::closingText), std::string::npos);
        EXPECT_NE(c.console.find("Crash dump saved in crash/" + name), std::string::npos) << c.console;
        dumps.push_back(dump);
    }
    std::printf("%s: %d of %d crashes left one dump, %d ended by themselves with code 1\n", scenario.c_str(),
                written, kRuns, exited);
    return dumps;
}

bool runScenario() {
    const char* scenario = std::getenv(kScenario);
    if (!scenario) return false;
    CrashHandler::install();
    if (std::string(scenario) == "allocator") faultInsideTheAllocator(false);
    if (std::string(scenario) == "allocator, two threads") faultInsideTheAllocator(true);
    if (std::string(scenario) == "thread") overflowOnASecondThread();
    std::_Exit(96);
}

TEST(CrashAlwaysWrites, AFaultInsideTheAllocatorBeforeTheTimeWasRead) {
    if (runScenario()) return;
    expectOneDumpEachTime("allocator", "allocator, two threads");
}

TEST(CrashAlwaysWrites, AStackOverflowOnASecondThread) {
    if (runScenario()) return;
    const std::vector<std::string> dumps = expectOneDumpEachTime("thread", "thread");
    // The full report took the first dump's place: the overflowing thread's own frames.
    for (const std::string& dump : dumps)
        EXPECT_NE(dump.find("CrashAlwaysWritesTest.cpp (line "), std::string::npos) << dump.substr(0, 400);
}

} // namespace
