#pragma once

// Running a case apart (a child process with a time limit, so that a crash or a hang fails that
// case instead of ending the test run); what the process held at most; and a listing of a folder
// to compare before and after.

#include "support/ChildProcess.hpp"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace test {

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
