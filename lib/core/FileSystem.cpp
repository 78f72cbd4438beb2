#include "FileSystem.hpp"

#include "Path.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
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
    if (!ec) out.reserve(size);
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.insert(out.end(), buffer, buffer + n);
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

bool saveAtomically(const std::string& path, const char* data, std::size_t size, bool keepBackup) {
    static std::atomic<unsigned> counter{0};
    std::string folder = Path::directory(path);
    std::string temp = Path::join({folder, "." + Path::withoutDirectory(path) + ".tmp" +
                                               std::to_string(::getpid()) + "-" +
                                               std::to_string(counter.fetch_add(1))});
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = writeAll(fd, data, size) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok && failBeforeRename.load()) ok = false;
    if (ok && keepBackup) {
        std::error_code ec;
        if (fs::is_regular_file(path, ec)) {
            std::string backup = path + ".bak";
            ::unlink(backup.c_str());
            // A hard link keeps the old file in place until the rename swaps the new one in.
            if (::link(path.c_str(), backup.c_str()) != 0)
                fs::copy_file(path, backup, fs::copy_options::overwrite_existing, ec);
        }
    }
    if (ok) ok = ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    syncFolder(folder);
    return true;
}

} // namespace

bool FileSystem::exists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::exists(path, ec);
}

bool FileSystem::isDirectory(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

std::vector<std::string> FileSystem::readDirectory(const std::string& path) {
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(path, ec), end;
    for (; !ec && it != end; it.increment(ec)) names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool FileSystem::createDirectory(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    return fs::is_directory(path, ec);
}

std::optional<std::string> FileSystem::getContent(const std::string& path) { return readWhole<std::string>(path); }

std::optional<std::vector<std::uint8_t>> FileSystem::getBytes(const std::string& path) {
    return readWhole<std::vector<std::uint8_t>>(path);
}

bool FileSystem::saveContent(const std::string& path, std::string_view text, bool keepBackup) {
    return saveAtomically(path, text.data(), text.size(), keepBackup);
}

bool FileSystem::saveBytes(const std::string& path, const std::vector<std::uint8_t>& bytes, bool keepBackup) {
    return saveAtomically(path, reinterpret_cast<const char*>(bytes.data()), bytes.size(), keepBackup);
}

bool FileSystem::deleteFile(const std::string& path) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) return false;
    return fs::remove(path, ec);
}

bool FileSystem::deleteDirectory(const std::string& path) {
    std::error_code ec;
    if (!fs::is_directory(path, ec)) return false;
    return fs::remove(path, ec);
}

bool FileSystem::rename(const std::string& from, const std::string& to) {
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

void FileSystem::simulateFailureBeforeRename(bool fail) { failBeforeRename.store(fail); }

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
