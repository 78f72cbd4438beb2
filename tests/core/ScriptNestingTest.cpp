#include "core/ScriptNesting.hpp"

#include <gtest/gtest.h>

#include <pthread.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using core::ScriptNesting;

TEST(ScriptNesting, EntriesPastTheLimitAreTooDeepAndTheCountComesBack) {
    const int before = ScriptNesting::depth();
    std::vector<std::unique_ptr<ScriptNesting>> entries;
    for (int i = before; i < ScriptNesting::maxDepth; ++i) {
        entries.push_back(std::make_unique<ScriptNesting>());
        EXPECT_FALSE(entries.back()->tooDeep()) << "entry " << i + 1;
    }
    {
        ScriptNesting oneMore;
        EXPECT_TRUE(oneMore.tooDeep());
    }
    EXPECT_EQ(ScriptNesting::depth(), ScriptNesting::maxDepth);
    entries.clear();
    EXPECT_EQ(ScriptNesting::depth(), before);
}

TEST(ScriptNesting, OnceAnEntryIsRefusedEveryOtherIsUntilTheOutermostReturns) {
    ASSERT_EQ(ScriptNesting::depth(), 0);
    {
        std::vector<std::unique_ptr<ScriptNesting>> entries;
        for (int i = 0; i < ScriptNesting::maxDepth; ++i)
            entries.push_back(std::make_unique<ScriptNesting>());
        { ScriptNesting refused; }
        EXPECT_TRUE(ScriptNesting::overflowing());
        // On the way out, a level that tries again is refused at once.
        entries.resize(5);
        ScriptNesting again;
        EXPECT_TRUE(again.tooDeep());
    }
    EXPECT_FALSE(ScriptNesting::overflowing());
    ScriptNesting fresh;
    EXPECT_FALSE(fresh.tooDeep());
}

// Recurses with a sizeable frame until the stack is said to be low; returns how deep it went.
__attribute__((noinline)) int descendUntilLow(int level) {
    char frame[4096];
    asm volatile("" : : "r"(frame) : "memory");
    if (ScriptNesting::stackLow()) return level;
    int deepest = descendUntilLow(level + 1);
    // Keeps the frame alive across the call, so the recursion cannot become a loop.
    asm volatile("" : : "r"(frame) : "memory");
    return deepest;
}

TEST(ScriptNesting, AThreadsOwnStackIsMeasuredSoRecursionStopsBeforeItsEnd) {
    // A 2 MiB thread: the recursion must stop with the reserve still free, not crash.
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 2u << 20);
    struct Result {
        std::size_t leftAtStart = 0;
        int depth = 0;
    } result;
    pthread_t thread;
    ASSERT_EQ(pthread_create(
                  &thread, &attr,
                  [](void* p) -> void* {
                      auto* r = static_cast<Result*>(p);
                      r->leftAtStart = ScriptNesting::stackLeft();
                      r->depth = descendUntilLow(0);
                      return nullptr;
                  },
                  &result),
              0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    EXPECT_LE(result.leftAtStart, 2u << 20);
    EXPECT_GT(result.leftAtStart, 1u << 20);
    // About (2 MiB - reserve) / 4 KiB frames deep.
    EXPECT_GT(result.depth, 100);
    EXPECT_LT(result.depth, 512);
}

} // namespace
