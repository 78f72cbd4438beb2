// bf against the floor of the bundled stage, wherever a screen places him: his lowest drawn row
// is on the line the speakers (and gf on them) stand on, or on his outline in the character
// editor, and the fallen bf of the game over lies where he stood.
#include "states/MenuTestSupport.hpp"

#include "backend/Song.hpp"
#include "objects/Character.hpp"
#include "options/NoteOffsetState.hpp"
#include "states/PlayState.hpp"
#include "states/editors/CharacterEditorState.hpp"
#include "substates/GameOverSubstate.hpp"

#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/addons/transition/FlxTransitionableState.hpp"
#include "flixel/graphics/frames/FlxFrame.hpp"
#include "flixel/group/FlxGroup.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/openfl/display/BitmapData.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using flixel::FlxG;
using states::PlayState;

// World y just below the lowest row of the sprite's current frame that is at least half opaque.
double lowestInk(const flixel::FlxSprite& s) {
    const auto frame = s.get_frame();
    if (!frame) return std::nan("");
    const int w = static_cast<int>(frame->sourceSize->x), h = static_cast<int>(frame->sourceSize->y);
    openfl::display::BitmapData pixels(w, h, true, 0);
    frame->paint(pixels);
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x)
            if ((pixels.getPixel32(x, y) >> 24) >= 128)
                return s.y - s.offset->y + s.origin->y + (y + 1 - s.origin->y) * s.scale->y;
    return std::nan("");
}

// The same row on the screen, through the camera's scroll (times the sprite's scroll factor) and zoom.
double onScreen(const flixel::FlxSprite& s, double worldY) {
    const flixel::FlxCamera& camera = *FlxG::camera;
    const double half = camera.height / 2.0;
    return (worldY - camera.scroll->y * s.scrollFactor->y - half) * camera.zoom() + half;
}

class FloorLine : public ::testing::Test {
  protected:
    void TearDown() override { PlayState::resetForTests(); }

    PlayState& play(const std::string& stage) {
        flixel::addons::transition::FlxTransitionableState::skipNextTransIn = true;
        PlayState::SONG = backend::Song::loadFromJson("glissom");
        PlayState::SONG.data.set("stage", stage);
        game.start([] { return core::Ref<flixel::FlxState>(core::make<PlayState>()); });
        game.run(0.5);
        PlayState* ps = game.state<PlayState>();
        EXPECT_TRUE(ps);
        return *ps;
    }

    menutest::BundledGame bundled;
    test::Game& game = bundled.game;
};

TEST_F(FloorLine, InPlayOnTheBundledStageAndOnAStageWithoutAPlaceForHimThenFallenOnTheGameOver) {
    // The second stage file names everyone's place but bf's, so he stands at the default place.
    bundled.root.write(
        "mods/stages/noplace.json",
        R"({"directory": "", "defaultZoom": 0.9, "girlfriend": [400, 130], "opponent": [100, 100]})");
    for (const char* stage : {"stage", "noplace"}) {
        SCOPED_TRACE(stage);
        PlayState& ps = play(stage);
        ASSERT_TRUE(ps.boyfriend && ps.gf);
        const double floor = lowestInk(*ps.gf);
        const double feet = lowestInk(*ps.boyfriend);
        EXPECT_NEAR(feet, floor, 4);

        // The fallen bf lands on the screen where bf stood.
        const double stood = onScreen(*ps.boyfriend, feet);
        ps.set_health(0);
        ASSERT_TRUE(ps.doDeathCheck());
        game.step();
        auto* over = dynamic_cast<substates::GameOverSubstate*>(ps.subState());
        ASSERT_TRUE(over && over->boyfriend);
        EXPECT_NEAR(onScreen(*over->boyfriend, lowestInk(*over->boyfriend)), stood, 4);
    }
}

TEST_F(FloorLine, OnTheCalibrationScreenInBothViews) {
    game.start([] { return core::Ref<flixel::FlxState>(core::make<options::NoteOffsetState>()); });
    game.run(1.0);
    auto* s = game.state<options::NoteOffsetState>();
    ASSERT_TRUE(s);
    for (const char* view : {"combo", "delay"}) {
        SCOPED_TRACE(view);
        const double feet = lowestInk(*s->boyfriend);
        EXPECT_NEAR(feet, lowestInk(*s->gf), 4);
        EXPECT_LT(onScreen(*s->boyfriend, feet), FlxG::height) << "his feet show";
        game.press(flixel::input::keyboard::FlxKey::ENTER);
        game.run(0.2);
        EXPECT_EQ(s->onComboMenu, std::string(view) != "combo");
    }
}

TEST_F(FloorLine, InTheCharacterEditorOnHisOutline) {
    game.start([] {
        return core::Ref<flixel::FlxState>(
            core::make<states::editors::CharacterEditorState>(std::string("bf"), false));
    });
    game.run(1.0);
    auto* e = game.state<states::editors::CharacterEditorState>();
    ASSERT_TRUE(e && e->character);
    const auto& outline = e->silhouettes->members().back();
    ASSERT_TRUE(outline);
    EXPECT_NEAR(lowestInk(*e->character), lowestInk(*outline), 4);
}

} // namespace
