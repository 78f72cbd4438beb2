#pragma once

// Witnesses of a folder that must stay untouched: what the kernel saw opened or read below it, and
// a listing of it. Header-only, for every test binary.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/inotify.h>
#include <unistd.h>
#include <vector>

namespace test {

// Every open or read below a folder, as the kernel reports it (inotify on the folder and every
// folder below it), whoever opens: the disk layer, a library opening files by itself, the test.
class KernelOpens {
  public:
    explicit KernelOpens(const std::string& top) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        ::inotify_add_watch(fd_, top.c_str(), IN_OPEN | IN_ACCESS);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(top))
            if (entry.is_directory()) ::inotify_add_watch(fd_, entry.path().c_str(), IN_OPEN | IN_ACCESS);
        seen(); // the walk above
    }
    ~KernelOpens() { ::close(fd_); }
    KernelOpens(const KernelOpens&) = delete;
    KernelOpens& operator=(const KernelOpens&) = delete;

    // Whether anything was opened or read since the last ask.
    bool seen() {
        alignas(inotify_event) char buf[4096];
        bool any = false;
        while (::read(fd_, buf, sizeof buf) > 0)
            any = true;
        return any;
    }

  private:
    int fd_;
};

// Every file and folder below `top` with the first bytes of each file, sorted. The listing opens
// what it lists: ask a KernelOpens before taking one.
inline std::vector<std::string> listing(const std::string& top) {
    std::vector<std::string> out;
    std::error_code ec;
    for (std::filesystem::recursive_directory_iterator it(top, ec), end; !ec && it != end; it.increment(ec)) {
        std::string entry = it->path().string().substr(top.size());
        if (it->is_regular_file())
            if (std::FILE* f = std::fopen(it->path().c_str(), "rb")) {
                char buf[64] = {};
                entry += "=" + std::string(buf, std::fread(buf, 1, sizeof buf, f));
                std::fclose(f);
            }
        out.push_back(entry);
    }
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace test
