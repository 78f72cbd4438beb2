#pragma once

#include "core/Value.hpp"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace openfl::display {
class Stage;
}
namespace platform {
struct AppConfig;
}

// The program's entry: the application's identity, the window with its render context, the
// asset libraries to preload, then Main on the stage and the loop until the window closes.
class ApplicationMain {
public:
    // What the command line asks for (see parseArguments).
    struct Options {
        bool headless = false;
        // Frames to run before exiting with 0; -1 runs until the window closes.
        long long frames = -1;
        // A PNG of the window after the last of those frames.
        std::string screenshot;
    };
    static Options options;

    // The application meta record, in the order it is set.
    static std::vector<std::pair<std::string, std::string>> meta;
    static std::string metaValue(std::string_view key);
    // The window attributes the window was made from (with "context", the render context).
    static core::Value windowAttributes;

    // --headless, --frames N, --screenshot PATH; false (and why) for anything else.
    static bool parseArguments(int argc, char** argv, Options& out, std::string* error = nullptr);
    // The process's entry: the switches, then create with no configuration. The exit code.
    static int main(int argc, char** argv);
    // Builds the application and window, preloads, starts, runs the loop; the exit code.
    static int create(const core::Value& config = {});
    // Once preloading is done: Main on the stage, then "resize" (and "fullScreen").
    static void start(openfl::display::Stage& stage);

    // The window attributes with the values of a configuration record laid over them: a field
    // of the attributes takes the configuration's value, else a field of the render context
    // does; other names are ignored.
    static core::Value buildWindowAttributes(const core::Value& config = {});
    static platform::AppConfig appConfig(const core::Value& attributes);

    static void resetForTests();
};
