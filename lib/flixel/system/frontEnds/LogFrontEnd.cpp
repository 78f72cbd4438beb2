/*
 * Passes messages on to core's log at the matching level, and drops repeats when the caller asks
 * for a text to be shown once.
 */
#include "flixel/system/frontEnds/LogFrontEnd.hpp"

#include "core/Reflect.hpp"
#include "core/Trace.hpp"

namespace flixel::system::frontEnds {

void LogFrontEnd::add(std::string_view text) { core::log(core::LogLevel::Info, text); }

// Logs at the same level as add, so the two cannot be told apart in the output.
void LogFrontEnd::notice(std::string_view text) { core::log(core::LogLevel::Info, text); }

void LogFrontEnd::warn(std::string_view text, bool once) {
    if (once && !firstTime(text)) return;
    core::log(core::LogLevel::Warn, text);
}

void LogFrontEnd::error(std::string_view text, bool once) {
    if (once && !firstTime(text)) return;
    core::log(core::LogLevel::Error, text);
}

// Records the text as it answers, so only the first call returns true. Warnings and errors share
// the set: a text warned about once is also held back as a once-only error. Texts logged without
// `once` are not recorded.
bool LogFrontEnd::firstTime(std::string_view text) {
    if (shown_.contains(text)) return false;
    shown_.emplace(text);
    return true;
}

} // namespace flixel::system::frontEnds

using flixel::system::frontEnds::LogFrontEnd;

// Scripts log any value: it is printed in its text form.
REFLECT(LogFrontEnd, "flixel.system.frontEnds.LogFrontEnd")
    .method("add", [](LogFrontEnd& l, const core::Value& v) { l.add(v.toString()); })
    .method("notice", [](LogFrontEnd& l, const core::Value& v) { l.notice(v.toString()); })
    .method("warn", [](LogFrontEnd& l, const core::Value& v, bool once) { l.warn(v.toString(), once); })
    .method("error", [](LogFrontEnd& l, const core::Value& v, bool once) { l.error(v.toString(), once); });
