/*
 * Checks where notes sit and how they react to the clock and to their receptor. The tests build
 * receptors and notes directly, set the static Conductor clock where time matters, call
 * followStrumNote, update or clipToStrumNote by hand as a frame would, and read the fields these
 * leave behind. The clock and safeZoneOffset are shared by the notes, so they are set before the
 * call that reads them. Tests that depend on frame sizes write the note skin first.
 */
#include "PlayfieldTestSupport.hpp"

#include "backend/Conductor.hpp"
#include "objects/Note.hpp"
#include "objects/StrumNote.hpp"

using backend::Conductor;
using objects::Note;
using objects::StrumNote;

namespace {

class NotePlacementTest : public playfieldtest::PlayfieldTest {
  protected:
    core::Ref<StrumNote> strumAt(double x, double y, bool downScroll) {
        auto strum = core::make<StrumNote>(x, y, 1, 0);
        strum->downScroll = downScroll;
        return strum;
    }
};

} // namespace

TEST_F(NotePlacementTest, NotesScrollTowardsTheReceptorWithTheClock) {
    struct Case {
        const char* what;
        bool downScroll;
        double multSpeed, position, y;
    };
    // A note lies 0.45 pixels from the receptor per millisecond left, times the speed. A second
    // early that is 450, so up-scroll gives 50 + 450 = 500 and down-scroll 50 - 450 = -400; at
    // multSpeed 2 the 900 gives 950 and -850.
    const Case cases[] = {
        {"up, a second early", false, 1, 0, 500},   {"up, on time", false, 1, 1000, 50},
        {"down, a second early", true, 1, 0, -400}, {"up, double speed", false, 2, 0, 950},
        {"down, double speed", true, 2, 0, -850},
    };
    for (const auto& c : cases) {
        auto strum = strumAt(100, 50, c.downScroll);
        auto note = core::make<Note>(1000, 1);
        note->set_multSpeed(c.multSpeed);
        Conductor::songPosition = c.position;
        note->followStrumNote(*strum, 0, 1);
        EXPECT_NEAR(note->y, c.y, 1e-9) << c.what;
        EXPECT_NEAR(note->x, 100, 1e-9) << c.what;
        EXPECT_DOUBLE_EQ(note->angle, 0) << c.what;
    }

    // copyY off: scripts own y, x still follows; alpha follows the receptor's.
    auto strum = strumAt(300, 50, false);
    strum->set_alpha(0.5);
    auto note = core::make<Note>(1000, 1);
    note->copyY = false;
    note->y = 123;
    Conductor::songPosition = 0;
    // The last argument is a speed factor that acts like multSpeed: 1000 * 0.45 * 2 = 900. The
    // distance is still worked out with copyY off; just y keeps its 123.
    note->followStrumNote(*strum, 0, 2);
    EXPECT_DOUBLE_EQ(note->y, 123);
    EXPECT_NEAR(note->x, 300, 1e-9);
    EXPECT_DOUBLE_EQ(note->distance, 900);
    EXPECT_DOUBLE_EQ(note->get_alpha(), 0.5);
}

TEST_F(NotePlacementTest, PlayerHitWindowIsOpenOnBothSides) {
    Conductor::safeZoneOffset = 166.67;
    struct Case {
        double position, lateHitMult;
        bool canBeHit, tooLate;
    };
    // The window opens just after 10000 - 166.67 = 9833.33, as that exact time is still refused.
    // lateHitMult shrinks the late side of canBeHit but not tooLate: with 0.5 hits end at
    // 10083.335, so 10100 can't be hit, yet the note isn't too late until the full 166.67 has
    // passed.
    const Case cases[] = {
        {9833.33, 1, false, false},  {9833.4, 1, true, false},  {10000, 1, true, false},
        {10166.6, 1, true, false},   {10166.7, 1, false, true}, {10100, 0.5, false, false},
        {10083.2, 0.5, true, false}, {10200, 0.5, false, true},
    };
    for (const auto& c : cases) {
        auto note = core::make<Note>(10000, 0);
        note->mustPress = true;
        note->lateHitMult = c.lateHitMult;
        Conductor::songPosition = c.position;
        note->update(0);
        EXPECT_EQ(note->canBeHit, c.canBeHit) << c.position << " x" << c.lateHitMult;
        EXPECT_EQ(note->tooLate, c.tooLate) << c.position << " x" << c.lateHitMult;
        EXPECT_DOUBLE_EQ(note->get_alpha(), c.tooLate ? 0.3 : 1.0) << c.position;
    }
    // Once late, always late; editors keep the note opaque.
    auto note = core::make<Note>(10000, 0, nullptr, false, true);
    note->mustPress = true;
    // The clock jumps past the window and then back to the note's own time, where a fresh note
    // could be hit.
    Conductor::songPosition = 20000;
    note->update(0);
    Conductor::songPosition = 10000;
    note->update(0);
    EXPECT_TRUE(note->tooLate);
    EXPECT_DOUBLE_EQ(note->get_alpha(), 1.0);
}

TEST_F(NotePlacementTest, OpponentNotesCountAsHitWhenTheirTimeComes) {
    Conductor::safeZoneOffset = 166.67;
    auto head = core::make<Note>(2000, 2);
    auto piece = core::make<Note>(2150, 2, head.get(), true);
    Conductor::songPosition = 1999;
    head->update(0);
    piece->update(0);
    EXPECT_FALSE(head->wasGoodHit);
    EXPECT_FALSE(head->canBeHit);
    Conductor::songPosition = 2000;
    head->update(0);
    // At 2000 the piece is 150 ms away, inside the 166.67 window and with its head already hit,
    // yet it waits for its own time because hold pieces have an early multiplier of 0.
    piece->update(0);
    EXPECT_TRUE(head->wasGoodHit);
    EXPECT_FALSE(piece->wasGoodHit); // a piece is never early
    Conductor::songPosition = 2150.5;
    piece->update(0);
    EXPECT_TRUE(piece->wasGoodHit);
}

TEST_F(NotePlacementTest, HoldPiecesAreCutAtTheReceptorsMiddle) {
    writeNoteSkin();
    auto head = core::make<Note>(0, 1);
    // Hold pieces: 50 x 44 frames drawn 0.7 wide and at their full height.
    struct Case {
        const char* what;
        bool downScroll;
        double y;
        double top, width, height;
    };
    // The rectangle is in frame pixels, so its width is 50 and not the drawn 35. Up-scroll: a
    // piece at 80 has 106 - 80 = 26 rows above the middle, leaving 44 - 26 = 18. Down-scroll: a
    // piece at 90 keeps 106 - 90 = 16 rows, counted from the frame's end, so the top is 44 - 16 =
    // 28.
    const Case cases[] = {
        // Middle of the receptor: 50 + 56 = 106.
        {"up: the part below the middle stays", false, 80, 26, 50, 18},
        {"up: a piece below the middle is whole", false, 120, 0, 50, 44},
        {"down: the part above the middle stays", true, 90, 28, 50, 16},
    };
    for (const auto& c : cases) {
        // mustPress is left unset, which is why these pieces are cut while head->wasGoodHit is
        // still false.
        auto piece = core::make<Note>(150, 1, head.get(), true);
        ASSERT_DOUBLE_EQ(piece->width, 35);
        ASSERT_DOUBLE_EQ(piece->height, 44);
        piece->y = c.y;
        piece->clipToStrumNote(*strumAt(100, 50, c.downScroll));
        auto rect = piece->get_clipRect();
        ASSERT_TRUE(rect) << c.what;
        EXPECT_NEAR(rect->y, c.top, 1e-9) << c.what;
        EXPECT_NEAR(rect->width, c.width, 1e-9) << c.what;
        EXPECT_NEAR(rect->height, c.height, 1e-9) << c.what;
        // The same rectangle is reused on the next frame.
        piece->clipToStrumNote(*strumAt(100, 50, c.downScroll));
        EXPECT_EQ(piece->get_clipRect().get(), rect.get()) << c.what;
    }

    // A player's piece is cut only once it or its previous piece is held.
    auto players = core::make<Note>(150, 1, head.get(), true);
    players->mustPress = true;
    players->y = 80;
    players->clipToStrumNote(*strumAt(100, 50, false));
    EXPECT_FALSE(players->get_clipRect());
    head->wasGoodHit = true;
    players->clipToStrumNote(*strumAt(100, 50, false));
    EXPECT_TRUE(players->get_clipRect());
    // Heads are never cut.
    head->clipToStrumNote(*strumAt(100, 50, false));
    EXPECT_FALSE(head->get_clipRect());
}

TEST_F(NotePlacementTest, SpeedChangesStretchOnlyMiddlePieces) {
    writeNoteSkin();
    auto head = core::make<Note>(0, 3);
    auto middle = core::make<Note>(150, 3, head.get(), true);
    auto end = core::make<Note>(300, 3, middle.get(), true);
    // Making end with middle as its previous note already stretches middle, so the starting scales
    // are read after all three exist.
    const double middleScale = middle->scale->y, endScale = end->scale->y, headScale = head->scale->y;
    for (const auto& note : {head, middle, end})
        note->resizeByRatio(2);
    EXPECT_DOUBLE_EQ(middle->scale->y, middleScale * 2);
    EXPECT_DOUBLE_EQ(middle->height, 44 * middleScale * 2);
    EXPECT_DOUBLE_EQ(end->scale->y, endScale);
    EXPECT_DOUBLE_EQ(head->scale->y, headScale);

    // The speed setter resizes by the ratio to the old speed.
    middle->set_multSpeed(4);
    // resizeByRatio left multSpeed at 1, so the setter's ratio is 4 / 1 and the total stretch 2 *
    // 4 = 8.
    EXPECT_DOUBLE_EQ(middle->scale->y, middleScale * 8);
    EXPECT_DOUBLE_EQ(middle->get_multSpeed(), 4);
}
