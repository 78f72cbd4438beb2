#include "states/editors/ChartingState.hpp"

#include "backend/Conductor.hpp"
#include "backend/Difficulty.hpp"
#include "backend/Paths.hpp"
#include "objects/Note.hpp"
#include "states/PlayState.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/addons/ui/FlxUICheckBox.hpp"
#include "flixel/addons/ui/FlxUINumericStepper.hpp"
#include "flixel/openfl/events/Event.hpp"
#include "flixel/openfl/net/FileReference.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/LogFrontEnd.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/text/FlxText.hpp"
#include "flixel/util/FlxSave.hpp"
#include "flixel/util/FlxTimer.hpp"

#include "platform/audio/SoundBuffer.hpp"

#include "core/Error.hpp"
#include "core/Json.hpp"
#include "core/StringTools.hpp"
#include "core/Trace.hpp"

#include <algorithm>
#include <cmath>

namespace states::editors {

using flixel::FlxG;
using openfl::net::FileReference;

namespace {

// Null when there is no sound front end or no track, so callers test the result before using it.
flixel::sound::FlxSound* music() {
    return FlxG::sound ? FlxG::sound->music.get() : nullptr;
}

// Events in time order, but only when there is an order to make (one entry stays as it is).
void sortEvents(const core::Value& events) {
    if (!events.isArray() || events.length() <= 1) return;
    auto& items = events.asArray().items;
    std::stable_sort(items.begin(), items.end(), [](const core::Value& a, const core::Value& b) {
        return ChartingState::sortByTime(a, b) < 0;
    });
}

// The chart reader's "no such file" reads as the file's place below data/.
std::string loadErrorText(const std::string& error) {
    static const std::string missing = "There is no TEXT asset with an ID of \"";
    if (error.rfind(missing, 0) == 0) {
        std::string path = error.substr(missing.size());
        if (!path.empty() && path.back() == '"') path.pop_back();
        const std::size_t data = path.find("data/");
        return "Missing file: " + (data == std::string::npos ? path : path.substr(data + 5));
    }
    return error;
}

} // namespace

std::string ChartingState::chartText() {
    // Sorts the song's own list, so saving also puts the events of the open chart in time order.
    sortEvents(_song.events());
    return core::StringTools::trim(core::Json::stringify(core::Value::object({{"song", _song.data}}), "\t"));
}

// Writes the events alone, under the same "song" key a full chart uses.
std::string ChartingState::eventsText() {
    core::Value events = _song.events();
    sortEvents(events);
    const core::Value record = core::Value::object({{"song", core::Value::object({{"events", events}})}});
    return core::StringTools::trim(core::Json::stringify(record, "\t"));
}

void ChartingState::saveLevel() {
    const std::string data = chartText();
    if (data.empty()) return;
    // The member keeps the dialog alive after this method returns. The listeners are attached
    // before save is called so that no outcome can be missed.
    _file = core::make<FileReference>();
    _file->addEventListener(FileReference::COMPLETE, [this](openfl::events::Event& e) { onSaveComplete(e); });
    _file->addEventListener(FileReference::CANCEL, [this](openfl::events::Event& e) { onSaveCancel(e); });
    _file->addEventListener(FileReference::IO_ERROR, [this](openfl::events::Event& e) { onSaveError(e); });
    _file->save(data, backend::Paths::formatToSongPath(_song.song().value_or("")) + ".json");
}

void ChartingState::saveEvents() {
    const std::string data = eventsText();
    if (data.empty()) return;
    _file = core::make<FileReference>();
    _file->addEventListener(FileReference::COMPLETE, [this](openfl::events::Event& e) { onSaveComplete(e); });
    _file->addEventListener(FileReference::CANCEL, [this](openfl::events::Event& e) { onSaveCancel(e); });
    _file->addEventListener(FileReference::IO_ERROR, [this](openfl::events::Event& e) { onSaveError(e); });
    _file->save(data, "events.json");
}

// Each end of a dialog lets go of the one in progress (a later save may have taken the slot
// already, and then there is nothing to let go of).
void ChartingState::onSaveComplete(openfl::events::Event&) {
    if (_file) _file->removeAllListeners();
    _file = nullptr;
    if (FlxG::log) FlxG::log->notice("Successfully saved LEVEL DATA.");
}

void ChartingState::onSaveCancel(openfl::events::Event&) {
    if (_file) _file->removeAllListeners();
    _file = nullptr;
}

void ChartingState::onSaveError(openfl::events::Event&) {
    if (_file) _file->removeAllListeners();
    _file = nullptr;
    if (FlxG::log) FlxG::log->error("Problem saving Level data");
}

// True only for a chart the editor made that has no events and no notes. Empty sections do not
// count as work, since loadSong adds them by itself.
bool ChartingState::untouchedNewChart() const {
    if (!madeNewChart_) return false;
    const core::Value events = _song.events();
    if (events.isArray() && events.length() > 0) return false;
    const core::Value notes = getNotes();
    for (int i = 0; i < notes.length(); ++i)
        if (notes.at(i).isArray() && notes.at(i).length() > 0) return false;
    return true;
}

void ChartingState::autosaveSong() {
    if (!FlxG::save || !FlxG::save->data.isObject()) return;
    // A chart the editor made up and nobody touched is not worth losing earlier work for.
    if (untouchedNewChart() && FlxG::save->data.has("autosave")) return;
    // Stored as text, so later edits to the chart do not reach the saved copy until the next
    // autosave.
    FlxG::save->data.set("autosave", core::Json::stringify(core::Value::object({{"song", _song.data}})));
    FlxG::save->flush();
}

void ChartingState::loadJson(const std::string& song) {
    try {
        const std::string difficulty = backend::Difficulty::list.at(PlayState::storyDifficulty);
        const std::string lower = core::StringTools::toLowerCase(song);
        // The default difficulty has no suffix: song "Abc" on a non-default "Hard" asks for
        // "abc-Hard", and on the default for "abc".
        const std::string name = difficulty != backend::Difficulty::getDefault() && !difficulty.empty()
                                     ? lower + "-" + difficulty
                                     : lower;
        // The assignment happens only when loading succeeds, so after an exception the chart that
        // was open is still the current one.
        PlayState::SONG = backend::Song::loadFromJson(name, lower);
        backend::MusicBeatState::resetState();
    } catch (const std::exception& e) {
        core::trace(std::string("ERROR! ") + e.what());
        showLoadError(loadErrorText(e.what()));
    }
}

// One text object serves repeated errors, and the timer that removes it starts afresh with each
// message.
void ChartingState::showLoadError(const std::string& reason) {
    if (!missingText) {
        missingText = core::make<flixel::text::FlxText>(50, 0, FlxG::width - 100, "", 24);
        missingText->setFormat(backend::Paths::font("vcr.ttf"), 24, flixel::util::FlxColor::WHITE,
                               flixel::text::FlxTextAlign::CENTER, flixel::text::FlxTextBorderStyle::OUTLINE,
                               flixel::util::FlxColor::BLACK);
        // Keeps the message still on the screen while the camera scrolls along the grid.
        missingText->scrollFactor->set(0, 0);
        add(missingText);
    } else if (missingTextTimer) {
        // Otherwise the earlier timer would take the new message away before its five seconds are
        // up.
        missingTextTimer->cancel();
    }
    missingText->set_text("ERROR WHILE LOADING CHART:\n" + reason);
    // Centring comes after the text is set, because the height depends on how many lines it takes.
    missingText->screenCenter(flixel::util::FlxAxes::Y);
    missingTextTimer = core::make<flixel::util::FlxTimer>();
    missingTextTimer->start(5, [this](flixel::util::FlxTimer&) {
        if (!missingText) return;
        remove(missingText.get(), true);
        missingText->destroy();
        // Cleared so that the next error builds a new text instead of writing to a destroyed one.
        missingText = nullptr;
    });
    if (FlxG::sound) FlxG::sound->play(backend::Paths::sound("cancelMenu"));
}

void ChartingState::loadSong() {
    if (auto* m = music()) m->stop();

    // The sound object is made even when no voice file is found, so later code can pause and seek
    // it either way.
    vocals = core::make<flixel::sound::FlxSound>();
    try {
        if (auto voices = backend::Paths::voices(currentSongName)) {
            vocals->loadEmbedded(voices);
            // The voices are rewound and played again when the track ends, so they must outlive
            // their own finish.
            vocals->autoDestroy = false;
            if (FlxG::sound) FlxG::sound->list->add(vocals);
        }
    } catch (const std::exception&) {
        // The song plays without voices.
    }
    generateSong();

    auto* m = music();
    if (m) m->pause();
    backend::Conductor::songPosition = sectionStartTime();
    if (m) m->set_time(backend::Conductor::songPosition);

    if (_song.sectionCount() <= 1) {
        core::trace("first load ever!!");
        const double length = m ? m->get_length() : 0;
        // Only a usable tempo and a known length give an end to the fill.
        double t = 0;
        while (std::isfinite(length) && backend::Conductor::validTempo(_song.bpm().value_or(0)) &&
               length > t) {
            addSection();
            // Adds one four-beat section in milliseconds: 2000 at 120 bpm, so a 7000 ms track gets
            // four new sections.
            t += 60 / _song.bpm().value_or(0) * 4000;
        }
    }
}

void ChartingState::generateSong() {
    if (!FlxG::sound) return;
    auto inst = backend::Paths::inst(currentSongName);
    if (!inst) {
        // Nothing to play against: a silent track covering the chart and one section more.
        core::trace("No instrumental at songs/" + currentSongName + "/Inst.ogg: playing silence");
        const double bpm = startTempo();
        const int sections = _song.sectionCount();
        const int savedSec = curSec;
        // sectionStartTime counts from curSec, so it is set to 0 for the call to measure the whole
        // chart and put back afterwards.
        curSec = 0;
        const double length = sectionStartTime(sections) + 4 * 60000.0 / bpm;
        curSec = savedSec;
        constexpr int rate = 4000;
        // The length is held between 1 ms and one hour, which bounds the buffer. At 4000 samples a
        // second, 2000 ms takes 8000 samples.
        const auto samples = static_cast<std::size_t>(std::clamp(length, 1.0, 3.6e6) * rate / 1000);
        inst = platform::SoundBuffer::fromPcm(rate, 1, std::vector<std::int16_t>(samples, 0));
    }
    FlxG::sound->playMusic(inst, 0.6);
    auto* m = music();
    if (!m) return;
    m->autoDestroy = false;
    if (instVolume) m->set_volume(instVolume->get_value());
    // Applied after the volume stepper, so the mute box wins.
    if (check_mute_inst && check_mute_inst->get_checked()) m->set_volume(0);
    m->onComplete = [this] {
        // The track is looked up again when it ends, since the pointer found above may no longer
        // be the current one by then.
        if (auto* mus = music()) mus->pause();
        backend::Conductor::songPosition = 0;
        if (vocals) {
            vocals->pause();
            vocals->set_time(0);
        }
        changeSection();
        curSec = 0;
        updateGrid();
        updateSectionUI();
        if (vocals) vocals->play();
    };
}

} // namespace states::editors
