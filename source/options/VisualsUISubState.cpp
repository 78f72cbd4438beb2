/*
 * Fills a settings page with rows about looks and shows a row of lane notes that slides into view
 * while the note skin row is picked. The constructor makes the notes, adds the rows in display
 * order and then has the base class build the page. changeSelection() moves the notes between
 * their hidden height and noteY, using noteOptionID to recognise the skin row. Three rows carry a
 * handler that reads the stored preference and applies it at once to the notes, the music or the
 * FPS counter. changedMusic links the pause song handler to destroy(), which may have to bring the
 * menu music back.
 */
#include "options/VisualsUISubState.hpp"

#include "Main.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/Mods.hpp"
#include "backend/Paths.hpp"
#include "debug/FPSCounter.hpp"
#include "objects/Note.hpp"
#include "objects/StrumNote.hpp"
#include "options/Option.hpp"
#include "options/OptionsState.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/tweens/FlxEase.hpp"
#include "flixel/tweens/FlxTween.hpp"

#include "core/Reflect.hpp"

#include <algorithm>
#include <cmath>

namespace options {

using flixel::FlxG;

namespace {

// Wraps a page method as a row callback. The page holds its rows and a row holds this callback, so
// a strong reference to the page would close a cycle and keep them all alive. Once the page is
// gone the call does nothing.
template <class Page> core::Value callback(Page* page, void (Page::*fn)()) {
    core::WeakRef<Page> self(page);
    return core::Value::function([self, fn](core::Args) -> core::Value {
        if (Page* p = self.get()) (p->*fn)();
        return {};
    });
}

core::Value textList(const std::vector<std::string>& items) {
    core::Value out = core::Value::array();
    for (const std::string& s : items)
        out.push(s);
    return out;
}

// Replaces the finer stepping that Option sets up for "percent". Ten steps of 0.1 cover the range
// from 0 to 1, and one decimal is enough to show them.
core::Ref<Option> opacityRow(const std::string& name, const std::string& description,
                             const std::string& variable) {
    auto row = core::make<Option>(name, description, variable, "percent");
    row->scrollSpeed = 1.6;
    row->minValue = 0.0;
    row->maxValue = 1;
    row->changeValue = 0.1;
    row->decimals = 1;
    return row;
}

// Sets the pivot to the middle of the current frame. It has to run again after a skin change,
// because the new frames may have another size.
void centre(objects::StrumNote& note) {
    note.centerOffsets();
    note.origin->set(note.frameWidth * 0.5, note.frameHeight * 0.5);
}

} // namespace

// Returns the choices for a skin row, or an empty list when no names were found; the preference is
// then left alone and the caller adds no row. `preference` is changed in place, so call this
// before building the Option, which reads it to find its current entry.
std::vector<std::string> VisualsUISubState::skinList(const std::string& file, std::string& preference,
                                                     const std::string& defaultSkin) const {
    std::vector<std::string> list = backend::Mods::mergeAllTextsNamed(file);
    if (list.empty()) return list;
    // A skin that is no longer listed falls back to the default. If the file names A and B, the
    // preference is C and the default D, the preference becomes D and the result is D, A, B.
    if (std::find(list.begin(), list.end(), preference) == list.end()) preference = defaultSkin;
    // The default goes first because Option takes entry 0 as the row's default. If the file names
    // it too, it appears twice, and indexOfOption() finds this first one.
    list.insert(list.begin(), defaultSkin);
    return list;
}

VisualsUISubState::VisualsUISubState() : BaseOptionsMenu(Deferred{}) {
    title = "Visuals and UI";
    rpcTitle = "Visuals & UI Settings Menu";
    // Both preference objects are dereferenced without a check, so they must be loaded before this
    // page is created.
    backend::SaveVariables& prefs = *backend::ClientPrefs::data;
    const backend::SaveVariables& defaults = *backend::ClientPrefs::defaultData;

    notes = core::make<flixel::group::FlxTypedGroup<objects::StrumNote>>();
    const int lanes = static_cast<int>(objects::Note::colArray.size());
    for (int i = 0; i < lanes; ++i) {
        // Spreads the lanes over 560 pixels from x 370: with four lanes they stand at 370, 510,
        // 650 and 790. The y of -200 is the same hidden height that changeSelection() returns them
        // to.
        auto note = core::make<objects::StrumNote>(370 + (560.0 / lanes) * i, -200, i, 0);
        centre(*note);
        note->playAnim("static");
        notes->add(note);
    }

    const auto skins = skinList("images/noteSkins/list.txt", prefs.noteSkin, defaults.noteSkin);
    if (!skins.empty()) {
        auto row = addOption(core::make<Option>("Note Skins:", "Select your prefered Note skin.", "noteSkin",
                                                "string", textList(skins)));
        row->onChange = callback(this, &VisualsUISubState::onChangeNoteSkin);
        // The row was added just above, so it is the last one. Taking the index later would point
        // at another row.
        noteOptionID = static_cast<int>(optionsArray.size()) - 1;
    }
    const auto splashes = skinList("images/noteSplashes/list.txt", prefs.splashSkin, defaults.splashSkin);
    if (!splashes.empty())
        addOption(
            core::make<Option>("Note Splashes:", "Select your prefered Note Splash variation or turn it off.",
                               "splashSkin", "string", textList(splashes)));

    addOption(opacityRow("Note Splash Opacity", "How much transparent should the Note Splashes be.",
                         "splashAlpha"));
    addOption(core::make<Option>("Hide HUD", "If checked, hides most HUD elements.", "hideHud", "bool"));
    // "Time Left" comes first and so becomes the row's defaultValue; reordering these entries
    // would change it.
    addOption(core::make<Option>("Time Bar:", "What should the Time Bar display?", "timeBarType", "string",
                                 textList({"Time Left", "Time Elapsed", "Song Name", "Disabled"})));
    addOption(core::make<Option>("Flashing Lights", "Uncheck this if you're sensitive to flashing lights!",
                                 "flashing", "bool"));
    addOption(core::make<Option>("Camera Zooms", "If unchecked, the camera won't zoom in on a beat hit.",
                                 "camZooms", "bool"));
    addOption(core::make<Option>("Score Text Zoom on Hit",
                                 "If unchecked, disables the Score text zooming\neverytime you hit a note.",
                                 "scoreZoom", "bool"));
    addOption(opacityRow("Health Bar Opacity", "How much transparent should the health bar and icons be.",
                         "healthBarAlpha"));

    auto fps =
        addOption(core::make<Option>("FPS Counter", "If unchecked, hides FPS Counter.", "showFPS", "bool"));
    fps->onChange = callback(this, &VisualsUISubState::onChangeFPSCounter);

    // "None" is compared literally in onChangePauseMusic(), while the other entries are turned
    // into song paths there, so renaming one changes which file is looked for.
    auto pause =
        addOption(core::make<Option>("Pause Screen Song:", "What song do you prefer for the Pause Screen?",
                                     "pauseMusic", "string", textList({"None", "Quellory", "Sol Varna"})));
    pause->onChange = callback(this, &VisualsUISubState::onChangePauseMusic);

    addOption(core::make<Option>("Discord Rich Presence",
                                 "Uncheck this to prevent accidental leaks, it will hide the Application "
                                 "from your \"Playing\" box on Discord",
                                 "discordRPC", "bool"));
    addOption(core::make<Option>(
        "Combo Stacking",
        "If unchecked, Ratings and Combo won't stack, saving on System Memory and making them easier to read",
        "comboStacking", "bool"));

    // Runs once the titles and all rows are set. The notes are added afterwards so that they are
    // drawn over what the page has added.
    build();
    add(notes);
}

VisualsUISubState::~VisualsUISubState() = default;

void VisualsUISubState::changeSelection(int change) {
    BaseOptionsMenu::changeSelection(change);
    if (noteOptionID < 0) return;
    // Keeps one tween slot for each note; slots that are new start out null.
    notesTween.resize(notes->members.size());
    for (std::size_t i = 0; i < notes->members.size(); ++i) {
        const auto& note = notes->members[i];
        if (!note) continue;
        // An unfinished slide must stop first, or two tweens would pull the same y towards
        // different targets.
        if (notesTween[i]) notesTween[i]->cancel();
        const double target = curSelected == noteOptionID ? noteY : -200;
        flixel::tweens::TweenOptions eased;
        eased.ease = flixel::tweens::FlxEase::quadInOut;
        // The time depends on how far the note is from y 0 at this moment. If noteY were 90, a
        // note leaving -200 would take 200 / 290 / 3, about 0.23 seconds, and one leaving 90 about
        // 0.10.
        notesTween[i] =
            flixel::tweens::FlxTween::tween(core::Value(note), core::Value::object({{"y", target}}),
                                            std::abs(note->y / (200 + noteY)) / 3, eased);
    }
}

void VisualsUISubState::changeNoteSkin(const core::Ref<objects::StrumNote>& note) {
    if (!note) return;
    std::string skin = objects::Note::defaultNoteSkin;
    // The postfix selects the chosen skin's image. When that image does not exist, the note keeps
    // the default skin.
    const std::string custom = skin + objects::Note::getNoteSkinPostfix();
    if (backend::Paths::fileExists("images/" + custom + ".png", "IMAGE")) skin = custom;
    note->set_texture(skin);
    note->reloadNote();
    // Started again after the reload, so that the note rests in its idle pose with the new frames.
    note->playAnim("static");
}

void VisualsUISubState::onChangeNoteSkin() {
    for (const auto& note : notes->members) {
        if (!note || !note->alive || !note->exists) continue;
        changeNoteSkin(note);
        centre(*note);
    }
}

// Lets the player hear the choice at once. "None" only mutes the current music; any other song
// starts looped at full volume, which also ends an earlier mute.
void VisualsUISubState::onChangePauseMusic() {
    const std::string& song = backend::ClientPrefs::data->pauseMusic;
    if (song == "None") {
        if (FlxG::sound && FlxG::sound->music) FlxG::sound->music->set_volume(0);
    } else if (FlxG::sound) {
        FlxG::sound->playMusic(backend::Paths::music(backend::Paths::formatToSongPath(song)), 1, true);
    }
    // Set for "None" as well, since muting also leaves the menu without its music.
    changedMusic = true;
}

void VisualsUISubState::onChangeFPSCounter() {
    if (Main::fpsVar) Main::fpsVar->visible = backend::ClientPrefs::data->showFPS;
}

void VisualsUISubState::destroy() {
    // The menu music returns only if the pause song row was changed and the hub was not opened
    // from a song, because the way back into a song silences the music anyway.
    if (changedMusic && !OptionsState::onPlayState && FlxG::sound)
        FlxG::sound->playMusic(backend::Paths::music("jumblyMenu"), 1, true);
    // Cleared so that a repeated destroy() does not start the music again.
    changedMusic = false;
    BaseOptionsMenu::destroy();
}

} // namespace options

using options::VisualsUISubState;

REFLECT(VisualsUISubState, "options.VisualsUISubState", options::BaseOptionsMenu)
    .ctor<>()
    .field("noteOptionID", &VisualsUISubState::noteOptionID)
    .field("notes", &VisualsUISubState::notes)
    .field("notesTween", &VisualsUISubState::notesTween)
    .field("noteY", &VisualsUISubState::noteY)
    .field("changedMusic", &VisualsUISubState::changedMusic)
    .method("changeSelection", &VisualsUISubState::changeSelection)
    .method("changeNoteSkin", &VisualsUISubState::changeNoteSkin)
    .method("onChangeNoteSkin", &VisualsUISubState::onChangeNoteSkin)
    .method("onChangePauseMusic", &VisualsUISubState::onChangePauseMusic)
    .method("onChangeFPSCounter", &VisualsUISubState::onChangeFPSCounter)
    .method("destroy", &VisualsUISubState::destroy);
