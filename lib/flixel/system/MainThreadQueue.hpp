#pragma once

#include <cstddef>
#include <functional>

namespace flixel::system {

// Work handed to the main thread: any thread posts, the game drains the queue at the start of
// every frame (FlxGame::step), so results of background work and other deferred callbacks reach
// game code at one fixed point of the frame.
class MainThreadQueue {
  public:
    using Task = std::function<void()>;

    // Safe from any thread.
    static void post(Task task);
    // Runs, in order, the tasks posted before the call; tasks they post wait for the next drain.
    // A task that throws is traced and the rest still run. Returns how many ran.
    static int drain();
    static std::size_t pending();
    // True on the main thread while drain() runs: work settled then is already at the frame start.
    static bool draining();
    // The thread the program started on (the one that runs the frames).
    static bool isMainThread();
    // Drops every waiting task (tests).
    static void clear();
};

} // namespace flixel::system
