#include "FileSystem.hpp"

#include "Path.hpp"
#include "ScriptMemory.hpp"
#include "ScriptSandbox.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace core {

namespace {

std::atomic<bool> failBeforeRename{false};

template <typename Out> std::optional<Out> readWhole(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    Out out;
    auto size = fs::file_size(path, ec);
    if (!ec && !ScriptMemory::admitRead(size)) {
        std::fclose(f);
        return std::nullopt;
    }
    if (!ec) out.reserve(size);
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        out.insert(out.end(), buffer, buffer + n);
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return std::nullopt;
    return out;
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

bool FileSystem::exists(const std::string& path) {
    looked(path);
    std::error_code ec;
    return !path.empty() && ScriptSandbox::mayTouch(path, false) && fs::exists(path, ec);
}

bool FileSystem::isDirectory(const std::string& path) {
    looked(path);
    std::error_code ec;
    return !path.empty() && ScriptSandbox::mayTouch(path, false) && fs::is_directory(path, ec);
}

std::vector<std::string> FileSystem::readDirectory(const std::string& path) {
    looked(path);
    std::vector<std::string> names;
    if (!ScriptSandbox::mayTouch(path, false)) return names;
    std::error_code ec;
    fs::directory_iterator it(path, ec), end;
    for (; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool FileSystem::createDirectory(const std::string& path) {
    if (!ScriptSandbox::mayTouch(path, true)) return false;
    std::error_code ec;
    fs::create_directories(path, ec);
    return fs::is_directory(path, ec);
}

std::optional<std::string> FileSystem::getContent(const std::string& path) {
    looked(path);
    if (!ScriptSandbox::mayTouch(path, false)) return std::nullopt;
    return readWhole<std::string>(path);
}

std::optional<std::vector<std::uint8_t>> FileSystem::getBytes(const std::string& path) {
    looked(path);
    if (!ScriptSandbox::mayTouch(path, false)) return std::nullopt;
    return readWhole<std::vector<std::uint8_t>>(path);
}

bool FileSystem::saveContent(const std::string& path, std::string_view text, bool keepBackup) {
    if (!ScriptSandbox::mayTouch(path, true)) return false;
    return saveAtomically(path, text.data(), text.size(), keepBackup);
}

bool FileSystem::saveBytes(const std::string& path, const std::vector<std::uint8_t>& bytes, bool keepBackup) {
    if (!ScriptSandbox::mayTouch(path, true)) return false;
    return saveAtomically(path, reinterpret_cast<const char*>(bytes.data()), bytes.size(), keepBackup);
}

bool FileSystem::deleteFile(const std::string& path) {
    if (!ScriptSandbox::mayTouch(path, true)) return false;
    std::error_code ec;
    if (fs::is_directory(path, ec)) return false;
    return fs::remove(path, ec);
}

bool FileSystem::deleteDirectory(const std::string& path) {
    if (!ScriptSandbox::mayTouch(path, true)) return false;
    std::error_code ec;
    if (!fs::is_directory(path, ec)) return false;
    return fs::remove(path, ec);
}

bool FileSystem::rename(const std::string& from, const std::string& to) {
    if (!ScriptSandbox::mayTouch(from, true) || !ScriptSandbox::mayTouch(to, true)) return false;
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
