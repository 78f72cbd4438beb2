/*
 * Checks how a note is built and how later changes reach it: fields read and written by name, note
 * types, hold piece links, lane placement, skins and palettes. The constructor does much of the
 * work and depends on the preferences, stageUI and the chart, so tests set those first and then
 * make the note. Making a hold piece also changes the note before it. The lane palettes and the
 * last checked skin are static, so one note's work carries over to the next. Tests that look at
 * frames or sizes write the art first.
 */
#include "PlayfieldTestSupport.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Conductor.hpp"
#include "backend/NoteTypesConfig.hpp"
#include "core/FileSystem.hpp"
#include "core/Reflect.hpp"
#include "objects/Note.hpp"
#include "states/PlayState.hpp"

using backend::ClientPrefs;
using objects::Note;

namespace {
class NoteTest : public playfieldtest::PlayfieldTest {};

std::string graphicKey(const Note& note) {
    return note.get_graphic() ? note.get_graphic()->key : "";
}
} // namespace

TEST_F(NoteTest, PropertiesAreReachedByName) {
    core::Value note{core::make<Note>(1000, 2)};
    EXPECT_EQ(core::Reflect::getProperty(note, "strumTime"), core::Value(1000));
    EXPECT_EQ(core::Reflect::getProperty(note, "noteData"), core::Value(2));
    EXPECT_EQ(core::Reflect::getProperty(note, "hitHealth"), core::Value(0.023));
    EXPECT_EQ(core::Reflect::getProperty(note, "rating").toString(), "unknown");
    EXPECT_TRUE(core::Reflect::getProperty(note, "noteType").isNull());
    EXPECT_TRUE(core::Reflect::getProperty(note, "notAField").isNull());
    // Reading an unknown name gives null, but writing one throws, so a mistyped name in a script
    // can't pass as a new field.
    EXPECT_THROW(core::Reflect::setProperty(note, "notAField", 1), core::Error);

    core::Reflect::setProperty(note, "texture", "custom");
    core::Reflect::setProperty(note, "ignoreNote", true);
    core::Reflect::setProperty(note, "alpha", 0.5); // the sprite's own properties too
    Note& n = *note.instance<Note>();
    EXPECT_EQ(n.get_texture(), "custom");
    EXPECT_TRUE(n.ignoreNote);
    EXPECT_EQ(n.get_alpha(), 0.5);
    EXPECT_EQ(core::Reflect::getProperty(note, "prevNote"), note); // no previous note: itself
}

TEST_F(NoteTest, ExtraDataStartsEmptyForEachNote) {
    auto a = core::make<Note>(0, 0);
    auto b = core::make<Note>(0, 0);
    EXPECT_EQ(a->extraData.asMap().size(), 0u);
    a->extraData.asMap().set("x", 1);
    EXPECT_EQ(b->extraData.asMap().size(), 0u);
    // Scripts write into the same map.
    core::Value seen = core::Reflect::getProperty(core::Value(a), "extraData");
    // The Value that Reflect returns refers to the same map and not to a copy, so the entry set on
    // a is seen here.
    EXPECT_EQ(seen.asMap().get("x"), core::Value(1));
}

TEST_F(NoteTest, TypeFileOverridesWhatTheBuiltInTypeSet) {
    write("assets/shared/custom_notetypes/Hurt Note.txt", "missHealth: 0.5");
    auto note = core::make<Note>(0, 1);
    note->mustPress = true;
    core::Reflect::setProperty(core::Value(note), "noteType", "Hurt Note");
    EXPECT_EQ(note->get_noteType(), "Hurt Note");
    // The type file's value wins over the built-in missHealth, while the built-in settings it
    // doesn't name stay in force.
    EXPECT_EQ(note->missHealth, 0.5);
    EXPECT_TRUE(note->hitCausesMiss);
    EXPECT_TRUE(note->ignoreNote);
    EXPECT_TRUE(note->lowPriority);
    EXPECT_EQ(note->hitsound, "cancelMenu");

    // One-character names have no file; a note without a lane takes no type.
    auto single = core::make<Note>(0, 1);
    single->set_noteType("X");
    EXPECT_EQ(single->get_noteType(), "X");
    EXPECT_FALSE(backend::NoteTypesConfig::noteTypesData.exists("X"));
    auto laneless = core::make<Note>(0, -1);
    laneless->set_noteType("Hurt Note");
    EXPECT_EQ(laneless->get_noteType(), "");
    EXPECT_FALSE(laneless->hitCausesMiss);
}

TEST_F(NoteTest, HoldPiecesFollowTheirPreviousNote) {
    auto head = core::make<Note>(0, 3);
    auto piece = core::make<Note>(150, 3, head.get(), true);
    EXPECT_EQ(head->nextNote.get(), piece.get());
    EXPECT_EQ(piece->prevNote.get(), head.get());
    EXPECT_EQ(piece->earlyHitMult, 0.0);
    EXPECT_EQ(piece->multAlpha, 0.6);
    EXPECT_TRUE(piece->hitsoundDisabled);
    EXPECT_FALSE(piece->copyAngle);

    // The head's pieces are a shared list: what a script puts there, the game sees.
    head->tail.push(core::Value(piece));
    core::Value seen = core::Reflect::getProperty(core::Value(head), "tail");
    // seen refers to the same array as head->tail, so pushing the second piece here brings the
    // head's own count to 2.
    seen.push(core::Value(core::make<Note>(300, 3, piece.get(), true)));
    EXPECT_EQ(head->tail.asArray().items.size(), 2u);
}

TEST_F(NoteTest, ConstructionPlacesTheNoteOnItsLane) {
    writeNoteSkin();
    struct Case {
        const char* what;
        bool middleScroll, editor;
        int noteOffset, lane;
        double x, time;
    };
    // x is a base, plus 50, plus 112 per lane: 42 + 50 + 2 * 112 = 316, or -278 + 50 + 224 = -4
    // with middle scroll. The note offset is added to the chart time, 1000 + 20 = 1020, except in
    // editors, which need the time as the chart has it.
    const Case cases[] = {
        {"lane 2", false, false, 0, 2, 42 + 50 + 224, 1000},
        {"lane 2, middle scroll", true, false, 0, 2, -278 + 50 + 224, 1000},
        {"note offset shifts the time", false, false, 20, 0, 92, 1020},
        {"editors keep the chart time", false, true, 20, 0, 92, 1000},
    };
    for (const auto& c : cases) {
        ClientPrefs::data->middleScroll = c.middleScroll;
        ClientPrefs::data->noteOffset = c.noteOffset;
        auto note = core::make<Note>(1000, c.lane, nullptr, false, c.editor);
        EXPECT_DOUBLE_EQ(note->x, c.x) << c.what;
        // A new note waits far above the screen until followStrumNote gives it a real place.
        EXPECT_DOUBLE_EQ(note->y, -2000) << c.what;
        EXPECT_DOUBLE_EQ(note->strumTime, c.time) << c.what;
        ASSERT_TRUE(note->animation()->curAnim) << c.what;
        EXPECT_EQ(note->animation()->curAnim->name, Note::colArray[std::size_t(c.lane)] + "Scroll") << c.what;
        EXPECT_EQ(note->get_texture(), "") << c.what;
        // This is the lane's own shader object and not a copy; the note shares it until it gets
        // colours of its own.
        EXPECT_EQ(note->shader.get(), Note::globalRgbShaders[std::size_t(c.lane)]->shader.get()) << c.what;
    }
    // Drawn at 0.7 of the 160-pixel frame, centred on it.
    auto note = core::make<Note>(0, 1);
    EXPECT_DOUBLE_EQ(note->width, 112);
    // The width is 160 * 0.7 = 112, but origin is in unscaled frame pixels, so the centre is 160 /
    // 2 = 80.
    EXPECT_DOUBLE_EQ(note->origin->x, 80);

    // Lane -1 gets no palette, texture or animation. A type set on it is refused too, so its
    // splash texture isn't the electric one that Hurt Note brings.
    auto laneless = core::make<Note>(0, -1);
    EXPECT_EQ(laneless->rgbShader, nullptr);
    EXPECT_FALSE(laneless->textureValue().has_value());
    EXPECT_EQ(laneless->animation()->curAnim, nullptr);
    laneless->set_noteType("Hurt Note");
    EXPECT_EQ(laneless->noteSplashData->texture.toString(), "noteSplashes");
}

TEST_F(NoteTest, LanesAboveThreeGetADefaultPaletteAndNoAnimation) {
    writeNoteSkin();
    auto note = core::make<Note>(0, 5);
    // Making a note on lane 5 leaves six palettes, 0 to 5. The check has to stop the test on
    // failure because the next line indexes entry 5.
    ASSERT_EQ(Note::globalRgbShaders.size(), 6u);
    EXPECT_EQ(Note::globalRgbShaders[5]->get_r(), 0xFFFF0000);
    EXPECT_EQ(note->animation()->curAnim, nullptr);
    EXPECT_TRUE(note->animation()->exists("blueScroll")); // lane 5 takes lane 1's colour word
    note->defaultRGB();                                   // no colours to take: nothing happens
    EXPECT_EQ(note->rgbShader->parent.get(), Note::globalRgbShaders[5].get());
}

TEST_F(NoteTest, HoldPiecesStretchThePieceBeforeThem) {
    writeNoteSkin();
    backend::Conductor::stepCrochet = 150;
    auto creator = core::Value::object({{"songSpeed", 2.0}});
    auto head = core::make<Note>(0, 1, nullptr, false, false, creator);
    auto first = core::make<Note>(150, 1, head.get(), true, false, creator);
    // Read before the next piece is made, because making that one stretches first.
    const double pieceScale = first->scale->y;
    EXPECT_EQ(first->animation()->curAnim->name, "blueholdend");
    EXPECT_DOUBLE_EQ(first->get_alpha(), 0.6);
    auto last = core::make<Note>(300, 1, first.get(), true, false, creator);

    EXPECT_EQ(first->animation()->curAnim->name, "bluehold");
    // A step of 150 ms gives 150 / 100 = 1.5, times 1.05 and the song speed 2: a stretch of 3.15.
    // It reaches first when last is made, which also turns first from the end piece into a body
    // piece, while last keeps the plain scale.
    EXPECT_NEAR(first->scale->y, pieceScale * 150 / 100 * 1.05 * 2, 1e-9);
    EXPECT_NEAR(first->height, 44 * first->scale->y, 1e-9);
    EXPECT_EQ(last->animation()->curAnim->name, "blueholdend");
    EXPECT_DOUBLE_EQ(last->scale->y, pieceScale);
    EXPECT_EQ(head->animation()->curAnim->name, "blueScroll");
    // The end is centred where the head's frame was: offsetX = 112/2 - 35/2.
    EXPECT_DOUBLE_EQ(last->offsetX, 56 - 17.5);

    // Without a creator that knows a song speed, no speed factor.
    auto plainHead = core::make<Note>(0, 0);
    auto plainFirst = core::make<Note>(150, 0, plainHead.get(), true);
    core::make<Note>(300, 0, plainFirst.get(), true);
    // The unnamed piece above is made just for what its constructor does to plainFirst; the
    // stretch is then 1.5 * 1.05 = 1.575.
    EXPECT_NEAR(plainFirst->scale->y, pieceScale * 1.5 * 1.05, 1e-9);
}

TEST_F(NoteTest, NoteSkinPostfixFollowsThePreference) {
    struct Case {
        const char* pref;
        const char* postfix;
    };
    // The name is trimmed and put in lower case, its inner spaces become underscores, and a dash
    // goes in front. Default is the exception and adds nothing.
    const Case cases[] = {{"Default", ""}, {" Future Arrows ", "-future_arrows"}, {"Pixel", "-pixel"}};
    for (const auto& c : cases) {
        ClientPrefs::data->noteSkin = c.pref;
        EXPECT_EQ(Note::getNoteSkinPostfix(), c.postfix) << c.pref;
    }
}

TEST_F(NoteTest, SuffixedSkinIsCheckedOncePerSongAndFallsBackWhenMissing) {
    writeNoteSkin();
    writeNoteSkin("noteSkins/VELM_note-future_arrows");
    ClientPrefs::data->noteSkin = "Future Arrows";
    auto first = core::make<Note>(0, 0);
    EXPECT_NE(graphicKey(*first).find("future_arrows"), std::string::npos);
    EXPECT_EQ(Note::_lastValidChecked, "noteSkins/VELM_note-future_arrows");

    // Once found, later notes trust it without looking at the disk again.
    removeAsset("assets/shared/images/noteSkins/VELM_note-future_arrows.png");
    auto second = core::make<Note>(0, 1);
    EXPECT_NE(graphicKey(*second).find("future_arrows"), std::string::npos);

    // Any destroy makes the next note look again: now it is gone, so the plain skin serves.
    second->destroy();
    // Destroying one note empties the static name for all of them, even though first is still
    // alive.
    EXPECT_EQ(Note::_lastValidChecked, "");
    auto third = core::make<Note>(0, 2);
    EXPECT_EQ(graphicKey(*third).find("future_arrows"), std::string::npos);
    // Needed beside the line above, which a note with no graphic, and so an empty key, would pass
    // as well.
    EXPECT_NE(graphicKey(*third).find("VELM_note"), std::string::npos);
    EXPECT_TRUE(third->animation()->exists("greenScroll"));
}

TEST_F(NoteTest, HurtNoteTypeSetTwiceTakesBackTheLaneColours) {
    writeNoteSkin();
    setChart(core::Value::object({{"splashSkin", "chartSplash"}}));
    auto note = core::make<Note>(0, 0);
    note->set_noteType("Hurt Note");
    // The type gives the note a palette of its own, so 0xFF101010 doesn't reach the other notes of
    // lane 0.
    EXPECT_NE(note->rgbShader->parent.get(), Note::globalRgbShaders[0].get());
    EXPECT_EQ(note->rgbShader->get_r(), 0xFF101010);
    EXPECT_EQ(note->noteSplashData->texture.toString(), "noteSplashes/noteSplashes-electric");
    EXPECT_EQ(note->noteSplashData->r, 0xFFFF0000);

    note->set_noteType("Hurt Note");
    // Setting a type puts back the lane's colours and the chart's splash skin, and the type's own
    // changes follow only if it differs from the current one. The second call therefore ends on
    // the reset values, while hitCausesMiss, which the reset doesn't touch, stays set.
    EXPECT_EQ(note->rgbShader->get_r(), ClientPrefs::data->arrowRGB[0][0]);
    EXPECT_EQ(note->rgbShader->get_b(), ClientPrefs::data->arrowRGB[0][2]);
    EXPECT_NE(note->rgbShader->parent.get(), Note::globalRgbShaders[0].get()); // still its own palette
    EXPECT_EQ(note->noteSplashData->texture.toString(), "chartSplash");
    EXPECT_TRUE(note->hitCausesMiss);
}

TEST_F(NoteTest, HurtNoteIsTintedEvenWhenTheChartTurnsColouringOff) {
    writeNoteSkin();
    setChart(core::Value::object({{"disableNoteRGB", true}}));
    auto plain = core::make<Note>(0, 2);
    EXPECT_EQ(plain->shader, nullptr);
    EXPECT_FALSE(plain->noteSplashData->useRGBShader);
    auto hurt = core::make<Note>(0, 2);
    hurt->set_noteType("Hurt Note");
    ASSERT_NE(hurt->shader, nullptr);
    // The type's colours put the palette's shader on the sprite, while get_enabled still follows
    // the chart's setting.
    EXPECT_EQ(hurt->shader.get(), hurt->rgbShader->parent->shader.get());
    EXPECT_FALSE(hurt->rgbShader->get_enabled());
}

TEST_F(NoteTest, PixelStageNotesUseTheGridSheets) {
    states::PlayState::stageUI = "pixel";
    writeImage("pixelUI/noteSkins/VELM_note", 68, 85);
    writeImage("pixelUI/noteSkins/VELM_noteENDS", 28, 12);
    auto head = core::make<Note>(0, 3);
    // The sheet is a grid of four columns: 68 / 4 = 17 pixels per cell, drawn six times as large,
    // 17 * 6 = 102.
    EXPECT_EQ(head->frameWidth, 17);
    EXPECT_DOUBLE_EQ(head->width, 102);
    EXPECT_FALSE(head->antialiasing);
    EXPECT_EQ(head->animation()->get_frameIndex(), 7);
    auto piece = core::make<Note>(150, 3, head.get(), true);
    // The hold sheet has two rows, so each cell is 12 / 2 = 6 pixels high.
    EXPECT_EQ(piece->frameHeight, 6);
    EXPECT_DOUBLE_EQ(piece->originalHeight, 6);
    EXPECT_EQ(piece->animation()->get_frameIndex(), 7); // holdend: cell lane + 4
    // A piece keeps its height scale through the art load; the zoom comes after.
    EXPECT_DOUBLE_EQ(piece->scale->y, 6);
    EXPECT_DOUBLE_EQ(piece->scale->x, 6);
}
