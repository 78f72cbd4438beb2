// What the disk layer's judgement costs one content read: a small file below assets/ and one below
// mods/ read whole, by the game and inside a script call, and the existence checks the path layer
// makes (a file that is there and one that is not).
#include "FileSystem.hpp"
#include "ScriptSandbox.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// A content root in the temporary folder with assets/a.txt and mods/m/b.txt, the disk layer's
// script paths resolved below it while it lives.
class Tree {
  public:
    Tree()
        : root_(std::filesystem::temp_directory_path() / ("zelq-open-bench-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(root_ / "assets");
        std::filesystem::create_directories(root_ / "mods" / "m");
        std::ofstream(root_ / "assets" / "a.txt") << "asset text";
        std::ofstream(root_ / "mods" / "m" / "b.txt") << "mod text";
        const std::string root = root_.string();
        previous_ = core::ScriptSandbox::setPathResolver([root](std::string_view p) {
            return p.starts_with("/") ? std::string(p) : root + "/" + std::string(p);
        });
    }
    ~Tree() {
        core::ScriptSandbox::setPathResolver(previous_);
        std::filesystem::remove_all(root_);
    }
    std::string at(const char* relative) const { return (root_ / relative).string(); }

  private:
    std::filesystem::path root_;
    core::ScriptSandbox::PathResolver previous_;
};

void read(benchmark::State& st, const char* relative, bool inScript) {
    Tree tree;
    core::ScriptSandbox::ContentHold held;
    const std::string path = tree.at(relative);
    for (auto _ : st) {
        if (inScript) {
            core::ScriptSandbox::ScriptCall call;
            benchmark::DoNotOptimize(core::FileSystem::getContent(path));
        } else {
            benchmark::DoNotOptimize(core::FileSystem::getContent(path));
        }
    }
}

void BM_ContentReadAsset(benchmark::State& st) {
    read(st, "assets/a.txt", false);
}
void BM_ContentReadMod(benchmark::State& st) {
    read(st, "mods/m/b.txt", false);
}
void BM_ContentReadModInScriptCall(benchmark::State& st) {
    read(st, "mods/m/b.txt", true);
}
BENCHMARK(BM_ContentReadAsset);
BENCHMARK(BM_ContentReadMod);
BENCHMARK(BM_ContentReadModInScriptCall);

void exists(benchmark::State& st, const char* relative) {
    Tree tree;
    core::ScriptSandbox::ContentHold held;
    const std::string path = tree.at(relative);
    for (auto _ : st)
        benchmark::DoNotOptimize(core::FileSystem::exists(path));
}

void BM_ContentExistsMod(benchmark::State& st) {
    exists(st, "mods/m/b.txt");
}
void BM_ContentExistsMissingMod(benchmark::State& st) {
    exists(st, "mods/m/nothere.txt");
}
BENCHMARK(BM_ContentExistsMod);
BENCHMARK(BM_ContentExistsMissingMod);

} // namespace
