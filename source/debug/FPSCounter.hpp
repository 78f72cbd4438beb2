#pragma once

#include "flixel/openfl/text/TextField.hpp"

#include <cstdint>
#include <deque>
#include <functional>

namespace platform {
class MemoryInfo;
}

namespace debug {

// The frame-rate and memory overlay in the window's top-left corner: "FPS: n\nMemory: 5.2MB",
// red while the rate is under half the draw rate. A text field on the stage above the game, so
// the game's cameras do not move it. The text comes from `updateText`, which scripts may replace.
class FPSCounter : public openfl::text::TextField {
public:
    explicit FPSCounter(double x = 10, double y = 10, std::uint32_t color = 0x000000);
    ~FPSCounter() override;

    int currentFPS = 0;
    // Stamps (ms) of the frames of the last second, oldest first.
    std::deque<double> times;
    // Frame time (ms) gathered since the last skipped frame.
    double deltaTimeout = 0;
    // Rebuilds the text and its colour after every counted frame.
    std::function<void()> updateText;

    // The memory in use, in bytes: the process's resident size.
    double get_memoryMegas() const;
    // Where the memory figure comes from (tests); the running App's when null.
    platform::MemoryInfo* memory = nullptr;

    void __enterFrame(double deltaMs) override;
    void defaultUpdateText();

    void destroy() override;
};

} // namespace debug
