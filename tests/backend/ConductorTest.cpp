/*
 * Pins down the song clock's arithmetic and its tempo map with exact numbers. Most cases turn a
 * small JSON chart into entries of bpmChangeMap through mapBPMChanges, then ask the lookups about
 * times and steps around those entries. The expected values build on a start tempo of 100, where a
 * beat lasts 600 ms and a step 150 ms. Tempo and map are static state, so a result depends on the
 * calls before it: a new mapBPMChanges replaces the map, while bpm decides what holds before the
 * first entry. Judging a note needs only a list of ratings.
 */
#include "ChartTestSupport.hpp"

#include "backend/Conductor.hpp"
#include "core/Json.hpp"
#include "core/Reflect.hpp"
#include "core/Trace.hpp"

#include <cmath>
#include <limits>

using backend::BPMChange;
using backend::ChartSong;
using backend::Conductor;
using backend::Rating;

namespace {

class ConductorTest : public charttest::ChartTest {};

// A chart from sections given as JSON text.
ChartSong chart(double bpm, const char* sections) {
    // The section text goes in unquoted, so it has to be a complete JSON array. The tempo is
    // written out whatever its value, which lets a case hand in -1 or 1e-300.
    return ChartSong(core::Json::parse(std::string("{\"bpm\":") + core::Value(bpm).toString() +
                                       ",\"notes\":" + sections + "}"));
}

// An empty window means the rating sets no limit of its own; judgeNote passes over it unless it is
// last in the list.
core::Ref<Rating> rating(const char* name, std::optional<double> window) {
    auto r = core::make<Rating>(name);
    r->hitWindow = window;
    return r;
}

} // namespace

TEST_F(ConductorTest, StartValuesGiveStepsAndBeatsAtOneHundredBeatsPerMinute) {
    EXPECT_EQ(Conductor::bpm, 100.0);
    EXPECT_EQ(Conductor::crochet, 600.0);
    EXPECT_EQ(Conductor::stepCrochet, 150.0);
    EXPECT_EQ(Conductor::songPosition, 0.0);
    EXPECT_TRUE(Conductor::bpmChangeMap.empty());
    EXPECT_EQ(Conductor::getStep(0), 0.0);
    EXPECT_EQ(Conductor::getStep(150), 1.0);
    EXPECT_EQ(Conductor::getBeat(600), 1.0);
    EXPECT_EQ(Conductor::getCrotchetAtTime(12345), 600.0);
    // The result is in milliseconds, whatever the name says: one beat at 100 is 600.
    EXPECT_EQ(Conductor::beatToSeconds(1), 600.0);
}

TEST_F(ConductorTest, SettingTheTempoDerivesBeatAndStepLengths) {
    // The assignment runs a setter that also refreshes both lengths: 60000 / 120 = 500 ms a beat,
    // and a quarter of that, 125 ms, a step.
    Conductor::bpm = 120;
    EXPECT_EQ(Conductor::bpm, 120.0);
    EXPECT_EQ(Conductor::crochet, 500.0);
    EXPECT_EQ(Conductor::stepCrochet, 125.0);
    EXPECT_EQ(Conductor::calculateCrochet(150), 400.0);

    // Scripts go through the same setter.
    const core::ClassInfo* cls = core::ClassInfo::find("backend.Conductor");
    ASSERT_NE(cls, nullptr);
    // The step length must follow a write by name too: 60000 / 200 / 4 = 75.
    core::Reflect::setProperty(core::Value(cls), "bpm", 200);
    EXPECT_EQ(Conductor::stepCrochet, 75.0);
}

TEST_F(ConductorTest, UnusableTemposKeepTheCurrentOneWithATrace) {
    Conductor::bpm = 120;
    // So slow that a beat never comes counts as unusable too.
    for (double bad : {0.0, -50.0, std::numeric_limits<double>::infinity(), std::nan(""), 1e-300, 0.999}) {
        // A fresh capture for each value, so that a trace left by an earlier one cannot satisfy
        // the check below.
        core::LogCapture log;
        Conductor::set_bpm(bad);
        EXPECT_EQ(Conductor::bpm, 120.0) << bad;
        EXPECT_EQ(Conductor::stepCrochet, 125.0) << bad;
        EXPECT_TRUE(log.contains("Ignoring the tempo")) << bad;
    }
    // 1 is still accepted while 0.999 above is not, which puts the lower limit between them. A
    // beat then lasts a full minute.
    Conductor::set_bpm(1);
    EXPECT_EQ(Conductor::crochet, 60000.0);
}

TEST_F(ConductorTest, TempoChangeStartsAtItsSection) {
    Conductor::mapBPMChanges(
        chart(100, R"([{"sectionBeats":4},{"sectionBeats":4,"changeBPM":true,"bpm":200},{}])"));
    // Only the second section asks for a change, so the empty third one adds no entry.
    ASSERT_EQ(Conductor::bpmChangeMap.size(), 1u);
    const BPMChange& c = Conductor::bpmChangeMap[0];
    // The first section has 4 beats of 4 steps, which puts the change at step 16. At the old 150
    // ms a step that is 2400 ms; only from there on does a step last 75 ms.
    EXPECT_EQ(c.stepTime, 16);
    EXPECT_EQ(c.songTime, 2400.0);
    EXPECT_EQ(c.bpm, 200.0);
    EXPECT_EQ(c.stepCrochet, 75.0);

    // 16 steps up to the change, then (3000 - 2400) / 75 = 8 more at the new length.
    EXPECT_EQ(Conductor::getStep(3000), 24.0);
    EXPECT_EQ(Conductor::getStep(2400), 16.0); // exactly at the change: already in force
    BPMChange before = Conductor::getBPMFromSeconds(2399);
    EXPECT_EQ(before.stepTime, 0);
    EXPECT_EQ(before.songTime, 0.0);
    EXPECT_EQ(before.bpm, 100.0); // the default record takes the current tempo
    EXPECT_EQ(Conductor::getBPMFromStep(16).bpm, 200.0);
    // Beat 5 is step 20, four steps past the change. The steps before it count at the old length
    // and only the rest at 75 ms, giving 2700.
    EXPECT_EQ(Conductor::beatToSeconds(5), 2400.0 + 4 * 75.0);
    EXPECT_EQ(Conductor::getCrotchetAtTime(3000), 300.0);
    EXPECT_EQ(Conductor::bpm, 100.0); // the map leaves the tempo alone
}

TEST_F(ConductorTest, FirstSectionChangeAndNegativeTimes) {
    // The chart starts at 100, so the first section's 150 is a real change and makes an entry at
    // step 0. The second section compares with the tempo then running, not with the chart's.
    Conductor::mapBPMChanges(chart(100, R"([{"changeBPM":true,"bpm":150},{"changeBPM":true,"bpm":150}])"));
    ASSERT_EQ(Conductor::bpmChangeMap.size(), 1u); // the same tempo again adds nothing
    EXPECT_EQ(Conductor::bpmChangeMap[0].stepTime, 0);
    EXPECT_EQ(Conductor::bpmChangeMap[0].songTime, 0.0);
    // The countdown runs before 0: the default record, with the current tempo.
    EXPECT_EQ(Conductor::getBPMFromSeconds(-300).bpm, 100.0);
    // Times before the first entry count with the clock's own 150 ms step, so -300 ms is step -2,
    // not a value clamped to 0.
    EXPECT_EQ(Conductor::getStep(-300), -2.0);
}

// Beats times four are rounded before they are added up, and the time of a change comes from the
// rounded steps: 2.375 beats give 10 steps and 1500 ms, not 9.5 steps and 1425 ms. A missing or
// null length counts as 4 beats.
TEST_F(ConductorTest, SectionLengthsRoundToWholeSteps) {
    struct Case {
        const char* section;
        int steps;
    } cases[] = {
        {R"({"sectionBeats":3.5})", 14},
        {R"({"sectionBeats":2.375})", 10}, // 9.5 rounds up
        {R"({})", 16},
        {R"({"sectionBeats":null})", 16},
    };
    for (const Case& c : cases) {
        std::string sections = std::string("[") + c.section + R"(,{"changeBPM":true,"bpm":200}])";
        Conductor::mapBPMChanges(chart(100, sections.c_str()));
        ASSERT_EQ(Conductor::bpmChangeMap.size(), 1u) << c.section;
        EXPECT_EQ(Conductor::bpmChangeMap[0].stepTime, c.steps) << c.section;
        EXPECT_DOUBLE_EQ(Conductor::bpmChangeMap[0].songTime, 150.0 * c.steps) << c.section;
    }
    ChartSong song = chart(100, R"([{"sectionBeats":3}])");
    EXPECT_EQ(Conductor::getSectionBeats(song, 0), 3.0);
    // An index without a section gives the default length instead of failing, so 7 is fine in a
    // chart of one section.
    EXPECT_EQ(Conductor::getSectionBeats(song, 7), 4.0); // past the last section
}

TEST_F(ConductorTest, EntriesAtTheSameTimeGiveTheLaterOne) {
    // The middle section has no length, so both changes fall on step 16 at 2400 ms. Both entries
    // stay in the map, and a lookup has to go on to the last one that matches.
    Conductor::mapBPMChanges(chart(100, R"([{},{"sectionBeats":0,"changeBPM":true,"bpm":120},
                                             {"changeBPM":true,"bpm":180}])"));
    ASSERT_EQ(Conductor::bpmChangeMap.size(), 2u);
    EXPECT_EQ(Conductor::bpmChangeMap[0].songTime, Conductor::bpmChangeMap[1].songTime);
    EXPECT_EQ(Conductor::getBPMFromSeconds(2400).bpm, 180.0);
    EXPECT_EQ(Conductor::getBPMFromStep(20).bpm, 180.0);
}

TEST_F(ConductorTest, BrokenTemposInAChartAreSkippedWithATrace) {
    core::LogCapture log;
    // No tempo in the chart: the clock's own; a section asking for 0 changes nothing.
    Conductor::mapBPMChanges(ChartSong(core::Json::parse(R"({"notes":[{},{"changeBPM":true,"bpm":0},
        {"changeBPM":true},{"changeBPM":true,"bpm":-5},{}]})")));
    EXPECT_TRUE(Conductor::bpmChangeMap.empty());
    EXPECT_TRUE(log.contains("The chart has no tempo: keeping 100"));
    EXPECT_TRUE(log.contains("Ignoring the tempo 0"));
    EXPECT_TRUE(log.contains("new BPM map BUDDY "));
    // With an empty map the whole time runs at the clock's 100: 12000 / 150 = 80.
    EXPECT_EQ(Conductor::getStep(5 * 2400), 80.0);

    log.clear();
    // The chart's -1 is refused and 100 carries on, so the change to 200 still comes after 16
    // steps of 150 ms. Sections are counted from 0 in the trace, which makes the last one section
    // 2.
    Conductor::mapBPMChanges(chart(-1, R"([{},{"changeBPM":true,"bpm":200},{"changeBPM":true,"bpm":0}])"));
    ASSERT_EQ(Conductor::bpmChangeMap.size(), 1u);
    // The trace names the tempo the map goes on with, not the clock's.
    EXPECT_TRUE(log.contains("Ignoring the tempo 0 of section 2: keeping 200"));
    EXPECT_EQ(Conductor::bpmChangeMap[0].songTime, 2400.0); // the first section ran at 100
    for (const BPMChange& c : Conductor::bpmChangeMap)
        EXPECT_TRUE(std::isfinite(c.stepCrochet));

    log.clear();
    Conductor::mapBPMChanges(
        chart(1e-300, R"([{},{"changeBPM":true,"bpm":0.5},{"changeBPM":true,"bpm":1}])"));
    EXPECT_TRUE(log.contains("Ignoring the tempo 1e-300 of the chart: keeping 100"));
    EXPECT_TRUE(log.contains("Ignoring the tempo 0.5 of section 1: keeping 100"));
    ASSERT_EQ(Conductor::bpmChangeMap.size(), 1u);
    EXPECT_EQ(Conductor::bpmChangeMap[0].bpm, 1.0);
    // The refused 0.5 leaves section 1 at 100 as well, so two sections of 2400 ms pass before the
    // tempo of 1 begins.
    EXPECT_EQ(Conductor::bpmChangeMap[0].songTime, 4800.0);
}

TEST_F(ConductorTest, RoundedStepFloorsTheMilliseconds) {
    // The time is floored, not the step: 225.7 becomes 225, and 225 / 150 = 1.5 keeps its
    // fraction. The beat is a whole number, so 1.5 / 4 becomes 0.
    EXPECT_EQ(Conductor::getStepRounded(225.7), 1.5);
    EXPECT_EQ(Conductor::getBeatRounded(225.7), 0);
    EXPECT_EQ(Conductor::getBeatRounded(600.2), 1);
}

TEST_F(ConductorTest, HugeChartNumbersKeepTheTempoMapInOrder) {
    // One section far longer than the int range, then a change: the change comes late.
    Conductor::mapBPMChanges(chart(100, R"([{"sectionBeats":1e10},{"changeBPM":true,"bpm":200}])"));
    ASSERT_EQ(Conductor::bpmChangeMap.size(), 1u);
    // 1e10 beats are 4e10 steps, too many for an int, so the step stops at the largest int. The
    // time is still worked out from the full count.
    EXPECT_EQ(Conductor::bpmChangeMap[0].stepTime, std::numeric_limits<int>::max());
    EXPECT_EQ(Conductor::bpmChangeMap[0].songTime, 4e10 * 150);
    EXPECT_EQ(Conductor::getBPMFromSeconds(1000).bpm, 100.0);

    // Two sections whose step total passes the int range; a negative length adds nothing.
    Conductor::mapBPMChanges(
        chart(100, R"([{"sectionBeats":3e8},{"sectionBeats":3e8,"changeBPM":true,"bpm":120},
        {"sectionBeats":-8,"changeBPM":true,"bpm":140},{"changeBPM":true,"bpm":160}])"));
    ASSERT_EQ(Conductor::bpmChangeMap.size(), 3u);
    // Neither value may go backwards from one entry to the next, even where the step total
    // saturates or a section has a negative length. Equal neighbours are allowed.
    for (std::size_t i = 1; i < Conductor::bpmChangeMap.size(); ++i) {
        EXPECT_GE(Conductor::bpmChangeMap[i].stepTime, Conductor::bpmChangeMap[i - 1].stepTime) << i;
        EXPECT_GE(Conductor::bpmChangeMap[i].songTime, Conductor::bpmChangeMap[i - 1].songTime) << i;
    }
    // 3e8 beats are 1.2e9 steps, which still fits. The second section doubles that to 2.4e9, past
    // the int limit of 2147483647.
    EXPECT_EQ(Conductor::bpmChangeMap[0].stepTime, 1200000000);
    EXPECT_EQ(Conductor::getBPMFromSeconds(1000).bpm, 100.0);

    // A tempo so fast that the beat count passes the int range saturates.
    Conductor::resetForTests();
    Conductor::bpm = 1e12;
    // A beat lasts 60000 / 1e12 = 6e-8 ms here, so one second holds about 1.7e10 beats.
    EXPECT_EQ(Conductor::getBeatRounded(1000), std::numeric_limits<int>::max());
}

TEST_F(ConductorTest, JudgementTakesTheFirstWindowThatHoldsTheError) {
    // The order matters, because the first window that is wide enough wins: narrow windows have to
    // come before wide ones. The limit itself counts as inside, so 45 takes the first rating and
    // 45.5 the second.
    std::vector<core::Ref<Rating>> list = {rating("sick", 45), rating("good", 90), rating("bad", 135),
                                           rating("shit", std::nullopt)};
    struct Case {
        double diff;
        const char* name;
    } cases[] = {{0, "sick"}, {45, "sick"}, {45.5, "good"}, {135, "bad"}, {135.01, "shit"}, {10000, "shit"}};
    for (const Case& c : cases)
        EXPECT_EQ(Conductor::judgeNote(list, c.diff)->name, c.name) << c.diff;

    // An unset window is skipped; the last is never consulted.
    list[0]->hitWindow.reset();
    list[3]->hitWindow = 1;
    // An error of 10 would have fitted the first rating, but without a window it is passed over.
    // At 500 no window fits and the last rating is the answer, although its own window is now 1.
    EXPECT_EQ(Conductor::judgeNote(list, 10)->name, "good");
    EXPECT_EQ(Conductor::judgeNote(list, 500)->name, "shit");

    EXPECT_EQ(Conductor::judgeNote({rating("only", 1)}, 999)->name, "only");
    // An empty list has no last rating to fall back on, so the result is null.
    EXPECT_EQ(Conductor::judgeNote({}, 0), nullptr);
}

TEST_F(ConductorTest, ScriptsEditTheTempoMapInPlace) {
    Conductor::mapBPMChanges(chart(100, R"([{},{"changeBPM":true,"bpm":200}])"));
    core::Value cls = core::Type::resolveClass("backend.Conductor");
    core::Value map = core::Reflect::getProperty(cls, "bpmChangeMap");
    ASSERT_EQ(map.length(), 1);
    // Tempo and step length are separate fields of an entry and neither derives the other on a
    // write. getStep works with stepCrochet, so a script has to set both.
    map.at(0).set("bpm", 50);
    map.at(0).set("stepCrochet", 300);
    EXPECT_EQ(Conductor::bpmChangeMap[0].bpm, 50.0);
    EXPECT_EQ(Conductor::getStep(2400 + 600), 18.0); // 16 steps, then two of 300 ms

    // A change a script pushes takes part in lookups; assigning a whole list replaces the map.
    map.push(core::Value::object({{"stepTime", 32}, {"songTime", 6000}, {"bpm", 300}, {"stepCrochet", 50}}));
    EXPECT_EQ(Conductor::getBPMFromSeconds(6100).bpm, 300.0);
    core::Value mine = core::Value::array();
    core::Reflect::setProperty(cls, "bpmChangeMap", mine);
    // The assigned list is empty, so the lookup falls back to the clock's 100.
    EXPECT_EQ(Conductor::getBPMFromSeconds(6100).bpm, 100.0);
    // The push comes after the assignment and still takes effect, since the map in force and the
    // script's list are one and the same: 250 / 125 = 2 steps.
    mine.push(core::Value::object({{"stepTime", 0}, {"songTime", 0}, {"bpm", 120}, {"stepCrochet", 125}}));
    EXPECT_EQ(Conductor::getStep(250), 2.0);
    // A song load puts a new list in place; the one the script holds keeps its own change.
    Conductor::mapBPMChanges(chart(100, R"([{},{"changeBPM":true,"bpm":200}])"));
    EXPECT_EQ(mine.length(), 1);
    EXPECT_EQ(mine.at(0).get("bpm"), core::Value(120));
    const core::Value fresh = core::Reflect::getProperty(cls, "bpmChangeMap");
    EXPECT_FALSE(fresh == mine);
    ASSERT_EQ(fresh.length(), 1);
    EXPECT_EQ(fresh.at(0).get("bpm"), core::Value(200.0));
}
