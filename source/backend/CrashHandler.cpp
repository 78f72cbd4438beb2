#include "backend/CrashHandler.hpp"

#include "backend/DiscordClient.hpp"

#include "core/Error.hpp"
#include "platform/App.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <sstream>
#include <string_view>
#include <thread>

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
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
// put together without the heap: the error line and the closing text. The full report then
// replaces it. Should the full report fault, or not be done after reportSeconds, the process ends
// with that first dump in place.

// Text of a fixed size, put together without the heap.
struct FixedText {
    char data[4096];
    std::size_t size = 0;
    void add(const char* s) {
        while (s && *s && size + 1 < sizeof data) data[size++] = *s++;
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
        while (n < width && n < 11) digits[n++] = '0';
        while (n > 0 && size + 1 < sizeof data) data[size++] = digits[--n];
        data[size] = '\0';
    }
};

FixedText firstPath, firstNote;
std::atomic<bool> notePrinted{false};
std::atomic<bool> watching{false};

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

// Ends a report that cannot be finished: says where the first dump is, then exits.
[[noreturn]] void giveUp() {
    if (!notePrinted.exchange(true)) writeAll(1, firstNote.data, firstNote.size);
    ::_exit(1);
}

void onWatchdog(int) { giveUp(); }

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
    platform::LocalTime now;
    try {
        now = CrashHandler::localTime ? CrashHandler::localTime() : platform::currentClock().localTime();
    } catch (...) {
    }
    firstPath.add(CrashHandler::crashFolder.c_str());
    if (firstPath.size > 0 && firstPath.data[firstPath.size - 1] != '/') firstPath.add("/");
    firstPath.add("QuarvEngine_");
    firstPath.number(now.year, 4), firstPath.add("-"), firstPath.number(now.month, 2), firstPath.add("-");
    firstPath.number(now.day, 2), firstPath.add("_"), firstPath.number(now.hour, 2), firstPath.add("'");
    firstPath.number(now.minute, 2), firstPath.add("'"), firstPath.number(now.second, 2);
    firstPath.add(".txt");
    FixedText dump;
    dump.add("\nUncaught Error: ");
    dump.add(errorText);
    dump.add("\n");
    dump.add(CrashHandler::closingText);
    dump.add("\n");
    const bool saved = firstPath.size > 0 && writeFile(firstPath.data, dump.data, dump.size);
    const char* shown = firstPath.data[0] == '.' && firstPath.data[1] == '/' ? firstPath.data + 2 : firstPath.data;
    firstNote.add(dump.data);
    firstNote.add(saved ? "Crash dump saved in " : "Crash dump could not be saved in ");
    firstNote.add(shown);
    firstNote.add("\n");
}

const char* signalName(int sig) {
    switch (sig) {
    case SIGSEGV: return "Segmentation fault";
    case SIGABRT: return "Aborted";
    case SIGFPE: return "Floating point exception";
    case SIGILL: return "Illegal instruction";
    case SIGBUS: return "Bus error";
    default: return "Fatal signal";
    }
}

void reportCrash(const std::string& errorText, const std::vector<CrashHandler::Frame>& stack);

// Runs on its own stack. Entered again (a fault while reporting, here or on another thread), it
// ends the process at once.
void onSignal(int sig) {
    if (crashing.exchange(true)) giveUp();
    startWatchdog(reportSeconds);
    writeFirstDump(signalName(sig));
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
    core::Error::setCaptureHook(&captureHook);
    std::set_terminate(&onTerminate);
    // The first use of backtrace loads the unwinder, which must not happen in a signal handler.
    void* warm[2];
    ::backtrace(warm, 2);
    // A stack overflow needs a stack of its own to report from: one large enough for the
    // symbolising, with a guard page below it so that running past it faults instead of spoiling
    // the heap.
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t altSize = std::size_t{1} << 20;
    void* area = ::mmap(nullptr, altSize + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area != MAP_FAILED) {
        ::mprotect(area, page, PROT_NONE);
        stack_t ss{};
        ss.ss_sp = static_cast<char*>(area) + page;
        ss.ss_size = altSize;
        sigaltstack(&ss, nullptr);
    }
    struct sigaction sa {};
    sa.sa_handler = &onSignal;
    // Not reset, and not held back while it runs: a fault inside the handler comes back to it,
    // and it ends the process.
    sa.sa_flags = SA_ONSTACK | SA_NODEFER;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS}) sigaction(sig, &sa, nullptr);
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
    std::string message, path;
    try {
        for (const CrashHandler::Frame& f : stack) {
            if (!f.hasPosition) writeOut(f.text + "\n");
        }
        message = CrashHandler::crashMessage(stack, errorText);
    } catch (...) {
        message = "Uncaught Error: " + errorText;
    }
    try {
        platform::LocalTime now =
            CrashHandler::localTime ? CrashHandler::localTime() : platform::currentClock().localTime();
        std::string folder = CrashHandler::crashFolder;
        if (!folder.empty() && folder.back() != '/') folder += '/';
        path = folder + "QuarvEngine_" + CrashHandler::dateText(now) + ".txt";
    } catch (...) {
        path.clear();
    }
    bool saved = false;
    if (!path.empty()) {
        try {
            // All text is made before the file is opened: nothing that could wait on a lock
            // runs between emptying the file and writing it.
            const std::string text = message + "\n";
            saved = writeFile(path.c_str(), text.data(), text.size());
        } catch (...) {
            saved = false;
        }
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
    // The box waits for the player; it may stay open much longer than the report took.
    if (watching) ::alarm(alertSeconds);
    try {
        if (CrashHandler::showAlert)
            CrashHandler::showAlert(message, "Error!");
        else if (platform::App* app = platform::App::current())
            app->alerts().alert(message, "Error!");
    } catch (...) {
    }
    shutDownPresence();
    if (CrashHandler::exitProcess) {
        if (watching.exchange(false)) ::alarm(0);
        CrashHandler::exitProcess(1);
        crashing = false;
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

void CrashHandler::onCrash(std::exception_ptr error) { onCrash(exceptionText(error), exceptionStack(error)); }

void CrashHandler::resetForTests() {
    crashFolder = "./crash/";
    localTime = nullptr;
    showAlert = nullptr;
    exitProcess = nullptr;
    crashing = false;
}

} // namespace backend
