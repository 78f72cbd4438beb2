#pragma once

#include "flixel/openfl/events/EventDispatcher.hpp"
#include "flixel/openfl/net/FileFilter.hpp"

#include <string>
#include <vector>

namespace openfl::net {

// A file the player picks in the system's open or save dialog. Every request
// ends in exactly one outcome, sent as an event at the start of a later frame
// (never inside the call):
//   browse: "select" (with `name` and the native path `__path`), "cancel" or "ioError";
//   save:   once the place is chosen the text is written (temporary file, then a
//           rename), and only then "select" followed by "complete"; a failed write
//           gives only "ioError" and leaves the old file whole; "cancel" as for browse.
// A request made while a dialog is open gets "ioError"; the open one goes on. A
// pending request keeps its reference alive; when the state that asked is gone by
// the time the outcome comes, no listener runs, but a chosen save is still written,
// and the reference is no longer pending either way.
class FileReference : public events::EventDispatcher {
  public:
    static constexpr const char* SELECT = "select";
    static constexpr const char* COMPLETE = "complete";
    static constexpr const char* CANCEL = "cancel";
    static constexpr const char* IO_ERROR = "ioError";

    FileReference();
    ~FileReference() override;

    // The chosen file's name, and its native path.
    std::string name;
    std::string __path;

    // Opens the open dialog; false when the request was refused (its "ioError" follows).
    bool browse(const std::vector<core::Ref<FileFilter>>& filters = {});
    // Opens the save dialog for `text`, suggesting `defaultName`.
    bool save(const std::string& text, const std::string& defaultName = "");
    // From a request until its outcome has come (heard or not).
    bool pending() const { return pending_; }

  private:
    void outcome(const char* type);
    // Sends the events unless the state that asked has gone away.
    void send(std::initializer_list<const char*> types);
    // The state current at the request.
    void remember();
    core::WeakRef<core::Object> requester_;
    bool askedFromState_ = false;
    bool pending_ = false;
};

} // namespace openfl::net
