/*
 * Checks how a song position in milliseconds becomes step, beat and section counters, and which
 * hooks those counters raise. A table of cases sets the tempo map, note offset and chart as
 * globals, then drives a recording screen or substate frame by frame through the song clock. Later
 * tests boot a running game to see the counters and hooks passed on to stage objects, reached by
 * name through reflection, and mixed with substate updates. Much of the state is static, so the
 * harness resets have to separate one test from the next.
 */
#include "backend/ShellFixture.hpp"

#include "backend/BaseStage.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/MusicBeatState.hpp"
#include "backend/MusicBeatSubstate.hpp"
#include "backend/SaveVariables.hpp"
#include "backend/Conductor.hpp"
#include "states/PlayState.hpp"

#include "flixel/addons/transition/FlxTransitionableState.hpp"
#include "flixel/util/FlxSave.hpp"

#include "core/Reflect.hpp"
#include "core/Trace.hpp"

#include "support/Game.hpp"
#include "support/Reset.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using backend::BeatCounters;
using backend::Conductor;

// Works over either base class, so the same recording serves screens and substates. Each override
// logs before calling the base, so a hook that the base raises in turn is listed after the one
// that caused it. Members of the dependent base need `this->` to be found.
template <class Base> struct Recorder : Base {
    std::vector<std::string> hooks;
    void stepHit() override {
        hooks.push_back("step " + std::to_string(this->curStep));
        Base::stepHit();
    }
    void beatHit() override {
        hooks.push_back("beat " + std::to_string(this->curBeat));
        Base::beatHit();
    }
    void sectionHit() override {
        hooks.push_back("section " + std::to_string(this->curSection));
        Base::sectionHit();
    }
    // One frame at this song position; the hooks of that frame.
    std::vector<std::string> at(double positionMs) {
        // Dropping earlier entries makes the result describe a single frame, while the counters
        // themselves carry over from the frame before.
        hooks.clear();
        Conductor::songPosition = positionMs;
        // Zero elapsed time is enough, because the counters follow the song position and not the
        // frame's duration.
        this->update(0);
        return hooks;
    }
};

// Plays two parts: as a song position it is bad input, and inside an Entry it marks a section
// object without `sectionBeats`.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// A section entry: beats, a missing `sectionBeats` (NaN here), or no entry at all (nullopt).
using Entry = std::optional<double>;

// One row of the table. The fields from `chart` on have defaults, so rows without a chart, offset
// or tempo change can stop early.
struct Case {
    const char* name;
    std::vector<double> positions; // one frame each; checks are after the last
    int step;
    // The unfloored step, which keeps the fraction: 15.6 here goes with 15 in `step`. It may be
    // infinite where `step` is held at the limit.
    double decStep;
    int beat;
    // Hooks of the last frame alone, in firing order. Negative steps raise none, and neither does
    // a frame whose step did not change.
    std::vector<std::string> lastHooks;
    // With a chart:
    std::optional<std::vector<Entry>> chart = std::nullopt;
    int section = 0;
    // The step at which the current section ends. With four-beat sections, step 40 lies in section
    // 2 and gives 16 * 3 = 48.
    int stepsToDo = 0;
    // Milliseconds taken off the position before dividing: (250 - 100) / 150 = 1.0.
    int noteOffset = 0;
    // Each entry gives the step and time of the change, the tempo and the step length, so {16,
    // 2400, 200, 75} starts at step 16 with 60000 / 200 / 4 = 75 ms steps.
    std::vector<backend::BPMChange> tempoMap = {};
};

std::vector<Entry> sections(int count, double beats = 4) { return std::vector<Entry>(count, Entry(beats)); }

// Turns each entry into one of three shapes: a null section, an object without `sectionBeats`, or
// an object holding the beat count. A chart therefore can have gaps as well as incomplete
// sections.
backend::ChartSong chart(const std::vector<Entry>& entries) {
    std::vector<core::Value> notes;
    for (const Entry& e : entries) {
        // Emptiness is tested before the value is read, and NaN needs `isnan` because it compares
        // unequal even to itself.
        if (!e)
            notes.emplace_back();
        else if (std::isnan(*e))
            notes.push_back(core::Value::object({{"mustHitSection", true}}));
        else
            notes.push_back(core::Value::object({{"sectionBeats", *e}}));
    }
    return backend::ChartSong(core::Value::object({{"notes", core::Value::array(std::move(notes))}}));
}

// Without a tempo map a step lasts 150 ms, so 6000 ms is step 40 and beat 10. Odd lengths of 3.5,
// 2.375 and 4 beats end at steps 14, 24 and 40, since 9.5 rounds up to 10. In the tempo change
// row, the raw 2420 is past 2400 and selects the change, yet the offset then gives 16 + (2420 - 50
// - 2400) / 75 = 15.6. One two-beat section followed by implied 16-step ones ends at 8, 24, 40 and
// 56, which puts step 50 in section 3.
const Case kCases[] = {
    {"negative position", {-300}, -2, -2, -1, {}},
    {"first step fires only the step", {150}, 1, 1, 0, {"step 1"}},
    {"fourth step fires the beat", {450, 600}, 4, 4, 1, {"step 4", "beat 1"}},
    {"skipped steps are not replayed", {300, 1350}, 9, 9, 2, {"step 9"}},
    {"reaching a section", {2250, 2400}, 16, 16, 4, {"step 16", "beat 4", "section 1"}, sections(4), 1, 32},
    {"jump over two sections", {1500, 6000}, 40, 40, 10, {"step 40", "beat 10", "section 1", "section 2"},
     sections(4), 2, 48},
    {"first frame far into the song", {6000}, 40, 40, 10, {"step 40", "beat 10", "section 1", "section 2"},
     sections(4), 2, 48},
    {"going back recomputes without a hook", {6000, 3000}, 20, 20, 5, {"step 20", "beat 5"}, sections(4), 1, 32},
    {"past the last section counts 16 steps", {7500}, 50, 50, 12, {"step 50", "section 1", "section 2", "section 3"},
     sections(1, 2), 3, 56},
    {"a missing entry is skipped going back", {7500, 6000}, 40, 40, 10, {"step 40", "beat 10"},
     std::vector<Entry>{Entry(4), std::nullopt}, 1, 16},
    {"missing sectionBeats counts 4 beats", {2400}, 16, 16, 4, {"step 16", "beat 4", "section 1"},
     std::vector<Entry>{Entry(kNaN), Entry(kNaN)}, 1, 32},
    {"odd section lengths", {150 * 14, 150 * 24}, 24, 24, 6, {"step 24", "beat 6", "section 2"},
     std::vector<Entry>{Entry(3.5), Entry(2.375), Entry(4)}, 2, 40},
    {"note offset inside the formula", {250}, 1, 1.0, 0, {"step 1"}, std::nullopt, 0, 0, 100},
    {"tempo change chosen by the raw position", {2420}, 15, 15.6, 3, {"step 15"}, std::nullopt, 0, 0, 50,
     {{16, 2400, 200, 75}}},
    {"a tempo of zero holds the step", {300}, 0, 0, 0, {}, std::nullopt, 0, 0, 0, {{0, 0, 0, kInf}}},
    {"a zero step length is held at the limit", {300}, BeatCounters::kStepLimit, kInf, BeatCounters::kStepLimit / 4,
     {"step " + std::to_string(BeatCounters::kStepLimit), "beat " + std::to_string(BeatCounters::kStepLimit / 4)},
     std::nullopt, 0, 0, 0, {{0, 0, 100, 0}}},
    {"a position that is not a number changes nothing", {300, kNaN}, 2, 2, 0, {}},
    {"an infinite position is held at the limit", {kInf}, BeatCounters::kStepLimit, kInf,
     BeatCounters::kStepLimit / 4, {"step " + std::to_string(BeatCounters::kStepLimit), "beat " +
                                                      std::to_string(BeatCounters::kStepLimit / 4)}},
    {"minus infinity is held at the limit", {-kInf}, -BeatCounters::kStepLimit, -kInf,
     -BeatCounters::kStepLimit / 4, {}},
};

// Typed fixture, instantiated once for the screen base and once for the substate base, so both
// must count alike.
template <class T> class BeatCounting : public ::testing::Test {
protected:
    void SetUp() override { test::resetAll(); }
    void TearDown() override { test::resetAll(); }

    // Assigns all three globals for each row, including the empty ones. The rows share one test
    // body with no reset between them, so a skipped assignment would leak the previous row's
    // chart, offset or tempo.
    void load(const Case& c) {
        backend::ClientPrefs::data->noteOffset = c.noteOffset;
        Conductor::bpmChangeMap = c.tempoMap;
        states::PlayState::SONG = c.chart ? chart(*c.chart) : backend::ChartSong();
    }
};

using Bases = ::testing::Types<backend::MusicBeatState, backend::MusicBeatSubstate>;
TYPED_TEST_SUITE(BeatCounting, Bases);

TYPED_TEST(BeatCounting, StepsBeatsAndSectionsFollowTheSongClock) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        this->load(c);
        // A new counter for each row starts at step 0, so going back in time happens only within a
        // row's own positions.
        auto counter = core::make<Recorder<TypeParam>>();
        std::vector<std::string> last;
        // Earlier frames only set up the counters; their hooks are overwritten. For {450, 600} the
        // first frame reaches step 3, and the second crosses into step 4 and beat 1.
        for (double p : c.positions) last = counter->at(p);
        EXPECT_EQ(counter->curStep, c.step);
        // Infinities need exact equality, because the difference of two equal infinities is NaN
        // and would not pass a tolerance check.
        if (std::isinf(c.decStep))
            EXPECT_EQ(counter->curDecStep, c.decStep);
        else
            EXPECT_NEAR(counter->curDecStep, c.decStep, 1e-9);
        EXPECT_EQ(counter->curBeat, c.beat);
        // A quarter of an infinity is the same infinity, so the expected step value also serves
        // for the beat.
        if (std::isinf(c.decStep))
            EXPECT_EQ(counter->curDecBeat, c.decStep);
        else
            EXPECT_NEAR(counter->curDecBeat, counter->curDecStep * 0.25, 1e-9);
        EXPECT_EQ(last, c.lastHooks);
        EXPECT_EQ(counter->curSection, c.section);
        if (c.chart) {
            EXPECT_EQ(counter->stepsToDo, c.stepsToDo);
        }
    }
}

// Step 40 would be in section 2 of a four-beat chart, but with no chart loaded the section
// bookkeeping stays at zero.
TYPED_TEST(BeatCounting, NoChartLeavesTheSectionAloneAndCountsFourBeats) {
    auto counter = core::make<Recorder<TypeParam>>();
    counter->at(6000);
    EXPECT_EQ(counter->curSection, 0);
    EXPECT_EQ(counter->stepsToDo, 0);
    EXPECT_EQ(counter->getBeatsOnSection(), 4);
}

// Four steps to a beat, rounded: 2.375 beats are 9.5 steps and become 10. Negative lengths give 0,
// NaN falls back to four beats, and infinity is capped at the limit.
TEST(BeatCounters, SectionStepCountsRoundHalvesUp) {
    struct Row {
        double beats;
        int steps;
    };
    const Row rows[] = {{4, 16}, {3.5, 14}, {2.375, 10}, {0, 0}, {-2, 0}, {kNaN, 16},
                        {kInf, BeatCounters::kStepLimit}};
    for (const Row& r : rows) EXPECT_EQ(BeatCounters::stepsForBeats(r.beats), r.steps) << r.beats;
}

// Rounds towards minus infinity, so -0.5 becomes -1 and not 0. Values beyond the limit are clamped
// on both sides, and NaN yields an empty optional, which lets the caller leave its counters alone.
TEST(BeatCounters, FloorToStepIsDefinedForEveryDouble) {
    EXPECT_EQ(BeatCounters::floorToStep(-0.5), -1);
    EXPECT_EQ(BeatCounters::floorToStep(2.999), 2);
    EXPECT_EQ(BeatCounters::floorToStep(1e300), BeatCounters::kStepLimit);
    EXPECT_EQ(BeatCounters::floorToStep(-1e300), -BeatCounters::kStepLimit);
    EXPECT_EQ(BeatCounters::floorToStep(-kInf), -BeatCounters::kStepLimit);
    EXPECT_FALSE(BeatCounters::floorToStep(kNaN).has_value());
}

// ---- screens and substates in a running game ----------------------------------

struct LoggingStage : backend::BaseStage {
    // The log is borrowed and shared between stages, which is what lets a test see their relative
    // order.
    LoggingStage(std::vector<std::string>* log, std::string name) : log(log), name(std::move(name)) {}
    std::vector<std::string>* log;
    std::string name;
    void create() override { log->push_back(name + " create"); }
    void stepHit() override { log->push_back(name + " step " + std::to_string(curStep)); }
    void beatHit() override { log->push_back(name + " beat " + std::to_string(curBeat)); }
    void sectionHit() override { log->push_back(name + " section " + std::to_string(curSection)); }
};

struct Screen : Recorder<backend::MusicBeatState> {};

class BeatScreen : public ::testing::Test {
protected:
    void SetUp() override {
        // Set ahead of the boot, since the boot is what brings the screen up.
        flixel::addons::transition::FlxTransitionableState::skipNextTransOut = true;
        screen = &game.boot<Screen>();
    }
    // The game holds the booted screen; the pointer below merely refers to it.
    test::Game game;
    Screen* screen = nullptr;
};

TEST_F(BeatScreen, StageObjectsGetTheCountersBeforeTheirHooksInListOrder) {
    std::vector<std::string> log;
    backend::BaseStage::add<LoggingStage>(&log, "A");
    backend::BaseStage::add<LoggingStage>(&log, "B");
    states::PlayState::SONG = chart(sections(2));
    // 2400 / 150 = step 16, which is also beat 4 and the end of the first 16-step section, so one
    // frame raises all three hooks. Each kind reaches both stages before the next kind starts, and
    // the logged numbers show that the stages already hold the new counters.
    Conductor::songPosition = 2400;
    game.step();
    EXPECT_EQ(log, (std::vector<std::string>{"A create", "B create", "A step 16", "B step 16", "A beat 4", "B beat 4",
                                             "A section 1", "B section 1"}));
    EXPECT_EQ(screen->stages.size(), 2u);
}

TEST_F(BeatScreen, InactiveStageObjectsAreSkipped) {
    std::vector<std::string> log;
    auto a = backend::BaseStage::add<LoggingStage>(&log, "A");
    backend::BaseStage::add<LoggingStage>(&log, "B");
    a->active = false;
    // Removes the "create" lines that adding the stages has already logged.
    log.clear();
    Conductor::songPosition = 150;
    game.step();
    EXPECT_EQ(log, (std::vector<std::string>{"B step 1"}));
}

TEST_F(BeatScreen, ScriptsReachTheStagesAndTheCountingByName) {
    using core::Reflect;
    std::vector<std::string> log;
    auto stage = backend::BaseStage::add<LoggingStage>(&log, "A");
    const core::Value self{core::Ref<Screen>(screen)};
    EXPECT_EQ(Reflect::getProperty(self, "stages").length(), 1);
    int visited = 0;
    // Counts the non-null stages handed to it; the reference capture is valid because the call
    // happens within this test.
    const core::Value visit = core::Value::function([&visited](core::Args args) -> core::Value {
        if (!args.empty() && !args[0].isNull()) ++visited;
        return {};
    });
    Reflect::invoke(self, "stagesFunc", core::Args(&visit, 1));
    EXPECT_EQ(visited, 1);
    log.clear();
    // No frame has run yet, so the stage still reports step 0.
    Reflect::invoke(core::Value(stage), "stepHit", {});
    EXPECT_EQ(log, (std::vector<std::string>{"A step 0"}));

    auto sub = core::make<backend::MusicBeatSubstate>();
    Conductor::songPosition = 600;
    // The substate was never opened, so its counters move only through these named calls. The step
    // comes first because the beat is worked out from it: 600 / 150 = 4, then 4 / 4 = 1.
    Reflect::invoke(core::Value(sub), "updateCurStep", {});
    Reflect::invoke(core::Value(sub), "updateBeat", {});
    EXPECT_EQ(sub->curStep, 4);
    EXPECT_EQ(sub->curBeat, 1);
}

// Runs outside the screen fixture, so the reset leaves no current screen to attach to. The empty
// log shows that `create` is not called on a rejected stage.
TEST(BaseStage, WithoutAScreenItWarnsAndIsDestroyed) {
    test::resetAll();
    core::LogCapture capture;
    std::vector<std::string> log;
    auto stage = backend::BaseStage::add<LoggingStage>(&log, "A");
    EXPECT_TRUE(capture.contains("Invalid state for the stage added!"));
    EXPECT_TRUE(stage->isDestroyed());
    EXPECT_TRUE(log.empty());
}

TEST_F(BeatScreen, FullscreenFlagIsMirroredIntoTheMainSaveEveryFrame) {
    flixel::FlxG::save->data = core::Value::object();
    flixel::FlxG::setFullscreen(true);
    game.step();
    EXPECT_EQ(flixel::FlxG::save->data.get("fullscreen"), core::Value(true));
    flixel::FlxG::setFullscreen(false);
    game.step();
    EXPECT_EQ(flixel::FlxG::save->data.get("fullscreen"), core::Value(false));
}

struct OpenSub : Recorder<backend::MusicBeatSubstate> {};

TEST_F(BeatScreen, TimeOnScreenCountsScreenAndSubstateFrames) {
    using backend::MusicBeatState;
    // The total is static and may already hold time from the boot, so the checks use differences
    // from this value.
    const double start = MusicBeatState::timePassedOnState;
    game.step(0.05);
    EXPECT_NEAR(MusicBeatState::timePassedOnState - start, 0.05, 1e-6);

    auto sub = core::make<OpenSub>();
    screen->openSubState(sub);
    game.step(0.05); // the substate opens and updates; the screen under it does not
    EXPECT_NEAR(MusicBeatState::timePassedOnState - start, 0.10, 1e-6);

    screen->persistentUpdate = true;
    game.step(0.05); // both update: the time is added twice
    EXPECT_NEAR(MusicBeatState::timePassedOnState - start, 0.20, 1e-6);

    sub->persistentUpdate = true;
    game.step(0.05); // the substate's own frames no longer count
    EXPECT_NEAR(MusicBeatState::timePassedOnState - start, 0.25, 1e-6);
}

// A plain FlxState is running, so the typed lookup throws instead of returning a screen of the
// wrong type.
TEST(MusicBeatState, GetStateRefusesAScreenOfAnotherKind) {
    test::Game game;
    game.boot<flixel::FlxState>();
    EXPECT_THROW(backend::MusicBeatState::getState(), core::Error);
}

} // namespace
