/*
 * Checks receptors from construction to animation: where they stand, which skin they pick, when
 * the tint shader is on, and how they behave when driven by name as scripts do. Each test first
 * writes the art it needs and sets the chart, preference or stage style, and only then builds the
 * receptor, because the constructor reads them. Frame sizes differ between animations, so the
 * expected offsets show which frame the sprite is using.
 */
#include "PlayfieldTestSupport.hpp"

#include "backend/ClientPrefs.hpp"
#include "core/Reflect.hpp"
#include "objects/Note.hpp"
#include "objects/StrumNote.hpp"
#include "states/PlayState.hpp"

using backend::ClientPrefs;
using objects::StrumNote;

namespace {
class StrumNoteTest : public playfieldtest::PlayfieldTest {};
} // namespace

TEST_F(StrumNoteTest, PlayerReceptorTakesItsPlaceInTheLine) {
    writeNoteSkin();
    auto strum = core::make<StrumNote>(42, 50, 2, 1);
    strum->postAddedToGroup();
    // The 224 is two lanes of 112, for lane 2. The whole sum is 956, the number the script test
    // below reads back by name.
    EXPECT_DOUBLE_EQ(strum->x, 42 + 224 + 50 + 640);
    EXPECT_EQ(strum->ID, 2);
    EXPECT_EQ(strum->animation()->curAnim->name, "static");
    EXPECT_EQ(strum->scrollFactor->x, 0);
    // Sized at 0.7 of the sheet's first frame (160 pixels); each animation's frames are centred
    // on the same hitbox.
    EXPECT_DOUBLE_EQ(strum->width, 112);
    // A 150-pixel static frame on the 112-pixel hitbox gives an offset of 19; the 200-pixel
    // confirm frame below gives 44, and its origin is half the frame, 100. The hitbox itself keeps
    // its size.
    EXPECT_DOUBLE_EQ(strum->offset->x, (150 - 112) / 2.0);
    strum->playAnim("confirm");
    EXPECT_DOUBLE_EQ(strum->offset->x, (200 - 112) / 2.0);
    EXPECT_DOUBLE_EQ(strum->origin->x, 100);
}

TEST_F(StrumNoteTest, SkinComesFromTheChartAndThePreference) {
    writeNoteSkin();
    writeNoteSkin("noteSkins/VELM_note-future_arrows");
    writeNoteSkin("custom");
    struct Case {
        const char* what;
        core::Value arrowSkin; // null: absent
        const char* noteSkin;
        const char* texture;
    };
    // A chart skin counts only when it is longer than one character. Otherwise the default name is
    // used, with the preference added as a lower-case suffix with underscores, so "Future Arrows"
    // becomes "-future_arrows". No sheet is written for "Circles", so that case falls back to the
    // name without a suffix.
    const Case cases[] = {
        {"no chart skin", core::Value(), "Default", "noteSkins/VELM_note"},
        {"empty chart skin", core::Value(""), "Default", "noteSkins/VELM_note"},
        {"one-character chart skin", core::Value("x"), "Default", "noteSkins/VELM_note"},
        {"chart skin", core::Value("custom"), "Default", "custom"},
        {"suffixed skin present", core::Value(), "Future Arrows", "noteSkins/VELM_note-future_arrows"},
        {"suffixed skin absent", core::Value(), "Circles", "noteSkins/VELM_note"},
    };
    for (const auto& c : cases) {
        auto fields = core::Value::object();
        // Leaves the field out altogether, which keeps a missing skin apart from the empty string
        // in the second case.
        if (!c.arrowSkin.isNull()) fields.set("arrowSkin", c.arrowSkin);
        setChart(fields);
        ClientPrefs::data->noteSkin = c.noteSkin;
        auto strum = core::make<StrumNote>(0, 0, 0, 0);
        EXPECT_EQ(strum->get_texture(), c.texture) << c.what;
    }
}

TEST_F(StrumNoteTest, TintShowsOnlyWhileNotStatic) {
    writeNoteSkin();
    auto strum = core::make<StrumNote>(0, 0, 1, 1);
    EXPECT_EQ(strum->shader, nullptr);
    strum->playAnim("confirm");
    // The receptor shows the shared shader of its own lane, here lane 1, and not a copy, hence the
    // comparison of pointers.
    EXPECT_EQ(strum->shader.get(), objects::Note::globalRgbShaders[1]->shader.get());
    strum->playAnim("pressed");
    EXPECT_NE(strum->shader, nullptr);
    strum->playAnim("static");
    EXPECT_EQ(strum->shader, nullptr);

    // The chart flag is tested on a new receptor, since the one above was built before the chart
    // had it.
    setChart(core::Value::object({{"disableNoteRGB", true}}));
    auto raw = core::make<StrumNote>(0, 0, 1, 1);
    EXPECT_FALSE(raw->useRGBShader);
    raw->playAnim("confirm");
    EXPECT_EQ(raw->shader, nullptr);
}

TEST_F(StrumNoteTest, SettingTheSameTextureKeepsTheArt) {
    writeNoteSkin();
    writeNoteSkin("other");
    auto strum = core::make<StrumNote>(0, 0, 0, 0);
    strum->playAnim("confirm");
    // Moves off frame 0 so that a reload would be noticed: setting the same name has to leave
    // frame 1 in place, while a new skin goes back to 0.
    strum->animation()->curAnim->set_curFrame(1);
    core::Reflect::setProperty(core::Value(strum), "texture", "noteSkins/VELM_note");
    EXPECT_EQ(strum->animation()->curAnim->get_curFrame(), 1);
    // A new skin reloads and plays the same animation from its start.
    core::Reflect::setProperty(core::Value(strum), "texture", "other");
    EXPECT_EQ(strum->get_texture(), "other");
    EXPECT_EQ(strum->animation()->curAnim->name, "confirm");
    EXPECT_EQ(strum->animation()->curAnim->get_curFrame(), 0);
}

TEST_F(StrumNoteTest, PixelReceptorsConfirmAtTheirLanesRate) {
    states::PlayState::stageUI = "pixel";
    // Four lanes across 68 pixels make cells 17 wide, and the expected width of 102 is six times
    // that.
    writeImage("pixelUI/noteSkins/VELM_note", 68, 85);
    for (int lane = 0; lane < 4; ++lane) {
        auto strum = core::make<StrumNote>(0, 0, lane, 0);
        EXPECT_EQ(strum->animation()->getByName("confirm")->get_frameRate(), lane == 2 ? 12 : 24) << lane;
        // The frames lie in the lane's own column, one and two rows below the first: lane 1 uses 5
        // and 9.
        EXPECT_EQ(strum->animation()->getByName("pressed")->frames, (std::vector<int>{lane + 4, lane + 8}));
        EXPECT_DOUBLE_EQ(strum->width, 102) << lane;
        EXPECT_FALSE(strum->antialiasing);
    }
}

TEST_F(StrumNoteTest, ResetTimerReturnsTheReceptorToStatic) {
    writeNoteSkin();
    auto strum = core::make<StrumNote>(0, 0, 3, 1);
    strum->playAnim("confirm", true);
    strum->resetAnim = 0.5;
    // 0.5 and 0.25 are exact in binary, so the second step brings the timer to exactly 0 with no
    // rounding left over.
    strum->update(0.25);
    EXPECT_DOUBLE_EQ(strum->resetAnim, 0.25);
    EXPECT_EQ(strum->animation()->curAnim->name, "confirm");
    strum->update(0.25);
    EXPECT_EQ(strum->animation()->curAnim->name, "static");
    EXPECT_DOUBLE_EQ(strum->resetAnim, 0);
    EXPECT_EQ(strum->shader, nullptr);
}

TEST_F(StrumNoteTest, ScriptsDriveReceptorsNotesAndSplashesByName) {
    using core::Reflect;
    using core::Value;
    writeNoteSkin();
    writeSplashSkin("noteSplashes/noteSplashes", 1);
    // Finds the class by its name and constructs it from dynamic values, so the test depends on
    // the registered names and not on C++ types.
    auto make = [](const char* cls, std::vector<Value> args) {
        return core::Type::createInstance(core::Type::resolveClass(cls), args);
    };
    Value strum = make("objects.StrumNote", {42, 50, 2, 1});
    Reflect::invoke(strum, "postAddedToGroup", {});
    Reflect::invoke(strum, "playAnim", std::vector<Value>{"confirm", true});
    EXPECT_DOUBLE_EQ(Reflect::getProperty(strum, "x").asFloat(), 956);
    EXPECT_TRUE(Reflect::getProperty(Reflect::getProperty(strum, "rgbShader"), "enabled").truthy());

    Value noteClass = core::Type::resolveClass("objects.Note");
    EXPECT_EQ(Reflect::getProperty(noteClass, "swagWidth").asFloat(), 112);
    EXPECT_EQ(Reflect::getProperty(noteClass, "colArray").asArray().items[2].toString(), "green");
    Value note = make("objects.Note", {1000, 2});
    core::Reflect::setProperty(note, "multSpeed", 2);
    Reflect::invoke(note, "followStrumNote", std::vector<Value>{strum, 0});
    // The receptor's y is 50. The note was made with a time of 1000 and has a multSpeed of 2, so
    // it sits 1000 * 0.45 * 2 = 900 pixels further down.
    EXPECT_DOUBLE_EQ(Reflect::getProperty(note, "y").asFloat(), 50 + 900);
    // Palette colours written by name go through the setters: the note gets its own palette.
    Value rgb = Reflect::getProperty(note, "rgbShader");
    Reflect::setProperty(rgb, "r", 0xFF000000);
    // allowNew turns false once the note has left the shared palette, so this colour change does
    // not reach other notes of the lane.
    EXPECT_FALSE(Reflect::getProperty(rgb, "allowNew").truthy());

    Value splash = make("objects.NoteSplash", {});
    Reflect::invoke(splash, "setupNoteSplash", std::vector<Value>{100, 100, 2, note});
    // The splash sheet was written with one complete variant, and that is the count found here.
    EXPECT_EQ(Reflect::getProperty(splash, "maxAnims").toInt(), 1);
    EXPECT_TRUE(
        Reflect::getProperty(core::Type::resolveClass("objects.NoteSplash"), "precacheConfig").isFunction());
}

TEST_F(StrumNoteTest, AReceptorOfALaneWithoutColoursStillBuilds) {
    writeNoteSkin();
    auto strum = core::make<StrumNote>(0, 0, -1, 0);
    // Lane -1 has no palette entry, yet the reference must still hold a parent, because playing
    // "confirm" takes its shader from there.
    ASSERT_TRUE(strum->rgbShader->parent);
    strum->playAnim("confirm");
    EXPECT_NE(strum->shader, nullptr);
    // A null palette handed in directly has to work too.
    auto own = core::make<shaders::RGBShaderReference>(strum.get(), nullptr);
    EXPECT_TRUE(own->parent);
}
