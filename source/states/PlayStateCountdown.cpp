/*
 * Starts a song: sets up the arrows, puts the song clock before zero and runs a five-step
 * countdown of sounds, sprites and callbacks. startCountdown either jumps straight to a song
 * position or starts startTimer, whose loops call countdownTick. countdownCounter_ carries the
 * step from one tick to the next and selects the sound, image and tick value. cacheCountdown loads
 * the same assets by the same names, so stageUI and introSoundsSuffix need their final values
 * before it runs.
 */
#include "states/PlayState.hpp"

#include "backend/BaseStage.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/Conductor.hpp"
#include "backend/Paths.hpp"
#include "backend/SaveVariables.hpp"
#include "objects/Note.hpp"
#include "objects/StrumNote.hpp"
#include "quarvlua/MarvikLua.hpp"

#include "core/Reflect.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/tweens/FlxEase.hpp"
#include "flixel/tweens/FlxTween.hpp"
#include "flixel/util/FlxTimer.hpp"

#include <array>
#include <cmath>

namespace states {

using backend::ClientPrefs;
using backend::Conductor;
using flixel::FlxG;

namespace {

// The three countdown images of an interface style.
std::array<std::string, 3> countdownImages(const std::string& ui) {
    if (ui == "normal") return {"ready", "set", "go"};
    if (ui == "pixel") return {"pixelUI/ready-pixel", "pixelUI/set-pixel", "pixelUI/date-pixel"};
    // Any other style uses its own folder: "retro" gives "retroUI/ready", "retroUI/set" and
    // "retroUI/go".
    return {ui + "UI/ready", ui + "UI/set", ui + "UI/go"};
}

// The order matches countdownCounter_ 0 to 3 in countdownTick, and introSoundsSuffix is appended
// before loading.
const char* const kIntroSounds[] = {"intro3", "intro2", "intro1", "introGo"};

// A sound that cannot be found is skipped, so a style without its own files counts down silently.
void playIntroSound(const std::string& key) {
    if (!FlxG::sound) return;
    if (backend::Paths::Sound sound = backend::Paths::sound(key)) FlxG::sound->play(sound, 0.6);
}

} // namespace

bool PlayState::startCountdown() {
    // A repeated call tells scripts but builds no second set of arrows and starts no second timer.
    if (startedCountdown) {
        callOnScripts("onStartCountdown");
        return false;
    }
    seenCutscene = true;
    inCutscene = false;
    const core::Value ret = callOnScripts("onStartCountdown", {}, true);
    // A script that answers Function_Stop holds the countdown here. startedCountdown is still
    // false, so a later call goes through the whole start again.
    if (ret == core::Value(quarvlua::MarvikLua::Function_Stop)) return true;

    // This has to be set before the arrows are generated on the next lines.
    if (skipCountdown || startOnTime > 0) skipArrowStartTween = true;
    generateStaticArrows(0);
    generateStaticArrows(1);
    // The positions are published after the arrows exist and before onCountdownStarted, so that
    // hook can already read names such as defaultPlayerStrumX0.
    for (int i = 0; i < playerStrums->length(); ++i) {
        const auto& strum = playerStrums->members[static_cast<std::size_t>(i)];
        setOnScripts("defaultPlayerStrumX" + std::to_string(i), strum->x);
        setOnScripts("defaultPlayerStrumY" + std::to_string(i), strum->y);
    }
    for (int i = 0; i < opponentStrums->length(); ++i) {
        const auto& strum = opponentStrums->members[static_cast<std::size_t>(i)];
        setOnScripts("defaultOpponentStrumX" + std::to_string(i), strum->x);
        setOnScripts("defaultOpponentStrumY" + std::to_string(i), strum->y);
    }

    startedCountdown = true;
    // The clock starts five beats early, matching the timer's five loops: a crochet of 500 gives
    // -2500.
    Conductor::songPosition = -Conductor::crochet * 5;
    setOnScripts("startedCountdown", true);
    callOnScripts("onCountdownStarted");
    countdownCounter_ = 0;

    // A start in mid-song wins over skipCountdown. Notes before the start time are cleared and the
    // clock is set 350 ms ahead of it, so a start at 10000 begins at 9650.
    if (startOnTime > 0) {
        clearNotesBefore(startOnTime);
        setSongTime(startOnTime - 350);
        return true;
    }
    if (skipCountdown) {
        setSongTime(0);
        return true;
    }
    moveCameraSection();
    startTimer = core::make<flixel::util::FlxTimer>();
    core::WeakRef<PlayState> self(this);
    // The timer wants seconds of real time: a crochet of 500 at playback rate 2 gives a loop every
    // 0.25 seconds.
    startTimer->start(
        Conductor::crochet / 1000 / playbackRate_,
        [self](flixel::util::FlxTimer& timer) {
            if (PlayState* ps = self.get()) ps->countdownTick(timer);
        },
        5);
    return true;
}

void PlayState::countdownTick(flixel::util::FlxTimer& timer) {
    const backend::SaveVariables& prefs = *ClientPrefs::data;
    // The bopper gets the number of loops left instead of a beat, so a character with an interval
    // of 2 dances on the even values.
    characterBopper(timer.loopsLeft());
    const std::array<std::string, 3> images = countdownImages(stageUI);
    // Pixel stages stay unsmoothed whatever the player's setting.
    const bool antialias = prefs.antialiasing && !get_isPixelStage();

    backend::Countdown tick = backend::Countdown::THREE;
    switch (countdownCounter_) {
    case 0:
        playIntroSound(kIntroSounds[0] + introSoundsSuffix);
        tick = backend::Countdown::THREE;
        break;
    case 1:
        // The first step has a sound but no picture, so image indexes run one behind the counter.
        countdownReady = createCountdownSprite(images[0], antialias);
        playIntroSound(kIntroSounds[1] + introSoundsSuffix);
        tick = backend::Countdown::TWO;
        break;
    case 2:
        countdownSet = createCountdownSprite(images[1], antialias);
        playIntroSound(kIntroSounds[2] + introSoundsSuffix);
        tick = backend::Countdown::ONE;
        break;
    case 3:
        countdownGo = createCountdownSprite(images[2], antialias);
        playIntroSound(kIntroSounds[3] + introSoundsSuffix);
        tick = backend::Countdown::GO;
        break;
    case 4:
        tick = backend::Countdown::START;
        break;
    default:
        break;
    }

    if (notes) {
        notes->forEachAlive([&](objects::Note* note) {
            if (!prefs.opponentStrums && !note->mustPress) return;
            // copyAlpha is switched off so the alpha set here is not replaced by a copied one.
            // With middle scroll, an opponent note with multAlpha 0.6 ends at 0.21.
            note->copyAlpha = false;
            note->set_alpha(note->multAlpha);
            if (prefs.middleScroll && !note->mustPress) note->set_alpha(note->get_alpha() * 0.35);
        });
    }

    // Stages, Lua and HScript all get the step before it is advanced. Lua receives just the
    // number, the other two also the Countdown value.
    const int counter = countdownCounter_;
    stagesFunc([&](backend::BaseStage& stage) { stage.countdownTick(tick, counter); });
    const core::Value luaArgs[] = {core::Value(counter)};
    callOnLuas("onCountdownTick", luaArgs);
    const core::Value hxArgs[] = {core::Convert<backend::Countdown>::to(tick), core::Value(counter)};
    callOnHScript("onCountdownTick", hxArgs);
    ++countdownCounter_;
}

core::Ref<flixel::FlxSprite> PlayState::createCountdownSprite(const std::string& image, bool antialias) {
    auto spr = core::make<flixel::FlxSprite>();
    spr->loadGraphic(backend::Paths::image(image));
    spr->setCamera(camHUD);
    spr->scrollFactor->set(0, 0);
    spr->updateHitbox();
    if (get_isPixelStage()) {
        // Pixel art is enlarged to a whole number of pixels, so a width of 100 at zoom 6 becomes
        // 600. The hitbox must be updated before screenCenter, which relies on the size.
        spr->setGraphicSize(std::trunc(spr->width * daPixelZoom));
        spr->updateHitbox();
    }
    spr->screenCenter();
    spr->antialiasing = antialias;
    // Inserting at the note group's index puts the sprite behind the notes.
    insert(indexOf(noteGroup.get()), spr);

    flixel::tweens::TweenOptions options;
    options.ease = flixel::tweens::FlxEase::cubeInOut;
    core::WeakRef<PlayState> self(this);
    core::WeakRef<flixel::FlxSprite> weakSpr(spr);
    options.onComplete = [self, weakSpr](flixel::tweens::FlxTween&) {
        // The strong reference keeps the sprite alive between its removal from the state and
        // destroy().
        core::Ref<flixel::FlxSprite> done(weakSpr.get());
        if (!done) return;
        if (PlayState* ps = self.get()) ps->remove(done.get());
        done->destroy();
    };
    flixel::tweens::FlxTween::tween(core::Value(spr), core::Value::object({{"alpha", 0}}),
                                    Conductor::crochet / 1000, options);
    return spr;
}

void PlayState::cacheCountdown() {
    for (const std::string& image : countdownImages(stageUI))
        backend::Paths::image(image);
    for (const char* sound : kIntroSounds)
        backend::Paths::sound(sound + introSoundsSuffix);
}

} // namespace states
