#pragma once

// Running a case in a child process with a time limit, so that a crash or a hang fails that case
// instead of ending the test run; what the process held at most; and a listing of a folder to
// compare before and after.

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace test {

struct ApartOutcome {
    bool exitedNormally = false; // exit status 0 (3: the body threw)
    int signal = 0;              // what ended the child, if a signal did (SIGALRM for a hang)
    std::string out;             // what the body returned
};

// Runs body in a forked child; a child still running after `seconds` is ended by SIGALRM.
inline ApartOutcome runApart(const std::function<std::string()>& body, unsigned seconds = 30) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        for (int sig : {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL})
            std::signal(sig, SIG_DFL);
        ::alarm(seconds);
        std::string text;
        try {
            text = body();
        } catch (...) {
            ::_exit(3); // the child never returns into the test run
        }
        for (std::size_t at = 0; at < text.size();) {
            const ssize_t n = ::write(fds[1], text.data() + at, text.size() - at);
            if (n <= 0) break;
            at += static_cast<std::size_t>(n);
        }
        std::fflush(stdout);
        ::_exit(0);
    }
    ::close(fds[1]);
    ApartOutcome outcome;
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
        outcome.out.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    outcome.exitedNormally = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
    return outcome;
}

// The most this process has held in memory so far (VmHWM), in bytes.
inline std::uint64_t peakResident() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
    return 0;
}

// Every entry below `top` as it is on disk: folders, files with their text, links with where they
// point (never followed).
inline std::map<std::string, std::string> diskListing(const std::filesystem::path& top) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(top, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::directory_entry& e = *it;
        const std::string name = e.path().lexically_relative(top).string();
        if (e.is_symlink()) {
            out[name] = "-> " + fs::read_symlink(e.path()).string();
        } else if (e.is_directory()) {
            out[name] = "/";
        } else {
            std::ifstream in(e.path(), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            out[name] = text.str();
        }
    }
    return out;
}

} // namespace test
