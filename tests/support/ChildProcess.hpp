#pragma once

// Runs a piece of a test in a child process with a time limit, so a crash or a hang fails that
// case instead of ending the whole run. The child's text (what `body` returns) comes back through
// a pipe.

#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace test {

struct ChildOutcome {
    bool exitedNormally = false; // exit code 0, no signal (3: the body threw)
    bool timedOut = false;       // ended by the alarm
    int signal = 0;              // the signal that ended it, if one did
    std::string text;            // what the body returned
};

inline ChildOutcome runInChild(const std::function<std::string()>& body, unsigned seconds = 60) {
    ChildOutcome outcome;
    int fds[2];
    if (::pipe(fds) != 0) return outcome;
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        for (int sig : {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL, SIGALRM})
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
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
        outcome.text.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    outcome.exitedNormally = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (WIFSIGNALED(status)) {
        outcome.signal = WTERMSIG(status);
        outcome.timedOut = outcome.signal == SIGALRM;
    }
    return outcome;
}

} // namespace test
