#include <gtest/gtest.h>

#include "platform/system/SignalStack.hpp"
#include "platform/system/Thread.hpp"

#include <csignal>
#include <future>
#include <thread>

// What the crash handler counts on: a thread the game starts has a signal stack of its own from
// its first line, a thread that never asked has none, and a thread's stack goes when it ends.
TEST(SignalStack, ThreadsTheGameStartsHaveTheirOwn) {
    std::promise<bool> started;
    platform::Thread::start([&started] {
        stack_t now{};
        sigaltstack(nullptr, &now);
        started.set_value(platform::SignalStack::hasOwn() && !(now.ss_flags & SS_DISABLE) &&
                          now.ss_size == platform::SignalStack::size);
    });
    EXPECT_TRUE(started.get_future().get());

    std::thread([] {
        EXPECT_FALSE(platform::SignalStack::hasOwn());
        stack_t before{};
        sigaltstack(nullptr, &before);
        platform::SignalStack::ensureForThisThread();
        platform::SignalStack::ensureForThisThread(); // once is enough
        stack_t after{};
        sigaltstack(nullptr, &after);
        EXPECT_NE(after.ss_sp, before.ss_sp);
        EXPECT_EQ(after.ss_size, platform::SignalStack::size);
    }).join();
}
