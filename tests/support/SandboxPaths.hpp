#pragma once

#include "core/ScriptSandbox.hpp"

#include <filesystem>
#include <string>
#include <unistd.h>

namespace test {

// What both script kits must answer for each path: reading and writing allowed or refused.
struct SandboxPath {
    const char* path;
    bool read;
    bool write;
};

inline const SandboxPath sandboxPaths[] = {
    {"mods/x.txt", true, true},
    {"./mods/y.txt", true, true},
    {"assets/a.txt", true, false},
    {"../canary.txt", false, false},
    {"mods/../assets/a.txt", true, false},
    {"/etc/hostname", false, false},
    {"mods\\x.txt", true, false}, // a file named so in the root, not below mods/
    {"assets/../../canary.txt", false, false},
    {"mods/link.txt", false, false},
    {"mods/out/new.txt", false, false},
    {"mods/out/../root/mods/x.txt", false, false}, // ".." after a link leaves from where it points
};

// A content root in a scratch folder, with a canary file beside it (outside the root),
// assets/a.txt inside, and two links inside mods/ that point out: mods/link.txt to the canary and
// mods/out to the folder holding the root; script paths resolve below the root while this lives.
class SandboxRoot {
  public:
    SandboxRoot()
        : base_(std::filesystem::temp_directory_path() /
                ("sandbox_" + std::to_string(::getpid()) + "_" + std::to_string(++count_))),
          root_(base_ / "root") {
        std::filesystem::create_directories(root_ / "assets");
        std::filesystem::create_directories(root_ / "mods");
        write(base_ / "canary.txt", "canary");
        write(root_ / "assets" / "a.txt", "asset");
        std::filesystem::create_symlink(base_ / "canary.txt", root_ / "mods" / "link.txt");
        std::filesystem::create_directory_symlink(base_, root_ / "mods" / "out");
        std::string root = root_.string();
        previous_ = core::ScriptSandbox::setPathResolver([root](std::string_view p) {
            while (p.starts_with("./"))
                p.remove_prefix(2);
            return p.starts_with("/") ? std::string(p) : root + "/" + std::string(p);
        });
    }
    ~SandboxRoot() {
        core::ScriptSandbox::setPathResolver(previous_);
        std::filesystem::remove_all(base_);
    }
    std::filesystem::path root() const { return root_; }
    std::filesystem::path canary() const { return base_ / "canary.txt"; }
    bool canaryIntact() const {
        FILE* f = std::fopen(canary().c_str(), "r");
        if (!f) return false;
        char buf[16] = {};
        std::size_t n = std::fread(buf, 1, sizeof buf - 1, f);
        std::fclose(f);
        return std::string(buf, n) == "canary";
    }

  private:
    static void write(const std::filesystem::path& p, const char* text) {
        FILE* f = std::fopen(p.c_str(), "w");
        std::fputs(text, f);
        std::fclose(f);
    }
    std::filesystem::path base_;
    std::filesystem::path root_;
    core::ScriptSandbox::PathResolver previous_;
    static inline int count_ = 0;
};

} // namespace test
