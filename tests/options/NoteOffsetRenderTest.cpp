// The calibration screen in a real window on the bundled content, in both modes. The frames are
// kept as screenshots/calibration-*.png in the build folder.
#include "ManifestResources.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/Controls.hpp"
#include "backend/Mods.hpp"
#include "backend/Paths.hpp"
#include "objects/Alphabet.hpp"
#include "objects/Bar.hpp"
#include "objects/Character.hpp"
#include "options/NoteOffsetState.hpp"
#include "options/OptionsState.hpp"
#include "states/PlayState.hpp"

#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/addons/transition/FlxTransitionableState.hpp"
#include "flixel/group/FlxSpriteGroup.hpp"
#include "flixel/openfl/utils/Assets.hpp"
#include "flixel/text/FlxText.hpp"

#include "support/ContentRoot.hpp"
#include "support/Display.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>

namespace {

namespace fs = std::filesystem;
using flixel::FlxG;
using options::NoteOffsetState;
using Trans = flixel::addons::transition::FlxTransitionableState;

// Each test resets the static stores, links the real content into a root of its own and draws the
// screen in a window. The drawing checks mostly compare two frames of the same moment, one with an
// object and one without it.
class CalibrationRender : public ::testing::Test {
  protected:
    void SetUp() override {
        openfl::utils::Assets::resetForTests();
        backend::Paths::resetForTests();
        backend::Mods::resetForTests();
        backend::ClientPrefs::resetForTests();
        states::PlayState::resetForTests();
        options::OptionsState::resetForTests();
        // The root is optional so that it is built here, after the resets, and not together with
        // the fixture.
        content.emplace();
        // The content is linked and read in place, while mods is a new empty folder, so mods lying
        // in the source tree cannot change the picture.
        for (const char* folder : {"assets", "manifest"})
            fs::create_directory_symlink(fs::path(ZELQ_SOURCE_DIR) / folder,
                                         fs::path(content->path()) / folder);
        fs::create_directories(fs::path(content->path()) / "mods");
        ManifestResources::init();
        // A failed assertion here skips the test body, but TearDown still runs.
        ASSERT_EQ(ManifestResources::preload(), 3);
        backend::Controls::instance = core::make<backend::Controls>();
        // Without this a fade would still cover the screen in the first frames, and the pixel
        // checks would read the fade.
        Trans::skipNextTransIn = true;
        Trans::skipNextTransOut = true;
    }
    void TearDown() override {
        // The window closes first, while the resources its state draws with are still loaded.
        display.close();
        ManifestResources::resetForTests();
        backend::Paths::resetForTests();
        openfl::utils::Assets::resetForTests();
    }
    // Returns null when the window cannot open, which the tests turn into a skip, so a machine
    // without a display does not fail them.
    NoteOffsetState* open() {
        if (!display.open(1280, 720,
                          [] { return core::Ref<flixel::FlxState>(core::make<NoteOffsetState>()); }))
            return nullptr;
        return dynamic_cast<NoteOffsetState*>(FlxG::state());
    }
    struct Box {
        int x0, y0, x1, y1;
    };
    // The screen box of a HUD object (no scroll, no zoom).
    static Box hudBox(const flixel::FlxObject& o) {
        return {static_cast<int>(o.x), static_cast<int>(o.y), static_cast<int>(o.x + o.width),
                static_cast<int>(o.y + o.height)};
    }
    // How many pixels of the box change when `hide` runs, the frame drawn again without time passing.
    int changedBy(Box b, const std::function<void()>& hide) {
        // The box is cut to the window so that no pixel outside it is read. Its right and bottom
        // edges are exclusive.
        b = {std::max(0, b.x0), std::max(0, b.y0), std::min(1280, b.x1), std::min(720, b.y1)};
        // A step of zero seconds draws without moving tweens or physics, so a difference can come
        // from hide alone.
        display.step(0);
        std::vector<test::Rgb> before;
        // Every second pixel in both directions is sampled, about a quarter of the area: a count
        // of 50 stands for some 200 pixels. The second pass must walk in the same order, since i
        // pairs the samples.
        for (int y = b.y0; y < b.y1; y += 2)
            for (int x = b.x0; x < b.x1; x += 2)
                before.push_back(display.pixel(x, y));
        hide();
        display.step(0);
        int changed = 0;
        std::size_t i = 0;
        for (int y = b.y0; y < b.y1; y += 2)
            for (int x = b.x0; x < b.x1; x += 2, ++i) {
                const test::Rgb c = display.pixel(x, y);
                // The differences of the three channels are summed, so a change of 10 in each
                // gives 30 and does not count yet.
                if (std::abs(c.r - before[i].r) + std::abs(c.g - before[i].g) + std::abs(c.b - before[i].b) >
                    30)
                    changed++;
            }
        return changed;
    }

    std::optional<test::ContentRoot> content;
    test::Display display;
};

TEST_F(CalibrationRender, ComboModeShowsTheStageCharactersRatingDigitsAndOffsetLines) {
    NoteOffsetState* s = open();
    if (!s) GTEST_SKIP() << display.error();
    display.run(0.3);
    display.saveScreenshot("calibration-combo.png");

    // The stage fills the screen behind everything: no black backdrop shows through.
    const test::Rgb wall = display.pixel(640, 120);
    EXPECT_GT(wall.r + wall.g + wall.b, 60);
    // The top strip darkens what lies under it.
    const test::Rgb strip = display.pixel(300, 2), below = display.pixel(300, 60);
    EXPECT_LT(strip.r + strip.g + strip.b, below.r + below.g + below.b);

    // Nothing hidden here is shown again, so the later checks run on a picture that already lacks
    // the earlier objects.
    EXPECT_GT(changedBy(hudBox(*s->rating), [&] { s->rating->visible = false; }), 50) << "rating";
    EXPECT_GT(changedBy(hudBox(*s->comboNums), [&] { s->comboNums->set_visible(false); }), 50) << "digits";
    EXPECT_GT(changedBy({0, 40, 300, 200}, [&] { s->dumbTexts->visible = false; }), 50) << "offset lines";
    EXPECT_GT(changedBy({0, 0, 1280, 40}, [&] { s->changeModeText->visible = false; }), 50) << "mode line";
    // The characters are on the scene camera; anything they cover on screen will do.
    EXPECT_GT(changedBy({0, 0, 1280, 720}, [&] { s->boyfriend->visible = false; }), 200) << "bf";
    EXPECT_GT(changedBy({0, 0, 1280, 720}, [&] { s->gf->visible = false; }), 200) << "gf";
}

TEST_F(CalibrationRender, DelayModeShowsTheBarTheOffsetLineAndBeatHitDuringAPop) {
    NoteOffsetState* s = open();
    if (!s) GTEST_SKIP() << display.error();
    s->onComboMenu = false;
    // Setting the flag alone changes nothing on screen; updateMode applies it to what is visible.
    s->updateMode();
    // Beat 2 is the first one that pops the text. A tenth of a second later the text is still
    // mostly opaque.
    while (s->lastBeatHit < 2)
        display.step();
    display.run(0.1);
    display.saveScreenshot("calibration-delay.png");

    // At delay 0 the lime part holds the left half of the bar and the right part is dark.
    const auto& bar = *s->timeBar;
    // The delay runs from -500 to 500, so 0 fills exactly half. The samples at a quarter and three
    // quarters of the width stay well clear of the boundary and of the ends.
    const int midY = static_cast<int>(bar.y + bar.height / 2);
    const test::Rgb lime = display.pixel(static_cast<int>(bar.x + bar.width * 0.25), midY);
    EXPECT_GT(lime.g, 200);
    EXPECT_LT(lime.r, 60);
    EXPECT_LT(lime.b, 60);
    const test::Rgb rest = display.pixel(static_cast<int>(bar.x + bar.width * 0.75), midY);
    EXPECT_LT(rest.g, 100);

    EXPECT_GT(changedBy(hudBox(*s->timeTxt), [&] { s->timeTxt->visible = false; }), 50) << "offset line";
    EXPECT_GT(s->beatText->get_alpha(), 0.5);
    EXPECT_GT(changedBy({0, 0, 1280, 720}, [&] { s->beatText->set_visible(false); }), 100) << "Beat Hit!";
    // An empty hide is the control for the counts above: two draws with no time between them must
    // be equal.
    EXPECT_EQ(changedBy(hudBox(*s->rating), [&] {}), 0) << "nothing moves while no time passes";
}

} // namespace
