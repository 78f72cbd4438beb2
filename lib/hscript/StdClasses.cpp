// The kit's own standard classes beyond those of the core: Date, DateTools, Sys, and File and
// FileSystem confined to the script sandbox's rule. There is no process, socket or raw-file
// class, and Sys can neither run commands nor end the game.

#include "core/FileSystem.hpp"
#include "core/Reflect.hpp"
#include "core/ScriptSandbox.hpp"

#include <chrono>
#include <filesystem>
#include <optional>
#include <cstdio>
#include <ctime>

// Registers native functions and types under the names that scripts look up, through the REFLECT
// tables in the lower half. Dates keep a single millisecond count and derive the calendar fields
// from it by localParts each time they are asked for. Every file operation first sends its path
// through checked, which either throws or hands back the disk path that core::FileSystem then
// works on. Reads for getContent and copy share readForScript, which adds the size and memory
// limits.
extern char** environ;

namespace hscript {

using core::Value;

namespace {

// Uses localtime_r, which fills the caller's own struct, so no static buffer is shared between
// calls.
std::tm localParts(double ms) {
    // Dates stay within what a date can hold (±100 million days), so the conversion is defined.
    constexpr double limit = 8.64e15;
    // Written as a negated range test so that NaN, which fails both comparisons, also falls back
    // to 0 and never reaches the integer cast below.
    if (!(ms >= -limit && ms <= limit)) ms = 0;
    // The cast cuts towards zero: 1999 ms gives second 1, and -1500 ms gives second -1.
    std::time_t t = static_cast<std::time_t>(ms / 1000.0);
    std::tm out{};
    localtime_r(&t, &out);
    return out;
}

double nowMs() {
    using namespace std::chrono;
    return static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

} // namespace

// A point in time, in milliseconds since 1970 (UTC), shown in local time.
class Date final : public core::Object {
  public:
    explicit Date(double ms = 0) : time(ms) {}
    Date(int year, int month, int day, int hour, int min, int sec) {
        std::tm parts{};
        parts.tm_year = year - 1900;
        // Months count from 0, as tm_mon does, and mktime carries excess values over: month 0 with
        // day 32 becomes 1 February.
        parts.tm_mon = month;
        parts.tm_mday = day;
        parts.tm_hour = hour;
        parts.tm_min = min;
        parts.tm_sec = sec;
        // A negative value makes mktime work out whether daylight saving applies at that local
        // time; 0 would declare standard time and could shift summer dates by an hour.
        parts.tm_isdst = -1;
        time = static_cast<double>(std::mktime(&parts)) * 1000.0;
    }
    std::string toString() const override {
        std::tm p = localParts(time);
        char buf[80];
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", p.tm_year + 1900, p.tm_mon + 1,
                      p.tm_mday, p.tm_hour, p.tm_min, p.tm_sec);
        return buf;
    }
    std::tm parts() const { return localParts(time); }
    // Held as given, even outside the range localParts accepts: getTime then returns the raw
    // number, while the text and the calendar fields show time 0.
    double time;
};

// These four have no members: they only give REFLECT a C++ type to attach static functions to.
class DateTools {};
class Sys {};
class File {};
class FileSystem {};

namespace {

// Throws the sandbox's refusal unless scripts may use the path; gives the disk path.
std::string checked(const std::string& path, bool write) {
    // The refusal names the path as the script wrote it, not the disk path.
    if (!core::ScriptSandbox::allowFileAccess(path, write))
        throw core::Error(core::ScriptSandbox::deniedMessage(path));
    return core::ScriptSandbox::diskPath(path);
}

// A whole file, read while there is room for it in the scripts' budget. As a script's string
// (`asText`) it may be no larger than one string, which is known before anything is read.
std::string readForScript(const std::string& path, bool asText) {
    const std::string disk = checked(path, false);
    std::error_code ec;
    // If the size can't be read, for instance because the file is missing, this test is passed
    // over and the read below reports the failure.
    if (const auto size = std::filesystem::file_size(disk, ec);
        asText && !ec && size > core::ScriptText::maxBytes)
        throw core::Error(core::ScriptText::tooLongMessage);
    // Discards any refusal left from an earlier read, so the test after a failed read speaks of
    // this read alone.
    core::ScriptMemory::takeReadRefusal();
    std::optional<std::string> text = core::FileSystem::getContent(disk);
    if (!text) {
        if (core::ScriptMemory::takeReadRefusal()) throw core::Error(core::ScriptMemory::message);
        throw core::Error("Could not read file " + path);
    }
    if (asText) core::ScriptText::admit(text->size()); // it may have grown since it was measured
    return std::move(*text);
}

Value dateValue(double ms) {
    return Value(core::make<Date>(ms));
}

} // namespace

// getMonth counts from 0 and getDay from Sunday as 0, while getDate starts at 1.
REFLECT(Date, "Date")
    .ctor<int, int, int, int, int, int>()
    .method("getTime", [](Date& d) { return d.time; })
    .method("getFullYear", [](Date& d) { return d.parts().tm_year + 1900; })
    .method("getMonth", [](Date& d) { return d.parts().tm_mon; })
    .method("getDate", [](Date& d) { return d.parts().tm_mday; })
    .method("getDay", [](Date& d) { return d.parts().tm_wday; })
    .method("getHours", [](Date& d) { return d.parts().tm_hour; })
    .method("getMinutes", [](Date& d) { return d.parts().tm_min; })
    .method("getSeconds", [](Date& d) { return d.parts().tm_sec; })
    .method("toString", [](Date& d) { return d.toString(); })
    .staticMethod("now", [] { return dateValue(nowMs()); })
    .staticMethod("fromTime", [](double ms) { return dateValue(ms); });

// delta returns a new Date and leaves the given one unchanged; a null date counts as time 0. The
// unit helpers give milliseconds, so seconds(2) is 2000.
REFLECT(DateTools, "DateTools")
    .staticMethod("format",
                  [](const core::Ref<Date>& d, const std::string& format) {
                      if (!d) return std::string();
                      std::tm p = d->parts();
                      char buf[256];
                      // The text and its terminator must fit the buffer; otherwise strftime
                      // returns 0 and the script gets an empty string.
                      std::size_t n = std::strftime(buf, sizeof buf, format.c_str(), &p);
                      return std::string(buf, n);
                  })
    .staticMethod("delta",
                  [](const core::Ref<Date>& d, double ms) { return dateValue((d ? d->time : 0) + ms); })
    .staticMethod("seconds", [](double n) { return n * 1000.0; })
    .staticMethod("minutes", [](double n) { return n * 60000.0; })
    .staticMethod("hours", [](double n) { return n * 3600000.0; })
    .staticMethod("days", [](double n) { return n * 86400000.0; });

REFLECT(Sys, "Sys")
    .staticMethod("time", [] { return nowMs() / 1000.0; })
    .staticMethod("cpuTime", [] { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; })
    .staticMethod("getEnv",
                  [](const std::string& name) -> Value {
                      const char* v = std::getenv(name.c_str());
                      // An unset variable gives null, which a script can tell from one set to an
                      // empty string.
                      return v ? Value(v) : Value();
                  })
    .staticMethod("environment", [] {
        Value out = Value::map();
        for (char** e = environ; e && *e; ++e) {
            std::string entry = *e;
            std::size_t eq = entry.find('=');
            // Splits at the first equals sign, so "A=b=c" gives key "A" and value "b=c"; an entry
            // without one is skipped.
            if (eq != std::string::npos)
                out.asMap().set(Value(entry.substr(0, eq)), Value(entry.substr(eq + 1)));
        }
        return out;
    });

REFLECT(File, "sys.io.File")
    .staticMethod("getContent", [](const std::string& path) { return readForScript(path, true); })
    .staticMethod("saveContent",
                  [](const std::string& path, const std::string& text) {
                      // A denied path throws inside checked, so the error below is left for writes
                      // that were allowed but failed.
                      if (!core::FileSystem::saveContent(checked(path, true), text))
                          throw core::Error("Could not write file " + path);
                  })
    .staticMethod("copy", [](const std::string& from, const std::string& to) {
        // The source is read whole before the target is checked or written. Passing false lifts
        // the one-string limit, since the text never becomes a script value, but the memory budget
        // still applies.
        const std::string text = readForScript(from, false);
        if (!core::FileSystem::saveContent(checked(to, true), text))
            throw core::Error("Could not write file " + to);
    });

// On a path the sandbox refuses, exists and isDirectory throw instead of answering false.
REFLECT(FileSystem, "sys.FileSystem")
    .staticMethod("exists",
                  [](const std::string& path) { return core::FileSystem::exists(checked(path, false)); })
    .staticMethod("isDirectory",
                  [](const std::string& path) { return core::FileSystem::isDirectory(checked(path, false)); })
    .staticMethod("readDirectory",
                  [](const std::string& path) {
                      Value out = Value::array();
                      for (std::string& name : core::FileSystem::readDirectory(checked(path, false)))
                          out.push(std::move(name));
                      return out;
                  })
    .staticMethod("createDirectory",
                  [](const std::string& path) { core::FileSystem::createDirectory(checked(path, true)); })
    .staticMethod("deleteFile",
                  [](const std::string& path) {
                      if (!core::FileSystem::deleteFile(checked(path, true)))
                          throw core::Error("Could not delete file " + path);
                  })
    .staticMethod("deleteDirectory",
                  [](const std::string& path) {
                      if (!core::FileSystem::deleteDirectory(checked(path, true)))
                          throw core::Error("Could not delete folder " + path);
                  })
    .staticMethod("rename", [](const std::string& from, const std::string& to) {
        // Both ends need write access, because the old name disappears too, and both are checked
        // before anything on disk changes.
        std::string a = checked(from, true), b = checked(to, true);
        if (!core::FileSystem::rename(a, b)) throw core::Error("Could not rename " + from);
    });

} // namespace hscript
