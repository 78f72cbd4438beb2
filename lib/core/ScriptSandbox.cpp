#include "ScriptSandbox.hpp"

#include "FileSystem.hpp"

#include <utility>

namespace core {

namespace {
ScriptSandbox::FilePolicy& policy() {
    static ScriptSandbox::FilePolicy p;
    return p;
}
ScriptSandbox::PathResolver& resolver() {
    static ScriptSandbox::PathResolver r;
    return r;
}
std::string_view withoutDotSlash(std::string_view path) {
    while (path.starts_with("./"))
        path.remove_prefix(2);
    return path;
}
} // namespace

bool ScriptSandbox::allowFileAccess(std::string_view path, bool write) {
    if (const FilePolicy& p = policy()) return p(path, write);
    std::string_view rel = withoutDotSlash(path);
    if (!isSafeRelativePath(rel)) return false;
    return !write || (rel.starts_with("mods/") && rel.size() > 5);
}

void ScriptSandbox::setFilePolicy(FilePolicy p) {
    policy() = std::move(p);
}

ScriptSandbox::PathResolver ScriptSandbox::setPathResolver(PathResolver r) {
    return std::exchange(resolver(), std::move(r));
}

std::string ScriptSandbox::diskPath(std::string_view path) {
    if (const PathResolver& r = resolver()) return r(path);
    return std::string(path);
}

std::string ScriptSandbox::deniedMessage(std::string_view path) {
    return std::string(path) + ": Permission denied";
}

} // namespace core
