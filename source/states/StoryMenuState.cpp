/*
 * Runs the story mode menu, where a week and a difficulty are picked and the week's songs are
 * handed to PlayState. create builds the widgets and buildWeekList fills loadedWeeks, titles and
 * locks under one shared index, which curWeek also uses. A move goes through changeWeek, which
 * reloads the difficulty list and ends in updateText, and then changeDifficulty, which refreshes
 * the picture and the score. startWeek fills PlayState's static fields, loads the first chart and
 * switches state. The static fields outlive the menu object, so the week and difficulty are kept
 * between visits.
 */
#include "states/StoryMenuState.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Controls.hpp"
#include "backend/Difficulty.hpp"
#include "backend/DiscordClient.hpp"
#include "backend/Highscore.hpp"
#include "backend/Paths.hpp"
#include "backend/SaveVariables.hpp"
#include "backend/Song.hpp"
#include "backend/WeekData.hpp"
#include "objects/MenuCharacter.hpp"
#include "objects/MenuItem.hpp"
#include "states/FreeplayState.hpp"
#include "states/LoadingState.hpp"
#include "states/MainMenuState.hpp"
#include "states/PlayState.hpp"
#include "substates/GameplayChangersSubstate.hpp"
#include "substates/ResetScoreSubState.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/FlxSubState.hpp"
#include "flixel/animation/FlxAnimationController.hpp"
#include "flixel/graphics/frames/FlxAtlasFrames.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/input/keyboard/FlxKeyList.hpp"
#include "flixel/input/keyboard/FlxKeyboard.hpp"
#include "flixel/input/mouse/FlxMouse.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/text/FlxText.hpp"
#include "flixel/tweens/FlxTween.hpp"

#include "core/Reflect.hpp"
#include "core/StringTools.hpp"
#include "core/Trace.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace states {

using backend::Difficulty;
using backend::WeekData;
using flixel::FlxG;
using flixel::FlxSprite;
using flixel::text::FlxText;
using flixel::tweens::FlxTween;
using objects::MenuCharacter;
using objects::MenuItem;

// Keyed by week name. isWeekLocked looks up the preceding week here to decide whether the next one
// is open.
core::Value StoryMenuState::weekCompleted = core::Value::map(core::Value::MapKeys::String);
std::string StoryMenuState::lastDifficultyName;
int StoryMenuState::curWeek = 0;

namespace {

// Falls back to smooth drawing when no preferences are loaded.
bool antialiasingPref() {
    return backend::ClientPrefs::data ? backend::ClientPrefs::data->antialiasing : true;
}

void playSound(const std::string& key, double volume = 1) {
    if (FlxG::sound) FlxG::sound->play(backend::Paths::sound(key), volume);
}

// Without an atlas the sprite is still made, just with no frames set, so callers get an object
// either way.
core::Ref<FlxSprite> uiSprite(double x, double y,
                              const core::Ref<flixel::graphics::frames::FlxAtlasFrames>& atlas) {
    auto sprite = core::make<FlxSprite>(x, y);
    if (atlas) sprite->set_frames(atlas);
    sprite->antialiasing = antialiasingPref();
    return sprite;
}

// The name is the first element of a song entry; anything other than a string there gives an empty
// name.
std::string songName(const core::Value& entry) {
    const core::Value name = entry.at(0);
    return name.isString() ? name.asString() : std::string();
}

// Uses the width as it is now, so call it after the text or graphic is set. A 280 wide sprite on a
// 1280 wide screen lands at x 500.
void centreX(FlxSprite& sprite) {
    sprite.x = (FlxG::width - sprite.width) * 0.5;
}

} // namespace

StoryMenuState::StoryMenuState() = default;
StoryMenuState::~StoryMenuState() = default;

// Gives null when no week is listed or curWeek is out of range. The index counts listed weeks, not
// positions in WeekData::weeksList.
backend::WeekData* StoryMenuState::currentWeek() const {
    if (curWeek < 0 || curWeek >= static_cast<int>(loadedWeeks.size())) return nullptr;
    return loadedWeeks[static_cast<std::size_t>(curWeek)].get();
}

void StoryMenuState::create() {
    backend::Paths::clearStoredMemory();
    backend::Paths::clearUnusedMemory();

    PlayState::isStoryMode = true;
    WeekData::reloadWeekFiles(true);
    // weeksList also counts weeks that are not listed, so this is only a first limit. The
    // changeWeek call further down wraps curWeek against the listed weeks.
    if (curWeek >= static_cast<int>(WeekData::weeksList.size())) curWeek = 0;

    persistentUpdate = persistentDraw = true;

    scoreText = core::make<FlxText>(10, 10, 0, "SCORE: 49324858", 32);
    scoreText->setFormat("VCR OSD Mono", 32);
    txtWeekTitle = core::make<FlxText>(FlxG::width * 0.7, 10, 0, "", 32);
    txtWeekTitle->setFormat("VCR OSD Mono", 32, flixel::util::FlxColor::WHITE,
                            flixel::text::FlxTextAlign::RIGHT);
    txtWeekTitle->set_alpha(0.7);

    const auto uiTex = backend::Paths::getSparrowAtlas("campaign_menu_UI_assets");

    bgSprite = core::make<FlxSprite>(0, 56);
    grpWeekText = core::make<flixel::group::FlxTypedGroup<MenuItem>>();
    grpWeekCharacters = core::make<flixel::group::FlxTypedGroup<MenuCharacter>>();
    grpLocks = core::make<flixel::group::FlxTypedGroup<FlxSprite>>();

    backend::DiscordClient::changePresence("In the Menus");

    buildWeekList(uiTex);

    // The characters start as the first listed week's, whatever week is current.
    const WeekData* first = loadedWeeks.empty() ? nullptr : loadedWeeks.front().get();
    // The directory is switched before the characters are made, so that it matches the week they
    // belong to.
    WeekData::setDirectoryFromWeek(first);
    // Three characters stand a quarter of the screen apart: at a width of 1280 they get x 170, 490
    // and 810. A week that names fewer than three has the rest filled with the default.
    for (int k = 0; k < 3; ++k) {
        std::string name = MenuCharacter::DEFAULT_CHARACTER;
        if (first && k < static_cast<int>(first->weekCharacters.size()))
            name = first->weekCharacters[static_cast<std::size_t>(k)];
        auto character = core::make<MenuCharacter>((FlxG::width * 0.25) * (1 + k) - 150, name);
        character->y += 70;
        grpWeekCharacters->add(character);
    }

    difficultySelectors = core::make<flixel::group::FlxTypedGroup<FlxSprite>>();
    // This fallback applies when no week is listed. Its y of 462 equals what the first title
    // gives, 56 + 396 for the title plus 10.
    double arrowX = 10, arrowY = 56 + 396 + 10;
    if (!grpWeekText->members.empty()) {
        const MenuItem& title = *grpWeekText->members.front();
        arrowX = title.x + title.width + 10;
        arrowY = title.y + 10;
    }
    leftArrow = uiSprite(arrowX, arrowY, uiTex);
    leftArrow->animation()->addByPrefix("idle", "arrow left", 30);
    leftArrow->animation()->addByPrefix("press", "arrow push left", 30);
    leftArrow->animation()->play("idle");
    difficultySelectors->add(leftArrow);

    Difficulty::resetList();
    // Empty until a difficulty has been shown, so the first visit starts from the default. The
    // index found here refers to the default list, and changeWeek picks again from the week's own
    // list.
    if (lastDifficultyName.empty()) lastDifficultyName = Difficulty::getDefault();
    const auto& defaults = Difficulty::defaultList;
    const auto known = std::find(defaults.begin(), defaults.end(), lastDifficultyName);
    curDifficulty = known == defaults.end() ? 0 : static_cast<int>(known - defaults.begin());

    // Made without a picture; changeDifficulty loads one and places it relative to leftArrow, so
    // both must exist before that call.
    sprDifficulty = core::make<FlxSprite>(0, leftArrow->y);
    sprDifficulty->antialiasing = antialiasingPref();
    difficultySelectors->add(sprDifficulty);

    rightArrow = uiSprite(leftArrow->x + 376, leftArrow->y, uiTex);
    rightArrow->animation()->addByPrefix("idle", "arrow right", 30);
    // Unlike the left arrow's press animation, this one does not loop.
    rightArrow->animation()->addByPrefix("press", "arrow push right", 24, false);
    rightArrow->animation()->play("idle");
    difficultySelectors->add(rightArrow);

    txtTracklist = core::make<FlxText>(FlxG::width * 0.05, 56 + 425 + 60, 0, "", 32);
    txtTracklist->set_alignment(flixel::text::FlxTextAlign::CENTER);
    txtTracklist->set_font(backend::Paths::font("vcr.ttf"));
    txtTracklist->set_color(flixel::util::FlxColor(0xFFE55777u));

    // These calls touch nearly all the widgets made above, so they must follow them. changeWeek
    // comes first because it loads the difficulty list that changeDifficulty steps through.
    changeWeek();
    changeDifficulty();

    if (!startWeek()) return;
    MusicBeatState::create();
}

// Adds each listed week to loadedWeeks and grpWeekText together, so one index fits both. If the
// second of three weeks is hidden, the third gets index 1 in both. Nothing is cleared first, so
// the lists must be empty on entry.
void StoryMenuState::buildWeekList(const core::Ref<flixel::graphics::frames::FlxAtlasFrames>& uiTex) {
    int listed = 0;
    for (std::size_t i = 0; i < WeekData::weeksList.size(); ++i) {
        const std::string fileName = WeekData::weeksList[static_cast<int>(i)];
        const core::Ref<WeekData> week = WeekData::weeksLoaded.getOr(fileName, nullptr);
        if (!week) continue;
        const bool locked = weekIsLocked(fileName);
        // A locked week is normally listed with a lock; this flag leaves it out until it is
        // unlocked.
        if (locked && week->hiddenUntilUnlocked) continue;

        loadedWeeks.push_back(week);
        WeekData::setDirectoryFromWeek(week.get());
        auto title = core::make<MenuItem>(0, bgSprite->y + 396, week->fileName);
        // Titles are stacked by listed position: with a height of 100, the third one starts 240
        // below the first.
        title->y += (title->height + 20) * listed;
        title->targetY = listed;
        grpWeekText->add(title);
        centreX(*title);

        if (locked) {
            // Placed from the title's x, so the title must be centred before this. The y of 0 is a
            // placeholder that update replaces each frame.
            auto lock = uiSprite(title->width + 10 + title->x, 0, uiTex);
            lock->animation()->addByPrefix("lock", "lock", 30);
            lock->animation()->play("lock");
            // The ID carries the title's index, which update uses to find the title this lock
            // follows.
            lock->ID = listed;
            grpLocks->add(lock);
        }
        ++listed;
    }
}

// Moves the selection and refreshes what depends on it; a change of 0 only refreshes. An overshoot
// lands on the first or last week and is not carried over: with 5 weeks, 3 + 3 gives 0, not 1.
void StoryMenuState::changeWeek(int change) {
    if (loadedWeeks.empty()) return;
    const int count = static_cast<int>(loadedWeeks.size());
    curWeek += change;
    if (curWeek >= count)
        curWeek = 0;
    else if (curWeek < 0)
        curWeek = count - 1;

    WeekData* week = currentWeek();
    // Set before the background is looked up, so the image search matches the new week.
    WeekData::setDirectoryFromWeek(week);

    txtWeekTitle->set_text(core::StringTools::toUpperCase(week->storyName));
    // Depends on the width of the new text, so it follows set_text and keeps a 10 pixel margin on
    // the right.
    txtWeekTitle->x = FlxG::width - (txtWeekTitle->width + 10);

    const bool unlocked = !weekIsLocked(week->fileName);
    for (std::size_t k = 0; k < grpWeekText->members.size(); ++k) {
        MenuItem* title = grpWeekText->members[k].get();
        if (!title) continue;
        // The distance from the selected week: with curWeek at 2, the titles get -2, -1, 0, 1 and
        // so on. Only the title at 0 can be fully opaque, and only when its week is unlocked.
        title->targetY = static_cast<double>(k) - curWeek;
        title->set_alpha(title->targetY == 0 && unlocked ? 1 : 0.6);
    }

    // Shown again first, because the previous week may have had no background and hidden it.
    bgSprite->set_visible(true);
    if (week->weekBackground.empty())
        bgSprite->set_visible(false);
    else if (auto graphic = backend::Paths::image("menubackgrounds/menu_" + week->weekBackground))
        bgSprite->loadGraphic(graphic);

    // A position in weeksList, which differs from curWeek once a week has been left out of the
    // menu. It is set before loadFromWeek, which is given no week as an argument.
    PlayState::storyWeek = WeekData::weeksList.indexOf(week->fileName);
    Difficulty::loadFromWeek();
    difficultySelectors->set_visible(unlocked);

    // Difficulties are matched by name because lists differ between weeks. After "Hard", a list of
    // Easy, Normal, Hard gives 2; a list holding only the default gives 0. If neither name is
    // found, the first entry is used.
    const int normal = Difficulty::list.indexOf(Difficulty::getDefault());
    curDifficulty = normal >= 0 ? normal : 0;
    const int last = Difficulty::list.indexOf(lastDifficultyName);
    if (last >= 0) curDifficulty = last;

    updateText();
}

// Steps through the current week's list and wraps at both ends: with three entries, 2 + 1 gives 0
// and 0 - 1 gives 2. A change of 0 brings the picture, the remembered name and the score into line
// with curDifficulty.
void StoryMenuState::changeDifficulty(int change) {
    WeekData* week = currentWeek();
    if (!week) return;
    const int count = static_cast<int>(Difficulty::list.size());
    curDifficulty += change;
    if (curDifficulty < 0) curDifficulty = count - 1;
    if (curDifficulty >= count) curDifficulty = 0;

    WeekData::setDirectoryFromWeek(week);
    const std::string name = Difficulty::getString(curDifficulty).value_or("");
    const auto picture = backend::Paths::image("menudifficulties/" + backend::Paths::formatToSongPath(name));
    // An unchanged picture is left alone, so a plain refresh does not restart the slide.
    if (sprDifficulty->get_graphic() != picture) {
        if (picture)
            sprDifficulty->loadGraphic(picture);
        else
            sprDifficulty->set_graphic(nullptr);
        sprDifficulty->x = leftArrow->x + 60;
        // A third of the spare room goes on the left: a 200 wide picture gets 36, which puts it 96
        // right of the arrow.
        sprDifficulty->x += (308 - sprDifficulty->width) / 3;
        sprDifficulty->set_alpha(0);
        sprDifficulty->y = leftArrow->y - 15;

        // A slide still running would go on writing the same y and alpha as the new one, so it is
        // stopped first.
        if (tweenDifficulty) tweenDifficulty->cancel();
        // The weak reference lets the callback outlive the menu: if the menu is gone when the
        // tween ends, nothing is touched.
        core::WeakRef<StoryMenuState> self(this);
        flixel::tweens::TweenOptions options;
        options.onComplete = [self](FlxTween&) {
            if (StoryMenuState* menu = self.get()) menu->tweenDifficulty = nullptr;
        };
        tweenDifficulty =
            FlxTween::tween(core::Value(sprDifficulty),
                            core::Value::object({{"y", leftArrow->y + 15}, {"alpha", 1}}), 0.07, options);
    }
    // Remembered by name for the next week or visit. changeWeek reads it but does not write it, so
    // passing a week without this difficulty keeps the choice only until changeDifficulty runs
    // there.
    lastDifficultyName = name;
    intendedScore = backend::Highscore::getWeekScore(week->fileName, curDifficulty);
}

// Brings the characters, track list and score into line with the selected week, and does nothing
// when there is none.
void StoryMenuState::updateText() {
    WeekData* week = currentWeek();
    if (!week) return;
    for (std::size_t i = 0; i < grpWeekCharacters->members.size(); ++i) {
        const bool named = i < week->weekCharacters.size();
        grpWeekCharacters->members[i]->changeCharacter(named ? week->weekCharacters[i]
                                                             : MenuCharacter::DEFAULT_CHARACTER);
    }

    std::string tracks;
    // Stands in when songs is not an array, so the loop runs zero times and the track list is
    // empty.
    static const core::ArrayItems none;
    for (const core::Value& entry : week->songs.isArray() ? week->songs.asArray().items : none)
        tracks += songName(entry) + "\n";
    txtTracklist->set_text(core::StringTools::toUpperCase(tracks));
    // Centred after the text is set, since the width depends on it, then moved left by 35 percent
    // of the screen: 448 pixels at a width of 1280.
    centreX(*txtTracklist);
    txtTracklist->x -= FlxG::width * 0.35;

    intendedScore = backend::Highscore::getWeekScore(week->fileName, curDifficulty);
}

bool StoryMenuState::weekIsLocked(const std::string& name) const {
    return isWeekLocked(name);
}

// Static, so the answer is available without an open menu. An unknown week, one that starts
// unlocked and one with no preceding week all count as open.
bool StoryMenuState::isWeekLocked(const std::string& name) {
    const core::Ref<WeekData> week = WeekData::weeksLoaded.getOr(name, nullptr);
    if (!week || week->startUnlocked || week->weekBefore.empty()) return false;
    const core::Value* entry = weekCompleted.find(week->weekBefore);
    // Locked when the preceding week has no entry, a null or false. Any other value, not just
    // true, counts as completed.
    return !entry || entry->isNull() || (entry->isBool() && !entry->asBool());
}

// Returns false only when the first chart fails to load. With no week, or a locked one, nothing
// starts but the result is still true, so true does not prove that play has begun.
bool StoryMenuState::startWeek() {
    WeekData* week = currentWeek();
    if (!week) return true;
    if (weekIsLocked(week->fileName)) {
        playSound("cancelMenu");
        return true;
    }

    std::vector<std::string> playlist;
    if (week->songs.isArray())
        for (const core::Value& entry : week->songs.asArray().items)
            playlist.push_back(songName(entry));
    PlayState::storyPlaylist = playlist;
    PlayState::isStoryMode = true;
    // Set ahead of the load, since update ignores menu input while it is true.
    selectedWeek = true;

    try {
        const std::string suffix = Difficulty::getFilePath(curDifficulty);
        PlayState::storyDifficulty = curDifficulty;
        // Reading the front of an empty list would be undefined, so a week without songs is sent
        // down the same path as a failed load.
        if (playlist.empty()) throw core::Error(core::Error::NullObjectReference);
        // The lower-case name is both the second argument and the start of the first: "Alpha" with
        // the suffix "-hard" asks for "alpha-hard" and "alpha".
        const std::string first = core::StringTools::toLowerCase(playlist.front());
        PlayState::SONG = backend::Song::loadFromJson(first + suffix, first);
    } catch (const std::exception& e) {
        core::trace(std::string("ERROR! ") + e.what());
        // Input comes back, so the player can still leave with BACK.
        selectedWeek = false;
        return false;
    }

    // Reset only once the chart has loaded, so a failed start leaves the campaign totals as they
    // were.
    PlayState::campaignScore = 0;
    PlayState::campaignMisses = 0;

    // The flash and the confirm animations run once per menu, even if this point is reached again.
    if (!stopspamming) {
        if (curWeek < grpWeekText->length())
            if (MenuItem* title = grpWeekText->members[static_cast<std::size_t>(curWeek)].get())
                title->set_isFlashing(true);
        for (const auto& character : grpWeekCharacters->members)
            if (character && !character->character.empty() && character->hasConfirmAnimation)
                character->animation()->play("confirm");
        stopspamming = true;
    }

    MusicBeatState::switchState(LoadingState::getNextState(core::make<PlayState>(), true));
    weekStartFade_ = requestedSubState_;
    FreeplayState::destroyFreeplayVocals();
    return true;
}

// The shown score closes in on the real one by a share of the gap. At 60 frames a second the share
// is a half, so a target of 1000 gives 500, 750, 875, 937, 968, 984, and then 992, which is within
// 10 and snaps to 1000. The clamp keeps a long frame from overshooting.
void StoryMenuState::update(float elapsed) {
    const double t = std::clamp(elapsed * 30.0, 0.0, 1.0);
    lerpScore = static_cast<int>(std::floor(lerpScore + (intendedScore - lerpScore) * t));
    if (std::abs(intendedScore - lerpScore) < 10) lerpScore = intendedScore;
    // The text only changes with the score, so steady frames build no new string.
    if (lerpScore != shownScore_ || !scoreTextSet_) {
        scoreText->set_text("WEEK SCORE:" + std::to_string(lerpScore));
        shownScore_ = lerpScore;
        scoreTextSet_ = true;
    }

    backend::Controls* controls = get_controls();
    // Once the player has gone back or chosen a week, input is ignored, so a second state switch
    // cannot be requested from here.
    if (!movedBack && !selectedWeek && controls) {
        const bool upP = controls->UI_UP_P();
        const bool downP = controls->UI_DOWN_P();
        if (upP) {
            changeWeek(-1);
            playSound("scrollMenu");
        }
        if (downP) {
            changeWeek(1);
            playSound("scrollMenu");
        }
        if (FlxG::mouse && FlxG::mouse->wheel != 0) {
            playSound("scrollMenu", 0.4);
            // The sign is flipped so that scrolling up, a positive wheel value, goes to an earlier
            // week. changeDifficulty follows because the new week may have another list.
            changeWeek(-FlxG::mouse->wheel);
            changeDifficulty();
        }

        // The arrows follow the held key, while the steps below react only to the frame of the
        // press.
        rightArrow->animation()->play(controls->UI_RIGHT() ? "press" : "idle");
        leftArrow->animation()->play(controls->UI_LEFT() ? "press" : "idle");

        if (controls->UI_RIGHT_P())
            changeDifficulty(1);
        else if (controls->UI_LEFT_P())
            changeDifficulty(-1);
        else if (upP || downP)
            changeDifficulty();

        if (FlxG::keys && FlxG::keys->justPressed->check(flixel::input::keyboard::FlxKey::CONTROL)) {
            // Stops this menu from updating beneath the substate, so the same keys do not also
            // move the selection. closeSubState turns it back on.
            persistentUpdate = false;
            openSubState(core::make<substates::GameplayChangersSubstate>());
        } else if (controls->RESET()) {
            persistentUpdate = false;
            const WeekData* week = currentWeek();
            openSubState(core::make<substates::ResetScoreSubState>(
                "", curDifficulty, "", week ? WeekData::weeksList.indexOf(week->fileName) : -1));
        } else if (controls->ACCEPT()) {
            selectWeek();
        }
    }

    // Both flags are tested again, because a week may have been selected earlier in this same
    // frame.
    if (controls && controls->BACK() && !movedBack && !selectedWeek) {
        playSound("cancelMenu");
        movedBack = true;
        MusicBeatState::switchState(core::make<MainMenuState>());
    }

    MusicBeatState::update(elapsed);

    // Done after the base update, so each lock takes its title's latest position. A lock shows
    // only in the lower half of the screen, below y 360 at a height of 720.
    for (const auto& lock : grpLocks->members) {
        if (!lock || lock->ID < 0 || lock->ID >= grpWeekText->length()) continue;
        lock->y = grpWeekText->members[static_cast<std::size_t>(lock->ID)]->y;
        lock->set_visible(lock->y > FlxG::height * 0.5);
    }
}

// The refresh with no change reads the week score again, as a substate may have altered it, and
// picks the difficulty by its remembered name.
void StoryMenuState::closeSubState() {
    persistentUpdate = true;
    changeWeek();
    MusicBeatState::closeSubState();
}

// Puts the static fields back to their starting values, since they would otherwise carry over from
// one test to the next.
void StoryMenuState::resetForTests() {
    weekCompleted = core::Value::map(core::Value::MapKeys::String);
    lastDifficultyName.clear();
    curWeek = 0;
}

} // namespace states

// Exposes the menu by name. loadedWeeks is given only a getter, so the list that shares its index
// with the titles cannot be replaced through it.
REFLECT(states::StoryMenuState, "states.StoryMenuState", backend::MusicBeatState)
    .ctor<>()
    .staticField("weekCompleted", &states::StoryMenuState::weekCompleted)
    .staticField("lastDifficultyName", &states::StoryMenuState::lastDifficultyName)
    .staticField("curWeek", &states::StoryMenuState::curWeek)
    .field("scoreText", &states::StoryMenuState::scoreText)
    .field("curDifficulty", &states::StoryMenuState::curDifficulty)
    .field("txtWeekTitle", &states::StoryMenuState::txtWeekTitle)
    .field("bgSprite", &states::StoryMenuState::bgSprite)
    .field("txtTracklist", &states::StoryMenuState::txtTracklist)
    .field("grpWeekText", &states::StoryMenuState::grpWeekText)
    .field("grpWeekCharacters", &states::StoryMenuState::grpWeekCharacters)
    .field("grpLocks", &states::StoryMenuState::grpLocks)
    .field("difficultySelectors", &states::StoryMenuState::difficultySelectors)
    .field("sprDifficulty", &states::StoryMenuState::sprDifficulty)
    .field("leftArrow", &states::StoryMenuState::leftArrow)
    .field("rightArrow", &states::StoryMenuState::rightArrow)
    .property("loadedWeeks", [](states::StoryMenuState& s) { return s.loadedWeeks; })
    .field("movedBack", &states::StoryMenuState::movedBack)
    .field("selectedWeek", &states::StoryMenuState::selectedWeek)
    .field("stopspamming", &states::StoryMenuState::stopspamming)
    .field("tweenDifficulty", &states::StoryMenuState::tweenDifficulty)
    .field("lerpScore", &states::StoryMenuState::lerpScore)
    .field("intendedScore", &states::StoryMenuState::intendedScore)
    .method("changeWeek",
            [](states::StoryMenuState& s, core::Args args) {
                // A null argument counts as 0, which makes the call a refresh; changeDifficulty
                // below follows the same rule.
                s.changeWeek(core::detail::argAt(args, 0).isNull() ? 0
                                                                   : core::detail::argAt(args, 0).toInt());
            })
    .method("changeDifficulty",
            [](states::StoryMenuState& s, core::Args args) {
                s.changeDifficulty(
                    core::detail::argAt(args, 0).isNull() ? 0 : core::detail::argAt(args, 0).toInt());
            })
    .method("updateText", &states::StoryMenuState::updateText)
    .method("weekIsLocked", &states::StoryMenuState::weekIsLocked)
    .method("selectWeek", &states::StoryMenuState::selectWeek);
