#pragma once

#include <source_location>
#include <string>
#include <string_view>
#include <vector>

namespace core {

enum class LogLevel { Info, Warn, Error };

// Console output: `trace` puts the caller's file and line in front ("PlayState.cpp:120: text"),
// `println` writes the text as it is. Info goes to stdout, warnings and errors to stderr.
void trace(std::string_view message, std::source_location where = std::source_location::current());
void println(std::string_view text);
void log(LogLevel level, std::string_view text);
inline void logWarn(std::string_view text) { log(LogLevel::Warn, text); }
inline void logError(std::string_view text) { log(LogLevel::Error, text); }

// The "File.cpp:123: " prefix trace uses, for hosts that trace on behalf of a script.
std::string tracePrefix(std::string_view file, int line);

struct LogLine {
    LogLevel level;
    std::string text;
};

// While alive, every line written through trace/println/log is recorded here (and not printed,
// unless `echo` is set). Captures nest: the newest one receives the lines, and destroying it
// restores the one before. Safe to use from several threads.
class LogCapture {
public:
    explicit LogCapture(bool echo = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> lines() const;
    std::vector<std::string> texts(LogLevel level) const;
    std::vector<std::string> texts() const;
    // True when some recorded line contains `part`.
    bool contains(std::string_view part) const;
    void clear();

private:
    friend void log(LogLevel, std::string_view);
    bool echo_;
    LogCapture* previous_;
    std::vector<LogLine> lines_;
};

} // namespace core
