/*
 * Checks what a play state does on camera turns, sections and beats: where the camera aims, how
 * far it zooms, which tempo applies, how notes are sorted and when characters dance. The tests
 * boot a state, set its public fields to a known situation and mostly call the handler directly
 * instead of waiting for the song to reach that point. Chart, characters and audio have to be
 * prepared before boot(). The song data and the tempo are static, so changes to them reach beyond
 * the state object.
 */
#include "PlayStateFixture.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Conductor.hpp"
#include "backend/SaveVariables.hpp"
#include "objects/Character.hpp"
#include "objects/HealthIcon.hpp"
#include "objects/Note.hpp"

#include "core/Json.hpp"
#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxObject.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"

#include <string>
#include <vector>

namespace {

using backend::ClientPrefs;
using backend::Conductor;
using flixel::FlxG;
using playstatetest::PlayStateFixture;
using states::PlayState;

class PlayStateCameraTest : public PlayStateFixture {
  protected:
    void SetUp() override {
        PlayStateFixture::SetUp();
        // Written after the base set-up and before a test boots. The animation names are the ones
        // the tests play later.
        character("bf", {"singLEFT", "singLEFTmiss", "hey"}, 60, 120);
        character("gf", {"cheer", "singLEFT"}, 80, 100);
    }
    // Puts a character's midpoint at (x, y).
    static void centre(objects::Character& c, double x, double y) {
        // Positions are top left corners: a 60 by 120 character centred on (600, 400) is placed at
        // (570, 340).
        c.setPosition(x - c.width / 2, y - c.height / 2);
    }
    static std::pair<double, double> follow(const PlayState& ps) {
        return {ps.camFollow->x, ps.camFollow->y};
    }
};

// With the midpoint at (600, 400), the player's target is 600 - 100 - 30 + 20 = 490 across and 400
// - 100 + 10 - 5 = 305 down. The character's own x offset is subtracted for the player but added
// for the opponent: 600 + 150 + 30 + 20 = 800. The third character gets no fixed shift, hence
// (650, 405).
TEST_F(PlayStateCameraTest, TheCameraAimsAtWhoeverSings) {
    PlayState& ps = boot();
    for (objects::Character* c : {ps.boyfriend.get(), ps.dad.get(), ps.gf.get()}) {
        centre(*c, 600, 400);
        c->cameraPosition = core::Value::array({30, 10});
    }
    ps.boyfriendCameraOffset = ps.opponentCameraOffset = ps.girlfriendCameraOffset =
        core::Value::array({20, -5});
    ps.moveCamera(false);
    EXPECT_EQ(follow(ps), std::make_pair(490.0, 305.0));
    ps.moveCamera(true);
    EXPECT_EQ(follow(ps), std::make_pair(800.0, 305.0));

    const std::pair<double, double> player{490, 305}, opponent{800, 305}, third{650, 405};
    // A section without mustHitSection counts as the opponent's. gfSection wins over
    // mustHitSection, but without a gf character the turn falls back to the player.
    struct Row {
        const char* section;
        bool withGf;
        std::pair<double, double> at;
    } rows[] = {
        {R"({"sectionNotes": []})", true, opponent},
        {R"({"sectionNotes": [], "mustHitSection": false})", true, opponent},
        {R"({"sectionNotes": [], "mustHitSection": true})", true, player},
        {R"({"sectionNotes": [], "mustHitSection": true, "gfSection": true})", true, third},
        {R"({"sectionNotes": [], "mustHitSection": true, "gfSection": true})", false, player},
    };
    // Keeps the character alive while the last row sets the state's own reference to null.
    const core::Ref<objects::Character> gf = ps.gf;
    for (const Row& row : rows) {
        PlayState::SONG.data.set("notes", core::Value::array({core::Json::parse(row.section)}));
        ps.gf = row.withGf ? gf : nullptr;
        // No row expects (0, 0), so a call that moves nothing can't pass on the point left by the
        // row before.
        ps.camFollow->setPosition(0, 0);
        ps.moveCameraSection();
        EXPECT_EQ(follow(ps), row.at) << row.section << row.withGf;
    }
    ps.gf = gf;
}

TEST_F(PlayStateCameraTest, SectionsBumpTheZoomAndChangeTheTempo) {
    chart(R"({"notes": [{"sectionNotes": [], "mustHitSection": true, "changeBPM": true, "bpm": 150}]})");
    PlayState& ps = boot();
    ps.camZooming = true;
    // The game camera gains 0.015 and the HUD 0.03, both times the multiplier, if the game zoom is
    // below 1.35 beforehand. The limit is tested before the bump, so 1.34 may end above it at
    // 1.355, while 1.35 stays and holds the HUD back too.
    struct Row {
        double zoom, mult, game, hud;
    } rows[] = {{1.34, 1, 1.355, 1.03}, {1.35, 1, 1.35, 1}, {1.2, 0, 1.2, 1}, {1.2, 2, 1.23, 1.06}};
    for (const Row& row : rows) {
        ps.camGame->setZoom(row.zoom);
        ps.camHUD->setZoom(1);
        ps.camZoomingMult = row.mult;
        ps.sectionHit();
        EXPECT_NEAR(ps.camGame->zoom(), row.game, 1e-12) << row.zoom << " " << row.mult;
        EXPECT_NEAR(ps.camHUD->zoom(), row.hud, 1e-12) << row.zoom << " " << row.mult;
    }
    EXPECT_DOUBLE_EQ(static_cast<double>(Conductor::bpm), 150);

    // Past the chart's last section nothing moves.
    Conductor::bpm = 120;
    // The chart has one section, so index 12 finds none. Tempo, target and zoom are set to values
    // that a repeated section would visibly change.
    ps.curSection = 12;
    ps.camFollow->setPosition(1, 2);
    ps.camGame->setZoom(1.2);
    ps.camZoomingMult = 1;
    ps.sectionHit();
    EXPECT_EQ(follow(ps), std::make_pair(1.0, 2.0));
    EXPECT_DOUBLE_EQ(ps.camGame->zoom(), 1.2);
    EXPECT_DOUBLE_EQ(static_cast<double>(Conductor::bpm), 120);
}

// For this song name a turn to the opponent tweens the zoom to 1.3 and a turn to the player brings
// it back to 1.
TEST_F(PlayStateCameraTest, OneSongZoomsInOnTheOpponentAndOutOnThePlayer) {
    chart(R"({"song": "Primwell"})");
    PlayState& ps = boot();
    game.run(1);                   // the count-in's own turn to the player settles
    ps.isCameraOnForcedPos = true; // no section turns of its own while this runs
    ps.camGame->setZoom(1);
    ps.moveCamera(true);
    const core::Ref<flixel::tweens::FlxTween> first = ps.cameraTwn;
    ASSERT_TRUE(first);
    ps.moveCamera(true);
    ps.moveCameraSection();
    EXPECT_EQ(ps.cameraTwn, first); // a turn during the tween starts no second one
    // Four steps, converted from milliseconds to seconds, plus a margin: steps of 100 ms would
    // give 0.45 s.
    game.run(Conductor::stepCrochet * 4 / 1000 + 0.05);
    EXPECT_NEAR(ps.camGame->zoom(), 1.3, 1e-9);
    // The finished tween clears its reference, which lets the next turn start a new one.
    EXPECT_FALSE(ps.cameraTwn);
    ps.moveCamera(false);
    game.run(Conductor::stepCrochet * 4 / 1000 + 0.05);
    EXPECT_NEAR(ps.camGame->zoom(), 1, 1e-9);

    chart();
    PlayState& other = boot();
    other.camGame->setZoom(1);
    other.moveCamera(true);
    EXPECT_FALSE(other.cameraTwn);
}

// beatHit() ignores a beat that isn't later than lastBeatHit. Beat 8 after 10 leaves the icons at
// scale 1; beat 11 enlarges them to 1.2 and is remembered.
TEST_F(PlayStateCameraTest, EachBeatIsHandledOnce) {
    PlayState& ps = boot();
    ps.lastBeatHit = 10;
    ps.curBeat = 8; // after a seek back
    ps.iconP1->scale->set(1, 1);
    ps.beatHit();
    EXPECT_DOUBLE_EQ(ps.iconP1->scale->x, 1);
    EXPECT_EQ(ps.lastBeatHit, 10);
    ps.curBeat = 11;
    ps.beatHit();
    EXPECT_DOUBLE_EQ(ps.iconP1->scale->x, 1.2);
    EXPECT_DOUBLE_EQ(ps.iconP2->scale->y, 1.2);
    EXPECT_EQ(ps.lastBeatHit, 11);
}

TEST_F(PlayStateCameraTest, NotesAreSortedByHeightEachBeat) {
    // Slow notes: the spawn window reaches past zero at once.
    chart(
        R"({"speed": 0.5, "notes": [{"mustHitSection": true, "sectionNotes": [[100, 0], [200, 1], [300, 2]]}]})");
    PlayState& ps = boot();
    ASSERT_EQ(ps.notes->length(), 3);
    // Neither rising nor falling, so the order expected below, largest y first, can't come about
    // by chance.
    const double heights[] = {50, 300, 120};
    for (int i = 0; i < 3; ++i)
        ps.notes->members[static_cast<std::size_t>(i)]->set_y(heights[i]);
    // Far enough back that beat -4, which lies in the count-in, still counts as new.
    ps.lastBeatHit = -100;
    ps.curBeat = -4;
    ps.beatHit();
    std::vector<double> ys;
    for (const auto& n : ps.notes->members)
        ys.push_back(n->y);
    EXPECT_EQ(ys, (std::vector<double>{300, 120, 50}));
}

// The beat must divide by gfSpeed times danceEveryNumBeats: speed 2 dances on beats 0 and 2. Speed
// 0 behaves like speed 1 instead of dividing by zero.
TEST_F(PlayStateCameraTest, CharactersDanceOnTheirOwnBeats) {
    PlayState& ps = boot();
    ps.gf->danceEveryNumBeats = 1;
    struct Row {
        int gfSpeed;
        std::vector<bool> dancesOnBeats0to3;
    } rows[] = {
        {2, {true, false, true, false}}, {1, {true, true, true, true}}, {0, {true, true, true, true}}};
    for (const Row& row : rows) {
        ps.gfSpeed = row.gfSpeed;
        for (int beat = 0; beat < 4; ++beat) {
            // Played afresh before each beat, so finding "idle" afterwards means that this beat
            // made her dance.
            ps.gf->playAnim("cheer");
            ps.characterBopper(beat);
            EXPECT_EQ(ps.gf->getAnimationName() == "idle", row.dancesOnBeats0to3[beat])
                << row.gfSpeed << beat;
        }
    }
    // A singing or stunned character keeps its pose.
    ps.boyfriend->danceEveryNumBeats = 1;
    ps.boyfriend->playAnim("singLEFT");
    // With one dance per beat, beat 2 is due, so the singing animation alone holds the pose.
    ps.characterBopper(2);
    EXPECT_EQ(ps.boyfriend->getAnimationName(), "singLEFT");
    ps.boyfriend->playAnim("hey");
    // "hey" isn't a singing animation; here the stun is what prevents the dance.
    ps.boyfriend->stunned = true;
    ps.characterBopper(2);
    EXPECT_EQ(ps.boyfriend->getAnimationName(), "hey");
}

TEST_F(PlayStateCameraTest, ThePlayerGoesBackToIdleAfterSinging) {
    audio("test-song", "tindlewop", false);
    PlayState& ps = boot();
    // The rows change the pitch of the music, which has to be playing by then.
    while (ps.startingSong)
        game.step();
    Conductor::bpm = 150; // steps of 100 ms
    ps.boyfriend->singDuration = 4;
    // Four steps of 100 ms put the limit a little above 0.4 s, between 0.43 and 0.45. Doubling the
    // pitch halves it, to between 0.21 and 0.23. A miss animation isn't ended here, even after 5
    // s.
    struct Row {
        double pitch;
        const char* anim;
        double held;
        bool idles;
    } rows[] = {{1, "singLEFT", 0.43, false},
                {1, "singLEFT", 0.45, true},
                {2, "singLEFT", 0.21, false},
                {2, "singLEFT", 0.23, true},
                {1, "singLEFTmiss", 5, false}};
    for (const Row& row : rows) {
        FlxG::sound->music->set_pitch(row.pitch);
        ps.boyfriend->playAnim(row.anim);
        ps.boyfriend->holdTimer = row.held;
        ps.playerDance();
        EXPECT_EQ(ps.boyfriend->getAnimationName() == "idle", row.idles) << row.pitch << row.anim << row.held;
    }
}

} // namespace
