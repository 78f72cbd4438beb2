/*
 * Reads and writes whole files and hashes bytes. Every write goes through writeAtomic, which fills
 * a temporary file and renames it over the target, so a reader sees either the old content or the
 * complete new one. Failures come back as flags, with no message.
 */
#include "FileOut.hpp"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace contentgen {

namespace fs = std::filesystem;

namespace {
// Together with the process id, this keeps temporary names apart between threads and between
// processes.
std::atomic<unsigned> tempCounter{0};

bool writeAtomic(const fs::path& path, const void* data, std::size_t size) {
    std::error_code ec;
    // The error is not checked here: if the directory is missing, opening the temporary file fails
    // next.
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    fs::path tmp = path;
    // Stays in the target's directory, because a rename cannot cross file systems.
    tmp += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(tempCounter++);
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        // Closed before the check, since buffered data may reach the disk only now and a full disk
        // would otherwise go unnoticed.
        out.close();
        if (!out) {
            fs::remove(tmp, ec);
            return false;
        }
    }
    fs::rename(tmp, path, ec);
    if (ec) {
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}
} // namespace

bool FileOut::writeBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    return writeAtomic(path, bytes.data(), bytes.size());
}

bool FileOut::writeText(const fs::path& path, std::string_view text) {
    return writeAtomic(path, text.data(), text.size());
}

bool FileOut::copyFile(const fs::path& from, const fs::path& to) {
    bool ok = false;
    // The flag tells an unreadable source from an empty one, which is copied as an empty file.
    auto bytes = readBytes(from, &ok);
    return ok && writeBytes(to, bytes);
}

std::vector<std::uint8_t> FileOut::readBytes(const fs::path& path, bool* ok) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (ok) *ok = false;
        return {};
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (ok) *ok = true;
    return bytes;
}

std::string FileOut::readText(const fs::path& path, bool* ok) {
    auto bytes = readBytes(path, ok);
    return std::string(bytes.begin(), bytes.end());
}

// FNV-1a, with 32-bit wraparound as part of the algorithm. Passing an earlier result as `seed`
// continues it: hashing "a" and then "b" that way equals hashing "ab".
std::uint32_t fnv1a(const void* data, std::size_t size, std::uint32_t seed) {
    std::uint32_t h = seed;
    auto p = static_cast<const std::uint8_t*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 16777619u;
    }
    return h;
}

std::uint32_t fnv1a(std::string_view text) {
    return fnv1a(text.data(), text.size());
}

} // namespace contentgen
