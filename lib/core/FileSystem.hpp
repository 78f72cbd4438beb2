#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// Whole-file and folder operations. Relative paths are taken from the working folder. Nothing
// here throws: failures come back as false / nullopt / an empty list. While a script call runs,
// a path the script sandbox refuses fails the same way (core::ScriptSandbox).
class FileSystem {
  public:
    static bool exists(const std::string& path); // a file or a folder
    static bool isDirectory(const std::string& path);
    // Entry names (not paths), sorted bytewise so every run sees the same order; [] when the
    // folder cannot be read.
    static std::vector<std::string> readDirectory(const std::string& path);
    // Creates the folder and any missing parents; true if it exists afterwards.
    static bool createDirectory(const std::string& path);

    // The whole file; nullopt when it is missing, a folder, or unreadable.
    static std::optional<std::string> getContent(const std::string& path);
    static std::optional<std::vector<std::uint8_t>> getBytes(const std::string& path);

    // Creates or replaces the file without ever leaving it half-written: the data goes to a
    // temporary file in the same folder, is flushed to disk, then renamed over the target. The
    // folder must exist (it is not created). With `keepBackup`, the previous file is kept as
    // "<path>.bak", itself replaced in one rename, so a kill at any moment leaves a whole file or
    // a whole backup. Temporary files that killed saves of the same file left are removed.
    // Returns false on failure, and the old file is then untouched.
    static bool saveContent(const std::string& path, std::string_view text, bool keepBackup = false);
    static bool saveBytes(const std::string& path, const std::vector<std::uint8_t>& bytes,
                          bool keepBackup = false);

    static bool deleteFile(const std::string& path);      // files only
    static bool deleteDirectory(const std::string& path); // empty folders only
    static bool rename(const std::string& from, const std::string& to);
    // Absolute, normalised path with "/" separators (the file need not exist).
    static std::string fullPath(const std::string& path);

    // Test hook: while set, saves fail just before the rename, as a crash there would.
    static void simulateFailureBeforeRename(bool fail);
    // How often the disk was asked (existence, folder listings, whole-file reads) since the program
    // started: caches are checked against it (a frame of play should ask nothing).
    static std::uint64_t lookCount() { return looks_.load(std::memory_order_relaxed); }

  private:
    static void looked(const std::string& path);
    static std::atomic<std::uint64_t> looks_;
};

// Lexical check for names that come from content (mod folders, script arguments): rejects empty
// names, absolute paths ("/x", "C:..."), any ".." component, backslashes, NUL and other control
// characters. It does not look at the disk or resolve links.
bool isSafeRelativePath(std::string_view name);

} // namespace core
