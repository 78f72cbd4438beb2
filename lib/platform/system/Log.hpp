#pragma once
#include <functional>
#include <string_view>

namespace platform {

// Where the platform layer's trace lines go (stderr unless the framework routes them).
void logLine(std::string_view line);
void setLogSink(std::function<void(std::string_view)> sink);

} // namespace platform
