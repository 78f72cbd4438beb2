/*
 * Opens a dialogue box over the HUD and links its callbacks to the song's flow. quarvDialogue
 * marks a running dialogue and blocks a second one. The box's finish callback clears it and then
 * goes on to the countdown or the song's end, while the next and skip callbacks report
 * dialogueCount to scripts. The callbacks hold weak references, so the box does not keep the state
 * alive.
 */
#include "states/PlayState.hpp"

#include "cutscenes/DialogueBoxQuarv.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/system/frontEnds/LogFrontEnd.hpp"

// Dialogue before the countdown or after the last note, and video requests (there is no video
// playback, so they go straight on).

namespace states {

using flixel::FlxG;

void PlayState::startDialogue(const core::Value& dialogueFile, const std::string& song) {
    if (quarvDialogue) return;
    const cutscenes::DialogueRecord record(dialogueFile);
    if (record.lineCount() <= 0) {
        // A file without lines opens no box, and startAndEnd moves the song flow on so the player
        // is not left waiting.
        if (FlxG::log) FlxG::log->warn("Your dialogue file is badly formatted!");
        startAndEnd();
        return;
    }
    inCutscene = true;
    precacheList.set("dialogue", "sound");
    precacheList.set("dialogueClose", "sound");
    auto box = core::make<cutscenes::DialogueBoxQuarv>(record, song);
    box->scrollFactor->set(0, 0);
    quarvDialogue = box;

    // Decided now: a dialogue begun before the song's end leads into the countdown.
    core::WeakRef<PlayState> self(this);
    if (endingSong) {
        box->finishThing = [self] {
            if (PlayState* ps = self.get()) {
                ps->quarvDialogue = nullptr;
                ps->endSong();
            }
        };
    } else {
        box->finishThing = [self] {
            if (PlayState* ps = self.get()) {
                // Cleared before the countdown starts, since its script hooks may open another
                // dialogue, which startDialogue would refuse while this is set.
                ps->quarvDialogue = nullptr;
                ps->startCountdown();
            }
        };
    }
    box->nextDialogueThing = [self] {
        if (PlayState* ps = self.get()) ps->startNextDialogue();
    };
    box->skipDialogueThing = [self] {
        if (PlayState* ps = self.get()) ps->skipDialogue();
    };
    box->setCameras({camHUD});
    add(box);
}

void PlayState::startNextDialogue() {
    // Raised before the hook, so scripts receive the new count; skipDialogue reports the count
    // unchanged.
    ++dialogueCount;
    const core::Value count(dialogueCount);
    callOnScripts("onNextDialogue", core::Args(&count, 1));
}

void PlayState::skipDialogue() {
    const core::Value count(dialogueCount);
    callOnScripts("onSkipDialogue", core::Args(&count, 1));
}

void PlayState::startVideo(const std::string&) {
    if (FlxG::log) FlxG::log->warn("Platform not supported!");
    startAndEnd();
}

} // namespace states
