/*
 * Builds the chart editor screen, restores audio after a playtest, releases shared note data on
 * exit and registers the class for reflection. create() first settles which chart is edited, then
 * mends and clamps its sections, loads the audio, sets the tempo and lays out the grid, strum
 * line, tab box and text. That order matters, because later steps read the section list, strum
 * line position and box height left by earlier ones. The static section index and song name
 * outlive one instance, so reopening the same song can resume where editing stopped. The chart
 * itself is held in _song and also handed to PlayState when newly made.
 */
#include "states/editors/ChartingState.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Conductor.hpp"
#include "backend/Difficulty.hpp"
#include "backend/DiscordClient.hpp"
#include "backend/NoteTypesConfig.hpp"
#include "backend/Paths.hpp"
#include "backend/QuarvCamera.hpp"
#include "backend/SaveVariables.hpp"
#include "objects/AttachedSprite.hpp"
#include "objects/HealthIcon.hpp"
#include "objects/Note.hpp"
#include "objects/StrumNote.hpp"
#include "states/PlayState.hpp"
#include "states/editors/AttachedFlxText.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxObject.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/addons/ui/FlxUI.hpp"
#include "flixel/addons/ui/FlxUICheckBox.hpp"
#include "flixel/addons/ui/FlxUIDropDownMenu.hpp"
#include "flixel/addons/ui/FlxUIInputText.hpp"
#include "flixel/addons/ui/FlxUINumericStepper.hpp"
#include "flixel/addons/ui/FlxUISlider.hpp"
#include "flixel/addons/ui/FlxUITabMenu.hpp"
#include "flixel/animation/FlxAnimationController.hpp"
#include "flixel/input/mouse/FlxMouse.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/openfl/net/FileReference.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/text/FlxText.hpp"
#include "flixel/util/FlxSave.hpp"
#include "flixel/util/FlxTimer.hpp"

#include "core/Reflect.hpp"
#include "core/StringTools.hpp"

namespace states::editors {

using flixel::FlxG;
using flixel::FlxSprite;
using flixel::util::FlxColor;

// Filled from a function call during static initialisation. Each new editor assigns this list to
// its own curNoteTypes, so entries added here through reflection reach editors built afterwards.
std::vector<std::string> ChartingState::noteTypeList = backend::Song::defaultNoteTypes();
// Static, so it keeps its value when the editor is closed. The next chart may have fewer sections,
// which is why create() clamps it before using it as an index.
int ChartingState::curSec = 0;
// Path form of the song edited last. create() compares it with the current song to decide whether
// to call changeSection().
std::string ChartingState::lastSong;
// Side of one square grid cell in pixels. The layout is derived from it: at 40 the strum line is 9
// * 40 = 360 wide and the eight strum notes start at x = 40, 80 and so on up to 320.
int ChartingState::GRID_SIZE = 40;
int ChartingState::quantization = 16;
int ChartingState::curQuant = 3;
// This initial value lasts only until create() runs, which overwrites it from the "chart_vortex"
// save entry.
bool ChartingState::vortex = false;

namespace {

// Falls back to false while the preferences have not been loaded, so sprites can be built without
// a null check at each use.
bool antialiasing() {
    return backend::ClientPrefs::data && backend::ClientPrefs::data->antialiasing;
}

} // namespace

// Fills the event table as pairs of name and help text, in the order the reflected eventStuff
// property returns them. The line breaks inside the descriptions are part of the text. wavData
// starts as [[[0], [0]], [[0], [0]]], so code that indexes two levels deep finds an array holding
// a zero even before a waveform has been computed.
ChartingState::ChartingState()
    : eventStuff{
          {"", "Nothing. Yep, that's right."},
          {"Vornhall Spotlight", "Used in Vorn Hal,\nValue 1: 0/1 = ON/OFF,\n2 = Target Dad\n3 = Target BF"},
          {"Hey!", "Plays the \"Hey!\" animation from Tindlewop,\nValue 1: BF = Only Boyfriend, GF = Only "
                   "Girlfriend,\nSomething else = Both.\nValue 2: Custom animation duration,\nleave it blank for 0.6s"},
          {"Set GF Speed", "Sets GF head bopping speed,\nValue 1: 1 = Normal speed,\n2 = 1/2 speed, 4 = 1/4 speed "
                           "etc.\nUsed on Glissom during the beatbox parts.\n\nWarning: Value must be integer!"},
          {"Korvath Glow",
           "Exclusive to Week 3\nValue 1: 0/1/2 = OFF/ON/Reset Gradient\n \nNo, i won't add it to other weeks."},
          {"Kill Grollkin", "Better not use it if you're not on Glaven Drosk's songs, he would cry :("},
          {"Add Camera Zoom", "Used on DORRA on that one \"hard\" part\nValue 1: Camera zoom add (Default: "
                              "0.015)\nValue 2: UI zoom add (Default: 0.03)\nLeave the values blank if you want to "
                              "use Default."},
          {"BG Freaks Expression", "Should be used only in \"acrell\" Stage!"},
          {"Trigger BG Ghouls", "Should be used only in \"acrellEvil\" Stage!"},
          {"Play Animation", "Plays an animation on a Character,\nonce the animation is completed,\nthe animation "
                             "changes to Idle\n\nValue 1: Animation to play.\nValue 2: Character (Dad, BF, GF)"},
          {"Camera Follow Pos", "Value 1: X\nValue 2: Y\n\nThe camera won't change the follow point\nafter using "
                                "this, for getting it back\nto normal, leave both values blank."},
          {"Alt Idle Animation", "Sets a specified suffix after the idle animation name.\nYou can use this to "
                                 "trigger 'idle-alt' if you set\nValue 2 to -alt\n\nValue 1: Character to set (Dad, "
                                 "BF or GF)\nValue 2: New suffix (Leave it blank to disable)"},
          {"Screen Shake", "Value 1: Camera shake\nValue 2: HUD shake\n\nEvery value works as the following "
                           "example: \"1, 0.05\".\nThe first number (1) is the duration.\nThe second number (0.05) "
                           "is the intensity."},
          {"Change Character", "Value 1: Character to change (Dad, BF, GF)\nValue 2: New character's name"},
          {"Change Scroll Speed",
           "Value 1: Scroll Speed Multiplier (1 is default)\nValue 2: Time it takes to change fully in seconds."},
          {"Set Property", "Value 1: Variable name\nValue 2: New value"},
          {"Play Sound", "Value 1: Sound file name\nValue 2: Volume (Default: 1), ranges from 0 to 1"},
      },
      wavData(core::Value::array({core::Value::array({core::Value::array({0}), core::Value::array({0})}),
                                  core::Value::array({core::Value::array({0}), core::Value::array({0})})})) {
    curNoteTypes = noteTypeList;
}

// Defaulted here and not in the header, so the members are destroyed in a place where the included
// headers give their full types.
ChartingState::~ChartingState() = default;

// The checks run left to right and stop at the first failure: a null save or save data that is not
// an object gives false without looking up the key. The test is for truthiness, so a stored false
// also reads as not set.
bool ChartingState::saveFlagSet(const char* key) {
    return FlxG::save && FlxG::save->data.isObject() && FlxG::save->data.get(key).truthy();
}

// Returns display text only; editing it changes no key binding. create() splits it at each
// newline, so a "\n\t\n" separator becomes a line holding just a tab, which shows as a blank row
// between two entries.
std::string ChartingState::keyHelp() {
    return "W/S or Mouse Wheel - Change Conductor's strum time\n\t\nA/D - Go to the previous/next "
           "section\n\t\n"
           "Left/Right - Change Snap\n\t\nUp/Down - Change Conductor's Strum Time with Snapping\n"
           "Left Bracket / Right Bracket - Change Song Playback Rate (SHIFT to go Faster)\n\t\n"
           "ALT + Left Bracket / Right Bracket - Reset Song Playback Rate\n"
           "Hold Shift to move 4x faster\n\t\nHold Control and click on an arrow to select it\n\t\n"
           "Z/X - Zoom in/out\n\t\n\n\t\nEsc - Test your chart inside Chart Editor\n\t\nEnter - Play your "
           "chart\n\t\n"
           "Q/E - Decrease/Increase Note Sustain Length\n\t\nSpace - Stop/Resume song";
}

void ChartingState::create() {
    // 1. The chart: the one being played, or a new one.
    if (PlayState::SONG.exists()) {
        _song = PlayState::SONG;
    } else {
        backend::Difficulty::resetList();
        // Starter chart for when PlayState has none. The notes array is empty, so the chart has no
        // section until the addSection() call below.
        _song = backend::ChartSong(core::Value::object({{"song", "Test"},
                                                        {"notes", core::Value::array()},
                                                        {"events", core::Value::array()},
                                                        {"bpm", 150.0},
                                                        {"needsVoices", true},
                                                        {"player1", "bf"},
                                                        {"player2", "dad"},
                                                        {"gfVersion", "gf"},
                                                        {"speed", 1},
                                                        {"stage", "stage"}}));
        // Done before the chart is assigned to PlayState::SONG, so that PlayState receives a chart
        // which already has its first section.
        addSection();
        PlayState::SONG = _song;
        madeNewChart_ = true;
    }

    backend::DiscordClient::changePresence("Hacker man >:D");

    // Both switches are read again from the save each time the editor opens, so a value left in
    // the static vortex by an earlier editor does not carry over.
    vortex = saveFlagSet("chart_vortex");
    ignoreWarnings = saveFlagSet("ignoreWarnings");

    auto bg = core::make<FlxSprite>();
    bg->loadGraphic(backend::Paths::image("menuDesat"));
    bg->antialiasing = antialiasing();
    // A scroll factor of zero pins the backdrop to the screen while the camera moves along the
    // grid. The screen texts and the tab box below use the same setting, whereas the icons and
    // strum notes use 1 to travel with the grid.
    bg->scrollFactor->set(0, 0);
    bg->set_color(FlxColor(0xFF222222u));
    add(bg);

    // Sprites are drawn in the order they are added, so the grid layer must go in before the
    // waveform, icons and strum line or it would cover them.
    gridLayer = core::make<flixel::group::FlxTypedGroup<FlxSprite>>();
    add(gridLayer);

    // A transparent 1 by 1 placeholder that fixes the waveform's place in the draw order. It
    // starts one cell in, at x = 40, which lines it up with the first strum note column.
    waveformSprite = core::make<FlxSprite>(GRID_SIZE, 0);
    waveformSprite->makeGraphic(1, 1, FlxColor(0x00FFFFFFu));
    add(waveformSprite);

    auto eventIcon = core::make<FlxSprite>(-GRID_SIZE - 5, -90);
    eventIcon->loadGraphic(backend::Paths::image("eventArrow"));
    eventIcon->antialiasing = antialiasing();
    leftIcon = core::make<objects::HealthIcon>("bf");
    rightIcon = core::make<objects::HealthIcon>("dad");
    eventIcon->scrollFactor->set(1, 1);
    leftIcon->scrollFactor->set(1, 1);
    rightIcon->scrollFactor->set(1, 1);
    eventIcon->setGraphicSize(30, 30);
    eventIcon->updateHitbox();
    // A width of 0 makes setGraphicSize derive it from the 45 pixel height, keeping the icon's
    // proportions. updateHitbox() must follow, since scaling alone leaves the hitbox and offset at
    // the old size.
    leftIcon->setGraphicSize(0, 45);
    leftIcon->updateHitbox();
    rightIcon->setGraphicSize(0, 45);
    rightIcon->updateHitbox();
    add(eventIcon);
    add(leftIcon);
    add(rightIcon);
    // The strum notes form two groups of four, starting at x = 40 and x = 200. With 40 pixel cells
    // the icons land at x = 50 and 40 * 5.2 = 208, near the left edge of each group, and the
    // negative y lifts them above the top of the grid.
    leftIcon->setPosition(GRID_SIZE + 10, -100);
    rightIcon->setPosition(GRID_SIZE * 5.2, -100);

    // The groups are created here, ahead of the loading and grid calls, but are added to the state
    // only near the end of create(). That late add places the notes and sustains above the grid,
    // strum line and tab box in draw order.
    curRenderedSustains = core::make<flixel::group::FlxTypedGroup<FlxSprite>>();
    curRenderedNotes = core::make<flixel::group::FlxTypedGroup<objects::Note>>();
    curRenderedNoteType = core::make<flixel::group::FlxTypedGroup<AttachedFlxText>>();
    nextRenderedSustains = core::make<flixel::group::FlxTypedGroup<FlxSprite>>();
    nextRenderedNotes = core::make<flixel::group::FlxTypedGroup<objects::Note>>();

    if (FlxG::mouse) FlxG::mouse->show();

    // A section that is not a record could be neither drawn nor edited; it is mended once here so
    // that everything after can rely on sections being records.
    mendSections();
    // A chart without a song name yields an empty string here instead of failing. The result is
    // what gets compared with lastSong further down.
    currentSongName = backend::Paths::formatToSongPath(_song.song().value_or(""));
    // Clamped before the audio is placed, so a shorter chart than last time starts on its last
    // section rather than past its end.
    if (curSec >= _song.sectionCount()) curSec = std::max(0, _song.sectionCount() - 1);
    // Runs after the section index has been clamped. On a chart with no sections the index is 0 at
    // this point, and the check below then supplies that section.
    loadSong();
    // A chart with no section at all gets one before anything reads section 0.
    if (_song.sectionCount() == 0) addSection();
    reloadGridLayer();

    // A chart that gives no tempo keeps whatever the Conductor already had. The tempo is set
    // before the chart's tempo changes are mapped, and keptTempo_ records the value chosen here.
    backend::Conductor::bpm = _song.bpm().value_or(backend::Conductor::bpm);
    keptTempo_ = backend::Conductor::bpm;
    backend::Conductor::mapBPMChanges(_song);
    // Clamped again because loading and the added section came after the first check. With 5
    // sections an index of 7 becomes 4, and the max() stops an empty chart from producing -1.
    if (curSec >= _song.sectionCount()) curSec = std::max(0, _song.sectionCount() - 1);

    bpmTxt = core::make<flixel::text::FlxText>(1000, 50, 0, "", 16);
    bpmTxt->scrollFactor->set(0, 0);
    add(bpmTxt);

    strumLine = core::make<FlxSprite>(0, 50);
    // Nine cells wide: one for the leftmost column plus eight for the strum notes. The notes, the
    // camera point and the quant marker all take their position from this sprite, so it has to
    // exist before them.
    strumLine->makeGraphic(static_cast<int>(GRID_SIZE * 9), 4);
    add(strumLine);

    quant = core::make<objects::AttachedSprite>("chart_quant", "chart_quant");
    // A frame rate of 0 with looping off leaves the animation standing on one frame instead of
    // running through them.
    quant->animation()->addByPrefix("q", "chart_quant", 0, false);
    quant->animation()->play("q", true, false, 0);
    quant->sprTracker = strumLine;
    quant->xAdd = -32;
    quant->yAdd = 8;
    add(quant);

    strumLineNotes = core::make<flixel::group::FlxTypedGroup<objects::StrumNote>>();
    for (int i = 0; i < 8; ++i) {
        // The i + 1 leaves the leftmost column free, and i % 4 repeats the four directions for the
        // second group. For example, i = 5 gives x = 240 and direction 1.
        auto note = core::make<objects::StrumNote>(GRID_SIZE * (i + 1), strumLine->y, i % 4, 0);
        note->setGraphicSize(GRID_SIZE, GRID_SIZE);
        note->updateHitbox();
        note->playAnim("static", true);
        strumLineNotes->add(note);
        note->scrollFactor->set(1, 1);
    }
    add(strumLineNotes);

    camPos = core::make<flixel::FlxObject>(0, 0, 1, 1);
    // Starts level with the strum line and CAM_OFFSET to its right, so this has to come after the
    // strum line is placed.
    camPos->setPosition(strumLine->x + CAM_OFFSET, strumLine->y);

    dummyArrow = core::make<FlxSprite>();
    // Exactly one grid cell in size, 40 by 40 with the default GRID_SIZE.
    dummyArrow->makeGraphic(GRID_SIZE, GRID_SIZE);
    dummyArrow->antialiasing = antialiasing();
    add(dummyArrow);

    UI_box = core::make<flixel::addons::ui::FlxUITabMenu>(
        nullptr,
        std::vector<flixel::addons::ui::FlxUITabMenu::Tab>{{"Song", "Song"},
                                                           {"Section", "Section"},
                                                           {"Note", "Note"},
                                                           {"Events", "Events"},
                                                           {"Charting", "Charting"},
                                                           {"Data", "Data"}},
        true);
    // Must be sized and positioned before the help text is laid out, because each help line takes
    // its x, y and starting height from this box.
    UI_box->resize(300, 400);
    UI_box->setPosition(640 + GRID_SIZE / 2, 25);
    UI_box->scrollFactor->set(0, 0);

    text = keyHelp();
    const auto lines = core::StringTools::split(text, "\n");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        auto line =
            core::make<flixel::text::FlxText>(UI_box->x, UI_box->y + UI_box->get_height() + 8, 0, lines[i], 16);
        // Rows are 12 pixels apart, counted from 8 pixels below the box: row 0 gets no shift and
        // row 3 moves down 36. The cast avoids mixing the unsigned index into the coordinate
        // arithmetic.
        line->y += static_cast<double>(i) * 12;
        // Replaces the size of 16 given at construction, so the help text is drawn at 14.
        line->setFormat(backend::Paths::font("vcr.ttf"), 14, FlxColor::WHITE,
                        flixel::text::FlxTextAlign::LEFT);
        line->scrollFactor->set(0, 0);
        add(line);
    }
    // Added after the help lines so that the box is drawn over them wherever they overlap.
    add(UI_box);

    // The tab contents are built after the song, tempo and sections are settled, and before the
    // heads, waveform and grid are refreshed.
    addSongUI();
    addSectionUI();
    addNoteUI();
    addEventsUI();
    addChartingUI();
    addDataUI();
    updateHeads();
    updateWaveform();

    add(curRenderedSustains);
    add(curRenderedNotes);
    add(curRenderedNoteType);
    add(nextRenderedSustains);
    add(nextRenderedNotes);

    // Reopening the same song skips this call and keeps the clamped section from last time.
    // lastSong is updated only after the comparison; setting it first would make the two names
    // equal every time.
    if (lastSong != currentSongName) changeSection();
    lastSong = currentSongName;

    zoomTxt = core::make<flixel::text::FlxText>(10, 10, 0, "Zoom: 1 / 1", 16);
    zoomTxt->scrollFactor->set(0, 0);
    add(zoomTxt);

    // Comes last among the editor's own steps, when the note groups have been added and the
    // section index is final.
    updateGrid();
    backend::MusicBeatState::create();
}

// On return from a playtest, puts the music and vocals back to the moment stored in
// playtestingTime and leaves them paused. Outside a playtest it goes straight to the base class,
// which does the actual closing in both cases.
void ChartingState::closeSubState() {
    if (playtesting) {
        // Borrowed pointer, null when there is no sound system or no music; the block below is
        // then skipped while the vocals are still handled.
        auto* music = FlxG::sound ? FlxG::sound->music.get() : nullptr;
        // Picks the volume from the editor controls. A stepper at 0.6 gives 0.6, a missing stepper
        // keeps the sound's current volume, and a ticked mute box forces 0 in either case.
        auto volumeOf = [](const Stepper& stepper, const CheckBox& mute, double current) {
            double v = stepper ? stepper->get_value() : current;
            if (mute && mute->get_checked()) v = 0;
            return v;
        };
        if (music) {
            music->pause();
            music->set_time(playtestingTime);
            // Puts back the end-of-song callback held in playtestingOnComplete, replacing
            // whichever one the music carries at this point. The vocals have no callback to
            // restore here.
            music->onComplete = playtestingOnComplete;
            music->set_volume(volumeOf(instVolume, check_mute_inst, music->get_volume()));
        }
        if (vocals) {
            vocals->pause();
            vocals->set_time(playtestingTime);
            vocals->set_volume(volumeOf(voicesVolume, check_mute_vocals, vocals->get_volume()));
        }
    }
    backend::MusicBeatState::closeSubState();
}

// The shader table and note type data are not members of this instance, so destroying the state
// would not clear them. Cancelling the timer keeps its callback from running after the state is
// gone. The base class is torn down last, once this cleanup is finished.
void ChartingState::destroy() {
    objects::Note::globalRgbShaders.clear();
    backend::NoteTypesConfig::clearNoteTypesData();
    if (missingTextTimer) missingTextTimer->cancel();
    backend::MusicBeatState::destroy();
}

} // namespace states::editors

using states::editors::ChartingState;

// Members are looked up by the strings given here, so renaming a C++ member must leave its string
// alone or lookups by the old name will fail. Static members go through staticField and per-editor
// ones through field. madeNewChart_ and keptTempo_ are not registered, so they cannot be reached
// by name.
REFLECT(ChartingState, "states.editors.ChartingState", backend::MusicBeatState)
    .ctor<>()
    .staticField("noteTypeList", &ChartingState::noteTypeList)
    .staticField("curSec", &ChartingState::curSec)
    .staticField("lastSong", &ChartingState::lastSong)
    .staticField("GRID_SIZE", &ChartingState::GRID_SIZE)
    .staticField("quantization", &ChartingState::quantization)
    .staticField("curQuant", &ChartingState::curQuant)
    .staticField("vortex", &ChartingState::vortex)
    .field("ignoreWarnings", &ChartingState::ignoreWarnings)
    .field("curNoteTypes", &ChartingState::curNoteTypes)
    .field("undos", &ChartingState::undos)
    .field("redos", &ChartingState::redos)
    .field("UI_box", &ChartingState::UI_box)
    .field("bpmTxt", &ChartingState::bpmTxt)
    .field("camPos", &ChartingState::camPos)
    .field("strumLine", &ChartingState::strumLine)
    .field("quant", &ChartingState::quant)
    .field("strumLineNotes", &ChartingState::strumLineNotes)
    .field("CAM_OFFSET", &ChartingState::CAM_OFFSET)
    .field("dummyArrow", &ChartingState::dummyArrow)
    .field("curRenderedSustains", &ChartingState::curRenderedSustains)
    .field("curRenderedNotes", &ChartingState::curRenderedNotes)
    .field("curRenderedNoteType", &ChartingState::curRenderedNoteType)
    .field("nextRenderedSustains", &ChartingState::nextRenderedSustains)
    .field("nextRenderedNotes", &ChartingState::nextRenderedNotes)
    .field("gridBG", &ChartingState::gridBG)
    .field("nextGridBG", &ChartingState::nextGridBG)
    .field("curEventSelected", &ChartingState::curEventSelected)
    .field("curUndoIndex", &ChartingState::curUndoIndex)
    .field("curRedoIndex", &ChartingState::curRedoIndex)
    .field("_song", &ChartingState::_song)
    .field("curSelectedNote", &ChartingState::curSelectedNote)
    .field("playbackSpeed", &ChartingState::playbackSpeed)
    .field("vocals", &ChartingState::vocals)
    .field("leftIcon", &ChartingState::leftIcon)
    .field("rightIcon", &ChartingState::rightIcon)
    .field("currentSongName", &ChartingState::currentSongName)
    .field("zoomTxt", &ChartingState::zoomTxt)
    .field("zoomList", &ChartingState::zoomList)
    .field("curZoom", &ChartingState::curZoom)
    .field("waveformSprite", &ChartingState::waveformSprite)
    .field("gridLayer", &ChartingState::gridLayer)
    .field("quantizations", &ChartingState::quantizations)
    .field("text", &ChartingState::text)
    .field("mouseQuant", &ChartingState::mouseQuant)
    .field("sectionToCopy", &ChartingState::sectionToCopy)
    .field("notesCopied", &ChartingState::notesCopied)
    .field("currentType", &ChartingState::currentType)
    .field("playtesting", &ChartingState::playtesting)
    .field("playtestingTime", &ChartingState::playtestingTime)
    .field("lastConductorPos", &ChartingState::lastConductorPos)
    .field("colorSine", &ChartingState::colorSine)
    .field("lastSecBeats", &ChartingState::lastSecBeats)
    .field("lastSecBeatsNext", &ChartingState::lastSecBeatsNext)
    .field("columns", &ChartingState::columns)
    .field("waveformPrinted", &ChartingState::waveformPrinted)
    .field("wavData", &ChartingState::wavData)
    .field("lastWaveformHeight", &ChartingState::lastWaveformHeight)
    .field("missingText", &ChartingState::missingText)
    .field("missingTextTimer", &ChartingState::missingTextTimer)
    .field("_file", &ChartingState::_file)
    .property("eventStuff",
              [](ChartingState& s) {
                  // Builds a fresh array on each read, with every event as a two-element [name,
                  // description] array. Changing the returned array therefore does not alter the
                  // editor's own event table, and no setter is supplied.
                  core::Value out = core::Value::array();
                  for (const auto& [name, description] : s.eventStuff)
                      out.push(core::Value::array({name, description}));
                  return out;
              })
    .field("blockPressWhileTypingOn", &ChartingState::blockPressWhileTypingOn)
    .field("blockPressWhileTypingOnStepper", &ChartingState::blockPressWhileTypingOnStepper)
    .field("blockPressWhileScrolling", &ChartingState::blockPressWhileScrolling)
    .field("playtestingOnComplete", &ChartingState::playtestingOnComplete)
    .field("UI_songTitle", &ChartingState::UI_songTitle)
    .field("stageDropDown", &ChartingState::stageDropDown)
    .field("check_mustHitSection", &ChartingState::check_mustHitSection)
    .field("check_gfSection", &ChartingState::check_gfSection)
    .field("check_changeBPM", &ChartingState::check_changeBPM)
    .field("check_altAnim", &ChartingState::check_altAnim)
    .field("stepperBeats", &ChartingState::stepperBeats)
    .field("stepperSectionBPM", &ChartingState::stepperSectionBPM)
    .field("stepperSusLength", &ChartingState::stepperSusLength)
    .field("strumTimeInputText", &ChartingState::strumTimeInputText)
    .field("noteTypeDropDown", &ChartingState::noteTypeDropDown)
    .field("eventDropDown", &ChartingState::eventDropDown)
    .field("value1InputText", &ChartingState::value1InputText)
    .field("value2InputText", &ChartingState::value2InputText)
    .field("descText", &ChartingState::descText)
    .field("selectedEventText", &ChartingState::selectedEventText)
    .field("sliderRate", &ChartingState::sliderRate)
    .field("metronome", &ChartingState::metronome)
    .field("metronomeStepper", &ChartingState::metronomeStepper)
    .field("metronomeOffsetStepper", &ChartingState::metronomeOffsetStepper)
    .field("instVolume", &ChartingState::instVolume)
    .field("voicesVolume", &ChartingState::voicesVolume)
    .field("check_mute_inst", &ChartingState::check_mute_inst)
    .field("check_mute_vocals", &ChartingState::check_mute_vocals)
    .field("check_vortex", &ChartingState::check_vortex)
    .field("check_warnings", &ChartingState::check_warnings)
    .field("playSoundBf", &ChartingState::playSoundBf)
    .field("playSoundDad", &ChartingState::playSoundDad)
    .field("mouseScrollingQuant", &ChartingState::mouseScrollingQuant)
    .field("disableAutoScrolling", &ChartingState::disableAutoScrolling)
    .field("waveformUseInstrumental", &ChartingState::waveformUseInstrumental)
    .field("waveformUseVoices", &ChartingState::waveformUseVoices)
    .field("gameOverCharacterInputText", &ChartingState::gameOverCharacterInputText)
    .field("gameOverSoundInputText", &ChartingState::gameOverSoundInputText)
    .field("gameOverLoopInputText", &ChartingState::gameOverLoopInputText)
    .field("gameOverEndInputText", &ChartingState::gameOverEndInputText)
    .field("noteSkinInputText", &ChartingState::noteSkinInputText)
    .field("noteSplashesInputText", &ChartingState::noteSplashesInputText)
    .method("sectionStartTime",
            [](ChartingState& s, core::Args args) {
                return core::Value(s.sectionStartTime(core::detail::argAt(args, 0).toInt()));
            })
    .method("getSectionBeats",
            [](ChartingState& s, core::Args args) {
                // Null is turned into an empty optional instead of a number, so that
                // getSectionBeats() can tell "no section given" apart from section 0.
                const core::Value& sec = core::detail::argAt(args, 0);
                return core::Value(
                    s.getSectionBeats(sec.isNull() ? std::nullopt : std::optional<int>(sec.toInt())));
            })
    .method("changeSection",
            [](ChartingState& s, core::Args args) {
                // A null second argument counts as true, so a caller has to pass an explicit falsy
                // value to turn this flag off.
                const core::Value& music = core::detail::argAt(args, 1);
                s.changeSection(core::detail::argAt(args, 0).toInt(), music.isNull() || music.truthy());
            })
    .method("updateGrid", &ChartingState::updateGrid)
    .method("reloadGridLayer", &ChartingState::reloadGridLayer)
    .method("updateHeads", &ChartingState::updateHeads)
    .method("updateZoom", &ChartingState::updateZoom)
    .method("addSection",
            [](ChartingState& s, core::Args args) {
                // Null means 4 beats, while any other value is converted to a float. Passing 3
                // therefore asks for a section of 3 beats.
                const core::Value& beats = core::detail::argAt(args, 0);
                s.addSection(beats.isNull() ? 4 : beats.toFloat());
            })
    .method("changeNoteSustain", &ChartingState::changeNoteSustain)
    .method("clearEvents", &ChartingState::clearEvents)
    .method("autosaveSong", &ChartingState::autosaveSong)
    .method("saveLevel", &ChartingState::saveLevel)
    .method("saveEvents", &ChartingState::saveEvents)
    .method("loadJson", &ChartingState::loadJson)
    .method("loadSong", &ChartingState::loadSong)
    .method("updateSectionUI", &ChartingState::updateSectionUI)
    .method("updateNoteUI", &ChartingState::updateNoteUI)
    .method("updateWaveform", &ChartingState::updateWaveform)
    .method("undo", &ChartingState::undo)
    .method("redo", &ChartingState::redo);
