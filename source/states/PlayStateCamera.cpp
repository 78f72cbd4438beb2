/*
 * Points the camera at the side singing the current section, and runs the beat and section hooks
 * that keep notes, icons, dancers, zoom and script variables in step with the song. sectionHit
 * calls moveCameraSection, which picks a character, moves camFollow to it and then tells scripts
 * through onMoveCamera. On one song the move also starts a zoom tween held in cameraTwn, and no
 * other zoom starts here until that one completes and clears it. beatHit hands curBeat to
 * characterBopper, which picks the dancers by beat interval.
 */
#include "states/PlayState.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Conductor.hpp"
#include "backend/Paths.hpp"
#include "backend/SaveVariables.hpp"
#include "objects/Character.hpp"
#include "objects/HealthIcon.hpp"
#include "objects/Note.hpp"

#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxObject.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/tweens/FlxEase.hpp"
#include "flixel/tweens/FlxTween.hpp"
#include "flixel/util/FlxSort.hpp"

#include <algorithm>
#include <cmath>

// Whose turn it is on camera, and what the beat moves: icons, dancers, section zoom bumps.

namespace states {

using backend::ClientPrefs;
using backend::Conductor;
using flixel::FlxG;

namespace {

// A value that is not an array counts as 0, so the camera sums below work whether or not a stage
// or character supplies an offset.
double offsetAt(const core::Value& pair, int i) {
    return pair.isArray() ? pair.at(i).toFloat(0) : 0.0;
}

bool isPrimwell() {
    return backend::Paths::formatToSongPath(PlayState::SONG.song().value_or("")) == "primwell";
}

// A dance interval below one (a script may set it to 0) counts as every beat.
int danceInterval(double beats) {
    // Halves round away from zero: 1.5 gives 2, while 0.4 gives 0 and is raised to 1.
    // characterBopper divides by the result, so it must not be 0.
    const long rounded = std::lround(beats);
    return rounded < 1 ? 1 : static_cast<int>(rounded);
}

} // namespace

// With no argument the current section is used, and a negative number reads section 0.
void PlayState::moveCameraSection(std::optional<int> sec) {
    int section = sec.value_or(curSection);
    if (section < 0) section = 0;
    const backend::ChartSection record = SONG.section(section);
    if (!record || !camFollow) return;

    // A girlfriend section wins over mustHitSection, but without a girlfriend on stage it falls
    // through to the player or opponent test.
    if (gf && record.gfSection()) {
        const core::Ref<flixel::math::FlxPoint> mid = gf->getMidpoint();
        camFollow->setPosition(mid->x + offsetAt(gf->cameraPosition, 0) + offsetAt(girlfriendCameraOffset, 0),
                               mid->y + offsetAt(gf->cameraPosition, 1) +
                                   offsetAt(girlfriendCameraOffset, 1));
        tweenCamIn();
        const core::Value args[] = {core::Value("gf")};
        callOnScripts("onMoveCamera", args);
        return;
    }
    // A missing or non-boolean mustHitSection counts as false, which sends the camera to the
    // opponent.
    const core::Value* mustHit = record.data.find("mustHitSection");
    const bool isDad = !(mustHit && mustHit->isBool() && mustHit->asBool());
    moveCamera(isDad);
    const core::Value args[] = {core::Value(isDad ? "dad" : "boyfriend")};
    callOnScripts("onMoveCamera", args);
}

void PlayState::moveCamera(bool isDad) {
    if (!camFollow) return;
    if (isDad) {
        if (!dad) return;
        const core::Ref<flixel::math::FlxPoint> mid = dad->getMidpoint();
        // With zero offsets, a midpoint of (400, 500) gives a target of (550, 400).
        camFollow->setPosition(
            mid->x + 150 + offsetAt(dad->cameraPosition, 0) + offsetAt(opponentCameraOffset, 0),
            mid->y - 100 + offsetAt(dad->cameraPosition, 1) + offsetAt(opponentCameraOffset, 1));
        tweenCamIn();
        return;
    }
    if (!boyfriend) return;
    // With a midpoint x of 800, a character offset of 20 and a stage offset of 30, the target x is
    // 800 - 100 - (20 - 30) = 710.
    const core::Ref<flixel::math::FlxPoint> mid = boyfriend->getMidpoint();
    // The character's own x offset points away from the stage's.
    camFollow->setPosition(
        mid->x - 100 - (offsetAt(boyfriend->cameraPosition, 0) - offsetAt(boyfriendCameraOffset, 0)),
        mid->y - 100 + offsetAt(boyfriend->cameraPosition, 1) + offsetAt(boyfriendCameraOffset, 1));
    // The player's turn eases the zoom back to 1 over four steps, which is 0.6 seconds when
    // stepCrochet is 150.
    if (isPrimwell() && !cameraTwn && camGame && camGame->zoom() != 1) {
        flixel::tweens::TweenOptions options;
        options.ease = flixel::tweens::FlxEase::elasticInOut;
        core::WeakRef<PlayState> self(this);
        options.onComplete = [self](flixel::tweens::FlxTween&) {
            // The tween may outlast the state, hence the weak reference. Without this reset, later
            // turns would find cameraTwn set and skip their zoom.
            if (PlayState* ps = self.get()) ps->cameraTwn = nullptr;
        };
        cameraTwn = flixel::tweens::FlxTween::tween(core::Value(camGame), core::Value::object({{"zoom", 1}}),
                                                    Conductor::stepCrochet * 4 / 1000, options);
    }
}

// Counterpart of the player's zoom in moveCamera: opponent and girlfriend turns ease to 1.3 over
// the same four steps.
void PlayState::tweenCamIn() {
    if (!isPrimwell() || cameraTwn || !camGame || camGame->zoom() == 1.3) return;
    flixel::tweens::TweenOptions options;
    options.ease = flixel::tweens::FlxEase::elasticInOut;
    core::WeakRef<PlayState> self(this);
    options.onComplete = [self](flixel::tweens::FlxTween&) {
        if (PlayState* ps = self.get()) ps->cameraTwn = nullptr;
    };
    cameraTwn = flixel::tweens::FlxTween::tween(core::Value(camGame), core::Value::object({{"zoom", 1.3}}),
                                                Conductor::stepCrochet * 4 / 1000, options);
}

void PlayState::beatHit() {
    // A beat is handled once, and not again when the clock moves back.
    if (lastBeatHit >= curBeat) return;
    // Downscroll reverses the direction notes travel, so the sort order on y flips with it.
    if (generatedMusic && notes)
        notes->sort(flixel::util::FlxSort::byY, ClientPrefs::data->downScroll
                                                    ? flixel::util::FlxSort::ASCENDING
                                                    : flixel::util::FlxSort::DESCENDING);
    for (objects::HealthIcon* icon : {iconP1.get(), iconP2.get()}) {
        if (!icon) continue;
        icon->scale->set(1.2, 1.2);
        // The hitbox is recomputed after the scale change, otherwise it would still describe the
        // icon at its earlier size.
        icon->updateHitbox();
    }
    characterBopper(curBeat);
    backend::MusicBeatState::beatHit();
    lastBeatHit = curBeat;
    setOnScripts("curBeat", curBeat);
    callOnScripts("onBeatHit");
}

void PlayState::sectionHit() {
    const backend::ChartSection section = SONG.section(curSection);
    if (section) {
        // A position forced by the "Camera Follow Pos" event stays in place here until that event
        // releases it.
        if (generatedMusic && !endingSong && !isCameraOnForcedPos) moveCameraSection();
        // The limit is tested before the bump: with a multiplier of 1, a zoom of 1.34 still rises
        // to 1.355, and the next section adds nothing unless the zoom has dropped again. The HUD
        // camera follows the game camera's test.
        if (camZooming && camGame && camHUD && camGame->zoom() < 1.35 && ClientPrefs::data->camZooms) {
            camGame->setZoom(camGame->zoom() + 0.015 * camZoomingMult);
            camHUD->setZoom(camHUD->zoom() + 0.03 * camZoomingMult);
        }
        if (section.changeBPM()) {
            if (const std::optional<double> bpm = section.bpm()) {
                // The tempo is assigned before crochet and stepCrochet are read, so scripts get
                // the values as they stand after the change. A section marked as a change but
                // without a bpm leaves the tempo alone.
                Conductor::bpm = *bpm;
                setOnScripts("curBpm", static_cast<double>(Conductor::bpm));
                setOnScripts("crochet", Conductor::crochet);
                setOnScripts("stepCrochet", Conductor::stepCrochet);
            }
        }
        setOnScripts("mustHitSection", section.mustHitSection());
        setOnScripts("altAnim", section.altAnim());
        setOnScripts("gfSection", section.gfSection());
    }
    backend::MusicBeatState::sectionHit();
    setOnScripts("curSection", curSection);
    callOnScripts("onSectionHit");
}

// Beat 0 divides evenly by any interval, so it lets everyone dance who is not singing or stunned.
// The girlfriend's interval is scaled by gfSpeed: a speed of 2 with a dance every 2 beats makes
// her move on every fourth beat.
void PlayState::characterBopper(int beat) {
    auto bop = [beat](objects::Character* character, int interval) {
        if (!character || beat % interval != 0) return;
        if (character->getAnimationName().starts_with("sing") || character->stunned) return;
        character->dance();
    };
    if (gf) bop(gf.get(), danceInterval(gfSpeed * static_cast<double>(gf->danceEveryNumBeats)));
    if (boyfriend) bop(boyfriend.get(), danceInterval(boyfriend->danceEveryNumBeats));
    if (dad) bop(dad.get(), danceInterval(dad->danceEveryNumBeats));
}

void PlayState::playerDance() {
    if (!boyfriend) return;
    const double pitch = FlxG::sound && FlxG::sound->music ? FlxG::sound->music->get_pitch() : 1.0;
    const std::string anim = boyfriend->getAnimationName();
    // The hold limit is in seconds and shrinks as the music speeds up. With stepCrochet 150 and
    // singDuration 4 it is 0.66 at normal pitch and 0.33 at pitch 2. Miss animations are left to
    // play out.
    if (boyfriend->holdTimer > Conductor::stepCrochet * (0.0011 / pitch) * boyfriend->singDuration &&
        anim.starts_with("sing") && !anim.ends_with("miss"))
        boyfriend->dance();
}

} // namespace states
