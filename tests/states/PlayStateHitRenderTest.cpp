// The bundled song in a real window just after the player's first hit: the judgement popup and
// combo digits, a splash on the receptor, the player singing and the camera on the player. The
// frame is kept as screenshots/playstate-hit.png in the build folder.
#include "ManifestResources.hpp"
#include "app/BundledContent.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/Conductor.hpp"
#include "backend/Controls.hpp"
#include "backend/Paths.hpp"
#include "backend/Song.hpp"
#include "objects/Character.hpp"
#include "objects/Note.hpp"
#include "objects/NoteSplash.hpp"
#include "objects/StrumNote.hpp"
#include "states/PlayState.hpp"

#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/addons/transition/FlxTransitionableState.hpp"
#include "flixel/math/FlxRandom.hpp"
#include "flixel/openfl/utils/Assets.hpp"

#include "support/ContentRoot.hpp"
#include "support/Display.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>

namespace {

namespace fs = std::filesystem;
using backend::Conductor;
using flixel::FlxG;
using states::PlayState;

constexpr int kWidth = 1280, kHeight = 720;

class PlayStateHitRender : public ::testing::Test {
  protected:
    void SetUp() override {
        openfl::utils::Assets::resetForTests();
        backend::Paths::resetForTests();
        content.emplace();
        ASSERT_EQ(gametest::openBundledContent(content->path()), 3);
        backend::Controls::instance = core::make<backend::Controls>();
        backend::ClientPrefs::loadDefaultKeys();
        flixel::addons::transition::FlxTransitionableState::skipNextTransIn = true;
        flixel::addons::transition::FlxTransitionableState::skipNextTransOut = true;
        PlayState::SONG = backend::Song::loadFromJson("tindlewop");
        PlayState::storyDifficulty = 1;
        if (!display.open(kWidth, kHeight,
                          [] { return core::Ref<flixel::FlxState>(core::make<PlayState>()); }))
            GTEST_SKIP() << display.error();
        FlxG::random->setInitialSeed(19);
    }
    void TearDown() override {
        display.close();
        backend::Controls::instance = nullptr;
        PlayState::resetForTests();
        gametest::closeBundledContent();
    }

    // Pixels of the box (x, y, w, h) that change when `sprite` is hidden, the clock standing still.
    int pixelsOf(flixel::FlxSprite& sprite, int x, int y, int w, int h) {
        const std::vector<std::uint8_t> shown = display.frame();
        sprite.set_visible(false);
        display.step(0);
        int changed = 0;
        for (int py = std::max(0, y); py < std::min(kHeight, y + h); ++py)
            for (int px = std::max(0, x); px < std::min(kWidth, x + w); ++px) {
                const std::size_t i = (static_cast<std::size_t>(py) * kWidth + px) * 4;
                const int diff = std::abs(shown[i] - display.frame()[i]) +
                                 std::abs(shown[i + 1] - display.frame()[i + 1]) +
                                 std::abs(shown[i + 2] - display.frame()[i + 2]);
                changed += diff > 60 ? 1 : 0;
            }
        sprite.set_visible(true);
        display.step(0);
        return changed;
    }

    std::optional<test::ContentRoot> content;
    test::Display display;
};

TEST_F(PlayStateHitRender, JustAfterAHit) {
    auto* ps = dynamic_cast<PlayState*>(FlxG::state());
    ASSERT_NE(ps, nullptr);
    // The first player note, and the song running up to it.
    core::Ref<objects::Note> target;
    for (const auto& n : ps->unspawnNotes)
        if (n->mustPress && !n->isSustainNote && n->strumTime > 0) {
            target = n;
            break;
        }
    ASSERT_TRUE(target);
    for (int guard = 0; guard < 100000 && Conductor::songPosition < target->strumTime - 4; ++guard)
        display.step();
    ASSERT_TRUE(target->canBeHit);
    ps->keyPressed(target->noteData);
    ASSERT_TRUE(target->wasGoodHit);
    // Still, so the sampled boxes hold what they show.
    ps->camZooming = false;
    ps->camHUD->setZoom(1);
    ps->moveCamera(false);
    ps->camGame->snapToTarget();
    display.step();
    display.step(0);
    EXPECT_TRUE(display.saveScreenshot("playstate-hit.png"));

    EXPECT_TRUE(ps->boyfriend->getAnimationName().starts_with("sing"));
    // The camera aims right of the middle between the two singers.
    EXPECT_GT(ps->camFollow->x, (ps->boyfriend->getMidpoint()->x + ps->dad->getMidpoint()->x) / 2);

    // The judgement popup: the first sprite in the popup group, on the HUD at zoom 1.
    ASSERT_GE(ps->comboGroup->members().size(), 4u); // judgement and three digits
    flixel::FlxSprite& rating = *ps->comboGroup->members()[0];
    EXPECT_EQ(target->rating, "sick");
    EXPECT_GT(pixelsOf(rating, static_cast<int>(rating.x), static_cast<int>(rating.y),
                       static_cast<int>(rating.width), static_cast<int>(rating.height)),
              500);
    flixel::FlxSprite& digit = *ps->comboGroup->members()[1];
    EXPECT_GT(pixelsOf(digit, static_cast<int>(digit.x), static_cast<int>(digit.y),
                       static_cast<int>(digit.width), static_cast<int>(digit.height)),
              100);

    // A splash over the receptor of the lane.
    objects::StrumNote& strum = *ps->playerStrums->members[static_cast<std::size_t>(target->noteData)];
    objects::NoteSplash* splash = nullptr;
    for (const auto& s : ps->grpNoteSplashes->members)
        if (s && s->alive && s->get_alpha() > 0.5) splash = s.get();
    ASSERT_NE(splash, nullptr);
    EXPECT_GT(pixelsOf(*splash, static_cast<int>(strum.x) - 60, static_cast<int>(strum.y) - 60, 240, 240),
              500);
}

} // namespace
