// The options hub, the three settings pages and the calibration screen in a real window, on the
// bundled content (the visuals page with fixture skin lists in a mod). The frames are kept as
// screenshots/options-*.png and calibration-*.png in the build folder.
#include "ManifestResources.hpp"
#include "app/BundledContent.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/Controls.hpp"
#include "backend/Mods.hpp"
#include "backend/Paths.hpp"
#include "objects/Alphabet.hpp"
#include "objects/Bar.hpp"
#include "objects/Character.hpp"
#include "objects/StrumNote.hpp"
#include "options/GameplaySettingsSubState.hpp"
#include "options/GraphicsSettingsSubState.hpp"
#include "options/NoteOffsetState.hpp"
#include "options/NotesSubState.hpp"
#include "options/OptionsState.hpp"
#include "options/VisualsUISubState.hpp"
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
using Trans = flixel::addons::transition::FlxTransitionableState;

// Draws pages in a real 1280x720 window and reads pixels back. The usual pattern is to measure an
// object's box, hide the object, draw another frame and measure again; the difference shows that
// the object itself was drawn. Where no window can be opened, the tests skip instead of failing.
class OptionsRender : public ::testing::Test {
  protected:
    // The static state of content, song and hub is reset first, so a test does not start from what
    // the previous one left. The mods folder is made before the bundled content is opened on that
    // root.
    void SetUp() override {
        gametest::resetContent();
        states::PlayState::resetForTests();
        options::OptionsState::resetForTests();
        content.emplace();
        fs::create_directories(fs::path(content->path()) / "mods");
        ASSERT_EQ(gametest::openBundledContent(content->path()), 3);
        backend::Controls::instance = core::make<backend::Controls>();
        // With both transitions skipped, no fade covers the frames the tests measure.
        Trans::skipNextTransIn = true;
        Trans::skipNextTransOut = true;
    }
    // The window closes before the content its state was built on is released.
    void TearDown() override {
        display.close();
        gametest::closeBundledContent();
    }
    // Opens the page over whatever state the display started with and runs it for one second. The
    // result is null when the window cannot open, and callers turn that into a skip. The pointer
    // does not own the page, so it must not be used after the page is closed.
    template <class Page> Page* openPage() {
        if (!display.open(1280, 720)) return nullptr;
        auto page = core::make<Page>();
        FlxG::state()->openSubState(page);
        display.run(1); // rows glide into place
        return page.get();
    }
    // Sum of the channels over a box, every other pixel.
    long area(int x0, int y0, int x1, int y1) const {
        // A step of two on both axes samples a quarter of the box. The right and bottom edges are
        // exclusive and nothing is clamped, so callers pass a box inside the window. With channels
        // up to 255, the full window sums to 640 * 360 * 765, about 176 million, which fits a
        // 32-bit long.
        long sum = 0;
        for (int y = y0; y < y1; y += 2)
            for (int x = x0; x < x1; x += 2) {
                const test::Rgb c = display.pixel(x, y);
                sum += c.r + c.g + c.b;
            }
        return sum;
    }

    // Optional so that SetUp can create the root after the resets rather than when the fixture is
    // constructed.
    std::optional<test::ContentRoot> content;
    test::Display display;
};

TEST_F(OptionsRender, HubShowsTheTintedBackdropAndTheLabels) {
    if (!display.open(1280, 720,
                      [] { return core::Ref<flixel::FlxState>(core::make<options::OptionsState>()); }))
        GTEST_SKIP() << display.error();
    display.run(0.5);
    display.saveScreenshot("options-hub.png");
    // Near the bottom left corner, where the backdrop is measured rather than a label. Red and
    // blue must both stand more than 30 above green, which a plain grey picture would fail.
    const test::Rgb corner = display.pixel(20, 700);
    EXPECT_GT(corner.r, corner.g + 30) << "pink-purple tint on grey";
    EXPECT_GT(corner.b, corner.g + 30);
    auto* hub = dynamic_cast<options::OptionsState*>(FlxG::state());
    ASSERT_NE(hub, nullptr);
    const auto& first = *hub->grpOptions->members[0];
    // The sum covers just the first label's box, although the whole label group is hidden
    // afterwards. The two sums need only differ, because the label may be lighter or darker than
    // the backdrop.
    const long withLabel =
        area(static_cast<int>(first.x), static_cast<int>(first.y), static_cast<int>(first.x + first.get_width()),
             static_cast<int>(first.y + first.get_height()));
    hub->grpOptions->visible = false;
    // Pixels come from the last drawn frame, so a new frame is needed before the change can be
    // seen.
    display.step();
    const long without =
        area(static_cast<int>(first.x), static_cast<int>(first.y), static_cast<int>(first.x + first.get_width()),
             static_cast<int>(first.y + first.get_height()));
    EXPECT_NE(withLabel, without) << "the label is drawn";
}

TEST_F(OptionsRender, GraphicsPageShowsThePreviewOnAntiAliasing) {
    auto* page = openPage<options::GraphicsSettingsSubState>();
    if (!page) GTEST_SKIP() << display.error();
    // One row down from the first is the anti-aliasing row, where the preview character is
    // expected to be visible.
    page->changeSelection(1);
    display.run(1);
    ASSERT_TRUE(page->boyfriend->visible);
    display.saveScreenshot("options-graphics.png");
    const auto& bf = *page->boyfriend;
    const int x0 = static_cast<int>(bf.x), y0 = static_cast<int>(bf.y);
    // The character's box may reach past the bottom of the window, so the lower edge is cut at 720
    // to keep area() on real pixels.
    const int x1 = static_cast<int>(bf.x + bf.width),
              y1 = static_cast<int>(std::min(bf.y + bf.height, 720.0));
    const long shown = area(x0, y0, x1, y1);
    page->boyfriend->visible = false;
    display.step();
    // The limit is on summed channels, not pixels: two samples going from black to white already
    // change the sum by 1530.
    EXPECT_GT(std::abs(shown - area(x0, y0, x1, y1)), 1000) << "the preview character is drawn";
}

TEST_F(OptionsRender, VisualsPageBringsTheReceptorsDownOnTheSkinRow) {
    // Both lists must be on disk and the mod selected before the page is built, since the skin row
    // depends on what is found then.
    content->write("mods/here/images/noteSkins/list.txt", "Crystal\nPaper\n");
    content->write("mods/here/images/noteSplashes/list.txt", "Spark\n");
    backend::Mods::currentModDirectory = "here";
    auto* page = openPage<options::VisualsUISubState>();
    if (!page) GTEST_SKIP() << display.error();
    // The skin row has to be the first one, because this test never moves the selection. The
    // receptors are then expected at y 90 once the second run by openPage() has passed.
    ASSERT_EQ(page->noteOptionID, 0);
    ASSERT_DOUBLE_EQ(page->notes->members[0]->y, 90);
    display.saveScreenshot("options-visuals.png");
    const auto& note = *page->notes->members[0];
    const int x0 = static_cast<int>(note.x), y0 = static_cast<int>(note.y);
    const int x1 = static_cast<int>(note.x + note.width), y1 = static_cast<int>(note.y + note.height);
    const long shown = area(x0, y0, x1, y1);
    page->notes->visible = false;
    display.step();
    EXPECT_GT(std::abs(shown - area(x0, y0, x1, y1)), 1000) << "the receptor is drawn";
}

TEST_F(OptionsRender, GameplayPageDimsTheDescriptionBand) {
    auto* page = openPage<options::GameplaySettingsSubState>();
    if (!page) GTEST_SKIP() << display.error();
    display.saveScreenshot("options-gameplay.png");
    // Beside the description text, inside its box: the backdrop at 0.4 of its brightness.
    const int bx = static_cast<int>(page->descBox->x + 4);
    const int by = static_cast<int>(page->descBox->y + page->descBox->height / 2);
    const test::Rgb boxed = display.pixel(bx, by);
    page->descBox->visible = false;
    display.step();
    const test::Rgb bare = display.pixel(bx, by);
    // Guards the ratio below. On a nearly black backdrop of, say, 20, an undimmed 20 would lie
    // within 15 of the expected 8 and the check would prove nothing. With 300 the expected value
    // is 120, far from the undimmed one.
    ASSERT_GT(bare.r + bare.g + bare.b, 100);
    EXPECT_NEAR(boxed.r + boxed.g + boxed.b, (bare.r + bare.g + bare.b) * 0.4, 15);
}

// Pixels of an object's box within `tolerance` of the colour on every channel.
int pixelsNear(const test::Display& display, const flixel::FlxObject& box, flixel::util::FlxColor c,
               int tolerance) {
    // Every pixel is visited here, unlike in area(), so the result is a true pixel count. All
    // three channels must match at once: for 0xFFC24B99 with tolerance 40, red has to lie in 154
    // to 234, green in 35 to 115 and blue in 113 to 193.
    int count = 0;
    for (int y = int(box.y); y < int(box.y + box.height); ++y)
        for (int x = int(box.x); x < int(box.x + box.width); ++x) {
            const test::Rgb p = display.pixel(x, y);
            count += std::abs(p.r - c.red()) <= tolerance && std::abs(p.g - c.green()) <= tolerance &&
                     std::abs(p.b - c.blue()) <= tolerance;
        }
    return count;
}

TEST_F(OptionsRender, NoteColourPageShowsBothSkins) {
    auto* page = openPage<options::NotesSubState>();
    if (!page) GTEST_SKIP() << display.error();
    display.saveScreenshot("options-notes-normal.png");
    // The wheel's white middle, tinted grey by the brightness of the first lane's main colour.
    const test::Rgb middle = display.pixel(1040, 380);
    // Red and green nearly equal rules out a coloured part of the wheel, and the lower bound on
    // red rules out a dark one.
    EXPECT_NEAR(middle.r, middle.g, 6);
    EXPECT_GT(middle.r, 120);
    EXPECT_GT(pixelsNear(display, *page->myNotes->members[0], 0xFFC24B99, 40), 50)
        << "the selected lane note in its colour";

    // The flag comes first, so that the notes spawned next are built for the pixel skin. The lane
    // note is then looked up again in the group instead of being kept from before the respawn.
    page->onPixel = true;
    page->spawnNotes();
    page->updateNotes(true);
    display.run(0.5);
    display.saveScreenshot("options-notes-pixel.png");
    EXPECT_GT(
        pixelsNear(display, *page->myNotes->members[0], backend::ClientPrefs::data->arrowRGBPixel[0][0], 40),
        50)
        << "the pixel lane note in the pixel colour";
}

TEST_F(OptionsRender, NoteColourEditShowsOnTheLaneNote) {
    auto* page = openPage<options::NotesSubState>();
    if (!page) GTEST_SKIP() << display.error();
    const flixel::util::FlxColor edited(0xFF20D0A0u);
    const auto& note = *page->myNotes->members[0];
    // The baseline must be zero, so that whatever is counted after the edit comes from the edit
    // and not from a similar colour already in the skin.
    EXPECT_EQ(pixelsNear(display, note, edited, 24), 0);
    // Sets the colour on the selected lane, which is the first one on opening, and then refreshes
    // what is shown. No respawn happens in between, so the note reference taken above is still the
    // one measured.
    page->setShaderColor(edited);
    page->updateColors();
    display.step();
    display.saveScreenshot("options-notes-edited.png");
    EXPECT_GT(pixelsNear(display, note, edited, 24), 50);
}

// The calibration screen in both modes (screenshots/calibration-*.png).
class CalibrationRender : public OptionsRender {
  protected:
    // Starts the window directly on the calibration screen. The result is null if the window fails
    // to open or the current state is another one, and the tests skip in both cases.
    options::NoteOffsetState* open() {
        if (!display.open(1280, 720,
                          [] { return core::Ref<flixel::FlxState>(core::make<options::NoteOffsetState>()); }))
            return nullptr;
        return dynamic_cast<options::NoteOffsetState*>(FlxG::state());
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
        // Boxes may stick out of the window, for instance a digit group near an edge; cutting them
        // to 1280x720 keeps the pixel reads in range.
        b = {std::max(0, b.x0), std::max(0, b.y0), std::min(1280, b.x1), std::min(720, b.y1)};
        // A step of zero seconds redraws without moving animations or tweens, so the two frames
        // can differ through hide() alone.
        display.step(0);
        std::vector<test::Rgb> before;
        for (int y = b.y0; y < b.y1; y += 2)
            for (int x = b.x0; x < b.x1; x += 2)
                before.push_back(display.pixel(x, y));
        hide();
        display.step(0);
        int changed = 0;
        // The second pass must walk the box in the same order as the first, because i pairs each
        // sample with its earlier value purely by position.
        std::size_t i = 0;
        for (int y = b.y0; y < b.y1; y += 2)
            for (int x = b.x0; x < b.x1; x += 2, ++i) {
                const test::Rgb c = display.pixel(x, y);
                // The three channel differences are added up: 10 + 10 + 10 is still ignored, 11 +
                // 10 + 10 counts. As every second pixel is read on both axes, 50 changed samples
                // stand for roughly 200 pixels on screen.
                if (std::abs(c.r - before[i].r) + std::abs(c.g - before[i].g) + std::abs(c.b - before[i].b) >
                    30)
                    changed++;
            }
        return changed;
    }
};

TEST_F(CalibrationRender, ComboModeShowsTheStageCharactersRatingDigitsAndOffsetLines) {
    options::NoteOffsetState* s = open();
    if (!s) GTEST_SKIP() << display.error();
    display.run(0.3);
    display.saveScreenshot("calibration-combo.png");

    // The stage fills the screen behind everything: no black backdrop shows through.
    const test::Rgb wall = display.pixel(640, 120);
    EXPECT_GT(wall.r + wall.g + wall.b, 60);
    // The top strip darkens what lies under it.
    const test::Rgb strip = display.pixel(300, 2), below = display.pixel(300, 60);
    EXPECT_LT(strip.r + strip.g + strip.b, below.r + below.g + below.b);

    // Objects hidden here stay hidden for the checks that follow. That does no harm, because
    // changedBy() takes a fresh first frame on every call.
    EXPECT_GT(changedBy(hudBox(*s->rating), [&] { s->rating->visible = false; }), 50) << "rating";
    EXPECT_GT(changedBy(hudBox(*s->comboNums), [&] { s->comboNums->set_visible(false); }), 50) << "digits";
    EXPECT_GT(changedBy({0, 40, 300, 200}, [&] { s->dumbTexts->visible = false; }), 50) << "offset lines";
    EXPECT_GT(changedBy({0, 0, 1280, 40}, [&] { s->changeModeText->visible = false; }), 50) << "mode line";
    // The characters are on the scene camera; anything they cover on screen will do.
    EXPECT_GT(changedBy({0, 0, 1280, 720}, [&] { s->boyfriend->visible = false; }), 200) << "bf";
    EXPECT_GT(changedBy({0, 0, 1280, 720}, [&] { s->gf->visible = false; }), 200) << "gf";
}

TEST_F(CalibrationRender, DelayModeShowsTheBarTheOffsetLineAndBeatHitDuringAPop) {
    options::NoteOffsetState* s = open();
    if (!s) GTEST_SKIP() << display.error();
    // Changing the flag alone is not enough; updateMode() applies it to what the screen shows.
    s->onComboMenu = false;
    s->updateMode();
    // The pop is tied to the beat, so the test waits for the music to reach the second beat
    // instead of a fixed time. The short run afterwards ends while the text is still more than
    // half opaque.
    while (s->lastBeatHit < 2)
        display.step();
    display.run(0.1);
    display.saveScreenshot("calibration-delay.png");

    // At delay 0 the lime part holds the left half of the bar and the right part is dark (probed
    // beside the offset line, which stands over the bar's middle).
    const auto& bar = *s->timeBar;
    const int midY = static_cast<int>(bar.y + bar.get_height() / 2);
    // The probes sit at 10% and 90% of the width, one on each side of the half-way edge and clear
    // of the text in the middle.
    const test::Rgb lime = display.pixel(static_cast<int>(bar.x + bar.get_width() * 0.1), midY);
    EXPECT_GT(lime.g, 200);
    EXPECT_LT(lime.r, 60);
    EXPECT_LT(lime.b, 60);
    const test::Rgb rest = display.pixel(static_cast<int>(bar.x + bar.get_width() * 0.9), midY);
    EXPECT_LT(rest.g, 100);

    EXPECT_GT(changedBy(hudBox(*s->timeTxt), [&] { s->timeTxt->visible = false; }), 50) << "offset line";
    EXPECT_GT(s->beatText->get_alpha(), 0.5);
    EXPECT_GT(changedBy({0, 0, 1280, 720}, [&] { s->beatText->set_visible(false); }), 100) << "Beat Hit!";
    // A control for the counts above: with nothing hidden, two frames at zero time must match, so
    // drawing noise cannot account for the earlier differences.
    EXPECT_EQ(changedBy(hudBox(*s->rating), [&] {}), 0) << "nothing moves while no time passes";
}

} // namespace
