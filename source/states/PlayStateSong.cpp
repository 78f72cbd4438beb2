/*
 * Keeps the chart clock, the music and the vocals together while a song plays. startSong starts
 * the tracks and fixes the song's length, or works out an end time when no instrumental plays.
 * After that the music leads: stepHit compares its time with Conductor::songPosition and calls
 * resyncVocals when they drift apart, while setSongTime moves music, vocals and clock to a given
 * point. The rate and scroll speed setters rescale existing notes by a ratio, so they need the old
 * value until the new one is stored.
 */
#include "states/PlayState.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Conductor.hpp"
#include "backend/DiscordClient.hpp"
#include "backend/Highscore.hpp"
#include "backend/Paths.hpp"
#include "backend/SaveVariables.hpp"
#include "backend/WeekData.hpp"
#include "objects/Bar.hpp"
#include "objects/HealthIcon.hpp"
#include "objects/Note.hpp"
#include "states/StoryMenuState.hpp"

#include "core/Std.hpp"
#include "core/Trace.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/text/FlxText.hpp"
#include "flixel/tweens/FlxEase.hpp"
#include "flixel/tweens/FlxTween.hpp"
#include "flixel/util/FlxSave.hpp"
#include "flixel/util/FlxTimer.hpp"

#include <algorithm>
#include <cmath>

namespace states {

using backend::ClientPrefs;
using backend::Conductor;
using flixel::FlxG;

namespace {

flixel::sound::FlxSound* music() {
    return FlxG::sound ? FlxG::sound->music.get() : nullptr;
}

// Both setters divide by a rate, so zero, negative, infinite and NaN values are refused.
bool usableRate(double value) {
    return std::isfinite(value) && value > 0;
}

} // namespace

// Compares buffers because FlxG::sound->music can hold another track, such as menu music. True
// also means music() is not null, which is why callers use it without a check.
bool PlayState::musicIsInstrumental() const {
    flixel::sound::FlxSound* m = music();
    return m && inst && inst->buffer() && m->buffer() == inst->buffer();
}

void PlayState::startSong() {
    startingSong = false;
    if (FlxG::sound && inst) {
        FlxG::sound->playMusic(inst->buffer(), 1, false);
        if (flixel::sound::FlxSound* m = music()) {
            m->set_pitch(playbackRate_);
            core::WeakRef<PlayState> self(this);
            // The music object can outlive this state, hence the weak reference. It is played
            // without looping, so that it does complete.
            m->onComplete = [self] {
                if (PlayState* ps = self.get()) ps->finishSong();
            };
        }
    }
    if (vocals) vocals->play();
    // Starts half a second early as a lead-in: 2000 begins at 1500, while 300 gives -200, which
    // setSongTime raises to 0.
    if (startOnTime > 0) setSongTime(startOnTime - 500);
    startOnTime = 0;
    if (paused) {
        if (flixel::sound::FlxSound* m = music()) m->pause();
        if (vocals) vocals->pause();
    }
    songLength = musicIsInstrumental() ? music()->get_length() : 0;
    silentSongEnd_.reset();
    // Without the instrumental there is no track whose completion ends the song, so the end is
    // worked out: the latest waiting note, spawned note or event plus the hit window plus one
    // crochet, for example 60000 + 160 + 500 = 60660.
    if (!musicIsInstrumental()) {
        double last = 0;
        for (const NotePtr& note : unspawnNotes)
            if (note) last = std::max(last, note->strumTime);
        if (notes)
            for (const NotePtr& note : notes->members)
                if (note) last = std::max(last, note->strumTime);
        for (const auto& event : eventNotes)
            if (event) last = std::max(last, event->strumTime);
        // Neither music nor notes: a scene its scripts run and end.
        if (last > 0) silentSongEnd_ = last + Conductor::safeZoneOffset + Conductor::crochet;
    }

    flixel::tweens::TweenOptions options;
    options.ease = flixel::tweens::FlxEase::circOut;
    flixel::tweens::FlxTween::tween(core::Value(timeBar), core::Value::object({{"alpha", 1}}), 0.5, options);
    flixel::tweens::FlxTween::tween(core::Value(timeTxt), core::Value::object({{"alpha", 1}}), 0.5, options);

    if (autoUpdateRPC)
        backend::DiscordClient::changePresence(
            detailsText, SONG.song().value_or("") + " (" + storyDifficultyText + ")",
            iconP2 ? iconP2->getCharacter() : std::string(), true, songLength);
    setOnScripts("songLength", songLength);
    callOnScripts("onSongStart");

    if (backend::Paths::formatToSongPath(SONG.song().value_or("")) == "tosk") {
        // Reaching this song counts its week as completed.
        const auto& weeks = backend::WeekData::weeksList;
        if (weeks.size() < 2) {
            core::trace("PlayState: no second week to mark as completed");
        } else {
            StoryMenuState::weekCompleted.set(weeks[1], true);
        }
        backend::Highscore::saveWeekScore(backend::WeekData::getWeekFileName().value_or(""), campaignScore,
                                          storyDifficulty);
        if (FlxG::save) {
            FlxG::save->data.set("weekCompleted", StoryMenuState::weekCompleted);
            FlxG::save->flush();
        }
    }
}

// Does nothing once finishSong has set its timer, as the tracks are muted by then. Otherwise the
// clock is taken from the music and the vocals are moved to the clock, not the other way round.
void PlayState::resyncVocals() {
    if (finishTimer) return;
    if (vocals) vocals->pause();
    if (musicIsInstrumental()) {
        flixel::sound::FlxSound* m = music();
        m->play();
        m->set_pitch(playbackRate_);
        Conductor::songPosition = m->get_time();
    }
    // Before the song starts the vocals wait for the clock to reach them.
    if (!vocals || Conductor::songPosition < 0) return;
    if (Conductor::songPosition <= vocals->get_length()) {
        vocals->set_time(Conductor::songPosition);
        vocals->set_pitch(playbackRate_);
    }
    vocals->play();
}

void PlayState::setSongTime(double time) {
    time = std::max(0.0, time);
    const bool ours = musicIsInstrumental();
    if (ours) music()->pause();
    if (vocals) vocals->pause();
    if (ours) {
        flixel::sound::FlxSound* m = music();
        m->set_time(time);
        m->set_pitch(playbackRate_);
        m->play();
    }
    if (vocals) {
        if (Conductor::songPosition <= vocals->get_length()) {
            vocals->set_time(time);
            vocals->set_pitch(playbackRate_);
        }
        // A track that never played starts from the given point, not from its beginning.
        vocals->play(false, vocals->get_time());
    }
    Conductor::songPosition = time;
}

void PlayState::clearNotesBefore(double time) {
    // Walks backwards because erase shifts the later entries. Notes less than 350 ms past the
    // given time go too: for 10000, a note at 10349 is removed and one at 10350 stays. The local
    // daNote keeps the note alive after it leaves the list.
    for (std::size_t i = unspawnNotes.size(); i-- > 0;) {
        NotePtr daNote = unspawnNotes[i];
        if (!daNote || daNote->strumTime - 350 >= time) continue;
        daNote->active = false;
        daNote->set_visible(false);
        daNote->ignoreNote = true;
        daNote->kill();
        unspawnNotes.erase(unspawnNotes.begin() + static_cast<std::ptrdiff_t>(i));
        daNote->destroy();
    }
    if (!notes) return;
    for (std::size_t i = notes->members.size(); i-- > 0;) {
        NotePtr daNote = notes->members[i];
        if (!daNote || daNote->strumTime - 350 >= time) continue;
        daNote->active = false;
        daNote->set_visible(false);
        daNote->ignoreNote = true;
        invalidateNote(daNote.get());
    }
}

void PlayState::startAndEnd() {
    if (endingSong)
        endSong();
    else
        startCountdown();
}

double PlayState::set_playbackRate(double value) {
    if (!usableRate(value)) {
        core::trace("PlayState: playback rate " + core::Std::formatFloat(value) + " refused, keeping " +
                    core::Std::formatFloat(playbackRate_));
        return playbackRate_;
    }
    if (generatedMusic) {
        if (vocals) vocals->set_pitch(value);
        if (musicIsInstrumental()) music()->set_pitch(value);
        // Uses the old rate over the new, so it must run before playbackRate_ changes: going from
        // 1 to 2 scales by 0.5.
        resizeAllNotes(playbackRate_ / value);
    }
    playbackRate_ = value;
    FlxG::animationTimeScale = value;
    // Song time passes faster at a higher rate, so the window grows with it and stays the same in
    // real time: 10 frames at rate 1.5 give 10 / 60 * 1000 * 1.5 = 250.
    Conductor::safeZoneOffset = ClientPrefs::data->safeFrames / 60 * 1000 * value;
    setOnScripts("playbackRate", playbackRate_);
    return playbackRate_;
}

double PlayState::set_songSpeed(double value) {
    if (!usableRate(value)) {
        core::trace("PlayState: scroll speed " + core::Std::formatFloat(value) + " refused, keeping " +
                    core::Std::formatFloat(songSpeed_));
        return songSpeed_;
    }
    if (generatedMusic) resizeAllNotes(value / songSpeed_);
    songSpeed_ = value;
    // At speed 2 and rate 1 this is 175; at speed 4 the 87.5 would fall below a stepCrochet of
    // 125, which then applies.
    noteKillOffset = std::max(Conductor::stepCrochet, 350 / songSpeed_ * playbackRate_);
    return value;
}

void PlayState::stepHit() {
    // Keep the clock and the vocals on the music.
    if (musicIsInstrumental()) {
        flixel::sound::FlxSound* m = music();
        // The tolerance is 20 ms of real time; at rate 1.5 that is 30 in song time, so music at
        // 1000 with a target of 1040 is resynced and with 1020 is not.
        const double threshold = 20 * playbackRate_;
        const double target = Conductor::songPosition - Conductor::offset;
        if (m->get_time() >= -ClientPrefs::data->noteOffset) {
            if (std::abs(m->get_time() - target) > threshold)
                resyncVocals();
            else if (SONG.needsVoices() && vocals && std::abs(vocals->get_time() - target) > threshold)
                resyncVocals();
        }
    }
    backend::MusicBeatState::stepHit();
    // Two callbacks for one step (the clock stood still) tell the scripts once.
    if (curStep == lastStepHit) return;
    lastStepHit = curStep;
    setOnScripts("curStep", curStep);
    callOnScripts("onStepHit");
}

} // namespace states
