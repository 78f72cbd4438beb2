/*
 * Starts external programs from an argv and leaves the reaping of the child to a detached thread,
 * or just records the argv when nothing should run.
 */
#include "platform/system/Launcher.hpp"

#include "platform/system/SignalStack.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

extern char** environ;

namespace platform {

bool SpawnLauncher::spawn(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty()) return false;
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    // posix_spawnp needs a null-terminated array. The pointers borrow from argv, which outlives
    // the call.
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
    // Nobody waits for the outcome, but the child must not stay a zombie.
    std::thread([pid] {
        SignalStack::ensureForThisThread();
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

bool RecordingLauncher::spawn(const std::vector<std::string>& argv) {
    calls_.push_back(argv);
    return !argv.empty();
}

} // namespace platform
