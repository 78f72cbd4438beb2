/*
 * Keeps one save record in memory and mirrors it to a JSON file. bind() fixes the file and loads
 * it, callers then change data directly, and flush() writes it out; without a bind(), flush()
 * returns false.
 */
#include "backend/StandInSave.hpp"

#include "core/FileSystem.hpp"
#include "core/Json.hpp"
#include "core/Path.hpp"
#include "core/Trace.hpp"

#include <cstdlib>

namespace backend {

namespace {
// An empty text means no override. The function-local static is built on first use, so other
// static initialisers may call this.
std::string& rootOverride() {
    static std::string root;
    return root;
}
} // namespace

// A variable that is set but empty counts as unset and falls to the next choice.
std::string StandInSave::storageRoot() {
    if (!rootOverride().empty()) return rootOverride();
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return xdg;
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share";
    return ".";
}

void StandInSave::setStorageRoot(std::string root) { rootOverride() = std::move(root); }

bool StandInSave::bind(const std::string& name, const std::string& path) {
    name_ = name;
    file_ = core::Path::join({storageRoot(), path, name + ".json"});
    data = core::Value::object();
    std::optional<std::string> text = core::FileSystem::getContent(file_);
    if (!text) return true;
    core::JsonIssue issue;
    std::optional<core::Value> stored = core::Json::tryParse(*text, &issue);
    if (stored && stored->isObject()) {
        data = *stored;
        return true;
    }
    // Without the rename below, the next flush() would write over the unreadable text.
    core::trace("Save " + file_ + " is unreadable (" + (stored ? std::string("not a record") : issue.describe()) +
                "); kept aside, starting empty");
    core::FileSystem::rename(file_, file_ + ".bad");
    return true;
}

bool StandInSave::flush() {
    if (!isBound()) return false;
    if (!core::FileSystem::createDirectory(core::Path::directory(file_))) return false;
    return core::FileSystem::saveContent(file_, core::Json::stringify(data), true);
}

// The save stays bound, so a later flush() creates the file again.
void StandInSave::erase() {
    data = core::Value::object();
    if (isBound()) core::FileSystem::deleteFile(file_);
}

} // namespace backend
