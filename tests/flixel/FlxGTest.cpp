/*
 * Checks the global entry points that game code and scripts share: properties reached by name, the
 * log, signals and the order of the update signals. Where a script writes by name, the result is
 * read back from the C++ object, which shows that both sides see the same camera. Each test starts
 * from a game that already has a running state.
 */
#include "support/Game.hpp"

#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/system/frontEnds/CameraFrontEnd.hpp"
#include "flixel/system/frontEnds/LogFrontEnd.hpp"
#include "flixel/system/frontEnds/SignalFrontEnd.hpp"
#include "flixel/util/FlxSignal.hpp"

#include "core/Reflect.hpp"
#include "core/Trace.hpp"

#include <gtest/gtest.h>

using flixel::FlxG;

namespace {
class FlxGTest : public ::testing::Test {
protected:
    void SetUp() override { game.boot<flixel::FlxState>(); }
    test::Game game;
};

// Scripts use the class value itself as the object, and its static members answer as properties.
core::Value flxG() { return core::Type::resolveClass("flixel.FlxG"); }
} // namespace

TEST_F(FlxGTest, ScriptsReachTheGlobalsByName) {
    EXPECT_EQ(core::Reflect::getProperty(flxG(), "width").asInt(), 1280);
    EXPECT_EQ(core::Reflect::getProperty(flxG(), "height").asInt(), 720);
    for (const char* name : {"camera", "cameras", "sound", "keys", "gamepads", "mouse", "random", "save", "state",
                             "game", "log", "signals"})
        EXPECT_TRUE(core::Reflect::getProperty(flxG(), name).isInstance()) << name;
    core::Value cam = core::Reflect::getProperty(flxG(), "camera");
    core::Reflect::setProperty(cam, "zoom", 1.5);
    EXPECT_DOUBLE_EQ(FlxG::camera->zoom(), 1.5);
    // The margin is half of what zooming hides: 1280 - 1280 / 1.5 is about 426.7, so 213.3 lies on
    // each side. It shows that the write by name ran the setter and did not just store the number.
    EXPECT_NEAR(FlxG::camera->viewMarginX, 0.5 * 1280 * 0.5 / 1.5, 1e-9);
    core::Reflect::invoke(cam, "shake", std::vector<core::Value>{0.01, 0.2});
    EXPECT_TRUE(FlxG::camera->shaking());
}

TEST_F(FlxGTest, FollowLerpWritesGoThroughTheOverridableSetter) {
    // The game's own camera keeps any value; the framework's bounds it.
    struct Unbounded : flixel::FlxCamera {
        // Stores the value as it comes. A write by name must reach this override, or the 5 below
        // would be cut to 1.
        double set_followLerp(double v) override { return followLerp = v; }
    };
    auto own = core::make<Unbounded>();
    FlxG::cameras->reset(own);
    core::Reflect::setProperty(core::Reflect::getProperty(flxG(), "camera"), "followLerp", 5.0);
    EXPECT_DOUBLE_EQ(own->followLerp, 5.0);
    auto plain = core::make<flixel::FlxCamera>();
    core::Reflect::setProperty(core::Value(plain), "followLerp", 5.0);
    EXPECT_DOUBLE_EQ(plain->followLerp, 1.0);
    // A new camera starts with its lerp at the bound, which is 1 at 60 updates a second.
    EXPECT_DOUBLE_EQ(core::make<flixel::FlxCamera>()->followLerp, 60.0 / FlxG::updateFramerate());
}

TEST_F(FlxGTest, LogWritesLevelsToTheSinkAndWarnsOnceWhenAsked) {
    core::LogCapture log;
    FlxG::log->add("Settings saved!");
    FlxG::log->warn("Shader X is missing!", true);
    // The same text is given again with the once flag set, so it must not reach the sink a second
    // time.
    FlxG::log->warn("Shader X is missing!", true);
    FlxG::log->error("Platform not supported!");
    EXPECT_EQ(log.texts(core::LogLevel::Info), std::vector<std::string>{"Settings saved!"});
    EXPECT_EQ(log.texts(core::LogLevel::Warn), std::vector<std::string>{"Shader X is missing!"});
    EXPECT_EQ(log.texts(core::LogLevel::Error), std::vector<std::string>{"Platform not supported!"});
}

TEST_F(FlxGTest, SignalHandlersMayRemoveThemselvesAndRunOnceHandlersRunOnce) {
    flixel::util::FlxSignal s;
    std::vector<int> calls;
    int selfId = 0;
    // The handler takes the id by reference because add returns it only after the handler is made.
    // Removing itself during the dispatch must not make the next handler miss its turn, so the
    // first round gives 1, 2, 3 and the second only 3.
    selfId = s.add([&] {
        calls.push_back(1);
        s.remove(selfId);
    });
    s.addOnce([&] { calls.push_back(2); });
    s.add([&] { calls.push_back(3); });
    s.dispatch();
    s.dispatch();
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3, 3}));
    // Script handlers are found again by their value.
    int scriptCalls = 0;
    core::Value fn = core::Value::function([&](core::Args) {
        ++scriptCalls;
        return core::Value();
    });
    s.addValue(fn);
    // Adding the same function value again does not register it twice: the first dispatch calls it
    // once, and after the removal the second does not call it.
    s.addValue(fn);
    s.dispatch();
    s.removeValue(fn);
    s.dispatch();
    EXPECT_EQ(scriptCalls, 1);
}

TEST_F(FlxGTest, PreAndPostUpdateSignalsFrameTheStateUpdate) {
    std::vector<std::string> order;
    struct Probe : flixel::FlxBasic {
        std::vector<std::string>* out;
        void update(float) override { out->push_back("member"); }
    };
    auto probe = core::make<Probe>();
    // The pointer has no initial value, so it must be set before the first step calls update.
    probe->out = &order;
    FlxG::state()->add(probe);
    FlxG::signals->preUpdate->add([&] { order.push_back("pre"); });
    FlxG::signals->postUpdate->add([&] { order.push_back("post"); });
    game.step();
    EXPECT_EQ(order, (std::vector<std::string>{"pre", "member", "post"}));
}
