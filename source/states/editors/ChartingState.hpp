#pragma once

#include "backend/Conductor.hpp"
#include "backend/MusicBeatState.hpp"
#include "backend/Song.hpp"

#include "core/Value.hpp"
#include "flixel/group/FlxGroup.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace flixel {
class FlxObject;
class FlxSprite;
} // namespace flixel
namespace flixel::text {
class FlxText;
}
namespace flixel::util {
class FlxTimer;
}
namespace flixel::sound {
class FlxSound;
}
namespace flixel::addons::ui {
class FlxUITabMenu;
class FlxUICheckBox;
class FlxUIInputText;
class FlxUINumericStepper;
class FlxUIDropDownMenu;
class FlxUISlider;
} // namespace flixel::addons::ui
namespace flixel::ui {
class FlxButton;
}
namespace openfl::events {
class Event;
}
namespace platform {
class SoundBuffer;
}
namespace openfl::net {
class FileReference;
}
namespace objects {
class AttachedSprite;
class HealthIcon;
class Note;
class StrumNote;
} // namespace objects

namespace states::editors {

class AttachedFlxText;

// The chart editor: the chart in PlayState.SONG on a grid of steps, one section at a time with
// a preview of the next, played against the song's instrumental and voices. Notes and events
// are placed with the mouse (or the digit keys in vortex mode), saved through the save dialog,
// and autosaved into the main save whenever the editor is left.
class ChartingState : public backend::MusicBeatState {
  public:
    using CheckBox = core::Ref<flixel::addons::ui::FlxUICheckBox>;
    using InputText = core::Ref<flixel::addons::ui::FlxUIInputText>;
    using Stepper = core::Ref<flixel::addons::ui::FlxUINumericStepper>;
    using DropDown = core::Ref<flixel::addons::ui::FlxUIDropDownMenu>;
    template <class T> using Group = core::Ref<flixel::group::FlxTypedGroup<T>>;

    ChartingState();
    ~ChartingState() override;

    static std::vector<std::string> noteTypeList;
    static int curSec;
    static std::string lastSong;
    static int GRID_SIZE;
    static int quantization;
    static int curQuant;
    static bool vortex;

    bool ignoreWarnings = false;
    std::vector<std::string> curNoteTypes;
    core::Value undos = core::Value::array();
    core::Value redos = core::Value::array();
    std::vector<std::array<std::string, 2>> eventStuff;
    core::Ref<openfl::net::FileReference> _file;

    core::Ref<flixel::addons::ui::FlxUITabMenu> UI_box;
    core::Ref<flixel::text::FlxText> bpmTxt;
    core::Ref<flixel::FlxObject> camPos;
    core::Ref<flixel::FlxSprite> strumLine;
    core::Ref<objects::AttachedSprite> quant;
    Group<objects::StrumNote> strumLineNotes;
    int CAM_OFFSET = 360;
    core::Ref<flixel::FlxSprite> dummyArrow;

    Group<flixel::FlxSprite> curRenderedSustains;
    Group<objects::Note> curRenderedNotes;
    Group<AttachedFlxText> curRenderedNoteType;
    Group<flixel::FlxSprite> nextRenderedSustains;
    Group<objects::Note> nextRenderedNotes;

    core::Ref<flixel::FlxSprite> gridBG;
    core::Ref<flixel::FlxSprite> nextGridBG;

    int curEventSelected = 0;
    int curUndoIndex = 0;
    int curRedoIndex = 0;
    backend::ChartSong _song;
    // A note [time, lane, sustain, type] or an event entry [time, [[name, v1, v2], ...]], the
    // very list the chart holds; null when nothing is selected.
    core::Value curSelectedNote;

    double playbackSpeed = 1.0;
    core::Ref<flixel::sound::FlxSound> vocals;
    core::Ref<objects::HealthIcon> leftIcon;
    core::Ref<objects::HealthIcon> rightIcon;
    InputText value1InputText, value2InputText;
    std::string currentSongName;
    core::Ref<flixel::text::FlxText> zoomTxt;
    std::vector<double> zoomList{0.25, 0.5, 1, 2, 3, 4, 6, 8, 12, 16, 24};
    int curZoom = 2;

    std::vector<InputText> blockPressWhileTypingOn;
    std::vector<Stepper> blockPressWhileTypingOnStepper;
    std::vector<DropDown> blockPressWhileScrolling;

    core::Ref<flixel::FlxSprite> waveformSprite;
    Group<flixel::FlxSprite> gridLayer;
    std::vector<int> quantizations{4, 8, 12, 16, 20, 24, 32, 48, 64, 96, 192};
    std::string text;
    bool mouseQuant = false;

    CheckBox check_mute_inst, check_mute_vocals, check_vortex, check_warnings, playSoundBf, playSoundDad,
        metronome, mouseScrollingQuant, disableAutoScrolling, waveformUseInstrumental, waveformUseVoices;
    InputText UI_songTitle, gameOverCharacterInputText, gameOverSoundInputText, gameOverLoopInputText,
        gameOverEndInputText, noteSkinInputText, noteSplashesInputText, strumTimeInputText;
    DropDown stageDropDown, noteTypeDropDown, eventDropDown;
    core::Ref<flixel::addons::ui::FlxUISlider> sliderRate;
    Stepper stepperBeats, stepperSectionBPM, stepperSusLength, metronomeStepper, metronomeOffsetStepper,
        instVolume, voicesVolume;
    CheckBox check_mustHitSection, check_gfSection, check_changeBPM, check_altAnim;
    int sectionToCopy = 0;
    core::Value notesCopied;
    int currentType = 0;
    core::Ref<flixel::text::FlxText> descText, selectedEventText;

    bool playtesting = false;
    double playtestingTime = 0;
    std::function<void()> playtestingOnComplete;
    double lastConductorPos = 0;
    double colorSine = 0;
    double lastSecBeats = 0, lastSecBeatsNext = 0;
    int columns = 9;
    bool waveformPrinted = true;
    core::Value wavData;
    int lastWaveformHeight = 0;
    core::Ref<flixel::text::FlxText> missingText;
    core::Ref<flixel::util::FlxTimer> missingTextTimer;

    // ---- the screen (ChartingState.cpp) ----
    void create() override;
    void closeSubState() override;
    void destroy() override;
    // The 25 lines of key help under the tab box.
    static std::string keyHelp();

    // ---- grid and time (ChartingStateGrid.cpp) ----
    double sectionStartTime(int add = 0) const;
    // The tempo the chart starts at: its own when the song clock takes it, else the one the clock
    // kept when it refused it. The grid's rows and the section times both count from it.
    double startTempo() const;
    double getSectionBeats(std::optional<int> section = std::nullopt) const;
    double getStrumTime(double y, bool doZoomCalc = true) const;
    double getYfromStrum(double time, bool doZoomCalc = true) const;
    double getYfromStrumNotes(double time, double beats) const;
    int recalculateSteps(double add = 0);
    void strumLineUpdateY();
    void updateZoom();
    void reloadGridLayer();
    void updateGrid();
    core::Ref<objects::Note> setupNoteData(const core::Value& entry, bool isNextSection);
    core::Ref<flixel::FlxSprite> setupSusNote(const objects::Note& note, double beats);
    void updateHeads();
    std::string loadHealthIconFromCharacter(const std::string& character);
    void changeSection(int sec = 0, bool updateMusic = true);
    void resetSection(bool songBeginning = false);
    // The zoom in use (0 for an index off the list).
    double zoom() const;
    // The section record at an index; null when there is none.
    core::Value sectionAt(int index) const;
    core::Value currentSection() const { return sectionAt(curSec); }
    // Where the middle of a grid cell shows on screen: lane -1 is the event column, row counts
    // GRID_SIZE-high rows from the top of the current grid.
    std::pair<double, double> cellOnScreen(int lane, double row) const;
    // A main-save switch (absent: off).
    static bool saveFlagSet(const char* key);

    // ---- editing (ChartingStateEditing.cpp) ----
    void addNote(std::optional<double> strum = std::nullopt, std::optional<int> data = std::nullopt,
                 std::optional<int> type = std::nullopt);
    void doANoteThing(double time, int lane, int type);
    void selectNote(const objects::Note& note);
    void deleteNote(const objects::Note& note);
    void changeNoteSustain(double value);
    void changeEventSelected(int change = 0);
    void clearEvents();
    void addSection(double sectionBeats = 4);
    // A fresh section record at the chart's tempo.
    core::Value newSection(double sectionBeats = 4) const;
    // A section entry that is not a record becomes a fresh section in its place (traced with its
    // index), so every section the editor walks to can be drawn and edited. False when it was fine.
    bool mendSection(int index);
    void mendSections();
    core::Value getNotes() const;
    static int sortByTime(const core::Value& a, const core::Value& b);
    static std::string getEventName(const core::Value& names);
    void undo();
    void redo();

    // ---- per-frame commands (ChartingStateCommands.cpp) ----
    void update(float elapsed) override;

    // ---- files (ChartingStateFiles.cpp) ----
    void saveLevel();
    void saveEvents();
    void autosaveSong();
    void loadJson(const std::string& song);
    void loadSong();
    void generateSong();
    void onSaveComplete(openfl::events::Event& e);
    void onSaveCancel(openfl::events::Event& e);
    void onSaveError(openfl::events::Event& e);
    // The chart's JSON text as the save dialog gets it (tab-indented, trimmed).
    std::string chartText();
    std::string eventsText();

    // ---- tabs (their contents come with the tab builders) ----
    void addSongUI();
    void addSectionUI();
    void addNoteUI();
    void addEventsUI();
    void addChartingUI();
    void addDataUI();
    void updateSectionUI();
    void updateNoteUI();
    void updateWaveform();
    void setAllLabelsOffset(flixel::ui::FlxButton& button, double x, double y);
    void getEvent(const std::string& id, core::Object* sender, const core::Value& data,
                  const core::Value& params) override;
    // Peak rows of a stretch of 16-bit audio: [left, right], each [minimum magnitudes, maxima].
    static core::Value waveformData(const std::shared_ptr<const platform::SoundBuffer>& buffer,
                                    const std::uint8_t* bytes, std::size_t byteCount, double time,
                                    double endTime, double multiply = 1, core::Value array = {},
                                    std::optional<int> steps = std::nullopt);

    // ---- what the tabs offer (ChartingStateTabs.cpp) ----
    // Characters: the text lists' lines, then the files found only in the folders.
    static std::vector<std::string> characterChoices();
    // Stages the same way; never empty.
    static std::vector<std::string> stageChoices();
    // The built-in note types, then the script and property files of the note-type folders.
    static std::vector<std::string> noteTypeChoices();
    // [name, description] of each custom event file, the first of a name winning.
    static std::vector<std::array<std::string, 2>> customEvents();
    // The section tools.
    void copySection();
    void pasteSection(bool withNotes, bool withEvents);
    void clearSection(bool notes, bool events);
    void copyLastSection(int distance);
    void removeSelectedEvent();
    void loadAutosave();
    // The load-error banner ("ERROR WHILE LOADING CHART:\n" + reason) for five seconds.
    void showLoadError(const std::string& reason);

  private:
    // What the song clock holds when the editor opens, then once it has been given the chart's
    // tempo.
    double keptTempo_ = backend::Conductor::bpm;
    void confirmThen(std::function<void()> action);
    static core::Value copyTriples(const core::Value& triples);
    void musicBounds();
    void sectionTurnover();
    void hoverHighlight();
    void leftClick();
    bool keyboardBlocked();
    // Runs the key table; false when the frame ends at once (the editor was left).
    bool keyCommands();
    void snappedStep(bool earlier, bool tweened);
    void playbackRateKeys();
    void updateInfoText();
    void passingNotes(float elapsed);
    void metronomeTick();
    void setMusicTime(double ms);
    void syncVocals();
    void addLabel(const core::Ref<objects::Note>& note, const std::string& text, bool eventLabel,
                  bool lowered);
    void clearRendered();
    void makeGridLayers();
    bool nextSectionFits() const;
    bool untouchedNewChart() const;

    void forEachBand(const std::function<void(flixel::FlxSprite&, int top)>& f);
    // Repaints the rows whose bar changed from `before` to `after`.
    void paintBars(const std::vector<std::pair<int, int>>& before,
                   const std::vector<std::pair<int, int>>& after);

    // The waveform's bands below the first (the waveform sprite), for grids over 4096 px tall.
    std::vector<core::Ref<flixel::FlxSprite>> waveformBands_;
    // The bar drawn on each row, as [first, end) pixel columns.
    std::vector<std::pair<int, int>> drawnBars_;
    bool leaving_ = false;
    // The editor made the chart itself (none was open): such a chart with nothing on it never
    // replaces the autosave.
    bool madeNewChart_ = false;
};

} // namespace states::editors
