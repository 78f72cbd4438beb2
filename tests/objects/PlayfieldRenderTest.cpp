// Both strum lines, notes of four lanes with a hold cut at its receptor, a hurt note and a splash
// in a real window, drawn with the bundled skins; sampled pixels must match the palette shader's
// CPU form. The frame is kept as screenshots/playfield.png in the build folder.
#include "ManifestResources.hpp"
#include "app/BundledContent.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/Conductor.hpp"
#include "backend/Mods.hpp"
#include "backend/Paths.hpp"
#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxState.hpp"
#include "flixel/openfl/display/BitmapData.hpp"
#include "flixel/openfl/utils/Assets.hpp"
#include "objects/Note.hpp"
#include "objects/NoteSplash.hpp"
#include "objects/PixelSplashShader.hpp"
#include "objects/StrumNote.hpp"
#include "shaders/RGBPaletteShader.hpp"
#include "states/PlayState.hpp"
#include "support/ContentRoot.hpp"
#include "support/Display.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <optional>
#include <set>

namespace {

namespace fs = std::filesystem;
using backend::ClientPrefs;
using flixel::FlxG;
using objects::Note;
using objects::NoteSplash;
using objects::StrumNote;
using shaders::RGBPaletteShader;
using test::Rgb;

const Rgb kBackground{40, 40, 48};

// What the palette shader makes of an opaque mask texel of this red / green / blue mix.
Rgb tinted(const shaders::RGBPalette& palette, double red, double green, double blue) {
    shaders::Texel out =
        RGBPaletteShader::apply(RGBPaletteShader::sample({red, green, blue, 1}), palette.values());
    return {int(std::lround(out.r * 255)), int(std::lround(out.g * 255)), int(std::lround(out.b * 255))};
}

// `top` drawn at `alpha` (premultiplied) over the background.
Rgb over(Rgb top, double alpha) {
    auto mix = [&](int t, int b) { return int(std::lround(t * alpha + b * (1 - alpha))); };
    return {mix(top.r, kBackground.r), mix(top.g, kBackground.g), mix(top.b, kBackground.b)};
}

class PlayfieldRender : public ::testing::Test {
  protected:
    void SetUp() override {
        gametest::resetContent();
        states::PlayState::resetForTests();
        backend::Conductor::resetForTests();
        Note::resetForTests();
        NoteSplash::resetForTests();
        content.emplace();
        ASSERT_EQ(gametest::openBundledContent(content->path()), 3);
        if (!display.open(1280, 720)) GTEST_SKIP() << display.error();
        FlxG::camera->bgColor =
            flixel::util::FlxColor(0xFF000000u | kBackground.r << 16 | kBackground.g << 8 | kBackground.b);
    }
    void TearDown() override {
        display.close();
        Note::resetForTests();
        NoteSplash::resetForTests();
        gametest::closeBundledContent();
    }

    template <class T> core::Ref<T> add(core::Ref<T> sprite) {
        FlxG::state()->add(sprite);
        return sprite;
    }
    Rgb at(double x, double y) const { return display.pixel(int(std::lround(x)), int(std::lround(y))); }
    static void expectNear(Rgb got, Rgb want, const char* what, int tolerance = 6) {
        SCOPED_TRACE(what);
        test::expectNear(got, want, tolerance);
    }

    std::optional<test::ContentRoot> content;
    test::Display display;
};

} // namespace

TEST_F(PlayfieldRender, StrumLinesNotesHoldsAndASplashWearTheirLaneColours) {
    std::vector<core::Ref<StrumNote>> strums;
    for (int player = 0; player < 2; ++player)
        for (int lane = 0; lane < 4; ++lane) {
            auto strum = add(core::make<StrumNote>(states::PlayState::STRUM_X, 50, lane, player));
            strum->postAddedToGroup();
            strums.push_back(strum);
        }
    strums[1]->playAnim("pressed");
    strums[6]->playAnim("confirm");

    // Heads of every lane on the player's side, a second away; a hurt note on the opponent's.
    backend::Conductor::songPosition = 0;
    std::vector<core::Ref<Note>> heads;
    for (int lane = 0; lane < 4; ++lane) {
        auto note = add(core::make<Note>(1000, lane));
        note->mustPress = true;
        heads.push_back(note);
    }
    auto hurt = add(core::make<Note>(1000, 0));
    hurt->set_noteType("Hurt Note");

    // An opponent hold on lane 3 that started 300 ms ago: pieces above the receptor's middle are cut.
    auto holdHead = core::make<Note>(-300, 3);
    holdHead->wasGoodHit = true;
    std::vector<core::Ref<Note>> pieces;
    Note* previous = holdHead.get();
    for (int i = 0; i < 8; ++i) {
        auto piece = add(core::make<Note>(-300 + i * 150.0, 3, previous, true));
        pieces.push_back(piece);
        previous = piece.get();
    }

    auto splash = add(core::make<NoteSplash>());
    // Between the two lines, clear of every other sprite.
    splash->setupNoteSplash(580, 400, 2, heads[2].get());
    splash->animation()->play("note2-1", true); // the star; the other variant is a ring of drops

    auto place = [&] {
        for (int lane = 0; lane < 4; ++lane)
            heads[std::size_t(lane)]->followStrumNote(*strums[std::size_t(4 + lane)], 0);
        hurt->followStrumNote(*strums[0], 0);
        for (auto& piece : pieces) {
            piece->followStrumNote(*strums[3], 0);
            piece->clipToStrumNote(*strums[3]);
        }
    };
    place();
    display.step();
    place();
    display.step();
    EXPECT_TRUE(display.saveScreenshot("playfield.png"));

    // Heads: the left arrow's shaft is body (pure red mask), right of its centre.
    for (int lane = 0; lane < 4; ++lane) {
        const Note& n = *heads[std::size_t(lane)];
        const double cx = n.x + n.width / 2, cy = n.y + n.height / 2;
        // Along the shaft, away from the tip: 45 frame pixels behind the centre at 0.7.
        const double angle = (std::array<double, 4>{180, 90, 270, 0})[std::size_t(lane)] * M_PI / 180;
        const double bx = cx - std::cos(angle) * 45 * 0.7, by = cy - std::sin(angle) * 45 * 0.7;
        expectNear(at(bx, by), tinted(*Note::globalRgbShaders[std::size_t(lane)], 1, 0, 0),
                   Note::colArray[std::size_t(lane)].c_str());
        expectNear(at(cx, cy), tinted(*Note::globalRgbShaders[std::size_t(lane)], 0, 1, 0), "head highlight");
    }
    expectNear(at(hurt->x + hurt->width / 2 + 31.5, hurt->y + hurt->height / 2),
               tinted(*hurt->rgbShader->parent, 1, 0, 0), "hurt note");

    // Receptors: static ones are finished grey art; a pressed body is the darker red mask.
    Rgb idle = at(strums[0]->x + strums[0]->width / 2 + 31.5, strums[0]->y + strums[0]->height / 2);
    EXPECT_NEAR(idle.r, idle.b, 30);
    EXPECT_NEAR(idle.g, idle.b, 30);
    const StrumNote& pressed = *strums[1];
    expectNear(at(pressed.x + pressed.width / 2, pressed.y + pressed.height / 2 - 45 * 0.7 * 112 / 132),
               tinted(*Note::globalRgbShaders[1], 0.55, 0, 0), "pressed receptor");

    // The hold: nothing of it above the receptor (cut), its body below the receptor's middle, at
    // the pieces' own alpha.
    const StrumNote& holdStrum = *strums[3];
    const double holdX = pieces[0]->x + pieces[0]->width / 2 + 9 * 0.7; // body: right of the highlight strip
    expectNear(at(holdX, 30), kBackground, "cut hold above the receptor");
    expectNear(at(holdX, holdStrum.y + 56 + 100),
               over(tinted(*Note::globalRgbShaders[3], 1, 0, 0), pieces[4]->get_alpha()),
               "hold below the receptor");

    // The splash, drawn at the splash alpha: the middle of its star is highlight.
    ASSERT_TRUE(splash->animation()->curAnim);
    const double sx = splash->x - splash->offset->x + 115, sy = splash->y - splash->offset->y + 115;
    expectNear(at(sx, sy), over(tinted(*Note::globalRgbShaders[2], 0, 1, 0), ClientPrefs::data->splashAlpha),
               "splash");
}

TEST_F(PlayfieldRender, PixelStageSplashesShowSixTexelBlocks) {
    states::PlayState::stageUI = "pixel";
    // 120 columns, each its own shade of red: snapped to blocks of 6, 20 shades are left.
    auto bitmap = core::make<openfl::display::BitmapData>(120, 8, true, 0);
    for (int x = 0; x < 120; ++x)
        for (int y = 0; y < 8; ++y)
            bitmap->setPixel32(x, y, 0xFF000000u | std::uint32_t(40 + x * 2) << 16);
    auto sprite = add(core::make<flixel::FlxSprite>(100, 300));
    sprite->loadGraphic(bitmap);
    objects::PixelSplashShaderRef splash;
    EXPECT_DOUBLE_EQ(splash.blockSize(), 6);
    splash.copyValues(nullptr); // untinted, so the art's own colours show
    sprite->shader = splash.shader;
    display.step();

    std::set<int> shades;
    for (int x = 0; x < 120; ++x)
        shades.insert(at(100 + x, 304).r);
    EXPECT_EQ(shades.size(), 20u);
    expectNear(at(100 + 7, 304), Rgb{40 + 6 * 2, 0, 0}, "second block takes its first column", 2);
}
