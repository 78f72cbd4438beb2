/*
 * Stops the song when a substate covers the play state and starts it again when that closes. The
 * paused flag drives this: openPauseMenu sets it before opening the menu, openSubState and
 * closeSubState touch music and clocks only while it is set, and closeSubState clears it. The two
 * are mirror images, so a new timer or tween that must stop with the song needs a line in both.
 * The presence methods follow the same flag, showing the paused text or the running time.
 */
#include "states/PlayState.hpp"

#include "backend/BaseStage.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/Conductor.hpp"
#include "backend/DiscordClient.hpp"
#include "backend/SaveVariables.hpp"
#include "objects/Character.hpp"
#include "objects/HealthIcon.hpp"
#include "objects/StrumNote.hpp"
#include "states/editors/CharacterEditorState.hpp"
#include "states/editors/ChartingState.hpp"
#include "substates/GameOverSubstate.hpp"
#include "substates/PauseSubState.hpp"

#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxSubState.hpp"
#include "flixel/animation/FlxAnimation.hpp"
#include "flixel/animation/FlxAnimationController.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/tweens/FlxTween.hpp"
#include "flixel/util/FlxTimer.hpp"

// Pausing, what stops and restarts around a substate, the window's focus, the editor exits and
// the playing presence.

namespace states {

using backend::Conductor;
using flixel::FlxG;

namespace {

// Null when there is no sound system or no music loaded, so callers test the result before using
// it.
flixel::sound::FlxSound* music() {
    return FlxG::sound ? FlxG::sound->music.get() : nullptr;
}

// Holds or releases every script tween and timer kept by tag.
void setScriptClocks(const core::Value& tweens, const core::Value& timers, bool active) {
    // A value that is not a map is ignored, and so are entries that hold something other than the
    // expected tween or timer.
    auto each = [active](const core::Value& map, auto apply) {
        if (!map.isMap()) return;
        for (const auto& [key, value] : map.asMap().entries()) apply(value, active);
    };
    each(tweens, [](const core::Value& v, bool on) {
        if (auto tween = v.instance<flixel::tweens::FlxTween>()) tween->active = on;
    });
    each(timers, [](const core::Value& v, bool on) {
        if (auto timer = v.instance<flixel::util::FlxTimer>()) timer->active = on;
    });
}

void setTimerActive(flixel::util::FlxTimer* timer, bool active) {
    // A finished timer is left alone, so resuming does not switch it back on.
    if (timer && !timer->finished) timer->active = active;
}

} // namespace

std::string PlayState::presenceState() const {
    return SONG.song().value_or("") + " (" + storyDifficultyText + ")";
}

void PlayState::publishPausedPresence() {
    backend::DiscordClient::changePresence(detailsPausedText, presenceState(),
                                           iconP2 ? iconP2->getCharacter() : std::string());
}

// Used before leaving for an editor: the camera stops following, and with paused set keyPressed
// and keyReleased ignore input and a change of window focus leaves the presence alone.
void PlayState::holdForExit() {
    if (camGame) camGame->set_followLerp(0);
    persistentUpdate = false;
    paused = true;
    cancelMusicFadeTween();
}

void PlayState::openPauseMenu() {
    if (camGame) camGame->set_followLerp(0);
    persistentUpdate = false;
    persistentDraw = true;
    // Must be set before openSubState below, which freezes the timers and tweens only when it sees
    // this flag.
    paused = true;
    if (flixel::sound::FlxSound* m = music()) {
        m->pause();
        if (vocals) vocals->pause();
    }
    // Strums still lit from a press or hit go back to rest, because a key let go during the pause
    // is ignored by keyReleased. Under cpuControlled there are no such keys.
    if (!cpuControlled && playerStrums) {
        playerStrums->forEach([](objects::StrumNote* strum) {
            const auto& current = strum->animation()->curAnim;
            if (current && current->name != "static") {
                strum->playAnim("static");
                strum->resetAnim = 0;
            }
        });
    }
    // The menu is given the player character's screen position, or 0, 0 when there is no such
    // character.
    core::Ref<flixel::math::FlxPoint> at =
        boyfriend ? boyfriend->getScreenPosition() : core::make<flixel::math::FlxPoint>(0, 0);
    openSubState(core::make<substates::PauseSubState>(at->x, at->y));
    if (autoUpdateRPC) publishPausedPresence();
}

void PlayState::openSubState(const core::Ref<flixel::FlxSubState>& subState) {
    // Stages hear of each substate, even one that opens without pausing the game.
    stagesFunc([&](backend::BaseStage& stage) { stage.openSubState(subState.get()); });
    if (paused) {
        if (flixel::sound::FlxSound* m = music()) {
            m->pause();
            if (vocals) vocals->pause();
        }
        setTimerActive(startTimer.get(), false);
        setTimerActive(finishTimer.get(), false);
        if (songSpeedTween) songSpeedTween->active = false;
        for (objects::Character* c : {boyfriend.get(), gf.get(), dad.get()})
            if (c && c->colorTween) c->colorTween->active = false;
        // The game-over screen keeps the scripts' tweens and timers running (the death check
        // has just released them for it).
        if (!dynamic_cast<substates::GameOverSubstate*>(subState.get()))
            setScriptClocks(modchartTweens, modchartTimers, false);
    }
    backend::MusicBeatState::openSubState(subState);
}

void PlayState::closeSubState() {
    stagesFunc([](backend::BaseStage& stage) { stage.closeSubState(); });
    if (paused) {
        // Before the song has started there is nothing to bring back in step.
        if (music() && !startingSong) resyncVocals();
        setTimerActive(startTimer.get(), true);
        setTimerActive(finishTimer.get(), true);
        if (songSpeedTween) songSpeedTween->active = true;
        for (objects::Character* c : {boyfriend.get(), gf.get(), dad.get()})
            if (c && c->colorTween) c->colorTween->active = true;
        setScriptClocks(modchartTweens, modchartTimers, true);
        // Cleared before the hook, so scripts in onResume already see the game as running.
        paused = false;
        callOnScripts("onResume");
        // The remaining time is shown only once the start timer has finished; during the countdown
        // the presence goes without it.
        resetRPC(startTimer && startTimer->finished);
    }
    backend::MusicBeatState::closeSubState();
}

void PlayState::onFocus() {
    // A dead player or a paused game keeps the presence it has, so regaining focus does not
    // replace the paused text.
    if (health_ > 0 && !paused) resetRPC(Conductor::songPosition > 0);
    backend::MusicBeatState::onFocus();
}

void PlayState::onFocusLost() {
    if (health_ > 0 && !paused && autoUpdateRPC) publishPausedPresence();
    backend::MusicBeatState::onFocusLost();
}

void PlayState::resetRPC(bool showTime) {
    if (!autoUpdateRPC) return;
    const std::string icon = iconP2 ? iconP2->getCharacter() : std::string();
    // The time left is the song length minus the position and the player's note offset, in
    // milliseconds: 120000 - 30000 - 20 gives 89980.
    if (showTime)
        backend::DiscordClient::changePresence(
            detailsText, presenceState(), icon, true,
            songLength - Conductor::songPosition - backend::ClientPrefs::data->noteOffset);
    else
        backend::DiscordClient::changePresence(detailsText, presenceState(), icon);
}

void PlayState::openChartEditor() {
    // The game is held first, so it stays still while the switch to the editor is under way.
    holdForExit();
    chartingMode = true;
    backend::DiscordClient::changePresence("Chart Editor", std::nullopt, std::nullopt, true);
    backend::DiscordClient::resetClientID();
    backend::MusicBeatState::switchState(core::make<editors::ChartingState>());
}

void PlayState::openCharacterEditor() {
    holdForExit();
    backend::DiscordClient::resetClientID();
    // The editor opens on the character named by the chart's "player2" entry.
    backend::MusicBeatState::switchState(
        core::make<editors::CharacterEditorState>(SONG.text("player2")));
}

} // namespace states
