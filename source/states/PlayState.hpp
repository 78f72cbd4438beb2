#pragma once

#include "backend/Countdown.hpp"
#include "backend/MusicBeatState.hpp"
#include "backend/Rating.hpp"
#include "backend/Song.hpp"
#include "states/ChartEventRecord.hpp"

#include "objects/Bar.hpp"
#include "objects/Character.hpp"
#include "objects/HealthIcon.hpp"
#include "objects/Note.hpp"
#include "objects/NoteSplash.hpp"
#include "objects/StrumNote.hpp"

#include "quarvlua/DebugLuaText.hpp"
#include "quarvlua/HScript.hpp"
#include "quarvlua/MarvikLua.hpp"

#include "core/SharedList.hpp"
#include "core/Value.hpp"
#include "flixel/FlxCamera.hpp"
#include "flixel/FlxObject.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/group/FlxGroup.hpp"
#include "flixel/group/FlxSpriteGroup.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/text/FlxText.hpp"
#include "flixel/tweens/FlxTween.hpp"
#include "flixel/util/FlxColor.hpp"
#include "flixel/util/FlxTimer.hpp"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace openfl::events {
class KeyboardEvent;
}

namespace flixel::addons::display {
class FlxRuntimeShader;
}

namespace states {

// The song play screen: turns the chart in SONG into a level (stage, characters, strum lines,
// notes, HUD), counts in, plays the song on one clock and scrolls its notes.
//
// One class, its methods spread by phase: PlayState.cpp (data and lifecycle), PlayStateSetup.cpp,
// PlayStateNotes.cpp (chart to notes, strum lines, spawning), PlayStateCountdown.cpp,
// PlayStateSong.cpp (start, sync, seeking), PlayStateUpdate.cpp, PlayStateScripts.cpp (hook
// seam), PlayStateInput.cpp (keys and note choice), PlayStateScoring.cpp (hits, misses, score,
// health, death), PlayStateCamera.cpp (camera and beat reactions), PlayStateEvents.cpp (chart
// events), PlayStateSongEnd.cpp (song end and where it leads), PlayStateDialogue.cpp and
// PlayStatePause.cpp (pause, substates, focus, editor exits, presence); everything scripts reach
// by name is listed in PlayStateReflect.cpp.
class PlayState : public backend::MusicBeatState {
  public:
    using NotePtr = core::Ref<objects::Note>;
    using StrumGroup = flixel::group::FlxTypedGroup<objects::StrumNote>;
    using NoteGroup = flixel::group::FlxTypedGroup<objects::Note>;
    using SpriteGroup = flixel::group::FlxSpriteGroup;

    explicit PlayState(core::Value transIn = {}, core::Value transOut = {});
    ~PlayState() override;

    // ---- scripts and shared registries
    core::Value variables = core::Value::map(core::Value::MapKeys::String);
    // Lua scripts in start order (each joins when it is made); closed ones leave on the next pass.
    std::vector<core::Ref<quarvlua::MarvikLua>> luaArray;
    // HScript file scripts in start order.
    std::vector<core::Ref<quarvlua::HScript>> hscriptArray;
    std::vector<std::string> instancesExclude;
    // Script message lines, drawn on camOther.
    core::Ref<flixel::group::FlxTypedGroup<quarvlua::DebugLuaText>> luaDebugGroup;
    core::Value modchartTweens = core::Value::map(core::Value::MapKeys::String);
    core::Value modchartSprites = core::Value::map(core::Value::MapKeys::String);
    core::Value modchartTimers = core::Value::map(core::Value::MapKeys::String);
    core::Value modchartSounds = core::Value::map(core::Value::MapKeys::String);
    core::Value modchartTexts = core::Value::map(core::Value::MapKeys::String);
    core::Value modchartSaves = core::Value::map(core::Value::MapKeys::String);
    core::Value runtimeShaders = core::Value::map(core::Value::MapKeys::String);
    // Asset key -> "image", "sound" or "music", loaded at the end of set-up.
    core::Value precacheList = core::Value::map(core::Value::MapKeys::String);

    // ---- characters, their groups and places
    core::Ref<objects::Character> boyfriend, dad, gf;
    core::Ref<SpriteGroup> boyfriendGroup, dadGroup, gfGroup;
    core::Value boyfriendMap = core::Value::map(core::Value::MapKeys::String);
    core::Value dadMap = core::Value::map(core::Value::MapKeys::String);
    core::Value gfMap = core::Value::map(core::Value::MapKeys::String);
    double BF_X = 770, BF_Y = 100;
    double DAD_X = 100, DAD_Y = 100;
    double GF_X = 400, GF_Y = 130;
    core::Value boyfriendCameraOffset, opponentCameraOffset, girlfriendCameraOffset;
    core::SharedList<std::string> singAnimations = {"singLEFT", "singDOWN", "singUP", "singRIGHT"};
    int gfSpeed = 1;
    double boyfriendIdleTime = 0;
    bool boyfriendIdled = false;
    bool isCameraOnForcedPos = false;

    // ---- song, chart and timing
    std::string curSong;
    std::string songName;
    double get_songSpeed() const { return songSpeed_; }
    double set_songSpeed(double value);
    std::string songSpeedType = "multiplicative";
    core::Ref<flixel::tweens::FlxTween> songSpeedTween;
    double get_playbackRate() const { return playbackRate_; }
    double set_playbackRate(double value);
    double noteKillOffset = 350;
    double spawnTime = 2000;
    core::Ref<flixel::sound::FlxSound> inst, vocals;
    double songLength = 0;
    double songPercent = 0;
    bool generatedMusic = false;
    bool startingSong = true;
    bool endingSong = false;
    bool updateTime = false;
    bool startedCountdown = false;
    bool skipCountdown = false;
    bool skipArrowStartTween = false;
    core::Ref<flixel::util::FlxTimer> startTimer;
    core::Ref<flixel::util::FlxTimer> finishTimer;
    core::Ref<flixel::FlxSprite> countdownReady, countdownSet, countdownGo;
    std::string introSoundsSuffix;
    int lastStepHit = -1, lastBeatHit = -1;
    // Replaceable by scripts; always called through the field.
    core::Value startCallback;
    core::Value endCallback;

    // ---- notes, strum lines and input
    // Pending notes by strum time; spawning takes them from the front. Shared with scripts, so
    // their pushes and removals are the queue the game spawns from; an element that is not a
    // note reads as null.
    core::SharedList<NotePtr> unspawnNotes;
    core::Ref<NoteGroup> notes;
    // Queued events by time, shared with scripts the same way.
    core::SharedList<core::Ref<ChartEventRecord>> eventNotes;
    std::optional<std::vector<std::string>> noteTypes = std::vector<std::string>{};
    std::optional<std::vector<std::string>> eventsPushed = std::vector<std::string>{};
    core::Ref<StrumGroup> strumLineNotes, opponentStrums, playerStrums;
    core::Ref<flixel::group::FlxTypedGroup<objects::NoteSplash>> grpNoteSplashes;
    core::Ref<flixel::group::FlxTypedGroup<flixel::FlxBasic>> noteGroup;
    // Shared with scripts: an element a script writes (strumsBlocked[1] = true) is what the
    // game reads next.
    core::SharedList<std::string> keysArray;
    core::SharedList<int> keysPressed;
    core::SharedList<bool> strumsBlocked;

    // ---- cameras
    core::Ref<flixel::FlxCamera> camGame, camHUD, camOther;
    core::Ref<flixel::FlxObject> camFollow;
    double defaultCamZoom = 1.05;
    double cameraSpeed = 1;
    bool camZooming = false;
    double camZoomingMult = 1;
    double camZoomingDecay = 1;
    core::Ref<flixel::tweens::FlxTween> cameraTwn;
    bool freezeCamera = false;

    // ---- HUD
    core::Ref<SpriteGroup> uiGroup, comboGroup;
    core::Ref<objects::Bar> healthBar, timeBar;
    core::Ref<flixel::FlxSprite> bgDeco, bgDecoT;
    core::Ref<objects::HealthIcon> iconP1, iconP2;
    core::Ref<flixel::text::FlxText> scoreTxt;
    core::Ref<flixel::tweens::FlxTween> scoreTxtTween;
    core::Ref<flixel::text::FlxText> timeTxt, botplayTxt;
    double botplaySine = 0;
    bool iconsAnimations = true;
    bool showCombo = false;
    bool showComboNum = true;
    bool showRating = true;

    // ---- score, combo, health and rating
    double get_health() const { return health_; }
    double set_health(double value);
    double healthGain = 1, healthLoss = 1;
    int combo = 0;
    int songScore = 0;
    int songHits = 0;
    int songMisses = 0;
    int totalPlayed = 0;
    double totalNotesHit = 0;
    std::vector<core::Ref<backend::Rating>> ratingsData = backend::Rating::loadDefault();
    std::string ratingName = "?";
    double ratingPercent = 0;
    std::string ratingFC;

    // ---- play options and state flags
    bool guitarHeroSustains = false;
    bool instakillOnMiss = false;
    bool practiceMode = false;
    bool cpuControlled = false;
    bool paused = false;
    bool canPause = true;
    bool canReset = true;
    bool allowDebugKeys = true;
    bool inCutscene = false;
    bool isDead = false;
    bool transitioning = false;
    bool autoUpdateRPC = true;
    int debugNum = 0;

    // ---- presence texts and dialogue
    std::string storyDifficultyText;
    std::string detailsText;
    std::string detailsPausedText;
    int dialogueCount = 0;
    core::Ref<core::Object> quarvDialogue;

    // ---- replaceable operations (scripts may assign their own)
    core::Value updateScore;
    core::Value fullComboFunction;
    core::Value updateIconsScale;
    core::Value updateIconsPosition;

    // ---- statics
    static int STRUM_X;
    static int STRUM_X_MIDDLESCROLL;
    static core::Value ratingStuff;
    static std::string curStage;
    static std::string stageUI;
    static backend::ChartSong SONG;
    static bool isStoryMode;
    static int storyWeek;
    static std::vector<std::string> storyPlaylist;
    static int storyDifficulty;
    static bool endDEMO;
    static bool tropi;
    static core::Ref<flixel::FlxObject> prevCamFollow;
    static bool changedDifficulty;
    static bool chartingMode;
    static int campaignScore;
    static int campaignMisses;
    static bool seenCutscene;
    static int deathCounter;
    static double daPixelZoom;
    static PlayState* instance;
    static double startOnTime;

    static bool get_isPixelStage();

    // ---- lifecycle
    void destroy() override;
    void update(float elapsed) override;
    void create() override;
    void openSubState(const core::Ref<flixel::FlxSubState>& subState) override;
    void closeSubState() override;
    void onFocusLost() override;
    void onFocus() override;
    void stepHit() override;
    void beatHit() override;
    void sectionHit() override;

    // ---- level set-up
    void startCharacterPos(objects::Character* character, bool gfCheck = false);
    void addCharacterToList(const std::string& newCharacter, int type);
    void reloadHealthBarColors();

    // ---- chart to notes, strum lines, note removal
    void generateSong(const std::string& dataPath = "");
    void KillNotes();
    void generateStaticArrows(int player);
    void invalidateNote(objects::Note* note);
    static int sortByTime(const core::Value& obj1, const core::Value& obj2);
    // A chart entry's note type: a text as it is, a number of an older chart by the editor's list.
    static std::string noteTypeOf(const core::Value& type);
    // Moves a note or hold piece to its side of the screen.
    static void placeOnSide(objects::Note& note);
    // How many hold pieces follow a head with this sustain; a corrupt length is cut at ten
    // thousand pieces with a trace naming the screen and the note's time.
    static int holdPieceCount(double sustainLength, const std::string& screen, const core::Value& time);

    // ---- countdown
    bool startCountdown();
    core::Ref<flixel::FlxSprite> createCountdownSprite(const std::string& image, bool antialias);
    void cacheCountdown();

    // ---- song start, sync and seeking
    void startSong();
    void resyncVocals();
    void setSongTime(double time);
    void clearNotesBefore(double time);
    void startAndEnd();

    // ---- hooks and script variables (the hosts fill these in)
    core::Value callOnLuas(const std::string& funcToCall, core::Args args = {}, bool ignoreStops = false,
                           const core::Value& exclusions = {}, const core::Value& excludeValues = {});
    core::Value callOnHScript(const std::string& funcToCall, core::Args args = {}, bool ignoreStops = false,
                              const core::Value& exclusions = {}, const core::Value& excludeValues = {});
    core::Value callOnScripts(const std::string& funcToCall, core::Args args = {}, bool ignoreStops = false,
                              const core::Value& exclusions = {}, const core::Value& excludeValues = {});
    void setOnLuas(const std::string& variable, const core::Value& value, const core::Value& exclusions = {});
    void setOnHScript(const std::string& variable, const core::Value& value,
                      const core::Value& exclusions = {});
    void setOnScripts(const std::string& variable, const core::Value& value,
                      const core::Value& exclusions = {});
    bool startLuasNamed(const std::string& luaFile);
    bool startHScriptsNamed(const std::string& scriptFile);
    void startCharacterScripts(const std::string& name);
    void initHScript(const std::string& file);
    // A script message line at the top left of the screen, also written to standard output.
    void addTextToDebug(const std::string& text, std::int32_t color);
    // The sprite a script tagged: script sprites, then (with texts) script texts, then variables.
    core::Ref<flixel::FlxSprite> getLuaObject(const std::string& tag, bool text = true);
    bool initLuaShader(const std::string& name, int glslVersion = 120);
    core::Ref<flixel::addons::display::FlxRuntimeShader> createRuntimeShader(const std::string& name);
    // Puts the object into the display list just behind that character's group.
    void addBehindGF(const core::Ref<flixel::FlxBasic>& obj);
    void addBehindBF(const core::Ref<flixel::FlxBasic>& obj);
    void addBehindDad(const core::Ref<flixel::FlxBasic>& obj);

    // ---- gameplay: input, hits, scoring, health, events, camera, song end
    void onKeyPress(openfl::events::KeyboardEvent& event);
    void onKeyRelease(openfl::events::KeyboardEvent& event);
    void keysCheck();
    void goodNoteHit(objects::Note* note);
    void opponentNoteHit(objects::Note* note);
    void noteMiss(objects::Note* daNote);
    void RecalculateRating(bool badHit = false);
    void cachePopUpScore();
    bool doDeathCheck(bool skipHealthCheck = false);
    void checkEventNote();
    void makeEvent(const core::Value& event, int i);
    double eventEarlyTrigger(const ChartEventRecord& event);
    void characterBopper(int beat);
    void playerDance();
    void moveCameraSection(std::optional<int> sec = std::nullopt);
    void moveCamera(bool isDad);
    void finishSong(bool ignoreNoteOffset = false);
    bool endSong();
    void openPauseMenu();
    void openChartEditor();
    void openCharacterEditor();
    void resetRPC(bool showTime = false);

    // ---- chart events (PlayStateEvents.cpp)
    void eventPushed(ChartEventRecord& event);
    void eventPushedUnique(ChartEventRecord& event);
    void triggerEvent(const std::string& eventName, const std::string& value1, const std::string& value2,
                      double strumTime);

    // ---- song end (PlayStateSongEnd.cpp)
    void checkForAchievement(const std::vector<std::string>& achievesToCheck);
    static void cancelMusicFadeTween();

    // ---- dialogue and video (PlayStateDialogue.cpp)
    void startDialogue(const core::Value& dialogueFile, const std::string& song = "");
    void startNextDialogue();
    void skipDialogue();
    void startVideo(const std::string& name);
    // ---- key input and note choice
    static int getKeyFromEvent(const core::SharedList<std::string>& arr, int key);
    // Works out the hit flags of every live note of `group` where the clock is now, for held keys,
    // botplay and the kill line to judge on. Gives the song time of the previous check (kept in
    // `checkedAt`), from which botplay knows which windows a long frame passed through. The test
    // play of the chart editor judges through it too.
    static double checkHitWindows(const NoteGroup* group, double& checkedAt);
    void keyPressed(int key);
    void keyReleased(int key);
    int sortHitNotes(objects::Note* a, objects::Note* b) const;

    // ---- hits, misses, judgement, score, health
    void noteMissCommon(int direction, objects::Note* note = nullptr);
    void noteMissPress(int direction = 1);
    void strumPlayAnim(bool isDad, int id, double time);
    void spawnNoteSplashOnNote(objects::Note* note);
    void spawnNoteSplash(double x, double y, int data, objects::Note* note = nullptr);
    void popUpScore(objects::Note* note);
    void doScoreBop();
    void tweenCamIn();

    static void resetForTests();

  private:
    // The Lua half of a note hook with [index, lane, type, sustain], then the HScript half with the
    // note unless the Lua half stopped it.
    void noteHook(const std::string& name, objects::Note* note, int lane);
    // The song time a keyboard press happened at, when the song's music is playing.
    std::optional<double> pressTime() const;
    // Set while a key-down event is handled: the platform time of the press.
    std::optional<double> keyEventTime_;
    // A song started without its instrumental has no music to complete: it ends when the clock
    // passes this time (ms), past its last note and event. Unset while the music carries the song,
    // and for a silent chart with nothing in it.
    std::optional<double> silentSongEnd_;
    // Script set-up: every .lua, then .hx file of each copy of a folder; the stage's scripts;
    // the note-type and event scripts; the scripts' part of destroy.
    void startScriptsInFolder(const std::string& folder);
    void startStageScripts();
    void startNoteTypeAndEventScripts();
    void destroyScripts();
    void addBehind(const core::Ref<flixel::FlxBasic>& obj, const flixel::FlxBasic* group);
    // The four replaceable operations' default bodies, bound to this play state.
    void setDefaultFunctionFields();
    void defaultUpdateScore(bool miss);
    void defaultFullComboFunction();
    void defaultUpdateIconsScale(double elapsed);
    void defaultUpdateIconsPosition();
    // Runs a function field; a null or failing one does nothing.
    core::Value callField(const core::Value& field, core::Args args = {});
    void buildCameras();
    bool loadChart();
    void readStage();
    void buildCharacters();
    void buildHud();
    void buildCamFollow();
    void finishSetUp();
    void addToNotes(objects::Note& note);
    void spawnNotes();
    void updateLiveNotes();
    // The live notes' hit windows against the clock as this frame moved it; gives the song time
    // of the previous check, from which botplay knows which windows the frame passed through.
    double refreshHitWindows();
    void updateTimeText();
    void countdownTick(flixel::util::FlxTimer& timer);
    void placeSustainPiece(objects::Note& piece, objects::Note* prev);
    // Whether the framework's music is this song's instrumental.
    bool musicIsInstrumental() const;
    void resizeAllNotes(double ratio);
    // A callable that runs the named operation on this play state while it lives.
    core::Value boundOperation(const char* name);
    // The presence's second line: the song and its difficulty.
    std::string presenceState() const;
    void publishPausedPresence();
    // What leaving for an editor stops first.
    void holdForExit();

    double songSpeed_ = 1;
    double playbackRate_ = 1;
    double health_ = 1;
    int countdownCounter_ = 0;
    int keyDownListener_ = -1, keyUpListener_ = -1;
    bool listening_ = false;
    bool hideGirlfriend_ = false;
    double shownSeconds_ = -1;
    // Song time (ms) at which the live notes' hit windows were last worked out.
    double hitWindowsCheckedAt_ = -std::numeric_limits<double>::infinity();
    struct {
        double x = 0, y = 0;
    } camStart_;
};

} // namespace states
