/*
 * Checks how a Bar turns a polled value into a percent, and that percent into the clip rectangles
 * of its two parts. The tests build bars over a generated frame image, drive them with update or
 * set_percent, and read back the clips, the centre and the colours. A subclass counts layouts by
 * overriding the layout step. Some steps go through reflection, as scripts do, and must reach the
 * same state as direct calls.
 */
#include "objects/Bar.hpp"
#include "objects/StageObjectTestSupport.hpp"

#include "core/Reflect.hpp"
#include "flixel/FlxState.hpp"

#include <cmath>
#include <limits>

using flixel::util::FlxColor;
using objects::Bar;

namespace {

class BarTest : public stageobjecttest::StageObjectTest {
  protected:
    void SetUp() override {
        // The size fixes the numbers used below: a border of 3 on each side leaves 600 - 6 = 594
        // by 20 - 6 = 14 for the fill.
        png("mods/images/healthBar.png", 600, 20);
        game.boot<flixel::FlxState>();
    }
};

// Counts layouts, to show which changes lay the bar out again.
class CountingBar : public Bar {
  public:
    using Bar::Bar;
    int layouts = 0;
    // Counts first, then runs the real layout, so the bar behaves as usual. A call made while
    // Bar's own constructor runs does not reach this override and is not counted.
    void updateBar() override {
        ++layouts;
        Bar::updateBar();
    }
};

// The clip is relative to the part, not to the world. ASSERT_TRUE keeps a missing clip from being
// dereferenced, but it leaves only this helper; the calling test goes on.
void expectClip(const flixel::FlxSprite& part, double x, double y, double w, double h) {
    ASSERT_TRUE(part.get_clipRect());
    EXPECT_DOUBLE_EQ(part.get_clipRect()->x, x);
    EXPECT_DOUBLE_EQ(part.get_clipRect()->y, y);
    EXPECT_DOUBLE_EQ(part.get_clipRect()->width, w);
    EXPECT_DOUBLE_EQ(part.get_clipRect()->height, h);
}

TEST_F(BarTest, AFreshBarIsAllRightPartInsideItsFrame) {
    auto bar = core::make<Bar>(10, 20);
    EXPECT_EQ(bar->get_percent(), 0);
    EXPECT_EQ(bar->get_barWidth(), 594);
    EXPECT_EQ(bar->get_barHeight(), 14);
    for (const auto& part : {bar->leftBar, bar->rightBar}) {
        EXPECT_EQ(part->width, 600);
        EXPECT_EQ(part->height, 20);
        EXPECT_EQ(part->x, 10);
        EXPECT_EQ(part->y, 20);
    }
    expectClip(*bar->leftBar, 3, 3, 0, 14);
    expectClip(*bar->rightBar, 3, 3, 594, 14);
    EXPECT_EQ(bar->rightBar->get_color(), FlxColor::BLACK);
    EXPECT_DOUBLE_EQ(bar->barCenter, 10 + 3);
    // The frame is drawn last, over both parts.
    ASSERT_EQ(bar->length(), 3);
    EXPECT_EQ(bar->members()[0], bar->leftBar);
    EXPECT_EQ(bar->members()[1], bar->rightBar);
    EXPECT_EQ(bar->members()[2], bar->bg);
}

TEST_F(BarTest, TheValueIsMappedFromTheBoundsOntoPercent) {
    struct Case {
        double min, max;
        core::Value value;
        double percent;
    } cases[] = {
        {0, 2, 1, 50},
        {0, 2, 2, 100},
        {0, 2, 7, 100},
        {0, 2, -3, 0},
        {-1, 1, 0.5, 75},
        {0, 2, core::Value(), 0},
        {0, 2, std::numeric_limits<double>::quiet_NaN(), 0},
        // Bounds that hold no range (scripts can set them): nothing to divide by.
        {1, 1, 1, 0},
        {2, 0, 1, 0},
    };
    for (const Case& c : cases) {
        core::Value v = c.value;
        auto bar = core::make<Bar>(
            0, 0, "healthBar", [v] { return v; }, c.min, c.max);
        // A start other than 0 proves that update wrote the result: a fresh bar is already at 0,
        // so the rows expecting 0 would otherwise pass without any work done.
        bar->set_percent(33);
        bar->update(0);
        // For 0.5 in -1..1 this is (0.5 + 1) / 2 * 100 = 75; in 0..2 a 7 is held at 100 and a -3
        // at 0.
        EXPECT_DOUBLE_EQ(bar->get_percent(), c.percent)
            << c.min << ".." << c.max << " value " << v.toString();
        EXPECT_FALSE(std::isnan(bar->barCenter));
    }
}

TEST_F(BarTest, HalfFullPutsTheCentreInTheMiddleOfTheInnerArea) {
    auto bar = core::make<Bar>(
        40, 5, "healthBar", [] { return core::Value(1); }, 0, 2);
    bar->update(0);
    // In world coordinates, unlike the clips: 40 + 3 + 297 = 340.
    EXPECT_DOUBLE_EQ(bar->barCenter, bar->bg->x + 3 + 594 / 2.0);
    expectClip(*bar->leftBar, 3, 3, 297, 14);
    expectClip(*bar->rightBar, 3 + 297, 3, 297, 14);

    // Growing from the right, the left part shrinks as the value grows.
    bar->set_leftToRight(false);
    // The left part gets 594 * (1 - 0.25) = 445.5, kept as a fraction. No update follows, so the
    // polled 50 percent does not replace the 25.
    bar->set_percent(25);
    expectClip(*bar->leftBar, 3, 3, 594 * 0.75, 14);
    EXPECT_DOUBLE_EQ(bar->barCenter, bar->bg->x + 3 + 594 * 0.75);
}

TEST_F(BarTest, OnlyAChangedPercentLaysTheBarOutAgain) {
    double health = 1;
    auto bar = core::make<CountingBar>(
        0, 0, "healthBar", [&health] { return core::Value(health); }, 0, 2);
    bar->update(0);
    // The baseline is taken after the first update, which moves the percent from 0 to 50 and so
    // lays the bar out itself.
    const int afterFirst = bar->layouts;
    bar->update(0);
    bar->update(0);
    // Health 1 in 0..2 is already 50 percent, so this is no change.
    bar->set_percent(50);
    EXPECT_EQ(bar->layouts, afterFirst);

    health = 1.5;
    bar->update(0);
    EXPECT_EQ(bar->layouts, afterFirst + 1);

    bar->set_leftToRight(true);
    bar->set_leftToRight(true);
    // One layout came from the new health; the direction setter adds one per call, even when the
    // value repeats.
    EXPECT_EQ(bar->layouts, afterFirst + 3);
}

TEST_F(BarTest, SetColorsLeavesAnAbsentColourAlone) {
    auto bar = core::make<Bar>();
    bar->setColors(FlxColor::RED, FlxColor::BLUE);
    bar->setColors(std::nullopt, FlxColor::GREEN);
    EXPECT_EQ(bar->leftBar->get_color(), FlxColor::RED);
    EXPECT_EQ(bar->rightBar->get_color(), FlxColor::GREEN);

    // Scripts pass null the same way.
    core::Value self(bar);
    // The colour does not fit a positive int, so it travels as the negative int with the same
    // bits.
    core::Value args[] = {core::Value(), core::Value(static_cast<int>(0xFFFFFF00u))};
    core::Reflect::invoke(self, "setColors", core::Args(args, 2));
    EXPECT_EQ(bar->leftBar->get_color(), FlxColor::RED);
    EXPECT_EQ(bar->rightBar->get_color(), FlxColor(0xFFFFFF00u));
}

TEST_F(BarTest, ADisabledBarKeepsItsPercent) {
    double value = 0.5;
    auto bar = core::make<Bar>(0, 0, "healthBar", [&value] { return core::Value(value); });
    bar->update(0);
    EXPECT_DOUBLE_EQ(bar->get_percent(), 50);
    bar->enabled = false;
    value = 1;
    // Were the value still polled, 1 would give 100.
    bar->update(0);
    EXPECT_DOUBLE_EQ(bar->get_percent(), 50);
}

TEST_F(BarTest, ScriptsBuildABarWithTheDefaultsAndChangeItsBoundsInPlace) {
    const core::ClassInfo* cls = core::ClassInfo::find("objects.Bar");
    ASSERT_TRUE(cls);
    core::Value made = cls->construct({});
    auto bar = made.instance<Bar>();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->get_barWidth(), 594);
    EXPECT_EQ(bar->bounds.get("max").toFloat(), 1);

    core::Reflect::setProperty(made, "valueFunction",
                               core::Value::function([](core::Args) { return core::Value(3); }));
    // The edit goes into the bar's own bounds object, so no setter runs. The next update gives 3 /
    // 4 * 100 = 75; with the old max of 1 it would be held at 100.
    core::Reflect::getProperty(made, "bounds").set("max", 4);
    bar->update(0);
    EXPECT_DOUBLE_EQ(bar->get_percent(), 75);
}

} // namespace
