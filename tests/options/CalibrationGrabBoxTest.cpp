// A click on the calibration screen grabs the combo digits by the box they fill as they stand,
// also when a digit changed its size since the screen last updated.
#include "options/NoteOffsetState.hpp"

#include "states/MenuTestSupport.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Controls.hpp"

#include "flixel/FlxSprite.hpp"
#include "flixel/group/FlxSpriteGroup.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(CalibrationGrab, ADigitGrownSinceTheLastFrameIsTakenByItsNewSize) {
    menutest::BundledGame bundled;
    test::Game& game = bundled.game;
    game.boot([]() -> core::Ref<flixel::FlxState> {
        backend::ClientPrefs::data->comboOffset = {0, 0, 0, 0};
        backend::Controls::instance->controllerMode = false;
        return core::make<options::NoteOffsetState>();
    });
    auto* s = game.state<options::NoteOffsetState>();
    ASSERT_TRUE(s);
    game.step();

    flixel::group::FlxSpriteGroup& digits = *s->comboNums;
    const double oldRight = digits.x + digits.get_width();
    flixel::FlxSprite& last = *digits.members().back();
    last.setGraphicSize(static_cast<int>(last.width * 3));
    last.updateHitbox();
    ASSERT_GT(digits.x + digits.get_width(), oldRight + 40);

    // Right of where the digits ended, inside the grown digit, clear of the rating.
    const double x = oldRight + 20, y = last.y + last.height / 2;
    ASSERT_FALSE(x >= s->rating->x && x <= s->rating->x + s->rating->width && y >= s->rating->y &&
                 y <= s->rating->y + s->rating->height);
    game.moveMouse(x, y);
    game.mouseDown();
    game.step();
    EXPECT_EQ(s->holdingObjectType, std::optional<bool>(true));
    game.mouseUp();
    game.step();
}

} // namespace
