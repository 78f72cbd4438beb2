// Menu text on the real font in a real window: bold and plain rows, centred and right-aligned
// rows, a half-typed line and two check boxes beside their rows. The frame is kept as
// screenshots/menu-text.png in the build folder.
#include "ManifestResources.hpp"
#include "app/BundledContent.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/Mods.hpp"
#include "backend/Paths.hpp"
#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxState.hpp"
#include "flixel/openfl/utils/Assets.hpp"
#include "objects/Alphabet.hpp"
#include "objects/CheckboxThingie.hpp"
#include "objects/TypedAlphabet.hpp"
#include "support/ContentRoot.hpp"
#include "support/Display.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
using flixel::FlxG;
using objects::Alignment;
using objects::Alphabet;
using objects::AlphaCharacter;
using test::Rgb;

constexpr int kWidth = 1280, kHeight = 720;
const Rgb kBackground{90, 140, 200};

struct Box {
    int left, top, right, bottom;
};

class MenuTextRender : public ::testing::Test {
  protected:
    void SetUp() override {
        gametest::resetContent();
        content.emplace();
        ASSERT_EQ(gametest::openBundledContent(content->path()), 3);
        if (!display.open(kWidth, kHeight)) GTEST_SKIP() << display.error();
        FlxG::camera->bgColor =
            flixel::util::FlxColor(0xFF000000u | kBackground[0] << 16 | kBackground[1] << 8 | kBackground[2]);
    }
    void TearDown() override {
        display.close();
        gametest::closeBundledContent();
    }

    template <class T> T& add(core::Ref<T> object) {
        FlxG::state()->add(object);
        return *object;
    }
    // Where a letter's picture lands on screen.
    static Box boxOf(const AlphaCharacter& l) {
        double left = l.x - l.offset->x - (l.width - l.frameWidth) / 2;
        double top = l.y - l.offset->y - (l.height - l.frameHeight) / 2;
        return {int(std::floor(left)), int(std::floor(top)), int(std::ceil(left + l.frameWidth * l.scale->x)),
                int(std::ceil(top + l.frameHeight * l.scale->y))};
    }
    static Box unite(const Box& a, const Box& b) {
        return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
    }
    Box rowBox(const Alphabet& text, int row) const {
        std::optional<Box> box;
        for (const auto& l : text.letters)
            if (l->row == row) box = box ? unite(*box, boxOf(*l)) : boxOf(*l);
        return box.value_or(Box{0, 0, 0, 0});
    }
    // Pixels in the box that are clearly not the background.
    int ink(const Box& b) const {
        int n = 0;
        for (int y = std::max(0, b.top); y < std::min(kHeight, b.bottom); ++y)
            for (int x = std::max(0, b.left); x < std::min(kWidth, b.right); ++x) {
                Rgb p = display.pixel(x, y);
                if (std::abs(p.r - kBackground.r) + std::abs(p.g - kBackground.g) +
                        std::abs(p.b - kBackground.b) >
                    60)
                    ++n;
            }
        return n;
    }
    static int area(const Box& b) { return (b.right - b.left) * (b.bottom - b.top); }
    // The first and one past the last row of ink in a letter's picture, on screen (a descender
    // hangs up to 24 px below the picture's box, which ends on the row's line).
    struct InkRows {
        int top = 0, bottom = 0;
    };
    InkRows inkRows(const AlphaCharacter& l) const {
        Box b = boxOf(l);
        b.bottom += 24;
        return inkRowsIn(b);
    }
    InkRows inkRowsIn(const Box& b) const {
        InkRows rows{b.bottom, b.top};
        for (int y = b.top; y < b.bottom; ++y)
            if (ink({b.left, y, b.right, y + 1}) > 0) {
                rows.top = std::min(rows.top, y);
                rows.bottom = y + 1;
            }
        return rows;
    }
    InkRows inkRowsOf(const Alphabet& text, const std::string& character) const {
        for (const auto& l : text.letters)
            if (l->character == character) return inkRows(*l);
        ADD_FAILURE() << "no letter " << character << " in " << text.get_text();
        return {};
    }

    std::optional<test::ContentRoot> content;
    test::Display display; // after the content root: its last reset runs before that folder goes
};

TEST_F(MenuTextRender, RowsTypedTextAndCheckBoxesShowWhereTheyStand) {
    Alphabet& bold = add(core::make<Alphabet>(40, 10, "BOLD\\nROWS", true));
    Alphabet& plain = add(core::make<Alphabet>(480, 10, "plain\\nrows", false));
    Alphabet& centred = add(core::make<Alphabet>(640, 220, "CENTRED", true));
    centred.set_alignment(Alignment::CENTERED);
    Alphabet& right = add(core::make<Alphabet>(1240, 320, "RIGHT", true));
    right.set_alignment(Alignment::RIGHT);
    auto& typed = add(core::make<objects::TypedAlphabet>(40, 380, "hello there", 0.05));
    typed.sound = "";
    // The boxes as the menus set them: beside a plain row as on an option list, and beside a
    // bold row at 0.8 as in the gameplay changers (20 px further left, 52 px higher).
    Alphabet& on = add(core::make<Alphabet>(300, 500, "Flashing", false));
    Alphabet& off = add(core::make<Alphabet>(860, 560, "BOTPLAY", true));
    off.setScale(0.8);
    auto& ticked = add(core::make<objects::CheckboxThingie>(0, 0, true));
    ticked.sprTracker = core::Ref<flixel::FlxSprite>(&on);
    auto& unticked = add(core::make<objects::CheckboxThingie>(0, 0, false));
    unticked.sprTracker = core::Ref<flixel::FlxSprite>(&off);
    unticked.offsetX -= 20;
    unticked.offsetY = -52;

    for (int i = 0; i < 200 && typed._curLetter < 4; ++i)
        display.step();
    ASSERT_EQ(typed._curLetter, 4); // "hello" is out, "there" is not
    display.step(1.0 / 1000);       // a short frame: no further letter
    ASSERT_EQ(typed._curLetter, 4);
    EXPECT_TRUE(display.saveScreenshot("menu-text.png"));

    // Every row's letters carry ink; the rows stand apart, 85 px per row.
    for (const Alphabet* text : {&bold, &plain}) {
        for (int row = 0; row < 2; ++row) {
            Box b = rowBox(*text, row);
            EXPECT_GT(ink(b), area(b) / 8) << text->get_text() << " row " << row;
        }
        EXPECT_EQ(rowBox(*text, 1).bottom - rowBox(*text, 0).bottom, 85) << text->get_text();
    }
    // Bold letters stand higher in their row than plain ones (baseline 70 against 110).
    EXPECT_EQ(rowBox(bold, 0).bottom, 10 + 70);
    EXPECT_EQ(rowBox(plain, 0).bottom, 10 + 110);
    // Bold is white-faced, plain is dark.
    Box b = rowBox(bold, 0), p = rowBox(plain, 0);
    int white = 0, dark = 0;
    for (int y = b.top; y < b.bottom; ++y)
        for (int x = b.left; x < b.right; ++x)
            if (display.pixel(x, y).r > 230 && display.pixel(x, y).g > 230) ++white;
    for (int y = p.top; y < p.bottom; ++y)
        for (int x = p.left; x < p.right; ++x)
            if (display.pixel(x, y).r < 60 && display.pixel(x, y).b < 90) ++dark;
    EXPECT_GT(white, area(b) / 10);
    EXPECT_GT(dark, area(p) / 10);

    // The centred row straddles its x, the right-aligned one ends at it.
    Box c = rowBox(centred, 0);
    EXPECT_NEAR((c.left + c.right) / 2.0, 640, 12);
    EXPECT_GT(ink(c), area(c) / 8);
    EXPECT_EQ(ink({c.left - 60, c.top, c.left - 4, c.bottom}), 0);
    Box r = rowBox(right, 0);
    EXPECT_NEAR(r.right, 1240, 6);
    EXPECT_GT(ink(r), area(r) / 8);
    EXPECT_EQ(ink({1250, r.top, kWidth, r.bottom}), 0);

    // Typed text: the revealed word shows, the hidden one leaves the background untouched.
    Box shown = boxOf(*typed.letters.front()), hidden = boxOf(*typed.letters.at(5));
    for (int i = 0; i < 5; ++i)
        shown = unite(shown, boxOf(*typed.letters.at(i)));
    for (std::size_t i = 5; i < typed.letters.size(); ++i)
        hidden = unite(hidden, boxOf(*typed.letters.at(i)));
    EXPECT_GT(ink(shown), area(shown) / 10);
    EXPECT_EQ(ink(hidden), 0);

    // The check boxes sit 130 px (150 px) left of their rows and 30 px below (22 px above) their
    // y, where on the screen they stand level with the row's letters; the ticked one shows its
    // green tick.
    EXPECT_EQ(ticked.x, on.x - 130);
    EXPECT_EQ(ticked.y, on.y + 30);
    EXPECT_EQ(unticked.x, off.x - 150);
    EXPECT_EQ(unticked.y, off.y - 22);
    for (const auto* box : {&ticked, &unticked}) {
        const Alphabet& label = static_cast<const Alphabet&>(*box->sprTracker);
        SCOPED_TRACE(label.get_text());
        // The box's ink left of its row, against the row's capital.
        const Box beside{int(label.x) - 140, int(box->y) - 10, int(label.x) - 10,
                         int(box->y + box->height) + 10};
        const InkRows drawn = inkRowsIn(beside);
        const InkRows capital = inkRows(*label.letters.front());
        ASSERT_LT(drawn.top, drawn.bottom);
        EXPECT_NEAR((drawn.top + drawn.bottom) / 2.0, (capital.top + capital.bottom) / 2.0, 6);
        int cx = (beside.left + beside.right) / 2, cy = (drawn.top + drawn.bottom) / 2;
        EXPECT_GT(ink({cx - 30, cy - 30, cx + 30, cy + 30}), 800);
    }
    auto green = [&](const objects::CheckboxThingie& box) {
        int n = 0;
        for (int y = int(box.y) - 40; y < int(box.y + box.height) + 40; ++y)
            for (int x = int(box.x) - 40; x < int(box.x + box.width) + 40; ++x) {
                Rgb px = display.pixel(std::clamp(x, 0, kWidth - 1), std::clamp(y, 0, kHeight - 1));
                if (px.g > 160 && px.r < 120 && px.b < 150) ++n;
            }
        return n;
    };
    EXPECT_GT(green(ticked), 300);
    EXPECT_EQ(green(unticked), 0);

    // The box itself stays put whatever look it shows: its left outline, relative to its row,
    // is the same resting ticked, resting unticked and in every frame of the tick.
    auto leftEdge = [&](const objects::CheckboxThingie& box) {
        const int from = int(box.sprTracker->x + box.offsetX), y = int(box.y + 50);
        for (int x = from - 200; x < from; ++x)
            if (ink({x, y, x + 1, y + 1}) > 0) return x - from;
        return 0;
    };
    int resting = leftEdge(ticked);
    ASSERT_LT(resting, -100);
    EXPECT_NEAR(leftEdge(unticked), resting, 1);
    unticked.set_daValue(true);
    for (int i = 0; i < 20; ++i) {
        display.step();
        EXPECT_NEAR(leftEdge(unticked), resting, 1)
            << "frame " << i << " of " << unticked.animation()->get_name();
    }
    EXPECT_EQ(unticked.animation()->get_name(), "checked");
}

TEST_F(MenuTextRender, LettersShareOneBaselineAndDescendersHangBelowIt) {
    Alphabet& plain = add(core::make<Alphabet>(40, 40, "bay quip jog", false));
    Alphabet& bold = add(core::make<Alphabet>(40, 300, "MEAN JQ (HARD)", true));
    display.step();
    EXPECT_TRUE(display.saveScreenshot("menu-text-baselines.png"));

    // Plain: the letters without descenders end on one line; p, q, y, j and g hang below it, and
    // the short ones among them keep the small letters' height.
    const int base = inkRowsOf(plain, "a").bottom, xHeight = inkRowsOf(plain, "a").top;
    for (const char* c : {"b", "u", "i"})
        EXPECT_NEAR(inkRowsOf(plain, c).bottom, base, 1) << c;
    for (const char* c : {"y", "q", "p", "j", "g"})
        EXPECT_GE(inkRowsOf(plain, c).bottom, base + 10) << c;
    for (const char* c : {"y", "q", "u", "p", "o", "g"})
        EXPECT_NEAR(inkRowsOf(plain, c).top, xHeight, 2) << c;

    // Bold: the capitals share a cap height and a baseline; J, the tail of Q and the brackets
    // reach below it and no higher than the others.
    const int capBase = inkRowsOf(bold, "M").bottom, capTop = inkRowsOf(bold, "M").top;
    for (const char* c : {"E", "A", "N", "H", "R", "D"}) {
        EXPECT_NEAR(inkRowsOf(bold, c).bottom, capBase, 1) << c;
        EXPECT_NEAR(inkRowsOf(bold, c).top, capTop, 1) << c;
    }
    for (const char* c : {"J", "Q", "(", ")"}) {
        EXPECT_GE(inkRowsOf(bold, c).bottom, capBase + 5) << c;
        EXPECT_NEAR(inkRowsOf(bold, c).top, capTop, 3) << c;
    }
}

} // namespace
