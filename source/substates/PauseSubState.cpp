/*
 * Builds the menu shown over a paused song and carries out the row the player accepts. The
 * constructor picks the row labels, starts the pause track and lays out the corner texts;
 * regenMenu turns the labels into text rows, and changeSelection places and dims them. Each update
 * reads the controls, then hands the selected label to rowAction, which resumes, restarts, seeks,
 * toggles or leaves through PlayState's instance and static fields. PlayState::instance may be
 * null, since scripts can also build this menu, so the actions check it before use. The
 * registration at the end exposes the menu to scripts.
 */
#include "substates/PauseSubState.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Conductor.hpp"
#include "backend/Controls.hpp"
#include "backend/Difficulty.hpp"
#include "backend/DiscordClient.hpp"
#include "backend/Mods.hpp"
#include "backend/MusicBeatState.hpp"
#include "backend/Paths.hpp"
#include "backend/SaveVariables.hpp"
#include "objects/Alphabet.hpp"
#include "options/OptionsState.hpp"
#include "states/FreeplayState.hpp"
#include "states/MainMenuState.hpp"
#include "states/PlayState.hpp"

#include "core/Reflect.hpp"
#include "core/StringTools.hpp"
#include "core/Trace.hpp"
#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/addons/transition/FlxTransitionableState.hpp"
#include "flixel/math/FlxRandom.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/CameraFrontEnd.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/text/FlxText.hpp"
#include "flixel/tweens/FlxEase.hpp"
#include "flixel/tweens/FlxTween.hpp"
#include "flixel/util/FlxStringUtil.hpp"

#include <algorithm>
#include <cmath>

namespace substates {

using backend::Conductor;
using flixel::FlxG;
using flixel::text::FlxText;
using flixel::tweens::FlxTween;
using states::PlayState;

// Track override shared by all pause menus. Unset means the player's preference decides, while
// "none" in any casing means silence; see loadTrack.
std::optional<std::string> PauseSubState::songName;

namespace {

void playScroll() {
    if (auto sound = backend::Paths::sound("scrollMenu")) FlxG::sound->play(sound, 0.4);
}

// Length in milliseconds of the music now playing, used as the song length for seeking, or 0 when
// there is none.
double musicLength() {
    return FlxG::sound && FlxG::sound->music ? FlxG::sound->music->get_length() : 0;
}

// The field width of 0 lets the text size itself, so its width can be used for right alignment
// afterwards. The x of 20 is only a starting value.
core::Ref<FlxText> cornerText(double y, const std::string& text) {
    auto t = core::make<FlxText>(20, y, 0, text, 32);
    t->scrollFactor->set(0, 0);
    t->set_font(backend::Paths::font("vcr.ttf"));
    t->updateHitbox();
    return t;
}

// Leaves a 20 pixel margin: a text 200 wide on a screen 1280 wide lands at x 1060. It must run
// after the text and font are set, because both change the width.
void rightAlign(FlxText& text) {
    text.set_x(FlxG::width - (text.width + 20));
}

void fadeInText(const core::Ref<FlxText>& text, double y, double delay) {
    flixel::tweens::TweenOptions options;
    options.ease = flixel::tweens::FlxEase::quartInOut;
    options.startDelay = delay;
    FlxTween::tween(core::Value(text), core::Value::object({{"alpha", 1}, {"y", y}}), 0.4, options);
}

// Drops the fraction before formatting and treats negative times as 0, so 65999 ms becomes 65 s
// and reads "1:05".
std::string timeText(double ms) {
    return flixel::util::FlxStringUtil::formatTime(std::max(0.0, std::floor(ms / 1000)), false);
}

} // namespace

// Both arguments are ignored; they only keep the signature that callers and scripts use.
PauseSubState::PauseSubState(double, double) : MusicBeatSubstate() {
    curTime = std::max(0.0, Conductor::songPosition);
    std::vector<std::string> rows = {"Resume", "Restart Song", "Options", "Exit to menu"};
    if (PlayState::chartingMode) {
        rows.insert(rows.begin() + 2, "Leave Charting Mode");
        // n shifts the later rows by one when "Skip Time" is present. With it, "End Song", "Toggle
        // Practice Mode" and "Toggle Botplay" go in at 4, 5 and 6; without it, at 3, 4 and 5.
        // "Options" and "Exit to menu" stay last either way.
        int n = 0;
        if (PlayState::instance && !PlayState::instance->startingSong) {
            rows.insert(rows.begin() + 3, "Skip Time");
            n = 1;
        }
        rows.insert(rows.begin() + 3 + n, "End Song");
        rows.insert(rows.begin() + 4 + n, "Toggle Practice Mode");
        rows.insert(rows.begin() + 5 + n, "Toggle Botplay");
    }
    menuItemsOG.assign(rows);
    menuItems = menuItemsOG;

    pauseMusic = core::make<flixel::sound::FlxSound>();
    loadTrack();
    pauseMusic->set_volume(0);
    // The track starts at a random point in its first half, so loadTrack has to run first. With no
    // track loaded the length is 0 and the range shrinks to 0.
    const int half = static_cast<int>(std::floor(pauseMusic->get_length() / 2));
    pauseMusic->play(false, FlxG::random->int_(0, std::max(0, half)));
    // The sound is not a member of this substate; being in the global sound list is what gets it
    // updated.
    FlxG::sound->list->add(pauseMusic);

    auto bg = core::make<flixel::FlxSprite>();
    // A single black pixel is stretched over the screen. updateHitbox is needed after scaling,
    // since scaling works around the centre and would otherwise leave the sprite off the top left
    // corner.
    bg->makeGraphic(1, 1, flixel::util::FlxColor::BLACK);
    bg->scale->set(FlxG::width, FlxG::height);
    bg->updateHitbox();
    bg->set_alpha(0);
    bg->scrollFactor->set(0, 0);
    add(bg);

    const std::string title = PlayState::SONG ? PlayState::SONG.song().value_or("") : std::string();
    auto levelInfo = cornerText(15, title);
    add(levelInfo);
    const std::string difficulty = backend::Difficulty::getString(PlayState::storyDifficulty).value_or("");
    auto levelDifficulty = cornerText(47, core::StringTools::toUpperCase(difficulty));
    add(levelDifficulty);
    auto blueballedTxt = cornerText(79, "Blueballed: " + std::to_string(PlayState::deathCounter));
    add(blueballedTxt);

    practiceText = cornerText(116, "PRACTICE MODE");
    rightAlign(*practiceText);
    practiceText->set_visible(PlayState::instance && PlayState::instance->practiceMode);
    add(practiceText);

    // Shares the helper but not the place: the y of 116 is replaced below, which puts the text in
    // the bottom right corner.
    auto chartingText = cornerText(116, "CHARTING MODE");
    chartingText->set_x(FlxG::width - (chartingText->width + 20));
    chartingText->set_y(FlxG::height - (chartingText->height + 20));
    chartingText->set_visible(PlayState::chartingMode);
    add(chartingText);

    for (const auto& text : {blueballedTxt, levelDifficulty, levelInfo})
        text->set_alpha(0);
    for (const auto& text : {levelInfo, levelDifficulty, blueballedTxt})
        rightAlign(*text);

    // The backdrop fades first and the three texts follow 0.2 s apart, each sliding down 5 pixels:
    // the title from 15 to 20, the difficulty from 47 to 52, the death count from 79 to 84.
    flixel::tweens::TweenOptions fade;
    fade.ease = flixel::tweens::FlxEase::quartInOut;
    FlxTween::tween(core::Value(bg), core::Value::object({{"alpha", 0.6}}), 0.4, fade);
    fadeInText(levelInfo, 20, 0.3);
    fadeInText(levelDifficulty, levelDifficulty->y + 5, 0.5);
    fadeInText(blueballedTxt, blueballedTxt->y + 5, 0.7);

    grpMenuShit = core::make<flixel::group::FlxTypedGroup<objects::Alphabet>>();
    add(grpMenuShit);
    regenMenu();

    // The last camera in the list draws on top, so the menu covers the game and its HUD. The check
    // matters because back() on an empty list is undefined.
    if (!FlxG::cameras->list.empty()) setCameras({FlxG::cameras->list.back()});
}

PauseSubState::~PauseSubState() = default;

// An override in songName wins over the preference, even when it is "none". If no key results, or
// the track is not found, pauseMusic stays empty and the rest of the menu still works with it.
void PauseSubState::loadTrack() {
    std::optional<std::string> key;
    if (songName) {
        if (core::StringTools::toLowerCase(*songName) != "none") key = *songName;
    } else {
        const std::string pref = backend::ClientPrefs::data ? backend::ClientPrefs::data->pauseMusic : "";
        const std::string formatted = backend::Paths::formatToSongPath(pref);
        if (core::StringTools::toLowerCase(formatted) != "none") key = formatted;
    }
    if (!key) return;
    try {
        if (auto buffer = backend::Paths::music(*key)) pauseMusic->loadEmbedded(buffer, true, true);
    } catch (const std::exception&) {
        // A track that will not load leaves the menu silent.
    }
}

void PauseSubState::update(float elapsed) {
    cantUnpause -= elapsed;
    // The volume rises by 0.01 per second, so it takes about 50 seconds to get from 0 to 0.5.
    if (pauseMusic->get_volume() < 0.5) pauseMusic->set_volume(pauseMusic->get_volume() + 0.01 * elapsed);
    MusicBeatSubstate::update(elapsed);

    backend::Controls& controls = *get_controls();
    // Returning here keeps the same frame from also moving the selection or accepting a row after
    // the menu has closed.
    if (controls.BACK()) {
        close();
        return;
    }
    // Runs after the base update, which moves the rows, so the time text follows its row's current
    // position.
    updateSkipTextStuff();
    if (controls.UI_UP_P()) changeSelection(-1);
    if (controls.UI_DOWN_P()) changeSelection(1);

    // Read after the selection has moved, so an accept in the same frame acts on the new row. It
    // is a copy, which stays valid if menuItems changes during the action.
    const std::string daSelected = menuItems[curSelected];
    if (daSelected == "Skip Time") skipTimeControl(elapsed);

    // The cantUnpause delay holds back accept only in controller mode; on a keyboard accept works
    // at once.
    if (controls.ACCEPT() && (cantUnpause <= 0 || !controls.controllerMode)) rowAction(daSelected);
}

// A tap moves the target by one second. Holding for more than half a second then scrolls it at 45
// seconds of song per second, about 720 ms in a 16 ms frame. Only curTime changes here; the song
// itself moves when the row is accepted.
void PauseSubState::skipTimeControl(float elapsed) {
    backend::Controls& controls = *get_controls();
    if (controls.UI_LEFT_P()) {
        if (auto sound = backend::Paths::sound("scrollMenu")) FlxG::sound->play(sound, 0.4);
        curTime -= 1000;
        // Each new press restarts the hold timer, so time from an earlier hold never triggers fast
        // scrolling.
        holdTime = 0;
    }
    if (controls.UI_RIGHT_P()) {
        if (auto sound = backend::Paths::sound("scrollMenu")) FlxG::sound->play(sound, 0.4);
        curTime += 1000;
        holdTime = 0;
    }
    const bool left = controls.UI_LEFT();
    if (left || controls.UI_RIGHT()) {
        holdTime += elapsed;
        if (holdTime > 0.5) curTime += 45000 * elapsed * (left ? -1 : 1);
        // Without music the length is 0 and the wrap changes nothing.
        const double length = musicLength();
        // The target wraps around the ends of the song. With a length of 120000, a tap left at 200
        // gives -800 and then 119200, while a tap right at 119500 gives 120500 and then 500.
        if (curTime >= length)
            curTime -= length;
        else if (curTime < 0)
            curTime += length;
        updateSkipTimeText();
    }
}

// Rows are matched by their exact text, so a label changed in the constructor must change here
// too. An unknown label does nothing.
void PauseSubState::rowAction(const std::string& label) {
    PlayState* play = PlayState::instance;
    if (label == "Resume") {
        close();
    } else if (label == "Restart Song") {
        restartSong();
    } else if (label == "Leave Charting Mode") {
        restartSong();
        PlayState::chartingMode = false;
    } else if (label == "Skip Time") {
        // Going back reloads the whole state, with startOnTime set beforehand to carry the target
        // over. Going forward keeps the state: notes before the target are cleared, then the song
        // is moved. An unchanged time just closes the menu.
        if (curTime < Conductor::songPosition) {
            PlayState::startOnTime = curTime;
            restartSong(true);
        } else {
            if (curTime != Conductor::songPosition && play) {
                play->clearNotesBefore(curTime);
                play->setSongTime(curTime);
            }
            close();
        }
    } else if (label == "End Song") {
        close();
        if (play) {
            // Both the notes in play and those still waiting are emptied before the song is
            // finished.
            if (play->notes) play->notes->clear();
            play->unspawnNotes.clear();
            play->finishSong(true);
        }
    } else if (label == "Toggle Practice Mode") {
        if (play) {
            play->practiceMode = !play->practiceMode;
            practiceText->set_visible(play->practiceMode);
        }
        PlayState::changedDifficulty = true;
    } else if (label == "Toggle Botplay") {
        if (play) {
            play->cpuControlled = !play->cpuControlled;
            if (play->botplayTxt) {
                play->botplayTxt->set_visible(play->cpuControlled);
                play->botplayTxt->set_alpha(1);
            }
            play->botplaySine = 0;
        }
        PlayState::changedDifficulty = true;
    } else if (label == "Options") {
        openOptions();
    } else if (label == "Exit to menu") {
        exitToMenu();
    }
}

void PauseSubState::openOptions() {
    if (PlayState* play = PlayState::instance) {
        play->paused = true;
        if (play->vocals) play->vocals->set_volume(0);
    }
    backend::MusicBeatState::switchState(core::make<options::OptionsState>());
    const std::string pref = backend::ClientPrefs::data ? backend::ClientPrefs::data->pauseMusic : "None";
    if (pref != "None") {
        if (auto buffer = backend::Paths::music(backend::Paths::formatToSongPath(pref))) {
            // The options menu continues the pause track: same position, fading from the current
            // volume to full in 0.8 s. The track comes from the preference, so an override in
            // songName is not carried over.
            FlxG::sound->playMusic(buffer, pauseMusic->get_volume());
            FlxG::sound->music->fadeIn(0.8, pauseMusic->get_volume(), 1);
            FlxG::sound->music->set_time(pauseMusic->get_time());
        }
    }
    options::OptionsState::onPlayState = true;
}

void PauseSubState::exitToMenu() {
    backend::DiscordClient::resetClientID();
    // These are static and survive a restart, so leaving for the menus is where they are cleared.
    PlayState::deathCounter = 0;
    PlayState::seenCutscene = false;
    backend::Mods::loadTopMod();
    if (PlayState::isStoryMode)
        backend::MusicBeatState::switchState(core::make<states::MainMenuState>());
    else
        backend::MusicBeatState::switchState(core::make<states::FreeplayState>());
    // The play state's music fade, if one runs, must not reach the menu music.
    if (FlxG::sound->music && FlxG::sound->music->fadeTween) {
        FlxG::sound->music->fadeTween->cancel();
        FlxG::sound->music->fadeTween = nullptr;
    }
    FlxG::sound->playMusic(backend::Paths::music("jumblyMenu"));
    PlayState::changedDifficulty = false;
    PlayState::chartingMode = false;
    if (FlxG::camera) FlxG::camera->set_followLerp(0);
}

void PauseSubState::destroy() {
    // The base class does not own the pause track, as it was never added as a member, so it is
    // destroyed here.
    if (pauseMusic) pauseMusic->destroy();
    MusicBeatSubstate::destroy();
}

// Moves the selection with wrap-around: in a menu of four rows, up from 0 gives 3 and down from 3
// gives 0. A change of 0 just reapplies positions and dimming, which regenMenu relies on.
void PauseSubState::changeSelection(int change) {
    curSelected += change;
    playScroll();
    const int count = static_cast<int>(menuItems.size());
    if (curSelected < 0) curSelected = count - 1;
    if (curSelected >= count) curSelected = 0;

    int k = 0;
    for (const auto& item : grpMenuShit->members) {
        if (!item) continue;
        // The distance from the selected row: with row 2 selected, four rows get -2, -1, 0 and 1.
        // k skips empty slots, so they leave no gap.
        item->targetY = k - curSelected;
        ++k;
        item->set_alpha(0.6);
        if (item->targetY == 0) {
            item->set_alpha(1);
            if (item == skipTimeTracker) {
                // Landing on the skip row starts again from the song's position, dropping a target
                // chosen on an earlier visit.
                curTime = std::max(0.0, Conductor::songPosition);
                updateSkipTimeText();
            }
        }
    }
}

// Rebuilds the rows from menuItems and selects the first, so it has to be called after menuItems
// changes.
void PauseSubState::regenMenu() {
    for (std::size_t i = grpMenuShit->members.size(); i > 0; --i) {
        // Removal splices the list, so the next row moves to the front each time. The local
        // reference keeps the row alive until destroy has run.
        core::Ref<objects::Alphabet> first = grpMenuShit->members.front();
        if (first) first->kill();
        grpMenuShit->remove(first.get(), true);
        if (first) first->destroy();
    }
    for (int i = 0; i < static_cast<int>(menuItems.size()); ++i) {
        const std::string label = menuItems[i];
        auto item = core::make<objects::Alphabet>(90, 320, label, true);
        item->isMenuItem = true;
        item->targetY = i;
        grpMenuShit->add(item);
        if (label == "Skip Time") {
            skipTimeText = core::make<FlxText>(0, 0, 0, "", 64);
            skipTimeText->setFormat(backend::Paths::font("vcr.ttf"), 64, flixel::util::FlxColor::WHITE,
                                    flixel::text::FlxTextAlign::CENTER,
                                    flixel::text::FlxTextBorderStyle::OUTLINE, flixel::util::FlxColor::BLACK);
            skipTimeText->scrollFactor->set(0, 0);
            skipTimeText->set_borderSize(2);
            // Must be set before updateSkipTextStuff, which returns early without a tracker.
            skipTimeTracker = item;
            add(skipTimeText);
            updateSkipTextStuff();
            updateSkipTimeText();
        }
    }
    curSelected = 0;
    changeSelection();
}

// Drops the time text but leaves its row in the menu. Both pointers become null, which turns the
// two update helpers into no-ops.
void PauseSubState::deleteSkipTimeText() {
    if (skipTimeText) {
        skipTimeText->kill();
        remove(skipTimeText.get());
        skipTimeText->destroy();
    }
    skipTimeText = nullptr;
    skipTimeTracker = nullptr;
}

void PauseSubState::updateSkipTextStuff() {
    if (!skipTimeText || !skipTimeTracker) return;
    skipTimeText->set_x(skipTimeTracker->x + skipTimeTracker->get_width() + 60);
    skipTimeText->set_y(skipTimeTracker->y);
    // Only the selected row has full alpha, the others 0.6, so the time shows just while its row
    // is selected.
    skipTimeText->set_visible(skipTimeTracker->get_alpha() >= 1);
}

void PauseSubState::updateSkipTimeText() {
    if (!skipTimeText) return;
    skipTimeText->set_text(timeText(curTime) + " / " + timeText(musicLength()));
}

// Static, so scripts can call it without a pause menu. The music and vocals are muted so they are
// not heard while the state reloads.
void PauseSubState::restartSong(bool noTrans) {
    PlayState* play = PlayState::instance;
    if (!play) {
        // A script outside a song has no song to restart.
        core::trace("restartSong: no song is playing");
        return;
    }
    play->paused = true;
    if (FlxG::sound->music) FlxG::sound->music->set_volume(0);
    if (play->vocals) play->vocals->set_volume(0);
    if (noTrans) {
        // These flags have to be set before resetState, which starts the transition they suppress.
        flixel::addons::transition::FlxTransitionableState::skipNextTransIn = true;
        flixel::addons::transition::FlxTransitionableState::skipNextTransOut = true;
    }
    backend::MusicBeatState::resetState();
}

void PauseSubState::resetForTests() {
    // The override is static and would otherwise carry over from one test to the next.
    songName.reset();
}

} // namespace substates

// ---- scripts ----

using substates::PauseSubState;

REFLECT(PauseSubState, "substates.PauseSubState", backend::MusicBeatSubstate)
    .ctorFn([](core::Args args) -> core::Value {
        auto at = [&](std::size_t i) -> const core::Value& { return core::detail::argAt(args, i); };
        return core::Value(core::make<PauseSubState>(at(0).toFloat(0), at(1).toFloat(0)));
    })
    .field("grpMenuShit", &PauseSubState::grpMenuShit)
    .field("menuItems", &PauseSubState::menuItems)
    .field("menuItemsOG", &PauseSubState::menuItemsOG)
    .field("curSelected", &PauseSubState::curSelected)
    .field("pauseMusic", &PauseSubState::pauseMusic)
    .field("practiceText", &PauseSubState::practiceText)
    .field("skipTimeText", &PauseSubState::skipTimeText)
    .field("skipTimeTracker", &PauseSubState::skipTimeTracker)
    .field("curTime", &PauseSubState::curTime)
    .field("holdTime", &PauseSubState::holdTime)
    .field("cantUnpause", &PauseSubState::cantUnpause)
    .method("changeSelection",
            [](PauseSubState& s, core::Args a) {
                // A missing or null argument counts as 0, which refreshes the rows without moving
                // the selection.
                s.changeSelection(core::detail::argAt(a, 0).isNull() ? 0 : core::detail::argAt(a, 0).toInt());
            })
    .method("regenMenu", &PauseSubState::regenMenu)
    .method("deleteSkipTimeText", &PauseSubState::deleteSkipTimeText)
    .method("updateSkipTextStuff", &PauseSubState::updateSkipTextStuff)
    .method("updateSkipTimeText", &PauseSubState::updateSkipTimeText)
    .staticProperty(
        "songName",
        [] { return PauseSubState::songName ? core::Value(*PauseSubState::songName) : core::Value(); },
        [](const core::Value& v) {
            // Any value that is not a string, null included, clears the override and brings back
            // the preference.
            if (v.isString())
                PauseSubState::songName = v.asString();
            else
                PauseSubState::songName.reset();
        })
    .staticMethod("restartSong",
                  [](core::Args a) { PauseSubState::restartSong(core::detail::argAt(a, 0).truthy()); });
