/*
 * Keeps one process-wide base folder and joins relative content paths to it, for the game and,
 * through a resolver set during static initialisation, for scripts.
 */
#include "flixel/system/ContentRoot.hpp"

#include "core/Path.hpp"
#include "core/ScriptSandbox.hpp"

namespace flixel::system {

namespace {
std::string& root() {
    static std::string value;
    return value;
}
// Scripts open their files below the content root too.
[[maybe_unused]] const bool scriptsUseTheRoot =
    (core::ScriptSandbox::setPathResolver(&ContentRoot::resolve), true);
} // namespace

const std::string& ContentRoot::get() {
    return root();
}

void ContentRoot::set(std::string value) {
    // resolve() adds the separator itself; a lone "/" is kept.
    while (value.size() > 1 && value.back() == '/')
        value.pop_back();
    root() = std::move(value);
}

std::string ContentRoot::resolve(std::string_view relative) {
    const std::string& base = root();
    if (base.empty() || core::Path::isAbsolute(relative)) return std::string(relative);
    std::string_view rest = relative;
    // With root "/tmp/t", "././mods/a.json" becomes "/tmp/t/mods/a.json".
    while (rest.starts_with("./"))
        rest.remove_prefix(2);
    std::string out = base;
    out += '/';
    out += rest;
    return out;
}

} // namespace flixel::system
