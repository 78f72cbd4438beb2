/*
 * Drives a checkbox sprite through value changes, frame updates and ended animations, and checks
 * which animation shows and which drawing offset goes with it. The fixture's two helpers reduce a
 * box to an animation name and an x/y pair, so a table of steps can compare both. A change of
 * value starts a transition, and the end of that transition, reached by finish() or by enough
 * updates, brings the resting look. Later tests have the box follow another sprite, or spoil its
 * art on disk before building it.
 */
#include "objects/CheckboxThingie.hpp"
#include "core/FileSystem.hpp"
#include "objects/SpriteFontFixture.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

using objects::CheckboxThingie;

namespace {

class CheckboxThingieTest : public spritefont::SpriteFontTest {
  protected:
    // curAnim is tested first, so the name is asked for only while an animation is current; a box
    // whose atlas lacks the animations has none.
    static std::string anim(const CheckboxThingie& box) {
        return box.animation()->curAnim ? box.animation()->get_name() : "";
    }
    static std::pair<double, double> offset(const CheckboxThingie& box) {
        return {box.offset->x, box.offset->y};
    }
};

TEST_F(CheckboxThingieTest, TicksAndUnticksThroughItsFourLooks) {
    enum Action { SetTrue, SetFalse, EndAnimation };
    struct Step {
        Action action;
        const char* anim;
        std::pair<double, double> offset;
    };
    // One box lives through the whole table, so the order of the rows matters. Steps 12 and 13
    // turn the value while a transition still runs; rows that repeat a value or finish a resting
    // look expect no change.
    const Step steps[] = {
        {SetFalse, "unchecked", {0, 2}},    {EndAnimation, "unchecked", {0, 2}},
        {SetTrue, "checking", {34, 25}},    {SetTrue, "checking", {34, 25}},
        {EndAnimation, "checked", {3, 12}}, {SetTrue, "checked", {3, 12}},
        {EndAnimation, "checked", {3, 12}}, {SetFalse, "unchecking", {25, 28}},
        {SetFalse, "unchecking", {25, 28}}, {EndAnimation, "unchecked", {0, 2}},
        {SetTrue, "checking", {34, 25}},    {SetFalse, "unchecking", {25, 28}},
        {SetTrue, "checking", {34, 25}},    {EndAnimation, "checked", {3, 12}},
    };
    CheckboxThingie box(0, 0, false);
    EXPECT_EQ(anim(box), "unchecked");
    EXPECT_EQ(offset(box), (std::pair<double, double>{0, 2}));
    int i = 0;
    for (const Step& s : steps) {
        // Counted before the checks, so failure messages number the steps from 1.
        ++i;
        if (s.action == EndAnimation)
            box.animation()->finish();
        else
            box.set_daValue(s.action == SetTrue);
        EXPECT_EQ(anim(box), s.anim) << "step " << i;
        EXPECT_EQ(offset(box), s.offset) << "step " << i;
    }
}

TEST_F(CheckboxThingieTest, ATransitionRestartsOnlyWhenTheValueTurns) {
    CheckboxThingie box;
    box.set_daValue(true);
    // One 24th of a second moves the tick on by one frame, so a restart would show as frame 0
    // below.
    box.update(1.0f / 24);
    ASSERT_EQ(box.animation()->curAnim->get_curFrame(), 1);
    box.set_daValue(true); // the same value again: the tick runs on
    EXPECT_EQ(box.animation()->curAnim->get_curFrame(), 1);

    box.animation()->finish();
    box.set_daValue(false);
    box.update(1.0f / 24);
    box.set_daValue(true); // mid-untick: the tick starts from its first frame
    EXPECT_EQ(anim(box), "checking");
    EXPECT_EQ(box.animation()->curAnim->get_curFrame(), 0);
    // Ten frames' time lets the tick run out by itself, so here the resting look comes through
    // update() and not through finish().
    for (int f = 0; f < 10; ++f)
        box.update(1.0f / 24);
    EXPECT_EQ(anim(box), "checked");
    EXPECT_EQ(offset(box), (std::pair<double, double>{3, 12}));
}

TEST_F(CheckboxThingieTest, MadeTickedItRestsTickedAtOnce) {
    CheckboxThingie box(5, 6, true);
    EXPECT_EQ(anim(box), "checked");
    EXPECT_EQ(offset(box), (std::pair<double, double>{3, 12}));
    EXPECT_TRUE(box.get_daValue());
    EXPECT_EQ(box.width, 90); // 0.9 of the 100-pixel frame
    EXPECT_EQ(box.x, 5);
}

TEST_F(CheckboxThingieTest, FollowsItsRowAndCopiesItsAlpha) {
    auto row = core::make<flixel::FlxSprite>(200, 100);
    row->set_alpha(0.4);
    CheckboxThingie box(5, 6);
    box.sprTracker = row;
    box.update(1.0f / 60);
    // The followed sprite is at 200, 100: the box goes 130 to its left and 30 down.
    EXPECT_EQ(box.x, 70);
    EXPECT_EQ(box.y, 130);
    EXPECT_DOUBLE_EQ(box.get_alpha(), 0.4);

    CheckboxThingie ownAlpha;
    ownAlpha.sprTracker = row;
    ownAlpha.copyAlpha = false;
    ownAlpha.offsetX = -20;
    ownAlpha.offsetY = -52;
    ownAlpha.update(1.0f / 60);
    // The offsets are added to the followed place: 70 - 20 = 50 and 130 - 52 = 78.
    EXPECT_EQ(ownAlpha.x, 50);
    EXPECT_EQ(ownAlpha.y, 78);
    EXPECT_EQ(ownAlpha.get_alpha(), 1);

    CheckboxThingie alone(5, 6);
    alone.set_alpha(0.7);
    alone.update(1.0f / 60);
    EXPECT_EQ(alone.x, 5);
    EXPECT_EQ(alone.y, 6);
    EXPECT_DOUBLE_EQ(alone.get_alpha(), 0.7);
}

TEST_F(CheckboxThingieTest, AnAtlasWithoutItsAnimationsStillTakesValues) {
    // The only frame has a name that fits none of the box's animations. The write is asserted
    // because with the usual atlas still in place the test would check another case.
    ASSERT_TRUE(core::FileSystem::saveContent(content.file("assets/shared/images/checkboxanim.xml"),
                                              "<TextureAtlas imagePath=\"checkboxanim.png\">"
                                              "<SubTexture name=\"box0000\" x=\"0\" y=\"0\" width=\"100\" "
                                              "height=\"100\"/></TextureAtlas>"));
    CheckboxThingie box(0, 0, true);
    EXPECT_EQ(anim(box), "");
    box.set_daValue(false);
    EXPECT_FALSE(box.get_daValue());
    box.set_daValue(true);
    // Called by hand, since without animations nothing can end and report it.
    box.animationFinished("checking");
    box.update(1.0f / 60);
    EXPECT_TRUE(box.get_daValue());
    EXPECT_EQ(anim(box), "");
}

} // namespace

namespace {

TEST_F(CheckboxThingieTest, NoAtlasAtAllStillMakesABoxThatTakesValues) {
    // Both files go before the box is built, because it loads its art in the constructor.
    std::filesystem::remove(content.file("assets/shared/images/checkboxanim.png"));
    std::filesystem::remove(content.file("assets/shared/images/checkboxanim.xml"));
    CheckboxThingie box(0, 0, false);
    box.set_daValue(true);
    box.update(1.0f / 60);
    EXPECT_TRUE(box.get_daValue());
}

} // namespace
