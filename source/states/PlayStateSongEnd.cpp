/*
 * finishSong silences the tracks and, once any note offset has passed, runs endCallback, which by
 * default leads to endSong. endSong settles health first, since a death stops the rest, then
 * achievements, then scripts, which may halt the exit, and then the score and the next state. The
 * order matters because checkForAchievement reads the campaign totals and the playlist before
 * endSong updates them. Between the songs of a week, progress is carried by the campaign totals,
 * storyPlaylist, SONG and prevCamFollow.
 */
#include "states/PlayState.hpp"

#include "backend/Achievements.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/Conductor.hpp"
#include "backend/CustomFadeTransition.hpp"
#include "backend/Difficulty.hpp"
#include "backend/DiscordClient.hpp"
#include "backend/Highscore.hpp"
#include "backend/Mods.hpp"
#include "backend/Paths.hpp"
#include "backend/SaveVariables.hpp"
#include "backend/WeekData.hpp"
#include "objects/Bar.hpp"
#include "objects/Character.hpp"
#include "objects/Note.hpp"
#include "quarvlua/MarvikLua.hpp"
#include "states/CreditsState.hpp"
#include "states/FreeplayState.hpp"
#include "states/LoadingState.hpp"
#include "states/MainMenuState.hpp"
#include "states/StoryMenuState.hpp"

#include "core/StringTools.hpp"
#include "core/Trace.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/addons/transition/FlxTransitionableState.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/text/FlxText.hpp"
#include "flixel/tweens/FlxTween.hpp"
#include "flixel/util/FlxSave.hpp"
#include "flixel/util/FlxTimer.hpp"

#include <cmath>

// The song's end: the charge for notes never played, achievements, the score, and the way out
// (the chart editor, the next song of the week, the week's end, or the freeplay menu).

namespace states {

using backend::ClientPrefs;
using backend::Conductor;
using flixel::FlxG;
using flixel::addons::transition::FlxTransitionableState;

namespace {

flixel::sound::FlxSound* music() {
    return FlxG::sound ? FlxG::sound->music.get() : nullptr;
}

// Reads the stored settings rather than practiceMode and cpuControlled, so a change to those
// members alone does not show here.
bool practiceUsed() {
    return ClientPrefs::getGameplaySetting("practice").truthy() ||
           ClientPrefs::getGameplaySetting("botplay").truthy();
}

void saveFlag(const char* key) {
    if (!FlxG::save) return;
    FlxG::save->data.set(key, true);
    FlxG::save->flush();
}

void playMenuMusic() {
    if (FlxG::sound)
        if (auto track = backend::Paths::music("jumblyMenu")) FlxG::sound->playMusic(track);
}

// What leaving for a menu does first, whichever menu it is.
void leaveForMenu() {
    backend::Mods::loadTopMod();
    backend::DiscordClient::resetClientID();
    PlayState::cancelMusicFadeTween();
    // nextCamera was pointed at this state's camOther during setup; with the transition skipped it
    // is cleared so that it does not outlive the state.
    if (FlxTransitionableState::skipNextTransIn) backend::CustomFadeTransition::nextCamera = nullptr;
}

} // namespace

void PlayState::finishSong(bool ignoreNoteOffset) {
    updateTime = false;
    if (flixel::sound::FlxSound* m = music()) m->set_volume(0);
    if (vocals) {
        vocals->set_volume(0);
        vocals->pause();
    }
    // A positive offset delays the end by that many milliseconds, 150 becoming 0.15 s. While
    // finishTimer is set, resyncVocals returns at once and cannot start the vocals again.
    const int offset = ClientPrefs::data->noteOffset;
    if (offset <= 0 || ignoreNoteOffset) {
        callField(endCallback);
        return;
    }
    core::WeakRef<PlayState> self(this);
    finishTimer = core::make<flixel::util::FlxTimer>();
    finishTimer->start(offset / 1000.0, [self](flixel::util::FlxTimer&) {
        if (PlayState* ps = self.get()) ps->callField(ps->endCallback);
    });
}

// Returns false when the death check succeeds or the chart editor opens, and true otherwise, also
// when a script stopped the exit.
bool PlayState::endSong() {
    if (!startingSong) {
        // Notes left unplayed before the end cost health, so ending early is no way out.
        const double endLimit = songLength - Conductor::safeZoneOffset;
        int unplayed = 0;
        if (notes)
            for (const NotePtr& note : notes->members)
                if (note && note->strumTime < endLimit) ++unplayed;
        for (const NotePtr& note : unspawnNotes)
            if (note && note->strumTime < endLimit) ++unplayed;
        // Three unplayed notes at a healthLoss of 1 cost 0.15. The death check must follow before
        // any score is saved.
        if (unplayed > 0) set_health(health_ - 0.05 * healthLoss * unplayed);
        if (doDeathCheck()) return false;
    }

    if (timeBar) timeBar->set_visible(false);
    if (timeTxt) timeTxt->set_visible(false);
    canPause = false;
    endingSong = true;
    camZooming = false;
    inCutscene = false;
    updateTime = false;
    deathCounter = 0;
    seenCutscene = false;

    const std::optional<std::string> weekFile = backend::WeekData::getWeekFileName();
    std::vector<std::string> achievements;
    if (weekFile) achievements.push_back(*weekFile + "_nomiss");
    for (const char* name : {"ur_bad", "ur_good", "hype", "two_keys", "toastie", "debugger"})
        achievements.push_back(name);
    // Comes before the misses are added to campaignMisses and the song leaves storyPlaylist;
    // checkForAchievement counts on both.
    checkForAchievement(achievements);

    const core::Value ret = callOnScripts("onEndSong", {}, true);
    // A script that stops the exit also keeps the score from being saved. Once an exit has set
    // transitioning, a repeated call ends here and cannot save or switch state twice.
    if (ret == core::Value(quarvlua::MarvikLua::Function_Stop) || transitioning) return true;

    const double percent = std::isnan(ratingPercent) ? 0 : ratingPercent;
    backend::Highscore::saveScore(SONG.song().value_or(""), songScore, storyDifficulty, percent);
    // The animation speed and the hit window are global and would carry the song's rate into the
    // next state.
    set_playbackRate(1);

    if (chartingMode) {
        openChartEditor();
        return false;
    }

    const std::string path = backend::Paths::formatToSongPath(SONG.song().value_or(""));
    if (path == "tosk") {
        // This song always closes its week, however it was started.
        tropi = true;
        isStoryMode = true;
        core::trace(std::string("tropi: ") + (tropi ? "true" : "false"));
    }

    if (isStoryMode) {
        campaignScore += songScore;
        campaignMisses += songMisses;
        // In a week the front entry is the song just played; the list can be empty when the song
        // was started another way.
        if (!storyPlaylist.empty()) storyPlaylist.erase(storyPlaylist.begin());
        if (path == "pallid-comet") endDEMO = true;
        core::trace(std::string("endDEMO: ") + (endDEMO ? "true" : "false"));

        if (storyPlaylist.empty()) {
            backend::Mods::loadTopMod();
            playMenuMusic();
            backend::DiscordClient::resetClientID();
            cancelMusicFadeTween();
            if (FlxTransitionableState::skipNextTransIn) backend::CustomFadeTransition::nextCamera = nullptr;

            // The first matching case wins: the demo ending while its preference is unset, then
            // tropi, then the plain main menu.
            if (endDEMO && !ClientPrefs::data->showedENDDEMO) {
                backend::MusicBeatState::switchState(core::make<CreditsState>());
                // The preference itself follows on the next load of the preferences.
                saveFlag("showedENDDEMO");
            } else if (tropi) {
                backend::MusicBeatState::switchState(core::make<CreditsState>());
                saveFlag("toskPass");
            } else {
                backend::MusicBeatState::switchState(core::make<MainMenuState>());
            }

            // Practice and botplay still reach the menu but leave week completion and week score
            // untouched.
            if (!practiceUsed()) {
                const int week = storyWeek;
                const auto& weeks = backend::WeekData::weeksList;
                if (week < 0 || week >= static_cast<int>(weeks.size())) {
                    core::trace("PlayState: week " + std::to_string(week) +
                                " is not in the week list; its completion and score are not saved");
                } else {
                    const std::string name = weeks[week];
                    StoryMenuState::weekCompleted.set(name, true);
                    backend::Highscore::saveWeekScore(name, campaignScore, storyDifficulty);
                    if (FlxG::save) {
                        FlxG::save->data.set("weekCompleted", StoryMenuState::weekCompleted);
                        FlxG::save->flush();
                    }
                }
            }
            changedDifficulty = false;
        } else {
            const std::string suffix = backend::Difficulty::getFilePath(storyDifficulty);
            const std::string next = storyPlaylist.front();
            core::trace("LOADING NEXT SONG");
            core::trace(backend::Paths::formatToSongPath(next) + suffix);

            FlxTransitionableState::skipNextTransIn = true;
            FlxTransitionableState::skipNextTransOut = true;
            // buildCamFollow of the next song takes this over, so the camera does not jump between
            // songs.
            prevCamFollow = camFollow;

            // A chart that cannot be read leaves SONG empty; the next play state then falls back.
            SONG = backend::Song::tryLoadFromJson(next + suffix, next).value_or(backend::ChartSong());
            if (flixel::sound::FlxSound* m = music()) m->stop();
            cancelMusicFadeTween();
            backend::MusicBeatState::switchState(LoadingState::getNextState(core::make<PlayState>()));
        }
    } else {
        core::trace("WENT BACK TO FREEPLAY??");
        leaveForMenu();
        backend::MusicBeatState::switchState(core::make<FreeplayState>());
        playMenuMusic();
        changedDifficulty = false;
    }
    transitioning = true;
    return true;
}

void PlayState::checkForAchievement(const std::vector<std::string>& achievesToCheck) {
    if (chartingMode || cpuControlled) return;
    const bool usedPractice = practiceUsed();
    const std::string path = backend::Paths::formatToSongPath(SONG.song().value_or(""));
    const std::optional<std::string> weekFile = backend::WeekData::getWeekFileName();
    const backend::SaveVariables& prefs = *ClientPrefs::data;
    for (const std::string& name : achievesToCheck) {
        if (!backend::Achievements::exists(name)) continue;
        bool won = false;
        if (weekFile && name == *weekFile + "_nomiss") {
            const std::string difficulty =
                core::StringTools::toUpperCase(backend::Difficulty::list[storyDifficulty]);
            // At most one entry in storyPlaylist means this is the week's last song, as the
            // current one has not been removed yet. Misses of the whole week must be 0: one
            // earlier miss gives 0 + 1, which is not below 1.
            won = isStoryMode && songMisses + campaignMisses < 1 && difficulty == "HARD" &&
                  storyPlaylist.size() <= 1 && !changedDifficulty && !usedPractice;
        } else if (name == "ur_bad") {
            // A NaN rating fails both this test and the one for "ur_good", since such comparisons
            // with NaN are false.
            won = ratingPercent < 0.2 && !practiceMode;
        } else if (name == "ur_good") {
            won = ratingPercent >= 1 && !usedPractice;
        } else if (name == "hype") {
            won = !boyfriendIdled && !usedPractice;
        } else if (name == "two_keys") {
            won = !usedPractice && keysPressed.size() <= 2;
        } else if (name == "toastie") {
            // Depends on the preferences alone, so practice does not rule it out.
            won = !prefs.cacheOnGPU && !prefs.shaders && prefs.lowQuality && !prefs.antialiasing;
        } else if (name == "debugger") {
            won = path == "test" && !usedPractice;
        } else if (name == "oversinging") {
            // endSong does not ask for this name, so it is tested only when another caller passes
            // it.
            won = boyfriend && boyfriend->holdTimer >= 10 && !usedPractice;
        }
        if (won) backend::Achievements::unlock(name);
    }
}

// The music carries over between states, so a fade left running would go on changing its volume
// there. Clearing the pointer avoids holding on to a cancelled tween.
void PlayState::cancelMusicFadeTween() {
    flixel::sound::FlxSound* m = music();
    if (!m) return;
    if (m->fadeTween) m->fadeTween->cancel();
    m->fadeTween = nullptr;
}

} // namespace states
