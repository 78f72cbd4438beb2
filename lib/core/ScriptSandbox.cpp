#include "ScriptSandbox.hpp"

#include "ScriptMemory.hpp"

#include "FileSystem.hpp"
#include "Trace.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <utility>
#include <vector>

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
std::atomic<int> holds{0};

// Per thread: a loader thread of the game is never taken for a script.
struct CallState {
    int scriptDepth = 0;
    int gameDepth = 0; // GameAccess scopes open inside the running script call
    std::optional<std::string> refused;
};
thread_local CallState calls;

// An absolute path and names below it, "." and ".." taken as written; "/" is the only separator
// (a backslash is part of a name on this system).
std::string joined(const std::string& base, const std::string& tail) {
    std::vector<std::string_view> parts;
    auto add = [&parts](std::string_view text) {
        for (std::size_t start = 0; start <= text.size();) {
            std::size_t end = text.find('/', start);
            if (end == std::string_view::npos) end = text.size();
            const std::string_view name = text.substr(start, end - start);
            if (name == "..") {
                if (!parts.empty()) parts.pop_back();
            } else if (!name.empty() && name != ".") {
                parts.push_back(name);
            }
            start = end + 1;
        }
    };
    add(base);
    add(tail);
    std::string out;
    for (std::string_view name : parts) {
        out += '/';
        out += name;
    }
    return out.empty() ? "/" : out;
}

// The path with "." and ".." resolved and every link followed. A path that does not exist yet is
// its nearest existing folder's real path and the names below it, "." and ".." among them taken as
// written (the disk could not follow a ".." below a missing name anyway); none for a link to
// nowhere (opening it would create the link's target).
std::optional<std::string> realPathOf(std::string path, bool knownMissing = false) {
    if (path.empty() || path.find('\0') != std::string::npos) return std::nullopt;
    char buf[PATH_MAX];
    if (!knownMissing) {
        if (::realpath(path.c_str(), buf)) return std::string(buf);
        if (errno != ENOENT && errno != ENOTDIR) return std::nullopt;
    }
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0)
        return std::nullopt; // a link to nowhere: opening it makes its target
    // The nearest part of the path that is there (asked cheaply, without following links), then
    // its real path once.
    std::string tail;
    for (;;) {
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        const std::size_t cut = path.rfind('/');
        const std::string last = cut == std::string::npos ? path : path.substr(cut + 1);
        if (last.empty()) return std::nullopt;
        tail = tail.empty() ? last : last + "/" + tail;
        path = cut == std::string::npos ? "." : cut == 0 ? "/" : path.substr(0, cut);
        if (::lstat(path.c_str(), &st) != 0) continue;
        if (!::realpath(path.c_str(), buf)) return std::nullopt; // a link to nowhere, or a loop
        return joined(buf, tail);
    }
}

bool inside(const std::string& path, const std::string& top, bool orEqual) {
    if (top.empty()) return false;
    if (path == top) return orEqual;
    if (top == "/") return true;
    return path.size() > top.size() && path.compare(0, top.size(), top) == 0 && path[top.size()] == '/';
}

// The content folders of one content root, resolved once. A folder that was not there is resolved
// again when a path is not found inside the others (a test tree made after its root was set).
struct Folders {
    std::string key; // the root as the resolver gives it
    std::string root, mods, assets, manifest;
    bool rootThere = false, modsThere = false, assetsThere = false, manifestThere = false;
};

void resolveFolder(const char* name, std::string& real, bool& there) {
    char buf[PATH_MAX];
    const std::string disk = ScriptSandbox::diskPath(name);
    if (::realpath(disk.c_str(), buf)) {
        real = buf;
        there = true;
    } else {
        real = realPathOf(disk).value_or(std::string());
        there = false;
    }
}

std::mutex foldersMutex;
std::shared_ptr<const Folders> folderCache;

std::shared_ptr<const Folders> contentFolders(bool retryMissing) {
    const std::string key = ScriptSandbox::diskPath(".");
    std::lock_guard lock(foldersMutex);
    const Folders* now = folderCache.get();
    if (now && now->key == key &&
        !(retryMissing && !(now->rootThere && now->modsThere && now->assetsThere && now->manifestThere)))
        return folderCache;
    auto made = std::make_shared<Folders>();
    made->key = key;
    auto keep = [now, &key](std::string Folders::*real, bool Folders::*there, Folders& into,
                            const char* name) {
        if (now && now->key == key && now->*there) {
            into.*real = now->*real;
            into.*there = true;
        } else {
            resolveFolder(name, into.*real, into.*there);
        }
    };
    keep(&Folders::root, &Folders::rootThere, *made, ".");
    keep(&Folders::mods, &Folders::modsThere, *made, "mods");
    keep(&Folders::assets, &Folders::assetsThere, *made, "assets");
    keep(&Folders::manifest, &Folders::manifestThere, *made, "manifest");
    folderCache = std::move(made);
    return folderCache;
}

bool insideFolders(const Folders& f, const std::string& real, bool write, bool scriptRule) {
    if (write && scriptRule) return inside(real, f.mods, false);
    return inside(real, f.root, !write) || inside(real, f.mods, !write) || inside(real, f.assets, !write) ||
           inside(real, f.manifest, !write);
}

// Whether a path spelt below the game's own assets/ or manifest/ reaches `real` through a link the
// game's install put there (a test tree or an install sharing the bundled art links its folders in):
// the first link on the way, with no ".." on it, and nothing but plain names after it. Only the
// game's own reads follow such links, never a script's. Content and scripts cannot make links, and
// write only below mods/, whose links never count.
bool throughOwnLink(const Folders& f, const std::string& disk, const std::string& real) {
    const std::string spelt = FileSystem::fullPath(disk);
    if (disk.find("/../") != std::string::npos || disk.ends_with("/..") || disk.starts_with("../"))
        return false;
    for (const char* name : {"assets", "manifest"}) {
        std::string folder = FileSystem::fullPath(ScriptSandbox::diskPath(name));
        const std::string& folderReal = name[0] == 'a' ? f.assets : f.manifest;
        std::string below;
        if (inside(spelt, folder, false))
            below = spelt.substr(folder.size() + 1);
        else if (inside(spelt, folderReal, false))
            below = spelt.substr(folderReal.size() + 1), folder = folderReal;
        else
            continue;
        std::string prefix = folder;
        for (std::size_t start = 0; start < below.size();) {
            std::size_t end = below.find('/', start);
            if (end == std::string::npos) end = below.size();
            prefix += "/" + below.substr(start, end - start);
            struct stat st;
            if (::lstat(prefix.c_str(), &st) != 0) return false;
            if (S_ISLNK(st.st_mode)) {
                char buf[PATH_MAX];
                if (!::realpath(prefix.c_str(), buf)) return false;
                const std::string rest = end < below.size() ? below.substr(end) : std::string();
                return real == std::string(buf) + rest;
            }
            if (!S_ISDIR(st.st_mode)) return false;
            start = end + 1;
        }
        return false;
    }
    return false;
}

// Files the player picked in a dialog, by real path: the last few.
struct Picked {
    std::mutex mutex;
    std::deque<std::string> paths;
};
Picked& picked() {
    static Picked p;
    return p;
}

bool pickedFile(const std::string& real) {
    Picked& p = picked();
    std::lock_guard lock(p.mutex);
    return std::find(p.paths.begin(), p.paths.end(), real) != p.paths.end();
}

// Which refusals outside script calls were traced, by a hash of the path: a bounded record, so a
// script naming a million paths grows nothing (a path pushed out may be traced again).
struct Traced {
    std::mutex mutex;
    std::array<std::uint64_t, ScriptSandbox::tracedRecordSize> hashes{};
    std::size_t count = 0, next = 0;
};
Traced& traced() {
    static Traced t;
    return t;
}

bool firstTrace(const std::string& disk) {
    const std::uint64_t hash = std::hash<std::string>{}(disk) | 1; // 0 marks an empty slot
    Traced& t = traced();
    std::lock_guard lock(t.mutex);
    if (std::find(t.hashes.begin(), t.hashes.end(), hash) != t.hashes.end()) return false;
    t.hashes[t.next] = hash;
    t.next = (t.next + 1) % t.hashes.size();
    t.count = std::min(t.count + 1, t.hashes.size());
    return true;
}

// Whether a path is spelt below the content root's mods/ folder, links not followed.
bool spelledBelowMods(const std::string& disk) {
    return inside(FileSystem::fullPath(disk), FileSystem::fullPath(ScriptSandbox::diskPath("mods")), false);
}

bool holding() {
    return holds.load(std::memory_order_relaxed) > 0 && calls.gameDepth == 0;
}

// A refusal: remembered for the running script call (and shown to the script watcher), or traced
// once outside.
void refuse(const std::string& disk, const std::string& why) {
    if (ScriptSandbox::inScriptCall()) {
        if (!calls.refused) calls.refused = disk;
        return;
    }
    if (firstTrace(disk)) logWarn("\"" + disk + "\" " + why + "; read as a missing file");
}

std::string whyRefused(const std::string& disk) {
    // Spelt inside the content root, it got out through a link.
    const std::string root = FileSystem::fullPath(ScriptSandbox::diskPath("."));
    return inside(FileSystem::fullPath(disk), root, true) ? "leads outside the game's folder (a link)"
                                                          : "lies outside the game's folders";
}

bool judge(const std::string& disk, const std::optional<std::string>& real, bool write) {
    const bool script = ScriptSandbox::inScriptCall();
    // The game's own reads may also follow its install's links, and open what the player picked.
    const bool allowed =
        real &&
        (ScriptSandbox::insideContent(*real, write, script) ||
         (!script && !write && (throughOwnLink(*contentFolders(false), disk, *real) || pickedFile(*real))));
    if (script)
        if (const ScriptSandbox::Watcher& w = watcher()) w(disk, allowed);
    if (!allowed) refuse(disk, whyRefused(disk));
    return allowed;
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
    return real && insideContent(*real, write, true);
}

bool ScriptSandbox::insideContent(const std::string& real, bool write, bool scriptRule) {
    return insideFolders(*contentFolders(false), real, write, scriptRule) ||
           insideFolders(*contentFolders(true), real, write, scriptRule);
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

ScriptSandbox::ContentHold::ContentHold() {
    holds.fetch_add(1, std::memory_order_relaxed);
}

ScriptSandbox::ContentHold::~ContentHold() {
    holds.fetch_sub(1, std::memory_order_relaxed);
}

void ScriptSandbox::pickedByPlayer(const std::string& disk) {
    const std::optional<std::string> real = realPathOf(disk);
    if (!real) return;
    Picked& p = picked();
    std::lock_guard lock(p.mutex);
    p.paths.push_back(*real);
    if (p.paths.size() > 8) p.paths.pop_front();
}

bool ScriptSandbox::judging(const std::string& disk) {
    if (inScriptCall() || holding()) return true;
    return calls.gameDepth == 0 && spelledBelowMods(disk);
}

bool ScriptSandbox::mayTouch(const std::string& disk, bool write) {
    if (!judging(disk)) return true;
    return judge(disk, realPathOf(disk), write);
}

bool ScriptSandbox::judgeOpened(const std::string& disk, const std::string& real, bool write) {
    if (!judging(disk)) return true;
    return judge(disk, real, write);
}

bool ScriptSandbox::judgeMissing(const std::string& disk, bool write) {
    if (!judging(disk)) return true;
    // Outside script calls nothing is there to read: missing, whatever the spelling. A file about
    // to be made, or a script's path, is judged where it would lie.
    if (!write && !inScriptCall()) return true;
    return judge(disk, realPathOf(disk, true), write);
}

void ScriptSandbox::reportOpen(const std::string& what, bool opened) {
    if (const Watcher& w = openWatcher()) w(what, opened);
}

std::size_t ScriptSandbox::tracedRecordCount() {
    Traced& t = traced();
    std::lock_guard lock(t.mutex);
    return t.count;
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
