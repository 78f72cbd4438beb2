/*
 * Sends each output line through one function, log, which holds a single mutex while it hands the
 * line to the current capture or writes it to the console. The same mutex guards the current
 * capture pointer and the recorded lines, so the reading methods take it too. Captures are chained
 * through previous_, with currentCapture at the head.
 */
#include "Trace.hpp"

#include <cstdio>
#include <mutex>

namespace core {

namespace {

// Built on first use, so logging from another file's static initialiser still finds a ready mutex.
std::mutex& logMutex() {
    static std::mutex m;
    return m;
}

LogCapture* currentCapture = nullptr;

// Cuts at the last slash of either kind: "src/Main.cpp" gives "Main.cpp", and a path without a
// slash comes back whole.
std::string_view baseName(std::string_view path) {
    auto slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

void writeLine(LogLevel level, std::string_view text) {
    FILE* out = level == LogLevel::Info ? stdout : stderr;
    // Written with an explicit length, since a string_view need not end in a zero byte.
    std::fwrite(text.data(), 1, text.size(), out);
    std::fputc('\n', out);
    std::fflush(out);
}

} // namespace

std::string tracePrefix(std::string_view file, int line) {
    std::string out(baseName(file));
    out += ':';
    out += std::to_string(line);
    out += ": ";
    return out;
}

void log(LogLevel level, std::string_view text) {
    std::lock_guard lock(logMutex());
    if (currentCapture) {
        currentCapture->lines_.push_back({level, std::string(text)});
        if (!currentCapture->echo_) return;
    }
    writeLine(level, text);
}

void trace(std::string_view message, std::source_location where) {
    std::string line = tracePrefix(where.file_name(), static_cast<int>(where.line()));
    line += message;
    log(LogLevel::Info, line);
}

void println(std::string_view text) { log(LogLevel::Info, text); }

LogCapture::LogCapture(bool echo) : echo_(echo) {
    std::lock_guard lock(logMutex());
    previous_ = currentCapture;
    currentCapture = this;
}

LogCapture::~LogCapture() {
    std::lock_guard lock(logMutex());
    // Captures are scoped, but restore sensibly even if one outlives a newer one.
    if (currentCapture == this) currentCapture = previous_;
}

// Returns a copy made under the lock, because other threads may still be adding lines.
std::vector<LogLine> LogCapture::lines() const {
    std::lock_guard lock(logMutex());
    return lines_;
}

std::vector<std::string> LogCapture::texts(LogLevel level) const {
    std::lock_guard lock(logMutex());
    std::vector<std::string> out;
    for (const auto& l : lines_)
        if (l.level == level) out.push_back(l.text);
    return out;
}

std::vector<std::string> LogCapture::texts() const {
    std::lock_guard lock(logMutex());
    std::vector<std::string> out;
    for (const auto& l : lines_) out.push_back(l.text);
    return out;
}

bool LogCapture::contains(std::string_view part) const {
    std::lock_guard lock(logMutex());
    for (const auto& l : lines_)
        if (l.text.find(part) != std::string::npos) return true;
    return false;
}

void LogCapture::clear() {
    std::lock_guard lock(logMutex());
    lines_.clear();
}

} // namespace core
