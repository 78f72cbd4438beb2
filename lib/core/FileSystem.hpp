#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// Whole-file and folder operations. Relative paths are taken from the working folder. Nothing
// here throws: failures come back as false / nullopt / an empty list. Every open is judged by the
// content rule (core::ScriptSandbox) on what the open handle really is; a refused path fails as a
// missing one does.
class FileSystem {
  public:
    // A file or folder opened for reading, judged: the path is opened without being read (no
    // device, pipe or file outside is ever really opened), what the handle really is (its real path
    // read back from it) is judged, and only then is it opened for reading. Empty when the path is
    // missing, refused, or not of the kind asked for.
    class Handle {
      public:
        enum class Status { Open, Missing, Refused };
        Handle() = default;
        Handle(Handle&& other) noexcept;
        Handle& operator=(Handle&& other) noexcept;
        ~Handle();
        int fd() const { return fd_; }
        Status status() const { return status_; }
        explicit operator bool() const { return fd_ >= 0; }

      private:
        friend class FileSystem;
        int fd_ = -1;
        Status status_ = Status::Missing;
    };
    enum class Kind { File, Folder };
    // Not counted in lookCount: the loaders of images, sounds and fonts open through this.
    static Handle open(const std::string& path, Kind kind = Kind::File);
    // The rest of an open file; nullopt when it cannot be read.
    static std::optional<std::vector<std::uint8_t>> readBytes(const Handle& file);
    // A folder that is there (links followed) but that the content rule refuses to read, asked
    // without judging it (nothing is traced or remembered): a mod folder linked outside.
    static bool isRefusedFolder(const std::string& path);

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
