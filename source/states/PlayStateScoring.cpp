/*
 * Turns hits and misses into animations, judgements, score, health and, in the end, game over. A
 * player's hit runs from goodNoteHit through popUpScore, which judges the timing and draws the
 * popups, while misses meet in noteMissCommon. Both paths finish in RecalculateRating, which
 * derives the rating, has the score line redrawn and passes the results to scripts. Health changes
 * go through set_health so that the bar and icons follow, and doDeathCheck opens the game-over
 * screen. Scripts are called at most stages and can halt some of them by returning a stop marker.
 * The counters combo, songMisses, totalPlayed and totalNotesHit are shared, so they have to be
 * updated before the rating is worked out.
 */
#include "states/PlayState.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Conductor.hpp"
#include "backend/CoolUtil.hpp"
#include "backend/DiscordClient.hpp"
#include "backend/Paths.hpp"
#include "backend/SaveVariables.hpp"
#include "objects/Bar.hpp"
#include "objects/Character.hpp"
#include "objects/HealthIcon.hpp"
#include "objects/Note.hpp"
#include "objects/NoteSplash.hpp"
#include "objects/StrumNote.hpp"
#include "quarvlua/MarvikLua.hpp"
#include "substates/GameOverSubstate.hpp"

#include "core/Saturate.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/animation/FlxAnimationController.hpp"
#include "flixel/math/FlxRandom.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/text/FlxText.hpp"
#include "flixel/tweens/FlxTween.hpp"
#include "flixel/util/FlxTimer.hpp"

#include <algorithm>
#include <cmath>

// Hits and misses, judgement and score, the score line, health and its icons, and death.

namespace states {

using backend::ClientPrefs;
using backend::Conductor;
using flixel::FlxG;
using objects::Note;
using quarvlua::MarvikLua;

namespace {

// Stop markers are ordinary string Values, so a hook's result is compared by value with the
// marker's text.
bool is(const core::Value& result, const std::string& marker) {
    return result == core::Value(marker);
}

// The sing animation of a lane: out-of-range lanes take the nearest one.
std::string singAnimation(const core::SharedList<std::string>& anims, int lane) {
    // With four animations last is 3, so lane 7 gives entry 3 and lane -1 gives entry 0. An empty
    // list gives an empty name, because there is no nearest entry to take.
    if (anims.empty()) return {};
    const int last = static_cast<int>(anims.size()) - 1;
    return anims[static_cast<std::size_t>(std::clamp(std::min(last, lane), 0, last))];
}

// Tests a flag of the chart section, chosen by pointer to member. A section that is not there
// answers false, and the flag is not asked for.
bool currentSectionHas(int section, bool (backend::ChartSection::*flag)() const) {
    const backend::ChartSection sec = PlayState::SONG.section(section);
    return sec && (sec.*flag)();
}

// Packs a script's [r, g, b] array into an opaque colour. Channels are clamped to 0..255 so that
// one cannot spill into its neighbour's bits: [300, 128, 0] becomes 255, 128, 0 and packs to
// 0xFFFF8000.
flixel::util::FlxColor colourOf(const core::Value& rgb) {
    auto part = [&](std::size_t i) {
        const core::Value v =
            rgb.isArray() && i < rgb.asArray().items.size() ? rgb.asArray().items[i] : core::Value();
        return std::clamp(core::saturatingCast<int>(v.toFloat(0)), 0, 255);
    };
    return static_cast<flixel::util::FlxColor>(0xFF000000u | (unsigned(part(0)) << 16) |
                                               (unsigned(part(1)) << 8) | unsigned(part(2)));
}

// Does nothing when there is no sound front end or when the key gives no sound, so callers need
// not check either.
void playSound(const std::string& key, double volume) {
    if (!FlxG::sound) return;
    if (auto sound = backend::Paths::sound(key)) FlxG::sound->play(sound, volume);
}

} // namespace

// Lua scripts get four plain values, with the note's index in notes (or -1 without that group),
// while HScript gets the note object itself. Lua runs first, and any of the three stop markers
// tested here keeps the HScript call from happening. The result goes no further, so a stop does
// not cancel the hit or miss that raised the hook.
void PlayState::noteHook(const std::string& name, Note* note, int lane) {
    const core::Value luaArgs[] = {core::Value(notes ? notes->indexOf(note) : -1), core::Value(lane),
                                   core::Value(note->get_noteType()), core::Value(note->isSustainNote)};
    const core::Value result = callOnLuas(name, luaArgs);
    if (is(result, MarvikLua::Function_Stop) || is(result, MarvikLua::Function_StopHScript) ||
        is(result, MarvikLua::Function_StopAll))
        return;
    const core::Value hxArgs[] = {core::Value(core::Ref<Note>(note))};
    callOnHScript(name, hxArgs);
}

// ---- hits ---------------------------------------------------------------------------------

void PlayState::goodNoteHit(Note* note) {
    // wasGoodHit makes a second hit on the same note harmless. Under cpuControlled, notes marked
    // ignoreNote are passed over; a human player can still hit them.
    if (!note || note->wasGoodHit || (cpuControlled && note->ignoreNote)) return;
    const backend::SaveVariables& prefs = *ClientPrefs::data;
    // Holds a reference for the rest of the method: scripts run in the hooks and invalidateNote
    // may drop the group's reference, yet note is still used afterwards.
    core::Ref<Note> keep(note);
    const bool isSus = note->isSustainNote;
    const int lane = std::abs(note->noteData);

    // Runs before wasGoodHit is set, so scripts see the note as not yet hit. The Post hook below
    // sees it after scoring.
    noteHook("goodNoteHit", note, lane);
    note->wasGoodHit = true;
    if (prefs.hitsoundVolume > 0 && !note->hitsoundDisabled) playSound(note->hitsound, prefs.hitsoundVolume);

    // Such a note costs a miss instead of scoring. The method returns from this branch, so there
    // is no judgement, combo or health gain.
    if (note->hitCausesMiss) {
        noteMiss(note);
        // After the miss, whose own pose would otherwise replace the hurt one at once.
        if (!note->noMissAnimation && note->get_noteType() == "Hurt Note" && boyfriend &&
            boyfriend->hasOffset("hurt")) {
            boyfriend->playAnim("hurt", true);
            boyfriend->specialAnim = true;
        }
        // Sustain pieces get no splash and are not invalidated here, the same split as in the
        // normal path below.
        if (!note->noteSplashData->disabled && !isSus) spawnNoteSplashOnNote(note);
        if (!isSus) invalidateNote(note);
        return;
    }

    if (!note->noAnimation) {
        const std::string anim = singAnimation(singAnimations, note->noteData) + note->animSuffix;
        objects::Character* singer = note->gfNote ? gf.get() : boyfriend.get();
        if (singer) {
            singer->playAnim(anim, true);
            singer->holdTimer = 0;
            // The sing pose has already been started above, so a singer without the matching
            // animation simply keeps singing. gf looks for "cheer", boyfriend for "hey".
            if (note->get_noteType() == "Hey!") {
                const std::string hey = singer == gf.get() ? "cheer" : "hey";
                if (singer->hasOffset(hey)) {
                    singer->playAnim(hey, true);
                    singer->specialAnim = true;
                    singer->heyTimer = 0.6;
                }
            }
        }
    }

    // A human hit plays the receptor's confirm without setting a reset time. Autoplay has no key
    // release to end it, so it passes a time: with stepCrochet 150 and rate 1 that is 150 * 1.25 /
    // 1000 = 0.1875 seconds, and at rate 1.5 it is 0.125.
    if (!cpuControlled) {
        if (playerStrums && note->noteData >= 0 && note->noteData < playerStrums->length())
            if (objects::StrumNote* spr =
                    playerStrums->members[static_cast<std::size_t>(note->noteData)].get())
                spr->playAnim("confirm", true);
    } else {
        strumPlayAnim(false, lane, Conductor::stepCrochet * 1.25 / 1000 / playbackRate_);
    }
    // Undoes the muting that noteMissCommon leaves behind.
    if (vocals) vocals->set_volume(1);

    if (!isSus) {
        // Raised before popUpScore, which draws the new count. The cap of 9999 fits the four
        // digits it can show. Sustain pieces neither add to the combo nor get judged.
        combo = std::min(combo + 1, 9999);
        popUpScore(note);
    }
    // With guitarHeroSustains on, the pieces of a hold give no health; only notes that are not
    // sustains do.
    if (!guitarHeroSustains || !isSus) set_health(health_ + note->hitHealth * healthGain);

    // Comes before invalidateNote, so the note can still be found in notes and scripts get a
    // usable index.
    noteHook("goodNoteHitPost", note, lane);
    if (!isSus) invalidateNote(note);
}

// The opponent's counterpart of goodNoteHit: hooks, pose, receptor and vocals, but no judgement,
// score, combo or health. It records the hit in hitByOpponent and leaves wasGoodHit alone.
void PlayState::opponentNoteHit(Note* note) {
    if (!note) return;
    core::Ref<Note> keep(note);
    const int lane = std::abs(note->noteData);
    noteHook("opponentNoteHit", note, lane);

    // One song is exempt from switching camera zooming on. The title is normalised first, so the
    // comparison has to use the formatted name.
    if (backend::Paths::formatToSongPath(SONG.song().value_or("")) != "primwell") camZooming = true;

    // If dad has no "hey" animation the test fails as a whole and the note is sung like any other.
    if (note->get_noteType() == "Hey!" && dad && dad->hasOffset("hey")) {
        dad->playAnim("hey", true);
        dad->specialAnim = true;
        dad->heyTimer = 0.6;
    } else if (!note->noAnimation) {
        std::string suffix = note->animSuffix;
        const backend::ChartSection sec = SONG.section(curSection);
        // In an alternate section "-alt" replaces the note's own suffix rather than being added to
        // it. Sections flagged for gf keep the note's suffix.
        if (sec && sec.altAnim() && !sec.gfSection()) suffix = "-alt";
        objects::Character* singer = note->gfNote ? gf.get() : dad.get();
        if (singer) {
            singer->playAnim(singAnimation(singAnimations, note->noteData) + suffix, true);
            singer->holdTimer = 0;
        }
    }
    if (vocals) vocals->set_volume(1);
    strumPlayAnim(true, lane, Conductor::stepCrochet * 1.25 / 1000 / playbackRate_);
    note->hitByOpponent = true;

    noteHook("opponentNoteHitPost", note, lane);
    if (!note->isSustainNote) invalidateNote(note);
}

// ---- misses -------------------------------------------------------------------------------

void PlayState::noteMiss(Note* daNote) {
    if (!daNote) return;
    core::Ref<Note> keep(daNote);
    // Only notes the player must press are searched for copies; for others just the common miss
    // handling follows.
    if (notes && daNote->mustPress) {
        // Stacked copies of the missed note go with it.
        for (std::size_t i = 0; i < notes->members.size();) {
            NotePtr other = notes->members[i];
            // A copy is a live player note of the same lane and kind whose time differs by less
            // than 1: for a miss at 1000, one at 1000.5 goes too and one at 1001 stays. The missed
            // note itself is left out, as its caller deals with it.
            if (other && other != keep && other->alive && other->mustPress &&
                other->noteData == daNote->noteData && other->isSustainNote == daNote->isSustainNote &&
                std::abs(daNote->strumTime - other->strumTime) < 1)
                invalidateNote(other.get());
            // invalidateNote may take the note out of the list, which moves the next one into slot
            // i. The index therefore advances only if the slot still holds the same note; always
            // stepping would skip a neighbour.
            if (i < notes->members.size() && notes->members[i] == other) ++i;
        }
    }
    noteMissCommon(daNote->noteData, daNote);
    noteHook("noteMiss", daNote, daNote->noteData);
}

// Handles a key press that met no note. With ghostTapping on it costs nothing and scripts are not
// told.
void PlayState::noteMissPress(int direction) {
    if (ClientPrefs::data->ghostTapping) return;
    noteMissCommon(direction);
    if (FlxG::random) {
        // Picks one of missnote1 to missnote3, at a low random volume.
        const int which = FlxG::random->int_(1, 3);
        playSound("missnote" + std::to_string(which), FlxG::random->float_(0.1, 0.2));
    }
    const core::Value args[] = {core::Value(direction)};
    callOnScripts("noteMissPress", args);
}

// Shared by missed notes and empty presses (note is null for the latter). It first settles how
// much of a hold is lost and may return without charging anything, then applies the penalty to
// combo, health, score and rating, and last plays the miss pose.
void PlayState::noteMissCommon(int direction, Note* note) {
    // An empty press costs a fixed 0.05, a note its own missHealth. Both are scaled by healthLoss
    // further down.
    double subtract = note ? note->missHealth : 0.05;

    if (guitarHeroSustains && note) {
        // Dropping a sustain drops the rest of it, for one miss.
        auto dropPiece = [](Note* piece) {
            // Marks a piece as already paid for: missed makes a later call for it return early,
            // and the other flags take it out of play.
            piece->missed = true;
            piece->ignoreNote = true;
            piece->tooLate = true;
            piece->canBeHit = false;
        };
        // No parent means this is a head or a single note; otherwise it is a piece of some hold.
        Note* head = note->parent.get();
        if (!head) {
            if (note->missed) return;
            static const core::ArrayItems none;
            const core::ArrayItems& tail = note->tail.isArray() ? note->tail.asArray().items : none;
            if (!tail.empty()) {
                note->set_alpha(0.35);
                for (const core::Value& v : tail) {
                    if (core::Ref<Note> piece = v.instance<Note>()) {
                        piece->set_alpha(note->get_alpha());
                        dropPiece(piece.get());
                    }
                }
                note->missed = true;
                note->canBeHit = false;
                // The whole hold is charged at once: a head with missHealth 0.1 and four pieces
                // costs 0.1 * 5 = 0.5, but adds one to songMisses.
                subtract *= static_cast<double>(tail.size() + 1);
            }
        } else {
            // The piece was dropped together with its hold, so its cost has been taken already.
            if (note->missed) return;
            // The first piece shares its head's time and may pass the line just before it: a hold
            // whose head was never hit is one miss, the head's, whichever of them goes first.
            if (!head->wasGoodHit && !head->missed) {
                core::Ref<Note> keepHead(head);
                // Hands the miss to the head, whose own branch drops the tail and does the
                // charging. Returning afterwards keeps this piece from being charged a second
                // time.
                noteMissCommon(head->noteData, head);
                return;
            }
            const core::Value& tail = head->tail;
            // The head was hit and the hold let go later. The other pieces are dropped for free,
            // and this one goes on to pay its own missHealth.
            if (head->wasGoodHit && tail.isArray() && !tail.asArray().items.empty()) {
                for (const core::Value& v : tail.asArray().items)
                    if (core::Ref<Note> piece = v.instance<Note>(); piece && piece.get() != note)
                        dropPiece(piece.get());
            }
        }
    }

    // Passing true lets the death check succeed whatever the health is. The rest of the miss is
    // still counted afterwards.
    if (instakillOnMiss) {
        if (vocals) vocals->set_volume(0);
        doDeathCheck(true);
    }

    // Saved before the reset because gf's reaction below depends on how long the broken combo was.
    const int lastCombo = combo;
    combo = 0;
    set_health(health_ - subtract * healthLoss);
    // Practice mode keeps the score, and misses after the song has ended are not counted.
    // totalPlayed grows in either case while totalNotesHit does not, which is what lowers the
    // rating: 9 of 10 is 0.9, and one miss makes it 9 of 11, about 0.82.
    if (!practiceMode) songScore -= 10;
    if (!endingSong) ++songMisses;
    ++totalPlayed;
    RecalculateRating(true);

    // gf takes the miss if the note is hers or the current section is. An empty press has only the
    // section to go by.
    const bool gfSings =
        (note && note->gfNote) || currentSectionHas(curSection, &backend::ChartSection::gfSection);
    objects::Character* singer = gfSings ? gf.get() : boyfriend.get();
    if (singer && (!note || !note->noMissAnimation) && singer->hasMissAnimations) {
        singer->playAnim(singAnimation(singAnimations, direction) + "miss" + (note ? note->animSuffix : ""),
                         true);
        // gf reacts only when someone else missed and the lost combo was 6 or more.
        if (singer != gf.get() && lastCombo > 5 && gf && gf->hasOffset("sad")) {
            gf->playAnim("sad");
            gf->specialAnim = true;
        }
    }
    // Vocals stay silent until a later hit sets them back to 1.
    if (vocals) vocals->set_volume(0);
}

// ---- receptors and splashes ---------------------------------------------------------------

void PlayState::strumPlayAnim(bool isDad, int id, double time) {
    StrumGroup* group = isDad ? opponentStrums.get() : playerStrums.get();
    // Group size bounds the lane, so an id outside it is ignored rather than clamped as
    // singAnimation does.
    if (!group || id < 0 || id >= group->length()) return;
    if (objects::StrumNote* spr = group->members[static_cast<std::size_t>(id)].get()) {
        spr->playAnim("confirm", true);
        spr->resetAnim = time;
    }
}

void PlayState::spawnNoteSplashOnNote(Note* note) {
    // Splashes are placed on the player's receptors, so without that group or with a lane outside
    // it there is no position to use.
    if (!note || !playerStrums || note->noteData < 0 || note->noteData >= playerStrums->length()) return;
    if (objects::StrumNote* strum = playerStrums->members[static_cast<std::size_t>(note->noteData)].get())
        spawnNoteSplash(strum->x, strum->y, note->noteData, note);
}

void PlayState::spawnNoteSplash(double x, double y, int data, Note* note) {
    if (!grpNoteSplashes) return;
    // Reuses a finished splash where the group has one, so setupNoteSplash has to set it up afresh
    // at each use.
    core::Ref<objects::NoteSplash> splash = grpNoteSplashes->recycle<objects::NoteSplash>();
    if (!splash) return;
    splash->setupNoteSplash(x, y, data, note);
    grpNoteSplashes->add(splash);
}

// ---- judgement and score ------------------------------------------------------------------

void PlayState::popUpScore(Note* note) {
    if (!note) return;
    const backend::SaveVariables& prefs = *ClientPrefs::data;
    // Early and late hits count alike. A note at 5000 hit at 5030 with no offset is 30 off. The
    // division by the playback rate below judges that as 20 at rate 1.5, because song time then
    // runs faster than the player's clock.
    const double noteDiff = std::abs(note->strumTime - Conductor::songPosition + prefs.ratingOffset);
    if (vocals) vocals->set_volume(1);

    if (!prefs.comboStacking && comboGroup) {
        // Works on a copy, since remove changes the group's own member list during the loop.
        std::vector<core::Ref<flixel::FlxSprite>> old(comboGroup->members().begin(),
                                                      comboGroup->members().end());
        for (const auto& spr : old) {
            if (!spr) continue;
            comboGroup->remove(spr.get(), true);
            spr->destroy();
        }
    }

    const double placement = FlxG::width * 0.35;
    core::Ref<backend::Rating> daRating = Conductor::judgeNote(ratingsData, noteDiff / playbackRate_);
    if (!daRating) return;
    // Numerator of ratingPercent; it has to be raised before RecalculateRating below divides it by
    // totalPlayed.
    totalNotesHit += daRating->ratingMod;
    note->ratingMod = daRating->ratingMod;
    if (!note->ratingDisabled) ++daRating->hits;
    note->rating = daRating->name;
    const int score = daRating->score;

    if (daRating->noteSplash && !note->noteSplashData->disabled) spawnNoteSplashOnNote(note);

    if (!practiceMode && !cpuControlled) {
        songScore += score;
        if (!note->ratingDisabled) {
            ++songHits;
            ++totalPlayed;
            RecalculateRating(false);
        }
    }

    std::string uiPrefix, uiSuffix;
    bool antialias = prefs.antialiasing;
    // Builds the image path around the key: stageUI "pixel" on a pixel stage turns "combo" into
    // "pixelUI/combo-pixel". Smoothing is switched off there to keep the pixels sharp.
    if (stageUI != "normal") {
        uiPrefix = stageUI + "UI/";
        if (get_isPixelStage()) uiSuffix = "-pixel";
        antialias = !get_isPixelStage();
    }
    if (!comboGroup || !FlxG::random) return;
    flixel::math::FlxRandom& random = *FlxG::random;
    const double rate = playbackRate_;
    const std::vector<int>& offset = prefs.comboOffset;
    // Entries 0 and 1 shift the rating and combo sprites, 2 and 3 the digits. A list that is too
    // short counts as 0. Vertical offsets are subtracted, so positive ones move the popup up.
    auto off = [&](std::size_t i) { return i < offset.size() ? offset[i] : 0; };
    auto popup = [&](const std::string& key) {
        auto spr = core::make<flixel::FlxSprite>();
        spr->loadGraphic(backend::Paths::image(uiPrefix + key + uiSuffix));
        spr->screenCenter();
        spr->antialiasing = antialias;
        return spr;
    };

    auto rating = popup(daRating->image);
    rating->set_x(placement - 40);
    rating->set_y(rating->y - 60);
    // Velocities are scaled by the rate and accelerations by its square, so a popup follows the
    // same arc in less time: at rate 2, doubled speed and fourfold gravity finish it in half the
    // time.
    rating->acceleration->y = 550 * rate * rate;
    rating->velocity->y -= random.int_(140, 175) * rate;
    rating->velocity->x -= random.int_(0, 10) * rate;
    rating->set_visible(!prefs.hideHud && showRating);
    rating->set_x(rating->x + off(0));
    rating->set_y(rating->y - off(1));

    auto comboSpr = popup("combo");
    comboSpr->set_x(placement);
    comboSpr->acceleration->y = random.int_(200, 300) * rate * rate;
    comboSpr->velocity->y -= random.int_(140, 160) * rate;
    comboSpr->set_visible(!prefs.hideHud && showCombo);
    comboSpr->set_x(comboSpr->x + off(0));
    comboSpr->set_y(comboSpr->y - off(1));
    comboSpr->set_y(comboSpr->y + 60);
    comboSpr->velocity->x += random.int_(1, 10) * rate;

    comboGroup->add(rating);
    if (!get_isPixelStage()) {
        rating->setGraphicSize(std::trunc(rating->width * 0.7));
        comboSpr->setGraphicSize(std::trunc(comboSpr->width * 0.7));
    } else {
        rating->setGraphicSize(std::trunc(rating->width * daPixelZoom * 0.85));
        comboSpr->setGraphicSize(std::trunc(comboSpr->width * daPixelZoom * 0.85));
    }
    // The hitbox is refreshed after resizing, since setGraphicSize alone changes the scale and not
    // width and height.
    comboSpr->updateHitbox();
    rating->updateHitbox();

    std::vector<int> digits;
    // At least three digits are shown: 57 gives 0, 5, 7 and 1234 gives 1, 2, 3, 4.
    if (combo >= 1000) digits.push_back(combo / 1000 % 10);
    digits.push_back(combo / 100 % 10);
    digits.push_back(combo / 10 % 10);
    digits.push_back(combo % 10);

    if (showCombo) comboGroup->add(comboSpr);

    // Held weakly because the fades can outlast the state; the callbacks then find null and leave
    // the group alone.
    core::WeakRef<PlayState> self(this);
    auto fadeOptions = [&](double delay, std::function<void()> done) {
        flixel::tweens::TweenOptions options;
        options.startDelay = delay;
        options.onComplete = [done = std::move(done)](flixel::tweens::FlxTween&) { done(); };
        return options;
    };
    // Ends a popup's life. The sprite may already be gone, for instance cleared by a later hit
    // when stacking is off, so the weak reference is tested first.
    auto discard = [self](const core::WeakRef<flixel::FlxSprite>& weak) {
        core::Ref<flixel::FlxSprite> spr(weak.get());
        if (!spr) return;
        if (PlayState* ps = self.get(); ps && ps->comboGroup) ps->comboGroup->remove(spr.get(), true);
        spr->destroy();
    };

    double xThing = 0;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        auto numScore = popup("num" + std::to_string(digits[i]));
        // Digits stand 43 apart from placement - 90: offsets -90, -47 and -4 for three digits,
        // before the user's offset.
        numScore->set_x(placement + 43.0 * static_cast<double>(i) - 90 + off(2));
        numScore->set_y(numScore->y + 80 - off(3));
        if (!get_isPixelStage())
            numScore->setGraphicSize(std::trunc(numScore->width * 0.5));
        else
            numScore->setGraphicSize(std::trunc(numScore->width * daPixelZoom));
        numScore->updateHitbox();
        numScore->acceleration->y = random.int_(200, 300) * rate * rate;
        numScore->velocity->y -= random.int_(140, 160) * rate;
        numScore->velocity->x = random.float_(-5, 5) * rate;
        numScore->set_visible(!prefs.hideHud);
        if (showComboNum) comboGroup->add(numScore);
        const core::WeakRef<flixel::FlxSprite> weak(numScore);
        // The wait is two beats: with crochet 500, 500 * 0.002 = 1 second at rate 1, followed by a
        // 0.2 second fade.
        flixel::tweens::FlxTween::tween(
            core::Value(numScore), core::Value::object({{"alpha", 0}}), 0.2 / rate,
            fadeOptions(Conductor::crochet * 0.002 / rate, [discard, weak] { discard(weak); }));
        xThing = std::max(xThing, numScore->x);
    }
    // Replaces the x set earlier, since the label belongs right of the last digit and that
    // position is known only after the loop.
    comboSpr->set_x(xThing + 50);

    // Starts after one beat, half the wait of the others. Its callback is empty because the rating
    // sprite is discarded when the combo sprite's fade ends.
    flixel::tweens::FlxTween::tween(core::Value(rating), core::Value::object({{"alpha", 0}}), 0.2 / rate,
                                    fadeOptions(Conductor::crochet * 0.001 / rate, [] {}));
    // Its fade ends both popups: the callback keeps the combo sprite, which no group holds unless
    // it is shown, alive until then (a tween lets go of a target nothing else holds).
    const core::WeakRef<flixel::FlxSprite> weakCombo(comboSpr), weakRating(rating);
    flixel::tweens::FlxTween::tween(
        core::Value(comboSpr), core::Value::object({{"alpha", 0}}), 0.2 / rate,
        fadeOptions(Conductor::crochet * 0.002 / rate, [discard, keep = comboSpr, weakCombo, weakRating] {
            discard(weakCombo);
            discard(weakRating);
        }));
}

// Requests the rating and digit images ahead of time so the first hit need not load them. The
// paths must be built just as in popUpScore, or different files would be loaded.
void PlayState::cachePopUpScore() {
    std::string uiPrefix, uiSuffix;
    if (stageUI != "normal") {
        uiPrefix = stageUI + "UI/";
        if (get_isPixelStage()) uiSuffix = "-pixel";
    }
    for (const core::Ref<backend::Rating>& rating : ratingsData)
        if (rating) backend::Paths::image(uiPrefix + rating->image + uiSuffix);
    for (int i = 0; i < 10; ++i)
        backend::Paths::image(uiPrefix + "num" + std::to_string(i) + uiSuffix);
}

// Publishes the counters, works out rating and name, then refreshes the score line and publishes
// the results. A Function_Stop from onRecalculateRating skips only the calculation, so a script
// can set its own rating and still have it shown.
void PlayState::RecalculateRating(bool badHit) {
    setOnScripts("score", songScore);
    setOnScripts("misses", songMisses);
    setOnScripts("hits", songHits);
    setOnScripts("combo", combo);

    const core::Value ret = callOnScripts("onRecalculateRating", {}, true);
    if (!is(ret, MarvikLua::Function_Stop)) {
        ratingName = "?";
        if (totalPlayed != 0) {
            ratingPercent = std::clamp(totalNotesHit / totalPlayed, 0.0, 1.0);
            static const core::ArrayItems none;
            const core::ArrayItems& stuff = ratingStuff.isArray() ? ratingStuff.asArray().items : none;
            if (!stuff.empty()) {
                // The last entry is the name for a full 1.0 and the fallback when no threshold
                // matches.
                ratingName = stuff.back().at(0).toString();
                if (ratingPercent < 1) {
                    for (std::size_t i = 0; i + 1 < stuff.size(); ++i) {
                        // Takes the first entry whose threshold lies above the rating, so the
                        // table must be in ascending order. With thresholds 0.2 and 0.4, a rating
                        // of 0.3 gets the second name.
                        if (ratingPercent < stuff[i].at(1).toFloat(0)) {
                            ratingName = stuff[i].at(0).toString();
                            break;
                        }
                    }
                }
            }
        }
        // Must run before updateScore, because the score line prints the ratingFC it sets.
        callField(fullComboFunction);
    }
    const core::Value miss(badHit);
    callField(updateScore, core::Args(&miss, 1));
    setOnScripts("rating", ratingPercent);
    setOnScripts("ratingName", ratingName);
    setOnScripts("ratingFC", ratingFC);
}

// Derives the combo grade from the hit counts, which relies on ratingsData being ordered best to
// worst. Without misses the worst judgement present decides: a hundred hits in entry 0 and one in
// entry 1 give "GFC". One to nine misses give "SDCB", ten or more "Clear".
void PlayState::defaultFullComboFunction() {
    auto hitsOf = [&](std::size_t i) {
        // A missing or null judgement counts as no hits, so scripts may shorten the list.
        return i < ratingsData.size() && ratingsData[i] ? ratingsData[i]->hits : 0;
    };
    const int sicks = hitsOf(0), goods = hitsOf(1), bads = hitsOf(2), shits = hitsOf(3);
    ratingFC = "";
    if (songMisses == 0) {
        if (bads > 0 || shits > 0)
            ratingFC = "FC";
        else if (goods > 0)
            ratingFC = "GFC";
        else if (sicks > 0)
            ratingFC = "SFC";
    } else {
        ratingFC = songMisses < 10 ? "SDCB" : "Clear";
    }
}

// A Function_Stop from preUpdateScore leaves the line as it is and also skips the bop and
// onUpdateScore.
void PlayState::defaultUpdateScore(bool miss) {
    const core::Value missArg(miss);
    const core::Value ret = callOnScripts("preUpdateScore", core::Args(&missArg, 1), true);
    if (is(ret, MarvikLua::Function_Stop)) return;

    std::string str = ratingName;
    // Before anything has been judged the percentage would mean nothing, so the name stands alone.
    if (totalPlayed != 0) {
        const double percent = backend::CoolUtil::floorDecimal(ratingPercent * 100, 2);
        str += " (" + core::Value(percent).toString() + "%) - " + ratingFC;
    }
    std::string text = "Score: " + std::to_string(songScore);
    if (!instakillOnMiss) text += " | Misses: " + std::to_string(songMisses);
    text += " | Rating: " + str + "\n";
    // Redrawn only when the line changes.
    if (scoreTxt && scoreTxt->get_text() != text) scoreTxt->set_text(text);

    if (!miss && !cpuControlled) doScoreBop();
    callOnScripts("onUpdateScore", core::Args(&missArg, 1));
}

void PlayState::doScoreBop() {
    if (!ClientPrefs::data->scoreZoom || !scoreTxt) return;
    // The running tween is cancelled before the scale is set; otherwise two tweens would pull at
    // the same scale when hits come quickly.
    if (scoreTxtTween) scoreTxtTween->cancel();
    scoreTxt->scale->set(1.075, 1.075);
    core::WeakRef<PlayState> self(this);
    flixel::tweens::TweenOptions options;
    options.onComplete = [self](flixel::tweens::FlxTween&) {
        if (PlayState* ps = self.get()) ps->scoreTxtTween = nullptr;
    };
    scoreTxtTween = flixel::tweens::FlxTween::tween(core::Value(scoreTxt->scale),
                                                    core::Value::object({{"x", 1}, {"y", 1}}), 0.2, options);
}

// ---- health, icons and death --------------------------------------------------------------

double PlayState::set_health(double value) {
    health_ = value;
    if (!iconsAnimations || !healthBar || !healthBar->enabled || !healthBar->valueFunction) return health_;
    const core::Value current = healthBar->valueFunction();
    healthBar->set_percent(objects::Bar::mapToPercent(current.toFloat(0),
                                                      healthBar->bounds.get("min").toFloat(0),
                                                      healthBar->bounds.get("max").toFloat(0)));
    const double percent = healthBar->get_percent();
    auto show = [](objects::HealthIcon* icon, int frame) {
        if (!icon || !icon->animation()->curAnim) return;
        // Two-frame icons have no winning frame: they show the normal one.
        if (frame == 2 && icon->animation()->curAnim->numFrames() <= 2) frame = 0;
        // An icon with too few frames for the request keeps the one it has.
        if (frame < icon->animation()->curAnim->numFrames()) icon->animation()->curAnim->set_curFrame(frame);
    };
    // The icons mirror each other: at 15 percent iconP1 takes frame 1 and iconP2 frame 2, at 85
    // the reverse. Exactly 20 and 80 still count as the middle.
    if (percent < 20) {
        show(iconP1.get(), 1);
        show(iconP2.get(), 2);
    } else if (percent > 80) {
        show(iconP1.get(), 2);
        show(iconP2.get(), 1);
    } else {
        show(iconP1.get(), 0);
        show(iconP2.get(), 0);
    }
    return health_;
}

void PlayState::reloadHealthBarColors() {
    if (!healthBar || !dad || !boyfriend) return;
    // Order matters: dad's colour goes first, boyfriend's second.
    healthBar->setColors(colourOf(dad->healthColorArray), colourOf(boyfriend->healthColorArray));
}

void PlayState::defaultUpdateIconsScale(double elapsed) {
    // Share of the extra size kept this frame. At 1/60 second and rate 1 it is 1 - 0.15 = 0.85, so
    // a scale of 1.2 becomes 1.17. The clamp makes a frame longer than 1/9 second land on 1
    // instead of shooting past it.
    const double r = std::clamp(1 - elapsed * 9 * playbackRate_, 0.0, 1.0);
    for (objects::HealthIcon* icon : {iconP1.get(), iconP2.get()}) {
        if (!icon) continue;
        const double m = 1 + (icon->scale->x - 1) * r;
        icon->scale->set(m, m);
        icon->updateHitbox();
    }
}

void PlayState::defaultUpdateIconsPosition() {}

bool PlayState::doDeathCheck(bool skipHealthCheck) {
    // Death needs empty health, or skipHealthCheck together with instakillOnMiss; practice mode
    // and an earlier death rule it out. Passing true alone is not enough.
    if (!(((skipHealthCheck && instakillOnMiss) || health_ <= 0) && !practiceMode && !isDead)) return false;
    // Asked before anything is changed, so a script that stops it leaves the game running as it
    // was. The hook is raised again at the next check that qualifies.
    if (is(callOnScripts("onGameOver", {}, true), MarvikLua::Function_Stop)) return false;

    FlxG::animationTimeScale = 1;
    if (boyfriend) boyfriend->stunned = true;
    ++deathCounter;
    paused = true;
    if (vocals) vocals->stop();
    if (FlxG::sound && FlxG::sound->music) FlxG::sound->music->stop();
    // Stops the play state from updating and drawing underneath the game-over sub-state.
    persistentUpdate = false;
    persistentDraw = false;

    // Script tweens and timers are switched on again even if something had made them inactive.
    // Entries of another type are skipped.
    for (const std::string& tag : modchartTweens.keys())
        if (auto tween = modchartTweens.get(tag).instance<flixel::tweens::FlxTween>()) tween->active = true;
    for (const std::string& tag : modchartTimers.keys())
        if (auto timer = modchartTimers.get(tag).instance<flixel::util::FlxTimer>()) timer->active = true;

    double x = 0, y = 0;
    if (boyfriend) {
        const core::Ref<flixel::math::FlxPoint> screen = boyfriend->getScreenPosition();
        // The character's own offset is taken out to get its base position: a screen x of 770 with
        // an offset of 10 gives 760. Without a boyfriend both stay 0.
        x = screen->x - boyfriend->positionArray.at(0).toFloat(0);
        y = screen->y - boyfriend->positionArray.at(1).toFloat(0);
    }
    openSubState(core::make<substates::GameOverSubstate>(x, y, camFollow ? camFollow->x : 0.0,
                                                         camFollow ? camFollow->y : 0.0));

    if (autoUpdateRPC)
        backend::DiscordClient::changePresence("Game Over - " + detailsText,
                                               SONG.song().value_or("") + " (" + storyDifficultyText + ")",
                                               iconP2 ? iconP2->getCharacter() : std::string());
    // Makes later calls fail the first test, so one death raises deathCounter once and opens one
    // game-over screen.
    isDead = true;
    return true;
}

} // namespace states
