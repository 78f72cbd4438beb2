/*
 * Turns the chart in SONG into a playable state. create() runs the steps in a fixed order, since
 * each builds on members the earlier ones filled: cameras, chart, stage record, scripts,
 * characters, HUD, notes, camera target, and last the listeners and preloading. A default stage or
 * gfVersion chosen on the way is written back into SONG, so later readers see it. Positions flow
 * from the stage record through the character groups into camStart_, which places the camera.
 * Callbacks handed outside hold only weak references to the state.
 */
#include "states/PlayState.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Conductor.hpp"
#include "backend/CustomFadeTransition.hpp"
#include "backend/Difficulty.hpp"
#include "backend/Paths.hpp"
#include "backend/QuarvCamera.hpp"
#include "backend/SaveVariables.hpp"
#include "backend/StageData.hpp"
#include "backend/WeekData.hpp"
#include "objects/Bar.hpp"
#include "objects/Character.hpp"
#include "objects/HealthIcon.hpp"
#include "objects/Note.hpp"
#include "objects/NoteSplash.hpp"
#include "objects/StrumNote.hpp"
#include "states/FreeplayState.hpp"
#include "states/MainMenuState.hpp"
#include "states/stages/StageWeek1.hpp"
#include "substates/GameOverSubstate.hpp"
#include "substates/PauseSubState.hpp"

#include "core/Trace.hpp"
#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/group/FlxSpriteGroup.hpp"
#include "flixel/input/mouse/FlxMouse.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/math/FlxRect.hpp"
#include "flixel/openfl/display/Stage.hpp"
#include "flixel/openfl/events/KeyboardEvent.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/CameraFrontEnd.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/text/FlxText.hpp"

namespace states {

using backend::ClientPrefs;
using flixel::FlxG;
using flixel::util::FlxColor;

namespace {

// Gives the fallback when the list is not an array or the entry is not a number, so a stage or
// character file may leave coordinates out.
double entryOf(const core::Value& list, int index, double fallback = 0) {
    const core::Value v = list.isArray() ? list.at(index) : core::Value();
    return v.isNumber() ? v.asFloat() : fallback;
}

// The stage file's two-number list, or a new [0, 0] when it has none.
core::Value pairOr00(const core::Value& record, std::string_view key) {
    const core::Value v = record.isObject() ? record.get(key) : core::Value();
    return v.isArray() ? v : core::Value::array({0, 0});
}

core::Ref<flixel::text::FlxText> hudText(double x, double y, double width, const std::string& text, int size,
                                         double border) {
    using namespace flixel::text;
    auto t = core::make<FlxText>(x, y, width, text, size);
    t->setFormat(backend::Paths::font("vcr.ttf"), size, FlxColor::WHITE, FlxTextAlign::CENTER,
                 FlxTextBorderStyle::OUTLINE, FlxColor::BLACK);
    t->scrollFactor->set(0, 0);
    t->set_borderSize(border);
    return t;
}

} // namespace

void PlayState::create() {
    backend::Paths::clearStoredMemory();
    if (FlxG::mouse) FlxG::mouse->hide();

    startCallback = boundOperation("startCountdown");
    endCallback = boundOperation("endSong");

    instance = this;
    substates::PauseSubState::songName.reset();
    // Goes through the setter because the animation speed and the hit window have to follow the
    // rate.
    set_playbackRate(ClientPrefs::getGameplaySetting("songspeed").toFloat(1));
    keysArray = {"note_left", "note_down", "note_up", "note_right"};
    if (FlxG::sound && FlxG::sound->music) FlxG::sound->music->stop();

    healthGain = ClientPrefs::getGameplaySetting("healthgain").toFloat(1);
    healthLoss = ClientPrefs::getGameplaySetting("healthloss").toFloat(1);
    instakillOnMiss = ClientPrefs::getGameplaySetting("instakill").truthy();
    practiceMode = ClientPrefs::getGameplaySetting("practice").truthy();
    cpuControlled = ClientPrefs::getGameplaySetting("botplay").truthy();
    guitarHeroSustains = ClientPrefs::data->guitarHeroSustains;

    buildCameras();

    // The failure path calls the base create() itself, because it returns before finishSetUp,
    // which does so for a normal start.
    if (!loadChart()) {
        // Nothing to play: back to the menu the player came from.
        backend::MusicBeatState::create();
        if (isStoryMode)
            backend::MusicBeatState::switchState(core::make<MainMenuState>());
        else
            backend::MusicBeatState::switchState(core::make<FreeplayState>());
        return;
    }
    readStage();
    luaDebugGroup = core::make<flixel::group::FlxTypedGroup<quarvlua::DebugLuaText>>();
    luaDebugGroup->setCameras({camOther});
    add(luaDebugGroup);
    startScriptsInFolder("scripts/");
    startStageScripts();
    buildCharacters();

    // Members draw in the order they are added, so the combo sprites lie under the notes and the
    // notes under the HUD.
    comboGroup = core::make<SpriteGroup>();
    add(comboGroup);
    noteGroup = core::make<flixel::group::FlxTypedGroup<flixel::FlxBasic>>();
    add(noteGroup);
    uiGroup = core::make<SpriteGroup>();
    add(uiGroup);
    // The countdown sets the real start point before any note moves.
    backend::Conductor::songPosition = -5000;

    buildHud();

    strumLineNotes = core::make<StrumGroup>();
    noteGroup->add(strumLineNotes);
    if (ClientPrefs::data->timeBarType == "Song Name") {
        timeTxt->set_size(24);
        timeTxt->set_y(timeTxt->y + 3);
    }
    // A nearly invisible splash is still drawn, while one with alpha 0 would be skipped; this
    // loads the splash graphics before the first real hit.
    auto splash = core::make<objects::NoteSplash>(100, 100);
    grpNoteSplashes->add(splash);
    splash->set_alpha(0.000001);

    opponentStrums = core::make<StrumGroup>();
    playerStrums = core::make<StrumGroup>();

    generateSong(SONG.song().value_or(""));
    noteGroup->add(grpNoteSplashes);

    buildCamFollow();
    finishSetUp();
}

// Wraps a method name as a callable value; Reflect looks the name up at each call. The weak
// reference avoids a cycle, since the state itself stores the result in startCallback and
// endCallback. A call after the state is gone returns an empty value.
core::Value PlayState::boundOperation(const char* name) {
    core::WeakRef<PlayState> self(this);
    std::string op(name);
    return core::Value::function(
        [self, op](core::Args args) -> core::Value {
            PlayState* ps = self.get();
            if (!ps) return {};
            return core::Reflect::invoke(core::Value(core::Ref<PlayState>(ps)), op, args);
        },
        op);
}

// The false passed to add keeps camHUD and camOther from being default draw targets, so an object
// shows on them only when its cameras are set explicitly. camOther is added last and lies on top;
// both need transparent backgrounds or they would cover the game picture.
void PlayState::buildCameras() {
    camGame = core::Ref<flixel::FlxCamera>(initQuarvCamera());
    camHUD = core::make<flixel::FlxCamera>();
    camOther = core::make<flixel::FlxCamera>();
    camHUD->bgColor = FlxColor::TRANSPARENT;
    camOther->bgColor = FlxColor::TRANSPARENT;
    FlxG::cameras->add(camHUD, false);
    FlxG::cameras->add(camOther, false);
    grpNoteSplashes = core::make<flixel::group::FlxTypedGroup<objects::NoteSplash>>();
    backend::CustomFadeTransition::nextCamera = camOther;
    persistentUpdate = true;
    persistentDraw = true;
}

// Makes sure SONG holds a chart and derives the tempo, the texts and songName from it. Returns
// false only if SONG is empty and the fallback cannot be read either; the caller must then stop
// building.
bool PlayState::loadChart() {
    if (!SONG) {
        std::optional<backend::ChartSong> fallback = backend::Song::tryLoadFromJson("primwell");
        if (!fallback || !*fallback) {
            core::trace(
                "PlayState: no chart to play, and the fallback chart \"primwell\" could not be loaded");
            return false;
        }
        SONG = *fallback;
    }
    backend::Conductor::mapBPMChanges(SONG);
    backend::Conductor::set_bpm(SONG.bpm().value_or(backend::Conductor::defaultBPM));

    const auto& difficulties = backend::Difficulty::list;
    // An index outside the list gives an empty text: with three difficulties, 0 to 2 are valid,
    // while -1 or 3 yield "".
    storyDifficultyText = storyDifficulty >= 0 && storyDifficulty < static_cast<int>(difficulties.size())
                              ? std::string(difficulties[static_cast<std::size_t>(storyDifficulty)])
                              : std::string();
    if (isStoryMode) {
        core::Ref<backend::WeekData> week = backend::WeekData::getCurrentWeek();
        detailsText = "Story Mode: " + (week ? week->weekName : std::string());
    } else {
        detailsText = "Freeplay";
    }
    detailsPausedText = "Paused - " + detailsText;
    substates::GameOverSubstate::resetVariables();
    songName = backend::Paths::formatToSongPath(SONG.song().value_or(""));
    return true;
}

void PlayState::readStage() {
    std::optional<std::string> stage = SONG.stage();
    if (!stage || stage->empty()) SONG.data.set("stage", backend::StageData::vanillaSongStage(songName));
    curStage = SONG.stage().value_or("");

    backend::StageRecord record = backend::StageData::getStageFile(curStage);
    if (!record) record = backend::StageData::dummy();
    defaultCamZoom = record.defaultZoom().value_or(defaultCamZoom);

    stageUI = "normal";
    std::optional<std::string> ui = record.stageUI();
    // A name made only of whitespace counts as missing, so "  " on a pixel stage still ends as
    // "pixel". A real name wins over the pixel flag.
    if (ui && ui->find_first_not_of(" \t\r\n") != std::string::npos)
        stageUI = *ui;
    else if (record.isPixelStage())
        stageUI = "pixel";

    const core::Value& data = record.data;
    // A coordinate the record lacks keeps the member's present value, while a missing camera
    // offset below becomes [0, 0].
    BF_X = entryOf(data.get("boyfriend"), 0, BF_X);
    BF_Y = entryOf(data.get("boyfriend"), 1, BF_Y);
    GF_X = entryOf(data.get("girlfriend"), 0, GF_X);
    GF_Y = entryOf(data.get("girlfriend"), 1, GF_Y);
    DAD_X = entryOf(data.get("opponent"), 0, DAD_X);
    DAD_Y = entryOf(data.get("opponent"), 1, DAD_Y);
    if (std::optional<double> speed = record.camera_speed()) cameraSpeed = *speed;
    boyfriendCameraOffset = pairOr00(data, "camera_boyfriend");
    opponentCameraOffset = pairOr00(data, "camera_opponent");
    girlfriendCameraOffset = pairOr00(data, "camera_girlfriend");

    // The groups carry the stage position and the characters inside are created at 0, 0, so a
    // character's usual place is the group position plus its own positionArray: a group at 770 and
    // an offset of 10 give 780.
    boyfriendGroup = core::make<SpriteGroup>(BF_X, BF_Y);
    dadGroup = core::make<SpriteGroup>(DAD_X, DAD_Y);
    gfGroup = core::make<SpriteGroup>(GF_X, GF_Y);

    if (curStage == "stage") backend::BaseStage::add<stages::StageWeek1>();
    if (get_isPixelStage()) introSoundsSuffix = "-pixel";

    // Added back to front: gfGroup is drawn first and boyfriendGroup over the other two.
    add(gfGroup);
    add(dadGroup);
    add(boyfriendGroup);
    // Kept for buildCharacters, which then leaves gf unset; code using gf has to check it.
    hideGirlfriend_ = record.hide_girlfriend();
}

// Creates up to three characters, each placed, added to its group and only then given its scripts,
// so a script starting up finds its character in place. createPost comes last, when the stages can
// reach all of them.
void PlayState::buildCharacters() {
    if (!hideGirlfriend_) {
        std::optional<std::string> version = SONG.text("gfVersion");
        if (!version || version->empty()) SONG.data.set("gfVersion", "gf");
        gf = core::make<objects::Character>(0, 0, SONG.text("gfVersion").value_or("gf"));
        startCharacterPos(gf.get());
        gf->scrollFactor->set(0.95, 0.95);
        gfGroup->add(gf);
        startCharacterScripts(gf->curCharacter);
    }
    // Without one in the chart, the character's own default.
    const std::optional<std::string> opponent = SONG.text("player2");
    dad = opponent ? core::make<objects::Character>(0, 0, *opponent) : core::make<objects::Character>();
    startCharacterPos(dad.get(), true);
    dadGroup->add(dad);
    startCharacterScripts(dad->curCharacter);

    boyfriend = core::make<objects::Character>(0, 0, SONG.text("player1").value_or("bf"), true);
    startCharacterPos(boyfriend.get());
    boyfriendGroup->add(boyfriend);
    startCharacterScripts(boyfriend->curCharacter);

    // Start point of the camera, used by buildCamFollow: stage offset plus gf's midpoint plus that
    // character's cameraPosition, for example 0 + 700 + 10 = 710. Without gf the stage offset
    // alone remains.
    camStart_.x = entryOf(girlfriendCameraOffset, 0);
    camStart_.y = entryOf(girlfriendCameraOffset, 1);
    if (gf) {
        core::Ref<flixel::math::FlxPoint> mid = gf->getGraphicMidpoint();
        camStart_.x += mid->x + entryOf(gf->cameraPosition, 0);
        camStart_.y += mid->y + entryOf(gf->cameraPosition, 1);
    }
    // An opponent whose name starts with "gf" takes gf's spot. startCharacterPos did set that
    // spot, but adding to dadGroup afterwards shifted it by the group's position, so the absolute
    // position is set again, and gf is hidden to avoid two characters in one place.
    if (dad->curCharacter.starts_with("gf")) {
        dad->setPosition(GF_X, GF_Y);
        if (gf) gf->set_visible(false);
    }
    stagesFunc([](backend::BaseStage& stage) { stage.createPost(); });
}

// Adds the character's own offset to its present position, so a second call would normally add it
// again. gfCheck is passed for the opponent slot, where a "gf" character is first moved to the
// absolute gf position.
void PlayState::startCharacterPos(objects::Character* character, bool gfCheck) {
    if (!character) return;
    if (gfCheck && character->curCharacter.starts_with("gf")) {
        character->setPosition(GF_X, GF_Y);
        character->scrollFactor->set(0.95, 0.95);
        character->danceEveryNumBeats = 2;
    }
    character->set_x(character->x + entryOf(character->positionArray, 0));
    character->set_y(character->y + entryOf(character->positionArray, 1));
}

// Builds a character before it is wanted. Type 0 is the boyfriend slot, 1 the opponent and 2 gf;
// other numbers do nothing, and neither does type 2 when there is no gf.
void PlayState::addCharacterToList(const std::string& newCharacter, int type) {
    auto preload = [&](core::Value& map, const core::Ref<SpriteGroup>& group, bool player, bool gfCheck,
                       bool thirdSlot) {
        // A name already in the map is not built twice. The map entry is set before the
        // character's scripts start, so a script asking for the same name returns here.
        if (map.has(newCharacter) || !group) return;
        auto character = core::make<objects::Character>(0, 0, newCharacter, player);
        if (thirdSlot) character->scrollFactor->set(0.95, 0.95);
        map.set(newCharacter, core::Value(character));
        // The reverse of the order in buildCharacters: adding first lets the absolute position set
        // under gfCheck stand, since no group shift follows.
        group->add(character);
        startCharacterPos(character.get(), gfCheck);
        // Drawn (so its graphics load) but not seen.
        character->set_alpha(0.00001);
        startCharacterScripts(character->curCharacter);
    };
    switch (type) {
    case 0:
        preload(boyfriendMap, boyfriendGroup, true, false, false);
        break;
    case 1:
        preload(dadMap, dadGroup, false, true, false);
        break;
    case 2:
        if (gf) preload(gfMap, gfGroup, false, false, true);
        break;
    default:
        break;
    }
}

// Layout runs as a chain: timeTxt places timeBar, timeBar places bgDecoT, and healthBar places
// bgDeco. The downscroll shift of timeTxt must come before timeBar is made, or the bar would stay
// at the top.
void PlayState::buildHud() {
    const backend::SaveVariables& prefs = *ClientPrefs::data;
    const bool showTime = prefs.timeBarType != "Disabled";
    const double width = FlxG::width, height = FlxG::height;

    timeTxt = hudText(width * 0.5 + STRUM_X - 248 - 3, 19, 406, "", 32, 2);
    // Starts transparent; startSong fades timeTxt and timeBar in. Visibility is separate and is
    // off when the time bar is disabled.
    timeTxt->set_alpha(0);
    updateTime = showTime;
    timeTxt->set_visible(showTime);
    if (prefs.downScroll) timeTxt->set_y(height - 44);
    if (prefs.timeBarType == "Song Name") timeTxt->set_text(SONG.song().value_or(""));

    core::WeakRef<PlayState> self(this);
    timeBar = core::make<objects::Bar>(
        0, timeTxt->y + timeTxt->height / 4 - 9 - 6, "timeBar",
        [self]() -> core::Value {
            PlayState* ps = self.get();
            return ps ? ps->songPercent : 0.0;
        },
        0, 1);
    timeBar->scrollFactor->set(0, 0);
    timeBar->screenCenter(flixel::util::FlxAxes::X);
    timeBar->set_alpha(0);
    timeBar->set_visible(showTime);

    bgDecoT = core::make<flixel::FlxSprite>(0, timeBar->y - 98 + 12 + 6);
    bgDecoT->loadGraphic(backend::Paths::image("timebarVELM"));
    bgDecoT->antialiasing = prefs.antialiasing;
    bgDecoT->screenCenter(flixel::util::FlxAxes::X);
    bgDecoT->set_visible(!prefs.hideHud);
    bgDecoT->set_alpha(prefs.healthBarAlpha);

    uiGroup->add(timeBar);
    // With low quality on, the decoration is made but not added, so bgDecoT is still a valid
    // object. Order matters here too: decoration over the bar, text over both.
    if (!prefs.lowQuality) uiGroup->add(bgDecoT);
    uiGroup->add(timeTxt);

    // At a screen height of 720 the bar sits at 640.8, or at 79.2 with downscroll. Its range ends
    // at 2, so a health_ of 1 fills half of it.
    healthBar = core::make<objects::Bar>(
        0, height * (prefs.downScroll ? 0.11 : 0.89), "healthBar",
        [self]() -> core::Value {
            PlayState* ps = self.get();
            return ps ? ps->health_ : 0.0;
        },
        0, 2);
    healthBar->screenCenter(flixel::util::FlxAxes::X);
    healthBar->set_leftToRight(false);
    healthBar->scrollFactor->set(0, 0);
    healthBar->set_visible(!prefs.hideHud);
    healthBar->set_alpha(prefs.healthBarAlpha);
    reloadHealthBarColors();
    uiGroup->add(healthBar);

    bgDeco = core::make<flixel::FlxSprite>(0, healthBar->y - 92);
    bgDeco->loadGraphic(backend::Paths::image("healthbarVELM"));
    bgDeco->antialiasing = prefs.antialiasing;
    bgDeco->screenCenter(flixel::util::FlxAxes::X);
    bgDeco->set_visible(!prefs.hideHud);
    bgDeco->set_alpha(prefs.healthBarAlpha);
    if (!prefs.lowQuality) uiGroup->add(bgDeco);
}

void PlayState::buildCamFollow() {
    const backend::SaveVariables& prefs = *ClientPrefs::data;
    camFollow = core::make<flixel::FlxObject>(0, 0, 1, 1);
    camFollow->setPosition(camStart_.x, camStart_.y);
    // Within a week endSong leaves its camera target here, so the next song's camera begins where
    // the last one stopped. It is cleared after use so that it serves one song only.
    if (prevCamFollow) {
        camFollow = prevCamFollow;
        prevCamFollow = nullptr;
    }
    add(camFollow);
    camGame->follow(camFollow, flixel::FlxCameraFollowStyle::LOCKON, 0);
    camGame->setZoom(defaultCamZoom);
    camGame->snapToTarget();
    FlxG::worldBounds().set(0, 0, FlxG::width, FlxG::height);
    moveCameraSection();

    iconP1 = core::make<objects::HealthIcon>(boyfriend->healthIcon, true);
    iconP1->set_y(healthBar->y - 75);
    iconP1->set_x(healthBar->x + 600);
    iconP1->set_visible(!prefs.hideHud);
    iconP1->set_alpha(prefs.healthBarAlpha);
    uiGroup->add(iconP1);
    iconP2 = core::make<objects::HealthIcon>(dad->healthIcon, false);
    iconP2->set_y(healthBar->y - 75);
    iconP2->set_x(healthBar->x - 150);
    iconP2->set_visible(!prefs.hideHud);
    iconP2->set_alpha(prefs.healthBarAlpha);
    uiGroup->add(iconP2);

    scoreTxt = hudText(0, healthBar->y + 40, FlxG::width, "", 20, 1.25);
    scoreTxt->set_visible(!prefs.hideHud);
    const core::Value noMiss(false);
    callField(updateScore, core::Args(&noMiss, 1));
    uiGroup->add(scoreTxt);

    // Starting at 400 and 800 narrower than the screen, the box is centred: at 1280 wide it spans
    // 400 to 880. Downscroll moves it from below the time bar to above it.
    botplayTxt = hudText(400, timeBar->y + 55, FlxG::width - 800, "BOTPLAY", 32, 1.25);
    botplayTxt->set_visible(cpuControlled);
    uiGroup->add(botplayTxt);
    if (prefs.downScroll) botplayTxt->set_y(timeBar->y - 78);

    // Without this the groups would draw on the game camera and move and zoom with the stage.
    const flixel::FlxBasic::CameraList hud{camHUD};
    uiGroup->setCameras(hud);
    noteGroup->setCameras(hud);
    comboGroup->setCameras(hud);
    startingSong = true;
}

void PlayState::finishSetUp() {
    const backend::SaveVariables& prefs = *ClientPrefs::data;
    startNoteTypeAndEventScripts();
    noteTypes.reset();
    eventsPushed.reset();
    if (eventNotes.size() > 1) {
        for (const core::Ref<ChartEventRecord>& event : eventNotes)
            event->strumTime -= eventEarlyTrigger(*event);
        // Shifting can change the order: events at 1000 and 1200 with early triggers of 0 and 300
        // become 1000 and 900. The stable sort keeps events with equal times in their former
        // order.
        eventNotes.stableSort([](const auto& a, const auto& b) { return a->strumTime < b->strumTime; });
    }
    startScriptsInFolder("data/" + songName + "/");

    callField(startCallback);
    RecalculateRating();

    if (prefs.hitsoundVolume > 0) precacheList.set("hitsound", "sound");
    for (const char* miss : {"missnote1", "missnote2", "missnote3"})
        precacheList.set(miss, "sound");
    if (substates::PauseSubState::songName)
        precacheList.set(*substates::PauseSubState::songName, "music");
    else if (prefs.pauseMusic != "None")
        precacheList.set(backend::Paths::formatToSongPath(prefs.pauseMusic), "music");
    precacheList.set("alphabet", "image");

    resetRPC();

    openfl::display::Stage& stage = openfl::display::Stage::current();
    core::WeakRef<PlayState> self(this);
    // The display stage outlives this state, so the listeners hold a weak reference, and the cast
    // drops events that are not keyboard events.
    keyDownListener_ =
        stage.addEventListener(openfl::events::KeyboardEvent::KEY_DOWN, [self](openfl::events::Event& e) {
            auto* key = dynamic_cast<openfl::events::KeyboardEvent*>(&e);
            if (PlayState* ps = self.get(); ps && key) ps->onKeyPress(*key);
        });
    keyUpListener_ =
        stage.addEventListener(openfl::events::KeyboardEvent::KEY_UP, [self](openfl::events::Event& e) {
            auto* key = dynamic_cast<openfl::events::KeyboardEvent*>(&e);
            if (PlayState* ps = self.get(); ps && key) ps->onKeyRelease(*key);
        });
    listening_ = true;

    // Runs before the loading loop, so an entry added to precacheList here is still loaded.
    callOnScripts("onCreatePost");
    cacheCountdown();
    cachePopUpScore();

    for (const std::string& name : precacheList.keys()) {
        const std::string type = precacheList.get(name).toString();
        if (type == "image")
            backend::Paths::image(name);
        else if (type == "sound")
            backend::Paths::sound(name);
        else if (type == "music")
            backend::Paths::music(name);
    }
    if (dad->curCharacter == "wub") iconP2->set_y(iconP2->y - 30);

    backend::MusicBeatState::create();
    backend::Paths::clearUnusedMemory();
    backend::CustomFadeTransition::nextCamera = camOther;
    if (eventNotes.empty()) checkEventNote();
}

} // namespace states
