#include "FileSystem.hpp"

#include "Path.hpp"
#include "ScriptMemory.hpp"
#include "ScriptSandbox.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace core {

namespace {

std::atomic<bool> failBeforeRename{false};

// The rest of an open regular file.
template <typename Out> std::optional<Out> readFd(int fd) {
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    Out out;
    const auto size = static_cast<std::size_t>(st.st_size);
    if (!ScriptMemory::admitRead(size)) return std::nullopt;
    out.reserve(size);
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        out.insert(out.end(), buffer, buffer + n);
    }
    return out;
}

// What an open handle really is, read back from the kernel; the path's real path where /proc is
// not there to ask.
std::string realOf(int fd, const std::string& path) {
    char link[32];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char buf[PATH_MAX];
    const ssize_t n = ::readlink(link, buf, sizeof buf);
    if (n > 0 && static_cast<std::size_t>(n) < sizeof buf)
        return std::string(buf, static_cast<std::size_t>(n));
    if (::realpath(path.c_str(), buf)) return buf;
    return {};
}

bool ofKind(const struct stat& st, FileSystem::Kind kind) {
    return kind == FileSystem::Kind::Folder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode);
}

// A judged look at a path without reading it: its kind (S_IFREG, S_IFDIR...) when it is there and
// allowed, 0 otherwise.
mode_t judgedKind(const std::string& path) {
    if (path.empty() || path.find('\0') != std::string::npos) return 0;
    const int at = ::open(path.c_str(), O_PATH | O_CLOEXEC);
    if (at < 0) {
        ScriptSandbox::judgeMissing(path, false);
        ScriptSandbox::reportOpen(path, false);
        return 0;
    }
    struct stat st {};
    const std::string real = realOf(at, path);
    const bool allowed = ScriptSandbox::judgeOpened(path, real, false) && ::fstat(at, &st) == 0;
    ::close(at);
    ScriptSandbox::reportOpen(real.empty() ? path : real, allowed);
    return allowed ? st.st_mode & S_IFMT : 0;
}

// Whether a path may be written, created or removed now (judged where it would lie).
bool writable(const std::string& path) {
    const bool allowed = !path.empty() && ScriptSandbox::mayTouch(path, true);
    ScriptSandbox::reportOpen(path, allowed);
    return allowed;
}

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void syncFolder(const std::string& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Temporary files of a save are named ".<name>.tmp<pid>-<n>" beside the target.
std::string tempPrefix(const std::string& path) {
    return "." + Path::withoutDirectory(path) + ".tmp";
}

std::string tempName(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    return Path::join({Path::directory(path), tempPrefix(path) + std::to_string(::getpid()) + "-" +
                                                  std::to_string(counter.fetch_add(1))});
}

// The process id in a temporary file's name, or -1 when the name is not one of ours.
long tempOwner(const std::string& name, const std::string& prefix) {
    if (name.compare(0, prefix.size(), prefix) != 0) return -1;
    std::size_t i = prefix.size(), digits = 0;
    long pid = 0;
    for (; i < name.size() && name[i] >= '0' && name[i] <= '9' && digits < 9; ++i, ++digits)
        pid = pid * 10 + (name[i] - '0');
    if (digits == 0 || i >= name.size() || name[i] != '-' || ++i >= name.size()) return -1;
    for (; i < name.size(); ++i)
        if (name[i] < '0' || name[i] > '9') return -1;
    return pid;
}

// Removes what killed saves of this file (and of its backup) left behind. Files of a process
// that is still running are its saves in progress and stay.
void removeLeftoverTemps(const std::string& path) {
    std::string folder = Path::directory(path);
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? "." : folder, ec), end;
    const std::string prefixes[] = {tempPrefix(path), tempPrefix(path + ".bak")};
    for (; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        for (const std::string& prefix : prefixes) {
            long pid = tempOwner(name, prefix);
            if (pid <= 0 || pid == ::getpid()) continue;
            if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM) continue;
            ::unlink(it->path().c_str());
        }
    }
}

// Replaces "<path>.bak" with the current file in one step, so that a kill at any moment leaves
// the old backup or the new one.
void replaceBackup(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return;
    std::string backup = path + ".bak";
    std::string temp = tempName(backup);
    // A hard link shares the old file's data until the main rename swaps the new one in.
    if (::link(path.c_str(), temp.c_str()) != 0 && !fs::copy_file(path, temp, ec)) return;
    ::rename(temp.c_str(), backup.c_str());
    // Gone after a rename; still there when the backup already was this very file (a save killed
    // before its own rename), since renaming a link onto its twin does nothing.
    ::unlink(temp.c_str());
}

bool saveAtomically(const std::string& path, const char* data, std::size_t size, bool keepBackup) {
    std::string folder = Path::directory(path);
    std::string temp = tempName(path);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = writeAll(fd, data, size) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok && failBeforeRename.load()) ok = false;
    if (ok && keepBackup) replaceBackup(path);
    if (ok) ok = ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    syncFolder(folder);
    removeLeftoverTemps(path);
    return true;
}

} // namespace

std::atomic<std::uint64_t> FileSystem::looks_{0};

void FileSystem::looked(const std::string&) {
    looks_.fetch_add(1, std::memory_order_relaxed);
}

FileSystem::Handle::Handle(Handle&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), status_(other.status_) {}

FileSystem::Handle& FileSystem::Handle::operator=(Handle&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        status_ = other.status_;
    }
    return *this;
}

FileSystem::Handle::~Handle() {
    if (fd_ >= 0) ::close(fd_);
}

FileSystem::Handle FileSystem::open(const std::string& path, Kind kind) {
    Handle file;
    if (path.empty() || path.find('\0') != std::string::npos) {
        ScriptSandbox::reportOpen(path, false);
        return file;
    }
    // O_PATH reads nothing and opens no device: only what the rule allows is opened for reading.
    const int at = ::open(path.c_str(), O_PATH | O_CLOEXEC);
    if (at < 0) {
        if (!ScriptSandbox::judgeMissing(path, false)) file.status_ = Handle::Status::Refused;
        ScriptSandbox::reportOpen(path, false);
        return file;
    }
    const std::string real = realOf(at, path);
    if (!ScriptSandbox::judgeOpened(path, real, false)) {
        ::close(at);
        file.status_ = Handle::Status::Refused;
        ScriptSandbox::reportOpen(real, false);
        return file;
    }
    struct stat st {};
    if (::fstat(at, &st) != 0 || !ofKind(st, kind)) {
        ::close(at);
        ScriptSandbox::reportOpen(real, false);
        return file;
    }
    const int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (kind == Kind::Folder ? O_DIRECTORY : 0);
    char link[32];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", at);
    int fd = ::open(link, flags);
    if (fd < 0 && errno == ENOENT) {
        // No /proc: the path again, taken only when it still is the file judged.
        fd = ::open(path.c_str(), flags);
        struct stat now {};
        if (fd >= 0 && (::fstat(fd, &now) != 0 || now.st_dev != st.st_dev || now.st_ino != st.st_ino)) {
            ::close(fd);
            fd = -1;
        }
    }
    ::close(at);
    file.fd_ = fd;
    file.status_ = fd >= 0 ? Handle::Status::Open : Handle::Status::Missing;
    ScriptSandbox::reportOpen(real, fd >= 0);
    return file;
}

std::optional<std::vector<std::uint8_t>> FileSystem::readBytes(const Handle& file) {
    return readFd<std::vector<std::uint8_t>>(file.fd());
}

bool FileSystem::isRefusedFolder(const std::string& path) {
    if (path.empty() || path.find('\0') != std::string::npos) return false;
    const int at = ::open(path.c_str(), O_PATH | O_CLOEXEC | O_DIRECTORY);
    if (at < 0) return false;
    const std::string real = realOf(at, path);
    ::close(at);
    return !ScriptSandbox::insideContent(real, false, false);
}

bool FileSystem::exists(const std::string& path) {
    looked(path);
    return judgedKind(path) != 0;
}

bool FileSystem::isDirectory(const std::string& path) {
    looked(path);
    return judgedKind(path) == S_IFDIR;
}

std::vector<std::string> FileSystem::readDirectory(const std::string& path) {
    looked(path);
    std::vector<std::string> names;
    Handle folder = open(path, Kind::Folder);
    if (!folder) return names;
    DIR* dir = ::fdopendir(folder.fd_);
    if (!dir) return names;
    folder.fd_ = -1; // the listing owns it now
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

bool FileSystem::createDirectory(const std::string& path) {
    if (!writable(path)) return false;
    std::error_code ec;
    fs::create_directories(path, ec);
    return fs::is_directory(path, ec);
}

std::optional<std::string> FileSystem::getContent(const std::string& path) {
    looked(path);
    return readFd<std::string>(open(path).fd());
}

std::optional<std::vector<std::uint8_t>> FileSystem::getBytes(const std::string& path) {
    looked(path);
    return readFd<std::vector<std::uint8_t>>(open(path).fd());
}

bool FileSystem::saveContent(const std::string& path, std::string_view text, bool keepBackup) {
    if (!writable(path)) return false;
    return saveAtomically(path, text.data(), text.size(), keepBackup);
}

bool FileSystem::saveBytes(const std::string& path, const std::vector<std::uint8_t>& bytes, bool keepBackup) {
    if (!writable(path)) return false;
    return saveAtomically(path, reinterpret_cast<const char*>(bytes.data()), bytes.size(), keepBackup);
}

bool FileSystem::deleteFile(const std::string& path) {
    if (!writable(path)) return false;
    std::error_code ec;
    if (fs::is_directory(path, ec)) return false;
    return fs::remove(path, ec);
}

bool FileSystem::deleteDirectory(const std::string& path) {
    if (!writable(path)) return false;
    std::error_code ec;
    if (!fs::is_directory(path, ec)) return false;
    return fs::remove(path, ec);
}

bool FileSystem::rename(const std::string& from, const std::string& to) {
    if (!writable(from) || !writable(to)) return false;
    std::error_code ec;
    fs::rename(from, to, ec);
    return !ec;
}

std::string FileSystem::fullPath(const std::string& path) {
    std::error_code ec;
    fs::path abs = fs::absolute(path.empty() ? "." : path, ec);
    if (ec) return Path::normalize(path);
    return Path::normalize(abs.string());
}

void FileSystem::simulateFailureBeforeRename(bool fail) {
    failBeforeRename.store(fail);
}

bool isSafeRelativePath(std::string_view name) {
    if (name.empty()) return false;
    if (name.front() == '/') return false;
    if (name.size() >= 2 && name[1] == ':') return false; // a drive letter
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || c == '\\') return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t slash = name.find('/', start);
        if (slash == std::string_view::npos) slash = name.size();
        if (name.substr(start, slash - start) == "..") return false;
        start = slash + 1;
    }
    return true;
}

} // namespace core
