/*
 * Cuts and rebuilds path strings as plain text, reading both slashes as separators. The four
 * splitting helpers cut once, around the last slash or dot, and leave other separators as they
 * were; normalize, and join through it, rewrites them all to "/".
 */
#include "Path.hpp"

namespace core {

namespace {

std::size_t lastSlash(std::string_view path) { return path.find_last_of("/\\"); }

} // namespace

bool Path::isAbsolute(std::string_view path) {
    return (!path.empty() && (path[0] == '/' || path[0] == '\\')) || (path.size() >= 2 && path[1] == ':');
}

std::string Path::directory(std::string_view path) {
    auto slash = lastSlash(path);
    if (slash == std::string_view::npos) return {};
    // The root needs its own case: cutting "/a" before index 0 would give "", a relative path.
    if (slash == 0) return "/";
    return std::string(path.substr(0, slash));
}

std::string Path::withoutDirectory(std::string_view path) {
    auto slash = lastSlash(path);
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string Path::extension(std::string_view path) {
    auto slash = lastSlash(path);
    // Only the last component is searched, so "a.b/c" has no extension.
    auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    auto dot = name.rfind('.');
    if (dot == std::string_view::npos) return {};
    return std::string(name.substr(dot + 1));
}

std::string Path::withoutExtension(std::string_view path) {
    auto slash = lastSlash(path);
    auto dot = path.rfind('.');
    // A dot before the last slash belongs to a folder: in "a.b/c" the dot is at 1 and the slash at
    // 3, so the path comes back whole.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return std::string(path);
    return std::string(path.substr(0, dot));
}

std::string Path::normalize(std::string_view path) {
    if (path.empty()) return {};
    bool rooted = path[0] == '/' || path[0] == '\\';
    bool trailing = path.size() > 1 && (path.back() == '/' || path.back() == '\\');
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = path.size();
        auto token = path.substr(start, end - start);
        if (token == "..") {
            // "a/../../b" becomes "../b", while "/../b" becomes "/b".
            if (!parts.empty() && parts.back() != "..")
                parts.pop_back();
            else if (!rooted)
                parts.push_back(token);
        } else if (!token.empty() && token != ".") {
            parts.push_back(token);
        }
        start = end + 1;
    }
    std::string out = rooted ? "/" : "";
    for (std::size_t k = 0; k < parts.size(); ++k) {
        if (k > 0) out += '/';
        out += parts[k];
    }
    // "a/../" leaves no parts and gives "", because adding the slash would turn it into the root.
    if (trailing && !parts.empty()) out += '/';
    return out;
}

std::string Path::join(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& p : parts) {
        // An empty last part would otherwise leave a trailing "/".
        if (p.empty()) continue;
        if (!out.empty() && out.back() != '/') out += '/';
        out += p;
    }
    // A later part with a leading slash does not restart the path: {"a", "/b"} builds "a//b",
    // which normalises to "a/b".
    return normalize(out);
}

std::string Path::join(std::initializer_list<std::string_view> parts) {
    std::vector<std::string> v;
    for (auto p : parts) v.emplace_back(p);
    return join(v);
}

} // namespace core
