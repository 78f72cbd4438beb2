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
// One dialog per slot at a time: a Load or Save pressed while the slot's dialog is open is ignored,
// since two dialogs sharing one slot would lose one's result. A dialog that has ended leaves the
// slot free, also when nobody heard its outcome because the editor that asked was left meanwhile.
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
    // Opens the open dialog for JSON files, listened to by the three handlers. False when the
    // slot is taken.
    static bool browse(FileSlot& file, Handler onSelect, Handler onCancel, Handler onError);
    // For the "select" handler: the chosen file's record when it reads, parses and passes the
    // editor's kind check (traced as loaded). A file that is not JSON is traced with the reader's
    // reason; one that gives no text, or is of another kind, is dropped silently. The slot is
    // clear afterwards in every case.
    static std::optional<Loaded> takeLoaded(FileSlot& file, const KindCheck& isKind);
    static void loadCancelled(FileSlot& file);
    static void loadFailed(FileSlot& file);

    // The editors' file text: tab-indented JSON.
    static std::string print(const core::Value& record);
    // Opens the save dialog for `text`, proposing `name`; `successEvent` is the event that counts
    // as saved. False (and nothing opens) when the slot is taken or the text is empty.
    static bool save(FileSlot& file, const std::string& text, const std::string& name, Handler onComplete,
                     Handler onCancel, Handler onError, const char* successEvent = "complete");
    static void saveCompleted(FileSlot& file);
    static void saveCancelled(FileSlot& file);
    static void saveFailed(FileSlot& file);

    // True when every key is present and not null.
    static bool hasKeys(const core::Value& record, std::initializer_list<const char*> keys);
    // "week2.JSON" -> "week2"; a name without the extension stays whole.
    static std::string nameWithoutJson(const std::string& fileName);
    // Ends the dialog in the slot: its listeners go and the slot clears. False when it was empty.
    static bool finish(FileSlot& file);
};

} // namespace states::editors
