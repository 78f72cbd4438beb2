/*
 * Runs one file dialog at a time and hands back its result through a queue. request() stores the
 * callback and calls the backend's start(); the backend calls finish(), at once or later from a
 * worker thread, which queues callback and result together and ends the busy state. Callbacks run
 * only inside deliver(), on the thread that calls it. One mutex guards the flag, the callback and
 * the queue.
 */
#include "platform/system/FileDialogs.hpp"

#include "platform/system/SignalStack.hpp"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

extern char** environ;

namespace platform {

bool FileDialogs::request(const FileDialogRequest& request, Callback onResult) {
    {
        std::lock_guard lock(mutex_);
        if (open_) return false;
        open_ = true;
        callback_ = std::move(onResult);
    }
    // Called after the lock is released, since a backend may call finish() from inside start() and
    // that locks mutex_ again.
    start(request);
    return true;
}

bool FileDialogs::busy() const {
    std::lock_guard lock(mutex_);
    return open_;
}

void FileDialogs::finish(FileDialogResult result) {
    std::lock_guard lock(mutex_);
    // A result without an open request has no callback to go to and is dropped.
    if (!open_) return;
    done_.emplace_back(std::move(callback_), std::move(result));
    callback_ = nullptr;
    open_ = false;
}

int FileDialogs::deliver() {
    // Swapping the queue out lets callbacks run unlocked, so one may call request() itself;
    // results queued meanwhile wait for the next deliver().
    std::deque<std::pair<Callback, FileDialogResult>> ready;
    {
        std::lock_guard lock(mutex_);
        ready.swap(done_);
    }
    for (auto& [cb, result] : ready)
        if (cb) cb(result);
    return int(ready.size());
}

// --- zenity ---

ZenityFileDialogs::~ZenityFileDialogs() {
    // Ending the dialog closes its end of the pipe, which lets the worker leave its read loop. The
    // join keeps the worker from using this object after destruction.
    int pid = childPid_.load();
    if (pid > 0) kill(pid, SIGTERM);
    if (worker_.joinable()) worker_.join();
}

bool ZenityFileDialogs::available() {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && access((dir + "/zenity").c_str(), X_OK) == 0) return true;
    return false;
}

std::vector<std::string> ZenityFileDialogs::argvFor(const FileDialogRequest& r) {
    std::vector<std::string> argv{"zenity", "--file-selection"};
    if (r.kind == FileDialogRequest::Kind::Save) {
        argv.push_back("--save");
        argv.push_back("--confirm-overwrite");
    }
    if (!r.title.empty()) argv.push_back("--title=" + r.title);
    if (!r.suggestedName.empty()) argv.push_back("--filename=" + r.suggestedName);
    // Extensions "png;;jpg" described as "Images" give "--file-filter=Images | *.png *.jpg"; empty
    // entries are skipped, and a filter without extensions adds no argument.
    for (const auto& f : r.filters) {
        std::string patterns;
        std::stringstream exts(f.extensions);
        std::string ext;
        while (std::getline(exts, ext, ';')) {
            if (ext.empty()) continue;
            if (!patterns.empty()) patterns += ' ';
            patterns += "*." + ext;
        }
        if (!patterns.empty())
            argv.push_back("--file-filter=" + (f.description.empty() ? patterns : f.description) + " | " +
                           patterns);
    }
    return argv;
}

void ZenityFileDialogs::start(const FileDialogRequest& request) {
    // The previous worker stays joinable after its finish(), and assigning over a joinable
    // std::thread would terminate the program.
    if (worker_.joinable()) worker_.join();
    auto argv = argvFor(request);
    int fds[2];
    if (pipe(fds) != 0) {
        finish({FileDialogResult::Outcome::Error, {}, "cannot open a pipe for the file dialog"});
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    // These pointers refer into argv's strings, so argv must stay unchanged until the spawn
    // returns; the list has to end with a null pointer.
    std::vector<char*> args;
    for (auto& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, "zenity", &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held this write end open, the worker's read() would never see end of file.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        finish({FileDialogResult::Outcome::Error, {}, "zenity could not be started"});
        return;
    }
    childPid_ = pid;
    worker_ = std::thread([this, pid, fd = fds[0]] {
        SignalStack::ensureForThisThread();
        std::string out;
        char buf[4096];
        ssize_t n;
        while ((n = read(fd, buf, sizeof buf)) > 0)
            out.append(buf, std::size_t(n));
        close(fd);
        int status = 0;
        waitpid(pid, &status, 0);
        // Once waitpid has reaped the child its pid can be reused, so the destructor must not find
        // it here.
        childPid_ = -1;
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
            out.pop_back();
        // A child ended by a signal has no exit code; -1 sends it to the Error branch, whereas
        // exit code 1, or 0 without a path, is a cancel.
        int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (code == 0 && !out.empty())
            finish({FileDialogResult::Outcome::Selected, out, {}});
        else if (code == 1 || (code == 0 && out.empty()))
            finish({FileDialogResult::Outcome::Cancelled, {}, {}});
        else
            finish({FileDialogResult::Outcome::Error, {}, "the file dialog failed"});
    });
}

// --- scripted ---

void ScriptedFileDialogs::start(const FileDialogRequest& request) {
    requests_.push_back(request);
    if (hold_) {
        // No finish() yet, so busy() stays true until release().
        held_ = true;
        return;
    }
    FileDialogResult r;
    if (!script_.empty()) {
        r = std::move(script_.front());
        script_.pop_front();
    }
    finish(std::move(r));
}

void UnavailableFileDialogs::start(const FileDialogRequest&) {
    // The result is queued before request() returns, yet its callback still waits for deliver().
    finish({FileDialogResult::Outcome::Error, {}, reason_});
}

std::unique_ptr<FileDialogs> desktopFileDialogs(bool zenityFound) {
    if (zenityFound) return std::make_unique<ZenityFileDialogs>();
    return std::make_unique<UnavailableFileDialogs>("file dialogs need zenity");
}

// Completes a held request, taking the script entry now rather than at start(); with an empty
// script a default-constructed result is sent. Without a held request it does nothing.
void ScriptedFileDialogs::release() {
    if (!held_) return;
    held_ = false;
    FileDialogResult r;
    if (!script_.empty()) {
        r = std::move(script_.front());
        script_.pop_front();
    }
    finish(std::move(r));
}

} // namespace platform
