/*
 * Builds a song's notes up front and feeds them into play as their time comes. generateSong turns
 * chart sections into heads and hold pieces in the unspawnNotes queue, ordered by time. spawnNotes
 * moves them from the front of that queue into the notes group, and invalidateNote takes them out
 * of the group and destroys them. The order matters because spawning stops at the first note that
 * is still too far off. Whatever changes the look of notes in mid-song has to reach both the queue
 * and the group, as resizeAllNotes does.
 */
#include "states/PlayState.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Conductor.hpp"
#include "backend/Paths.hpp"
#include "backend/SaveVariables.hpp"
#include "backend/Section.hpp"
#include "objects/Note.hpp"
#include "objects/StrumNote.hpp"
#include "states/editors/ChartingState.hpp"

#include "core/Reflect.hpp"
#include "core/Trace.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/tweens/FlxEase.hpp"
#include "flixel/tweens/FlxTween.hpp"
#include "flixel/util/FlxSort.hpp"

#include <algorithm>
#include <cmath>

namespace states {

using backend::ClientPrefs;
using backend::Conductor;
using flixel::FlxG;
using objects::Note;

namespace {

// A corrupt sustain length must not turn one note into millions of pieces.
constexpr int kMaxSustainPieces = 10000;

// Takes a loader instead of a buffer so that a failure while reading is caught in here. The
// returned sound is never null, only empty when loading failed or there was nothing to load, so
// callers can use it unchecked.
core::Ref<flixel::sound::FlxSound> loadTrack(const std::function<backend::Paths::Sound()>& load) {
    auto sound = core::make<flixel::sound::FlxSound>();
    try {
        if (backend::Paths::Sound buffer = load()) sound->loadEmbedded(buffer);
    } catch (const std::exception&) {
        // A track that cannot be read leaves the song silent on it.
    }
    if (FlxG::sound) FlxG::sound->list->add(sound);
    return sound;
}

} // namespace

// Returns the number of whole steps in the hold, and the caller makes one piece more than that.
// With a step of 100 ms, a length of 450 gives 4, hence five pieces at offsets 0 to 400; a length
// of 80 gives 0 and no pieces at all. The cap therefore sits one below the limit. A negative
// length also gives 0.
int PlayState::holdPieceCount(double sustainLength, const std::string& screen, const core::Value& time) {
    double pieces = std::floor(sustainLength / Conductor::stepCrochet);
    if (pieces + 1 > kMaxSustainPieces) {
        core::trace(screen + ": a hold note at " + time.toString() + " is cut to " +
                    std::to_string(kMaxSustainPieces) + " pieces");
        pieces = kMaxSustainPieces - 1;
    }
    return pieces > 0 ? static_cast<int>(pieces) : 0;
}

std::string PlayState::noteTypeOf(const core::Value& type) {
    if (type.isString()) return type.asString();
    // Older charts store the type as an index into the editor's list.
    const auto& list = editors::ChartingState::noteTypeList;
    // A value that is neither text nor number counts as index 0. Fractions are cut, so 2.7 picks
    // entry 2, and an index outside the list gives an empty type.
    const double index = type.isNumber() ? type.asFloat() : 0;
    if (!std::isfinite(index) || index < 0 || index >= static_cast<double>(list.size())) return {};
    return list[static_cast<std::size_t>(index)];
}

// Adds to the x the note already has, so it must run once per note. Player notes move half a
// screen to the right. With middleScroll the opponent's lanes are split around the player's: lanes
// 0 and 1 move by 310, lanes 2 and 3 by a further half screen plus 25, the same shifts
// generateStaticArrows gives the opponent's strums.
void PlayState::placeOnSide(Note& note) {
    if (note.mustPress) {
        note.set_x(note.x + FlxG::width / 2.0);
    } else if (ClientPrefs::data->middleScroll) {
        note.set_x(note.x + 310);
        if (note.noteData > 1) note.set_x(note.x + FlxG::width / 2.0 + 25);
    }
}

void PlayState::generateSong(const std::string&) {
    const backend::SaveVariables& prefs = *ClientPrefs::data;
    const double chartSpeed = SONG.speed().value_or(1);
    // The chart's speed stands unless the player's scroll type changes it. With a chart speed of
    // 2.5 and a setting of 1.2, "multiplicative" gives 3 and "constant" gives 1.2.
    set_songSpeed(chartSpeed);
    songSpeedType = ClientPrefs::getGameplaySetting("scrolltype").toString();
    const double scrollSpeed = ClientPrefs::getGameplaySetting("scrollspeed").toFloat(1);
    if (songSpeedType == "multiplicative")
        set_songSpeed(chartSpeed * scrollSpeed);
    else if (songSpeedType == "constant")
        set_songSpeed(scrollSpeed);

    // The tempo has to be set before the note loop, which counts and times hold pieces in steps of
    // Conductor::stepCrochet.
    Conductor::set_bpm(SONG.bpm().value_or(Conductor::defaultBPM));
    curSong = SONG.song().value_or("");
    const std::string song = curSong;

    vocals = loadTrack([&]() -> backend::Paths::Sound {
        return SONG.needsVoices() ? backend::Paths::voices(song) : nullptr;
    });
    vocals->set_pitch(playbackRate_);
    inst = loadTrack([&] { return backend::Paths::inst(song); });

    notes = core::make<NoteGroup>();
    noteGroup->add(notes);

    // Events may come from a separate events chart as well as from the song's own list, read after
    // the notes; both go through makeEvent.
    const std::string eventsKey = songName + "/events";
    if (backend::Paths::fileAt(backend::Paths::modsJson(eventsKey)) ||
        backend::Paths::fileAt(backend::Paths::json(eventsKey))) {
        if (std::optional<backend::ChartSong> file = backend::Song::tryLoadFromJson("events", songName)) {
            const core::Value groups = file->events();
            for (int g = 0; groups.isArray() && g < groups.length(); ++g) {
                const core::Value group = groups.at(g);
                // The second element of a group is its list of events; a group without one adds
                // nothing.
                const int count = group.at(1).isArray() ? group.at(1).length() : 0;
                for (int i = 0; i < count; ++i)
                    makeEvent(group, i);
            }
        }
    }

    const core::Value sections = SONG.notes();
    const int sectionCount = sections.isArray() ? sections.length() : 0;
    for (int s = 0; s < sectionCount; ++s) {
        const backend::ChartSection section(sections.at(s));
        const core::Value entries = section.exists() ? section.sectionNotes() : core::Value();
        const int entryCount = entries.isArray() ? entries.length() : 0;
        for (int e = 0; e < entryCount; ++e) {
            const core::Value entry = entries.at(e);
            const backend::ChartNoteEntry chartNote = backend::ChartNoteEntry::from(entry);
            // A malformed entry is logged and skipped, so one bad note does not stop the song from
            // loading.
            if (!entry.at(1).isNumber() || !chartNote.finite() || chartNote.laneValue < 0) {
                core::trace("PlayState: skipped a chart note with lane " + entry.at(1).toString() + " at " +
                            entry.at(0).toString());
                continue;
            }
            const int lane = chartNote.lane();
            const bool mustPress = chartNote.isPlayers(section.mustHitSection());
            // In a gf section only the first four raw lanes belong to gf; the others keep their
            // usual singer.
            const bool gfNote = section.gfSection() && chartNote.laneValue < 4;

            // This is the last entry queued so far, which can be a hold piece of the note before.
            // The first note of a song has none.
            Note* previous = unspawnNotes.empty() ? nullptr : unspawnNotes.back().get();
            auto head = core::make<Note>(chartNote.strumTime, lane, previous);
            head->mustPress = mustPress;
            head->sustainLength = std::isfinite(chartNote.sustainLength) ? chartNote.sustainLength : 0;
            head->gfNote = gfNote;
            head->set_noteType(noteTypeOf(entry.at(3)));
            head->scrollFactor->set(0, 0);
            // The head must enter the queue before its pieces, because the first piece takes the
            // queue's last entry as its previous note.
            unspawnNotes.push_back(head);

            const int count = holdPieceCount(head->sustainLength, "PlayState", entry.at(0));
            for (int k = 0; count > 0 && k <= count; ++k) {
                Note* prev = unspawnNotes.back().get();
                // The first piece shares the head's time and the later ones follow a step apart.
                auto piece = core::make<Note>(head->strumTime + Conductor::stepCrochet * k, lane, prev, true);
                piece->mustPress = mustPress;
                piece->gfNote = gfNote;
                piece->set_noteType(head->get_noteType());
                piece->scrollFactor->set(0, 0);
                // Head and pieces know each other: parent lets keysCheck ask whether the head was
                // hit, and tail lists the pieces on the head.
                piece->parent = head;
                unspawnNotes.push_back(piece);
                head->tail.push(core::Value(piece));
                piece->correctionOffset = head->height * 0.5;
                // Each new piece stretches the one before it, so the last piece keeps its own
                // scale and the head, which is not a sustain note, is never stretched. Dividing by
                // the playback rate makes pieces half as tall at rate 2. The hitbox is refreshed
                // last because it depends on the scale.
                if (prev && prev->isSustainNote) {
                    if (!get_isPixelStage() && prev->frameHeight > 0)
                        prev->scale->y *= static_cast<double>(Note::SUSTAIN_SIZE) / prev->frameHeight;
                    prev->scale->y /= playbackRate_;
                    prev->updateHitbox();
                }
                if (!get_isPixelStage() && prefs.downScroll) piece->correctionOffset = 0;
                placeOnSide(*piece);
            }
            placeOnSide(*head);
            if (noteTypes) {
                const std::string& type = head->get_noteType();
                // Each type is kept once, in order of first appearance.
                if (std::find(noteTypes->begin(), noteTypes->end(), type) == noteTypes->end())
                    noteTypes->push_back(type);
            }
        }
    }

    const core::Value events = SONG.events();
    for (int g = 0; events.isArray() && g < events.length(); ++g) {
        const core::Value group = events.at(g);
        const int count = group.at(1).isArray() ? group.at(1).length() : 0;
        for (int i = 0; i < count; ++i)
            makeEvent(group, i);
    }

    // Sections need not list notes in time order, but spawnNotes relies on it. A stable sort is
    // needed because a head and its first piece have the same time, and the head must stay in
    // front.
    unspawnNotes.stableSort([](const NotePtr& a, const NotePtr& b) { return a->strumTime < b->strumTime; });
    generatedMusic = true;
}

void PlayState::KillNotes() {
    while (notes && notes->length() > 0) {
        NotePtr note = notes->members.front();
        if (note) {
            note->active = false;
            note->set_visible(false);
            // Removing the note brings the next one to the front. A null slot is erased directly
            // below, since invalidateNote returns at once on null.
            invalidateNote(note.get());
        } else {
            notes->members.erase(notes->members.begin());
        }
    }
    unspawnNotes.clear();
    eventNotes.clear();
}

void PlayState::invalidateNote(Note* note) {
    if (!note) return;
    // The group may hold the last reference; without this one, destroy could run on a freed note.
    NotePtr keep(note);
    note->kill();
    // Removal closes the gap and shifts later notes down, so a loop over the group that calls this
    // must re-check its index.
    if (notes) notes->remove(note, true);
    note->destroy();
}

// Reads strumTime by name, so it can order any objects that carry one; a missing time counts as 0.
int PlayState::sortByTime(const core::Value& obj1, const core::Value& obj2) {
    return flixel::util::FlxSort::byValues(flixel::util::FlxSort::ASCENDING,
                                           core::Reflect::getProperty(obj1, "strumTime").toFloat(0),
                                           core::Reflect::getProperty(obj2, "strumTime").toFloat(0));
}

void PlayState::generateStaticArrows(int player) {
    const backend::SaveVariables& prefs = *ClientPrefs::data;
    const double strumLineX = prefs.middleScroll ? STRUM_X_MIDDLESCROLL : STRUM_X;
    const double strumLineY = prefs.downScroll ? FlxG::height - 150 : 50;
    for (int i = 0; i < 4; ++i) {
        double targetAlpha = 1;
        // Only the opponent's side is dimmed or hidden; the player's strums always aim for full
        // alpha.
        if (player < 1) {
            if (!prefs.opponentStrums)
                targetAlpha = 0;
            else if (prefs.middleScroll)
                targetAlpha = 0.35;
        }
        auto babyArrow = core::make<objects::StrumNote>(strumLineX, strumLineY, i, player);
        babyArrow->downScroll = prefs.downScroll;
        if (!isStoryMode && !skipArrowStartTween) {
            babyArrow->set_alpha(0);
            flixel::tweens::TweenOptions options;
            options.ease = flixel::tweens::FlxEase::circOut;
            // The arrows fade in one after another, lanes 0 to 3 starting after 0.5, 0.7, 0.9 and
            // 1.1 seconds.
            options.startDelay = 0.5 + 0.2 * i;
            flixel::tweens::FlxTween::tween(core::Value(babyArrow),
                                            core::Value::object({{"alpha", targetAlpha}}), 1, options);
        } else {
            babyArrow->set_alpha(targetAlpha);
        }
        if (player == 1) {
            playerStrums->add(babyArrow);
        } else {
            if (prefs.middleScroll) {
                babyArrow->set_x(babyArrow->x + 310);
                if (i > 1) babyArrow->set_x(babyArrow->x + FlxG::width / 2.0 + 25);
            }
            opponentStrums->add(babyArrow);
        }
        strumLineNotes->add(babyArrow);
        babyArrow->postAddedToGroup();
    }
}

void PlayState::spawnNotes() {
    // A script may have put something that is not a note in the queue: it can never spawn, so it
    // must not hold back the notes behind it.
    const auto dropNonNotes = [this] {
        while (!unspawnNotes.empty() && !unspawnNotes.front())
            unspawnNotes.pop_front();
    };
    dropNonNotes();
    if (unspawnNotes.empty()) return;
    // How far ahead of the song a note appears. Slow scrolling needs longer to cross the screen,
    // so speeds below 1 widen the window: 2000 ms at speed 0.5 becomes 4000. Faster speeds leave
    // it alone, and the front note's own multiplier is applied in the same way for this whole
    // call.
    double window = spawnTime * playbackRate_;
    if (songSpeed_ < 1) window /= songSpeed_;
    const double firstMult = unspawnNotes.front()->get_multSpeed();
    if (firstMult < 1) window /= firstMult;
    while (!unspawnNotes.empty() && unspawnNotes.front()->strumTime - Conductor::songPosition < window) {
        NotePtr dunceNote = unspawnNotes.front();
        // The note joins the group before the hooks run, so that scripts receive an index that
        // already points at it.
        notes->insert(0, dunceNote);
        dunceNote->spawned = true;
        {
            // Lua gets the note's index and plain values, while HScript gets the note object
            // itself.
            const core::Value luaArgs[] = {
                core::Value(notes->indexOf(dunceNote.get())), core::Value(dunceNote->noteData),
                core::Value(dunceNote->get_noteType()), core::Value(dunceNote->isSustainNote),
                core::Value(dunceNote->strumTime)};
            callOnLuas("onSpawnNote", luaArgs);
            const core::Value hxArgs[] = {core::Value(dunceNote)};
            callOnHScript("onSpawnNote", hxArgs);
        }
        // The hooks may have emptied or reordered the queue: take out this note, wherever it is now.
        if (!unspawnNotes.empty() && unspawnNotes.front() == dunceNote) {
            unspawnNotes.pop_front();
        } else if (auto it = std::find(unspawnNotes.begin(), unspawnNotes.end(), dunceNote);
                   it != unspawnNotes.end()) {
            unspawnNotes.erase(it);
        }
        // A hook may have left a non-note in front, and the loop condition reads the front note
        // without a null check.
        dropNonNotes();
    }
}

void PlayState::resizeAllNotes(double ratio) {
    if (ratio == 1) return;
    if (notes)
        for (const NotePtr& note : notes->members)
            if (note) note->resizeByRatio(ratio);
    for (const NotePtr& note : unspawnNotes)
        if (note) note->resizeByRatio(ratio);
}

} // namespace states
