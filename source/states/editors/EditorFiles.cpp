/*
 * Opens the file dialogs and carries out the steps that end them: browse and save put a dialog in
 * the caller's slot and attach the caller's handlers through listen. When an outcome arrives,
 * listen notes that dialog in `heard` while the handler runs, and the handler calls back into
 * takeLoaded, loadCancelled, saveCompleted or a sibling. These meet in finish, which asks ending
 * for the dialog, frees the slot if it still holds it and drops its listeners.
 */
#include "states/editors/EditorFiles.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/openfl/events/Event.hpp"
#include "flixel/openfl/net/FileFilter.hpp"
#include "flixel/openfl/net/FileReference.hpp"
#include "flixel/system/frontEnds/LogFrontEnd.hpp"

#include "core/FileSystem.hpp"
#include "core/Json.hpp"
#include "core/StringTools.hpp"
#include "core/Trace.hpp"

namespace states::editors {

using openfl::net::FileReference;

namespace {

// The dialog whose outcome a handler is hearing right now; the steps end that one, which is not
// the slot's once a later Load or Save has replaced it.
FileReference* heard = nullptr;

// The listener keeps a weak reference, since a strong one would make the dialog own itself through
// its own listener list.
void listen(FileReference& file, const char* type, EditorFiles::Handler handler) {
    core::WeakRef<FileReference> dialog(&file);
    file.addEventListener(type, [dialog, handler = std::move(handler)](openfl::events::Event& e) {
        core::Ref<FileReference> self = dialog.lock();
        // An outcome can arrive while another handler is running, so the previous value is kept
        // and put back. The destructor does this, so it also happens when the handler throws.
        FileReference* outer = heard;
        heard = self.get();
        struct Restore {
            FileReference* outer;
            ~Restore() { heard = outer; }
        } restore{outer};
        handler(e);
    });
}

// The dialog a step ends: the one being heard, else (a handler called by name) the slot's.
FileReference* ending(const EditorFiles::FileSlot& file) {
    return heard ? heard : file.get();
}

} // namespace

bool EditorFiles::taken(const FileSlot& file) {
    return file && file->pending();
}

bool EditorFiles::browse(FileSlot& file, Handler onSelect, Handler onCancel, Handler onError) {
    file = core::make<FileReference>();
    listen(*file, FileReference::SELECT, std::move(onSelect));
    listen(*file, FileReference::CANCEL, std::move(onCancel));
    listen(*file, FileReference::IO_ERROR, std::move(onError));
    // Keep our own reference: a refused request reports its error before browse returns here.
    core::Ref<FileReference> dialog = file;
    // By this point the slot may already be empty or hold another dialog, changed by a handler
    // that ran inside the call.
    return dialog->browse({core::make<openfl::net::FileFilter>("JSON", "json")});
}

std::optional<EditorFiles::Loaded> EditorFiles::takeLoaded(FileSlot& file, const KindCheck& isKind) {
    core::Ref<FileReference> dialog(ending(file));
    if (!dialog) return std::nullopt;
    const std::string path = dialog->__path;
    const std::string fileName = dialog->name;
    // Ended before the file is read, so the early returns below have nothing left to tidy up.
    finish(file);

    if (path.empty()) return std::nullopt;
    std::optional<std::string> text = core::FileSystem::getContent(path);
    if (!text) return std::nullopt;
    core::JsonIssue issue;
    std::optional<core::Value> record = core::Json::tryParse(*text, &issue);
    if (!record) {
        core::trace("Problem loading file: " + fileName + ": " + issue.describe());
        return std::nullopt;
    }
    // An empty isKind accepts whatever parsed.
    if (isKind && !isKind(*record)) return std::nullopt;

    Loaded loaded{std::move(*record), nameWithoutJson(fileName)};
    core::trace("Successfully loaded file: " + loaded.name);
    return loaded;
}

void EditorFiles::loadCancelled(FileSlot& file) {
    // The trace depends on finish, so a call with no dialog to end stays silent.
    if (finish(file)) core::trace("Cancelled file loading.");
}

void EditorFiles::loadFailed(FileSlot& file) {
    if (finish(file)) core::trace("Problem loading file");
}

std::string EditorFiles::print(const core::Value& record) {
    return core::Json::stringify(record, "\t");
}

bool EditorFiles::save(FileSlot& file, const std::string& text, const std::string& name, Handler onComplete,
                       Handler onCancel, Handler onError, const char* successEvent) {
    // Tested before the slot is touched, so an empty text leaves an open dialog where it is.
    if (text.empty()) return false;
    file = core::make<FileReference>();
    listen(*file, successEvent, std::move(onComplete));
    listen(*file, FileReference::CANCEL, std::move(onCancel));
    listen(*file, FileReference::IO_ERROR, std::move(onError));
    core::Ref<FileReference> dialog = file;
    return dialog->save(text, name);
}

void EditorFiles::saveCompleted(FileSlot& file) {
    // finish stands first in the condition so the dialog ends even when there is no log to write
    // to.
    if (finish(file) && flixel::FlxG::log) flixel::FlxG::log->notice("Successfully saved file.");
}

void EditorFiles::saveCancelled(FileSlot& file) {
    finish(file);
}

void EditorFiles::saveFailed(FileSlot& file) {
    if (finish(file) && flixel::FlxG::log) flixel::FlxG::log->error("Problem saving file");
}

bool EditorFiles::hasKeys(const core::Value& record, std::initializer_list<const char*> keys) {
    if (!record.isObject()) return false;
    for (const char* key : keys) {
        const core::Value* v = record.find(key);
        // A key holding null counts as missing.
        if (!v || v->isNull()) return false;
    }
    return true;
}

std::string EditorFiles::nameWithoutJson(const std::string& fileName) {
    constexpr std::size_t kExt = 5; // ".json"
    // The length test keeps the subtraction from wrapping below zero. "week2.JSON" has 10
    // characters, so the first 5 are returned; ".json" alone gives an empty name.
    if (fileName.size() >= kExt &&
        core::StringTools::toLowerCase(fileName.substr(fileName.size() - kExt)) == ".json")
        return fileName.substr(0, fileName.size() - kExt);
    return fileName;
}

bool EditorFiles::finish(FileSlot& file) {
    // Our own reference keeps the dialog alive past the clearing of the slot, which may have held
    // the last one.
    core::Ref<FileReference> dialog(ending(file));
    if (!dialog) return false;
    if (file == dialog) file = nullptr;
    dialog->removeAllListeners();
    return true;
}

} // namespace states::editors
