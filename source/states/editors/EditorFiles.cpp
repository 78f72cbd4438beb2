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

void listen(FileReference& file, const char* type, EditorFiles::Handler handler) {
    file.addEventListener(type, std::move(handler));
}

} // namespace

bool EditorFiles::taken(const FileSlot& file) {
    return file && file->pending();
}

bool EditorFiles::browse(FileSlot& file, Handler onSelect, Handler onCancel, Handler onError) {
    if (taken(file)) return false;
    file = core::make<FileReference>();
    listen(*file, FileReference::SELECT, std::move(onSelect));
    listen(*file, FileReference::CANCEL, std::move(onCancel));
    listen(*file, FileReference::IO_ERROR, std::move(onError));
    // Keep our own reference: a refused request reports its error before browse returns here.
    core::Ref<FileReference> dialog = file;
    dialog->browse({core::make<openfl::net::FileFilter>("JSON", "json")});
    return true;
}

std::optional<EditorFiles::Loaded> EditorFiles::takeLoaded(FileSlot& file, const KindCheck& isKind) {
    if (!file) return std::nullopt;
    const std::string path = file->__path;
    const std::string fileName = file->name;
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
    if (isKind && !isKind(*record)) return std::nullopt;

    Loaded loaded{std::move(*record), nameWithoutJson(fileName)};
    core::trace("Successfully loaded file: " + loaded.name);
    return loaded;
}

void EditorFiles::loadCancelled(FileSlot& file) {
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
    if (taken(file) || text.empty()) return false;
    file = core::make<FileReference>();
    listen(*file, successEvent, std::move(onComplete));
    listen(*file, FileReference::CANCEL, std::move(onCancel));
    listen(*file, FileReference::IO_ERROR, std::move(onError));
    core::Ref<FileReference> dialog = file;
    dialog->save(text, name);
    return true;
}

void EditorFiles::saveCompleted(FileSlot& file) {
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
        if (!v || v->isNull()) return false;
    }
    return true;
}

std::string EditorFiles::nameWithoutJson(const std::string& fileName) {
    constexpr std::size_t kExt = 5; // ".json"
    if (fileName.size() >= kExt &&
        core::StringTools::toLowerCase(fileName.substr(fileName.size() - kExt)) == ".json")
        return fileName.substr(0, fileName.size() - kExt);
    return fileName;
}

bool EditorFiles::finish(FileSlot& file) {
    if (!file) return false;
    core::Ref<FileReference> dialog = std::move(file);
    file = nullptr;
    dialog->removeAllListeners();
    return true;
}

} // namespace states::editors
