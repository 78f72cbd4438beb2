/*
 * Turns a hit on a note into counts, a score line and short-lived sprites. popUpScore drives it:
 * it has the timing judged, adds to the totals, asks for a splash, then lets RecalculateRating
 * refresh the percentage, the label and the text in that order, since each reads what the one
 * before it set. The sprites come last and are handed to tweens that remove them when they have
 * faded. songMisses and combo are only read here, so their values must be current before the call.
 */
#include "states/editors/EditorPlayState.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Conductor.hpp"
#include "backend/CoolUtil.hpp"
#include "backend/SaveVariables.hpp"
#include "objects/Note.hpp"
#include "objects/NoteSplash.hpp"
#include "objects/StrumNote.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/math/FlxRandom.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/text/FlxText.hpp"
#include "flixel/tweens/FlxTween.hpp"

#include <algorithm>
#include <cmath>

// Judging a hit, its pop-ups, the accuracy and full-combo label, the score line and the splashes.

namespace states::editors {

using backend::ClientPrefs;
using backend::Conductor;
using flixel::FlxG;
using objects::Note;

core::Ref<flixel::FlxSprite> EditorPlayState::popUpSprite(const std::string& image) {
    auto sprite = core::make<flixel::FlxSprite>();
    sprite->loadGraphic(backend::Paths::image(image));
    sprite->antialiasing = ClientPrefs::data->antialiasing;
    // Fixed to the screen like the rest of the test play: the editor's camera below has scrolled
    // to its own place, which would carry the pop-ups off with it.
    sprite->scrollFactor->set(0, 0);
    // Centring needs the graphic's size, so it follows the load. Callers shift from this spot and
    // shrink the sprite later, so their offsets apply to the full-size image.
    sprite->screenCenter();
    return sprite;
}

// Takes the receptors' own index, which pushes them one place up: with receptors at 3 the sprite
// gets 3 and they move to 4, so a later pop-up lies over an earlier one. If the receptors are not
// in the list, the index is clamped to 0, the very back.
void EditorPlayState::insertPopUp(const core::Ref<flixel::FlxSprite>& sprite) {
    // In front of the background, behind the receptors and the notes.
    const int at = std::max(0, indexOf(strumLineNotes.get()));
    insert(at, sprite);
}

void EditorPlayState::discardPopUp(flixel::FlxSprite* sprite) {
    if (!sprite) return;
    // Holds a reference across the removal, because the display list may own the last one and
    // destroy still has to run on the sprite.
    core::Ref<flixel::FlxSprite> keep(sprite);
    remove(sprite, true);
    sprite->destroy();
}

void EditorPlayState::popUpScore(Note* note) {
    if (!note || !FlxG::random) return;
    const backend::SaveVariables& prefs = *ClientPrefs::data;
    // Distance in song milliseconds, early or late alike: a note at 1000 hit at 1030 with an
    // offset of 5 gives 25.
    const double diff = std::abs(note->strumTime - Conductor::songPosition + prefs.ratingOffset);
    if (vocals) vocals->set_volume(1);

    // Never displayed; only its x is used, as the column the pop-ups line up on. With a width of
    // 1280 that is 448, which puts the judgement at 408 and the digits at 358, 401 and 444 before
    // the player's offsets.
    auto anchor = core::make<flixel::text::FlxText>(0, 0, 0, core::Value(combo).toString(), 32);
    anchor->screenCenter();
    anchor->set_x(FlxG::width * 0.35);

    // A hittable note pressed is always judged: past every window it is the last judgement.
    core::Ref<backend::Rating> rating = Conductor::judgeNote(ratingsData, diff / playbackRate);
    if (!rating) return;
    totalNotesHit += rating->ratingMod;
    note->ratingMod = rating->ratingMod;
    // Must come before RecalculateRating, whose full-combo label is read from these hit counters.
    if (!note->ratingDisabled) ++rating->hits;
    note->rating = rating->name;
    if (rating->noteSplash && !note->noteSplashData->disabled) spawnNoteSplashOnNote(note);
    if (!note->ratingDisabled) {
        ++songHits;
        ++totalPlayed;
        RecalculateRating(false);
    }

    flixel::math::FlxRandom& random = *FlxG::random;
    const double rate = playbackRate;
    const bool showHud = !prefs.hideHud;
    // Entries 0 and 1 move the judgement and the combo sprite, 2 and 3 the digits. An entry
    // missing from the list counts as 0, and a positive vertical one moves up because it is
    // subtracted from y.
    auto off = [&](std::size_t i) { return i < prefs.comboOffset.size() ? prefs.comboOffset[i] : 0; };

    auto judgement = popUpSprite(rating->image);
    judgement->set_x(anchor->x - 40);
    judgement->set_y(judgement->y - 60);
    // Speeds scale with the rate and accelerations with its square, so the arc keeps its shape and
    // just runs faster: at rate 2 the same path takes half the time.
    judgement->acceleration->y = 550 * rate * rate;
    judgement->velocity->y -= random.int_(140, 175) * rate;
    judgement->velocity->x -= random.int_(0, 10) * rate;
    judgement->set_visible(showHud && showRating);
    judgement->set_x(judgement->x + off(0));
    judgement->set_y(judgement->y - off(1));

    auto comboSpr = popUpSprite("combo");
    comboSpr->set_x(anchor->x);
    comboSpr->acceleration->y = random.int_(200, 300) * rate * rate;
    comboSpr->velocity->y -= random.int_(140, 160) * rate;
    comboSpr->set_visible(showHud && showCombo);
    comboSpr->set_x(comboSpr->x + off(0));
    comboSpr->set_y(comboSpr->y - off(1));
    comboSpr->set_y(comboSpr->y + 60);
    comboSpr->velocity->x += random.int_(1, 10) * rate;

    insertPopUp(judgement);
    // Without stacking, the previous pop-up vanishes at once. kill only hides it; it stays in the
    // display list until its own tween ends and discards it.
    if (!prefs.comboStacking) {
        if (lastRating) lastRating->kill();
        lastRating = judgement;
    }

    // The size is cut to whole pixels, 301 wide becoming 210, and updateHitbox then brings width
    // and height in line with the new scale.
    judgement->setGraphicSize(std::trunc(judgement->width * 0.7));
    judgement->updateHitbox();
    comboSpr->setGraphicSize(std::trunc(comboSpr->width * 0.7));
    comboSpr->updateHitbox();

    // At least three digits, padded with zeros, and a fourth from 1000 on: combo 57 shows 057,
    // combo 1234 shows 1234.
    std::array<int, 4> digits{};
    std::size_t count = 0;
    if (combo >= 1000) digits[count++] = combo / 1000 % 10;
    digits[count++] = combo / 100 % 10;
    digits[count++] = combo / 10 % 10;
    digits[count++] = combo % 10;

    if (showCombo) insertPopUp(comboSpr);
    if (!prefs.comboStacking) {
        if (lastCombo) lastCombo->kill();
        lastCombo = comboSpr;
    }
    for (const core::Ref<flixel::FlxSprite>& old : lastScore)
        if (old) old->kill();
    lastScore.clear();

    // Weak, so a tween that is still running does not keep a closed test play alive.
    core::WeakRef<EditorPlayState> self(this);
    auto fade = [&](const core::Ref<flixel::FlxSprite>& sprite, double delay, std::function<void()> done) {
        flixel::tweens::TweenOptions options;
        options.startDelay = delay;
        if (done) options.onComplete = [done = std::move(done)](flixel::tweens::FlxTween&) { done(); };
        flixel::tweens::FlxTween::tween(core::Value(sprite), core::Value::object({{"alpha", 0}}), 0.2 / rate,
                                        options);
    };
    // Builds the end-of-fade step. While the state lives, the sprite leaves its display list too;
    // once the state is gone, a sprite that still exists is just destroyed.
    auto discarding = [self](const core::Ref<flixel::FlxSprite>& sprite) {
        return [self, weak = core::WeakRef<flixel::FlxSprite>(sprite)] {
            EditorPlayState* s = self.get();
            flixel::FlxSprite* spr = weak.get();
            if (s)
                s->discardPopUp(spr);
            else if (spr)
                spr->destroy();
        };
    };

    double digitX = 0;
    for (std::size_t i = 0; i < count; ++i) {
        auto digit = popUpSprite("num" + std::to_string(digits[i]));
        digit->set_x(anchor->x + 43.0 * static_cast<double>(i) - 90 + off(2));
        digit->set_y(digit->y + 80 - off(3));
        if (!prefs.comboStacking) lastScore.push_back(digit);
        digit->setGraphicSize(std::trunc(digit->width * 0.5));
        digit->updateHitbox();
        digit->acceleration->y = random.int_(200, 300) * rate * rate;
        digit->velocity->y -= random.int_(140, 160) * rate;
        digit->velocity->x = random.float_(-5, 5) * rate;
        digit->set_visible(showHud);
        if (showComboNum) insertPopUp(digit);
        fade(digit, Conductor::crochet * 0.002 / rate, discarding(digit));
        digitX = std::max(digitX, digit->x);
    }
    // Replaces the x set earlier, now that the rightmost digit is known.
    comboSpr->set_x(digitX + 50);

    // No end step here: the combo sprite's fade starts a beat later and discards the judgement as
    // well. With a crochet of 500 at rate 1, this one fades from 0.5 s to 0.7 s and is removed at
    // 1.2 s.
    fade(judgement, Conductor::crochet * 0.001 / rate, nullptr);
    auto dropAnchor = [anchor] { anchor->destroy(); };
    fade(comboSpr, Conductor::crochet * 0.002 / rate,
         [dropAnchor, dropCombo = discarding(comboSpr), dropRating = discarding(judgement)] {
             dropAnchor();
             dropCombo();
             dropRating();
         });
}

// Clears the list first, so a second call replaces the held images instead of adding to them.
void EditorPlayState::cachePopUpScore() {
    popUpImages_.clear();
    for (const core::Ref<backend::Rating>& rating : ratingsData)
        if (rating) popUpImages_.push_back(backend::Paths::image(rating->image));
    for (int i = 0; i < 10; ++i)
        popUpImages_.push_back(backend::Paths::image("num" + std::to_string(i)));
}

// Before anything has been played the percentage keeps its old value, which avoids dividing by
// zero. Otherwise 3 points over 4 notes gives 0.75.
void EditorPlayState::RecalculateRating(bool) {
    if (totalPlayed != 0) ratingPercent = std::clamp(totalNotesHit / totalPlayed, 0.0, 1.0);
    fullComboUpdate();
    updateScore();
}

// Relies on ratingsData running from best to worst, as the label follows the worst judgement hit
// so far. One to nine misses give SDCB whatever the hits were; ten or more give Clear, as does a
// song with no hits yet.
void EditorPlayState::fullComboUpdate() {
    auto hitsOf = [&](std::size_t i) {
        return i < ratingsData.size() && ratingsData[i] ? ratingsData[i]->hits : 0;
    };
    const int sicks = hitsOf(0), goods = hitsOf(1), bads = hitsOf(2), shits = hitsOf(3);
    if (songMisses < 1) {
        if (bads > 0 || shits > 0)
            ratingFC = "FC";
        else if (goods > 0)
            ratingFC = "GFC";
        else if (sicks > 0)
            ratingFC = "SFC";
        else
            ratingFC = "Clear";
    } else {
        ratingFC = songMisses < 10 ? "SDCB" : "Clear";
    }
}

void EditorPlayState::updateScore(bool) {
    std::string rating = "?";
    if (totalPlayed != 0)
        rating = core::Value(backend::CoolUtil::floorDecimal(ratingPercent * 100, 2)).toString() + "% - " +
                 ratingFC;
    const std::string text = "Hits: " + std::to_string(songHits) +
                             " | Misses: " + std::to_string(songMisses) + " | Rating: " + rating;
    // Sets the text only when it differs, sparing a redraw of the same line.
    if (scoreTxt && scoreTxt->get_text() != text) scoreTxt->set_text(text);
}

void EditorPlayState::spawnNoteSplashOnNote(Note* note) {
    if (!note) return;
    // Splashes always show on the player's receptors.
    if (objects::StrumNote* strum = strumAt(playerStrums.get(), note->noteData))
        spawnNoteSplash(strum->x, strum->y, note->noteData, note);
}

void EditorPlayState::spawnNoteSplash(double x, double y, int data, Note* note) {
    if (!grpNoteSplashes) return;
    // Recycling reuses a finished splash when the group has one, and adding a member already in
    // the group changes nothing.
    core::Ref<objects::NoteSplash> splash = grpNoteSplashes->recycle<objects::NoteSplash>();
    if (!splash) return;
    splash->setupNoteSplash(x, y, data, note);
    grpNoteSplashes->add(splash);
}

} // namespace states::editors
