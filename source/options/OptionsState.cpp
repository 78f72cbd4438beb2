/*
 * Runs the options hub: a centred column of labels, one of them picked, each leading to a settings
 * page or another screen. create() builds the labels and arrows, and update() turns key presses
 * into a move, an opened page or a way out. Pages are found by comparing label text, so the
 * strings in the constructor and those in openSelectedSubstate() must stay identical. Preferences
 * are saved on entry and after a page closes, and loaded again when the hub is destroyed.
 */
#include "options/OptionsState.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Controls.hpp"
#include "backend/DiscordClient.hpp"
#include "backend/Paths.hpp"
#include "backend/StageData.hpp"
#include "objects/Alphabet.hpp"
#include "options/ControlsSubState.hpp"
#include "options/GameplaySettingsSubState.hpp"
#include "options/GraphicsSettingsSubState.hpp"
#include "options/NoteOffsetState.hpp"
#include "options/NotesSubState.hpp"
#include "options/VisualsUISubState.hpp"
#include "states/LoadingState.hpp"
#include "states/MainMenuState.hpp"
#include "states/PlayState.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/util/FlxColor.hpp"

#include "core/Reflect.hpp"

namespace options {

using flixel::FlxG;

int OptionsState::curSelected = 0;
bool OptionsState::onPlayState = false;

namespace {
void playSound(const std::string& key) {
    if (FlxG::sound) FlxG::sound->play(backend::Paths::sound(key));
}
} // namespace

OptionsState::OptionsState()
    : options{"Note Colors", "Controls", "Adjust Delay and Combo", "Graphics", "Visuals and UI", "Gameplay"} {
}

OptionsState::~OptionsState() = default;

void OptionsState::create() {
    backend::DiscordClient::changePresence("Options Menu");

    auto bg = core::make<flixel::FlxSprite>();
    if (auto graphic = backend::Paths::image("menuDesat")) bg->loadGraphic(graphic);
    // Smoothing stays on when no preferences are loaded.
    bg->antialiasing = !backend::ClientPrefs::data || backend::ClientPrefs::data->antialiasing;
    bg->set_color(flixel::util::FlxColor(0xFFEA71FDu));
    bg->updateHitbox();
    bg->screenCenter();
    add(bg);

    grpOptions = core::make<flixel::group::FlxTypedGroup<objects::Alphabet>>();
    add(grpOptions);
    const double n = static_cast<double>(options.size());
    for (std::size_t i = 0; i < options.size(); ++i) {
        auto label = core::make<objects::Alphabet>(0, 0, options[i], true);
        label->screenCenter();
        // Shifts the centred label so that the column is balanced around the middle of the screen.
        // With six labels the first moves by 100 * (0 - 3) + 50 = -250 and the last by +250.
        label->set_y(label->y + 100 * (static_cast<double>(i) - n / 2) + 50);
        grpOptions->add(label);
    }

    selectorLeft = core::make<objects::Alphabet>(0, 0, ">", true);
    add(selectorLeft);
    selectorRight = core::make<objects::Alphabet>(0, 0, "<", true);
    add(selectorRight);

    // Needs the labels and both arrows in place, because it positions the arrows. It also brings a
    // curSelected kept from an earlier visit back into range.
    changeSelection();
    backend::ClientPrefs::saveSettings();

    backend::MusicBeatState::create();
}

// Moves the pick and redraws it; a change of 0 only redraws, though the sound still plays. Passing
// an end lands on the opposite end, not on a remainder: with six labels, a step of 3 from 4 gives
// 7 and lands on 0.
void OptionsState::changeSelection(int change) {
    const int n = static_cast<int>(options.size());
    curSelected += change;
    if (curSelected < 0) curSelected = n - 1;
    if (curSelected >= n) curSelected = 0;

    int k = 0;
    for (const auto& label : grpOptions->members) {
        if (!label) continue;
        // Distance from the picked label, counting only entries that exist. With label 2 picked,
        // six labels get -2 to 3, and the one at 0 is made opaque and receives the arrows.
        label->targetY = k++ - curSelected;
        label->set_alpha(0.6);
        if (label->targetY != 0) continue;
        label->set_alpha(1);
        selectorLeft->set_x(label->x - 63);
        selectorLeft->set_y(label->y);
        selectorRight->set_x(label->x + label->get_width() + 15);
        selectorRight->set_y(label->y);
    }
    playSound("scrollMenu");
}

// A label that matches none of these does nothing, so a new entry in `options` also needs a branch
// here.
void OptionsState::openSelectedSubstate(const std::string& label) {
    if (label == "Note Colors")
        openSubState(core::make<NotesSubState>());
    else if (label == "Controls")
        openSubState(core::make<ControlsSubState>());
    else if (label == "Adjust Delay and Combo")
        backend::MusicBeatState::switchState(core::make<NoteOffsetState>());
    else if (label == "Graphics")
        openSubState(core::make<GraphicsSettingsSubState>());
    else if (label == "Visuals and UI")
        openSubState(core::make<VisualsUISubState>());
    else if (label == "Gameplay")
        openSubState(core::make<GameplaySettingsSubState>());
}

void OptionsState::update(float elapsed) {
    backend::MusicBeatState::update(elapsed);
    backend::Controls* controls = get_controls();
    // Once a way out is asked for, the hub waits for the switch.
    if (leaving_ || !controls) return;

    if (controls->UI_UP_P()) changeSelection(-1);
    if (controls->UI_DOWN_P()) changeSelection(1);

    if (controls->BACK()) {
        leaving_ = true;
        playSound("cancelMenu");
        if (onPlayState) {
            // The new play state is built without a chart argument, so the static PlayState::SONG
            // must still hold the song at this point.
            backend::StageData::loadDirectory(states::PlayState::SONG);
            backend::MusicBeatState::switchState(
                states::LoadingState::getNextState(core::make<states::PlayState>()));
            // The music is turned down to zero, not stopped.
            if (FlxG::sound && FlxG::sound->music) FlxG::sound->music->set_volume(0);
        } else {
            backend::MusicBeatState::switchState(core::make<states::MainMenuState>());
        }
    } else if (controls->ACCEPT()) {
        // Reached only when back was not pressed in the same frame, so leaving wins over opening a
        // page.
        openSelectedSubstate(options[curSelected]);
    }
}

void OptionsState::closeSubState() {
    backend::MusicBeatState::closeSubState();
    // One save here serves the pages opened over the hub, so they need not save on closing.
    backend::ClientPrefs::saveSettings();
}

void OptionsState::destroy() {
    backend::ClientPrefs::loadPrefs();
    backend::MusicBeatState::destroy();
}

// Static fields carry over from one hub to the next, so a test must put them back explicitly.
void OptionsState::resetForTests() {
    curSelected = 0;
    onPlayState = false;
}

} // namespace options

using options::OptionsState;

REFLECT(OptionsState, "options.OptionsState", backend::MusicBeatState)
    .ctor<>()
    .staticField("curSelected", &OptionsState::curSelected)
    .staticField("onPlayState", &OptionsState::onPlayState)
    .field("options", &OptionsState::options)
    .field("grpOptions", &OptionsState::grpOptions)
    .field("selectorLeft", &OptionsState::selectorLeft)
    .field("selectorRight", &OptionsState::selectorRight)
    .method("changeSelection", &OptionsState::changeSelection)
    .method("openSelectedSubstate", &OptionsState::openSelectedSubstate);
