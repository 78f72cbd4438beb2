#pragma once

#include "core/Object.hpp"
#include "core/Value.hpp"

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>

namespace openfl::events {
class Event;
}
namespace openfl::net {
class FileReference;
}

namespace states::editors {

// The open and save steps every editor with files shares. The editor keeps the dialog in progress
// in its own `_file` slot and its own handlers (onLoadComplete, onSaveError, ...), which call these.
// A Load or Save pressed while the slot's dialog is open puts a new dialog in the slot; the one it
// replaces keeps its handlers, and when its outcome comes the steps below end that dialog (its file
// is the one read, its listeners the ones removed) and leave the slot to the newer one. So no
// result is lost, whichever dialog ends first. An editor that takes one dialog at a time checks
// taken() itself. A dialog that has ended leaves the slot free, also when nobody heard its outcome
// because the editor that asked was left meanwhile.
class EditorFiles {
  public:
    using FileSlot = core::Ref<openfl::net::FileReference>;
    using Handler = std::function<void(openfl::events::Event&)>;
    using KindCheck = std::function<bool(const core::Value& record)>;

    struct Loaded {
        core::Value record;
        // The file's name without its ".json".
        std::string name;
    };

    // Whether the slot holds a dialog that is still open.
    static bool taken(const FileSlot& file);
    // Puts a new dialog in the slot and opens it for JSON files, listened to by the three
    // handlers. False when the platform refused to open it (its "ioError" follows).
    static bool browse(FileSlot& file, Handler onSelect, Handler onCancel, Handler onError);
    // For the "select" handler: the chosen file's record when it reads, parses and passes the
    // editor's kind check (traced as loaded). A file that is not JSON is traced with the reader's
    // reason; one that gives no text, or is of another kind, is dropped silently. The dialog has
    // ended afterwards in every case.
    static std::optional<Loaded> takeLoaded(FileSlot& file, const KindCheck& isKind);
    static void loadCancelled(FileSlot& file);
    static void loadFailed(FileSlot& file);

    // The editors' file text: tab-indented JSON.
    static std::string print(const core::Value& record);
    // Puts a new dialog in the slot and opens it to save `text`, proposing `name`; `successEvent`
    // is the event that counts as saved. False when the text is empty (nothing happens) or the
    // platform refused to open it (its "ioError" follows).
    static bool save(FileSlot& file, const std::string& text, const std::string& name, Handler onComplete,
                     Handler onCancel, Handler onError, const char* successEvent = "complete");
    static void saveCompleted(FileSlot& file);
    static void saveCancelled(FileSlot& file);
    static void saveFailed(FileSlot& file);

    // True when every key is present and not null.
    static bool hasKeys(const core::Value& record, std::initializer_list<const char*> keys);
    // "week2.JSON" -> "week2"; a name without the extension stays whole.
    static std::string nameWithoutJson(const std::string& fileName);
    // Ends the dialog whose outcome is being heard (outside a handler, the slot's, as when a
    // script calls a handler by name): its listeners go, and the slot clears when it holds that
    // dialog. False when there was none.
    static bool finish(FileSlot& file);
};

} // namespace states::editors
