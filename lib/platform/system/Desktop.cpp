/*
 * Turns a link or a folder path into an xdg-open command for the launcher. A link first goes
 * through normaliseURL, which trims it, looks for a scheme and yields either the text to open or
 * nullopt; a folder must exist. Refusals are logged and return false, while accepted requests are
 * traced before the spawn, whose result is passed on.
 */
#include "platform/system/Desktop.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "Trace.hpp"
#include "platform/system/Launcher.hpp"

namespace platform {

namespace {

std::string trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// The scheme of "scheme:rest", lower-cased; empty when the text before ':' is a
// host with a port ("localhost:8080") or there is no scheme at all.
std::string schemeOf(const std::string& url) {
    std::size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return {};
    if (!std::isalpha(static_cast<unsigned char>(url[0]))) return {};
    for (std::size_t i = 0; i < colon; ++i) {
        // Unsigned, because the cctype functions are undefined for negative char values.
        unsigned char c = url[i];
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return {};
    }
    // Digits alone up to the next '/', '?' or '#' count as a port: "localhost:8080/x" yields
    // "8080" and so no scheme, whereas "mailto:a@b" yields "a@b" and keeps "mailto".
    std::size_t end = url.find_first_of("/?#", colon + 1);
    std::string after = url.substr(colon + 1, end == std::string::npos ? std::string::npos : end - colon - 1);
    if (!after.empty() && std::all_of(after.begin(), after.end(), [](unsigned char c) { return std::isdigit(c); }))
        return {};
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    return scheme;
}

void traceArgv(const std::vector<std::string>& argv) {
    std::string line = "launching:";
    for (const auto& a : argv) line += " [" + a + "]";
    core::log(core::LogLevel::Info, line);
}

} // namespace

std::optional<std::string> Desktop::normaliseURL(const std::string& raw) {
    std::string url = trim(raw);
    if (url.empty()) return std::nullopt;
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7f) return std::nullopt;
    std::string scheme = schemeOf(url);
    if (scheme.empty()) {
        if (url.rfind("//", 0) == 0) url.erase(0, 2);
        url = "https://" + url;
        scheme = "https";
    }
    if (scheme != "http" && scheme != "https") return std::nullopt;
    std::size_t hostStart = url.find("://");
    if (hostStart == std::string::npos) return std::nullopt;
    hostStart += 3;
    std::size_t hostEnd = url.find_first_of("/?#", hostStart);
    if (hostEnd == hostStart || hostStart >= url.size()) return std::nullopt; // no host
    return url;
}

bool Desktop::openURL(const std::string& url) {
    auto link = normaliseURL(url);
    if (!link) {
        core::logWarn("refusing to open \"" + url + "\": only http and https links are opened");
        return false;
    }
    std::vector<std::string> argv{"xdg-open", *link};
    traceArgv(argv);
    return launcher_.spawn(argv);
}

bool Desktop::openFolder(const std::string& path) {
    // With an error_code, a failed lookup counts as not a folder instead of throwing.
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_directory(path, ec)) {
        core::logWarn("refusing to open \"" + path + "\": not an existing folder");
        return false;
    }
    // A leading '-' would be read as an option by the opener.
    std::string arg = path[0] == '-' ? "./" + path : path;
    std::vector<std::string> argv{"xdg-open", arg};
    traceArgv(argv);
    return launcher_.spawn(argv);
}

} // namespace platform
