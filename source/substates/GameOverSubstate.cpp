/*
 * Runs the death screen as a sequence driven by update(): "firstDeath" plays, the loop music
 * starts when it finishes, "deathLoop" takes over on the next update, and accept or back ends the
 * screen. The flags startedDeath, moveCamera and isEnding each keep a step from happening twice.
 * The character and sound names are static, so resetVariables() must run before the constructor
 * for a chart's own names to count. hook() passes the main steps on to the play state's scripts,
 * when there is a play state.
 */
#include "substates/GameOverSubstate.hpp"

#include "backend/Conductor.hpp"
#include "backend/Controls.hpp"
#include "backend/DiscordClient.hpp"
#include "backend/Mods.hpp"
#include "backend/MusicBeatState.hpp"
#include "backend/Paths.hpp"
#include "objects/Character.hpp"
#include "states/FreeplayState.hpp"
#include "states/MainMenuState.hpp"
#include "states/PlayState.hpp"

#include "core/Reflect.hpp"
#include "core/StringTools.hpp"
#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxObject.hpp"
#include "flixel/animation/FlxAnimation.hpp"
#include "flixel/animation/FlxAnimationController.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/math/FlxRandom.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/util/FlxTimer.hpp"

namespace substates {

using backend::Conductor;
using flixel::FlxG;
using states::PlayState;

std::string GameOverSubstate::characterName = "bf-dead";
std::string GameOverSubstate::deathSoundName = "qvx_loss_sfx";
std::string GameOverSubstate::loopSoundName = "gameOver";
std::string GameOverSubstate::endSoundName = "gameOverEnd";
GameOverSubstate* GameOverSubstate::instance = nullptr;

namespace {

// Reads one number of a character's offset list; a value that is not an array, or an entry that is
// not a number, counts as 0.
double element(const core::Value& list, int index) {
    if (!list.isArray()) return 0;
    const core::Value v = list.at(index);
    return v.isNumber() ? v.asFloat() : 0;
}

// Borrowed pointer, null without a sound system or without music, so callers test it before use.
flixel::sound::FlxSound* currentMusic() {
    return FlxG::sound ? FlxG::sound->music.get() : nullptr;
}

} // namespace

void GameOverSubstate::resetVariables() {
    // The defaults go in first, so names from an earlier chart do not carry over into one that
    // sets none.
    characterName = "bf-dead";
    deathSoundName = "qvx_loss_sfx";
    loopSoundName = "gameOver";
    endSoundName = "gameOverEnd";
    const backend::ChartSong& song = PlayState::SONG;
    if (!song) return;
    auto take = [&](const char* key, std::string& into) {
        std::optional<std::string> named = song.text(key);
        // Blank means unset; anything else is copied as written, spaces and all.
        if (named && !core::StringTools::trim(*named).empty()) into = *named;
    };
    take("gameOverChar", characterName);
    take("gameOverSound", deathSoundName);
    take("gameOverLoop", loopSoundName);
    take("gameOverEnd", endSoundName);
}

GameOverSubstate::GameOverSubstate(double x, double y, double, double) : MusicBeatSubstate() {
    if (PlayState::instance) PlayState::instance->setOnScripts("inGameOver", true);
    // The song clock restarts at 0 here, and update() later ties it to the game-over music.
    Conductor::songPosition = 0;

    boyfriend = core::make<objects::Character>(x, y, characterName, true);
    boyfriend->set_x(boyfriend->x + element(boyfriend->positionArray, 0));
    boyfriend->set_y(boyfriend->y + element(boyfriend->positionArray, 1));
    add(boyfriend);

    if (auto sound = backend::Paths::sound(deathSoundName)) FlxG::sound->play(sound);
    if (flixel::FlxCamera* camera = gameCamera()) {
        camera->scroll->set(0, 0);
        camera->follow(nullptr);
    }
    boyfriend->playAnim("firstDeath");

    camFollow = core::make<flixel::FlxObject>(0, 0, 1, 1);
    // Taken after the position offsets were added and "firstDeath" was started, because the
    // midpoint depends on both the place and the current frame.
    auto mid = boyfriend->getGraphicMidpoint();
    camFollow->setPosition(mid->x + element(boyfriend->cameraPosition, 0),
                           mid->y + element(boyfriend->cameraPosition, 1));
    add(camFollow);
}

GameOverSubstate::~GameOverSubstate() {
    // Compared first, since a newer screen may already have put itself into the slot.
    if (instance == this) instance = nullptr;
}

// Prefers the play state's own game camera and falls back to the default one; the result can be
// null, so callers check it.
flixel::FlxCamera* GameOverSubstate::gameCamera() const {
    if (PlayState::instance && PlayState::instance->camGame) return PlayState::instance->camGame.get();
    return FlxG::camera;
}

void GameOverSubstate::hook(const std::string& name, core::Args args) {
    if (PlayState::instance) PlayState::instance->callOnScripts(name, args);
}

void GameOverSubstate::create() {
    // Set before the hook, so a script handling "onGameOverStart" can already reach the screen
    // through instance.
    instance = this;
    hook("onGameOverStart");
    backend::DiscordClient::changePresence("Game Over");
    MusicBeatSubstate::create();
}

void GameOverSubstate::update(float elapsed) {
    MusicBeatSubstate::update(elapsed);
    const core::Value elapsedArg(static_cast<double>(elapsed));
    hook("onUpdate", core::Args(&elapsedArg, 1));

    backend::Controls& controls = *get_controls();
    if (controls.ACCEPT()) endBullshit();
    // Read after confirm too: back during the ending still leaves for the menu.
    if (controls.BACK()) leave();

    if (!boyfriend->isAnimationNull()) {
        // startedDeath is set further down, by afterFirstDeath(), so the loop animation begins one
        // update after the fall has finished.
        if (boyfriend->getAnimationName() == "firstDeath" && boyfriend->isAnimationFinished() && startedDeath)
            boyfriend->playAnim("deathLoop");
        // The name is asked for again because the line above may just have changed the animation.
        if (boyfriend->getAnimationName() == "firstDeath") {
            auto& anim = boyfriend->animation()->curAnim;
            // The camera waits until frame 12 of the fall before it starts following; moveCamera
            // makes this happen once. The test is "at least 12", so a skipped frame does not
            // matter.
            if (anim && anim->get_curFrame() >= 12 && !moveCamera) {
                if (flixel::FlxCamera* camera = gameCamera())
                    camera->follow(camFollow, flixel::FlxCameraFollowStyle::LOCKON, 0.01);
                moveCamera = true;
            }
            // Once: a character without "deathLoop" stays on the finished "firstDeath".
            if (boyfriend->isAnimationFinished() && !playingDeathSound && !startedDeath) afterFirstDeath();
        }
    }

    // While music plays, the song position follows it, which keeps beat timing in step with the
    // game-over loop.
    if (flixel::sound::FlxSound* music = currentMusic(); music && music->get_playing())
        Conductor::songPosition = music->get_time();
    hook("onUpdatePost", core::Args(&elapsedArg, 1));
}

// Starts the music once the fall is over. Most stages get it at full volume; on "ordnik" it starts
// at 0.2 beneath one of 25 randomly chosen voice lines and comes up when the line ends.
void GameOverSubstate::afterFirstDeath() {
    startedDeath = true;
    const std::optional<std::string> stage = PlayState::SONG ? PlayState::SONG.stage() : std::nullopt;
    if (stage.value_or("") != "ordnik") {
        coolStartDeath();
        return;
    }
    playingDeathSound = true;
    coolStartDeath(0.2);
    const int line = FlxG::random->int_(1, 25);
    auto voice = backend::Paths::sound("brovGameover/brovGameover-" + std::to_string(line));
    if (!voice) {
        // The lines are optional content: without one there is nothing to duck the music for.
        voiceLineEnded();
        return;
    }
    core::WeakRef<GameOverSubstate> self(this);
    FlxG::sound->play(voice, 1, false, nullptr, true, [self] {
        // The object can still be referenced after destroy(), so a live weak reference is not
        // enough and isDestroyed() is asked too.
        if (GameOverSubstate* screen = self.get(); screen && !screen->isDestroyed()) screen->voiceLineEnded();
    });
}

void GameOverSubstate::voiceLineEnded() {
    // A line may end after confirm, when the music has already been stopped and must not be faded
    // in again.
    if (isEnding) return;
    // From 1 towards 4: the volume is held at 1, so this is back to full at once.
    if (flixel::sound::FlxSound* music = currentMusic()) music->fadeIn(0.2, 1, 4);
}

void GameOverSubstate::coolStartDeath(std::optional<double> volume) {
    FlxG::sound->playMusic(backend::Paths::music(loopSoundName), volume.value_or(1));
}

void GameOverSubstate::endBullshit() {
    // A repeated accept, or a script calling this again, must not start a second timer and fade.
    if (isEnding) return;
    isEnding = true;
    boyfriend->playAnim("deathConfirm", true);
    if (flixel::sound::FlxSound* music = currentMusic()) music->stop();
    // Looked up with Paths::music() but played as a one-off sound, so it does not become the
    // current music.
    if (auto sound = backend::Paths::music(endSoundName)) FlxG::sound->play(sound);

    // Back may leave for the menu meanwhile: once this screen is gone, neither step runs.
    core::WeakRef<GameOverSubstate> self(this);
    // From confirm to the new state takes 3.7 seconds: 0.7 until the fade starts and 3 for the
    // fade itself.
    core::make<flixel::util::FlxTimer>()->start(0.7, [self](flixel::util::FlxTimer&) {
        GameOverSubstate* screen = self.get();
        if (!screen || screen->isDestroyed()) return;
        if (flixel::FlxCamera* camera = screen->gameCamera())
            camera->fade(flixel::util::FlxColor::BLACK, 3, false, [self] {
                GameOverSubstate* s = self.get();
                if (s && !s->isDestroyed()) backend::MusicBeatState::resetState();
            });
    });
    // The argument tells scripts which way the screen was left: true here for a retry, false in
    // leave().
    const core::Value retry(true);
    hook("onGameOverConfirm", core::Args(&retry, 1));
}

void GameOverSubstate::leave() {
    backend::DiscordClient::resetClientID();
    if (flixel::sound::FlxSound* music = currentMusic()) music->stop();
    // These three are static and would otherwise carry over into the next song.
    PlayState::deathCounter = 0;
    PlayState::seenCutscene = false;
    PlayState::chartingMode = false;
    backend::Mods::loadTopMod();
    if (PlayState::isStoryMode)
        backend::MusicBeatState::switchState(core::make<states::MainMenuState>());
    else
        backend::MusicBeatState::switchState(core::make<states::FreeplayState>());
    FlxG::sound->playMusic(backend::Paths::music("jumblyMenu"));
    const core::Value retry(false);
    hook("onGameOverConfirm", core::Args(&retry, 1));
}

void GameOverSubstate::destroy() {
    // Clears the slot at destroy time, as other references may delay the destructor.
    if (instance == this) instance = nullptr;
    MusicBeatSubstate::destroy();
}

// Unlike resetVariables(), this ignores the loaded chart and also clears instance.
void GameOverSubstate::resetForTests() {
    characterName = "bf-dead";
    deathSoundName = "qvx_loss_sfx";
    loopSoundName = "gameOver";
    endSoundName = "gameOverEnd";
    instance = nullptr;
}

} // namespace substates

// ---- scripts ----

using substates::GameOverSubstate;

REFLECT(GameOverSubstate, "substates.GameOverSubstate", backend::MusicBeatSubstate)
    .ctorFn([](core::Args args) -> core::Value {
        auto at = [&](std::size_t i) { return core::detail::argAt(args, i).toFloat(0); };
        return core::Value(core::make<GameOverSubstate>(at(0), at(1), at(2), at(3)));
    })
    .field("boyfriend", &GameOverSubstate::boyfriend)
    .field("camFollow", &GameOverSubstate::camFollow)
    .field("moveCamera", &GameOverSubstate::moveCamera)
    .field("playingDeathSound", &GameOverSubstate::playingDeathSound)
    .field("stageSuffix", &GameOverSubstate::stageSuffix)
    .field("startedDeath", &GameOverSubstate::startedDeath)
    .field("isEnding", &GameOverSubstate::isEnding)
    .method("coolStartDeath",
            [](GameOverSubstate& s, core::Args a) {
                const core::Value& v = core::detail::argAt(a, 0);
                // Anything but a number from a script means no volume given, which plays the loop
                // at 1.
                s.coolStartDeath(v.isNumber() ? std::optional<double>(v.asFloat()) : std::nullopt);
            })
    .method("endBullshit", &GameOverSubstate::endBullshit)
    .staticField("characterName", &GameOverSubstate::characterName)
    .staticField("deathSoundName", &GameOverSubstate::deathSoundName)
    .staticField("loopSoundName", &GameOverSubstate::loopSoundName)
    .staticField("endSoundName", &GameOverSubstate::endSoundName)
    .staticProperty(
        "instance", [] { return GameOverSubstate::instance; },
        [](GameOverSubstate* screen) { GameOverSubstate::instance = screen; })
    .staticMethod("resetVariables", &GameOverSubstate::resetVariables);
