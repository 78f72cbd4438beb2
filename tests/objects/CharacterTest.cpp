/*
 * Tests Character through its whole life: reading its file, dancing and singing, its timers,
 * texture atlases and the speaker that follows a chart. The fixture boots a game on a temporary
 * content tree; a test then builds a character by file key, steps it in frames of 1/60 s and reads
 * its animation name, timers and lists. Time and song data come from statics such as the
 * conductor, the current song and the play state instance, so a test sets those before the
 * character needs them. Where a test swaps in its own music, play state or default character, it
 * puts the old value back at the end.
 */
#include "CharacterContent.hpp"

#include "backend/Conductor.hpp"
#include "backend/Song.hpp"
#include "core/Reflect.hpp"
#include "core/Trace.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxState.hpp"
#include "flixel/math/FlxRandom.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "objects/Character.hpp"
#include "states/PlayState.hpp"
#include "states/stages/objects/BrennikBG.hpp"
#include "support/Game.hpp"

#include <gtest/gtest.h>

#include <optional>

using core::Value;
using objects::Character;

namespace {

// Owns the content tree and the game. The game is rebuilt for each test, so files a test writes
// and sprites it makes do not carry over.
class CharacterTest : public ::testing::Test {
  protected:
    // The order matters: the libraries are looked up through the content root, so they are
    // registered once the game runs on the tree. A failed assertion here keeps the test body from
    // running.
    void SetUp() override {
        game.emplace(content.path());
        game->boot<flixel::FlxState>();
        ASSERT_TRUE(objectstest::CharacterContent::registerLibraries());
    }
    // The game goes first, while the folder it reads from still exists.
    void TearDown() override {
        game.reset();
        ManifestResources::resetForTests();
    }

    // The constructor loads the file, so anything the load depends on (mod files, the song, the
    // random seed) must be in place before this call.
    static core::Ref<Character> make(const std::string& key, bool player = false) {
        return core::make<Character>(0, 0, key, player);
    }
    // Frames of 1/60 s on the character alone, as the play state's update would run them.
    static void run(Character& c, double seconds) {
        // The small slack absorbs rounding in the sum of 1/60 steps, which could otherwise add a
        // frame: 3.0 / 60 is meant to give 3 updates. A length between frames is rounded up, so
        // 0.62 s runs 38.
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60)
            c.update(float(1.0 / 60));
    }
    // A character file on the packer sheet with these keys over a plain base.
    void writeCharacter(const std::string& key, const std::string& extraKeys, const std::string& animations) {
        // The extra keys are pasted straight after the colours, so a non-empty string must begin
        // with its own comma. The animations go inside the brackets and may be empty.
        content.write("mods/characters/" + key + ".json",
                      R"({"image": "packerGuy", "scale": 1, "sing_duration": 4, "healthicon": "face",
                          "position": [0, 0], "camera_position": [0, 0], "healthbar_colors": [1, 2, 3])" +
                          extraKeys + R"(, "animations": [)" + animations + "]}");
    }
    // Gives an empty list when the name has no offset entry, so a missing entry can be told from a
    // stored 0, 0.
    static std::vector<std::string> offsetOf(const Character& c, const std::string& name) {
        Value o = c.animOffsets.asMap().get(Value(name));
        if (!o.isArray()) return {};
        return {o.at(0).toString(), o.at(1).toString()};
    }

    // Declared before the game, so it is destroyed after it and the folder outlives its user.
    objectstest::CharacterContent content;
    std::optional<test::Game> game;
};

// Turns a script list into doubles, so that whole and fractional entries compare alike. The length
// is kept, so a list that is too short fails the comparison as well.
std::vector<double> nums(const Value& list) {
    std::vector<double> out;
    for (int i = 0; i < list.length(); ++i)
        out.push_back(list.at(i).toFloat());
    return out;
}
using Nums = std::vector<double>;

// Finds the text anywhere in a logged line, so whatever the logger puts before a message does not
// matter. Callers pass only the fixed part of the message.
bool hasLineStarting(const core::LogCapture& log, const std::string& start) {
    for (const auto& line : log.texts())
        if (line.find(start) != std::string::npos) return true;
    return false;
}

} // namespace

// ---- loading ----------------------------------------------------------------------------

TEST_F(CharacterTest, AnUnknownKeyLoadsTheBaseBoyfriendAndKeepsItsName) {
    // Only the file falls back to the default character; the requested name stays, so the two can
    // differ.
    auto c = make("nobody-at-all");
    EXPECT_EQ(c->curCharacter, "nobody-at-all");
    EXPECT_EQ(c->imageFile, "characters/BOYFRIEND");
    EXPECT_TRUE(c->hasMissAnimations);
    EXPECT_EQ(c->getAnimationName(), "idle");
    // A name that climbs out of the characters folder finds nothing either.
    content.write("assets/shared/secret.json", R"({"image": "packerGuy"})");
    // The file written above exists and names packerGuy, so a path followed out of the folder
    // would show up here as that image.
    EXPECT_EQ(make("../secret")->imageFile, "characters/BOYFRIEND");
}

TEST_F(CharacterTest, AModsCopyWinsOverTheBaseFile) {
    content.write("mods/characters/bf.json", R"({"image": "packerGuy", "healthicon": "mod-bf",
        "animations": [{"anim": "idle", "name": "guy idle", "fps": 12}]})");
    auto c = make("bf", true);
    EXPECT_EQ(c->healthIcon, "mod-bf");
    EXPECT_EQ(c->imageFile, "packerGuy");
}

// The character must be usable with no more than the file gives: the missing keys take defaults,
// and the idle is already playing after the load.
TEST_F(CharacterTest, AFileWithoutOptionalKeysGetsAFreshCharactersValues) {
    auto c = make("missingKeys");
    EXPECT_EQ(c->imageFile, "packerGuy");
    EXPECT_DOUBLE_EQ(c->jsonScale, 1);
    EXPECT_DOUBLE_EQ(c->scale->x, 1);
    EXPECT_DOUBLE_EQ(c->singDuration, 4);
    EXPECT_EQ(c->healthIcon, "face");
    EXPECT_EQ(nums(c->positionArray), (Nums{0, 0}));
    EXPECT_EQ(nums(c->cameraPosition), (Nums{0, 0}));
    EXPECT_EQ(nums(c->healthColorArray), (Nums{161, 161, 161}));
    EXPECT_EQ(c->getAnimationName(), "idle");
}

TEST_F(CharacterTest, AFileWithoutAnImageLoadsTheDefaultCharacter) {
    core::LogCapture log;
    auto c = make("noImage");
    EXPECT_TRUE(hasLineStarting(log, "Error loading character file of \"noImage\": no image"));
    EXPECT_EQ(c->curCharacter, "noImage");
    EXPECT_EQ(c->imageFile, "characters/BOYFRIEND");
    // The icon comes from the default character's file too, which shows that the whole file was
    // replaced and not just its image.
    EXPECT_EQ(c->healthIcon, "bf");
}

// Unlike a missing file or a missing image, a file that cannot be parsed does not bring in the
// default character: the icon stays at the plain "face" and no animation is registered.
TEST_F(CharacterTest, ABrokenFileIsReportedAndLeavesACharacterWithoutAnimations) {
    core::LogCapture log;
    auto c = make("broken");
    EXPECT_TRUE(hasLineStarting(log, "Error loading character file of \"broken\": "));
    EXPECT_EQ(c->animOffsets.asMap().size(), 0u);
    EXPECT_TRUE(c->isAnimationNull());
    EXPECT_EQ(c->getAnimationName(), "");
    EXPECT_FALSE(c->isAnimationFinished());
    EXPECT_FALSE(c->get_animPaused());
    // With no animation to act on, these three calls have nothing to check afterwards; the point
    // is that they return normally.
    c->finishAnimation();
    c->set_animPaused(true);
    run(*c, 0.1);
    EXPECT_EQ(c->healthIcon, "face");
}

// The same calls must work whichever way the art is stored, so the name, the null check and
// playAnim are tested on all three kinds.
TEST_F(CharacterTest, EachAtlasKindGivesAnAnimatedCharacter) {
    // (key, texture-atlas folder, frame size after the file's scale)
    struct Case {
        const char* key;
        bool atlas;
        double width;
    } cases[] = {{"bf", false, 360}, {"packerGuy", false, 16}, {"atlasGuy", true, 32}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.key);
        auto c = make(k.key);
        EXPECT_EQ(c->isAnimateAtlas, k.atlas);
        EXPECT_EQ(bool(c->atlas), k.atlas);
        EXPECT_DOUBLE_EQ(c->width, k.width);
        EXPECT_FALSE(c->isAnimationNull());
        EXPECT_EQ(c->getAnimationName(), "idle");
        c->playAnim("singLEFT", true);
        EXPECT_EQ(c->getAnimationName(), "singLEFT");
        // A texture-atlas character draws through its atlas member, so frames are expected only of
        // the sheet kinds.
        if (!k.atlas) {
            EXPECT_GT(c->get_frames()->numFrames(), 0);
        }
    }
}

TEST_F(CharacterTest, ABrokenAtlasFolderWarnsAndTheRestOfTheFileApplies) {
    for (const char* key : {"badAtlasGuy", "loopAtlasGuy"}) {
        SCOPED_TRACE(key);
        core::LogCapture log;
        auto c = make(key);
        // The image is named after the key without its last three letters: "badAtlasGuy" gives
        // "badAtlas".
        const std::string image = std::string(key).substr(0, std::string(key).size() - 3);
        EXPECT_TRUE(hasLineStarting(log, "Could not load atlas " + image + ": "));
        // The flag stays set although the atlas failed to load, so code that tests it can still
        // meet a character with no animation. The update and draw below go through that state.
        EXPECT_TRUE(c->isAnimateAtlas);
        EXPECT_EQ(nums(c->positionArray), (Nums{7, 8}));
        EXPECT_EQ(nums(c->healthColorArray), (Nums{1, 2, 3}));
        EXPECT_TRUE(c->isAnimationNull());
        run(*c, 0.1);
        c->draw();
    }
}

// ---- file values ------------------------------------------------------------------------

TEST_F(CharacterTest, MirroringFollowsTheFileAndTheSide) {
    writeCharacter("facesTrue", R"(, "flip_x": true)", "");
    writeCharacter("facesFalse", R"(, "flip_x": false)", "");
    // (file, player side, mirrored)
    struct Case {
        const char* key;
        bool player;
        bool mirrored;
    } cases[] = {{"facesTrue", true, false},
                 {"facesTrue", false, true},
                 {"facesFalse", true, true},
                 {"facesFalse", false, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.key) + (k.player ? " as the player" : " elsewhere"));
        auto c = make(k.key, k.player);
        // Mirrored means that the file's flip and the player side differ: true with player gives
        // false, false with player gives true.
        EXPECT_EQ(c->flipX, k.mirrored);
        // This keeps the file's own value, whichever side the character stands on.
        EXPECT_EQ(c->originalFlipX, std::string(k.key) == "facesTrue");
    }
}

TEST_F(CharacterTest, ColoursOffsetsAndRatesAreReadAsTheFileMeansThem) {
    auto packer = make("packerGuy");
    // A short colour list is not filled up; all three entries fall back to 161.
    EXPECT_EQ(nums(packer->healthColorArray), (Nums{161, 161, 161})); // only two entries
    EXPECT_EQ(nums(make("atlasGuy")->healthColorArray), (Nums{10, 20, 30}));
    EXPECT_EQ(offsetOf(*packer, "idle"), (std::vector<std::string>{"0", "0"}));     // one entry
    EXPECT_EQ(offsetOf(*packer, "singLEFT"), (std::vector<std::string>{"0", "0"})); // none
    EXPECT_DOUBLE_EQ(packer->animation()->getByName("idle")->get_frameRate(), 23);
    EXPECT_EQ(nums(packer->positionArray), (Nums{10, 20}));
    EXPECT_EQ(nums(packer->cameraPosition), (Nums{30, 40}));
    EXPECT_EQ(packer->healthIcon, "packer");

    auto atlas = make("atlasGuy");
    EXPECT_EQ(offsetOf(*atlas, "idle"), (std::vector<std::string>{"2", "3"}));
    // The idle starts during the load, so its offset is already on the sprite without a playAnim
    // here.
    EXPECT_DOUBLE_EQ(atlas->offset->x, 2);
    EXPECT_DOUBLE_EQ(atlas->offset->y, 3);
    EXPECT_FALSE(atlas->antialiasing); // no_antialiasing
    EXPECT_DOUBLE_EQ(atlas->scale->x, 2);
}

TEST_F(CharacterTest, EveryFieldIsReachableByName) {
    auto c = make("gf");
    Value v(c);
    EXPECT_EQ(core::Reflect::getProperty(v, "curCharacter").asString(), "gf");
    EXPECT_EQ(core::Reflect::getProperty(v, "danceEveryNumBeats").asInt(), 1);
    // Written by name, this must reach the same pause state that the getter reads on the next
    // line.
    core::Reflect::setProperty(v, "animPaused", true);
    EXPECT_TRUE(core::Reflect::getProperty(v, "animPaused").asBool());
    // Lists are the character's own, so a script's edit is seen by the game.
    core::Reflect::getProperty(v, "positionArray").setAt(0, 99);
    EXPECT_EQ(c->positionArray.at(0).toInt(), 99);

    const core::ClassInfo* cls = core::ClassInfo::find("objects.Character");
    ASSERT_NE(cls, nullptr);
    // The default is a static that scripts can change through the class value. It is read when a
    // fallback is needed, so the next unknown key loads the other file.
    core::Reflect::setProperty(Value(cls), "DEFAULT_CHARACTER", "dad");
    EXPECT_EQ(make("nobody")->imageFile, "characters/DAD");
    // The static outlives this test, and others expect the boyfriend as the fallback.
    Character::DEFAULT_CHARACTER = "bf";
}

// ---- dancing ----------------------------------------------------------------------------

TEST_F(CharacterTest, TheDanceIntervalFollowsTheDanceAnimationsPresent) {
    EXPECT_EQ(make("gf")->danceEveryNumBeats, 1);
    EXPECT_EQ(make("packerGuy")->danceEveryNumBeats, 2);

    // (interval before, suffix, interval after): the pair goes away, comes back, and 3 halves to 2.
    auto gf = make("gf");
    // No dance pair exists under this suffix, so the interval doubles from 1 to 2.
    gf->idleSuffix = "-alt";
    gf->recalculateDanceIdle();
    EXPECT_FALSE(gf->danceIdle);
    EXPECT_EQ(gf->danceEveryNumBeats, 2);
    gf->idleSuffix = "";
    gf->recalculateDanceIdle();
    EXPECT_EQ(gf->danceEveryNumBeats, 1);
    gf->idleSuffix = "-alt";
    gf->recalculateDanceIdle();
    // Set by hand while the pair is away. When it returns, 3 / 2 = 1.5 must become 2; cutting the
    // fraction off would give 1.
    gf->danceEveryNumBeats = 3;
    gf->idleSuffix = "";
    gf->recalculateDanceIdle();
    EXPECT_EQ(gf->danceEveryNumBeats, 2);
}

// Left and right singing set the next side outright, whatever was danced before. Up and down flip
// the pending side: after danceLeft the next would be danceRight, but singUP turns it back to
// danceLeft. A suffix such as -alt does not change the rule.
TEST_F(CharacterTest, TheThirdCharactersSingingPicksItsNextDanceSide) {
    // (sing animation, the dance side last played, the side danced next)
    struct Case {
        const char* sing;
        const char* before;
        const char* after;
    } cases[] = {{"singLEFT", "danceRight", "danceLeft"},    {"singLEFT", "danceLeft", "danceLeft"},
                 {"singRIGHT", "danceLeft", "danceRight"},   {"singRIGHT", "danceRight", "danceRight"},
                 {"singUP", "danceLeft", "danceLeft"},       {"singDOWN", "danceRight", "danceRight"},
                 {"singLEFT-alt", "danceRight", "danceLeft"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.sing) + " after " + k.before);
        auto gf = make("gf");
        // A new character has already danced one side, so at most one more dance reaches the
        // other. The assertion below guards this starting point.
        if (gf->getAnimationName() != k.before) gf->dance();
        ASSERT_EQ(gf->getAnimationName(), k.before);
        gf->playAnim(k.sing, true);
        gf->dance();
        EXPECT_EQ(gf->getAnimationName(), k.after);
    }
}

TEST_F(CharacterTest, ANameNeverRegisteredChangesOnlyTheSpecialFlag) {
    auto bf = make("bf", true);
    bf->playAnim("singUP", true);
    // A marker offset: playAnim sets the offset of the animation it plays, so 4 surviving shows
    // that the call stopped before that step.
    bf->offset->set(4, 5);
    bf->specialAnim = true;
    // This records an offset but registers no animation. Having an offset entry must not be enough
    // for the name to play.
    bf->addOffset("ghost", 40, 50);
    bf->playAnim("ghost");
    EXPECT_FALSE(bf->specialAnim);
    EXPECT_EQ(bf->getAnimationName(), "singUP");
    EXPECT_DOUBLE_EQ(bf->offset->x, 4);

    auto atlas = make("atlasGuy");
    atlas->playAnim("ghost");
    EXPECT_EQ(atlas->getAnimationName(), "idle");
}

// ---- timers -----------------------------------------------------------------------------

TEST_F(CharacterTest, AnOpponentStopsSingingAfterItsSingDuration) {
    // The limit is divided by the music's pitch, so at pitch 2 it falls to 0.33 s.
    backend::Conductor::set_bpm(100); // 150 ms steps: 4 steps + 10 % is 0.66 s at pitch 1
    auto music = core::make<flixel::sound::FlxSound>();
    flixel::FlxG::sound->music = music;
    for (double pitch : {1.0, 2.0}) {
        SCOPED_TRACE(pitch);
        music->set_pitch(pitch);
        const double limit = 0.66 / pitch;
        auto c = make("packerGuy");
        c->playAnim("singLEFT", true);
        // Starts the count from a known zero, since the limits below are measured from here.
        c->holdTimer = 0;
        // Checks both sides of the limit: at pitch 1 this runs 38 frames, or 0.633 s, and the 3
        // after it reach 0.683 s, past 0.66.
        run(*c, limit - 2.0 / 60);
        EXPECT_EQ(c->getAnimationName(), "singLEFT");
        run(*c, 3.0 / 60);
        EXPECT_EQ(c->getAnimationName(), "idle");
        EXPECT_DOUBLE_EQ(c->holdTimer, 0);
    }
    // The sound front end is global, so the test's music must not stay in it.
    flixel::FlxG::sound->music = nullptr;
}

TEST_F(CharacterTest, APlayerKeepsSingingUntilThePlayStateSaysOtherwise) {
    backend::Conductor::set_bpm(100);
    auto c = make("packerGuy", true);
    c->playAnim("singLEFT", true);
    // Two seconds is about three times the opponent's limit at this tempo, so a player under the
    // same rule would be idle by now. The hold timer still counts up.
    run(*c, 2);
    EXPECT_EQ(c->getAnimationName(), "singLEFT");
    EXPECT_GT(c->holdTimer, 1.9);
    c->playAnim("idle", true);
    // One update outside a sing animation is enough to clear the timer.
    run(*c, 1.0 / 60);
    EXPECT_DOUBLE_EQ(c->holdTimer, 0);
}

TEST_F(CharacterTest, AHeyEndsWithItsTimerAtThePlaybackRate) {
    // The play state's rate is read by name; until the play state has its own, the test gives it one.
    static double rate = 1;
    auto& info = core::classOf<states::PlayState>();
    // Class info is shared by the whole process: a member already present is left as it is and not
    // added twice.
    if (!info.member("playbackRate")) {
        core::Member m;
        m.name = "playbackRate";
        m.kind = core::Member::Kind::Property;
        m.get = [](core::Object&) { return Value(rate); };
        m.set = [](core::Object&, const Value& v) { rate = v.toFloat(); };
        info.addMember(std::move(m));
    }
    auto play = core::make<states::PlayState>();
    // A plain pointer; the reference in play keeps the object alive, and the pointer is cleared
    // below before that reference goes.
    states::PlayState::instance = play.get();
    for (double r : {1.0, 2.0}) {
        SCOPED_TRACE(r);
        core::Reflect::setProperty(Value(play), "playbackRate", r);
        auto bf = make("bf", true);
        bf->playAnim("hey", true);
        bf->specialAnim = true;
        bf->heyTimer = 0.6;
        // The timer runs down by the rate, so 0.6 lasts 0.6 s at rate 1 and 0.3 s at rate 2. This
        // stops two frames short of the end, and the next run goes one frame past it.
        run(*bf, 0.6 / r - 2.0 / 60);
        EXPECT_EQ(bf->getAnimationName(), "hey");
        run(*bf, 3.0 / 60);
        EXPECT_EQ(bf->getAnimationName(), "idle");
        EXPECT_FALSE(bf->specialAnim);
        EXPECT_DOUBLE_EQ(bf->heyTimer, 0);
    }
    states::PlayState::instance = nullptr;
    // Without a play state the rate is 1.
    auto bf = make("bf", true);
    bf->playAnim("hey", true);
    bf->specialAnim = true;
    bf->heyTimer = 0.5;
    // The loop ended at rate 2, at which this hey would be over after 0.25 s. Still playing after
    // 28 frames, about 0.47 s, shows that the rate went back to 1.
    run(*bf, 0.5 - 2.0 / 60);
    EXPECT_EQ(bf->getAnimationName(), "hey");
}

TEST_F(CharacterTest, AFinishedMissRestsOnTheLastFrameOfTheDance) {
    auto bf = make("bf", true);
    bf->playAnim("singLEFTmiss", true);
    // Capped at 120 frames, or 2 s, so a miss that never ends fails the assertion below and does
    // not hang the test.
    for (int i = 0; i < 120 && bf->getAnimationName() == "singLEFTmiss"; ++i)
        run(*bf, 1.0 / 60);
    ASSERT_EQ(bf->getAnimationName(), "idle");
    auto idle = bf->animation()->curAnim;
    // The idle must be put at its end and not started over: it is finished and stands on its last
    // index, numFrames - 1.
    EXPECT_TRUE(idle->finished);
    EXPECT_EQ(idle->get_curFrame(), idle->numFrames() - 1);
}

TEST_F(CharacterTest, AFinishedAnimationContinuesWithItsLoopPartnerOnlyWhenTheFileHasOne) {
    // The idle itself does not loop, so it can finish and hand over to the partner named with
    // "-loop". The packer character has no such entry and is the control.
    writeCharacter("looper", "", R"({"anim": "idle", "name": "guy idle", "fps": 24},
                                    {"anim": "idle-loop", "name": "guy sing", "fps": 24, "loop": true})");
    auto looper = make("looper");
    auto plain = make("packerGuy");
    // Half a second covers 12 frames at 24 fps.
    run(*looper, 0.5);
    run(*plain, 0.5);
    EXPECT_EQ(looper->getAnimationName(), "idle-loop");
    EXPECT_EQ(plain->getAnimationName(), "idle");
}

// ---- texture atlas ----------------------------------------------------------------------

TEST_F(CharacterTest, PausingWorksOnBothAtlasKinds) {
    for (const char* key : {"packerGuy", "atlasGuy"}) {
        SCOPED_TRACE(key);
        auto c = make(key);
        c->playAnim("singLEFT", true);
        c->set_animPaused(true);
        EXPECT_TRUE(c->get_animPaused());
        // The same half second is run again after the pause is lifted, and then it finishes the
        // animation. So the pause held it here, not too short a run.
        run(*c, 0.5);
        EXPECT_FALSE(c->isAnimationFinished());
        c->set_animPaused(false);
        EXPECT_FALSE(c->get_animPaused());
        run(*c, 0.5);
        EXPECT_TRUE(c->isAnimationFinished());
    }
}

TEST_F(CharacterTest, AnAtlasCharacterNamesWhatItLastPlayedAndJumpsToItsEnd) {
    auto c = make("atlasGuy");
    c->playAnim("wave", true);
    EXPECT_EQ(c->getAnimationName(), "wave");
    c->finishAnimation();
    // Finishing jumps straight to the last frame without any update in between.
    EXPECT_EQ(c->atlas->anim->get_curFrame(), 3);
    // The wave's nested light plays once and rests on its last frame.
    auto parts = c->atlas->currentParts();
    ASSERT_EQ(parts.size(), 2u);
    // The nested part shows its final yellow, so the jump moved the nested animation on as well as
    // the outer one.
    EXPECT_EQ(parts[1].sprite, "yellow");
    c->x = 50;
    c->flipX = true;
    // Position and flip are handed to the inner atlas when drawing, so they are checked only after
    // this call.
    c->draw();
    EXPECT_DOUBLE_EQ(c->atlas->x, 50);
    EXPECT_TRUE(c->atlas->flipX);
    // Compares the pointers: both sprites share one offset object, so a change to the character's
    // offset needs no copying.
    EXPECT_EQ(c->atlas->offset.get(), c->offset.get());
}

// ---- the speaker ------------------------------------------------------------------------

TEST_F(CharacterTest, TheSpeakerShootsOnTheNotesOfItsChart) {
    // Must be set before the speaker is built, because its constructor finds the chart through
    // this song's name.
    states::PlayState::SONG = backend::ChartSong(Value::object({{"song", "Speaker Song"}}));
    // A fixed seed makes the random choice of shot repeatable; the checks still accept either shot
    // of a pair.
    flixel::FlxG::random->setInitialSeed(7);
    auto speaker = make("tavro-speaker");
    EXPECT_TRUE(speaker->skipDance);
    EXPECT_EQ(speaker->getAnimationName(), "shoot1");
    ASSERT_EQ(speaker->animationNotes.length(), 3);
    // Each entry starts with its time in milliseconds, and the latest of the three comes last.
    EXPECT_EQ(speaker->animationNotes.at(2).at(0).toInt(), 300);
    // The runner's list is the same list, not a copy.
    EXPECT_EQ(states::stages::objects::BrennikBG::animationNotes.payload(),
              speaker->animationNotes.payload());

    // Two notes passed at once are taken on two frames: lane 1 shoots 1 or 2, lane 6 shoots 3 or 4.
    backend::Conductor::songPosition = 150;
    // One note is taken per update, so the list drops from 3 to 2 here even though a second note
    // is also due.
    run(*speaker, 1.0 / 60);
    EXPECT_EQ(speaker->animationNotes.length(), 2);
    const std::string first = speaker->getAnimationName();
    EXPECT_TRUE(first == "shoot1" || first == "shoot2") << first;
    run(*speaker, 1.0 / 60);
    EXPECT_EQ(speaker->animationNotes.length(), 1);
    const std::string second = speaker->getAnimationName();
    EXPECT_TRUE(second == "shoot3" || second == "shoot4") << second;

    // One millisecond past the last note at 300, which is enough for it to fire.
    backend::Conductor::songPosition = 301;
    run(*speaker, 1.0 / 60);
    EXPECT_EQ(speaker->animationNotes.length(), 0);
    const std::string third = speaker->getAnimationName();
    EXPECT_TRUE(third == "shoot3" || third == "shoot4") << third;

    // A finished shot cycles through its last three frames.
    speaker->playAnim("shoot1", true);
    // The list is empty by now, so no note can replace this shot while it plays out.
    run(*speaker, 0.3);
    EXPECT_EQ(speaker->getAnimationName(), "shoot1");
    EXPECT_GE(speaker->animation()->curAnim->get_curFrame(), 1);
}

TEST_F(CharacterTest, TheSpeakerWithoutAChartKeepsItsList) {
    states::PlayState::SONG = backend::ChartSong(Value::object({{"song", "No Such Song"}}));
    auto speaker = make("tavro-speaker");
    EXPECT_EQ(speaker->animationNotes.length(), 0);
    speaker->animationNotes.push(Value::array({10, 1}));
    // With no chart to read, loading again must leave the list alone: the note pushed by hand is
    // still there, neither cleared nor doubled.
    speaker->loadMappedAnims();
    EXPECT_EQ(speaker->animationNotes.length(), 1);
}
