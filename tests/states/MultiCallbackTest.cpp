/*
 * Pins down how MultiCallback counts: add() hands out a callback with its own id, and the final
 * callback runs when the number still unfired falls to zero. The tests fire callbacks out of
 * order, twice and after the counter is gone, and read the result from the fired and unfired
 * lists, the remaining count and the captured trace.
 */
#include "states/LoadingState.hpp"

#include "core/Trace.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using states::MultiCallback;

// The traced lines without the "File.cpp:12: " position in front.
std::vector<std::string> messages(const core::LogCapture& log) {
    std::vector<std::string> out;
    for (std::string text : log.texts()) {
        // The search for ": " starts at ".cpp:", where the colon is followed by a digit, so the
        // first match is the one after the line number: "A.cpp:12: loader: fired 0:a" becomes
        // "loader: fired 0:a". Text without a position is kept whole.
        if (auto at = text.find(".cpp:"); at != std::string::npos)
            text = text.substr(text.find(": ", at) + 2);
        out.push_back(text);
    }
    return out;
}

// The number in an id is the place in the overall order of add() calls, which keeps two callbacks
// of the same name apart.
TEST(CallbackCounter, IdsCountEveryCallbackHandedOutUnderItsName) {
    int finals = 0;
    auto counter = core::make<MultiCallback>([&] { finals++; });
    auto first = counter->add("introComplete");
    auto second = counter->add("introComplete");
    auto third = counter->add();
    EXPECT_EQ(counter->getUnfired(),
              (std::vector<std::string>{"0:introComplete", "1:introComplete", "2:untitled"}));
    EXPECT_EQ(counter->length(), 3);
    EXPECT_EQ(counter->numRemaining(), 3);

    second();
    third();
    EXPECT_EQ(finals, 0);
    first();
    EXPECT_EQ(finals, 1);
    // Fired ids stand in firing order, not in the order they were added.
    EXPECT_EQ(counter->getFired(),
              (std::vector<std::string>{"1:introComplete", "2:untitled", "0:introComplete"}));
    EXPECT_EQ(counter->numRemaining(), 0);
    EXPECT_EQ(counter->length(), 3);
}

TEST(CallbackCounter, TheFinalCallbackRunsOnceInsideTheLastCallAfterItsTrace) {
    core::LogCapture log;
    std::vector<std::string> seenAtFinal;
    // The lambda needs the counter before make() has returned it, so it reads this pointer, filled
    // in before a callback is fired.
    MultiCallback* raw = nullptr;
    auto counter = core::make<MultiCallback>(
        [&] {
            seenAtFinal = messages(log);
            EXPECT_EQ(raw->numRemaining(), 0);
        },
        "loader");
    raw = counter.get();
    auto a = counter->add("a");
    auto b = counter->add("b");
    a();
    // If a repeated call counted, the remaining number would reach zero here and the final
    // callback would run before b.
    a();
    b();
    ASSERT_FALSE(seenAtFinal.empty()) << "final callback never ran";
    EXPECT_EQ(seenAtFinal.back(), "loader: all callbacks fired");
    EXPECT_EQ(messages(log),
              (std::vector<std::string>{"loader: fired 0:a, 1 remaining", "loader: already fired 0:a",
                                        "loader: fired 1:b, 0 remaining", "loader: all callbacks fired"}));
    b();
    EXPECT_EQ(messages(log).back(), "loader: already fired 1:b");
    // Four lines plus the one for the repeated b: the closing line isn't traced again.
    EXPECT_EQ(log.texts().size(), 5u);
}

TEST(CallbackCounter, WithoutALogIdNothingIsTraced) {
    core::LogCapture log;
    auto counter = core::make<MultiCallback>([] {});
    auto a = counter->add("a");
    a();
    a();
    counter->log("anything");
    EXPECT_TRUE(log.lines().empty());
}

TEST(CallbackCounter, FiredAndUnfiredSplitTheIdsAfterThreeOfFive) {
    auto counter = core::make<MultiCallback>([] {});
    std::vector<MultiCallback::Callback> callbacks;
    for (const char* name : {"a", "b", "c", "d", "e"})
        callbacks.push_back(counter->add(name));
    callbacks[3]();
    callbacks[0]();
    callbacks[4]();
    EXPECT_EQ(counter->getFired(), (std::vector<std::string>{"3:d", "0:a", "4:e"}));
    std::vector<std::string> unfired = counter->getUnfired();
    // Sorted so the test doesn't depend on the order left after ids are taken out.
    std::sort(unfired.begin(), unfired.end());
    EXPECT_EQ(unfired, (std::vector<std::string>{"1:b", "2:c"}));
    EXPECT_EQ(counter->numRemaining(), 2);

    // The lists are copies.
    auto copy = counter->getFired();
    copy.clear();
    EXPECT_EQ(counter->getFired().size(), 3u);
}

// Completion isn't latched: the count goes 1, 0, 1, 0, and each arrival at zero runs the final
// callback.
TEST(CallbackCounter, ReachingZeroAgainAfterANewAddCallsTheFinalAgain) {
    int finals = 0;
    auto counter = core::make<MultiCallback>([&] { finals++; });
    EXPECT_EQ(finals, 0) << "nothing added: never final";
    counter->add("a")();
    EXPECT_EQ(finals, 1);
    auto later = counter->add("b");
    EXPECT_EQ(counter->numRemaining(), 1);
    EXPECT_EQ(finals, 1);
    later();
    EXPECT_EQ(finals, 2);
}

TEST(CallbackCounter, AMissingFinalCallbackOrAGoneCounterIsHarmless) {
    auto silent = core::make<MultiCallback>(nullptr);
    silent->add("a")();
    EXPECT_EQ(silent->numRemaining(), 0);

    int finals = 0;
    auto counter = core::make<MultiCallback>([&] { finals++; });
    auto orphan = counter->add("a");
    // Drops the one reference to the counter. Had the callback kept it alive, orphan() would raise
    // finals to 1.
    counter = nullptr;
    orphan();
    EXPECT_EQ(finals, 0);
}

TEST(CallbackCounter, TheFinalCallbackMayDropTheCounter) {
    auto counter = core::make<MultiCallback>(nullptr);
    // Set after construction because the lambda names the counter variable itself. It releases
    // that reference while last() is still running.
    counter->callback = [&] { counter = nullptr; };
    auto last = counter->add("a");
    last();
    EXPECT_EQ(counter, nullptr);
}

} // namespace
