#include "backend/CrashHandler.hpp"

#include "backend/DiscordClient.hpp"

#include "core/Error.hpp"
#include "platform/App.hpp"
#include "platform/system/SignalStack.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <sstream>
#include <string_view>
#include <thread>

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#if ZELQ_HAVE_LIBBACKTRACE
#include <backtrace.h>
#endif

namespace backend {

std::string CrashHandler::crashFolder = "./crash/";
std::function<platform::LocalTime()> CrashHandler::localTime;
std::function<void(const std::string&, const std::string&)> CrashHandler::showAlert;
std::function<void(int)> CrashHandler::exitProcess;
const char* const CrashHandler::closingText =
    "Please report this error to the ZELQ Brimvale issue page: https://tolvane.example/zelq-brimvale/issues\n"
    "\n"
    "> Crash handler written by the Tolvane team";

namespace {

std::atomic<bool> crashing{false};
bool installed = false;

// A stack overflow leaves tens of thousands of frames; the report keeps the innermost ones.
constexpr std::size_t maxFrames = 128;
// How long a fatal signal's report may take before the process ends without finishing it (the
// crash may have come while the allocator's or the console's lock was held), and how long the
// message box may stay open after that.
constexpr unsigned reportSeconds = 10;
constexpr unsigned alertSeconds = 300;

#if ZELQ_HAVE_LIBBACKTRACE
backtrace_state* btState() {
    // Made once, before any crash, so a signal handler only reads it.
    static backtrace_state* state = backtrace_create_state(nullptr, 1, nullptr, nullptr);
    return state;
}
#endif

std::string demangledName(const char* name) {
    if (!name) return {};
    int status = 0;
    char* plain = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    if (status != 0 || !plain) return name;
    std::string result(plain);
    std::free(plain);
    return result;
}

bool ownFrame(const std::string& function) {
    // The capture machinery itself is not part of the story of the crash.
    return function.rfind("backend::CrashHandler::", 0) == 0 || function.rfind("core::Error::", 0) == 0 ||
           function.find("(anonymous namespace)::captureHook") != std::string::npos ||
           function.find("(anonymous namespace)::onTerminate") != std::string::npos ||
           function.find("(anonymous namespace)::exceptionStack") != std::string::npos ||
           function.find("(anonymous namespace)::onSignal") != std::string::npos;
}

bool ownFile(const char* file) {
    if (!file) return false;
    std::string_view f(file);
    auto endsWith = [&f](std::string_view tail) {
        return f.size() >= tail.size() && f.substr(f.size() - tail.size()) == tail;
    };
    return endsWith("/backend/CrashHandler.cpp") || endsWith("/core/Error.cpp");
}

std::string nativeText(std::uintptr_t pc, const char* function) {
    if (function && *function) return function;
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(pc), &info) && info.dli_sname) return demangledName(info.dli_sname);
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%lx", static_cast<unsigned long>(pc));
    return buf;
}

// Every core::Error records where it was made, and most are caught in normal play (script
// errors, casts), so the hook only takes the raw return addresses; they are turned into file
// and line only when a crash is reported.
std::string captureHook() {
    void* pcs[64];
    int n = ::backtrace(pcs, 64);
    std::string out;
    char buf[32];
    for (int i = 0; i < n; ++i) {
        int len = std::snprintf(buf, sizeof buf, "P\t%lx\n", reinterpret_cast<unsigned long>(pcs[i]));
        out.append(buf, static_cast<std::size_t>(len));
    }
    return out;
}

// File, line and function of one return address.
void symbolise(std::uintptr_t pc, std::vector<CrashHandler::Frame>& out) {
#if ZELQ_HAVE_LIBBACKTRACE
    if (backtrace_state* state = btState()) {
        std::size_t before = out.size();
        // A return address points past its call; look up the call itself.
        backtrace_pcinfo(
            state, pc - 1,
            [](void* data, std::uintptr_t at, const char* file, int line, const char* function) -> int {
                auto& frames = *static_cast<std::vector<CrashHandler::Frame>*>(data);
                std::string name = demangledName(function);
                if (ownFrame(name) || ownFile(file)) return 0;
                CrashHandler::Frame f;
                if (file && line > 0) {
                    f.hasPosition = true;
                    f.file = file;
                    f.line = line;
                }
                f.text = name.empty() ? nativeText(at, nullptr) : name;
                frames.push_back(std::move(f));
                return 0;
            },
            [](void*, const char*, int) {}, &out);
        if (out.size() != before) return;
    }
#endif
    CrashHandler::Frame f;
    f.text = nativeText(pc, nullptr);
    if (!ownFrame(f.text)) out.push_back(std::move(f));
}

std::string exceptionText(std::exception_ptr error) {
    if (!error) return "null";
    try {
        std::rethrow_exception(error);
    } catch (const core::Error& e) {
        return e.message();
    } catch (const std::exception& e) {
        return e.what();
    } catch (const char* text) {
        return text ? text : "null";
    } catch (const std::string& text) {
        return text;
    } catch (...) {
        return "unknown error";
    }
}

std::vector<CrashHandler::Frame> exceptionStack(std::exception_ptr error) {
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const core::Error& e) {
            if (!e.stack().empty()) return CrashHandler::decodeStack(e.stack());
        } catch (...) {
        }
    }
    return CrashHandler::captureStack();
}

void writeOut(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

// ---- what a fatal signal may still do -------------------------------------------------------
//
// A signal can come at any point, also inside the allocator or with the console locked, so before
// the full report (which needs both) a first dump is written with system calls alone, from text
// put together without the heap: the error line and the closing text. Its name is the one the
// crash keeps: the full report then replaces it in the same file. When the heap or the loader is
// held by the crashed code, or the full report faults or is not done after reportSeconds, the
// process ends with that first dump in place.

// Text of a fixed size, put together without the heap.
struct FixedText {
    char data[4096] = {};
    std::size_t size = 0;
    void add(const char* s) {
        while (s && *s && size + 1 < sizeof data)
            data[size++] = *s++;
        data[size] = '\0';
    }
    void number(int value, int width) {
        char digits[12];
        int n = 0;
        unsigned v = value < 0 ? 0u : static_cast<unsigned>(value);
        do {
            digits[n++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v && n < 11);
        while (n < width && n < 11)
            digits[n++] = '0';
        while (n > 0 && size + 1 < sizeof data)
            data[size++] = digits[--n];
        data[size] = '\0';
    }
};

// The crash's one file, named once; and the full report's text on its way to replacing it.
FixedText crashPath, partPath, firstNote;
std::atomic<bool> notePrinted{false};
std::atomic<bool> watching{false};
std::atomic<bool> partStarted{false};

// The local time zone's distance from UTC, read when the handler is installed: reading the zone
// in a signal handler may take the C library's locks or allocate.
long utcOffsetSeconds = 0;

void readUtcOffset() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (::localtime_r(&now, &local)) utcOffsetSeconds = local.tm_gmtoff;
}

// Local date and time from seconds since 1970 in local time, by arithmetic alone.
platform::LocalTime civilTime(std::int64_t seconds) {
    std::int64_t days = seconds / 86400, rest = seconds % 86400;
    if (rest < 0) rest += 86400, --days;
    // Days to a date in the proleptic Gregorian calendar, with years starting in March.
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t dayOfEra = z - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    platform::LocalTime t;
    t.day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    t.month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    t.year = static_cast<int>(yearOfEra + era * 400 + (t.month <= 2 ? 1 : 0));
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<int>(rest % 60);
    return t;
}

// The time of a crash as a signal handler may read it: the raw clock and the offset read at
// install (or the time a test injected).
platform::LocalTime signalSafeLocalTime() {
    if (CrashHandler::localTime) return CrashHandler::localTime();
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return civilTime(static_cast<std::int64_t>(now.tv_sec) + utcOffsetSeconds);
}

void nameCrash(const platform::LocalTime& now) {
    crashPath.size = 0;
    crashPath.add(CrashHandler::crashFolder.c_str());
    if (crashPath.size > 0 && crashPath.data[crashPath.size - 1] != '/') crashPath.add("/");
    crashPath.add("QuarvEngine_");
    crashPath.number(now.year, 4), crashPath.add("-"), crashPath.number(now.month, 2), crashPath.add("-");
    crashPath.number(now.day, 2), crashPath.add("_"), crashPath.number(now.hour, 2), crashPath.add("'");
    crashPath.number(now.minute, 2), crashPath.add("'"), crashPath.number(now.second, 2);
    crashPath.add(".txt");
}

const char* shownPath(const FixedText& path) {
    return path.data[0] == '.' && path.data[1] == '/' ? path.data + 2 : path.data;
}

void writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n <= 0) return;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

// Creates every folder on the way to the file at `path`; true when the file could then be written.
bool writeFile(const char* path, const char* data, std::size_t size) {
    char folder[sizeof FixedText::data];
    for (std::size_t i = 0; path[i] && i + 1 < sizeof folder; ++i) {
        folder[i] = path[i];
        if (path[i] == '/' && i > 0) {
            folder[i] = '\0';
            ::mkdir(folder, 0755);
            folder[i] = '/';
        }
    }
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    writeAll(fd, data, size);
    return ::close(fd) == 0;
}

// The full report takes the crash's file in one step: written beside it, then renamed over it,
// so the folder holds the first dump or the full report and never half of one or both.
bool replaceCrashFile(const std::string& text) {
    partPath.size = 0;
    partPath.add(crashPath.data);
    partPath.add(".part");
    partStarted = true;
    const bool written = writeFile(partPath.data, text.data(), text.size());
    if (written && ::rename(partPath.data, crashPath.data) == 0) {
        partStarted = false;
        return true;
    }
    ::unlink(partPath.data);
    partStarted = false;
    return false;
}

// Ends a report that cannot be finished: no half-written report is left beside the first dump,
// the console learns where the dump is, and the process exits.
[[noreturn]] void giveUp() {
    if (partStarted.exchange(false)) ::unlink(partPath.data);
    if (!notePrinted.exchange(true)) writeAll(1, firstNote.data, firstNote.size);
    ::_exit(1);
}

void onWatchdog(int) {
    giveUp();
}

// After a report that a test let return: the next crash is a new one.
void forgetCrash() {
    crashPath = FixedText{};
    firstNote = FixedText{};
    notePrinted = false;
    crashing = false;
}

void startWatchdog(unsigned seconds) {
    struct sigaction sa {};
    sa.sa_handler = &onWatchdog;
    sa.sa_flags = SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGALRM, &sa, nullptr);
    sigset_t alarmOnly;
    sigemptyset(&alarmOnly);
    sigaddset(&alarmOnly, SIGALRM);
    ::pthread_sigmask(SIG_UNBLOCK, &alarmOnly, nullptr);
    watching = true;
    ::alarm(seconds);
}

void writeFirstDump(const char* errorText) {
    nameCrash(signalSafeLocalTime());
    FixedText dump;
    dump.add("\nUncaught Error: ");
    dump.add(errorText);
    dump.add("\n");
    dump.add(CrashHandler::closingText);
    dump.add("\n");
    const bool saved = crashPath.size > 0 && writeFile(crashPath.data, dump.data, dump.size);
    firstNote.add(dump.data);
    firstNote.add(saved ? "Crash dump saved in " : "Crash dump could not be saved in ");
    firstNote.add(shownPath(crashPath));
    firstNote.add("\n");
}

// The full report allocates, walks the loader's list of libraries and prints through stdio. When
// the crash came with one of their locks held by this very thread, it would wait forever. A copy
// of the process (made by the raw system call, which takes no lock of the C library) tries each
// of them; the report goes on only when the copy came through in time. A lock another thread held
// for a moment makes the copy fail too, and the first dump stands.
constexpr int probeMilliseconds = 250;

void* (*volatile probeAllocate)(std::size_t) = &std::malloc;
void (*volatile probeFree)(void*) = &std::free;

[[noreturn]] void probeLocks() {
    for (int sig : {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS})
        ::signal(sig, SIG_DFL);
    // The report starts a thread (the presence shutdown). Starting one also makes the allocator
    // of a process that had a single thread take its locks from then on, as the report's will.
    pthread_t thread{};
    if (::pthread_create(
            &thread, nullptr, [](void*) -> void* { return nullptr; }, nullptr) != 0)
        ::_exit(1);
    // Sizes past the per-thread caches, so the allocator's own lock is taken.
    void* small = probeAllocate(64);
    void* medium = probeAllocate(8192);
    probeFree(medium);
    probeFree(small);
    ::dl_iterate_phdr([](dl_phdr_info*, std::size_t, void*) { return 1; }, nullptr);
    Dl_info info{};
    ::dladdr(reinterpret_cast<void*>(&probeLocks), &info);
    ::flockfile(stdout);
    ::funlockfile(stdout);
    ::_exit(0);
}

bool reportCanRun() {
    const long pid = ::syscall(SYS_clone, SIGCHLD, 0, 0, 0, 0);
    if (pid == 0) probeLocks();
    if (pid < 0) return true; // no copy to be made (out of memory): try, under the watchdog
    int status = 0;
    for (int waited = 0; waited < probeMilliseconds; ++waited) {
        const pid_t done = ::waitpid(static_cast<pid_t>(pid), &status, WNOHANG);
        if (done == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (done < 0) return false;
        timespec pause{0, 1000000};
        ::nanosleep(&pause, nullptr);
    }
    ::kill(static_cast<pid_t>(pid), SIGKILL);
    ::waitpid(static_cast<pid_t>(pid), &status, 0);
    return false;
}

const char* signalName(int sig) {
    switch (sig) {
    case SIGSEGV:
        return "Segmentation fault";
    case SIGABRT:
        return "Aborted";
    case SIGFPE:
        return "Floating point exception";
    case SIGILL:
        return "Illegal instruction";
    case SIGBUS:
        return "Bus error";
    default:
        return "Fatal signal";
    }
}

void reportCrash(const std::string& errorText, const std::vector<CrashHandler::Frame>& stack);

// Runs on its own stack. Entered again (a fault while reporting, here or on another thread), it
// ends the process at once.
void onSignal(int sig) {
    if (crashing.exchange(true)) giveUp();
    startWatchdog(reportSeconds);
    writeFirstDump(signalName(sig));
    if (!reportCanRun()) giveUp();
    reportCrash(signalName(sig), CrashHandler::captureStack());
    ::_exit(1);
}

[[noreturn]] void onTerminate() {
    if (crashing.load()) giveUp();
    startWatchdog(reportSeconds);
    std::exception_ptr error = std::current_exception();
    // Nothing has been unwound yet: the current stack is the thrower's.
    std::vector<CrashHandler::Frame> stack = exceptionStack(error);
    CrashHandler::onCrash(error ? exceptionText(error) : "std::terminate called", stack);
    std::_Exit(1);
}

} // namespace

void CrashHandler::install() {
    if (installed) return;
    installed = true;
#if ZELQ_HAVE_LIBBACKTRACE
    btState();
#endif
    readUtcOffset();
    core::Error::setCaptureHook(&captureHook);
    std::set_terminate(&onTerminate);
    // The first use of backtrace loads the unwinder, which must not happen in a signal handler.
    void* warm[2];
    ::backtrace(warm, 2);
    // A stack overflow needs a stack of its own to report from; the threads the game starts make
    // theirs as they start.
    platform::SignalStack::ensureForThisThread();
    struct sigaction sa {};
    sa.sa_handler = &onSignal;
    // Not reset, and not held back while it runs: a fault inside the handler comes back to it,
    // and it ends the process.
    sa.sa_flags = SA_ONSTACK | SA_NODEFER;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS})
        sigaction(sig, &sa, nullptr);
}

std::vector<CrashHandler::Frame> CrashHandler::captureStack() {
    std::vector<Frame> frames;
#if ZELQ_HAVE_LIBBACKTRACE
    if (backtrace_state* state = btState()) {
        backtrace_full(
            state, 0,
            [](void* data, std::uintptr_t pc, const char* file, int line, const char* function) -> int {
                auto& out = *static_cast<std::vector<Frame>*>(data);
                if (out.size() >= maxFrames) return 1;
                if (pc == 0 || pc == static_cast<std::uintptr_t>(-1)) return 0;
                std::string name = demangledName(function);
                if (ownFrame(name) || ownFile(file)) return 0;
                Frame f;
                if (file && line > 0) {
                    f.hasPosition = true;
                    f.file = file;
                    f.line = line;
                }
                f.text = name.empty() ? nativeText(pc, nullptr) : name;
                out.push_back(std::move(f));
                return 0;
            },
            [](void*, const char*, int) {}, &frames);
        if (!frames.empty()) return frames;
    }
#endif
    void* pcs[maxFrames];
    int n = ::backtrace(pcs, static_cast<int>(maxFrames));
    for (int i = 1; i < n; ++i) {
        Frame f;
        f.text = nativeText(reinterpret_cast<std::uintptr_t>(pcs[i]), nullptr);
        if (!ownFrame(f.text)) frames.push_back(std::move(f));
    }
    return frames;
}

std::string CrashHandler::encodeStack(const std::vector<Frame>& frames) {
    std::string out;
    for (const Frame& f : frames) {
        if (f.hasPosition)
            out += "F\t" + f.file + "\t" + std::to_string(f.line) + "\t" + f.text + "\n";
        else
            out += "N\t" + f.text + "\n";
    }
    return out;
}

std::vector<CrashHandler::Frame> CrashHandler::decodeStack(const std::string& text) {
    std::vector<Frame> frames;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() < 2 || line[1] != '\t') continue;
        if (line[0] == 'P') {
            symbolise(static_cast<std::uintptr_t>(std::strtoul(line.c_str() + 2, nullptr, 16)), frames);
            continue;
        }
        Frame f;
        if (line[0] == 'F') {
            std::size_t a = line.find('\t', 2), b = a == std::string::npos ? a : line.find('\t', a + 1);
            if (b == std::string::npos) continue;
            f.hasPosition = true;
            f.file = line.substr(2, a - 2);
            f.line = std::atoi(line.substr(a + 1, b - a - 1).c_str());
            f.text = line.substr(b + 1);
        } else {
            f.text = line.substr(2);
        }
        frames.push_back(std::move(f));
    }
    return frames;
}

std::string CrashHandler::dateText(const platform::LocalTime& time) {
    std::string text = time.format();
    for (char& c : text) {
        if (c == ' ') c = '_';
    }
    for (char& c : text) {
        if (c == ':') c = '\'';
    }
    return text;
}

std::string CrashHandler::crashMessage(const std::vector<Frame>& stack, const std::string& errorText) {
    std::string message;
    for (const Frame& f : stack) {
        if (f.hasPosition) message += f.file + " (line " + std::to_string(f.line) + ")\n";
    }
    message += "\nUncaught Error: " + errorText + "\n" + closingText;
    return message;
}

namespace {

// The presence shutdown runs on a thread of its own and is waited for a short while only: a
// presence client (or a script's replacement shutdown) that hangs must not keep a crashed game
// from exiting.
void shutDownPresence() {
    constexpr auto limit = std::chrono::milliseconds(100);
    struct Done {
        std::mutex mutex;
        std::condition_variable cv;
        bool done = false;
    };
    try {
        std::function<void()> shutdown = DiscordClient::shutdown;
        if (!shutdown) return;
        auto done = std::make_shared<Done>();
        std::thread([shutdown, done] {
            platform::SignalStack::ensureForThisThread();
            try {
                shutdown();
            } catch (...) {
            }
            std::lock_guard lock(done->mutex);
            done->done = true;
            done->cv.notify_all();
        }).detach();
        std::unique_lock lock(done->mutex);
        done->cv.wait_for(lock, limit, [&] { return done->done; });
    } catch (...) {
    }
}

void reportCrash(const std::string& errorText, const std::vector<CrashHandler::Frame>& stack) {
    std::string message;
    try {
        for (const CrashHandler::Frame& f : stack) {
            if (!f.hasPosition) writeOut(f.text + "\n");
        }
        message = CrashHandler::crashMessage(stack, errorText);
    } catch (...) {
        message = "Uncaught Error: " + errorText;
    }
    // A fatal signal named the crash's file with its first dump; any other crash names it now.
    if (crashPath.size == 0) {
        try {
            nameCrash(CrashHandler::localTime ? CrashHandler::localTime()
                                              : platform::currentClock().localTime());
        } catch (...) {
            nameCrash(signalSafeLocalTime());
        }
    }
    const std::string path = crashPath.data;
    bool saved = false;
    try {
        // All text is made before the file is written: nothing that could wait on a lock runs
        // between starting the file and finishing it.
        saved = replaceCrashFile(message + "\n");
    } catch (...) {
        saved = false;
    }
    try {
        writeOut(message + "\n");
        std::string shown = path.rfind("./", 0) == 0 ? path.substr(2) : path;
        if (saved)
            writeOut("Crash dump saved in " + shown + "\n");
        else
            writeOut("Crash dump could not be saved in " + shown + "\n");
        notePrinted = true;
    } catch (...) {
    }
    try {
        platform::App* app = CrashHandler::showAlert ? nullptr : platform::App::current();
        if (CrashHandler::showAlert || app) {
            // The box waits for the player; it may stay open much longer than the report took.
            if (watching) ::alarm(alertSeconds);
            if (CrashHandler::showAlert)
                CrashHandler::showAlert(message, "Error!");
            else
                app->alerts().alert(message, "Error!");
            if (watching) ::alarm(reportSeconds);
        }
    } catch (...) {
    }
    shutDownPresence();
    if (CrashHandler::exitProcess) {
        if (watching.exchange(false)) ::alarm(0);
        CrashHandler::exitProcess(1);
        forgetCrash();
        return;
    }
    // Not the framework's quit: unsaved data stays unsaved, as after any crash.
    std::_Exit(1);
}

} // namespace

void CrashHandler::onCrash(const std::string& errorText, const std::vector<Frame>& stack) {
    // A second crash while reporting the first ends at once.
    if (crashing.exchange(true)) std::_Exit(1);
    reportCrash(errorText, stack);
}

void CrashHandler::onCrash(std::exception_ptr error) {
    onCrash(exceptionText(error), exceptionStack(error));
}

void CrashHandler::resetForTests() {
    crashFolder = "./crash/";
    localTime = nullptr;
    showAlert = nullptr;
    exitProcess = nullptr;
    forgetCrash();
}

} // namespace backend
