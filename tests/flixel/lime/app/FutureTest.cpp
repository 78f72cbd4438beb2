/*
 * Checks when the listeners of a one-shot result are called: at once if it has already settled,
 * otherwise from a queue that is drained on the main thread at the start of a frame. The tests
 * settle a future up front, from a worker thread, by failure and through script reflection, then
 * compare what the listeners recorded. The listeners write to locals by reference, so those locals
 * have to outlive the delivery.
 */
#include "flixel/lime/app/Future.hpp"
#include "flixel/system/MainThreadQueue.hpp"
#include "support/Game.hpp"

#include "core/Reflect.hpp"
#include "core/Trace.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using flixel::system::MainThreadQueue;
using lime::app::Future;

namespace {

// Counts its updates, so a callback can tell whether it came before this frame's update.
struct CountingState : flixel::FlxState {
    int updates = 0;
    void update(float elapsed) override {
        ++updates;
        flixel::FlxState::update(elapsed);
    }
};

// The queue is static and so shared between tests. It is emptied on both sides of a test, because
// a callback left in it would run in a later test and write to locals that no longer exist.
class FutureTest : public ::testing::Test {
  protected:
    void SetUp() override { MainThreadQueue::clear(); }
    void TearDown() override { MainThreadQueue::clear(); }
};

} // namespace

TEST_F(FutureTest, ASettledFutureCallsItsNewListenersAtOnce) {
    auto done = Future<int>::withValue(5);
    int got = 0;
    bool failed = false;
    // Both listeners are added after settling, so the matching one runs inside its own
    // registration; got is checked below without a drain or a frame.
    done->onComplete([&](const int& v) { got = v; }).onError([&](const core::Value&) { failed = true; });
    EXPECT_EQ(got, 5);
    EXPECT_FALSE(failed);
    EXPECT_TRUE(done->isComplete());

    auto broken = Future<int>::withError(core::Value("no such file"));
    std::string message;
    bool completed = false;
    broken->onComplete([&](const int&) { completed = true; }).onError([&](const core::Value& e) {
        message = e.asString();
    });
    EXPECT_EQ(message, "no such file");
    EXPECT_FALSE(completed);
    EXPECT_TRUE(broken->isError());
    EXPECT_FALSE(broken->isComplete());
}

TEST_F(FutureTest, WorkFinishedOnAnotherThreadIsHeardAtTheNextFrameStartOnTheMainThread) {
    test::Game game;
    auto& state = game.boot<CountingState>();
    auto future = core::make<Future<std::string>>();
    std::thread::id heardOn;
    // No update count can be -1, so this value means the listener has not run yet.
    int updatesWhenHeard = -1;
    std::vector<std::pair<int, int>> progress;
    future->onProgress([&](int loaded, int total) { progress.emplace_back(loaded, total); });
    future->onComplete([&](const std::string& v) {
        EXPECT_EQ(v, "loaded");
        heardOn = std::this_thread::get_id();
        updatesWhenHeard = state.updates;
    });

    // The worker touches only the future. The listeners' locals are written on the main thread
    // during the step, so they need no lock.
    std::thread worker([&] {
        future->progress(1, 2);
        future->complete("loaded");
        future->progress(2, 2); // after settling: dropped
        EXPECT_FALSE(future->complete("again"));
    });
    // Joining first makes the -1 below meaningful: the worker has certainly completed the future,
    // and the result is still waiting.
    worker.join();
    EXPECT_EQ(updatesWhenHeard, -1) << "nothing is delivered between frames";
    EXPECT_TRUE(future->isComplete());

    // Booting may already have run updates, so the count is taken here. A callback that came after
    // this step's update would see updatesBefore + 1.
    const int updatesBefore = state.updates;
    game.step();
    EXPECT_EQ(heardOn, std::this_thread::get_id());
    EXPECT_EQ(updatesWhenHeard, updatesBefore) << "delivered before the frame's update";
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{1, 2}}));
    EXPECT_EQ(future->value(), "loaded");
}

TEST_F(FutureTest, AFailureLaterReachesOnlyTheErrorListenersAndOneThrowingListenerSparesTheRest) {
    auto future = core::make<Future<int>>();
    std::vector<std::string> heard;
    future->onComplete([&](const int&) { heard.push_back("complete"); });
    future->onError([&](const core::Value&) { throw std::runtime_error("listener broke"); });
    future->onError([&](const core::Value& e) { heard.push_back("error: " + e.asString()); });

    // The return value tells whether this call settled the future. The later complete(3) is
    // refused, so its listener stays silent.
    EXPECT_TRUE(future->fail(core::Value("bad manifest")));
    EXPECT_FALSE(future->complete(3));
    EXPECT_TRUE(heard.empty()) << "a listener added before settling waits for the frame start";

    // The capture has to exist before the drain, since the exception's text is logged while the
    // listeners run.
    core::LogCapture log;
    MainThreadQueue::drain();
    // The throwing listener was added first, so this entry shows that delivery went on after the
    // exception.
    EXPECT_EQ(heard, (std::vector<std::string>{"error: bad manifest"}));
    EXPECT_TRUE(log.contains("listener broke"));
    EXPECT_EQ(MainThreadQueue::drain(), 0) << "listeners run once";
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(FutureTest, ScriptsSeeTheFutureAsLimeAppFuture) {
    core::Value cls = core::Type::resolveClass("lime.app.Future");
    ASSERT_FALSE(cls.isNull());

    // The constructor runs the work function itself, so the result can be read as soon as
    // createInstance returns.
    core::Value work = core::Value::function([](core::Args) { return core::Value(42); });
    core::Value future = core::Type::createInstance(cls, core::Args(&work, 1));
    ASSERT_FALSE(future.isNull());
    EXPECT_EQ(core::Reflect::getProperty(future, "isComplete"), core::Value(true));
    EXPECT_EQ(core::Reflect::getProperty(future, "value"), core::Value(42));

    core::Value heard;
    core::Value listener = core::Value::function([&](core::Args args) {
        // The fallback text tells a listener called without arguments from one not called, which
        // would leave heard null.
        heard = args.empty() ? core::Value("no argument") : args[0];
        return core::Value();
    });
    core::Value onComplete = core::Reflect::getProperty(future, "onComplete");
    core::Reflect::callMethod(future, onComplete, core::Args(&listener, 1));
    EXPECT_EQ(heard, core::Value(42));

    // An error thrown by the work does not escape createInstance; it becomes the future's error,
    // as the bare message.
    core::Value failing =
        core::Value::function([](core::Args) -> core::Value { throw core::Error("it broke"); });
    core::Value failed = core::Type::createInstance(cls, core::Args(&failing, 1));
    EXPECT_EQ(core::Reflect::getProperty(failed, "isError"), core::Value(true));
    EXPECT_EQ(core::Reflect::getProperty(failed, "error"), core::Value("it broke"));
}
