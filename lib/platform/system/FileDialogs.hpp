#pragma once
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {

struct FileFilter {
    std::string description; // "JSON"
    std::string extensions;  // "json" or "png;jpg"
};

struct FileDialogRequest {
    enum class Kind { Open, Save } kind = Kind::Open;
    std::string title;
    std::string suggestedName; // Save: the default file name
    std::vector<FileFilter> filters;
};

struct FileDialogResult {
    enum class Outcome { Selected, Cancelled, Error } outcome = Outcome::Cancelled;
    std::string path;  // Selected: the native path
    std::string error; // Error: what went wrong
};

// Native open/save dialogs. Each request gets exactly one result, delivered by
// deliver() on the main thread (the framework calls it at the start of a frame).
// A request made while a dialog is open is ignored (returns false).
class FileDialogs {
  public:
    using Callback = std::function<void(const FileDialogResult&)>;
    virtual ~FileDialogs() = default;

    bool request(const FileDialogRequest& request, Callback onResult);
    bool busy() const;
    // Hands out finished results; returns how many were delivered.
    int deliver();

  protected:
    virtual void start(const FileDialogRequest& request) = 0;
    // Called by the backend (any thread) when the dialog closes.
    void finish(FileDialogResult result);

  private:
    mutable std::mutex mutex_;
    bool open_ = false;
    Callback callback_;
    std::deque<std::pair<Callback, FileDialogResult>> done_;
};

// zenity, spawned without a shell; waits for it on a helper thread.
class ZenityFileDialogs : public FileDialogs {
  public:
    ~ZenityFileDialogs() override;
    static bool available();
    // The argv used for a request (tested without running zenity).
    static std::vector<std::string> argvFor(const FileDialogRequest& request);

  protected:
    void start(const FileDialogRequest& request) override;

  private:
    std::thread worker_;
    std::atomic<int> childPid_{-1};
};

// Where no dialog program can run: every dialog fails at once, saying why.
class UnavailableFileDialogs : public FileDialogs {
  public:
    explicit UnavailableFileDialogs(std::string reason) : reason_(std::move(reason)) {}

  protected:
    void start(const FileDialogRequest& request) override;

  private:
    std::string reason_;
};

// The desktop's dialogs: zenity when it is installed, else dialogs that fail with the reason.
std::unique_ptr<FileDialogs> desktopFileDialogs(bool zenityFound = ZenityFileDialogs::available());

// Tests: queue the outcomes the next dialogs will give; they finish at once.
// With nothing scripted a dialog is cancelled.
class ScriptedFileDialogs : public FileDialogs {
  public:
    void script(FileDialogResult result) { script_.push_back(std::move(result)); }
    void scriptSelect(const std::string& path) { script({FileDialogResult::Outcome::Selected, path, {}}); }
    void scriptCancel() { script({FileDialogResult::Outcome::Cancelled, {}, {}}); }
    // Keeps the next dialog open until release() (to test a second request while one is open).
    void holdOpen(bool hold) { hold_ = hold; }
    void release();
    const std::vector<FileDialogRequest>& requests() const { return requests_; }

  protected:
    void start(const FileDialogRequest& request) override;

  private:
    std::deque<FileDialogResult> script_;
    std::vector<FileDialogRequest> requests_;
    bool hold_ = false;
    bool held_ = false;
};

} // namespace platform
