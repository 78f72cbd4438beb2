/*
 * Checks the game loop from start to state switch: when states are created, updated and destroyed,
 * how substates, tweens, timers and cameras follow them, and when input, focus and dialog results
 * arrive. Tests steer small states through hooks that run inside the update, then step the game
 * frame by frame. The states write to a shared journal, so the order of events can still be read
 * after a state is gone. The rest covers frame time, draw rate and the harness's own temporary
 * folders.
 */
#include "support/ContentRoot.hpp"
#include "support/Game.hpp"
#include "support/Reset.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxState.hpp"
#include "flixel/FlxSubState.hpp"
#include "flixel/addons/transition/FlxTransitionableState.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/input/keyboard/FlxKeyboard.hpp"
#include "flixel/input/mouse/FlxMouse.hpp"
#include "flixel/openfl/display/Stage.hpp"
#include "flixel/openfl/events/KeyboardEvent.hpp"
#include "flixel/system/frontEnds/CameraFrontEnd.hpp"
#include "flixel/tweens/FlxTween.hpp"
#include "flixel/system/ContentRoot.hpp"
#include "flixel/util/FlxSave.hpp"
#include "flixel/util/FlxTimer.hpp"

#include "core/Trace.hpp"
#include "platform/App.hpp"
#include "platform/system/FileDialogs.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using flixel::FlxG;
using flixel::FlxState;
using flixel::FlxSubState;
using flixel::input::FlxInputState;

namespace {

constexpr int ENTER = 13;
constexpr int KEY_A = 65;

// A state that keeps a journal of what happened to it, shared by all instances.
struct Journal {
    std::vector<std::string> lines;
    void add(std::string s) { lines.push_back(std::move(s)); }
    bool has(const std::string& s) const { return std::find(lines.begin(), lines.end(), s) != lines.end(); }
};
// One journal serves the whole file because states are destroyed during the tests; SetUp clears it
// so that no lines carry over.
Journal journal;

struct NamedState : FlxState {
    std::string name;
    int updates = 0;
    std::function<void(NamedState&)> onUpdate;
    explicit NamedState(std::string n = "state") : name(std::move(n)) {}
    void create() override { journal.add(name + ".create"); }
    void update(float elapsed) override {
        // The count goes up before the hook runs, so a hook reads the number of the update it is
        // in. The members are updated in between.
        ++updates;
        FlxState::update(elapsed);
        if (onUpdate) onUpdate(*this);
    }
    void destroy() override {
        journal.add(name + ".destroy");
        // Records whether the game still names this state as the current one during its own
        // destruction, which the switch test relies on.
        if (FlxG::state() == this) journal.add(name + ".currentWhileDestroyed");
        FlxState::destroy();
    }
    void onFocusLost() override { journal.add(name + ".focusLost"); }
    void onFocus() override { journal.add(name + ".focus"); }
};

// Counts the frames in which its state drew its members.
struct DrawCounter : flixel::FlxBasic {
    int draws = 0;
    void draw() override { ++draws; }
};

// The two states are separate types so that stateIs and resetState can tell them apart by class.
struct StateA : NamedState {
    StateA() : NamedState("A") {}
};
struct StateB : NamedState {
    StateB() : NamedState("B") {}
};

// The hooks let a test close the substate from within its own create or update, the two moments at
// which the timing of a close matters.
struct CountingSub : FlxSubState {
    int updates = 0;
    std::function<void(CountingSub&)> onUpdate;
    std::function<void(CountingSub&)> onCreate;
    void create() override {
        journal.add("sub.create");
        if (onCreate) onCreate(*this);
    }
    void update(float elapsed) override {
        ++updates;
        FlxSubState::update(elapsed);
        if (onUpdate) onUpdate(*this);
    }
    void destroy() override {
        journal.add("sub.destroy");
        FlxSubState::destroy();
    }
};

class FlxGameTest : public ::testing::Test {
protected:
    void SetUp() override { journal.lines.clear(); }
    test::Game game;
};

} // namespace

TEST_F(FlxGameTest, FirstStateIsMadeAndCreatedOnTheFirstFrame) {
    game.start([] { return core::make<StateA>(); });
    // Starting only hands over the way to make the state. The first step then makes, creates and
    // updates it in a single frame.
    EXPECT_EQ(FlxG::state(), nullptr);
    game.step();
    ASSERT_TRUE(game.stateIs<StateA>());
    EXPECT_EQ(journal.lines, std::vector<std::string>{"A.create"});
    EXPECT_EQ(game.state<StateA>()->updates, 1);
}

TEST_F(FlxGameTest, SwitchHappensNextFrameAndTheCallersFrameGoesOn) {
    auto& a = game.boot<StateA>();
    bool ranAfterCall = false;
    // The switch is asked for in the middle of an update, and the flag shows that the code after
    // the call still runs. The old state stays current until the next step.
    a.onUpdate = [&](NamedState&) {
        FlxG::switchState(core::make<StateB>());
        ranAfterCall = true;
    };
    game.step();
    EXPECT_TRUE(ranAfterCall);
    EXPECT_TRUE(game.stateIs<StateA>());
    EXPECT_FALSE(journal.has("A.destroy"));
    game.step();
    ASSERT_TRUE(game.stateIs<StateB>());
    // The old state goes, still the current one while it does, before the new one is created.
    EXPECT_EQ(journal.lines,
              (std::vector<std::string>{"A.create", "A.destroy", "A.currentWhileDestroyed", "B.create"}));
}

TEST_F(FlxGameTest, SecondSwitchInOneFrameReplacesTheFirst) {
    auto& a = game.boot<StateA>();
    a.onUpdate = [](NamedState& s) {
        s.onUpdate = nullptr;
        FlxG::switchState(core::make<StateB>());
        FlxG::switchState(core::make<NamedState>("C"));
    };
    // By the end of three frames the switch is long done; the first state asked for was replaced
    // before it was ever created.
    game.run(3 * test::Game::kFrame);
    EXPECT_FALSE(journal.has("B.create"));
    EXPECT_TRUE(journal.has("C.create"));
}

TEST_F(FlxGameTest, ResetStateMakesAFreshInstanceOfTheSameClassAndResetGameGoesBackToTheFirst) {
    game.boot<StateA>();
    FlxG::switchState<StateB>();
    game.step();
    auto* firstB = game.state<StateB>();
    ASSERT_NE(firstB, nullptr);
    FlxG::resetState();
    game.step();
    ASSERT_TRUE(game.stateIs<StateB>());
    EXPECT_NE(game.state<StateB>(), firstB);
    // This goes by the state the game was started with, not by the one now running.
    FlxG::resetGame();
    game.step();
    EXPECT_TRUE(game.stateIs<StateA>());
}

TEST_F(FlxGameTest, SwitchCancelsTweensAndTimersAndResetsTheCameras) {
    game.boot<StateA>();
    bool timerFired = false, tweenDone = false;
    flixel::util::FlxTimer::wait(0.5, [&] { timerFired = true; });
    flixel::tweens::TweenOptions opts;
    opts.onComplete = [&](flixel::tweens::FlxTween&) { tweenDone = true; };
    flixel::tweens::FlxTween::num(0, 1, 0.5, opts);
    auto extra = core::make<flixel::FlxCamera>();
    FlxG::cameras->add(extra, false);
    FlxG::camera->flash(flixel::util::FlxColor::WHITE, 5);
    ASSERT_EQ(FlxG::cameras->list.size(), 2u);

    FlxG::switchState(core::make<StateB>());
    // The run is twice as long as the timer and the tween, so either would have finished had it
    // survived the switch. The flash of 5 seconds would also still be showing.
    game.run(1.0);
    EXPECT_FALSE(timerFired);
    EXPECT_FALSE(tweenDone);
    ASSERT_EQ(FlxG::cameras->list.size(), 1u);
    EXPECT_EQ(FlxG::cameras->defaults.size(), 1u);
    EXPECT_EQ(FlxG::camera->flashAlpha(), 0.0);
}

TEST_F(FlxGameTest, TweensAndTimersRunBeforeTheStateInTheSameFrame) {
    auto& a = game.boot<StateA>();
    int timerFrame = -1, seenInUpdate = -1;
    // Fires during the third frame from now.
    flixel::util::FlxTimer::wait(2.5 * test::Game::kFrame, [&] { timerFrame = a.updates + 1; });
    a.onUpdate = [&](NamedState& s) {
        if (timerFrame >= 0 && seenInUpdate < 0) seenInUpdate = s.updates;
    };
    game.frames(4);
    EXPECT_EQ(seenInUpdate, timerFrame);
}

TEST_F(FlxGameTest, SubstateOpenedByAKeyIsNotClosedByTheSameKey) {
    auto& a = game.boot<StateA>();
    core::Ref<CountingSub> sub = core::make<CountingSub>();
    a.onUpdate = [&](NamedState& s) {
        // The substate check keeps the parent from opening it again if the parent is updated while
        // it is open.
        if (FlxG::keys->checkStatus(ENTER, FlxInputState::JUST_PRESSED) && !s.subState()) s.openSubState(sub);
    };
    sub->onUpdate = [](CountingSub& self) {
        if (FlxG::keys->checkStatus(ENTER, FlxInputState::JUST_PRESSED)) self.close();
    };
    game.press(ENTER);
    // Opening is put off to the next frame. By then the key is held or released but no longer just
    // pressed, so the substate's own check does not close it at once.
    EXPECT_EQ(sub->updates, 0);
    EXPECT_FALSE(journal.has("sub.create"));
    game.step();
    ASSERT_EQ(a.subState(), sub.get());
    EXPECT_EQ(sub->updates, 1);
    game.run(0.5);
    EXPECT_EQ(a.subState(), sub.get());

    // A second press closes it; it is destroyed at the start of the next frame.
    game.press(ENTER);
    EXPECT_FALSE(journal.has("sub.destroy"));
    game.step();
    EXPECT_TRUE(journal.has("sub.destroy"));
    EXPECT_EQ(a.subState(), nullptr);
}

TEST_F(FlxGameTest, ParentUnderSubstateFollowsPersistentFlags) {
    struct Case {
        bool persistentUpdate, persistentDraw;
    };
    for (Case c : {Case{false, true}, Case{true, true}, Case{false, false}}) {
        auto& a = game.boot<StateA>();
        auto counter = core::make<DrawCounter>();
        a.add(counter);
        a.persistentUpdate = c.persistentUpdate;
        a.persistentDraw = c.persistentDraw;
        a.openSubState(core::make<CountingSub>());
        // The first step opens the substate, so the counts are taken after it and the five frames
        // that follow are compared with a settled state.
        game.step();
        int updates = a.updates, draws = counter->draws;
        game.frames(5);
        EXPECT_EQ(a.updates - updates, c.persistentUpdate ? 5 : 0) << c.persistentUpdate;
        EXPECT_EQ(counter->draws - draws, c.persistentDraw ? 5 : 0) << c.persistentDraw;
    }
}

TEST_F(FlxGameTest, SubstateClosingItselfInCreateIsNeverUpdated) {
    auto& a = game.boot<StateA>();
    auto sub = core::make<CountingSub>();
    bool closed = false;
    // Closing this early still runs the whole course, with the close callback and the destruction,
    // but skips the update. The parent goes on afterwards.
    sub->onCreate = [](CountingSub& self) { self.close(); };
    sub->closeCallback = [&] { closed = true; };
    a.openSubState(sub);
    game.frames(3);
    EXPECT_TRUE(journal.has("sub.create"));
    EXPECT_TRUE(closed);
    EXPECT_TRUE(journal.has("sub.destroy"));
    EXPECT_EQ(sub->updates, 0);
    EXPECT_EQ(a.subState(), nullptr);
    EXPECT_GT(a.updates, 1);
}

TEST_F(FlxGameTest, StageKeyListenerSeesTheKeyAsJustPressedButNotItsRepeats) {
    game.boot<StateA>();
    std::vector<bool> justPressed;
    auto& stage = openfl::display::Stage::current();
    stage.addEventListener(openfl::events::KeyboardEvent::KEY_DOWN, [&](openfl::events::Event& e) {
        auto& ke = static_cast<openfl::events::KeyboardEvent&>(e);
        // The key's state is read while the event is being delivered. The first press must already
        // count as just pressed there, whereas the repeat finds the key held and gives false.
        justPressed.push_back(FlxG::keys->checkStatus(ke.keyCode, FlxInputState::JUST_PRESSED));
    });
    game.hold(KEY_A);
    game.frames(3);
    game.repeat(KEY_A);
    game.step();
    EXPECT_EQ(justPressed, (std::vector<bool>{true, false}));
    EXPECT_TRUE(FlxG::keys->checkStatus(KEY_A, FlxInputState::PRESSED));
    EXPECT_FALSE(FlxG::keys->checkStatus(KEY_A, FlxInputState::JUST_PRESSED));
}

TEST_F(FlxGameTest, FocusLossTellsTheStateAndPausesTheGame) {
    auto& a = game.boot<StateA>();
    game.focusLost();
    game.step();
    // The count is taken after the step that handles the focus loss, so from here on any change
    // would mean that the game is not paused.
    int frozen = a.updates;
    game.frames(3);
    EXPECT_EQ(a.updates, frozen);
    game.focusGained();
    game.step();
    EXPECT_EQ(a.updates, frozen + 1);
    EXPECT_TRUE(journal.has("A.focusLost"));
    EXPECT_TRUE(journal.has("A.focus"));

    FlxG::autoPause = false;
    game.focusLost();
    game.frames(2);
    // One update came with the regained focus and two more from these frames, because losing focus
    // no longer pauses the game.
    EXPECT_EQ(a.updates, frozen + 3);
}

TEST_F(FlxGameTest, ElapsedIsTheFrameTimeCapped) {
    game.boot<StateA>();
    game.step(0.02);
    EXPECT_DOUBLE_EQ(FlxG::elapsed, 0.02);
    // A frame of two seconds must not reach the game as such, so elapsed stops at maxElapsed.
    game.step(2.0);
    EXPECT_DOUBLE_EQ(FlxG::elapsed, FlxG::maxElapsed);
}

TEST_F(FlxGameTest, DrawRateStaysAtOrBelowTheUpdateRate) {
    game.boot<StateA>();
    // The update rate is raised first, or the draw rate could not reach 144. Lowering it to 60
    // pulls the draw rate down with it, and a later request for 120 is cut to 60.
    FlxG::setUpdateFramerate(144);
    FlxG::setDrawFramerate(144);
    FlxG::setUpdateFramerate(60);
    EXPECT_EQ(FlxG::drawFramerate(), 60);
    FlxG::setDrawFramerate(120);
    EXPECT_EQ(FlxG::drawFramerate(), 60);
}

TEST_F(FlxGameTest, FramesAreDrawnOnlyAsOftenAsTheDrawRateAllows) {
    game.boot<StateA>();
    FlxG::setUpdateFramerate(120);
    FlxG::setDrawFramerate(60);
    const long long before = game.game().drawCount(), updatesBefore = game.game().frameCount();
    // At 120 updates and 60 draws a second every other frame is drawn, so 12 updates give 6 draws.
    game.frames(12, 1.0 / 120);
    EXPECT_EQ(game.game().frameCount() - updatesBefore, 12);
    EXPECT_EQ(game.game().drawCount() - before, 6);
    // A long frame draws once; it does not make up the missed draws afterwards.
    game.step(0.5);
    const long long afterHitch = game.game().drawCount();
    // Half a second holds 30 draw periods but gives one draw. This frame is only half a period
    // long, so it draws nothing unless the missed draws were carried over.
    game.step(1.0 / 120);
    EXPECT_EQ(game.game().drawCount(), afterHitch);
    // Equal rates draw every frame.
    FlxG::setDrawFramerate(120);
    game.frames(3, 1.0 / 120);
    EXPECT_EQ(game.game().drawCount(), afterHitch + 3);
}

namespace {
struct Transitionable : flixel::addons::transition::FlxTransitionableState {};
} // namespace

TEST_F(FlxGameTest, SkipTransitionFlagsAreConsumedByTheSwitch) {
    using flixel::addons::transition::FlxTransitionableState;
    game.boot<Transitionable>();
    FlxTransitionableState::skipNextTransIn = true;
    FlxTransitionableState::skipNextTransOut = true;
    FlxG::switchState(core::make<Transitionable>());
    // The outgoing flag is used up within the switch call itself, while the incoming one lasts
    // until the new state is created in the next step.
    EXPECT_FALSE(FlxTransitionableState::skipNextTransOut);
    game.step();
    ASSERT_TRUE(game.stateIs<Transitionable>());
    // The new state remembers that its intro was skipped, although the shared flag has been
    // cleared by then.
    EXPECT_TRUE(game.state<Transitionable>()->transInSkipped());
    EXPECT_FALSE(FlxTransitionableState::skipNextTransIn);
}

TEST_F(FlxGameTest, OutroFinishingAfterTheStateChangedIsIgnoredWithAWarning) {
    struct SlowOutro : FlxState {
        std::function<void()> pending;
        // Keeps the callback instead of calling it, which holds the switch back until the test
        // decides that the outro is over.
        void startOutro(const std::function<void()>& done) override { pending = done; }
    };
    auto& slow = game.boot<SlowOutro>();
    FlxG::switchState(core::make<StateB>());
    game.step();
    EXPECT_TRUE(game.stateIs<SlowOutro>());
    // The copy is needed because the switch destroys this state and its member with it, and the
    // callback is called once more afterwards.
    auto pending = slow.pending;
    slow.pending();
    game.step();
    ASSERT_TRUE(game.stateIs<StateB>());
    core::LogCapture log;
    pending();
    EXPECT_TRUE(log.contains("`onOutroComplete` was called after the state was switched. This will be ignored"));
}

TEST_F(FlxGameTest, MouseClickArrivesInGamePixelsThroughAScaledWindow) {
    game.boot<StateA>();
    // The window is now half the game's 1280 x 720, and the step lets the game take in the new
    // size. The click must still read as (200, 100) in game pixels.
    game.window().resize(640, 360);
    game.step();
    bool sawPress = false;
    // The press lasts for one update, so it is noted there and kept, and a later frame cannot
    // clear it.
    game.state<StateA>()->onUpdate = [&](NamedState&) { sawPress = sawPress || FlxG::mouse->justPressed(); };
    game.click(200, 100);
    EXPECT_TRUE(sawPress);
    EXPECT_EQ(FlxG::mouse->x, 200);
    EXPECT_EQ(FlxG::mouse->y, 100);
    game.step();
    EXPECT_TRUE(FlxG::mouse->justReleased());
}

TEST_F(FlxGameTest, HarnessKeepsSavesAndContentInTemporaryFolders) {
    // A copy of the path is kept, because the reset below changes the root and the two are
    // compared.
    std::string saveRoot = flixel::util::FlxSave::root();
    EXPECT_NE(saveRoot.find("zelq-test-"), std::string::npos);
    test::ContentRoot content;
    content.write("assets/data/a.txt", "x");
    EXPECT_EQ(flixel::system::ContentRoot::resolve("assets/data/a.txt"), content.file("assets/data/a.txt"));
    test::resetAll();
    EXPECT_NE(flixel::util::FlxSave::root(), saveRoot);
    // With the content root gone, the path comes back unchanged.
    EXPECT_EQ(flixel::system::ContentRoot::resolve("assets/data/a.txt"), "assets/data/a.txt");
}

TEST_F(FlxGameTest, FileDialogResultsArriveAtTheStartOfTheNextFrame) {
    game.boot<StateA>();
    auto& dialogs = static_cast<platform::ScriptedFileDialogs&>(game.game().app().fileDialogs());
    // The answer is lined up before the request, and the callback then gets it in the next step.
    dialogs.scriptSelect("charts/song.json");
    std::string chosen;
    ASSERT_TRUE(dialogs.request({}, [&](const platform::FileDialogResult& r) { chosen = r.path; }));
    EXPECT_EQ(chosen, ""); // never inside the call that asked
    game.step();
    EXPECT_EQ(chosen, "charts/song.json");
}
