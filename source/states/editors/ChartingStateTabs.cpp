// The six tabs of the chart editor's tab box and the dispatcher their boxes, steppers and texts
// report to. Check boxes are told apart by their label, steppers by their name and texts by
// which field holds them, so those labels and names are what the code switches on.
#include "states/editors/ChartingState.hpp"

#include "backend/Conductor.hpp"
#include "backend/Mods.hpp"
#include "backend/Paths.hpp"
#include "states/PlayState.hpp"
#include "substates/Prompt.hpp"

#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxObject.hpp"
#include "flixel/addons/ui/FlxUI.hpp"
#include "flixel/addons/ui/FlxUIButton.hpp"
#include "flixel/addons/ui/FlxUICheckBox.hpp"
#include "flixel/addons/ui/FlxUIDropDownMenu.hpp"
#include "flixel/addons/ui/FlxUIInputText.hpp"
#include "flixel/addons/ui/FlxUINumericStepper.hpp"
#include "flixel/addons/ui/FlxUISlider.hpp"
#include "flixel/addons/ui/FlxUITabMenu.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/ContentRoot.hpp"
#include "flixel/system/frontEnds/LogFrontEnd.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/text/FlxText.hpp"
#include "flixel/util/FlxSave.hpp"

#include "core/FileSystem.hpp"
#include "core/Std.hpp"
#include "core/StringTools.hpp"
#include "core/Trace.hpp"

#include <algorithm>
#include <cmath>

namespace states::editors {

using flixel::FlxG;
using flixel::addons::ui::FlxUI;
using flixel::addons::ui::FlxUIButton;
using flixel::addons::ui::FlxUICheckBox;
using flixel::addons::ui::FlxUIDropDownMenu;
using flixel::addons::ui::FlxUIInputText;
using flixel::addons::ui::FlxUINumericStepper;
using flixel::text::FlxText;
using flixel::util::FlxColor;

namespace {

// Null when there is no sound front end or no music loaded, so callers test the result before they
// read or set a volume.
flixel::sound::FlxSound* music() {
    return FlxG::sound ? FlxG::sound->music.get() : nullptr;
}

// A field width of 0 lets the text size itself to its content, so a caption needs no width of its
// own.
core::Ref<FlxText> caption(double x, double y, const std::string& text) {
    return core::make<FlxText>(x, y, 0, text);
}

// The header names the song's own value even when the list does not offer it.
void showChoice(FlxUIDropDownMenu& menu, const std::string& value) {
    menu.set_selectedLabel(value);
    // A label the list lacks cannot become the selected one, so the selected label is read back
    // and, when it differs, the header text alone is written. The list and its selection stay as
    // they were.
    if (menu.get_selectedLabel() != value && menu.header) menu.header->set_text(value);
}

// The click handler is stored in the button and runs long after the function that built the tab
// has returned. Handlers passed here must therefore capture by value, or capture `this`, and not
// locals by reference.
core::Ref<FlxUIButton> button(double x, double y, const std::string& label, std::function<void()> onClick) {
    return core::make<FlxUIButton>(x, y, label, std::move(onClick));
}

void paintRed(FlxUIButton& b) {
    b.set_color(FlxColor(0xFFFF0000u));
    if (b.label) b.label->set_color(FlxColor::WHITE);
}

// File system calls in these tabs take their path through here, because the paths built below
// ("mods/...", "assets/...") are relative to the content root and not to the working directory.
std::string resolved(const std::string& path) {
    return flixel::system::ContentRoot::resolve(path);
}

bool folderExists(const std::string& path) {
    return core::FileSystem::isDirectory(resolved(path));
}

// A missing folder gives an empty list, so callers can loop over optional mod folders without
// testing each one first.
std::vector<std::string> listing(const std::string& folder) {
    return folderExists(folder) ? core::FileSystem::readDirectory(resolved(folder))
                                : std::vector<std::string>{};
}

bool endsWith(const std::string& s, const std::string& suffix) {
    // The size test has to come first: both sizes are unsigned, so with a suffix longer than the
    // text the subtraction would wrap to a huge position.
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool contains(const std::vector<std::string>& list, const std::string& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

// The ".json" files of the folders, in folder order, added to `list` once each; `seen` holds the
// names already offered.
void scanJsonFolders(const std::vector<std::string>& folders, std::vector<std::string>& seen,
                     std::vector<std::string>& list, bool skipDead) {
    // Folder and file name are joined as they are, so each folder has to end in a slash. The order
    // of the folders matters: when two of them hold the same name, the first one adds it and the
    // later one is skipped.
    for (const std::string& folder : folders) {
        if (!folderExists(folder)) continue;
        for (const std::string& name : listing(folder)) {
            if (core::FileSystem::isDirectory(resolved(folder + name)) || !endsWith(name, ".json")) continue;
            // Drops the five characters of ".json", so "bf.json" is offered as "bf". A file called
            // just ".json" leaves nothing and is skipped by the next test.
            const std::string candidate = name.substr(0, name.size() - 5);
            if (core::StringTools::trim(candidate).empty()) continue;
            // With `skipDead`, "bf-dead.json" is left out while "bf.json" stays. The character
            // list asks for this and the stage list does not.
            if (skipDead && endsWith(candidate, "-dead")) continue;
            if (contains(seen, candidate)) continue;
            seen.push_back(candidate);
            list.push_back(candidate);
        }
    }
}

// Folders of one kind: the mods folder's own, the current mod's, the shared assets', then each
// global mod's.
std::vector<std::string> contentFolders(const std::string& kind) {
    // `kind` carries its own trailing slash, as in "characters/", since scanJsonFolders appends
    // file names directly. With no current mod the second path becomes "mods//characters/", and a
    // folder met twice adds nothing because its names have already been seen.
    std::vector<std::string> folders{"mods/" + kind,
                                     "mods/" + backend::Mods::currentModDirectory + "/" + kind,
                                     backend::Paths::getSharedPath(kind)};
    for (const std::string& m : backend::Mods::getGlobalMods())
        folders.push_back("mods/" + m + "/" + kind);
    return folders;
}

double numberOrZero(const std::string& text) {
    const double v = core::Std::parseFloat(text);
    // The finite test turns away both the not-a-number that unreadable text parses to and an
    // infinity, so "abc" and an overflowing number both give 0.
    return std::isfinite(v) ? v : 0;
}

// Tells the two kinds of chart entry apart by shape. A note is [time, lane, sustain, type], while
// an event is [time, [[name, value 1, value 2], ...]] and has nothing at index 2. Writing anything
// to index 2 of an event would make it pass for a note from then on.
bool isEventEntry(const core::Value& entry) {
    return entry.isArray() && entry.at(2).isNull();
}

} // namespace

// Names from the text lists come first, in their own order, and the character files found in the
// folders follow. The position in the returned list is what the drop-downs use as id, so the same
// list has to serve for building the items and for looking the choice up again.
std::vector<std::string> ChartingState::characterChoices() {
    std::vector<std::string> list =
        backend::Mods::mergeAllTextsNamed("data/characterList.txt", backend::Paths::getSharedPath());
    std::vector<std::string> seen;
    // Only names that are not blank count as already offered. They are recorded before the scan so
    // that a character in both the text list and a folder appears once.
    for (const std::string& entry : list)
        if (!core::StringTools::trim(entry).empty()) seen.push_back(entry);
    scanJsonFolders(contentFolders("characters/"), seen, list, true);
    return list;
}

// Works like characterChoices, with text list entries first and files after, but blank entries are
// dropped from the result and names ending in "-dead" are kept.
std::vector<std::string> ChartingState::stageChoices() {
    const std::vector<std::string> stageFile =
        backend::Mods::mergeAllTextsNamed("data/stageList.txt", backend::Paths::getSharedPath());
    std::vector<std::string> seen, stages;
    for (const std::string& entry : stageFile) {
        if (!core::StringTools::trim(entry).empty()) stages.push_back(entry);
        seen.push_back(entry);
    }
    scanJsonFolders(contentFolders("stages/"), seen, stages, false);
    // Keeps the drop-down from being empty when neither the text lists nor the folders offer a
    // stage.
    if (stages.empty()) stages.push_back("stage");
    return stages;
}

// The built-in types keep their places at the front and custom ones are appended, so the index of
// a built-in type does not depend on which mods are present. Folders are read in the order shared
// assets, global mods, the mods folder itself, then the current mod.
std::vector<std::string> ChartingState::noteTypeChoices() {
    std::vector<std::string> types = noteTypeList;
    std::vector<std::string> folders{"assets/shared/custom_notetypes/"};
    for (const std::string& m : backend::Mods::globalMods)
        folders.push_back("mods/" + m + "/custom_notetypes/");
    folders.push_back("mods/custom_notetypes/");
    if (!backend::Mods::currentModDirectory.empty())
        folders.push_back("mods/" + backend::Mods::currentModDirectory + "/custom_notetypes/");
    for (const std::string& folder : folders) {
        for (const std::string& name : listing(folder)) {
            const std::string lower = core::StringTools::toLowerCase(core::StringTools::trim(name));
            // `cut` is the length of the extension to remove, and 0 marks a file that defines no
            // note type. The test ignores case, so "Hurt.LUA" gives 4 and the type "Hurt", while a
            // readme in text form stays at 0.
            std::size_t cut = 0;
            if (endsWith(lower, ".lua"))
                cut = 4;
            else if (endsWith(lower, ".hx"))
                cut = 3;
            else if (endsWith(lower, ".txt") && lower != "readme.txt")
                cut = 4;
            if (cut == 0 || name.size() < cut) continue;
            const std::string type = name.substr(0, name.size() - cut);
            // A type that comes with both a script and a text file, such as "Hurt.lua" and
            // "Hurt.txt", gives the same name twice and is listed once.
            if (!contains(types, type)) types.push_back(type);
        }
    }
    return types;
}

// Each row pairs an event's name, taken from the file name, with the text of the file as its
// description. The first folder to hold a name wins, so a file in the mods folder itself hides one
// of the same name in the current or a global mod.
std::vector<std::array<std::string, 2>> ChartingState::customEvents() {
    std::vector<std::string> folders{"mods/custom_events/",
                                     "mods/" + backend::Mods::currentModDirectory + "/custom_events/"};
    for (const std::string& m : backend::Mods::globalMods)
        folders.push_back("mods/" + m + "/custom_events/");
    std::vector<std::array<std::string, 2>> rows;
    std::vector<std::string> seen;
    for (const std::string& folder : folders) {
        for (const std::string& name : listing(folder)) {
            if (core::FileSystem::isDirectory(resolved(folder + name)) || name == "readme.txt" ||
                !endsWith(name, ".txt"))
                continue;
            const std::string event = name.substr(0, name.size() - 4);
            if (contains(seen, event)) continue;
            seen.push_back(event);
            // A file that cannot be read still gives a row, with an empty description, so the
            // event stays selectable.
            rows.push_back({event, core::FileSystem::getContent(resolved(folder + name)).value_or("")});
        }
    }
    return rows;
}

// The action is handed to a prompt and not run in this method, so the code after a call must not
// count on it having happened. Whatever needs the result, such as a redraw, belongs inside the
// action.
void ChartingState::confirmThen(std::function<void()> action) {
    openSubState(core::make<substates::Prompt>("This action will clear current progress.\n\nProceed?", 0,
                                               std::move(action), nullptr, ignoreWarnings));
}

// Builds the widgets first, each placed relative to an earlier one, and adds them to the tab at
// the end. UI_box must already exist. Widgets that take typing or scrolling are also entered in
// the blockPress lists, so a new one of that kind needs entering there as well.
void ChartingState::addSongUI() {
    UI_songTitle = core::make<FlxUIInputText>(10, 10, 70, _song.song().value_or(""), 8);
    blockPressWhileTypingOn.push_back(UI_songTitle);

    auto check_voices = core::make<FlxUICheckBox>(10, 25, "Has voice track", 100);
    check_voices->set_checked(_song.flag("needsVoices"));
    // The callback is owned by the box it reads, so a plain pointer is valid whenever the callback
    // runs. Capturing the counted reference instead would make the box keep itself alive.
    FlxUICheckBox* voicesBox = check_voices.get();
    check_voices->callback = [this, voicesBox] { _song.data.set("needsVoices", voicesBox->get_checked()); };

    auto saveButton = button(110, 8, "Save", [this] { saveLevel(); });
    auto reloadSong = button(saveButton->x + 90, saveButton->y, "Reload Audio", [this] {
        // The name comes from the title box as it reads now, whereas the JSON and event buttons
        // below take theirs from the chart. The audio is loaded before the waveform is updated,
        // since the waveform is drawn from it.
        currentSongName = backend::Paths::formatToSongPath(UI_songTitle ? UI_songTitle->get_text() : "");
        loadSong();
        updateWaveform();
    });
    auto reloadSongJson = button(reloadSong->x, saveButton->y + 30, "Reload JSON", [this] {
        confirmThen([this] { loadJson(core::StringTools::toLowerCase(_song.song().value_or(""))); });
    });
    auto loadAutosaveBtn =
        button(reloadSongJson->x, reloadSongJson->y + 30, "Load Autosave", [this] { loadAutosave(); });
    auto loadEventJson = button(loadAutosaveBtn->x, loadAutosaveBtn->y + 30, "Load Events", [this] {
        const std::string name = backend::Paths::formatToSongPath(_song.song().value_or(""));
        const std::string file = name + "/events";
        // The events file may sit in a mod or among the base data. With neither present the button
        // does nothing, and the chart keeps the events it has.
        if (!core::FileSystem::exists(resolved(backend::Paths::modsJson(file))) &&
            !core::FileSystem::exists(resolved(backend::Paths::json(file))))
            return;
        try {
            // The file is loaded before the old events are cleared. A load that throws goes
            // straight to the handler, which only traces the message, so the current events
            // survive a broken file.
            const backend::ChartSong loaded = backend::Song::loadFromJson("events", name);
            clearEvents();
            _song.data.set("events", loaded.events());
            changeSection(curSec);
        } catch (const std::exception& e) {
            core::trace(std::string("Could not load the events: ") + e.what());
        }
    });
    auto saveEventsBtn = button(110, reloadSongJson->y, "Save Events", [this] { saveEvents(); });

    auto clear_events = button(320, 310, "Clear events", [this] { confirmThen([this] { clearEvents(); }); });
    paintRed(*clear_events);
    auto clear_notes = button(320, clear_events->y + 30, "Clear notes", [this] {
        confirmThen([this] {
            // Arrays and objects held in a core::Value are shared and not copied, so setting a
            // field through `notes.at(i)` changes the chart itself. Each section gets its own new
            // empty array and keeps its other settings, such as beats and tempo.
            const core::Value notes = _song.notes();
            for (int i = 0; notes.isArray() && i < notes.length(); ++i)
                if (notes.at(i).isObject()) notes.at(i).set("sectionNotes", core::Value::array());
            updateGrid();
        });
    });
    paintRed(*clear_notes);

    // The last five arguments are step, default, minimum, maximum and decimals: here steps of 1
    // from 1 to 400 with three decimals. The value shown is the clock's tempo, and a change goes
    // through getEvent under the name given below.
    auto stepperBPM = core::make<FlxUINumericStepper>(10, 70, 1, 1, 1, 400, 3);
    stepperBPM->set_value(backend::Conductor::bpm);
    stepperBPM->name = "song_bpm";
    blockPressWhileTypingOnStepper.push_back(stepperBPM);

    auto stepperSpeed = core::make<FlxUINumericStepper>(10, stepperBPM->y + 35, 0.1, 1, 0.1, 10, 2);
    stepperSpeed->set_value(_song.number("speed").value_or(1));
    stepperSpeed->name = "song_speed";
    blockPressWhileTypingOnStepper.push_back(stepperSpeed);

    const std::vector<std::string> characters = characterChoices();
    // With `true` the items get their index as id ("0", "1", ...) and not their text, which is why
    // the callbacks parse the id back into a number and look the name up.
    const auto characterItems = FlxUIDropDownMenu::makeStrIdLabelArray(characters, true);
    // Makes one callback for each character field. The list is captured by value because the
    // callback outlives this method, and `field` may stay a bare pointer because string literals
    // are passed for it.
    auto pick = [this, characters](const char* field) {
        return [this, characters, field](const std::string& id) {
            // An id that is no number becomes -1 and is turned away by the range test, so the
            // chart is only ever given a name from the list.
            const int i = core::Std::parseInt(id).value_or(-1);
            if (i < 0 || i >= static_cast<int>(characters.size())) return;
            _song.data.set(field, characters[std::size_t(i)]);
            updateHeads();
        };
    };
    auto player1DropDown =
        core::make<FlxUIDropDownMenu>(10, stepperSpeed->y + 45, characterItems, pick("player1"));
    showChoice(*player1DropDown, _song.text("player1").value_or(""));
    blockPressWhileScrolling.push_back(player1DropDown);

    auto gfVersionDropDown = core::make<FlxUIDropDownMenu>(player1DropDown->x, player1DropDown->y + 40,
                                                           characterItems, pick("gfVersion"));
    showChoice(*gfVersionDropDown, _song.text("gfVersion").value_or(""));
    blockPressWhileScrolling.push_back(gfVersionDropDown);

    auto player2DropDown = core::make<FlxUIDropDownMenu>(player1DropDown->x, gfVersionDropDown->y + 40,
                                                         characterItems, pick("player2"));
    showChoice(*player2DropDown, _song.text("player2").value_or(""));
    blockPressWhileScrolling.push_back(player2DropDown);

    const std::vector<std::string> stages = stageChoices();
    stageDropDown = core::make<FlxUIDropDownMenu>(player1DropDown->x + 140, player1DropDown->y,
                                                  FlxUIDropDownMenu::makeStrIdLabelArray(stages, true),
                                                  [this, stages](const std::string& id) {
                                                      const int i = core::Std::parseInt(id).value_or(-1);
                                                      if (i >= 0 && i < static_cast<int>(stages.size()))
                                                          _song.data.set("stage", stages[std::size_t(i)]);
                                                  });
    showChoice(*stageDropDown, _song.text("stage").value_or(""));
    blockPressWhileScrolling.push_back(stageDropDown);

    auto tab = core::make<FlxUI>(UI_box.get());
    // The group's name ties it to the tab of the same name in UI_box, so the two have to match for
    // the content to show under its tab.
    tab->name = "Song";
    for (const core::Ref<flixel::FlxSprite>& w : std::vector<core::Ref<flixel::FlxSprite>>{
             UI_songTitle, check_voices, clear_events, clear_notes, saveButton, saveEventsBtn, reloadSong,
             reloadSongJson, loadAutosaveBtn, loadEventJson, stepperBPM, stepperSpeed})
        tab->add(w);
    tab->add(caption(stepperBPM->x, stepperBPM->y - 15, "Song BPM:"));
    tab->add(caption(stepperBPM->x + 100, stepperBPM->y - 15, "Song Offset:"));
    tab->add(caption(stepperSpeed->x, stepperSpeed->y - 15, "Song Speed:"));
    tab->add(caption(player2DropDown->x, player2DropDown->y - 15, "Opponent:"));
    tab->add(caption(gfVersionDropDown->x, gfVersionDropDown->y - 15, "Girlfriend:"));
    tab->add(caption(player1DropDown->x, player1DropDown->y - 15, "Boyfriend:"));
    tab->add(caption(stageDropDown->x, stageDropDown->y - 15, "Stage:"));
    // The drop-downs are added after the other widgets and from the lowest to the highest, because
    // later members draw on top. An opened "Boyfriend" list thus covers the "Girlfriend" and
    // "Opponent" menus beneath it.
    tab->add(player2DropDown);
    tab->add(gfVersionDropDown);
    tab->add(player1DropDown);
    tab->add(stageDropDown);
    UI_box->addGroup(tab);

    // The editor's camera follows the strum line's target point, locked on.
    initQuarvCamera();
    if (FlxG::camera) FlxG::camera->follow(camPos, flixel::FlxCameraFollowStyle::LOCKON, 999);
}

void ChartingState::loadAutosave() {
    // A save without an autosave, or with text that is no chart, leaves the editor as it is.
    const core::Value stored =
        FlxG::save && FlxG::save->data.isObject() ? FlxG::save->data.get("autosave") : core::Value();
    try {
        // Thrown here so that a missing autosave ends in the same message and early return as one
        // that fails to parse.
        if (!stored.isString()) throw std::runtime_error("There is no autosave yet.");
        backend::ChartSong song = backend::Song::parseJSONshit(stored.asString());
        // Text can be valid JSON and still be no chart, so the shape is checked too.
        // PlayState::SONG is assigned only after this test, which keeps a bad autosave from
        // replacing the current song, and the state is reset only after that assignment.
        if (!song.data.isObject() || !song.notes().isArray())
            throw std::runtime_error("The autosave holds no chart.");
        PlayState::SONG = song;
    } catch (const std::exception& e) {
        showLoadError(e.what());
        return;
    }
    backend::MusicBeatState::resetState();
}

// Shows the settings of the current section and offers the edits on it. The values are read once
// here, and updateSectionUI refreshes the same widgets later. The four setting boxes have no
// callback, as getEvent acts on them by label.
void ChartingState::addSectionUI() {
    auto tab = core::make<FlxUI>(UI_box.get());
    tab->name = "Section";

    check_mustHitSection = core::make<FlxUICheckBox>(10, 15, "Must hit section", 100);
    check_mustHitSection->name = "check_mustHit";
    check_mustHitSection->set_checked(currentSection().get("mustHitSection").truthy());

    check_gfSection = core::make<FlxUICheckBox>(10, check_mustHitSection->y + 22, "GF section", 100);
    check_gfSection->name = "check_gf";
    check_gfSection->set_checked(currentSection().get("gfSection").truthy());

    check_altAnim =
        core::make<FlxUICheckBox>(check_gfSection->x + 120, check_gfSection->y, "Alt Animation", 100);
    check_altAnim->name = "check_altAnim";
    check_altAnim->set_checked(currentSection().get("altAnim").truthy());

    stepperBeats = core::make<FlxUINumericStepper>(10, 100, 1, 4, 1, 7, 2);
    stepperBeats->set_value(getSectionBeats());
    stepperBeats->name = "section_beats";
    blockPressWhileTypingOnStepper.push_back(stepperBeats);

    check_changeBPM = core::make<FlxUICheckBox>(10, stepperBeats->y + 30, "Change BPM", 100);
    check_changeBPM->name = "check_changeBPM";
    check_changeBPM->set_checked(currentSection().get("changeBPM").truthy());

    stepperSectionBPM =
        core::make<FlxUINumericStepper>(10, check_changeBPM->y + 20, 1, backend::Conductor::bpm, 0, 999, 1);
    // The section's own tempo is shown only when its "Change BPM" box is ticked. Otherwise, or
    // when the section stores no tempo, the stepper starts at the clock's.
    stepperSectionBPM->set_value(check_changeBPM->get_checked()
                                     ? currentSection().get("bpm").toFloat(backend::Conductor::bpm)
                                     : double(backend::Conductor::bpm));
    stepperSectionBPM->name = "section_bpm";
    blockPressWhileTypingOnStepper.push_back(stepperSectionBPM);

    auto check_notesSec = core::make<FlxUICheckBox>(10, 190 + 25, "Notes", 100);
    check_notesSec->set_checked(true);
    auto check_eventsSec =
        core::make<FlxUICheckBox>(check_notesSec->x + 100, check_notesSec->y, "Events", 100);
    check_eventsSec->set_checked(true);
    // The two boxes are read when a button is clicked, not now, so their ticks decide what a paste
    // or a clear touches. Copying ignores them and takes both notes and events.
    FlxUICheckBox* notesBox = check_notesSec.get();
    FlxUICheckBox* eventsBox = check_eventsSec.get();

    auto copyButton = button(10, 190, "Copy Section", [this] { copySection(); });
    auto pasteButton =
        button(copyButton->x + 100, copyButton->y, "Paste Section", [this, notesBox, eventsBox] {
            pasteSection(notesBox->get_checked(), eventsBox->get_checked());
        });
    auto clearSectionButton =
        button(pasteButton->x + 100, pasteButton->y, "Clear", [this, notesBox, eventsBox] {
            clearSection(notesBox->get_checked(), eventsBox->get_checked());
        });
    paintRed(*clearSectionButton);

    auto swapSection = button(10, check_notesSec->y + 40, "Swap section", [this] {
        const core::Value notes = currentSection().get("sectionNotes");
        for (int i = 0; notes.isArray() && i < notes.length(); ++i) {
            const core::Value note = notes.at(i);
            // Moves each note to the other side's matching lane by adding 4 and wrapping at 8:
            // lane 1 becomes 5, and lane 6 becomes 10 and so 2. The note is changed in place, as
            // it is shared with the chart.
            note.setAt(1, std::fmod(note.at(1).toFloat() + 4, 8.0));
        }
        updateGrid();
    });

    // Made at 0, 0 because the button's handler needs the stepper while the stepper's place
    // depends on the button. It is moved beside the button below. The distance may be negative,
    // which copyLastSection takes as a later section.
    auto stepperCopy = core::make<FlxUINumericStepper>(0, 0, 1, 1, -999, 999, 0);
    FlxUINumericStepper* distance = stepperCopy.get();
    auto copyLastButton = button(10, swapSection->y + 30, "Copy last section", [this, distance] {
        copyLastSection(static_cast<int>(distance->get_value()));
    });
    copyLastButton->setGraphicSize(80, 30);
    copyLastButton->updateHitbox();
    stepperCopy->setPosition(copyLastButton->x + 100, copyLastButton->y);
    blockPressWhileTypingOnStepper.push_back(stepperCopy);

    auto duetButton = button(10, copyLastButton->y + 45, "Duet Notes", [this] {
        const core::Value notes = currentSection().get("sectionNotes");
        // The twins are gathered first and added after the loop. Pushing them straight into the
        // list being walked would lengthen it at every step, and each twin would get a twin of its
        // own without end.
        std::vector<core::Value> twins;
        for (int i = 0; notes.isArray() && i < notes.length(); ++i) {
            const core::Value note = notes.at(i);
            // The twin keeps time, sustain and type and sits on the same arrow of the other side:
            // lane 2 gives 6 and lane 5 gives 1.
            const int lane = static_cast<int>(note.at(1).toFloat());
            twins.push_back(
                core::Value::array({note.at(0), lane < 4 ? lane + 4 : lane - 4, note.at(2), note.at(3)}));
        }
        for (const core::Value& twin : twins)
            notes.push(twin);
        updateGrid();
    });
    auto mirrorButton = button(duetButton->x + 100, duetButton->y, "Mirror Notes", [this] {
        const core::Value notes = currentSection().get("sectionNotes");
        for (int i = 0; notes.isArray() && i < notes.length(); ++i) {
            const core::Value note = notes.at(i);
            const int lane = static_cast<int>(note.at(1).toFloat());
            // Reverses the four lanes within a side and then restores the side. Lane 0 becomes 3,
            // and lane 5 becomes 3 - 1 + 4 = 6, so no note changes sides.
            note.setAt(1, 3 - lane % 4 + (lane > 3 ? 4 : 0));
        }
        updateGrid();
    });

    tab->add(caption(stepperBeats->x, stepperBeats->y - 15, "Beats per Section:"));
    for (const core::Ref<flixel::FlxSprite>& w : std::vector<core::Ref<flixel::FlxSprite>>{
             stepperBeats, stepperSectionBPM, check_mustHitSection, check_gfSection, check_altAnim,
             check_changeBPM, copyButton, pasteButton, clearSectionButton, check_notesSec, check_eventsSec,
             swapSection, stepperCopy, copyLastButton, duetButton, mirrorButton})
        tab->add(w);
    UI_box->addGroup(tab);
}

// Fills notesCopied with both kinds of entry at their original times and remembers the section
// they came from. pasteSection works out the time shift from that section number, so the two
// fields have to be set together.
void ChartingState::copySection() {
    notesCopied = core::Value::array();
    sectionToCopy = curSec;
    const core::Value notes = currentSection().get("sectionNotes");
    for (int i = 0; notes.isArray() && i < notes.length(); ++i)
        notesCopied.push(notes.at(i));
    const double start = sectionStartTime(), end = sectionStartTime(1);
    const core::Value events = _song.events();
    for (int i = 0; events.isArray() && i < events.length(); ++i) {
        const core::Value entry = events.at(i);
        const double t = entry.at(0).toFloat();
        // The range includes the section's start and excludes its end, so an event exactly on a
        // boundary belongs to the section that begins there and is not copied with both
        // neighbours.
        if (t < start || t >= end) continue;
        // Lane -1 marks an event inside the copied list, with its triples at index 2. Real notes
        // have lanes from 0 up, so pasteSection can tell them apart by the sign alone.
        notesCopied.push(core::Value::array({t, -1, copyTriples(entry.at(1))}));
    }
}

// Adds to what the section already holds and does not replace it, so pasting twice gives every
// pasted entry twice. An empty or missing copy leaves the chart and the grid alone.
void ChartingState::pasteSection(bool withNotes, bool withEvents) {
    if (!notesCopied.isArray() || notesCopied.length() == 0) return;
    // Beats times 4 gives steps, times the number of sections moved, times the length of a step.
    // With 4 beats, a copy from section 2 pasted into section 5 and steps of 125 ms, that is 4 * 4
    // * 3 * 125 = 6000 ms. Pasting into an earlier section makes it negative.
    const double shift = getSectionBeats() * 4 * (curSec - sectionToCopy) * backend::Conductor::stepCrochet;
    core::Value sectionNotes = currentSection().get("sectionNotes");
    for (int i = 0; i < notesCopied.length(); ++i) {
        const core::Value item = notesCopied.at(i);
        const double t = item.at(0).toFloat() + shift;
        if (item.at(1).toFloat() < 0) {
            if (!withEvents) continue;
            core::Value events = _song.events();
            // A chart without an event list gets one, and it is stored in the chart before the
            // push so that the new entry ends up there and not in a loose array.
            if (!events.isArray()) {
                events = core::Value::array();
                _song.data.set("events", events);
            }
            events.push(core::Value::array({t, copyTriples(item.at(2))}));
        } else if (withNotes && sectionNotes.isArray()) {
            // A new array is built for each paste, so a pasted note can be edited without changing
            // the copied one or an earlier paste. The fifth field is optional and is added only
            // when it holds something.
            core::Value note = core::Value::array({t, item.at(1), item.at(2), item.at(3)});
            if (item.length() > 4 && !item.at(4).isNull()) note.push(item.at(4));
            sectionNotes.push(note);
        }
    }
    updateGrid();
}

// The notes are dropped by giving the section a new empty array. Events lie in one list for the
// whole song, so those have to be picked out by time. The note panel is refreshed along with the
// grid.
void ChartingState::clearSection(bool notes, bool events) {
    if (notes && currentSection().isObject()) currentSection().set("sectionNotes", core::Value::array());
    if (events) {
        const double start = sectionStartTime(), end = sectionStartTime(1);
        const core::Value list = _song.events();
        // Walks from the end, since erasing an item moves only the ones after it, which have
        // already been checked. If the chart has no event list the index starts at -1 and the loop
        // does not run.
        for (int i = list.isArray() ? list.length() - 1 : -1; i >= 0; --i) {
            const double t = list.at(i).at(0).toFloat();
            if (t >= start && t < end) list.asArray().items.erase(list.asArray().items.begin() + i);
        }
    }
    updateGrid();
    updateNoteUI();
}

// Copies the section `n` places back, adding to what the target holds. A negative `n` takes a
// later section: on section 5 with -2 the source is 7 and the notes move back in time. Zero would
// copy a section onto itself, so it does nothing.
void ChartingState::copyLastSection(int n) {
    if (n == 0) return;
    // The target is at least `n`, so that a positive distance cannot give a source below 0. On
    // section 1 with a distance of 3, section 0 is copied into section 3.
    const int target = std::max(curSec, n);
    const int source = target - n;
    // Nothing to copy from: nothing happens. A target past the end gets sections up to it.
    if (sectionAt(source).isNull()) return;
    while (_song.sectionCount() <= target)
        addSection();
    // The same sum as in pasteSection, with the target's beats: 4 beats, a distance of 1 and steps
    // of 125 ms move a note by 2000 ms. It takes the sign of `n`.
    const double shift = getSectionBeats(target) * 4 * n * backend::Conductor::stepCrochet;
    const core::Value from = sectionAt(source).get("sectionNotes");
    core::Value to = sectionAt(target).get("sectionNotes");
    // The new array has to be stored in the section before notes are pushed, or they would go into
    // an array the chart does not hold.
    if (!to.isArray()) {
        to = core::Value::array();
        sectionAt(target).set("sectionNotes", to);
    }
    for (int i = 0; from.isArray() && i < from.length(); ++i) {
        const core::Value note = from.at(i);
        to.push(core::Value::array({note.at(0).toFloat() + shift, note.at(1), note.at(2), note.at(3)}));
    }
    // The argument counts sections from the current one, so these are the start of the section `n`
    // back and the start of the one after it.
    const double start = sectionStartTime(-n), end = sectionStartTime(1 - n);
    const core::Value events = _song.events();
    for (int i = 0; events.isArray() && i < events.length(); ++i) {
        const core::Value entry = events.at(i);
        const double t = entry.at(0).toFloat();
        if (t >= start && t < end) events.push(core::Value::array({t + shift, copyTriples(entry.at(1))}));
    }
    updateGrid();
}

// Builds new arrays for the list and for each triple. Triples are edited in place by the event
// tab, so sharing them would make a change to a pasted event show up in the original too. Anything
// that is no array gives an empty list.
core::Value ChartingState::copyTriples(const core::Value& triples) {
    core::Value out = core::Value::array();
    for (int i = 0; triples.isArray() && i < triples.length(); ++i) {
        const core::Value t = triples.at(i);
        out.push(core::Value::array({t.at(0), t.at(1), t.at(2)}));
    }
    return out;
}

void ChartingState::updateSectionUI() {
    // The section tab's widgets do not exist until addSectionUI has run. This one stands for them
    // all, so an earlier call returns at once.
    if (!stepperBeats) return;
    const core::Value sec = currentSection();
    stepperBeats->set_value(getSectionBeats());
    check_mustHitSection->set_checked(sec.get("mustHitSection").truthy());
    check_gfSection->set_checked(sec.get("gfSection").truthy());
    check_altAnim->set_checked(sec.get("altAnim").truthy());
    check_changeBPM->set_checked(sec.get("changeBPM").truthy());
    // Shows the tempo stored in the section whether or not "Change BPM" is ticked, and 0 when
    // there is none. addSectionUI falls back to the clock's tempo instead.
    stepperSectionBPM->set_value(sec.get("bpm").toFloat(0));
    updateHeads();
}

// Builds the panel for the selected note. The strum time box also serves events, as both kinds of
// entry keep their time at index 0. updateNoteUI fills the widgets when a selection is shown.
void ChartingState::addNoteUI() {
    auto tab = core::make<FlxUI>(UI_box.get());
    tab->name = "Note";

    const double step = backend::Conductor::stepCrochet;
    // The length is in milliseconds and moves by half a step, from 0 up to 64 steps. With steps of
    // 125 ms the maximum is 8000.
    stepperSusLength = core::make<FlxUINumericStepper>(10, 25, step / 2, 0, 0, step * 64, 0);
    stepperSusLength->set_value(0);
    stepperSusLength->name = "note_susLength";
    blockPressWhileTypingOnStepper.push_back(stepperSusLength);

    strumTimeInputText = core::make<FlxUIInputText>(10, 65, 180, "0", 8);
    tab->add(strumTimeInputText);
    blockPressWhileTypingOn.push_back(strumTimeInputText);

    curNoteTypes = noteTypeChoices();
    // curNoteTypes keeps the plain names that go into the chart, and only the labels are numbered.
    // Entry 0 stays without a number. updateNoteUI builds the same "3. name" form to select an
    // item, so the two formats have to change together.
    std::vector<std::string> labels = curNoteTypes;
    for (std::size_t i = 1; i < labels.size(); ++i)
        labels[i] = std::to_string(i) + ". " + labels[i];
    noteTypeDropDown = core::make<FlxUIDropDownMenu>(
        10, 105, FlxUIDropDownMenu::makeStrIdLabelArray(labels, true), [this](const std::string& id) {
            currentType = core::Std::parseInt(id).value_or(0);
            // An event holds an array at index 1, not a number, so this test keeps a type from
            // being written into one. With nothing selected, only currentType is remembered.
            if (curSelectedNote.isArray() && curSelectedNote.at(1).isNumber() &&
                curSelectedNote.at(1).asFloat() >= 0) {
                // The chart stores the type's name and not its index, so a note keeps its type
                // when the list of custom types changes. An index outside the list clears the
                // type.
                const bool known = currentType >= 0 && currentType < static_cast<int>(curNoteTypes.size());
                curSelectedNote.setAt(3, known ? core::Value(curNoteTypes[std::size_t(currentType)])
                                               : core::Value());
                updateGrid();
            }
        });
    blockPressWhileScrolling.push_back(noteTypeDropDown);

    tab->add(caption(10, 10, "Sustain length:"));
    tab->add(caption(10, 50, "Strum time (in miliseconds):"));
    tab->add(caption(10, 90, "Note type:"));
    tab->add(stepperSusLength);
    tab->add(noteTypeDropDown);
    UI_box->addGroup(tab);
}

// Custom events are appended to the rows already in eventStuff, so running this twice would list
// them twice. The row's index is the drop-down id, which means rows must not be moved or removed
// after the menu is built.
void ChartingState::addEventsUI() {
    auto tab = core::make<FlxUI>(UI_box.get());
    tab->name = "Events";

    for (const auto& row : customEvents())
        eventStuff.push_back(row);

    // Reads row 0 without a test, so eventStuff must hold at least one row by this point.
    descText = core::make<FlxText>(20, 200, 0, eventStuff[0][0]);
    tab->add(caption(20, 30, "Event:"));
    std::vector<std::string> names;
    for (const auto& row : eventStuff)
        names.push_back(row[0]);
    eventDropDown = core::make<FlxUIDropDownMenu>(
        20, 50, FlxUIDropDownMenu::makeStrIdLabelArray(names, true), [this](const std::string& id) {
            const int k = core::Std::parseInt(id).value_or(0);
            // The description follows the menu even with no event selected. The chart is touched
            // only further down, when the selection is an event entry.
            if (k >= 0 && k < static_cast<int>(eventStuff.size()))
                descText->set_text(eventStuff[std::size_t(k)][1]);
            if (curSelectedNote.isNull()) return;
            if (isEventEntry(curSelectedNote) && k >= 0 && k < static_cast<int>(eventStuff.size())) {
                // One entry can hold several triples at the same time, and curEventSelected says
                // which of them the panel edits. Setting the name on the triple changes the chart
                // directly, as the array is shared.
                const core::Value triple = curSelectedNote.at(1).at(curEventSelected);
                if (triple.isArray()) triple.setAt(0, eventStuff[std::size_t(k)][0]);
            }
            updateGrid();
        });
    blockPressWhileScrolling.push_back(eventDropDown);

    tab->add(caption(20, 90, "Value 1:"));
    value1InputText = core::make<FlxUIInputText>(20, 110, 100, "", 8);
    blockPressWhileTypingOn.push_back(value1InputText);
    tab->add(caption(20, 130, "Value 2:"));
    value2InputText = core::make<FlxUIInputText>(20, 150, 100, "", 8);
    blockPressWhileTypingOn.push_back(value2InputText);

    // Makes a square button and adds it to the tab at once, which is why these four are missing
    // from the additions at the end. A size of 0 takes the button's own height as the side.
    // Capturing by reference is fine for this helper because it is used only while this method
    // runs.
    auto smallButton = [&](double x, double y, const std::string& label, std::function<void()> onClick,
                           double size) {
        auto b = button(x, y, label, std::move(onClick));
        const double side = size > 0 ? size : b->height;
        b->setGraphicSize(side, side);
        b->updateHitbox();
        if (b->label) b->label->set_size(12);
        // The label is meant 30 px left of an 80 px wide place, which centres it on the square;
        // this framework counts label offsets from the centred place instead.
        setAllLabelsOffset(*b, -30 + (80 - side) / 2, 0);
        tab->add(b);
        return b;
    };
    // This button comes first because the others are measured from it: each takes its place and
    // size from the one before, so the row moves as a whole with the drop-down.
    auto removeButton = smallButton(
        eventDropDown->x + eventDropDown->get_width() + 10, eventDropDown->y, "-",
        [this] { removeSelectedEvent(); }, 0);
    paintRed(*removeButton);
    auto addButton = smallButton(
        removeButton->x + removeButton->width + 10, removeButton->y, "+",
        [this] {
            if (!isEventEntry(curSelectedNote)) return;
            // The new triple is empty but complete, with a name and two values, so the fields that
            // write by index find their place.
            curSelectedNote.at(1).push(core::Value::array({"", "", ""}));
            changeEventSelected(1);
            updateGrid();
        },
        removeButton->width);
    addButton->set_color(FlxColor(0xFF008000u));
    if (addButton->label) addButton->label->set_color(FlxColor::WHITE);
    auto moveLeftButton = smallButton(
        addButton->x + addButton->width + 20, addButton->y, "<", [this] { changeEventSelected(-1); },
        addButton->width);
    auto moveRightButton = smallButton(
        moveLeftButton->x + moveLeftButton->width + 10, moveLeftButton->y, ">",
        [this] { changeEventSelected(1); }, moveLeftButton->width);

    selectedEventText =
        core::make<FlxText>(addButton->x - 100, addButton->y + addButton->height + 6,
                            (moveRightButton->x - addButton->x) + 186, "Selected Event: None");
    selectedEventText->set_alignment(flixel::text::FlxTextAlign::CENTER);

    tab->add(selectedEventText);
    tab->add(descText);
    tab->add(value1InputText);
    tab->add(value2InputText);
    // Added last so that its opened list draws over the value boxes and texts beneath it.
    tab->add(eventDropDown);
    UI_box->addGroup(tab);
}

// Removes one triple from the selected entry, or the entire entry when it holds fewer than two, so
// that no entry is left in the chart without an event.
void ChartingState::removeSelectedEvent() {
    if (!isEventEntry(curSelectedNote)) return;
    const core::Value triples = curSelectedNote.at(1);
    if (!triples.isArray() || triples.length() < 2) {
        // Events loaded from a file whose list is something else: nothing to remove it from.
        const core::Value events = _song.events();
        if (!events.isArray()) return;
        auto& items = events.asArray().items;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i] == curSelectedNote) {
                items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        // The entry is gone from the chart, so the selection is dropped with it. Otherwise later
        // edits would go to an array the song no longer holds.
        curSelectedNote = core::Value();
    } else {
        auto& items = triples.asArray().items;
        if (curEventSelected >= 0 && curEventSelected < static_cast<int>(items.size()))
            items.erase(items.begin() + curEventSelected);
    }
    // Selects the triple before the removed one and then keeps the index in range. With three
    // triples and index 2 selected, two are left and the index becomes 1, while removing index 0
    // gives -1, which is raised to 0. The array test skips the upper limit when the selection was
    // dropped above.
    --curEventSelected;
    if (curEventSelected < 0)
        curEventSelected = 0;
    else if (curSelectedNote.isArray() && curEventSelected >= curSelectedNote.at(1).length())
        curEventSelected = curSelectedNote.at(1).length() - 1;
    changeEventSelected();
    updateGrid();
}

void ChartingState::updateNoteUI() {
    // Nothing to show without a selection, and nothing to show it in before addNoteUI has run.
    if (curSelectedNote.isNull() || !stepperSusLength) return;
    if (!isEventEntry(curSelectedNote)) {
        stepperSusLength->set_value(curSelectedNote.at(2).toFloat(0));
        const core::Value type = curSelectedNote.at(3);
        if (!type.isNull()) {
            const std::string name = type.isString() ? type.asString() : type.toString();
            const auto it = std::find(curNoteTypes.begin(), curNoteTypes.end(), name);
            // A type the list does not know gives -1. Both that and the unnumbered entry 0 clear
            // the label, since only entries from 1 up have the numbered form.
            currentType = it == curNoteTypes.end() ? -1 : static_cast<int>(it - curNoteTypes.begin());
            if (currentType <= 0)
                noteTypeDropDown->set_selectedLabel("");
            else
                noteTypeDropDown->set_selectedLabel(std::to_string(currentType) + ". " + name);
        }
    } else {
        const core::Value triple = curSelectedNote.at(1).at(curEventSelected);
        if (triple.isArray()) {
            eventDropDown->set_selectedLabel(triple.at(0).toString());
            // The id of the item just selected is the row's index in eventStuff, so it is read
            // back to find the matching description.
            const int sel = core::Std::parseInt(eventDropDown->get_selectedId()).value_or(0);
            if (sel > 0 && sel < static_cast<int>(eventStuff.size()))
                descText->set_text(eventStuff[std::size_t(sel)][1]);
            value1InputText->set_text(triple.at(1).toString());
            value2InputText->set_text(triple.at(2).toString());
        }
    }
    strumTimeInputText->set_text(curSelectedNote.at(0).toString());
}

// Holds the editor's own settings, most of them kept in the save and not in the chart. Many
// callbacks use widgets that are created further down. That works because they capture `this` and
// read the field when clicked, by which time the whole tab is built.
void ChartingState::addChartingUI() {
    auto tab = core::make<FlxUI>(UI_box.get());
    tab->name = "Charting";

    // Each saved switch reads false until it is first set.
    auto saved = [](const char* key) {
        // Without a save object a switch reads false and nothing is written, and `store` below is
        // silent in the same case, so the tab works without one.
        if (!FlxG::save || !FlxG::save->data.isObject()) return false;
        if (FlxG::save->data.get(key).isNull()) FlxG::save->data.set(key, false);
        return FlxG::save->data.get(key).truthy();
    };
    auto store = [](const char* key, bool on) {
        if (FlxG::save && FlxG::save->data.isObject()) FlxG::save->data.set(key, on);
    };
    // Called only to give both keys a value in the save; the result is not needed. The boxes below
    // then read them through saveFlagSet.
    saved("chart_waveformInst");
    saved("chart_waveformVoices");

    waveformUseInstrumental = core::make<FlxUICheckBox>(10, 90, "Waveform for Instrumental", 100);
    waveformUseInstrumental->set_checked(saveFlagSet("chart_waveformInst"));
    // Only one waveform can be shown, so using either box unticks the other and stores it as off.
    // Both switches are stored before the waveform is updated. Unticking the active box leaves
    // both off.
    waveformUseInstrumental->callback = [this, store] {
        waveformUseVoices->set_checked(false);
        store("chart_waveformVoices", false);
        store("chart_waveformInst", waveformUseInstrumental->get_checked());
        updateWaveform();
    };
    waveformUseVoices = core::make<FlxUICheckBox>(waveformUseInstrumental->x + 120,
                                                  waveformUseInstrumental->y, "Waveform for Voices", 100);
    waveformUseVoices->set_checked(saveFlagSet("chart_waveformVoices"));
    waveformUseVoices->callback = [this, store] {
        waveformUseInstrumental->set_checked(false);
        store("chart_waveformInst", false);
        store("chart_waveformVoices", waveformUseVoices->get_checked());
        updateWaveform();
    };

    check_mute_inst = core::make<FlxUICheckBox>(10, 310, "Mute Instrumental (in editor)", 100);
    check_mute_inst->callback = [this] {
        // Unmuting takes the level from the volume stepper, so the loudness chosen there comes
        // back and not full volume.
        if (auto* m = music()) m->set_volume(check_mute_inst->get_checked() ? 0 : instVolume->get_value());
    };

    mouseScrollingQuant = core::make<FlxUICheckBox>(10, 200, "Mouse Scrolling Quantization", 100);
    mouseScrollingQuant->set_checked(saved("mouseScrollingQuant"));
    // mouseQuant, vortex and ignoreWarnings are copies of saved switches kept in fields. Each
    // callback stores the new value first and then reads the field back from the save, so the
    // order of those two lines matters.
    mouseQuant = saveFlagSet("mouseScrollingQuant");
    mouseScrollingQuant->callback = [this, store] {
        store("mouseScrollingQuant", mouseScrollingQuant->get_checked());
        mouseQuant = saveFlagSet("mouseScrollingQuant");
    };

    check_vortex = core::make<FlxUICheckBox>(10, 160, "Vortex Editor (BETA)", 100);
    check_vortex->set_checked(saved("chart_vortex"));
    check_vortex->callback = [this, store] {
        store("chart_vortex", check_vortex->get_checked());
        // The field is updated before the grid layer is reloaded, so the reload runs with the new
        // setting.
        vortex = saveFlagSet("chart_vortex");
        reloadGridLayer();
    };

    check_warnings = core::make<FlxUICheckBox>(10, 120, "Ignore Progress Warnings", 100);
    check_warnings->set_checked(saved("ignoreWarnings"));
    check_warnings->callback = [this, store] {
        store("ignoreWarnings", check_warnings->get_checked());
        // confirmThen passes this field to each new prompt, so a change applies from the next
        // question on.
        ignoreWarnings = saveFlagSet("ignoreWarnings");
    };

    check_mute_vocals = core::make<FlxUICheckBox>(check_mute_inst->x + 120, check_mute_inst->y,
                                                  "Mute Vocals (in editor)", 100);
    check_mute_vocals->callback = [this] {
        if (vocals) vocals->set_volume(check_mute_vocals->get_checked() ? 0 : voicesVolume->get_value());
    };

    // Makes a box whose only job is to keep a saved switch. The helper captures by reference
    // because it is used only here, but the box's callback lives on and so captures by value. The
    // key can stay a bare pointer since literals are passed.
    auto savedBox = [&](double x, double y, const char* label, const char* key, double width = 100) {
        auto box = core::make<FlxUICheckBox>(x, y, label, width);
        box->set_checked(saved(key));
        FlxUICheckBox* self = box.get();
        box->callback = [self, key, store] { store(key, self->get_checked()); };
        return box;
    };
    playSoundBf = savedBox(check_mute_inst->x, check_mute_vocals->y + 30, "Play Sound (Boyfriend notes)",
                           "chart_playSoundBf");
    playSoundDad = savedBox(check_mute_inst->x + 120, playSoundBf->y, "Play Sound (Opponent notes)",
                            "chart_playSoundDad");
    metronome = savedBox(10, 15, "Metronome Enabled", "chart_metronome");
    // Starts at the song's tempo, or the clock's when the chart has none, and can then be set
    // apart from it. It gets no name, and getEvent has no branch for it, so changing it does not
    // alter the chart.
    metronomeStepper =
        core::make<FlxUINumericStepper>(15, 55, 5, _song.bpm().value_or(backend::Conductor::bpm), 1, 1500, 1);
    metronomeOffsetStepper =
        core::make<FlxUINumericStepper>(metronomeStepper->x + 100, metronomeStepper->y, 25, 0, 0, 1000, 1);
    blockPressWhileTypingOnStepper.push_back(metronomeStepper);
    blockPressWhileTypingOnStepper.push_back(metronomeOffsetStepper);

    disableAutoScrolling = savedBox(metronome->x + 120, metronome->y, "Disable Autoscroll (Not Recommended)",
                                    "chart_noAutoScroll", 120);

    instVolume = core::make<FlxUINumericStepper>(metronomeStepper->x, 270, 0.1, 1, 0, 1, 1);
    // Starts from the music's current volume so that opening the editor does not change it, and
    // shows 1 when no music is loaded. Changes reach the sound through getEvent by the name set
    // below.
    instVolume->set_value(music() ? music()->get_volume() : 1);
    instVolume->name = "inst_volume";
    blockPressWhileTypingOnStepper.push_back(instVolume);

    voicesVolume = core::make<FlxUINumericStepper>(instVolume->x + 100, instVolume->y, 0.1, 1, 0, 1, 1);
    voicesVolume->set_value(vocals ? vocals->get_volume() : 1);
    voicesVolume->name = "voices_volume";
    blockPressWhileTypingOnStepper.push_back(voicesVolume);

    // Bound to the field by name, as scripts see it; the slider lets go of the editor when the
    // tab is destroyed.
    sliderRate = core::make<flixel::addons::ui::FlxUISlider>(core::Value(core::Ref<ChartingState>(this)),
                                                             "playbackSpeed", 120, 120, 0.5, 3, 150, 15, 5,
                                                             FlxColor::WHITE, FlxColor(0xFF000000u));
    if (sliderRate->nameLabel) sliderRate->nameLabel->set_text("Playback Rate");

    tab->add(sliderRate);
    tab->add(caption(metronomeStepper->x, metronomeStepper->y - 15, "BPM:"));
    tab->add(caption(metronomeOffsetStepper->x, metronomeOffsetStepper->y - 15, "Offset (ms):"));
    tab->add(caption(instVolume->x, instVolume->y - 15, "Inst Volume"));
    tab->add(caption(voicesVolume->x, voicesVolume->y - 15, "Voices Volume"));
    for (const core::Ref<flixel::FlxSprite>& w : std::vector<core::Ref<flixel::FlxSprite>>{
             metronome, disableAutoScrolling, metronomeStepper, metronomeOffsetStepper,
             waveformUseInstrumental, waveformUseVoices, instVolume, voicesVolume, check_mute_inst,
             check_mute_vocals, check_vortex, mouseScrollingQuant, check_warnings, playSoundBf, playSoundDad})
        tab->add(w);
    UI_box->addGroup(tab);
}

// Edits optional settings of the chart itself. An unset one shows as an empty box and is not
// written until the user types, as building the tab only reads.
void ChartingState::addDataUI() {
    auto tab = core::make<FlxUI>(UI_box.get());
    tab->name = "Data";

    // Makes a text box filled from one chart key and registers it so that typing does not trigger
    // editor keys. The key is used only for reading: getEvent needs a branch for the field the box
    // is stored in, or typing in it changes nothing.
    auto field = [this](double y, const char* key) {
        auto input = core::make<FlxUIInputText>(10, y, 150, _song.text(key).value_or(""), 8);
        blockPressWhileTypingOn.push_back(input);
        return input;
    };
    gameOverCharacterInputText = field(25, "gameOverChar");
    gameOverSoundInputText = field(gameOverCharacterInputText->y + 35, "gameOverSound");
    gameOverLoopInputText = field(gameOverSoundInputText->y + 35, "gameOverLoop");
    gameOverEndInputText = field(gameOverLoopInputText->y + 35, "gameOverEnd");

    auto check_disableNoteRGB = core::make<FlxUICheckBox>(10, 170, "Disable Note RGB", 100);
    // Ticked only for a stored true, unlike the section boxes, which accept any truthy value.
    check_disableNoteRGB->set_checked(_song.data.get("disableNoteRGB") == core::Value(true));
    FlxUICheckBox* rgbBox = check_disableNoteRGB.get();
    check_disableNoteRGB->callback = [this, rgbBox] {
        _song.data.set("disableNoteRGB", rgbBox->get_checked());
        updateGrid();
    };

    noteSkinInputText = field(280, "arrowSkin");
    noteSplashesInputText = field(noteSkinInputText->y + 35, "splashSkin");
    // Typing in the texture box already stores the name through getEvent, but without a redraw.
    // This button stores it again and updates the grid, which is when the notes are drawn anew.
    auto reloadNotesButton =
        button(noteSplashesInputText->x + 5, noteSplashesInputText->y + 20, "Change Notes", [this] {
            _song.data.set("arrowSkin", noteSkinInputText->get_text());
            updateGrid();
        });

    for (const core::Ref<flixel::FlxSprite>& w : std::vector<core::Ref<flixel::FlxSprite>>{
             gameOverCharacterInputText, gameOverSoundInputText, gameOverLoopInputText, gameOverEndInputText,
             check_disableNoteRGB, reloadNotesButton, noteSkinInputText, noteSplashesInputText})
        tab->add(w);
    tab->add(caption(10, gameOverCharacterInputText->y - 15, "Game Over Character Name:"));
    tab->add(caption(10, gameOverSoundInputText->y - 15, "Game Over Death Sound (sounds/):"));
    tab->add(caption(10, gameOverLoopInputText->y - 15, "Game Over Loop Music (music/):"));
    tab->add(caption(10, gameOverEndInputText->y - 15, "Game Over Retry Music (music/):"));
    tab->add(caption(10, noteSkinInputText->y - 15, "Note Texture:"));
    tab->add(caption(10, noteSplashesInputText->y - 15, "Note Splashes Texture:"));
    UI_box->addGroup(tab);
}

// A button keeps one label offset for each of its states, so all are set alike and the label does
// not shift when the button is hovered or pressed.
void ChartingState::setAllLabelsOffset(flixel::ui::FlxButton& button, double x, double y) {
    for (const auto& point : button.labelOffsets)
        if (point) point->set(x, y);
}

// Sorts by the kind of event and then finds the sender. A failed cast, from a null or unexpected
// sender, ends the call without a change. The two data arguments are unused, since the new value
// is read from the widget itself.
void ChartingState::getEvent(const std::string& id, core::Object* sender, const core::Value&,
                             const core::Value&) {
    if (id == FlxUICheckBox::CLICK_EVENT) {
        auto* box = dynamic_cast<FlxUICheckBox*>(sender);
        if (!box || !box->getLabel()) return;
        const std::string label = box->getLabel()->get_text();
        const bool checked = box->get_checked();
        core::Value sec = currentSection();
        // The labels handled here are all section settings, so without a section there is nothing
        // to write. Boxes with other labels match no branch and do their work in their own
        // callbacks.
        if (!sec.isObject()) return;
        if (label == "Must hit section") {
            sec.set("mustHitSection", checked);
            updateGrid();
            updateHeads();
        } else if (label == "GF section") {
            sec.set("gfSection", checked);
            updateGrid();
            updateHeads();
        } else if (label == "Change BPM") {
            sec.set("changeBPM", checked);
            if (FlxG::log) FlxG::log->add("changed bpm shit");
        } else if (label == "Alt Animation") {
            sec.set("altAnim", checked);
        }
    } else if (id == FlxUINumericStepper::CHANGE_EVENT) {
        auto* stepper = dynamic_cast<FlxUINumericStepper*>(sender);
        if (!stepper) return;
        const std::string& name = stepper->name;
        const double value = stepper->get_value();
        if (name == "inst_volume") {
            if (auto* m = music()) m->set_volume(value);
        } else if (name == "note_susLength") {
            // An event has nothing at index 2, and writing a length there would turn it into a
            // note for isEventEntry, so the value is stored only where one already exists.
            if (curSelectedNote.isArray() && !curSelectedNote.at(2).isNull()) {
                curSelectedNote.setAt(2, value);
                updateGrid();
            }
        } else if (name == "section_beats") {
            if (currentSection().isObject()) currentSection().set("sectionBeats", value);
            // The number of beats sets how long the section is, so the grid layer is reloaded
            // here, while a note or tempo change needs only updateGrid.
            reloadGridLayer();
        } else if (name == "section_bpm") {
            if (currentSection().isObject()) currentSection().set("bpm", value);
            updateGrid();
        } else if (name == "song_bpm") {
            _song.data.set("bpm", value);
            // A tempo the clock refuses leaves the chart on the one it kept, as on loading.
            backend::Conductor::bpm = startTempo();
            // Runs after the clock has its new tempo and before the grid is updated, so the note
            // positions are worked out from the new map of tempo changes.
            backend::Conductor::mapBPMChanges(_song);
            if (stepperSusLength)
                stepperSusLength->stepSize = std::ceil(backend::Conductor::stepCrochet * 0.5);
            // The sustain stepper above follows the new tempo: at 120 BPM a step lasts 125 ms and
            // half of it, 62.5, is rounded up to 63. It is tested for null because the note tab
            // may not have been built.
            updateGrid();
        } else if (name == "song_speed") {
            _song.data.set("speed", value);
        } else if (name == "voices_volume") {
            if (vocals) vocals->set_volume(value);
        }
    } else if (id == FlxUIInputText::CHANGE_EVENT) {
        auto* input = dynamic_cast<FlxUIInputText*>(sender);
        if (!input) return;
        const std::string text = input->get_text();
        // Compares addresses, so a box is recognised by the field that holds it and not by its
        // name or text. A field that is still null matches nothing, as `input` was tested above.
        auto is = [input](const InputText& field) { return field.get() == input; };
        // Gives the triple being edited, or null when the selection is a note or nothing, so the
        // value boxes then leave the chart unchanged.
        auto triple = [this] {
            return curSelectedNote.isArray() && curSelectedNote.at(1).isArray()
                       ? curSelectedNote.at(1).at(curEventSelected)
                       : core::Value();
        };
        if (is(noteSplashesInputText)) {
            _song.data.set("splashSkin", text);
        } else if (is(noteSkinInputText)) {
            _song.data.set("arrowSkin", text);
        } else if (is(gameOverCharacterInputText)) {
            _song.data.set("gameOverChar", text);
        } else if (is(gameOverSoundInputText)) {
            _song.data.set("gameOverSound", text);
        } else if (is(gameOverLoopInputText)) {
            _song.data.set("gameOverLoop", text);
        } else if (is(gameOverEndInputText)) {
            _song.data.set("gameOverEnd", text);
        } else if (is(value1InputText) || is(value2InputText)) {
            const core::Value t = triple();
            if (!t.isArray()) return;
            t.setAt(is(value1InputText) ? 1 : 2, text);
            updateGrid();
        } else if (is(strumTimeInputText)) {
            if (curSelectedNote.isNull()) return;
            // A time that is no finite number reads as 0, so nothing infinite enters the chart.
            curSelectedNote.setAt(0, numberOrZero(text));
            updateGrid();
        }
    }
}

} // namespace states::editors
