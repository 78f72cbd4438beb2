/*
 * Collects callbacks under a mutex and runs them in batches when drain() is called. The queue is
 * shared by all threads, while the drain depth belongs to the main thread alone.
 */
#include "flixel/system/MainThreadQueue.hpp"

#include "core/Trace.hpp"

#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace flixel::system {

namespace {
struct Queue {
    std::mutex mutex;
    std::vector<MainThreadQueue::Task> tasks;
};
Queue& queue() {
    // Built on first use, so a post from another static's initialiser finds a ready queue.
    static Queue q;
    return q;
}
// Static initialisation runs on the thread that starts the program.
const std::thread::id mainThread = std::this_thread::get_id();
// A count, not a flag, so a drain nested inside a task does not end the outer one's draining
// state.
int drainDepth = 0; // main thread only
} // namespace

void MainThreadQueue::post(Task task) {
    if (!task) return;
    std::lock_guard lock(queue().mutex);
    queue().tasks.push_back(std::move(task));
}

int MainThreadQueue::drain() {
    std::vector<Task> batch;
    {
        std::lock_guard lock(queue().mutex);
        // Emptying the queue by swap lets tasks run without the lock; a task that posts would
        // otherwise block on it.
        batch.swap(queue().tasks);
    }
    ++drainDepth;
    for (Task& task : batch) {
        try {
            task();
        } catch (const std::exception& e) {
            core::trace(std::string("A deferred callback failed: ") + e.what());
        }
    }
    --drainDepth;
    return static_cast<int>(batch.size());
}

std::size_t MainThreadQueue::pending() {
    std::lock_guard lock(queue().mutex);
    return queue().tasks.size();
}

bool MainThreadQueue::draining() {
    return isMainThread() && drainDepth > 0;
}

bool MainThreadQueue::isMainThread() {
    return std::this_thread::get_id() == mainThread;
}

void MainThreadQueue::clear() {
    std::vector<Task> dropped;
    {
        std::lock_guard lock(queue().mutex);
        dropped.swap(queue().tasks);
    }
}

} // namespace flixel::system
