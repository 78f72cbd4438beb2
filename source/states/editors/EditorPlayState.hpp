#pragma once

#include "backend/MusicBeatSubstate.hpp"
#include "backend/Paths.hpp"
#include "backend/Rating.hpp"

#include "core/SharedList.hpp"
#include "flixel/group/FlxGroup.hpp"

#include <array>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace flixel {
class FlxSprite;
}
namespace flixel::sound {
class FlxSound;
}
namespace flixel::text {
class FlxText;
}
namespace flixel::util {
class FlxTimer;
}
namespace openfl::events {
class KeyboardEvent;
}
namespace objects {
class Note;
class NoteSplash;
class StrumNote;
} // namespace objects

namespace states::editors {

// The chart editor's test play: the chart in PlayState.SONG played over the editor from the
// editor's time, notes only. The player's lanes are judged from the keyboard or a pad, the
// opponent's hit themselves; back or Escape (or the end of the music) closes it into the editor.
//
// EditorPlayState.cpp holds the set-up, the frame, keys, hits and the end; the judgement, pop-ups,
// score line and splashes are in EditorPlayStateScore.cpp.
class EditorPlayState : public backend::MusicBeatSubstate {
  public:
    using NotePtr = core::Ref<objects::Note>;
    using NoteGroup = flixel::group::FlxTypedGroup<objects::Note>;
    using StrumGroup = flixel::group::FlxTypedGroup<objects::StrumNote>;

    explicit EditorPlayState(double playbackRate = 1);
    ~EditorPlayState() override;

    core::Ref<flixel::util::FlxTimer> finishTimer;
    double noteKillOffset = 350;
    double spawnTime = 2000;
    bool startingSong = true;
    double playbackRate = 1;
    core::Ref<flixel::sound::FlxSound> vocals;
    core::Ref<flixel::sound::FlxSound> inst;
    core::Ref<NoteGroup> notes;
    // Sorted by strum time once; spawning reads it from nextUnspawned on, so nothing is erased
    // from its front. Only the part from nextUnspawned on is still waiting.
    std::vector<NotePtr> unspawnNotes;
    std::size_t nextUnspawned = 0;
    std::vector<core::Ref<backend::Rating>> ratingsData = backend::Rating::loadDefault();
    core::Ref<StrumGroup> strumLineNotes;
    core::Ref<StrumGroup> opponentStrums;
    core::Ref<StrumGroup> playerStrums;
    core::Ref<flixel::group::FlxTypedGroup<objects::NoteSplash>> grpNoteSplashes;
    int combo = 0;
    core::Ref<flixel::FlxSprite> lastRating;
    core::Ref<flixel::FlxSprite> lastCombo;
    std::vector<core::Ref<flixel::FlxSprite>> lastScore;
    // In the play state's form, so a key event finds its lane without converting the list.
    core::SharedList<std::string> keysArray = {"note_left", "note_down", "note_up", "note_right"};
    int songHits = 0;
    int songMisses = 0;
    double songLength = 0;
    double songSpeed = 1;
    int totalPlayed = 0;
    double totalNotesHit = 0;
    double ratingPercent = 0;
    std::string ratingFC;
    bool showCombo = false;
    bool showComboNum = true;
    bool showRating = true;
    double startOffset = 0;
    double startPos = 0;
    double timerToStart = 0;
    core::Ref<flixel::text::FlxText> scoreTxt;
    core::Ref<flixel::text::FlxText> dataTxt;
    bool guitarHeroSustains = false;
    int lastStepHit = -1;
    int lastBeatHit = -1;

    // The notes still waiting to spawn, first to last.
    std::size_t unspawnedCount() const { return unspawnNotes.size() - nextUnspawned; }

    void create() override;
    void update(float elapsed) override;
    void stepHit() override;
    void beatHit() override;
    void sectionHit() override;
    void destroy() override;

    void generateSong(const std::string& songName = "");
    void generateStaticArrows(int player);
    void startSong();
    void onKeyPress(openfl::events::KeyboardEvent& event);
    void onKeyRelease(openfl::events::KeyboardEvent& event);
    void keyPressed(int key);
    void keyReleased(int key);
    void keysCheck();
    void goodNoteHit(objects::Note* note);
    void opponentNoteHit(objects::Note* note);
    void noteMiss(objects::Note* daNote);
    void invalidateNote(objects::Note* note);
    void resyncVocals();
    void finishSong();
    void endSong();

    // ---- judgement and score (EditorPlayStateScore.cpp)
    void popUpScore(objects::Note* note);
    void cachePopUpScore();
    void RecalculateRating(bool badHit = false);
    void fullComboUpdate();
    void updateScore(bool miss = false);
    void spawnNoteSplash(double x, double y, int data, objects::Note* note);
    void spawnNoteSplashOnNote(objects::Note* note);

  private:
    void spawnNotes();
    void updateNotes();
    void updateDataText();
    // The receptor of a lane, or none.
    static objects::StrumNote* strumAt(const StrumGroup* group, int lane);
    // A pop-up sprite of the image, centred on the screen.
    core::Ref<flixel::FlxSprite> popUpSprite(const std::string& image);
    // Puts a pop-up in the display list just behind the receptors.
    void insertPopUp(const core::Ref<flixel::FlxSprite>& sprite);
    // Takes a pop-up out of the display list and destroys it.
    void discardPopUp(flixel::FlxSprite* sprite);
    // What the instrumental falls back to: the editor's own (silent) track when the song has none.
    backend::Paths::Sound fallbackInstrumental() const;

    backend::Paths::Sound hitsound_;
    // Loaded once; the pop-ups of every hit share them.
    std::vector<core::Ref<flixel::graphics::FlxGraphic>> popUpImages_;
    int keyDownListener_ = -1;
    int keyUpListener_ = -1;
    bool listening_ = false;
    bool closing_ = false;
    // Song time (ms) at which the live notes' hit windows were last worked out.
    double hitWindowsCheckedAt_ = -std::numeric_limits<double>::infinity();
    // What the data line shows now; it is rebuilt only when one of them changes.
    struct {
        double time = -1, length = -1;
        int section = -1, beat = -1, step = -1;
    } shown_;
};

} // namespace states::editors
