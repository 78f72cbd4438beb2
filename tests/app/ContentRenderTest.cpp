// The first content on screen: the achievement icons with the fallback icon and sample lines in
// both game fonts, drawn through the framework in a real window from the repository's assets.
// The frame is checked pixel by pixel and kept as screenshots/content.png in the build folder, so
// the team can look at it.
#include "ManifestResources.hpp"
#include "app/BundledContent.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/Mods.hpp"
#include "backend/Paths.hpp"
#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/FlxState.hpp"
#include "flixel/graphics/FlxGraphic.hpp"
#include "flixel/openfl/display/BitmapData.hpp"
#include "flixel/openfl/utils/Assets.hpp"
#include "flixel/system/ContentRoot.hpp"
#include "flixel/text/FlxText.hpp"
#include "flixel/text/FontRegistry.hpp"
#include "platform/graphics/Image.hpp"
#include "support/ContentRoot.hpp"
#include "support/Display.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

namespace fs = std::filesystem;
using flixel::FlxG;

constexpr int kWidth = 1280, kHeight = 720;
constexpr std::uint32_t kBackground = 0xFF283040;

const char* const kIcons[] = {"sorvek_night_play",
                              "week1_nomiss",
                              "week2_nomiss",
                              "week3_nomiss",
                              "week4_nomiss",
                              "week5_nomiss",
                              "week6_nomiss",
                              "week7_nomiss",
                              "ur_bad",
                              "ur_good",
                              "roadkill_enthusiast",
                              "oversinging",
                              "hype",
                              "two_keys",
                              "toastie",
                              "debugger"};

bool nearBackground(test::Rgb px, int tolerance = 12) {
    const int bg[3] = {int(kBackground >> 16 & 0xFF), int(kBackground >> 8 & 0xFF), int(kBackground & 0xFF)};
    for (int c = 0; c < 3; ++c)
        if (std::abs(px[c] - bg[c]) > tolerance) return false;
    return true;
}

class ContentRender : public ::testing::Test {
  protected:
    void SetUp() override {
        gametest::resetContent();
        // The repository's assets and manifests, seen from a temporary root so nothing the game
        // writes lands in the working tree.
        content.emplace();
        ASSERT_EQ(gametest::openBundledContent(content->path()), 3);

        if (!display.open(kWidth, kHeight)) GTEST_SKIP() << display.error();
        FlxG::camera->bgColor = flixel::util::FlxColor(kBackground);
    }
    void TearDown() override {
        display.close();
        gametest::closeBundledContent();
    }
    void draw() {
        display.step();
        ASSERT_EQ(display.frame().size(), std::size_t(kWidth) * kHeight * 4);
    }
    // A font file as the path layer names it, on disk (the text renderer opens files directly).
    static std::string fontFile(const std::string& key) {
        return flixel::system::ContentRoot::resolve(backend::Paths::font(key));
    }

    std::optional<test::ContentRoot> content;
    test::Display display; // after the content root: its last reset runs before that folder goes
};

} // namespace

TEST_F(ContentRender, AchievementIconsAndBothFontsReachTheScreen) {
    struct Placed {
        std::string key; // image key under images/
        int x, y;
    };
    std::vector<Placed> icons;
    for (int i = 0; i < 16; ++i)
        icons.push_back({std::string("achievements/") + kIcons[i], 10 + (i % 8) * 158, 10 + (i / 8) * 160});
    icons.push_back({"unknownMod", 10, 330});
    for (const Placed& p : icons) {
        auto graphic = backend::Paths::image(p.key);
        ASSERT_TRUE(graphic) << p.key;
        auto sprite = core::make<flixel::FlxSprite>(p.x, p.y);
        sprite->loadGraphic(graphic);
        FlxG::state()->add(sprite);
    }

    struct Line {
        const char* font;
        int size, y;
        const char* text;
    };
    const Line lines[] = {
        {"vcr.ttf", 32, 340, "VCR OSD MONO  SCORE: 123450  MISSES: 0"},
        {"vcr.ttf", 24, 390, "Tindlewop - Glissom - Vorn Hal  (Sick! 97.52%)"},
        {"pixel.otf", 24, 450, "PIXEL ARIAL 11 BOLD  Week 1: Your New Week"},
        {"pixel.otf", 16, 500, "abcdefghijklmnopqrstuvwxyz 0123456789 !?.,:;"},
    };
    std::vector<core::Ref<flixel::text::FlxText>> texts;
    for (const Line& l : lines) {
        auto t = core::make<flixel::text::FlxText>(180, l.y, 0, l.text, l.size);
        t->setFormat(fontFile(l.font), l.size, flixel::util::FlxColor::WHITE);
        FlxG::state()->add(t);
        texts.push_back(t);
    }
    draw();
    EXPECT_TRUE(display.saveScreenshot("content.png"));

    // Each icon is its own picture, as the file holds it, over the background.
    for (const Placed& p : icons) {
        SCOPED_TRACE(p.key);
        platform::Image source = platform::Image::load(flixel::system::ContentRoot::resolve(
            backend::Paths::getPath("images/" + p.key + ".png", "IMAGE")));
        ASSERT_EQ(source.width, 150);
        ASSERT_EQ(source.height, 150);
        int drawn = 0;
        for (int y = 0; y < 150; y += 5)
            for (int x = 0; x < 150; x += 5)
                if (!nearBackground(display.pixel(p.x + x, p.y + y))) ++drawn;
        EXPECT_GT(drawn, 30 * 30 / 4) << "a quarter of the icon differs from the background";
        for (auto [sx, sy] : {std::pair{75, 75}, {40, 40}, {110, 40}, {40, 110}, {110, 110}, {75, 20}}) {
            const std::uint8_t* px = &source.rgba[(std::size_t(sy) * 150 + sx) * 4];
            const double a = px[3] / 255.0;
            const int bg[3] = {int(kBackground >> 16 & 0xFF), int(kBackground >> 8 & 0xFF),
                               int(kBackground & 0xFF)};
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(display.pixel(p.x + sx, p.y + sy)[c], px[c] * a + bg[c] * (1 - a), 4)
                    << "at " << sx << "," << sy << " channel " << c;
        }
    }

    // Every line leaves bright text pixels in its box, and each game font draws differently from
    // the framework's default face (a font that failed to load would fall back to it).
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(lines[i].text);
        const auto& t = *texts[i];
        int bright = 0;
        for (int y = int(t.y); y < int(t.y + t.height) && y < kHeight; ++y)
            for (int x = int(t.x); x < int(t.x + t.width) && x < kWidth; ++x)
                if (test::Rgb px = display.pixel(x, y); px.r > 200 && px.g > 200 && px.b > 200) ++bright;
        EXPECT_GT(bright, 150);
        EXPECT_TRUE(nearBackground(display.pixel(int(t.x) - 4, int(t.y + t.height / 2))))
            << "nothing left of the line";

        EXPECT_EQ(flixel::text::FontRegistry::resolve(t.get_font()), fontFile(lines[i].font));
        flixel::text::FlxText plain(0, 0, 0, lines[i].text, lines[i].size);
        plain.setFormat(flixel::text::FontRegistry::defaultFontPath(), lines[i].size);
        plain.updateHitbox();
        EXPECT_NE(plain.textWidth(), t.textWidth()) << "drawn with the default face";
    }
    // The two game fonts differ from each other too.
    flixel::text::FlxText vcr(0, 0, 0, "Sample 123", 24), pixel(0, 0, 0, "Sample 123", 24);
    vcr.setFormat(fontFile("vcr.ttf"), 24);
    pixel.setFormat(fontFile("pixel.otf"), 24);
    vcr.updateHitbox();
    pixel.updateHitbox();
    // Both are half an em a character, so compare the letters' pixels.
    const auto a = vcr.get_pixels(), b = pixel.get_pixels();
    int differing = 0;
    for (int y = 0; y < std::min(a->height(), b->height()); ++y)
        for (int x = 0; x < std::min(a->width(), b->width()); ++x)
            if (a->getPixel32(x, y) != b->getPixel32(x, y)) ++differing;
    EXPECT_GT(differing, 100);
}
