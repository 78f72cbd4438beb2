#include "ScriptSandbox.hpp"

#include "ScriptMemory.hpp"

#include "FileSystem.hpp"
#include "Trace.hpp"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <utility>

namespace core {

namespace {
ScriptSandbox::FilePolicy& policy() {
    static ScriptSandbox::FilePolicy p;
    return p;
}
ScriptSandbox::PathResolver& resolver() {
    static ScriptSandbox::PathResolver r;
    return r;
}

ScriptSandbox::Watcher& watcher() {
    static ScriptSandbox::Watcher w;
    return w;
}
ScriptSandbox::Watcher& openWatcher() {
    static ScriptSandbox::Watcher w;
    return w;
}

std::atomic<std::size_t> pictures{0};

// Per thread: a loader thread of the game is never taken for a script.
struct CallState {
    int scriptDepth = 0;
    int gameDepth = 0; // GameAccess scopes open inside the running script call
    std::optional<std::string> refused;
};
thread_local CallState calls;

std::string joined(std::string base, const std::string& tail) {
    if (tail.empty()) return base;
    if (base.empty() || base.back() != '/') base += '/';
    return base + tail;
}

// The path with "." and ".." resolved and every link followed. A path that does not exist yet is
// its nearest existing folder's real path and the missing names below it; none when that tail
// holds "." or "..", or a link to nowhere (opening it would create the link's target).
std::optional<std::string> realPathOf(std::string path) {
    if (path.empty() || path.find('\0') != std::string::npos) return std::nullopt;
    std::string tail;
    for (;;) {
        char buf[PATH_MAX];
        if (::realpath(path.c_str(), buf)) return joined(buf, tail);
        if (errno != ENOENT) return std::nullopt;
        struct stat st;
        if (::lstat(path.c_str(), &st) == 0) return std::nullopt;
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        const std::size_t cut = path.rfind('/');
        const std::string last = cut == std::string::npos ? path : path.substr(cut + 1);
        if (last.empty() || last == "." || last == "..") return std::nullopt;
        tail = tail.empty() ? last : last + "/" + tail;
        path = cut == std::string::npos ? "." : cut == 0 ? "/" : path.substr(0, cut);
    }
}

bool inside(const std::string& path, const std::string& top, bool orEqual) {
    if (top.empty()) return false;
    if (path == top) return orEqual;
    if (top == "/") return true;
    return path.size() > top.size() && path.compare(0, top.size(), top) == 0 && path[top.size()] == '/';
}

std::string realFolder(const char* name) {
    return realPathOf(ScriptSandbox::diskPath(name)).value_or(std::string());
}

// Whether a path below the content root's mods/ really lies in the content folders; every other
// path is not this rule's business. Only paths below mods/ cost a look at the links.
bool staysInContent(const std::string& disk) {
    const std::string mods = FileSystem::fullPath(ScriptSandbox::diskPath("mods"));
    if (!inside(FileSystem::fullPath(disk), mods, false)) return true;
    if (ScriptSandbox::allowDisk(disk, false)) return true;
    static std::mutex mutex;
    static std::set<std::string> told;
    std::lock_guard lock(mutex);
    if (told.insert(disk).second)
        logWarn("\"" + disk + "\" leads outside the game's folder (a link); read as a missing file");
    return false;
}
} // namespace

bool ScriptSandbox::allowFileAccess(std::string_view path, bool write) {
    if (const FilePolicy& p = policy()) return p(path, write);
    // An empty path names nothing (it is not the content root).
    if (path.empty() || path.find('\0') != std::string_view::npos) return false;
    return allowDisk(diskPath(path), write);
}

bool ScriptSandbox::allowDisk(const std::string& disk, bool write) {
    const std::optional<std::string> real = realPathOf(disk);
    if (!real) return false;
    const std::string mods = realFolder("mods");
    if (write) return inside(*real, mods, false);
    return inside(*real, realFolder("."), true) || inside(*real, mods, true) ||
           inside(*real, realFolder("assets"), true) || inside(*real, realFolder("manifest"), true);
}

void ScriptSandbox::setFilePolicy(FilePolicy p) {
    policy() = std::move(p);
}

ScriptSandbox::PathResolver ScriptSandbox::setPathResolver(PathResolver r) {
    return std::exchange(resolver(), std::move(r));
}

std::string ScriptSandbox::diskPath(std::string_view path) {
    if (const PathResolver& r = resolver()) return r(path);
    return std::string(path);
}

std::string ScriptSandbox::deniedMessage(std::string_view path) {
    return std::string(path) + ": Permission denied";
}

ScriptSandbox::ScriptCall::ScriptCall()
    : outerRefused_(std::exchange(calls.refused, std::nullopt)),
      outerGameDepth_(std::exchange(calls.gameDepth, 0)) {
    ++calls.scriptDepth;
}

ScriptSandbox::ScriptCall::~ScriptCall() {
    --calls.scriptDepth;
    calls.refused = std::move(outerRefused_);
    calls.gameDepth = outerGameDepth_;
}

ScriptSandbox::GameAccess::GameAccess() {
    ++calls.gameDepth;
}

ScriptSandbox::GameAccess::~GameAccess() {
    --calls.gameDepth;
}

bool ScriptSandbox::inScriptCall() {
    return calls.scriptDepth > 0 && calls.gameDepth == 0;
}

bool ScriptSandbox::mayTouch(const std::string& disk, bool write) {
    bool allowed = staysInContent(disk);
    if (inScriptCall()) {
        allowed = allowed && allowDisk(disk, write);
        if (const Watcher& w = watcher()) w(disk, allowed);
        if (!allowed && !calls.refused) calls.refused = disk;
    }
    if (const Watcher& w = openWatcher()) w(disk, allowed);
    return allowed;
}

void ScriptSandbox::setWatcher(Watcher w) {
    watcher() = std::move(w);
}

void ScriptSandbox::setOpenWatcher(Watcher w) {
    openWatcher() = std::move(w);
}

bool ScriptSandbox::chargePicture(std::size_t bytes, std::size_t& charged) {
    charged = 0;
    if (!inScriptCall()) return true;
    if (!ScriptMemory::fits(bytes)) return false; // pictures share the budget of all scripts
    std::size_t now = pictures.load();
    do {
        if (bytes > pictureBudget || now > pictureBudget - bytes) return false;
    } while (!pictures.compare_exchange_weak(now, now + bytes));
    ScriptMemory::take(bytes);
    charged = bytes;
    return true;
}

void ScriptSandbox::releasePicture(std::size_t bytes) {
    pictures.fetch_sub(bytes);
    ScriptMemory::give(bytes);
}

std::size_t ScriptSandbox::pictureBytes() {
    return pictures.load();
}

std::optional<std::string> ScriptSandbox::takeRefusal() {
    std::optional<std::string> out = std::exchange(calls.refused, std::nullopt);
    if (!out) return out;
    const std::string root = FileSystem::fullPath(diskPath("."));
    const std::string full = FileSystem::fullPath(*out);
    if (inside(full, root, false)) return full.substr(root.size() + (root == "/" ? 0 : 1));
    return out;
}

} // namespace core
