// The framework's number texts in a process whose C locale writes "0,5": a save's float tags,
// an atlas's coordinates and a number typed into a stepper read as in the "C" locale.

#include "flixel/addons/ui/FlxUIInputText.hpp"
#include "flixel/addons/ui/FlxUINumericStepper.hpp"
#include "flixel/graphics/FlxGraphic.hpp"
#include "flixel/graphics/frames/FlxAtlasFrames.hpp"
#include "flixel/system/frontEnds/BitmapFrontEnd.hpp"
#include "flixel/util/FlxSave.hpp"

#include "core/FileSystem.hpp"
#include "support/CommaLocale.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>

using flixel::util::FlxSave;

namespace {

TEST(LocaleNumbers, SaveTagsAtlasesAndSteppersReadAsInTheCLocale) {
    test::CommaLocale comma;
    if (!comma.active()) GTEST_SKIP() << comma.reason();

    // A save written by an earlier build, with a fraction in a tag: it reads, nothing is moved aside.
    test::TempDir dir;
    FlxSave::setRoot(dir.path());
    dir.write(
        "Tolvane/Test/prefs.json",
        R"({"old":{"$float":"0.30000000000000004"},"whole":{"$float":"2"},"frac":1.25,"big":{"$float":"1e+300"}})");
    {
        FlxSave save;
        ASSERT_TRUE(save.bind("prefs", "Tolvane/Test"));
        EXPECT_EQ(save.data.get("old").toFloat(-1), 0.1 + 0.2);
        EXPECT_TRUE(save.data.get("whole").isFloat());
        EXPECT_EQ(save.data.get("frac").toFloat(-1), 1.25);
        EXPECT_EQ(save.data.get("big").toFloat(-1), 1e300);
        EXPECT_FALSE(core::FileSystem::exists(save.filePath() + ".corrupt-1"));
        save.data.set("rate", 0.75);
        ASSERT_TRUE(save.flush());
        EXPECT_NE(core::FileSystem::getContent(save.filePath()).value_or("").find("\"rate\":0.75"),
                  std::string::npos);
    }
    FlxSave::setRoot("");

    flixel::system::frontEnds::BitmapFrontEnd::instance().reset();
    auto graphic = flixel::graphics::FlxGraphic::fromRectangle(16, 16, 0xFFFFFFFF);
    auto sparrow = flixel::graphics::frames::FlxAtlasFrames::fromSparrow(
        graphic,
        R"(<TextureAtlas><SubTexture name="a" x="1.5" y="2" width="4.5" height="3"/></TextureAtlas>)");
    ASSERT_EQ(sparrow->numFrames(), 1);
    EXPECT_EQ(sparrow->frames[0]->frame->x, 1.5);
    EXPECT_EQ(sparrow->frames[0]->frame->width, 4.5);
    auto packer =
        flixel::graphics::frames::FlxAtlasFrames::fromSpriteSheetPacker(graphic, "b = 0.5 1 2.5 3\n");
    ASSERT_EQ(packer->numFrames(), 1);
    EXPECT_EQ(packer->frames[0]->frame->x, 0.5);
    EXPECT_EQ(packer->frames[0]->frame->width, 2.5);
    flixel::system::frontEnds::BitmapFrontEnd::instance().reset();

    auto stepper = core::make<flixel::addons::ui::FlxUINumericStepper>(0, 0, 0.25, 1, 0, 10, 2);
    stepper->text_field->set_text("2.75");
    stepper->text_field->callback("2.75", flixel::addons::ui::FlxUIInputText::ENTER_ACTION);
    EXPECT_EQ(stepper->get_value(), 2.75);
    stepper->destroy();
}

} // namespace
