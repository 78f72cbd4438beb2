/*
 * Lists the songs of the unlocked weeks, lets the player browse, preview and start them, and shows
 * the best score for each difficulty. create builds the list and widgets; each frame then eases
 * the shown numbers, reads the keys and places the rows near the selection. Moving the selection
 * runs changeSelection, which loads the week's difficulties and hands over to changeDiff for the
 * score and labels. Two flags gate the input: the player's playingMusic during a preview, and
 * starting between accept and the chart load. A start runs on tweens and timers that either leave
 * or undoStart can cancel.
 */
#include "states/FreeplayState.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Controls.hpp"
#include "backend/CoolUtil.hpp"
#include "backend/Difficulty.hpp"
#include "backend/DiscordClient.hpp"
#include "backend/Highscore.hpp"
#include "backend/Mods.hpp"
#include "backend/Paths.hpp"
#include "backend/SaveVariables.hpp"
#include "backend/Song.hpp"
#include "backend/WeekData.hpp"
#include "objects/Alphabet.hpp"
#include "objects/HealthIcon.hpp"
#include "objects/MusicPlayer.hpp"
#include "states/LoadingState.hpp"
#include "states/MainMenuState.hpp"
#include "states/PlayState.hpp"
#include "states/SongMetadata.hpp"
#include "states/StoryMenuState.hpp"
#include "substates/GameplayChangersSubstate.hpp"
#include "substates/ResetScoreSubState.hpp"

#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/animation/FlxAnimationController.hpp"
#include "flixel/graphics/frames/FlxAtlasFrames.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/input/keyboard/FlxKeyList.hpp"
#include "flixel/input/keyboard/FlxKeyboard.hpp"
#include "flixel/input/mouse/FlxMouse.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/text/FlxText.hpp"
#include "flixel/tweens/FlxEase.hpp"
#include "flixel/tweens/FlxTween.hpp"
#include "flixel/util/FlxTimer.hpp"

#include "core/Reflect.hpp"
#include "core/Std.hpp"
#include "core/StringTools.hpp"
#include "core/Trace.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace states {

using flixel::FlxG;
using flixel::FlxSprite;
using flixel::text::FlxText;
using flixel::text::FlxTextAlign;
using flixel::text::FlxTextBorderStyle;
using flixel::tweens::FlxEase;
using flixel::tweens::FlxTween;
using flixel::tweens::TweenOptions;
using flixel::util::FlxColor;
using flixel::util::FlxTimer;
namespace Key = flixel::input::keyboard::FlxKey;

// Static, so the selection, the last difficulty and the preview vocals outlive one visit to the
// screen. The song list may be shorter next time, which is why create checks curSelected against
// it.
int FreeplayState::curSelected = 0;
int FreeplayState::curWeek = 0;
std::string FreeplayState::lastDifficultyName = backend::Difficulty::defaultDifficulty;
core::Ref<flixel::sound::FlxSound> FreeplayState::vocals;
const std::vector<std::string> FreeplayState::artKeys = {"lanthry",    "wystan-drellig", "selk-dravin",
                                                         "quordellan", "pallid-comet",   "tosk"};

namespace {

const std::uint32_t kDefaultColour[3] = {146, 113, 253};

// Without loaded preferences the picture is smoothed; the other preference reads here fall back to
// true as well.
bool antialiasingPref() {
    return backend::ClientPrefs::data ? backend::ClientPrefs::data->antialiasing : true;
}

flixel::sound::FlxSound* music() {
    return FlxG::sound ? FlxG::sound->music.get() : nullptr;
}
// Reads as 1 when there is no music, so a caller that saves the volume and restores it later has a
// usable number.
double musicVolume() {
    return music() ? music()->get_volume() : 1;
}
void setMusicVolume(double volume) {
    if (music()) music()->set_volume(volume);
}

void playSound(const std::string& key, double volume = 1) {
    if (FlxG::sound) FlxG::sound->play(backend::Paths::sound(key), volume);
}

bool keyJustPressed(int key) {
    return FlxG::keys && FlxG::keys->justPressed->check(key);
}
bool keyPressed(int key) {
    return FlxG::keys && FlxG::keys->pressed->check(key);
}

TweenOptions eased(flixel::tweens::EaseFunction ease) {
    TweenOptions options;
    options.ease = ease;
    return options;
}

core::Ref<FlxSprite> blackBox(double x, double y, int width, int height, double alpha) {
    auto sprite = core::make<FlxSprite>(x, y);
    sprite->makeGraphic(width, height, FlxColor(0xFF000000u));
    sprite->set_alpha(alpha);
    return sprite;
}

// The colour of a week file's song entry: its three components clamped to 0..255, or the
// default purple when the entry has fewer.
int songColour(const core::Value& components) {
    std::uint32_t rgb[3] = {kDefaultColour[0], kDefaultColour[1], kDefaultColour[2]};
    if (components.isArray() && components.length() >= 3) {
        for (int c = 0; c < 3; ++c)
            rgb[c] = static_cast<std::uint32_t>(std::clamp(components.at(c).toInt(), 0, 255));
    }
    // Packed as opaque ARGB, one byte each: the default 146, 113, 253 becomes 0xFF9271FD.
    return static_cast<int>(0xFF000000u | rgb[0] << 16 | rgb[1] << 8 | rgb[2]);
}

// A week entry whose field is not a string gives an empty text here, so asString is called on
// strings only.
std::string textOf(const core::Value& v) {
    return v.isString() ? v.asString() : std::string();
}

// The shortest decimal text of a number, as the game prints numbers ("50", "97.5").
std::string numberText(double value) {
    char buffer[32];
    // Without a format argument to_chars writes the shortest text that reads back as the same
    // double, which fits well within 32 characters. The fallback is for a reported error.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : core::Std::formatFloat(value);
}

} // namespace

FreeplayState::FreeplayState(core::Value transIn, core::Value transOut)
    : backend::MusicBeatState(std::move(transIn), std::move(transOut)) {}
FreeplayState::~FreeplayState() = default;

// Wraps a callback for a timer that may fire after the player has left. The weak reference does
// not keep the screen alive, and the isDestroyed test covers a screen that something still holds
// after its destroy.
std::function<void()> FreeplayState::whileAlive(std::function<void(FreeplayState&)> fn) {
    core::WeakRef<FreeplayState> self(this);
    return [self, fn = std::move(fn)] {
        if (FreeplayState* screen = self.get(); screen && !screen->isDestroyed()) fn(*screen);
    };
}

// The one bounds-checked way to the current song: null when the list is empty or curSelected,
// which scripts can also write, is out of range. Callers must test the result.
SongMetadata* FreeplayState::selectedSong() const {
    if (curSelected < 0 || curSelected >= static_cast<int>(songs.size())) return nullptr;
    return songs[curSelected].get();
}

void FreeplayState::create() {
    if (curWeek >= static_cast<int>(backend::WeekData::weeksList.size())) curWeek = 0;

    persistentUpdate = true;
    PlayState::isStoryMode = false;
    backend::WeekData::reloadWeekFiles(false);

    backend::DiscordClient::changePresence("A wierd pc is looking at me-");

    const int weekCount = static_cast<int>(backend::WeekData::weeksList.size());
    // i is the position in weeksList, and it goes on counting over locked or unloaded weeks. With
    // week 1 locked, the songs of weeks 0 and 2 still carry 0 and 2, the numbers changeSelection
    // later stores in storyWeek.
    for (int i = 0; i < weekCount; ++i) {
        const std::string name = backend::WeekData::weeksList[i];
        if (weekIsLocked(name)) continue;
        core::Ref<backend::WeekData> week = backend::WeekData::weeksLoaded.getOr(name, nullptr);
        if (!week) continue;
        const core::Value& entries = week->songs;
        for (int s = 0; s < entries.length(); ++s)
            leSongs.push_back(textOf(entries.at(s).at(0)));
        // Set before the week's songs are added: addSong is given no folder, yet each song has one
        // that later becomes the current mod directory.
        backend::WeekData::setDirectoryFromWeek(week.get());
        for (int s = 0; s < entries.length(); ++s) {
            const core::Value entry = entries.at(s);
            addSong(textOf(entry.at(0)), i, textOf(entry.at(1)), songColour(entry.at(2)));
        }
    }
    backend::Mods::loadTopMod();

    // Must come before selectedSong is asked, since an index kept from an earlier, longer list
    // would otherwise give no song.
    if (curSelected >= static_cast<int>(songs.size())) curSelected = 0;
    if (SongMetadata* song = selectedSong()) jeje = backend::Paths::formatToSongPath(song->songName);

    artsGroup = core::make<flixel::group::FlxTypedGroup<FlxSprite>>();
    add(artsGroup);
    // The ID ties picture to song by position: updateScoreDisplay shows picture 2 while song 2 is
    // selected. Reordering optionShit therefore changes which art a song gets.
    for (int i = 0; i < static_cast<int>(optionShit.size()); ++i) {
        art = core::make<FlxSprite>();
        // A picture without a graphic still joins the group, so the IDs after it do not shift.
        if (auto graphic = backend::Paths::image("freeplayArt/" + optionShit[i])) art->loadGraphic(graphic);
        art->antialiasing = antialiasingPref();
        artsGroup->add(art);
        art->ID = i;
        art->x = (FlxG::width - art->width) * 0.5;
        art->y = (FlxG::height - art->height) * 0.5;
    }

    glitch = core::make<FlxSprite>(180, 0);
    if (auto frames = backend::Paths::getSparrowAtlas("freeplayArt/glitch")) glitch->set_frames(frames);
    glitch->animation()->addByPrefix("idle", "idle", 20, false);
    glitch->antialiasing = antialiasingPref();
    glitch->scale->set(0.9, 0.9);
    glitch->set_alpha(0.8);
    glitch->x = (FlxG::width - glitch->width) * 0.5;
    add(glitch);

    grpSongs = core::make<flixel::group::FlxTypedGroup<objects::Alphabet>>();
    add(grpSongs);
    // Hides the whole group of rows, whatever visible flag updateTexts sets on a single row.
    grpSongs->visible = false;

    for (int i = 0; i < static_cast<int>(songs.size()); ++i) {
        auto row = core::make<objects::Alphabet>(90, 320, songs[i]->songName, true);
        row->targetY = i;
        grpSongs->add(row);
        // Long titles shrink to 980 pixels and short ones keep their size: a width of 1400 gives
        // 0.7, a width of 500 gives 1. The zero test avoids dividing by an empty title's width.
        row->set_scaleX(std::min(1.0, row->get_width() > 0 ? 980 / row->get_width() : 1.0));
        row->snapToPosition();

        // The icon is created with its own song's folder current. The loop leaves the last song's
        // folder behind, so the directory is set again after it.
        backend::Mods::currentModDirectory = songs[i]->folder;
        auto icon = core::make<objects::HealthIcon>(songs[i]->songCharacter);
        icon->sprTracker = row;

        row->isMenuItem = false;
        // Rows and icons start switched off; updateTexts turns on just the ones near the
        // selection.
        row->active = false;
        row->visible = false;
        icon->active = false;
        icon->visible = false;
        iconArray.push_back(icon);
    }
    backend::WeekData::setDirectoryFromWeek();

    const std::string font = backend::Paths::font("vcr.ttf");
    scoreText = core::make<FlxText>(FlxG::width * 0.7, 5, 0, "", 32);
    scoreText->setFormat(font, 32, FlxColor(0xFFFFFFFFu), FlxTextAlign::RIGHT);

    // One pixel wide on purpose: positionHighscore stretches it through scale.x, so the scale is
    // the width in pixels. It is added before both texts so that it is drawn behind them.
    scoreBG = blackBox(scoreText->x - 6, 0, 1, 66, 0.6);
    add(scoreBG);

    diffText = core::make<FlxText>(scoreText->x, scoreText->y + 36, 0, "", 24);
    diffText->set_font(scoreText->get_font());
    add(diffText);
    add(scoreText);

    missingTextBG = blackBox(0, 0, FlxG::width, FlxG::height, 0.6);
    missingTextBG->visible = false;
    add(missingTextBG);

    missingText = core::make<FlxText>(50, 0, FlxG::width - 100, "", 24);
    missingText->setFormat(font, 24, FlxColor(0xFFFFFFFFu), FlxTextAlign::CENTER, FlxTextBorderStyle::OUTLINE,
                           FlxColor(0xFF000000u));
    missingText->scrollFactor->set(0, 0);
    missingText->visible = false;
    add(missingText);

    tipText = core::make<FlxText>(0, 560, FlxG::width - 200, "", 96);
    tipText->x = (FlxG::width - tipText->width) * 0.5;
    tipText->setFormat(font, 24, FlxColor(0xFFFFFFFFu), FlxTextAlign::CENTER, FlxTextBorderStyle::OUTLINE,
                       FlxColor(0xFF000000u));
    tipText->scrollFactor->set(0, 0);
    add(tipText);

    if (curSelected >= static_cast<int>(songs.size())) curSelected = 0;
    // Starts on the selection itself, so the rows do not scroll in from the top when the player
    // returns to a later song.
    lerpSelected = curSelected;
    const auto& defaults = backend::Difficulty::defaultList;
    // A first guess from the default list, 0 if the name is not in it. With songs present,
    // changeSelection below looks the name up again in the selected week's own list.
    const auto known = std::find(defaults.begin(), defaults.end(), lastDifficultyName);
    curDifficulty = known == defaults.end() ? 0 : static_cast<int>(known - defaults.begin());

    bottomBG = blackBox(0, FlxG::height - 26, FlxG::width, 26, 0.6);
    add(bottomBG);

    bottomString =
        "Press SPACE to listen to the Song / Press CTRL to open the Gameplay Changers Menu / Press "
        "RESET to Reset your Score and Accuracy.";
    bottomText = core::make<FlxText>(bottomBG->x, bottomBG->y + 4, FlxG::width, bottomString, 16);
    bottomText->setFormat(font, 16, FlxColor(0xFFFFFFFFu), FlxTextAlign::CENTER);
    bottomText->scrollFactor->set(0, 0);
    add(bottomText);

    player = core::make<objects::MusicPlayer>(this);
    add(player);

    // The two black covers go in last and invisible, above everything else. blackScreenFADE closes
    // the screen when a song starts; blackScreenEffect carries the slow pulse from effect().
    blackScreenFADE = blackBox(0, 0, FlxG::width, FlxG::height, 0);
    add(blackScreenFADE);
    blackScreenEffect = blackBox(0, 0, FlxG::width, FlxG::height, 0);
    add(blackScreenEffect);

    effect();
    // Runs once the widgets exist, because it fills in the tip, the difficulty label and the score
    // box; updateTexts then places the first rows before a frame is drawn.
    changeSelection();
    updateTexts();

    backend::MusicBeatState::create();
}

void FreeplayState::addSong(const std::string& songName, int weekNum, const std::string& songCharacter,
                            int color) {
    songs.push_back(
        core::make<SongMetadata>(songName, weekNum, songCharacter, static_cast<std::uint32_t>(color)));
}

bool FreeplayState::weekIsLocked(const std::string& name) const {
    return StoryMenuState::isWeekLocked(name);
}

// One pulse takes 2.6 seconds: the cover darkens to 0.3 over 1.3 seconds, clears over the next
// 1.3, and then the method calls itself. The chain has no stop switch; it ends when whileAlive
// finds the screen gone.
void FreeplayState::effect() {
    if (!blackScreenEffect) return;
    FlxTween::tween(core::Value(blackScreenEffect), core::Value::object({{"alpha", 0.3}}), 1.3,
                    eased(FlxEase::quadInOut));
    FlxTimer::wait(1.3, whileAlive([](FreeplayState& screen) {
                       FlxTween::tween(core::Value(screen.blackScreenEffect),
                                       core::Value::object({{"alpha", 0}}), 1.3, eased(FlxEase::quadInOut));
                   }));
    FlxTimer::wait(2.6, whileAlive([](FreeplayState& screen) { screen.effect(); }));
}

void FreeplayState::beatHit() {
    // The art pictures have no animations, so this changes nothing on screen; scripts may give
    // them one.
    if (artsGroup) {
        for (const auto& sprite : artsGroup->members)
            if (sprite && sprite->animation()->exists("idle")) sprite->animation()->play("idle");
    }
    backend::MusicBeatState::beatHit();
}

void FreeplayState::destroy() {
    backend::MusicBeatState::destroy();
    FlxG::autoPause = backend::ClientPrefs::data ? backend::ClientPrefs::data->autoPause : true;
    // Menu music starts only if nothing is playing. Volume plays no part in the test, so a track
    // muted by a song start does not cause a restart.
    if (FlxG::sound && (!music() || !music()->get_playing()))
        FlxG::sound->playMusic(backend::Paths::music("jumblyMenu"), 1, true);
}

void FreeplayState::closeSubState() {
    // A zero step keeps the song but reads its score again, which shows the new values after a
    // reset. Updating is switched back on here because opening either substate turned it off.
    changeSelection(0, false);
    persistentUpdate = true;
    backend::MusicBeatState::closeSubState();
}

// Can be called at any time, also twice: without vocals it returns at once, and clearing the
// static afterwards keeps later callers off a destroyed sound.
void FreeplayState::destroyFreeplayVocals() {
    if (!vocals) return;
    vocals->stop();
    vocals->destroy();
    vocals = nullptr;
}

// ---- selection, difficulty and the score box

void FreeplayState::changeSelection(int change, bool) {
    // The selection is frozen during a preview, so instPlaying and curSelected keep naming the
    // same song and a second SPACE can pause it.
    if (player && player->playingMusic) return;
    // With no song at all there is nothing to select; only leaving works.
    if (songs.empty()) return;

    if (glitch) glitch->animation()->play("idle");
    playSound("changeFreeplay");

    // Stores the difficulty with the song being left, so it has to run before curSelected moves
    // and before loadFromWeek replaces the list that the index refers to.
    _updateSongLastDifficulty();

    curSelected += change;
    // A copy of the old week's difficulties, taken before loadFromWeek overwrites the shared list;
    // savedIsNew compares against it.
    const std::vector<std::string> lastList = backend::Difficulty::list.toVector();
    // Passing an end lands on the opposite end, however large the step: with 6 songs, 5 plus 3
    // gives 0, not 2.
    if (curSelected < 0)
        curSelected = static_cast<int>(songs.size()) - 1;
    else if (curSelected >= static_cast<int>(songs.size()))
        curSelected = 0;

    SongMetadata& song = *songs[curSelected];
    jeje = backend::Paths::formatToSongPath(song.songName);
    if (tipText) tipText->set_text(jeje);

    for (const auto& icon : iconArray)
        icon->set_alpha(0.6);
    if (curSelected < static_cast<int>(iconArray.size())) iconArray[curSelected]->set_alpha(1);
    if (grpSongs) {
        for (const auto& row : grpSongs->members)
            if (row) row->set_alpha(row->targetY == curSelected ? 1 : 0.6);
    }

    // The folder and week are set first because loadFromWeek takes no argument and has to find the
    // week in shared state.
    backend::Mods::currentModDirectory = song.folder;
    PlayState::storyWeek = song.week;
    backend::Difficulty::loadFromWeek();

    const auto& list = backend::Difficulty::list;
    const int last = list.indexOf(lastDifficultyName);
    // The song's own remembered difficulty wins only if the previous list did not offer it and the
    // new one does. Going from a list A, B to a list B, C, a remembered C is picked, but for a
    // remembered B the last chosen name is tried instead. That way a difficulty common to both
    // weeks follows the player from song to song.
    const bool savedIsNew =
        song.lastDifficulty &&
        std::find(lastList.begin(), lastList.end(), *song.lastDifficulty) == lastList.end() &&
        list.contains(*song.lastDifficulty);
    if (savedIsNew)
        curDifficulty = list.indexOf(*song.lastDifficulty);
    else if (last != -1)
        curDifficulty = last;
    else if (list.contains(backend::Difficulty::defaultDifficulty))
        curDifficulty = list.indexOf(backend::Difficulty::defaultDifficulty);
    else
        curDifficulty = 0;

    // The zero step settles the index chosen above: it fetches the score, renames the label and
    // updates lastDifficultyName. Only then is the result stored with the song.
    changeDiff();
    _updateSongLastDifficulty();
}

void FreeplayState::changeDiff(int change) {
    if (player && player->playingMusic) return;
    const int count = static_cast<int>(backend::Difficulty::list.size());
    // Wraps at both ends: with three difficulties, one below 0 gives 2 and one above 2 gives 0.
    curDifficulty += change;
    if (curDifficulty < 0)
        curDifficulty = count - 1;
    else if (curDifficulty >= count)
        curDifficulty = 0;

    // Only the targets change here; updateScoreDisplay moves the shown numbers towards them over
    // the next frames.
    if (SongMetadata* song = selectedSong()) {
        intendedScore = backend::Highscore::getScore(song->songName, curDifficulty);
        intendedRating = backend::Highscore::getRating(song->songName, curDifficulty);
    }

    const std::string name = backend::Difficulty::getString(curDifficulty).value_or("");
    lastDifficultyName = name;
    const std::string shown = core::StringTools::toUpperCase(name);
    // The arrows appear only when there is another difficulty to switch to.
    if (diffText) diffText->set_text(count > 1 ? "< " + shown + " >" : shown);
    positionHighscore();

    // Any completed difficulty or selection change takes down the chart error, which has no timer
    // of its own.
    if (missingText) missingText->visible = false;
    if (missingTextBG) missingTextBG->visible = false;
}

void FreeplayState::_updateSongLastDifficulty() {
    if (SongMetadata* song = selectedSong())
        song->lastDifficulty = backend::Difficulty::getString(curDifficulty);
}

// Fits the box to the score text, which changes width as the number counts. On a 1280 screen a
// text 400 wide goes to x 874 and the box gets scale 412. A sprite scales about its centre, so the
// box's x is set half that width from the edge, at 1074, and it covers about 868 to 1280. The
// difficulty label is centred on the same point.
void FreeplayState::positionHighscore() {
    if (!scoreText || !scoreBG || !diffText) return;
    const double W = FlxG::width;
    scoreText->x = W - scoreText->width - 6;
    scoreBG->scale->x = W - scoreText->x + 6;
    scoreBG->x = W - scoreBG->scale->x / 2;
    diffText->x = std::trunc(scoreBG->x + scoreBG->width / 2);
    diffText->x -= diffText->width / 2;
}

void FreeplayState::updateTexts(float elapsed) {
    // Covers a share of the remaining distance each frame, 0.16 of it at 60 frames a second. The
    // clamp keeps a long frame from overshooting, and an elapsed of 0 leaves the scroll where it
    // is.
    lerpSelected += (curSelected - lerpSelected) * std::clamp(elapsed * 9.6, 0.0, 1.0);
    // Switches off just the rows shown by the previous call, so the work depends on the rows in
    // view and not on the length of the list.
    for (int i : _lastVisibles) {
        if (grpSongs && i < static_cast<int>(grpSongs->members.size()) && grpSongs->members[i]) {
            grpSongs->members[i]->active = false;
            grpSongs->members[i]->visible = false;
        }
        if (i < static_cast<int>(iconArray.size())) {
            iconArray[i]->active = false;
            iconArray[i]->visible = false;
        }
    }
    _lastVisibles.clear();

    const double count = static_cast<double>(songs.size());
    // Rounds both ends to whole rows, with high exclusive. For 20 songs, a position of 5.3 and a
    // draw distance of 4, 1.3 and 9.3 become 1 and 9, so rows 1 to 8 are shown. Clamping to the
    // count keeps the range inside the list at both ends.
    const int low = static_cast<int>(std::floor(std::clamp(lerpSelected - _drawDistance, 0.0, count) + 0.5));
    const int high = static_cast<int>(std::floor(std::clamp(lerpSelected + _drawDistance, 0.0, count) + 0.5));
    for (int i = low; i < high; ++i) {
        if (!grpSongs || i >= static_cast<int>(grpSongs->members.size()) || !grpSongs->members[i]) continue;
        objects::Alphabet& row = *grpSongs->members[i];
        row.active = true;
        row.visible = true;
        // Rows are placed by their distance from the scroll position: the selected one settles on
        // startPosition, and one two places further on sits two spacings below it. The x offset
        // uses the same distance times 1.3, which slants the list.
        row.y = (row.targetY - lerpSelected) * row.distancePerItem->y + row.startPosition->y;
        row.x = (row.targetY - lerpSelected) * 1.3 * row.distancePerItem->x + row.startPosition->x;
        if (i < static_cast<int>(iconArray.size())) {
            iconArray[i]->active = true;
            iconArray[i]->visible = true;
        }
        _lastVisibles.push_back(i);
    }
}

// Cuts the percentage to two decimals without rounding up, then pads it: 0.975 gives "97.50", 1
// gives "100.00" and 0.98765 gives "98.76". The fixed two digits keep the score text from jumping
// in width while the rating runs.
std::string FreeplayState::ratingText(double rating) {
    std::string text = numberText(backend::CoolUtil::floorDecimal(rating * 100, 2));
    const std::size_t dot = text.find('.');
    std::string whole = dot == std::string::npos ? text : text.substr(0, dot);
    std::string part = dot == std::string::npos ? std::string() : text.substr(dot + 1);
    while (part.size() < 2)
        part += "0";
    return whole + "." + part;
}

void FreeplayState::updateScoreDisplay(float elapsed) {
    // Set every frame, so the art follows the selection with no call from changeSelection. A song
    // with an index beyond the pictures shows none.
    if (artsGroup) {
        for (const auto& sprite : artsGroup->members)
            if (sprite) sprite->set_alpha(sprite->ID == curSelected ? 1 : 0);
    }
    const double a = std::clamp(elapsed * 24.0, 0.0, 1.0);
    // At 60 frames a second the score covers 0.4 of the gap per frame: from 0 towards 1000 it
    // shows 400, then 640, then 784.
    lerpScore = static_cast<int>(std::floor(lerpScore + (intendedScore - lerpScore) * a));
    lerpRating += (intendedRating - lerpRating) * std::clamp(elapsed * 12.0, 0.0, 1.0);

    // Repeated every frame during a start, because the one-second volume tween begun in leave()
    // may still be running and would bring the music back.
    if (silenceNOW) setMusicVolume(0);

    // The floor above would stall a rising score just short of its target: with a gap of 2 the
    // step is 0.8, which is cut off again. The last 10 points, and the last 0.01 of the rating,
    // are therefore jumped.
    if (std::abs(lerpScore - intendedScore) <= 10) lerpScore = intendedScore;
    if (std::abs(lerpRating - intendedRating) <= 0.01) lerpRating = intendedRating;
}

// ---- the frame

void FreeplayState::update(float elapsed) {
    updateScoreDisplay(elapsed);
    const int shiftMult = keyPressed(Key::SHIFT) ? 3 : 1;
    backend::Controls* controls = get_controls();
    const bool playerOn = player && player->playingMusic;

    // During a preview neither the score line nor the browsing keys are handled, which leaves only
    // BACK and SPACE with an effect below.
    if (!playerOn) {
        if (scoreText)
            scoreText->set_text("PERSONAL BEST: " + std::to_string(lerpScore) + " (" +
                                ratingText(lerpRating) + "%)");
        positionHighscore();
        updateBrowsing(elapsed, shiftMult);
    }

    if (controls && controls->BACK()) leave();

    // An empty list offers nothing to preview, start or reset.
    if (!songs.empty()) {
        // The player flag as BACK just left it, as the branches below read it.
        if (keyJustPressed(Key::CONTROL) && !(player && player->playingMusic) && !starting) {
            // Holds this screen still while the substate is open; closeSubState lets it run again.
            persistentUpdate = false;
            openSubState(core::make<substates::GameplayChangersSubstate>());
        } else if (keyJustPressed(Key::SPACE)) {
            preview();
        } else if (controls && controls->ACCEPT() && !(player && player->playingMusic) && !starting) {
            startSong(elapsed);
        } else if (controls && controls->RESET() && !(player && player->playingMusic)) {
            persistentUpdate = false;
            SongMetadata& song = *songs[curSelected];
            openSubState(
                core::make<substates::ResetScoreSubState>(song.songName, curDifficulty, song.songCharacter));
            playSound("scrollMenu");
        }
    }

    updateTexts(elapsed);
    backend::MusicBeatState::update(elapsed);
}

// Handles moving between songs and difficulties. A single song skips the selection keys but still
// answers the difficulty keys, and an empty list returns at once, which keeps the index arithmetic
// away from a size of 0.
void FreeplayState::updateBrowsing(float elapsed, int shiftMult) {
    backend::Controls* controls = get_controls();
    if (!controls || songs.empty()) return;
    if (songs.size() > 1) {
        if (keyJustPressed(Key::HOME) && !starting) {
            curSelected = 0;
            changeSelection();
            holdTime = 0;
        } else if (keyJustPressed(Key::END) && !starting) {
            curSelected = static_cast<int>(songs.size()) - 1;
            changeSelection();
            holdTime = 0;
        }
        if (controls->UI_RIGHT_P() && !starting) {
            changeSelection(shiftMult);
            // Each fresh press restarts the hold clock, so the automatic repeat below always waits
            // its full delay.
            holdTime = 0;
        }
        if (controls->UI_LEFT_P() && !starting) {
            changeSelection(-shiftMult);
            holdTime = 0;
        }
        const bool left = controls->UI_LEFT();
        if ((controls->UI_RIGHT() || left) && !starting) {
            // Counts tenths of a second past the first half second, before and after this frame,
            // and steps once for each one crossed. Going from 0.58 to 0.62 turns 0 into 1, one
            // step; a slow frame may take several at once. Since floor rounds -0.2 down to -1,
            // crossing 0.5 itself gives the first repeat. With both directions held, left wins.
            const int before = static_cast<int>(std::floor((holdTime - 0.5) * 10));
            holdTime += elapsed;
            const int after = static_cast<int>(std::floor((holdTime - 0.5) * 10));
            if (holdTime > 0.5 && after - before > 0)
                changeSelection((after - before) * (left ? -shiftMult : shiftMult));
        }
        const int wheel = FlxG::mouse ? FlxG::mouse->wheel : 0;
        if (wheel != 0) {
            playSound("scrollMenu", 0.2);
            // Negated, so a positive wheel value selects earlier songs; SHIFT multiplies it by 3
            // as it does for the keys.
            changeSelection(-shiftMult * wheel, false);
        }
    }
    if (controls->UI_DOWN_P() && !starting) {
        changeDiff(-1);
        _updateSongLastDifficulty();
    } else if (controls->UI_UP_P() && !starting) {
        changeDiff(1);
        _updateSongLastDifficulty();
    }
}

void FreeplayState::leave() {
    // BACK works in two stages: during a preview it only stops the song and returns to the list,
    // and the next press leaves the screen.
    if (player && player->playingMusic) {
        if (music()) music()->stop();
        destroyFreeplayVocals();
        setMusicVolume(0);
        // No song has index -1, so SPACE can preview the same song again.
        instPlaying = -1;
        // The flag changes before switchPlayMusic, which takes no argument; preview() keeps the
        // same order.
        player->playingMusic = false;
        player->switchPlayMusic();
        if (FlxG::sound) {
            // Starts silent, and the tween brings the menu music up over one second.
            FlxG::sound->playMusic(backend::Paths::music("jumblyMenu"), 0, true);
            FlxTween::tween(core::Value(FlxG::sound->music), core::Value::object({{"volume", 1}}), 1);
        }
        return;
    }
    persistentUpdate = false;
    if (colorTween) colorTween->cancel();
    // A start under way must not switch into the song behind the way out.
    for (const auto& tween : startTweens)
        if (tween) tween->cancel();
    startTweens.clear();
    // Both timers are null until a song has been started once.
    for (auto* timer : {&fadeTimer, &loadTimer})
        if (*timer) (*timer)->cancel();
    playSound("cancelFREE");
    backend::MusicBeatState::switchState(core::make<MainMenuState>());
}

// ---- listening

void FreeplayState::preview() {
    SongMetadata* song = selectedSong();
    if (!song) return;
    const bool playerOn = player && player->playingMusic;
    // Starts a preview only from the quiet list. While one plays, the other branch turns SPACE
    // into pause and resume.
    if (instPlaying != curSelected && !playerOn && !starting) {
        // Read before the mute below, so a failed chart can put the menu music back at the level
        // it had.
        const double volumeBefore = musicVolume();
        destroyFreeplayVocals();
        setMusicVolume(0);

        backend::Mods::currentModDirectory = song->folder;
        const std::string name = core::StringTools::toLowerCase(song->songName);
        const std::string chart = backend::Highscore::formatSong(name, curDifficulty);
        try {
            PlayState::SONG = backend::Song::loadFromJson(chart, name);
        } catch (const std::exception& error) {
            // A song without this chart cannot be heard either: say so and keep browsing.
            core::trace("ERROR! " + std::string(error.what()));
            setMusicVolume(volumeBefore);
            showChartError(backend::Song::loadErrorMessage(error), 0);
            return;
        }

        // The title in the chart decides which audio is loaded; the list's name is used only if
        // the chart has none.
        const std::string songName = PlayState::SONG.song().value_or(song->songName);
        if (PlayState::SONG.needsVoices()) {
            vocals = core::make<flixel::sound::FlxSound>();
            vocals->loadEmbedded(backend::Paths::voices(songName));
            // Registered with the sound front end so that it is updated along with the other
            // sounds. Because persist carries it over a state switch, something must end it by
            // hand, as leave() and loadChartAndPlay do through destroyFreeplayVocals.
            if (FlxG::sound) FlxG::sound->list->add(vocals);
            vocals->persist = true;
            vocals->set_looped(true);
        } else {
            destroyFreeplayVocals();
        }

        if (FlxG::sound) FlxG::sound->playMusic(backend::Paths::inst(songName), 0.8, true);
        if (vocals) {
            vocals->set_volume(0.8);
            vocals->play();
        }

        // Recorded only after the chart has loaded, so a failed attempt leaves the old value and
        // SPACE can try again.
        instPlaying = curSelected;
        player->playingMusic = true;
        player->curTime = 0;
        player->switchPlayMusic();
    } else if (instPlaying == curSelected && playerOn) {
        // Passes the current paused state: true while paused asks it to resume, false asks it to
        // pause.
        player->pauseOrResume(player->get_paused());
    }
}

// ---- starting a song

void FreeplayState::startSong(float elapsed) {
    // Has to be read before the mute further down; undoStart returns the music to this level if
    // the chart fails.
    volumeBeforeStart = musicVolume();
    silenceNOW = true;
    // Blocks the browsing keys and a second accept during the two seconds before the chart is
    // loaded.
    starting = true;

    // From here the list holds the tweens of this start alone. Any tween added to the start must
    // go in too, or leave() and undoStart cannot cancel it.
    startTweens.clear();
    const core::Value hidden = core::Value::object({{"alpha", 0}});
    for (const core::Value& target :
         {core::Value(diffText), core::Value(tipText), core::Value(scoreText), core::Value(scoreBG)})
        startTweens.push_back(FlxTween::tween(target, hidden, 0.8, eased(FlxEase::linear)));

    playSound("freeOK");
    setMusicVolume(0);

    const bool flashing = backend::ClientPrefs::data ? backend::ClientPrefs::data->flashing : true;
    if (FlxG::camera) {
        // With flashing lights turned off the white flash is kept at alpha 0x4C, about 30 percent.
        FlxG::camera->flash(FlxColor(flashing ? 0xFFFFFFFFu : 0x4CFFFFFFu), 1);
        // The zoom is never meant to arrive: the chart loads after 2 of its 16 seconds, when a
        // camera that began at 1 has reached about 1.25.
        startTweens.push_back(FlxTween::tween(core::Value(core::Ref<flixel::FlxCamera>(FlxG::camera)),
                                              core::Value::object({{"zoom", 3}}), 16,
                                              eased(FlxEase::linear)));
    }

    // The black fade begins one second in and lasts 1.8, so the load at two seconds falls while
    // the screen is still darkening.
    fadeTimer = FlxTimer::wait(1, whileAlive([](FreeplayState& screen) {
                                   screen.startTweens.push_back(FlxTween::tween(
                                       core::Value(screen.blackScreenFADE),
                                       core::Value::object({{"alpha", 1}}), 1.8, eased(FlxEase::quadOut)));
                                   setMusicVolume(0);
                               }));
    loadTimer =
        FlxTimer::wait(2, whileAlive([elapsed](FreeplayState& screen) { screen.loadChartAndPlay(elapsed); }));
}

// The end of a start, run by loadTimer. It either switches to the song or, if the chart cannot be
// read, rolls the start back and keeps the list open.
void FreeplayState::loadChartAndPlay(float elapsed) {
    setMusicVolume(0);
    persistentUpdate = false;

    SongMetadata* song = selectedSong();
    if (!song) return;
    const std::string name = backend::Paths::formatToSongPath(song->songName);
    const std::string chart = backend::Highscore::formatSong(name, curDifficulty);
    core::trace(chart);
    try {
        // A throw here happens before the assignment, so PlayState keeps its previous song, mode
        // and difficulty.
        PlayState::SONG = backend::Song::loadFromJson(chart, name);
        PlayState::isStoryMode = false;
        PlayState::storyDifficulty = curDifficulty;
        core::trace("CURRENT WEEK: " + backend::WeekData::getWeekFileName().value_or(""));
        if (colorTween) colorTween->cancel();
    } catch (const std::exception& error) {
        core::trace("ERROR! " + std::string(error.what()));
        // Goes before the message because blackScreenFADE lies above the error text and would hide
        // it while still dark.
        undoStart();
        showChartError(backend::Song::loadErrorMessage(error), elapsed);
        return;
    }

    backend::MusicBeatState::switchState(LoadingState::getNextState(core::make<PlayState>(), false));
    setMusicVolume(0);
    destroyFreeplayVocals();
}

// Takes back what startSong and its timers changed. The tweens are cancelled before the values are
// reset, or they would go on overwriting them. loadTimer needs no cancel, since its callback is
// what leads here.
void FreeplayState::undoStart() {
    for (const auto& tween : startTweens)
        if (tween) tween->cancel();
    startTweens.clear();
    if (fadeTimer) fadeTimer->cancel();
    if (FlxG::camera) FlxG::camera->setZoom(1);
    if (blackScreenFADE) blackScreenFADE->set_alpha(0);
    for (const auto& text : {diffText, tipText, scoreText})
        if (text) text->set_alpha(1);
    // The box's own alpha from create, not 1 as for the texts.
    if (scoreBG) scoreBG->set_alpha(0.6);
    starting = false;
    // Cleared together with the volume's return; left set, it would mute the music again on the
    // next frame.
    silenceNOW = false;
    persistentUpdate = true;
    setMusicVolume(volumeBeforeStart);
}

// Shows the reason over a dimmed list, centred anew each time because the message's length changes
// its height. It stays up until changeDiff hides it.
void FreeplayState::showChartError(const std::string& message, float elapsed) {
    if (!missingText || !missingTextBG) return;
    missingText->set_text("ERROR WHILE LOADING CHART:\n" + message);
    missingText->y = (FlxG::height - missingText->height) * 0.5;
    missingText->visible = true;
    missingTextBG->visible = true;
    playSound("cancelFREE");
    updateTexts(elapsed);
}

void FreeplayState::resetForTests() {
    curSelected = 0;
    curWeek = 0;
    lastDifficultyName = backend::Difficulty::defaultDifficulty;
    destroyFreeplayVocals();
}

} // namespace states

using states::FreeplayState;

// Publishes the class under the names scripts use. The strings are the contract: renaming a C++
// member is harmless as long as its string stays the same.
REFLECT(FreeplayState, "states.FreeplayState", backend::MusicBeatState)
    .ctorFn([](core::Args args) -> core::Value {
        return core::Value(
            core::make<FreeplayState>(core::detail::argAt(args, 0), core::detail::argAt(args, 1)));
    })
    .staticField("curSelected", &FreeplayState::curSelected)
    .staticField("curWeek", &FreeplayState::curWeek)
    .staticField("lastDifficultyName", &FreeplayState::lastDifficultyName)
    .staticField("vocals", &FreeplayState::vocals)
    .staticMethod("destroyFreeplayVocals", &FreeplayState::destroyFreeplayVocals)
    .field("songs", &FreeplayState::songs)
    .field("selector", &FreeplayState::selector)
    .field("lerpSelected", &FreeplayState::lerpSelected)
    .field("curDifficulty", &FreeplayState::curDifficulty)
    .field("loadedWeeks", &FreeplayState::loadedWeeks)
    .field("scoreBG", &FreeplayState::scoreBG)
    .field("scoreText", &FreeplayState::scoreText)
    .field("diffText", &FreeplayState::diffText)
    .field("lerpScore", &FreeplayState::lerpScore)
    .field("lerpRating", &FreeplayState::lerpRating)
    .field("intendedScore", &FreeplayState::intendedScore)
    .field("intendedRating", &FreeplayState::intendedRating)
    .field("grpSongs", &FreeplayState::grpSongs)
    .field("curPlaying", &FreeplayState::curPlaying)
    .field("silenceNOW", &FreeplayState::silenceNOW)
    .field("starting", &FreeplayState::starting)
    .field("iconArray", &FreeplayState::iconArray)
    .field("bg", &FreeplayState::bg)
    .field("bgMonitor", &FreeplayState::bgMonitor)
    .field("glitch", &FreeplayState::glitch)
    .field("intendedColor", &FreeplayState::intendedColor)
    .field("colorTween", &FreeplayState::colorTween)
    .field("art", &FreeplayState::art)
    .field("play", &FreeplayState::play)
    .field("blackScreenFADE", &FreeplayState::blackScreenFADE)
    .field("blackScreenEffect", &FreeplayState::blackScreenEffect)
    .field("missingTextBG", &FreeplayState::missingTextBG)
    .field("missingText", &FreeplayState::missingText)
    .field("tipText", &FreeplayState::tipText)
    .field("bottomString", &FreeplayState::bottomString)
    .field("bottomText", &FreeplayState::bottomText)
    .field("bottomBG", &FreeplayState::bottomBG)
    .field("player", &FreeplayState::player)
    .field("leSongs", &FreeplayState::leSongs)
    .field("jeje", &FreeplayState::jeje)
    .field("siMeSeElName", &FreeplayState::siMeSeElName)
    .field("artsGroup", &FreeplayState::artsGroup)
    .field("optionShit", &FreeplayState::optionShit)
    .field("instPlaying", &FreeplayState::instPlaying)
    .field("holdTime", &FreeplayState::holdTime)
    .field("_drawDistance", &FreeplayState::_drawDistance)
    .field("_lastVisibles", &FreeplayState::_lastVisibles)
    .method("addSong", &FreeplayState::addSong)
    .method("weekIsLocked", &FreeplayState::weekIsLocked)
    .method("effect", &FreeplayState::effect)
    .method("changeSelection",
            [](FreeplayState& s, core::Args args) {
                // A null argument counts as 0, which refreshes the current song without moving;
                // changeDiff below treats it the same way.
                const core::Value& change = core::detail::argAt(args, 0);
                s.changeSelection(change.isNull() ? 0 : change.toInt());
            })
    .method("changeDiff",
            [](FreeplayState& s, core::Args args) {
                const core::Value& change = core::detail::argAt(args, 0);
                s.changeDiff(change.isNull() ? 0 : change.toInt());
            })
    .method("_updateSongLastDifficulty", &FreeplayState::_updateSongLastDifficulty)
    .method("positionHighscore", &FreeplayState::positionHighscore)
    .method("updateTexts", [](FreeplayState& s, core::Args args) {
        s.updateTexts(static_cast<float>(core::detail::argAt(args, 0).toFloat()));
    });
