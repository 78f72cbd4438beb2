#pragma once

#include "core/Object.hpp"

#include <set>
#include <string>
#include <string_view>

namespace flixel::system::frontEnds {

// FlxG.log: framework messages go to core's log sink, where tests can read them.
class LogFrontEnd : public core::Object {
public:
    void add(std::string_view text);
    void notice(std::string_view text);
    // With `once`, a text already warned about is not repeated.
    void warn(std::string_view text, bool once = false);
    void error(std::string_view text, bool once = false);
    // Forgets which texts were shown once.
    void clearOnce() { shown_.clear(); }

private:
    bool firstTime(std::string_view text);
    std::set<std::string, std::less<>> shown_;
};

} // namespace flixel::system::frontEnds
