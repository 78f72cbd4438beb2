/*
 * Checks that a note splash picks its animation, offset, frame rate and colours correctly and dies
 * when it is done. A test writes art, and a configuration text where needed, calls setupNoteSplash
 * and reads the splash's public state; update is called by hand to move time forward. The parsed
 * configurations and the alive timer are static, so one splash affects the others, and rewritten
 * text counts only after the cache is cleared.
 */
#include "PlayfieldTestSupport.hpp"

#include "backend/ClientPrefs.hpp"
#include "objects/Note.hpp"
#include "objects/NoteSplash.hpp"
#include "shaders/RGBPalette.hpp"
#include "states/PlayState.hpp"

#include <set>

using backend::ClientPrefs;
using objects::Note;
using objects::NoteSplash;

namespace {

class NoteSplashTest : public playfieldtest::PlayfieldTest {
  protected:
    void SetUp() override {
        PlayfieldTest::SetUp();
        writeNoteSkin();
        setChart();
    }

    // Sets the splash up until it has shown each variant in `want`; calls check(variant) each time.
    template <class Check>
    void eachVariant(NoteSplash& splash, int direction, Note* note, int variants, Check check) {
        std::set<int> seen;
        // The variant can differ from one setup to the next, so setup is repeated. The cap of 200
        // turns a variant that never shows up into a failed count instead of an endless loop.
        // check also runs on repeats.
        for (int i = 0; i < 200 && int(seen.size()) < variants; ++i) {
            splash.setupNoteSplash(500, 300, direction, note);
            ASSERT_TRUE(splash.animation()->curAnim);
            const std::string& name = splash.animation()->curAnim->name;
            int variant = std::stoi(name.substr(name.find('-') + 1));
            seen.insert(variant);
            check(variant);
        }
        EXPECT_EQ(int(seen.size()), variants);
    }
};

// Each pair starts with its own line break, so the text can follow the frame rate line directly;
// pair 2 reads "20 -2".
std::string offsetLines(int pairs) {
    std::string text;
    for (int i = 0; i < pairs; ++i)
        text += "\n" + std::to_string(i * 10) + " " + std::to_string(-i);
    return text;
}

} // namespace

TEST_F(NoteSplashTest, OffsetsArePickedByAnimationNumberAndWrap) {
    struct Case {
        int pairs;
        int pairForVariant[3]; // index 1, 2
    };
    // Lane 2: animation 2 for variant 1, 6 for variant 2.
    const Case cases[] = {{8, {0, 2, 6}}, {4, {0, 2, 2}}};
    for (const auto& c : cases) {
        writeSplashSkin("noteSplashes/noteSplashes", 2);
        writeText("images/noteSplashes/noteSplashes.txt", "note splash\n24 24" + offsetLines(c.pairs));
        NoteSplash::configs.clear();
        auto splash = core::make<NoteSplash>();
        eachVariant(*splash, 2, nullptr, 2, [&](int variant) {
            // The animation number is lane + 4 * (variant - 1), here 2 or 6. With 4 pairs, 6 wraps
            // to 6 % 4 = 2 instead of stopping at the last pair, 3. Pair 2 then gives 10 + 20 = 30
            // and 10 - 2 = 8, as 10 is added to both configured values.
            int k = c.pairForVariant[variant];
            EXPECT_DOUBLE_EQ(splash->offset->x, 10 + k * 10) << c.pairs << " pairs, variant " << variant;
            EXPECT_DOUBLE_EQ(splash->offset->y, 10 - k) << c.pairs << " pairs, variant " << variant;
            EXPECT_EQ(splash->animation()->curAnim->get_frameRate(), 24);
        });
        EXPECT_DOUBLE_EQ(splash->x, 500 - 106.4);
        EXPECT_DOUBLE_EQ(splash->y, 300 - 112);
        EXPECT_EQ(splash->maxAnims, 2);
    }
}

TEST_F(NoteSplashTest, ShortAndBrokenConfigurationsStillPlay) {
    struct Case {
        const char* what;
        const char* text;
        double offsetX, offsetY;
        int minFps, maxFps;
    };
    // A missing offset line counts as 0 0 and a word as 0 for its axis, before 10 is added: "left
    // 2" gives 10 and 12. A single zero rate is enough to replace both bounds by 22 and 26, so "24
    // 0" doesn't keep its 24.
    const Case cases[] = {
        {"three lines", "note splash\n24 30\n0 0", 10, 10, 24, 30},
        {"no offset lines", "note splash\n24 30", 10, 10, 24, 30},
        {"rates of zero", "note splash\n0 0\n1 2", 11, 12, 22, 26},
        {"one rate of zero", "note splash\n24 0\n1 2", 11, 12, 22, 26},
        {"rates that are not numbers", "note splash\nfast slow\nleft 2", 10, 12, 22, 26},
        {"no configuration", nullptr, -48, -45, 22, 26},
    };
    for (const auto& c : cases) {
        writeSplashSkin("noteSplashes/noteSplashes", 1);
        if (c.text)
            writeText("images/noteSplashes/noteSplashes.txt", c.text);
        else
            removeAsset("assets/shared/images/noteSplashes/noteSplashes.txt");
        NoteSplash::configs.clear();
        auto splash = core::make<NoteSplash>();
        // The rate is chosen anew on each setup, so 60 of them are collected. The set is sorted,
        // which makes its first and last entries the lowest and highest rate seen.
        std::set<int> rates;
        for (int i = 0; i < 60; ++i) {
            splash->setupNoteSplash(0, 0, 1);
            ASSERT_TRUE(splash->animation()->curAnim) << c.what;
            rates.insert(int(splash->animation()->curAnim->get_frameRate()));
        }
        EXPECT_DOUBLE_EQ(splash->offset->x, c.offsetX) << c.what;
        EXPECT_DOUBLE_EQ(splash->offset->y, c.offsetY) << c.what;
        EXPECT_EQ(*rates.begin(), c.minFps) << c.what;
        EXPECT_EQ(*rates.rbegin(), c.maxFps) << c.what;
        // Every splash finishes, so it is killed and free for the next hit.
        for (int i = 0; i < 60 && splash->alive; ++i)
            splash->update(1.0f / 60);
        EXPECT_FALSE(splash->alive) << c.what;
    }
}

TEST_F(NoteSplashTest, OnlyCompleteVariantsCount) {
    writeSplashSkin("noteSplashes/noteSplashes", 2, 2);
    auto splash = core::make<NoteSplash>();
    splash->setupNoteSplash(0, 0, 0);
    EXPECT_EQ(splash->maxAnims, 2);
    // Variant 3 exists for lane 1 but not for lane 2. Counting it would let lane 2 pick an
    // animation that isn't there, so maxAnims stays at 2.
    EXPECT_TRUE(splash->animation()->exists("note1-3"));
    EXPECT_FALSE(splash->animation()->exists("note2-3"));
}

TEST_F(NoteSplashTest, ColoursComeFromTheNoteOrTheLane) {
    writeSplashSkin("noteSplashes/noteSplashes", 1);
    auto splash = core::make<NoteSplash>();

    auto note = core::make<Note>(0, 3);
    note->rgbShader->set_r(0xFF102030);
    splash->setupNoteSplash(0, 0, 3, note.get());
    // Index 2 is the blue channel: 0x30 = 48, and 48 / 255 is about 0.188.
    EXPECT_NEAR(splash->rgbShader->values().r[2], 0x30 / 255.0, 1e-6);
    EXPECT_DOUBLE_EQ(splash->get_alpha(), ClientPrefs::data->splashAlpha);

    // Splash colours other than -1 go into the note's palette first.
    note->noteSplashData->g = 0xFF00FF00;
    note->noteSplashData->a = 0.25;
    splash->setupNoteSplash(0, 0, 3, note.get());
    EXPECT_EQ(note->rgbShader->get_g(), 0xFF00FF00);
    EXPECT_NEAR(splash->rgbShader->values().g[0], 0, 1e-6);
    EXPECT_DOUBLE_EQ(splash->get_alpha(), 0.25);

    // From here the colours come from lane 3's shared palette, although the note still carries its
    // own changed red and green.
    note->noteSplashData->useGlobalShader = true;
    splash->setupNoteSplash(0, 0, 3, note.get());
    const auto lane = Note::globalRgbShaders[3]->values();
    EXPECT_NEAR(splash->rgbShader->values().r[0], lane.r[0], 1e-6);
    EXPECT_NEAR(splash->rgbShader->values().g[1], lane.g[1], 1e-6);
    EXPECT_DOUBLE_EQ(splash->rgbShader->values().mult, 1);

    // With note colouring off, mult 0 leaves the art untinted, and a block size of 1 means no
    // snapping.
    setChart(core::Value::object({{"disableNoteRGB", true}}));
    splash->setupNoteSplash(0, 0, 3, note.get());
    EXPECT_DOUBLE_EQ(splash->rgbShader->values().mult, 0);
    EXPECT_DOUBLE_EQ(splash->rgbShader->blockSize(), 1);
}

TEST_F(NoteSplashTest, SplashesShareOneTimer) {
    writeSplashSkin("noteSplashes/noteSplashes", 1);
    auto a = core::make<NoteSplash>(), b = core::make<NoteSplash>(), c = core::make<NoteSplash>();
    a->setupNoteSplash(0, 0, 0);
    b->setupNoteSplash(0, 0, 1);
    a->update(0.01f);
    b->update(0.02f);
    // Both updates add to the same static counter: 0.01 + 0.02 = 0.03. The setup of a third splash
    // then puts it back to 0 for all of them.
    EXPECT_NEAR(NoteSplash::aliveTime, 0.03, 1e-6);
    c->setupNoteSplash(0, 0, 2);
    EXPECT_EQ(NoteSplash::aliveTime, 0);
}

TEST_F(NoteSplashTest, DestroyingASplashMakesTheConfigurationsBeReadAgain) {
    writeSplashSkin("noteSplashes/noteSplashes", 1);
    writeText("images/noteSplashes/noteSplashes.txt", "note splash\n24 24\n5 5");
    auto splash = core::make<NoteSplash>();
    splash->setupNoteSplash(0, 0, 0);
    EXPECT_DOUBLE_EQ(splash->offset->x, 15);

    writeText("images/noteSplashes/noteSplashes.txt", "note splash\n24 24\n7 7");
    splash->setupNoteSplash(0, 0, 0);
    EXPECT_DOUBLE_EQ(splash->offset->x, 15); // cached

    // The destroyed splash is a different, unused one. Destroying it empties the shared cache, so
    // the next setup reads the new text and gets 10 + 7 = 17.
    core::make<NoteSplash>()->destroy();
    splash->setupNoteSplash(0, 0, 0);
    EXPECT_DOUBLE_EQ(splash->offset->x, 17);
}

TEST_F(NoteSplashTest, ASplashWithoutAnimationDiesAfterHalfASecond) {
    // No splash art at all: every fall-back fails and nothing can play.
    auto splash = core::make<NoteSplash>();
    splash->setupNoteSplash(0, 0, 0);
    EXPECT_EQ(splash->maxAnims, 0);
    EXPECT_FALSE(splash->animation()->curAnim);
    // Without an animation there is no last frame to end the splash, so elapsed time does it: 0.3
    // s is under the limit, 0.3 + 0.25 = 0.55 s is over it.
    splash->update(0.3f);
    EXPECT_TRUE(splash->alive);
    splash->update(0.25f);
    EXPECT_FALSE(splash->alive);
}

TEST_F(NoteSplashTest, MissingSkinsFallBackToTheDefault) {
    writeSplashSkin("noteSplashes/noteSplashes", 1);
    writeSplashSkin("noteSplashes/noteSplashes-electric", 1);
    auto splash = core::make<NoteSplash>();
    auto note = core::make<Note>(0, 0);
    // No art is written under this name, so setup has to end on the default skin.
    note->noteSplashData->texture = "noteSplashes/none";
    splash->setupNoteSplash(0, 0, 0, note.get());
    EXPECT_EQ(splash->_configLoaded, "noteSplashes/noteSplashes");
    EXPECT_EQ(splash->maxAnims, 1);
    note->set_noteType("Hurt Note");
    splash->setupNoteSplash(0, 0, 0, note.get());
    EXPECT_EQ(splash->_textureLoaded, "noteSplashes/noteSplashes-electric");
}

TEST_F(NoteSplashTest, PixelStagesSnapToSixTexelBlocks) {
    states::PlayState::stageUI = "pixel";
    objects::PixelSplashShaderRef ref;
    EXPECT_DOUBLE_EQ(ref.blockSize(), 6);
    EXPECT_DOUBLE_EQ(ref.values().mult, 1);
    EXPECT_DOUBLE_EQ(ref.values().r[0], 0);
}
