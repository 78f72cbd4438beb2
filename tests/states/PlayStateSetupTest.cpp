/*
 * Boots play states against small charts, stages and preferences and checks what setup leaves
 * behind: initial values, layout, draw order, reflection by name, and the statics handed from one
 * state to the next. A typical test changes preferences or statics first, then calls chart() and
 * boot(), since the layout is read off the state right after it has booted. Booting another state
 * destroys the one before it, so values needed later are copied out first. Properties reached by
 * name go through self() and Reflect, while the rest are read straight from the state's members.
 */
#include "PlayStateFixture.hpp"

#include "backend/BaseStage.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/NoteTypesConfig.hpp"
#include "backend/SaveVariables.hpp"
#include "objects/Bar.hpp"
#include "objects/Character.hpp"
#include "objects/HealthIcon.hpp"
#include "objects/Note.hpp"
#include "states/FreeplayState.hpp"
#include "states/MainMenuState.hpp"

#include "core/Reflect.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/openfl/display/Stage.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"

#include <algorithm>
#include <string_view>

namespace {

using core::Reflect;
using core::Value;
using playstatetest::PlayStateFixture;
using states::PlayState;

class PlayStateSetupTest : public PlayStateFixture {
  protected:
    // Wraps the fixture's current play state for Reflect. The tests here call it only after
    // boot(), when `play` points at a live state.
    Value self() { return Value(core::Ref<PlayState>(play)); }
};

TEST_F(PlayStateSetupTest, ANewPlayStateHoldsItsInitialValues) {
    // Made directly and not booted, so the values read below come from construction and not from a
    // chart or from preferences.
    auto fresh = core::make<PlayState>();
    const Value v(fresh);
    EXPECT_EQ(Reflect::getProperty(v, "health"), Value(1.0));
    EXPECT_EQ(Reflect::getProperty(v, "ratingName"), Value("?"));
    EXPECT_EQ(Reflect::getProperty(v, "lastBeatHit"), Value(-1));
    EXPECT_EQ(Reflect::getProperty(v, "lastStepHit"), Value(-1));
    // The property name is streamed into the check, so a failure inside the loop tells which one
    // was wrong.
    for (const char* on : {"startingSong", "canPause", "canReset", "allowDebugKeys", "autoUpdateRPC",
                           "showComboNum", "showRating", "iconsAnimations"})
        EXPECT_EQ(Reflect::getProperty(v, on), Value(true)) << on;
    for (const char* off :
         {"endingSong", "generatedMusic", "startedCountdown", "skipCountdown", "paused", "inCutscene",
          "isDead", "cpuControlled", "camZooming", "showCombo", "freezeCamera"})
        EXPECT_EQ(Reflect::getProperty(v, off), Value(false)) << off;
    EXPECT_EQ(PlayState::instance, nullptr); // construction alone claims nothing
}

TEST_F(PlayStateSetupTest, StaticsSurviveFromOnePlayStateToTheNext) {
    PlayState::campaignScore = 1200;
    PlayState::deathCounter = 3;
    PlayState::storyPlaylist = {"b", "c"};
    // Two rounds take the statics through two creations and two teardowns. Going to the freeplay
    // menu in between makes the second boot start from a different state.
    for (int i = 0; i < 2; ++i) {
        boot();
        game.boot<states::FreeplayState>();
    }
    EXPECT_EQ(PlayState::campaignScore, 1200);
    EXPECT_EQ(PlayState::deathCounter, 3);
    // The parentheses around the vector are needed: the preprocessor doesn't treat braces as
    // grouping and would split the macro's arguments at the comma.
    EXPECT_EQ(PlayState::storyPlaylist, (std::vector<std::string>{"b", "c"}));
}

TEST_F(PlayStateSetupTest, AReplacedFunctionFieldIsTheOneCalledEveryFrame) {
    boot();
    // The replacement counts through a reference to this local, so frames that may call it have to
    // run inside the test body.
    int calls = 0;
    Reflect::setProperty(self(), "updateIconsPosition", Value::function([&](core::Args) {
                             ++calls;
                             return Value();
                         }));
    // Three frames give three calls, which shows that the update looks the function up in the
    // field. The direct call below then makes four, so reading the field by name yields the
    // replacement too.
    game.frames(3);
    EXPECT_EQ(calls, 3);
    Reflect::getProperty(self(), "updateIconsPosition").call({});
    EXPECT_EQ(calls, 4);
}

TEST_F(PlayStateSetupTest, TheFieldListHoldsDataFieldsInDeclarationOrder) {
    boot();
    const std::vector<std::string> fields = Reflect::fields(self());
    // Gives a name's index in the list, or fields.size() when find() reaches the end. An index
    // equal to the size therefore means "not listed", which is what the function fields below must
    // give.
    auto at = [&](std::string_view name) {
        return std::find(fields.begin(), fields.end(), name) - fields.begin();
    };
    for (const char* op : {"startCountdown", "updateScore", "startCallback", "endCallback", "generateSong"})
        EXPECT_EQ(at(op), static_cast<long>(fields.size())) << op;
    // Every data field of the play state, in its order.
    // clang-format off
    const std::string_view ordered[] = {
        "variables", "luaArray", "hscriptArray", "instancesExclude", "luaDebugGroup", "modchartTweens",
        "modchartSprites", "modchartTimers", "modchartSounds", "modchartTexts", "modchartSaves",
        "runtimeShaders", "precacheList", "boyfriend", "dad", "gf", "boyfriendGroup", "dadGroup", "gfGroup",
        "boyfriendMap", "dadMap", "gfMap", "BF_X", "BF_Y", "DAD_X", "DAD_Y", "GF_X", "GF_Y",
        "boyfriendCameraOffset", "opponentCameraOffset", "girlfriendCameraOffset", "singAnimations", "gfSpeed",
        "boyfriendIdleTime", "boyfriendIdled", "isCameraOnForcedPos", "curSong", "songName", "songSpeed",
        "songSpeedType", "songSpeedTween", "playbackRate", "noteKillOffset", "spawnTime", "inst", "vocals",
        "songLength", "songPercent", "generatedMusic", "startingSong", "endingSong", "updateTime",
        "startedCountdown", "skipCountdown", "skipArrowStartTween", "startTimer", "finishTimer",
        "countdownReady", "countdownSet", "countdownGo", "introSoundsSuffix", "lastStepHit", "lastBeatHit",
        "unspawnNotes", "notes", "eventNotes", "noteTypes", "eventsPushed", "strumLineNotes", "opponentStrums",
        "playerStrums", "grpNoteSplashes", "noteGroup", "keysArray", "keysPressed", "strumsBlocked", "camGame",
        "camHUD", "camOther", "camFollow", "defaultCamZoom", "cameraSpeed", "camZooming", "camZoomingMult",
        "camZoomingDecay", "cameraTwn", "freezeCamera", "uiGroup", "comboGroup", "healthBar", "timeBar",
        "bgDeco", "bgDecoT", "iconP1", "iconP2", "scoreTxt", "scoreTxtTween", "timeTxt", "botplayTxt",
        "botplaySine", "iconsAnimations", "showCombo", "showComboNum", "showRating", "health", "healthGain",
        "healthLoss", "combo", "songScore", "songHits", "songMisses", "totalPlayed", "totalNotesHit",
        "ratingsData", "ratingName", "ratingPercent", "ratingFC", "guitarHeroSustains", "instakillOnMiss",
        "practiceMode", "cpuControlled", "paused", "canPause", "canReset", "allowDebugKeys", "inCutscene",
        "isDead", "transitioning", "autoUpdateRPC", "debugNum", "storyDifficultyText", "detailsText",
        "detailsPausedText", "dialogueCount", "quarvDialogue"};
    // clang-format on
    for (std::string_view name : ordered)
        EXPECT_LT(at(name), static_cast<long>(fields.size())) << name << " is listed";
    // Compares neighbours only, so further fields may stand between two of these names without
    // failing the test. A swapped pair fails, and the message names the later one.
    for (std::size_t i = 1; i < std::size(ordered); ++i)
        EXPECT_LT(at(ordered[i - 1]), at(ordered[i])) << ordered[i];
    // Listed is readable: the script lists are the state's own, not null.
    EXPECT_EQ(Reflect::getProperty(self(), "luaArray").length(), static_cast<int>(play->luaArray.size()));
    EXPECT_TRUE(Reflect::getProperty(self(), "hscriptArray").isArray());
    // Compares addresses, so the value read by name must be the very group the state holds and not
    // a copy of it.
    EXPECT_EQ(Reflect::getProperty(self(), "luaDebugGroup").asInstance(), play->luaDebugGroup.get());
}

TEST_F(PlayStateSetupTest, AChartWithoutAnOpponentGetsTheCharactersOwnDefault) {
    chart();
    // chart() has to come first, because the key is removed from the chart it leaves in SONG. The
    // key is taken out altogether, not set to an empty name.
    PlayState::SONG.data.remove("player2");
    EXPECT_EQ(boot().dad->curCharacter, "bf");
}

TEST_F(PlayStateSetupTest, PropertiesWrittenByNameGoThroughTheirSetters) {
    boot();
    Reflect::setProperty(self(), "playbackRate", 2.0);
    EXPECT_EQ(flixel::FlxG::animationTimeScale, 2.0); // only the setter does this
    Reflect::setProperty(self(), "songSpeed", 0.0);   // refused
    // Asks only for a positive speed, so the check doesn't depend on which speed the chart started
    // with.
    EXPECT_GT(play->get_songSpeed(), 0.0);
}

TEST_F(PlayStateSetupTest, DestroyLeavesNothingBehind) {
    boot();
    EXPECT_EQ(PlayState::instance, play);
    EXPECT_TRUE(openfl::display::Stage::current().hasEventListener("keyDown"));
    // Moves the animation time scale away from 1.0, so that finding 1.0 after the switch proves
    // the teardown put it back.
    play->set_playbackRate(1.5);
    backend::NoteTypesConfig::loadNoteTypeData("Anything");
    // Without an entry here the later check for an empty list would pass even if destroying the
    // state cleared nothing.
    ASSERT_FALSE(objects::Note::globalRgbShaders.empty());
    // Switching to another state is what destroys the play state. The checks after this use
    // statics and globals only.
    game.boot<states::FreeplayState>();
    EXPECT_EQ(PlayState::instance, nullptr);
    EXPECT_TRUE(objects::Note::globalRgbShaders.empty());
    EXPECT_EQ(flixel::FlxG::animationTimeScale, 1.0);
    EXPECT_FALSE(openfl::display::Stage::current().hasEventListener("keyDown"));
    EXPECT_FALSE(openfl::display::Stage::current().hasEventListener("keyUp"));
}

TEST_F(PlayStateSetupTest, TheHudTakesItsPlacesInBothScrollDirections) {
    struct Row {
        bool downScroll;
        // The two health bar heights add up to 720, so they mirror each other. The botplay text
        // changes sides: 55 below the time bar's top in one layout, 78 above it in the other, as y
        // grows downwards.
        double timeTxtY, healthBarY, botplayFromTimeBar;
    } rows[] = {{false, 19, 640.8, 55}, {true, 676, 79.2, -78}};
    for (const Row& row : rows) {
        backend::ClientPrefs::data->downScroll = row.downScroll;
        chart();
        PlayState& ps = boot();
        EXPECT_DOUBLE_EQ(ps.timeTxt->y, row.timeTxtY);
        EXPECT_DOUBLE_EQ(ps.timeTxt->x, 431);
        // Compared with a tolerance because 640.8 and 79.2 have no exact binary form, and a
        // computed position may differ in the last bits.
        EXPECT_NEAR(ps.healthBar->y, row.healthBarY, 1e-9);
        EXPECT_DOUBLE_EQ(ps.healthBar->x, (1280 - ps.healthBar->get_width()) / 2);
        // The parts from here on hang on the health bar. With the bar at 640.8 the icons are at
        // 565.8, the score at 680.8 and bgDeco at 548.8; at 79.2 they are at 4.2, 119.2 and -12.8.
        EXPECT_DOUBLE_EQ(ps.iconP1->y, ps.healthBar->y - 75);
        EXPECT_DOUBLE_EQ(ps.iconP2->y, ps.healthBar->y - 75);
        EXPECT_DOUBLE_EQ(ps.scoreTxt->y, ps.healthBar->y + 40);
        EXPECT_DOUBLE_EQ(ps.botplayTxt->y, ps.timeBar->y + row.botplayFromTimeBar);
        EXPECT_DOUBLE_EQ(ps.bgDeco->y, ps.healthBar->y - 92);
        EXPECT_DOUBLE_EQ(ps.bgDecoT->y, ps.timeBar->y - 80);
        EXPECT_FALSE(ps.botplayTxt->visible);
    }
}

TEST_F(PlayStateSetupTest, TheTimeBarFollowsItsPreference) {
    backend::ClientPrefs::data->timeBarType = "Disabled";
    PlayState& off = boot();
    // "Disabled" has to stop the updates as well as hide the two parts.
    EXPECT_FALSE(off.updateTime);
    EXPECT_FALSE(off.timeTxt->visible);
    EXPECT_FALSE(off.timeBar->visible);
    const double offBarY = off.timeBar->y; // the first play state is gone once the second boots

    backend::ClientPrefs::data->timeBarType = "Song Name";
    chart();
    PlayState& named = boot();
    EXPECT_TRUE(named.updateTime);
    EXPECT_EQ(named.timeTxt->get_text(), "Test Song");
    EXPECT_EQ(named.timeTxt->get_size(), 24);
    // Three pixels below the 19 that the ordinary text has without downscroll, and only the text
    // moves.
    EXPECT_DOUBLE_EQ(named.timeTxt->y, 22);
    EXPECT_DOUBLE_EQ(named.timeBar->y, offBarY); // placed from the size-32 text
}

TEST_F(PlayStateSetupTest, HideHudAndLowQualityDropTheirParts) {
    backend::ClientPrefs::data->hideHud = true;
    PlayState& hidden = boot();
    // Collected as base pointers so that bars, icons, texts and sprites can share one loop. They
    // are valid only until the next boot.
    const flixel::FlxBasic* parts[] = {hidden.healthBar.get(), hidden.iconP1.get(), hidden.iconP2.get(),
                                       hidden.scoreTxt.get(),  hidden.bgDeco.get(), hidden.bgDecoT.get()};
    for (const flixel::FlxBasic* part : parts)
        EXPECT_FALSE(part->visible);
    // The time text answers to its own preference, so hiding the rest of the HUD must leave it
    // showing.
    EXPECT_TRUE(hidden.timeTxt->visible);
    EXPECT_GE(hidden.uiGroup->members().size(), 8u);

    // Turned off again before the second boot, so that what is missing there can only be due to
    // low quality.
    backend::ClientPrefs::data->hideHud = false;
    backend::ClientPrefs::data->lowQuality = true;
    chart();
    PlayState& low = boot();
    EXPECT_NE(low.bgDeco, nullptr);
    // A negative index means the group doesn't hold the object. In low quality the decorations
    // still exist, as the null check above shows, but are not added for drawing.
    EXPECT_LT(low.uiGroup->group->indexOf(low.bgDeco.get()), 0);
    EXPECT_LT(low.uiGroup->group->indexOf(low.bgDecoT.get()), 0);
    EXPECT_GE(low.uiGroup->group->indexOf(low.healthBar.get()), 0);
}

TEST_F(PlayStateSetupTest, AnOpponentNamedGfTakesTheThirdCharactersSpot) {
    character("gf-rival", 40, 90);
    // The girlfriend and opponent spots differ in both x and y, so standing at GF_X and GF_Y can't
    // be mistaken for the opponent's usual place.
    stage("test", R"({"girlfriend": [400, 130], "opponent": [100, 100], "boyfriend": [770, 100]})");
    chart(R"({"player2": "gf-rival"})");
    PlayState& ps = boot();
    EXPECT_DOUBLE_EQ(ps.dad->x, ps.GF_X);
    EXPECT_DOUBLE_EQ(ps.dad->y, ps.GF_Y);
    EXPECT_EQ(ps.dad->danceEveryNumBeats, 2);
    ASSERT_NE(ps.gf, nullptr);
    // The third character is still created, so code that uses it finds an object, but it is hidden
    // because the opponent now stands in its spot.
    EXPECT_FALSE(ps.gf->visible);
}

TEST_F(PlayStateSetupTest, PixelStagesUseThePixelCountdownSounds) {
    // A stageUI with visible text wins over isPixelStage, while one made of blanks counts as not
    // given, so the pixel flag decides. With neither key the result is "normal" and the suffix is
    // empty.
    struct Row {
        const char* stageJson;
        const char* ui;
        const char* suffix;
    } rows[] = {
        {R"({"stageUI": "pixel"})", "pixel", "-pixel"},
        {R"({"isPixelStage": true})", "pixel", "-pixel"},
        {R"({"isPixelStage": true, "stageUI": "normal"})", "normal", ""},
        {R"({"isPixelStage": true, "stageUI": "  "})", "pixel", "-pixel"},
        {R"({})", "normal", ""},
    };
    for (const Row& row : rows) {
        stage("test", row.stageJson);
        chart();
        PlayState& ps = boot();
        // stageUI is static and outlives each round, so a "normal" row that follows a pixel row
        // also proves that the old value is overwritten.
        EXPECT_EQ(PlayState::stageUI, row.ui) << row.stageJson;
        EXPECT_EQ(ps.introSoundsSuffix, row.suffix) << row.stageJson;
    }
}

TEST_F(PlayStateSetupTest, AHandedOverCameraPointIsKeptAndCleared) {
    auto handed = core::make<flixel::FlxObject>(321, 654, 1, 1);
    PlayState::prevCamFollow = handed;
    PlayState& ps = boot();
    // Must be the same object, not a new one at the same position. The static is emptied
    // afterwards so that a later play state doesn't take the point over again.
    EXPECT_EQ(ps.camFollow, handed);
    EXPECT_EQ(PlayState::prevCamFollow, nullptr);
    EXPECT_GE(ps.indexOf(handed.get()), 0);
}

TEST_F(PlayStateSetupTest, TheLevelDrawsBackToFront) {
    chart(R"({"stage": "stage"})");
    png("mods/images/stageback.png", 100, 50);
    PlayState& ps = boot();
    // Members draw in index order, so a lower index lies further back.
    const int gfAt = ps.indexOf(ps.gfGroup.get());
    EXPECT_GT(gfAt, 0); // the built-in stage's scenery lies behind
    const flixel::FlxBasic* order[] = {ps.gfGroup.get(),    ps.dadGroup.get(),  ps.boyfriendGroup.get(),
                                       ps.comboGroup.get(), ps.noteGroup.get(), ps.uiGroup.get(),
                                       ps.camFollow.get()};
    // A member that was never added would have a negative index and fail against the one before
    // it.
    for (std::size_t i = 1; i < std::size(order); ++i)
        EXPECT_LT(ps.indexOf(order[i - 1]), ps.indexOf(order[i]));
    EXPECT_EQ(ps.noteGroup->indexOf(ps.strumLineNotes.get()), 0);
    EXPECT_EQ(ps.noteGroup->indexOf(ps.notes.get()), 1);
    EXPECT_EQ(ps.noteGroup->indexOf(ps.grpNoteSplashes.get()), 2);
    EXPECT_EQ(ps.uiGroup->getCamera(), ps.camHUD.get());
}

TEST_F(PlayStateSetupTest, WithoutAnyChartThePlayerIsSentBackToTheMenu) {
    // The test depends on there being no chart, so it stops here if one is left over. It then
    // boots PlayState directly instead of using the fixture's boot().
    ASSERT_FALSE(PlayState::SONG);
    game.boot<PlayState>();
    game.run(2);
    EXPECT_TRUE(game.stateIs<states::FreeplayState>());

    // There is still no chart; only the mode differs, and it alone decides which menu the player
    // lands in.
    PlayState::isStoryMode = true;
    game.boot<PlayState>();
    game.run(2);
    EXPECT_TRUE(game.stateIs<states::MainMenuState>());
}

// A stage that reaches into the play state twice from create(), once to precache music and once to
// set the start callback, and counts how often that callback runs. The callback captures `this`,
// so the stage must be alive whenever it is called.
class RecordingStage : public backend::BaseStage {
  public:
    void create() override {
        precacheMusic("stageTune");
        setStartCallback([this] { ++starts; });
    }
    int starts = 0;
};

TEST_F(PlayStateSetupTest, AStageOnThePlayStateReachesItsMembers) {
    PlayState& ps = boot();
    // create() has already run when add() returns, which is why the precache entry can be checked
    // at once, with no frame in between.
    auto stage = backend::BaseStage::add<RecordingStage>();
    EXPECT_TRUE(stage->onPlayState);
    EXPECT_EQ(ps.precacheList.get("stageTune"), Value("music"));
    // Calls the play state's own field, so a count of one proves that the stage's callback landed
    // there. No countdown has to run for it.
    Reflect::getProperty(self(), "startCallback").call({});
    EXPECT_EQ(stage->starts, 1);
}

} // namespace
