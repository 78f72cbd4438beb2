/*
 * Checks what hits, misses, holds and health changes do to score, combo, health, animations,
 * popups and splashes. Most tests write a small chart, run the level to a chosen clock and then
 * either call a scoring method directly or let frames and key presses lead there. Notes are found
 * by their strum time and held by reference, so they can still be inspected after leaving the
 * level. The clock, the preferences and the practice and botplay switches are shared state that
 * decides the outcome, so preferences the boot depends on are set before it and the level's own
 * fields after it.
 */
#include "PlayStateFixture.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Conductor.hpp"
#include "backend/Mods.hpp"
#include "backend/SaveVariables.hpp"
#include "objects/Bar.hpp"
#include "objects/Character.hpp"
#include "objects/HealthIcon.hpp"
#include "objects/Note.hpp"
#include "objects/NoteSplash.hpp"
#include "objects/StrumNote.hpp"
#include "substates/GameOverSubstate.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/animation/FlxAnimation.hpp"
#include "flixel/animation/FlxAnimationController.hpp"
#include "flixel/graphics/FlxGraphic.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/math/FlxRandom.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/text/FlxText.hpp"

#include "core/FileSystem.hpp"
#include "platform/graphics/Image.hpp"

#include <cmath>
#include <string>
#include <vector>

namespace {

using backend::ClientPrefs;
using backend::Conductor;
using flixel::FlxG;
using objects::Note;
using playstatetest::PlayStateFixture;
using states::PlayState;
namespace FlxKey = flixel::input::keyboard::FlxKey;

// In lane order, 0 to 3 being left, down, up and right, with the miss versions following in the
// same order. A miss in lane 0 is thus expected to show "singLEFTmiss".
const std::vector<std::string> kSingAnims = {"singLEFT",     "singDOWN",     "singUP",     "singRIGHT",
                                             "singLEFTmiss", "singDOWNmiss", "singUPmiss", "singRIGHTmiss"};

class PlayStateScoringTest : public PlayStateFixture {
  protected:
    void SetUp() override {
        PlayStateFixture::SetUp();
        // The stock singing animations plus the one special animation that a test looks for:
        // "hurt" on the player here, "sad" on gf below.
        std::vector<std::string> bfAnims = kSingAnims;
        bfAnims.push_back("hurt");
        character("bf", bfAnims, 60, 120);
        std::vector<std::string> gfAnims = kSingAnims;
        gfAnims.push_back("sad");
        character("gf", gfAnims, 80, 100);
        // The judgement and digit pictures must exist for popups to carry the graphics whose keys
        // the tests read.
        for (const char* key : {"sick", "good", "bad", "shit", "combo"})
            png(std::string("mods/images/") + key + ".png", 200, 80);
        for (int d = 0; d < 10; ++d)
            png("mods/images/num" + std::to_string(d) + ".png", 60, 80);
    }
    // A song with its music (and voices) playing, these note entries in one section, the clock at `ms`.
    PlayState& playing(const std::string& sectionNotes, double ms = 0, const std::string& extra = "",
                       bool mustHit = true) {
        audio("test-song");
        // The extra text lands after the closed notes array, so it has to begin with a comma, as
        // in , "song": "Test Song".
        chart(std::string(R"({"needsVoices": true, "notes": [{"mustHitSection": )") +
              (mustHit ? "true" : "false") + R"(, "sectionBeats": 4, "sectionNotes": )" + sectionNotes +
              "}]" + extra + "}");
        PlayState& ps = boot();
        // A fixed seed makes the random choices from here on the same in each run.
        FlxG::random->setInitialSeed(19);
        // Waits for both the clock and the real start of the song. Frames move the clock in steps,
        // so it may end a little past the time asked for.
        while (Conductor::songPosition < ms || ps.startingSong)
            game.step();
        return ps;
    }
    // Looks among the spawned notes first, then among those still waiting, so it works whether or
    // not the note has scrolled in. Times are compared exactly, which suits the whole milliseconds
    // used in these charts. Without the flag it finds the head of a hold and not its pieces; no
    // match gives an empty reference.
    static core::Ref<Note> noteAt(const PlayState& ps, double time, bool sustain = false) {
        for (const auto& n : ps.notes->members)
            if (n && n->strumTime == time && n->isSustainNote == sustain) return n;
        for (const auto& n : ps.unspawnNotes)
            if (n && n->strumTime == time && n->isSustainNote == sustain) return n;
        return {};
    }
    // Leaves out dead, non-existing and almost transparent splashes. Tests compare the count
    // before and after a hit, as the group may already hold some.
    static int liveSplashes(const PlayState& ps) {
        int count = 0;
        for (const auto& s : ps.grpNoteSplashes->members)
            count += s && s->alive && s->exists && s->get_alpha() > 0.01 ? 1 : 0;
        return count;
    }
    // Keeps the group's order, judgement first and then the digits from the left, which the combo
    // test relies on.
    static std::vector<std::string> popupImages(const PlayState& ps) {
        std::vector<std::string> keys;
        for (const auto& spr : ps.comboGroup->members())
            if (spr && spr->get_graphic()) keys.push_back(spr->get_graphic()->key);
        return keys;
    }
};

TEST_F(PlayStateScoringTest, AHurtNoteHitIsAFullMissWithASplash) {
    PlayState& ps = playing(R"([[1000, 0, 0, "Hurt Note"]])", 990);
    core::Ref<Note> hurt = noteAt(ps, 1000);
    // A combo to lose, so that the 0 below shows a real reset.
    ps.combo = 3;
    const int splashes = liveSplashes(ps);
    // The note goes in through the hit path, yet costs what a miss does: 10 points, 0.1 health and
    // the combo.
    ps.goodNoteHit(hurt.get());
    EXPECT_EQ(ps.boyfriend->getAnimationName(), "hurt");
    EXPECT_TRUE(ps.boyfriend->specialAnim);
    EXPECT_EQ(ps.songMisses, 1);
    EXPECT_EQ(ps.combo, 0);
    EXPECT_EQ(ps.songScore, -10);
    EXPECT_EQ(ps.songHits, 0);
    EXPECT_DOUBLE_EQ(ps.get_health(), 1 - 0.1);
    EXPECT_EQ(liveSplashes(ps), splashes + 1);
    // A negative index means that the note has left the group.
    EXPECT_LT(ps.notes->indexOf(hurt.get()), 0);
    EXPECT_TRUE(ps.comboGroup->members().empty()); // no popup: nothing was scored
}

TEST_F(PlayStateScoringTest, BotplayLeavesNotesMeantToBeAvoided) {
    PlayState& ps = playing(R"([[1000, 0, 0, "Hurt Note"], [1200, 1]])", 500);
    ps.cpuControlled = true;
    core::Ref<Note> hurt = noteAt(ps, 1000), plain = noteAt(ps, 1200);
    // Runs 500 ms past the later note, so both have been hit or passed by.
    while (Conductor::songPosition < 1700)
        game.step();
    EXPECT_FALSE(hurt->wasGoodHit);
    EXPECT_TRUE(plain->wasGoodHit);
    EXPECT_EQ(ps.songMisses, 0);
    EXPECT_EQ(ps.combo, 1);
    // Botplay hits show their popups and count their judgement, but score nothing.
    EXPECT_EQ(ps.songScore, 0);
    EXPECT_EQ(ps.songHits, 0);
    EXPECT_EQ(ps.totalPlayed, 0);
    EXPECT_EQ(ps.ratingsData[0]->hits, 1);
}

TEST_F(PlayStateScoringTest, CombosStopAt9999AndShowTheirDigits) {
    // Digits are padded to three places: a combo of 6 becomes 7 and shows 0, 0, 7, while 1233
    // becomes 1234 and shows four. At 9999 the hit adds nothing.
    struct Row {
        int comboBefore;
        std::vector<std::string> digits;
    } rows[] = {
        {6, {"num0", "num0", "num7"}},
        {998, {"num9", "num9", "num9"}},
        {1233, {"num1", "num2", "num3", "num4"}},
        {9999, {"num9", "num9", "num9", "num9"}},
    };
    // Without stacking a hit clears the popups before it, so the group holds the pictures of one
    // hit when it is read.
    ClientPrefs::data->comboStacking = false;
    // The four notes lie within 30 ms of the clock, close enough for each to be judged "sick",
    // which the expected list starts with.
    PlayState& ps = playing("[[1000, 0], [1010, 1], [1020, 2], [1030, 3]]", 1000);
    for (int i = 0; i < 4; ++i) {
        ps.combo = rows[i].comboBefore;
        ps.goodNoteHit(noteAt(ps, 1000 + 10 * i).get());
        EXPECT_EQ(ps.combo, std::min(rows[i].comboBefore + 1, 9999));
        std::vector<std::string> expected{"sick"};
        expected.insert(expected.end(), rows[i].digits.begin(), rows[i].digits.end());
        // Cuts each key down to the bare picture name. In "images/num7.png" the slash is at 6 and
        // the dot at 11, so four characters are taken from position 7: "num7".
        std::vector<std::string> keys;
        for (const std::string& key : popupImages(ps))
            keys.push_back(
                key.substr(key.find_last_of('/') + 1, key.find_last_of('.') - key.find_last_of('/') - 1));
        EXPECT_EQ(keys, expected) << rows[i].comboBefore;
    }
}

// With and without the splash skin's settings file: a skin without one is not looked for again.
class PlayStateDiskDuringPlayTest : public PlayStateScoringTest,
                                    public ::testing::WithParamInterface<bool> {};

TEST_P(PlayStateDiskDuringPlayTest, OncePopupsAndSplashesWereShownPlayReadsNothingMoreFromDisk) {
    // A splash sheet of two variants for every lane, with or without its settings file.
    std::string xml = "<TextureAtlas imagePath=\"noteSplashes.png\">";
    // Four colours, two variants and two frames make sixteen entries, all on the same 100 by 100
    // area, so one small picture serves the whole sheet.
    for (const char* colour : {"purple", "blue", "green", "red"})
        for (const char* variant : {"1", "2"})
            for (const char* frame : {"0000", "0001"})
                xml += std::string("<SubTexture name=\"note splash ") + colour + " " + variant + frame +
                       "\" x=\"0\" y=\"0\" width=\"100\" height=\"100\"/>";
    content.write("mods/images/noteSplashes/noteSplashes.xml", xml + "</TextureAtlas>");
    if (GetParam()) content.write("mods/images/noteSplashes/noteSplashes.txt", "note splash\n24 24\n0 0");
    png("mods/images/noteSplashes/noteSplashes.png", 100, 100);
    // A mod of the song's own is asked first for every picture, and has none of them.
    content.write("mods/pack/pack.json", "{}");
    // With this mod current, a picture search passes through a folder that cannot answer it, which
    // would show up as repeated looks on disk.
    backend::Mods::currentModDirectory = "pack";
    ClientPrefs::data->gameplaySettings.set("botplay", true);
    // Both sides, a note every 40 ms: splashes overlap, so the splash group keeps growing.
    std::string entries = "[";
    // Notes run from 500 ms to 500 + 40 * 149 = 6460 ms, and the lanes cycle through 0 to 7, four
    // for each side.
    for (int i = 0; i < 150; ++i)
        entries += (i ? ", [" : "[") + std::to_string(500 + 40 * i) + ", " + std::to_string(i % 8) + "]";
    PlayState& ps = playing(entries + "]");
    // Every digit, judgement and lane splash once.
    while (ps.combo < 12)
        game.step();
    // Both counters are read after the warm-up. Combos 1 to 12 have shown all ten digits in the
    // last place, and twelve player hits are three in each of the four lanes, so later play should
    // find everything loaded.
    const std::uint64_t decodes = platform::Image::decodeCount(), looks = core::FileSystem::lookCount();
    const int combo = ps.combo;
    for (int i = 0; i < 150; ++i)
        game.step();
    // Shows that play really went on. Without at least 25 more hits, unchanged counters would
    // prove nothing.
    EXPECT_GE(ps.combo, combo + 25);
    EXPECT_EQ(platform::Image::decodeCount(), decodes);
    EXPECT_EQ(core::FileSystem::lookCount(), looks);
}
// Runs the test once without and once with the settings file, with readable names for the two
// cases.
INSTANTIATE_TEST_SUITE_P(SplashSettings, PlayStateDiskDuringPlayTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "WithTxt" : "WithoutTxt"; });

TEST_F(PlayStateScoringTest, LosingALongComboMakesGfSad) {
    // Off, so that a press without a note counts as a miss.
    ClientPrefs::data->ghostTapping = false;
    struct Row {
        int combo;
        bool gfSection;
        bool sad;
    } rows[] = {{6, false, true}, {5, false, false}, {6, true, false}};
    for (const Row& row : rows) {
        chart(std::string(R"({"notes": [{"mustHitSection": true, "gfSection": )") +
              (row.gfSection ? "true" : "false") + R"(, "sectionNotes": []}]})");
        PlayState& ps = boot();
        // Puts gf in a known state, so that "sad" can only come from the miss below.
        ps.gf->playAnim("idle");
        ps.gf->specialAnim = false;
        ps.combo = row.combo;
        ps.noteMissPress(0);
        EXPECT_EQ(ps.gf->getAnimationName() == "sad", row.sad) << row.combo << row.gfSection;
        // The singer of the section shows the miss, gf in hers and the player otherwise; lane 0
        // gives the left version.
        EXPECT_EQ((row.gfSection ? ps.gf : ps.boyfriend)->getAnimationName(), "singLEFTmiss");
    }
}

TEST_F(PlayStateScoringTest, AMissedHoldCostsOnceWithGuitarHeroSustains) {
    for (bool heroSustains : {true, false}) {
        PlayState& ps = playing("[[3000, 0, 250]]", 10);
        ps.guitarHeroSustains = heroSustains;
        ps.healthLoss = 2;
        core::Ref<Note> head = noteAt(ps, 3000);
        // A 250 ms hold has a head and three pieces. The factor of 4 in the health checks below is
        // these four parts.
        ASSERT_EQ(head->tail.asArray().items.size(), 3u);
        ps.noteMiss(head.get());
        const double afterHead = ps.get_health();
        // The pieces are missed one after another too. With guitar hero sustains these calls must
        // change nothing, as the head has already paid for the whole hold.
        for (const core::Value& piece : head->tail.asArray().items)
            ps.noteMiss(piece.instance<Note>().get());
        if (heroSustains) {
            // Four parts at 0.0475 with a loss factor of 2 make 0.38, all taken by the head.
            EXPECT_NEAR(1 - afterHead, 4 * 0.0475 * 2, 1e-9);
            EXPECT_DOUBLE_EQ(ps.get_health(), afterHead);
            EXPECT_EQ(ps.songMisses, 1);
            for (const core::Value& piece : head->tail.asArray().items)
                EXPECT_TRUE(piece.instance<Note>()->ignoreNote);
        } else {
            // The same 0.38 in total, but paid in four misses of 0.095 and 10 points each.
            EXPECT_NEAR(1 - ps.get_health(), 4 * 0.0475 * 2, 1e-9);
            EXPECT_EQ(ps.songMisses, 4);
            EXPECT_EQ(ps.songScore, -40);
        }
    }
    // The same hold left to scroll past unheld.
    for (bool heroSustains : {true, false}) {
        // The hold ends at 1250 ms and the loop runs to 2000, so the level itself finds the
        // misses. The loss factor is left alone here, which makes the cost 4 * 0.0475 = 0.19 in
        // both modes; just the number of misses differs.
        PlayState& ps = playing("[[1000, 0, 250]]", 500);
        ps.guitarHeroSustains = heroSustains;
        while (Conductor::songPosition < 2000)
            game.step();
        EXPECT_NEAR(1 - ps.get_health(), 4 * 0.0475, 1e-9) << heroSustains;
        EXPECT_EQ(ps.songMisses, heroSustains ? 1 : 4) << heroSustains;
    }
}

TEST_F(PlayStateScoringTest, GhostTapsPracticeAndTheVoices) {
    struct Row {
        bool ghostTapping, practice;
        double health;
        int score, misses;
    } rows[] = {{false, false, 0.95, -10, 1}, {true, false, 1, 0, 0}, {false, true, 0.95, 0, 1}};
    for (const Row& row : rows) {
        ClientPrefs::data->ghostTapping = row.ghostTapping;
        // The note is 2.5 seconds away, too far for the key press to hit it, so the press is a
        // stray one.
        PlayState& ps = playing("[[3000, 0]]", 500);
        ps.practiceMode = row.practice;
        ps.combo = 4;
        game.press(FlxKey::LEFT);
        EXPECT_DOUBLE_EQ(ps.get_health(), row.health) << row.ghostTapping << row.practice;
        EXPECT_EQ(ps.songScore, row.score) << row.ghostTapping << row.practice;
        EXPECT_EQ(ps.songMisses, row.misses) << row.ghostTapping << row.practice;
        EXPECT_EQ(ps.combo, row.misses ? 0 : 4);
        // A miss mutes the voices; a forgiven press leaves them at full volume.
        EXPECT_DOUBLE_EQ(ps.vocals->get_volume(), row.misses ? 0 : 1);
    }
    PlayState& ps = playing("[[1000, 0]]", 995);
    // Ghost tapping is still off from the last row, so this press counts as a miss. The hit that
    // follows has to bring the voices back.
    ps.noteMissPress(2);
    ps.goodNoteHit(noteAt(ps, 1000).get());
    EXPECT_DOUBLE_EQ(ps.vocals->get_volume(), 1);
}

TEST_F(PlayStateScoringTest, TheOpponentSingsAtItsTimeAndFlashesItsReceptor) {
    struct Row {
        const char* song;
        double rate;
        bool zooming;
    } rows[] = {{"Test Song", 1, true}, {"Test Song", 2, true}, {"Primwell", 1, false}};
    for (const Row& row : rows) {
        // Set before the boot, so that the level starts at this rate.
        ClientPrefs::data->gameplaySettings.set("songspeed", row.rate);
        PlayState& ps = playing("[[1000, 2]]", 500, std::string(R"(, "song": ")") + row.song + "\"", false);
        core::Ref<Note> note = noteAt(ps, 1000);
        // Sung in the frame that brings the clock to its time.
        while (Conductor::songPosition < 1000) {
            EXPECT_FALSE(note->hitByOpponent) << Conductor::songPosition;
            game.step();
        }
        EXPECT_TRUE(note->hitByOpponent) << row.song << row.rate;
        EXPECT_LT(ps.notes->indexOf(note.get()), 0);
        // Allows for a dad without singing animations, who then simply stays on "idle".
        EXPECT_EQ(ps.dad->getAnimationName(), ps.dad->hasOffset("singUP") ? "singUP" : "idle");
        objects::StrumNote& strum = *ps.opponentStrums->members[2];
        EXPECT_EQ(strum.animation()->get_name(), "confirm");
        // One and a quarter steps in seconds, shortened by the rate. With a step of 150 ms that is
        // 0.1875 s at rate 1 and 0.09375 s at rate 2.
        EXPECT_DOUBLE_EQ(strum.resetAnim, Conductor::stepCrochet * 1.25 / 1000 / row.rate) << row.rate;
        // One song is told apart by its name: there the opponent's note does not switch the camera
        // zooming on.
        EXPECT_EQ(ps.camZooming, row.zooming) << row.song;
    }
}

TEST_F(PlayStateScoringTest, TheJudgementIsTheErrorOverTheRate) {
    struct Row {
        double rate, error;
        const char* rating;
        bool splash;
    } rows[] = {{1, 30, "sick", true},
                {1, 80, "good", false},
                {2, 80, "sick", true},
                {2, 200, "bad", false},
                {1, 400, "shit", false}};
    for (const Row& row : rows) {
        PlayState& ps = playing("[[2000, 0]]", 100);
        ps.set_playbackRate(row.rate);
        core::Ref<Note> note = noteAt(ps, 2000);
        const int splashes = liveSplashes(ps);
        const double clock = Conductor::songPosition;
        // The clock is moved for this one call, to 1920 for an error of 80, and put back
        // afterwards. No frame runs in between, so nothing else sees the false time.
        Conductor::songPosition = 2000 - row.error;
        ps.popUpScore(note.get());
        Conductor::songPosition = clock;
        EXPECT_EQ(note->rating, row.rating) << row.rate << " " << row.error;
        EXPECT_EQ(liveSplashes(ps), splashes + (row.splash ? 1 : 0)) << row.rate << " " << row.error;
    }
}

TEST_F(PlayStateScoringTest, WhatAHitCounts) {
    struct Row {
        const char* name;
        bool practice, botplay, ratingDisabled;
        // A perfect hit is worth 350 points. Practice and botplay drop the points and the hit but
        // keep the judgement count; a disabled rating does the reverse, keeping the points.
        int score, songHits, sickHits;
    } rows[] = {
        {"plain", false, false, false, 350, 1, 1},
        {"practice", true, false, false, 0, 0, 1},
        {"botplay", false, true, false, 0, 0, 1},
        {"rating disabled", false, false, true, 350, 0, 0},
    };
    for (const Row& row : rows) {
        PlayState& ps = playing("[[2000, 0]]", 100);
        ps.practiceMode = row.practice;
        ps.cpuControlled = row.botplay;
        core::Ref<Note> note = noteAt(ps, 2000);
        note->ratingDisabled = row.ratingDisabled;
        // Exactly the note's time, so the error is 0 and the best judgement applies.
        Conductor::songPosition = 2000;
        ps.popUpScore(note.get());
        EXPECT_EQ(ps.songScore, row.score) << row.name;
        EXPECT_EQ(ps.songHits, row.songHits) << row.name;
        EXPECT_EQ(ps.totalPlayed, row.songHits) << row.name;
        EXPECT_EQ(ps.ratingsData[0]->hits, row.sickHits) << row.name;
        // Accuracy credit and popups are given in all four cases, whatever else is held back.
        EXPECT_DOUBLE_EQ(ps.totalNotesHit, 1) << row.name;
        EXPECT_FALSE(ps.comboGroup->members().empty()) << row.name;
    }
}

TEST_F(PlayStateScoringTest, RatingNamesAndFullComboLabels) {
    PlayState& ps = boot();
    EXPECT_EQ(ps.scoreTxt->get_text(), "Score: 0 | Misses: 0 | Rating: ?\n");
    struct Accuracy {
        double hit;
        const char* name;
    } accuracies[] = {{999, "Sick!"}, {1000, "Perfect!!"}, {690, "Nice"}, {190, "You Suck!"}, {900, "Sick!"}};
    for (const Accuracy& a : accuracies) {
        ps.totalNotesHit = a.hit;
        // Out of 1000 notes, 999 hits are 99.9 % and still short of "Perfect!!", while 690 is 69 %
        // and 190 is 19 %.
        ps.totalPlayed = 1000;
        ps.RecalculateRating();
        EXPECT_EQ(ps.ratingName, a.name) << a.hit;
    }
    // Without misses the worst judgement decides the label: sicks alone give SFC, a good GFC, a
    // bad FC. One to nine misses give SDCB, ten give Clear, and no hits at all leave it empty.
    struct Label {
        int sicks, goods, bads, misses;
        const char* fc;
    } labels[] = {{1, 0, 0, 0, "SFC"}, {3, 1, 0, 0, "GFC"},  {3, 1, 1, 0, "FC"},
                  {0, 0, 0, 0, ""},    {5, 0, 0, 9, "SDCB"}, {5, 0, 0, 10, "Clear"}};
    for (const Label& l : labels) {
        ps.ratingsData[0]->hits = l.sicks;
        ps.ratingsData[1]->hits = l.goods;
        ps.ratingsData[2]->hits = l.bads;
        ps.songMisses = l.misses;
        ps.RecalculateRating();
        EXPECT_EQ(ps.ratingFC, l.fc) << l.sicks << l.goods << l.bads << l.misses;
    }
    ps.songScore = 700;
    ps.songMisses = 1;
    ps.totalPlayed = 3;
    // Two of three is 66.666 %, which is cut to 66.66 and not rounded up.
    ps.totalNotesHit = 2;
    ps.RecalculateRating(true);
    EXPECT_EQ(ps.scoreTxt->get_text(), "Score: 700 | Misses: 1 | Rating: Meh (66.66%) - SDCB\n");
    ps.totalNotesHit = 3;
    ps.songMisses = 0;
    // When a miss ends the song, its count is left out of the text. The label goes back to SFC
    // because the last row above left five sicks and no goods or bads.
    ps.instakillOnMiss = true;
    ps.RecalculateRating();
    EXPECT_EQ(ps.scoreTxt->get_text(), "Score: 700 | Rating: Perfect!! (100%) - SFC\n");
}

TEST_F(PlayStateScoringTest, AtRateTwoPopupsFallFasterAndFadeSooner) {
    ClientPrefs::data->comboStacking = false;
    struct Seen {
        double acceleration;
        double alphaLater;
        double scoreScaleAtBop;
    };
    // Plays one hit at the given rate and notes the fall and the text's bop at once, before a
    // frame can change them; the fade is read later.
    auto popAt = [&](double rate) {
        PlayState& ps = playing("[[2000, 0]]", 100);
        ps.set_playbackRate(rate);
        Conductor::songPosition = 2000;
        ps.popUpScore(noteAt(ps, 2000).get());
        // The judgement picture is the first member of the group, ahead of the digits.
        core::Ref<flixel::FlxSprite> rating = ps.comboGroup->members()[0];
        Seen seen{rating->acceleration->y, 0, ps.scoreTxt->scale->x};
        // A beat plus the fade at rate 2 (the clock moves on at the rate; the tweens do not).
        game.run((Conductor::crochet / 1000 + 0.2) / 2 + 0.05);
        seen.alphaLater = rating->get_alpha();
        EXPECT_DOUBLE_EQ(ps.scoreTxt->scale->x, 1) << rate; // the bop lasts 0.2 s at any rate
        return seen;
    };
    const Seen normal = popAt(1), fast = popAt(2);
    // The fall grows with the square of the rate. Four times the acceleration over half the time
    // covers the same distance.
    EXPECT_DOUBLE_EQ(fast.acceleration, normal.acceleration * 4);
    EXPECT_DOUBLE_EQ(normal.scoreScaleAtBop, 1.075);
    EXPECT_DOUBLE_EQ(fast.scoreScaleAtBop, 1.075);
    EXPECT_GT(normal.alphaLater, 0);
    EXPECT_DOUBLE_EQ(fast.alphaLater, 0);
}

TEST_F(PlayStateScoringTest, EveryPopupLeavesAfterItsFadeWhetherTheComboSpriteShowsOrNot) {
    for (const bool showCombo : {false, true}) {
        PlayState& ps = playing("[[1000, 0], [1000, 1], [1000, 2]]", 990);
        ps.showCombo = showCombo;
        // A copy, because a hit takes its note out of the group and would disturb a loop over the
        // live list.
        const std::vector<core::Ref<Note>> chord(ps.notes->members.begin(), ps.notes->members.end());
        for (const auto& note : chord)
            ps.goodNoteHit(note.get());
        ASSERT_EQ(ps.combo, 3);
        // A hit shows one judgement and three digits, and the combo sprite as a fifth if switched
        // on: 12 or 15 for the chord, all standing together.
        ASSERT_EQ(ps.comboGroup->length(), 3 * (showCombo ? 5 : 4));
        // Two beats and the fade.
        game.run(Conductor::crochet * 0.002 + 0.3);
        EXPECT_EQ(ps.comboGroup->length(), 0) << showCombo;
    }
}

TEST_F(PlayStateScoringTest, ANewHitClearsOldPopupsUnlessTheyStack) {
    for (bool stacking : {false, true}) {
        ClientPrefs::data->comboStacking = stacking;
        PlayState& ps = playing("[[2000, 0], [2010, 1]]", 100);
        // Puts both notes within 10 ms of the clock without waiting for the song to get there.
        Conductor::songPosition = 2000;
        ps.popUpScore(noteAt(ps, 2000).get());
        // Measured instead of fixed: the second hit must leave this many popups, or twice as many
        // when they stack.
        const std::size_t one = ps.comboGroup->members().size();
        ps.popUpScore(noteAt(ps, 2010).get());
        EXPECT_EQ(ps.comboGroup->members().size(), stacking ? 2 * one : one) << stacking;
    }
}

// ---- health --------------------------------------------------------------------------------

TEST_F(PlayStateScoringTest, HealthPicksTheIconFrames) {
    // The icon frames are 150 wide, so the widths here decide how many each character has.
    png("mods/images/icons/icon-bf.png", 300, 150);  // two frames
    png("mods/images/icons/icon-dad.png", 450, 150); // three frames
    PlayState& ps = boot();
    // The bar ends at 2, so the limits are 20 % and 80 %, both still neutral: 0.4 and 1.6 change
    // nothing. At 0.39 the player shows its losing frame and dad his third, winning one. At 1.61
    // dad is losing, and the player stays on frame 0, having no winning frame.
    struct Row {
        double health;
        int p1, p2;
    } rows[] = {{0.39, 1, 2}, {0.4, 0, 0}, {1.0, 0, 0}, {1.6, 0, 0}, {1.61, 0, 1}};
    for (const Row& row : rows) {
        ps.set_health(row.health);
        EXPECT_EQ(ps.iconP1->animation()->curAnim->get_curFrame(), row.p1) << row.health;
        EXPECT_EQ(ps.iconP2->animation()->curAnim->get_curFrame(), row.p2) << row.health;
    }
    // The setter stores what it is given; only the frame update caps it at the bar's top.
    EXPECT_DOUBLE_EQ(ps.set_health(2.5), 2.5);
    game.step();
    EXPECT_DOUBLE_EQ(ps.get_health(), 2);
}

TEST_F(PlayStateScoringTest, TheBarTakesBothCharactersColours) {
    PlayState& ps = boot();
    // Channels out of range are clamped: 300 becomes 255 and -5 becomes 0, so the opaque colour
    // reads FF FF 00 0A. The left side is the opponent's, the right the player's.
    ps.dad->healthColorArray = core::Value::array({300, -5, 10});
    ps.boyfriend->healthColorArray = core::Value::array({0, 0, 255});
    ps.reloadHealthBarColors();
    EXPECT_EQ(static_cast<unsigned>(ps.healthBar->leftBar->get_color().value), 0xFFFF000Au);
    EXPECT_EQ(static_cast<unsigned>(ps.healthBar->rightBar->get_color().value), 0xFF0000FFu);
}

TEST_F(PlayStateScoringTest, DeathOpensTheGameOverScreenOnce) {
    // Played at double rate, so that the animation time scale of 1 checked after the death is not
    // simply the value of a song at normal speed.
    ClientPrefs::data->gameplaySettings.set("songspeed", 2.0);
    PlayState& ps = playing("[[5000, 0]]", 500);
    ps.boyfriend->positionArray = core::Value::array({15, -20});
    ps.freezeCamera = true; // a still camera, so the screen position read here is the one at death
    game.step();
    ps.set_health(0);
    game.step();
    ASSERT_TRUE(ps.isDead);
    game.step(); // the substate opens with the next frame
    auto* over = dynamic_cast<substates::GameOverSubstate*>(ps.subState());
    ASSERT_NE(over, nullptr);
    ASSERT_NE(over->boyfriend, nullptr) << "the fallen player";
    EXPECT_EQ(PlayState::deathCounter, 1);
    EXPECT_FALSE(FlxG::sound->music->get_playing());
    EXPECT_FALSE(ps.vocals->get_playing());
    EXPECT_DOUBLE_EQ(FlxG::animationTimeScale, 1);
    EXPECT_TRUE(ps.boyfriend->stunned);
    // A second check must refuse, or the death would be counted twice.
    EXPECT_FALSE(ps.doDeathCheck());
    EXPECT_EQ(PlayState::deathCounter, 1);
}

TEST_F(PlayStateScoringTest, PracticeSurvivesAndInstakillDoesNot) {
    PlayState& practice = playing("[[5000, 0]]", 500);
    practice.practiceMode = true;
    // Health below zero is neither deadly nor raised to zero in practice mode.
    practice.set_health(-0.5);
    game.step();
    EXPECT_FALSE(practice.isDead);
    EXPECT_DOUBLE_EQ(practice.get_health(), -0.5);

    // The second half boots a level of its own; the practice one is not used after this.
    ClientPrefs::data->ghostTapping = false;
    PlayState& ps = playing("[[5000, 0]]", 500);
    ps.instakillOnMiss = true;
    ps.noteMissPress(1);
    // The miss kills inside the call, with health still left, so death does not wait for the
    // frame's health check. The screen itself opens with the next frame.
    EXPECT_TRUE(ps.isDead);
    EXPECT_GT(ps.get_health(), 0);
    game.step();
    EXPECT_NE(dynamic_cast<substates::GameOverSubstate*>(ps.subState()), nullptr);
    EXPECT_EQ(PlayState::deathCounter, 1);
}

} // namespace
