#include "backend/ChartTestSupport.hpp"

#include "backend/NoteTypesConfig.hpp"
#include "core/Reflect.hpp"
#include "objects/Note.hpp"

using objects::Note;

namespace {
class NoteTest : public charttest::ChartTest {};
} // namespace

TEST_F(NoteTest, PropertiesAreReachedByName) {
    core::Value note{core::make<Note>(1000, 2)};
    EXPECT_EQ(core::Reflect::getProperty(note, "strumTime"), core::Value(1000));
    EXPECT_EQ(core::Reflect::getProperty(note, "noteData"), core::Value(2));
    EXPECT_EQ(core::Reflect::getProperty(note, "hitHealth"), core::Value(0.023));
    EXPECT_EQ(core::Reflect::getProperty(note, "rating").toString(), "unknown");
    EXPECT_TRUE(core::Reflect::getProperty(note, "noteType").isNull());
    EXPECT_TRUE(core::Reflect::getProperty(note, "notAField").isNull());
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
    EXPECT_EQ(seen.asMap().get("x"), core::Value(1));
}

TEST_F(NoteTest, TypeFileOverridesWhatTheBuiltInTypeSet) {
    write("assets/shared/custom_notetypes/Hurt Note.txt", "missHealth: 0.5");
    auto note = core::make<Note>(0, 1);
    note->mustPress = true;
    core::Reflect::setProperty(core::Value(note), "noteType", "Hurt Note");
    EXPECT_EQ(note->get_noteType(), "Hurt Note");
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
}
