/*
 * Sweeps the media under assets and checks the properties the game relies on: sample rate and
 * length of sounds, image sizes, and atlas regions that stay inside their sheets. The sweeping
 * tests find files by extension, so a new file is covered as soon as it is added, while the later
 * ones name particular files with exact needs. Minimum file counts keep a sweep from passing on an
 * empty or misplaced tree.
 */
#include "ContentTestSupport.hpp"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cctype>
#include <set>

using namespace contenttest;

TEST(GeneratedMedia, EveryOggDecodesAt44100WithASensibleLength) {
    auto files = filesUnder(repo(), "assets", {".ogg"});
    ASSERT_GE(files.size(), 12u);
    for (const auto& rel : files) {
        SCOPED_TRACE(rel);
        auto audio = decodeOgg(repo() / rel);
        ASSERT_TRUE(audio);
        EXPECT_EQ(audio->rate, 44100);
        EXPECT_TRUE(audio->channels == 1 || audio->channels == 2);
        EXPECT_GT(audio->seconds(), 0.03);
        // The retry music plays once as a plain sound, over the 0.7 s wait and the 3 s fade.
        if (rel.ends_with("/music/gameOverEnd.ogg")) {
            // This file also has "/music/" in its path, so its branch must come before the general
            // one, which would demand at least 8 s.
            EXPECT_GE(audio->seconds(), 3.0);
            EXPECT_LE(audio->seconds(), 5.0);
        } else if (rel.find("/music/") != std::string::npos) {
            EXPECT_GE(audio->seconds(), 8.0);
            EXPECT_LE(audio->seconds(), 20.0);
        }
        // A separate test from the music chain, because it depends on the folder alone.
        if (rel.find("/sounds/") != std::string::npos) {
            EXPECT_LE(audio->seconds(), 3.0);
        }
    }
}

TEST(GeneratedMedia, EveryPngDecodes) {
    auto files = filesUnder(repo(), "assets", {".png"});
    ASSERT_GE(files.size(), 17u);
    for (const auto& rel : files) {
        auto img = readPngSize(repo() / rel);
        ASSERT_TRUE(img) << rel;
        EXPECT_GT(img->width, 0) << rel;
    }
}

TEST(GeneratedMedia, EveryAtlasFrameLiesInsideItsImage) {
    auto files = filesUnder(repo(), "assets", {".xml"});
    ASSERT_FALSE(files.empty());
    for (const auto& rel : files) {
        SCOPED_TRACE(rel);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file((repo() / rel).c_str()));
        pugi::xml_node atlas = doc.child("TextureAtlas");
        ASSERT_TRUE(atlas);
        // The imagePath attribute is resolved against the folder of the XML file, not against the
        // repository root.
        std::filesystem::path png = (repo() / rel).parent_path() / atlas.attribute("imagePath").as_string();
        EXPECT_EQ(png.stem(), std::filesystem::path(rel).stem()) << "the sheet sits beside its description";
        auto img = readPngSize(png);
        ASSERT_TRUE(img);
        // Searching backwards from position 0 can match there and nowhere else, so this means
        // "starts with alphabet".
        const bool spriteFont = std::filesystem::path(rel).stem().string().rfind("alphabet", 0) == 0;
        int frames = 0;
        for (pugi::xml_node st : atlas.children("SubTexture")) {
            std::string name = st.attribute("name").as_string();
            SCOPED_TRACE(name);
            // Four digits plus at least one character of prefix. It must be an ASSERT: with a
            // shorter name the unsigned size() - 4 below would wrap around.
            ASSERT_GE(name.size(), 5u);
            for (std::size_t i = name.size() - 4; i < name.size(); ++i)
                EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(name[i]))) << "ends in a 4-digit index";
            // A missing x or y reads as -1 and a missing width or height as 0, so an absent
            // attribute fails the range checks instead of passing as a real value.
            int x = st.attribute("x").as_int(-1), y = st.attribute("y").as_int(-1);
            int w = st.attribute("width").as_int(), h = st.attribute("height").as_int();
            EXPECT_GE(x, 0);
            EXPECT_GE(y, 0);
            EXPECT_GT(w, 0);
            EXPECT_GT(h, 0);
            EXPECT_LE(x + w, img->width);
            EXPECT_LE(y + h, img->height);
            // The packer leaves the frame attributes out when nothing was trimmed, so their
            // absence is normal.
            if (st.attribute("frameWidth")) {
                // The trimmed region sits inside the untrimmed frame; only a sprite-font letter's
                // descender hangs below it (the game stands the frame's bottom on the row's line).
                int fx = st.attribute("frameX").as_int(), fy = st.attribute("frameY").as_int();
                // frameX and frameY are the negated offset of the region within the full frame. A
                // 40 px wide region cut 10 px from the left of a 64 px frame has frameX -10, and
                // 10 + 40 = 50 fits in 64.
                EXPECT_LE(fx, 0);
                EXPECT_LE(fy, 0);
                EXPECT_LE(-fx + w, st.attribute("frameWidth").as_int());
                // With a frameHeight of 60, a letter's region may reach down to 90, while a region
                // in another atlas must end by 60.
                const int below = spriteFont ? 30 : 0;
                EXPECT_LE(-fy + h, st.attribute("frameHeight").as_int() + below);
            }
            ++frames;
        }
        EXPECT_GT(frames, 0);
    }
}

TEST(GeneratedMedia, ChartQuantHasOneFramePerSnap) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((repo() / "assets/shared/images/chart_quant.xml").c_str()));
    std::vector<std::string> names;
    for (pugi::xml_node st : doc.child("TextureAtlas").children("SubTexture"))
        names.push_back(st.attribute("name").as_string());
    // The names are compared in document order, so the count and both ends together catch a
    // missing frame or a shifted index: 0000 to 0010 makes 11.
    ASSERT_EQ(names.size(), 11u);
    EXPECT_EQ(names.front(), "chart_quant0000");
    EXPECT_EQ(names.back(), "chart_quant0010");
}

TEST(GeneratedMedia, EveryBuiltInAchievementHasAnIconAndTheFallbackIsBigEnough) {
    const char* ids[] = {"sorvek_night_play",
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
    // The file name is the achievement id itself, so renaming an id means renaming its icon.
    for (const char* id : ids)
        EXPECT_TRUE(readPngSize(repo() / "assets/shared/images/achievements" / (std::string(id) + ".png")))
            << id;
    auto unknown = readPngSize(repo() / "assets/shared/images/unknownMod.png");
    ASSERT_TRUE(unknown);
    EXPECT_GE(unknown->width, 150); // the mods menu shows its first 150x150 frame
    EXPECT_GE(unknown->height, 150);
}

TEST(GeneratedMedia, ModsMenuArtHasTheSizesTheMenuCutsItInto) {
    struct Case {
        const char* file;
        int width, height;
    };
    // Five 54x54 button icons side by side; the background fills the screen.
    const Case cases[] = {{"modsMenuButtons.png", 270, 54}, {"menuDesat.png", 1280, 720}};
    for (const Case& c : cases) {
        auto size = readPngSize(repo() / "assets/shared/images" / c.file);
        ASSERT_TRUE(size) << c.file;
        EXPECT_EQ(size->width, c.width) << c.file;
        EXPECT_EQ(size->height, c.height) << c.file;
    }
}

TEST(GeneratedMedia, FontsAreInstalledUnderTheGamesNames) {
    // file_size throws when the file is missing, which GoogleTest reports as a failure. The size
    // limit also catches an empty or cut-off file.
    for (const char* f : {"vcr.ttf", "pixel.otf", "default.ttf", "LICENSE-DejaVu.txt", "LICENSE-Unifont.txt"})
        EXPECT_GT(std::filesystem::file_size(repo() / "assets/fonts" / f), 1000u) << f;
}
