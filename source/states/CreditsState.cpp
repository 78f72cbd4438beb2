/*
 * Runs a credits page with three views: a grid of members, one member's detail page and a
 * scrolling list of extras. create() builds the sprites up front, many of them off screen or
 * transparent, and update() polls mouse and keys each frame and calls the methods that tween those
 * sprites in and out. selCred and extSel say which view is open, canClick locks input while things
 * move, and quitting stops input once another state is on its way. curSelected, the sprites' ID
 * and the special-row constants are all row indexes into creditsStuff.
 */
#include "states/CreditsState.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Controls.hpp"
#include "backend/CoolUtil.hpp"
#include "backend/Difficulty.hpp"
#include "backend/DiscordClient.hpp"
#include "backend/Paths.hpp"
#include "backend/SaveVariables.hpp"
#include "backend/Song.hpp"
#include "backend/WeekData.hpp"
#include "states/LoadingState.hpp"
#include "states/MainMenuState.hpp"
#include "states/PlayState.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/animation/FlxAnimationController.hpp"
#include "flixel/graphics/frames/FlxAtlasFrames.hpp"
#include "flixel/input/mouse/FlxMouse.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/text/FlxText.hpp"
#include "flixel/tweens/FlxEase.hpp"
#include "flixel/tweens/FlxTween.hpp"
#include "flixel/util/FlxColor.hpp"
#include "flixel/util/FlxTimer.hpp"

#include "core/Reflect.hpp"
#include "core/Trace.hpp"

#include <algorithm>
#include <cmath>
#include <exception>

namespace states {

using flixel::FlxG;
using flixel::FlxSprite;
using flixel::text::FlxText;
using flixel::tweens::EaseFunction;
using flixel::tweens::FlxEase;
using flixel::tweens::FlxTween;
using flixel::tweens::TweenOptions;
using flixel::util::FlxColor;
using flixel::util::FlxTimer;

int CreditsState::curWeek = 0;
std::string CreditsState::weekFileName = "freeplay";
std::string CreditsState::lastDifficultyName = "";
// Keeps the notice to once per run, even when the page is reopened before the showedENDDEMO flag
// has been set.
bool CreditsState::noticeShown_ = false;

namespace {

// The member whose pictures the page shows before anything is chosen.
constexpr int kInitialRow = 1;
// The member whose detail page shows the easter note.
constexpr int kEasterTextRow = 11;
// These are positions in defaultRows(), not keys. Adding a member above row 17 moves the art, song
// and voice features to other members, while kSpecialKeys below goes by key and is unaffected.
constexpr int kAltArtRow = 14;
constexpr int kHiddenSongRow = 16;
constexpr int kFirstSpecialRow = 13, kLastSpecialRow = 17;

const char* const kEasterNote = "Psst... the stage lights were wired by hand.\nDo not tell the fire marshal.";
// The hot spot is a joke without a destination: nothing opens.
const char* const kHotSpotAddress = "";

struct SpecialKey {
    const char* key;
    const char* infoBar;
};
// The voice rows' icon keys and the info bar each one shows.
const SpecialKey kSpecialKeys[] = {
    {"keld", "creditsAssets/UI/infoBar"},   {"sorrel", "creditsAssets/UI/infoBarSorrel"},
    {"tamsin", "creditsAssets/UI/infoBar"}, {"wyck", "creditsAssets/UI/infoBarWyck"},
    {"yarrow", "creditsAssets/UI/infoBar"},
};

// row is an index into creditsStuff, and lock is how many seconds canClick stays false after the
// clip starts, so row 16 blocks clicks for 1.5 seconds.
struct VoiceClip {
    int row;
    const char* sound;
    double lock;
};
const VoiceClip kVoiceClips[] = {
    {13, "hofVoiceKeld", 3.5}, {14, "hofVoiceSorrel", 3.5}, {15, "hofVoiceTamsin", 2.5},
    {16, "hofVoiceWyck", 1.5}, {17, "hofVoiceYarrow", 2.0},
};

// Returns a pointer into the static table, valid for the whole run, or null for a key without
// special pictures; updateData() relies on the null to pick the default bar.
const SpecialKey* specialKey(const std::string& key) {
    for (const SpecialKey& s : kSpecialKeys)
        if (key == s.key) return &s;
    return nullptr;
}

bool antialiasingPref() {
    return backend::ClientPrefs::data ? backend::ClientPrefs::data->antialiasing : true;
}
bool showedENDDEMO() {
    return backend::ClientPrefs::data && backend::ClientPrefs::data->showedENDDEMO;
}

void playSound(const std::string& key, double volume = 1) {
    if (FlxG::sound) FlxG::sound->play(backend::Paths::sound(key), volume);
}

TweenOptions eased(EaseFunction ease, double delay = 0) {
    TweenOptions options;
    options.ease = ease;
    options.startDelay = delay;
    return options;
}

// Animates one property, looked up by name, from its present value to the given one. A null sprite
// yields null rather than a tween, so group members can be passed without checking for holes
// first.
core::Ref<FlxTween> tweenTo(const core::Ref<FlxSprite>& sprite, const char* field, double to, double duration,
                            EaseFunction ease, double delay = 0) {
    if (!sprite) return nullptr;
    return FlxTween::tween(core::Value(sprite), core::Value::object({{field, to}}), duration,
                           eased(ease, delay));
}

// Tweens the scale point itself, both axes together. The hit box isn't recomputed, so a picture
// that grows or shrinks keeps the same clickable area.
core::Ref<FlxTween> tweenScale(const core::Ref<FlxSprite>& sprite, double to, double duration,
                               EaseFunction ease) {
    if (!sprite) return nullptr;
    return FlxTween::tween(core::Value(sprite->scale), core::Value::object({{"x", to}, {"y", to}}), duration,
                           eased(ease));
}

void loadImage(FlxSprite& sprite, const std::string& key) {
    if (auto graphic = backend::Paths::image(key)) sprite.loadGraphic(graphic);
}

core::Ref<FlxSprite> imageSprite(double x, double y, const std::string& key, bool smooth = true) {
    auto sprite = core::make<FlxSprite>(x, y);
    loadImage(*sprite, key);
    if (smooth) sprite->antialiasing = antialiasingPref();
    return sprite;
}

// Frames of a pixel atlas with its two loops; a missing atlas leaves the sprite as it was.
void loadPixelAtlas(FlxSprite& sprite, const std::string& key) {
    // Frames go first because addByPrefix searches the frames the sprite holds at that moment; the
    // two loops are therefore registered again on each load.
    if (auto frames = backend::Paths::getSparrowAtlas(key)) sprite.set_frames(frames);
    sprite.animation()->addByPrefix("idle", "idle", 8, true);
    sprite.animation()->addByPrefix("sel", "sel", 8, true);
    sprite.animation()->play("idle");
}

core::Ref<FlxText> pageText(double x, double y, double width, int size, flixel::text::FlxTextAlign align) {
    auto text = core::make<FlxText>(x, y, width, "", size);
    text->setFormat(backend::Paths::font("vcr.ttf"), size, FlxColor::WHITE, align,
                    flixel::text::FlxTextBorderStyle::OUTLINE, FlxColor(0xFF000000u));
    text->scrollFactor->set(0, 0);
    return text;
}

// updateHitbox() derives the clickable size from the scale, so it must come after the scale is
// set; setting the scale alone changes only what is drawn.
void setScale(FlxSprite& sprite, double x, double y) {
    sprite.scale->set(x, y);
    sprite.updateHitbox();
}

bool pointerOver(const core::Ref<FlxSprite>& sprite) {
    return FlxG::mouse && sprite && FlxG::mouse->overlaps(sprite.get());
}
bool clickedOn(const core::Ref<FlxSprite>& sprite) {
    return FlxG::mouse && FlxG::mouse->justPressed() && pointerOver(sprite);
}

// A member link opens unless it is its "no link" placeholder or empty.
void openMemberLink(const std::string& link, const char* placeholder) {
    if (link.empty() || link == placeholder) return;
    backend::CoolUtil::browserLoad(link);
}

// Extras links hold short notes as often as addresses: only something with a dotted host opens.
bool looksLikeAddress(const std::string& link) {
    // The host is the text after "://" (three characters), or from the start when there is none,
    // up to the first /, ? or #. The note "soon" has no dot and fails; "notes/v1.2" fails too,
    // since its host is just "notes".
    std::size_t start = link.find("://");
    start = start == std::string::npos ? 0 : start + 3;
    const std::size_t end = link.find_first_of("/?#", start);
    const std::string host = link.substr(start, end == std::string::npos ? std::string::npos : end - start);
    return host.find('.') != std::string::npos;
}

} // namespace

CreditsState::CreditsState() = default;
CreditsState::~CreditsState() = default;

// Timers can fire after the page has gone, so their callbacks go through this. The weak reference
// catches a freed page, and isDestroyed() one that is still referenced but already torn down; in
// both cases fn is skipped. It also avoids keeping the page alive just for a timer.
std::function<void()> CreditsState::whileAlive(std::function<void(CreditsState&)> fn) {
    core::WeakRef<CreditsState> self(this);
    return [self, fn = std::move(fn)] {
        if (CreditsState* page = self.get(); page && !page->isDestroyed()) fn(*page);
    };
}

// Only lifts the lock; a caller that wants clicks blocked in the meantime clears canClick itself.
void CreditsState::unlockAfter(double seconds) {
    FlxTimer::wait(seconds, whileAlive([](CreditsState& page) { page.canClick = true; }));
}

// Lays rows 1 to 17 out in lines of six, six and five, counting from 1 within each line. Id 7
// opens the second line at c1X + sepFila, and id 13 the third at c1X + sepFila + 70, where the 70
// shifts the shorter line to the right. gridY() must split the ids at the same points.
double CreditsState::gridX(int id) const {
    if (id <= 6) return c1X + id * sepFila;
    if (id <= 12) return c1X + (id - 6) * sepFila;
    return c1X + (id - 12) * sepFila + 70;
}

double CreditsState::gridY(int id) const {
    if (id <= 6) return c1Y;
    if (id <= 12) return c1Y + sepColu;
    return c1Y + 2 * sepColu;
}

void CreditsState::create() {
    backend::DiscordClient::changePresence("Behind the show menu");

    backend::WeekData::reloadWeekFiles(true);
    if (curWeek >= static_cast<int>(backend::WeekData::weeksList.size())) curWeek = 0;
    persistentUpdate = true;
    persistentDraw = true;

    // The page has no weeks of its own, so this clears the mod directory.
    backend::WeekData::setDirectoryFromWeek(nullptr);

    backend::Difficulty::resetList();
    if (lastDifficultyName.empty()) lastDifficultyName = backend::Difficulty::defaultDifficulty;
    const auto& defaults = backend::Difficulty::defaultList;
    auto found = std::find(defaults.begin(), defaults.end(), lastDifficultyName);
    // An unknown name falls back to index 0, and the name is then rewritten to match the index.
    // This needs a default list with at least one entry.
    curDifficulty = found == defaults.end() ? 0 : static_cast<int>(found - defaults.begin());
    lastDifficultyName = defaults[curDifficulty];

    if (FlxG::sound) {
        FlxG::sound->playMusic(backend::Paths::music("HallOfFame"), 0);
        if (FlxG::sound->music) FlxG::sound->music->fadeIn(4, 0, 0.7);
    }

    // A copy, so changes to the page's rows leave the shared table alone. first and firstKey refer
    // into it, so creditsStuff must not be resized while create() still uses them.
    creditsStuff = defaultRows();
    const Row& first = creditsStuff[kInitialRow];
    const std::string& firstKey = first[1];

    // The order of the add() calls is the drawing order, so each piece covers those added before
    // it: the dimming blackScreen lies over the background but under the grid, the lists and the
    // detail page.
    bg = imageSprite(0, 0, "creditsAssets/UI/bg_showtime");
    bg->screenCenter();
    add(bg);

    front = imageSprite(0, -80, "creditsAssets/UI/front_showtime");
    front->screenCenter(flixel::util::FlxAxes::X);
    add(front);

    blackScreen = core::make<FlxSprite>();
    blackScreen->makeGraphic(FlxG::width, FlxG::height, FlxColor(0xFF000000u));
    blackScreen->set_alpha(0);
    add(blackScreen);

    infoBar = imageSprite(-1280, 0, "creditsAssets/UI/infoBar");
    infoBar->set_alpha(0.8);
    add(infoBar);

    using flixel::text::FlxTextAlign;
    nameText = pageText(755, 560, 500, 50, FlxTextAlign::CENTER);
    nameText->set_visible(false);
    add(nameText);
    rolText = pageText(755, 500, 500, 28, FlxTextAlign::CENTER);
    rolText->set_visible(false);
    add(rolText);
    rolExtText = pageText(-1200, 380, 590, 30, FlxTextAlign::CENTER);
    add(rolExtText);
    descText = pageText(-1200, 280, 590, 24, FlxTextAlign::CENTER);
    descText->set_color(FlxColor(static_cast<std::uint32_t>(backend::CoolUtil::colorFromString(first[6]))));
    add(descText);
    easterText = pageText(0, 610, 500, 16, FlxTextAlign::CENTER);
    easterText->set_text(kEasterNote);
    easterText->set_alpha(0);
    add(easterText);

    cPv = core::make<FlxSprite>(-1280, cPvIY);
    loadPixelAtlas(*cPv, "creditsAssets/pixel/" + firstKey + "-pix");
    setScale(*cPv, 3.5, 3.5);
    add(cPv);

    switchB = imageSprite(30, 30, "creditsAssets/UI/plus");
    setScale(*switchB, 0.6, 0.6);
    add(switchB);

    // Added empty to claim its place in the drawing order; buildGrid() fills it later.
    hallPlayers = core::make<flixel::group::FlxTypedGroup<FlxSprite>>();
    add(hallPlayers);

    someStuffs = core::make<flixel::group::FlxTypedGroup<FlxText>>();
    add(someStuffs);
    buildExtras();

    art = imageSprite(1280, 25, "creditsAssets/art/" + firstKey);
    add(art);
    icon = imageSprite(-1280, 550, "creditsAssets/icons/" + firstKey);
    add(icon);
    easterIcon = imageSprite(-1280, 550, "creditsAssets/icons/" + firstKey);
    easterIcon->set_alpha(0);
    add(easterIcon);

    iconX = imageSprite(-1280, 550, "creditsAssets/UI/X");
    setScale(*iconX, 0.7, 0.7);
    add(iconX);
    iconY = imageSprite(-1280, 550, "creditsAssets/UI/yutubis");
    setScale(*iconY, 0.7, 0.7);
    add(iconY);

    elmemo = imageSprite(880, 100, "creditsAssets/UI/yutubis", false);
    elmemo->set_alpha(0);
    setScale(*elmemo, 0.8, 0.5);
    add(elmemo);

    fum = core::make<FlxSprite>(1030, 190);
    if (auto frames = backend::Paths::getSparrowAtlas("creditsAssets/UI/porro")) fum->set_frames(frames);
    fum->animation()->addByPrefix("idle", "idle", 8, true);
    fum->animation()->addByPrefix("sel", "sel", 8, true);
    fum->animation()->play("idle");
    setScale(*fum, 1.2, 1.2);
    fum->set_visible(PlayState::endDEMO || showedENDDEMO());
    add(fum);

    news = imageSprite(760, -680, "mainmenu/news");
    news->scrollFactor->set(0, 0);
    add(news);

    cursorsitoUWU = imageSprite(0, 0, "cursor-pix", false);
    add(cursorsitoUWU);
    if (FlxG::mouse) FlxG::mouse->setVisible(false);

    // Opaque and added last, so the page starts black; the three timed steps below lighten it to
    // 0.8, 0.4 and then 0 after one second.
    blackScreenFADE = core::make<FlxSprite>();
    blackScreenFADE->makeGraphic(FlxG::width, FlxG::height, FlxColor(0xFF000000u));
    add(blackScreenFADE);

    buildGrid();

    if (PlayState::endDEMO && !showedENDDEMO() && !noticeShown_) startNotice();

    const std::pair<double, double> fadeSteps[] = {{0.5, 0.8}, {0.8, 0.4}, {1.0, 0}};
    for (auto [at, alpha] : fadeSteps)
        FlxTimer::wait(at,
                       whileAlive([alpha](CreditsState& page) { page.blackScreenFADE->set_alpha(alpha); }));

    // Must come after the sprites and texts are built, because updateData() writes to them without
    // null checks.
    changeSelection();
    backend::MusicBeatState::create();
}

void CreditsState::buildGrid() {
    // Row 0 is a heading, so the loop starts at 1; 17 is the last row gridX() and gridY() lay out
    // as a member, and a shorter table ends the loop earlier.
    for (int i = 1; i <= 17 && i < static_cast<int>(creditsStuff.size()); ++i) {
        auto sprite = core::make<FlxSprite>(gridX(i), gridY(i));
        // The ID carries the row number back to updateGrid() and closeDetail().
        sprite->ID = i;
        const Row& row = creditsStuff[i];
        loadPixelAtlas(*sprite, "creditsAssets/pixel/" + (row.size() > 1 ? row[1] : std::string()) + "-pix");
        // The hit box is the one of the smaller picture, so neighbours never overlap.
        setScale(*sprite, 1.4, 1.4);
        sprite->scale->set(2.5, 2.5);
        hallPlayers->add(sprite);
    }
}

// Lays out the rows from 18 on, 170 pixels apart. The heading sits at roll + 60 in size 80; row 19
// follows at 170 + roll + 60, which is 230 for a roll of 0. Everything starts transparent until
// actuallySelExt() fades it in.
void CreditsState::buildExtras() {
    const int count = static_cast<int>(creditsStuff.size());
    for (int i = 18; i < count; ++i) {
        const Row& row = creditsStuff[i];
        const bool heading = i == 18;
        auto text = core::make<FlxText>(380, (i - 18) * 170 + roll + 60, 590, "", heading ? 80 : 35);
        text->setFormat(backend::Paths::font("vcr.ttf"), heading ? 80 : 35, FlxColor::WHITE,
                        flixel::text::FlxTextAlign::LEFT, flixel::text::FlxTextBorderStyle::OUTLINE,
                        FlxColor(0xFF000000u));
        std::string shown = row.empty() ? std::string() : row[0];
        if (!heading) shown += "\n" + (row.size() > 2 ? row[2] : std::string());
        text->set_text(shown);
        text->set_alpha(0);
        text->ID = i;
        someStuffs->add(text);
    }

    someStuffsICON = core::make<flixel::group::FlxTypedGroup<FlxSprite>>();
    add(someStuffsICON);
    // Starts one row later because the heading has no picture; the same (i - 18) spacing keeps
    // each icon beside its text, 10 pixels higher.
    for (int i = 19; i < count; ++i) {
        const Row& row = creditsStuff[i];
        auto sprite = imageSprite(240, (i - 18) * 170 + roll + 50,
                                  "creditsAssets/icons/" + (row.size() > 1 ? row[1] : std::string()));
        sprite->set_alpha(0);
        setScale(*sprite, 0.8, 0.8);
        someStuffsICON->add(sprite);
    }
}

void CreditsState::startNotice() {
    noticeShown_ = true;
    // Counted from the call, the panel slides in at 1.2 seconds, the flag is set at 4.2 (1.2 + 3)
    // and the panel starts to leave at 4.7 (1.2 + 3.5).
    FlxTimer::wait(1.2, whileAlive([](CreditsState& page) {
                       tweenTo(page.news, "y", -100, 1.3, FlxEase::quartOut);
                       FlxTimer::wait(3.5, page.whileAlive([](CreditsState& p) {
                           tweenTo(p.news, "y", -680, 1.3, FlxEase::quartIn);
                       }));
                       // Not bound to the page: once the panel has begun to slide in, the flag is
                       // set even if the player leaves before the three seconds are up.
                       FlxTimer::wait(3, [] {
                           if (backend::ClientPrefs::data) backend::ClientPrefs::data->showedENDDEMO = true;
                       });
                   }));
}

// Returns a shared empty row for an index outside the table, so the reference is valid whatever
// curSelected holds.
const CreditsState::Row& CreditsState::selectedRow() const {
    static const Row none;
    if (curSelected < 0 || curSelected >= static_cast<int>(creditsStuff.size())) return none;
    return creditsStuff[curSelected];
}

// Rows differ in length, so a missing field reads as an empty string instead of going out of
// bounds: field(4) of a four-field row is empty.
std::string CreditsState::field(std::size_t index) const {
    const Row& row = selectedRow();
    return index < row.size() ? row[index] : std::string();
}

void CreditsState::update(float elapsed) {
    if (cPv) cPv->animation()->play("idle");
    if (FlxG::mouse) {
        cursorsitoUWU->x = FlxG::mouse->x - 1;
        cursorsitoUWU->y = FlxG::mouse->y;
    }
    easterIcon->x = icon->x;

    // Moves the list by the step updateExtrasView() set on the previous frame, which has already
    // been held against the roll limits further down.
    if (extrasScroll != 0) {
        for (const auto& text : someStuffs->members) {
            if (!text) continue;
            text->y += extrasScroll;
            text->updateHitbox();
        }
        for (const auto& sprite : someStuffsICON->members)
            if (sprite) sprite->y += extrasScroll;
    }

    if (FlxG::mouse && FlxG::mouse->justPressed() && cursorsitoUWU->animation()->exists("click"))
        cursorsitoUWU->animation()->play("click");

    if (!quitting) {
        if (!updateEasterEggs()) {
            // A song that failed to load ends the frame here; the page stays as it was.
            backend::MusicBeatState::update(elapsed);
            return;
        }
        updateExtrasButton();
        updateLinkButtons();
        updateHotSpot();
        updateGrid();
        if (extSel) updateExtrasView();
    }

    // roll tracks how far the list has moved. A step past either end is dropped by clearing
    // extrasScroll before it reaches the texts. With a roll of 0 the last default row, 36, sits at
    // 18 * 170 + 60 = 3120; a roll of -2900 puts it at 220. The limit is a fixed number, so a
    // longer table needs a lower one.
    roll += extrasScroll;
    if (roll < -2900) {
        roll = -2900;
        extrasScroll = 0;
    } else if (roll > 0) {
        roll = 0;
        extrasScroll = 0;
    }

    // quitting is read again because startSong() may have set it earlier in this same frame.
    if (!quitting && canClick) updateKeys();

    // Also holds down a fade-in tween that is still running after the detail page was closed.
    if (!selCred) easterText->set_alpha(0);

    backend::MusicBeatState::update(elapsed);
}

// Returns false only when a song was asked for and failed to load; a frame without a click and a
// successful start both return true.
bool CreditsState::updateEasterEggs() {
    fum->animation()->play(pointerOver(fum) ? "sel" : "idle");

    if (showedENDDEMO()) {
        const bool special = curSelected >= kFirstSpecialRow && curSelected <= kLastSpecialRow;
        easterIcon->set_alpha(pointerOver(icon) && special ? 1 : 0);

        if (clickedOn(icon) && canClick) {
            // A row without a clip passes through with nothing changed. A match locks clicks,
            // which also keeps the art checks below from acting on the same press.
            for (const VoiceClip& clip : kVoiceClips) {
                if (clip.row != curSelected) continue;
                playSound(clip.sound);
                canClick = false;
                unlockAfter(clip.lock);
            }
        }
        if (clickedOn(art) && canClick && curSelected == kAltArtRow)
            loadImage(*art, "creditsAssets/art/" + field(1) + "Do");
        // startSong() stands last because && stops at the first false condition, so it runs on the
        // click itself and not on each frame.
        if (clickedOn(art) && canClick && curSelected == kHiddenSongRow && !startSong("Hollowmere", true))
            return false;
    }

    fum->set_visible(PlayState::endDEMO || showedENDDEMO());
    return !(fum->visible && clickedOn(fum) && !selCred && !extSel && !startSong("tosk", false));
}

// slot holds the button's running tween, so a new bounce replaces the old one rather than
// competing with it for the scale. Callers run this on each frame the pointer is over, so switchB
// is held near 0.75 and settles to 0.6 over 0.3 seconds once the pointer leaves.
void CreditsState::bounce(FlxSprite& sprite, core::Ref<FlxTween>& slot, double from, double to,
                          double duration) {
    if (slot) slot->cancel();
    sprite.scale->set(from, from);
    slot = tweenScale(core::Ref<FlxSprite>(&sprite), to, duration, FlxEase::quartOut);
}

void CreditsState::updateExtrasButton() {
    if (pointerOver(switchB)) bounce(*switchB, switchBTween_, 0.75, 0.6, 0.3);
    // The same button opens and closes the extras list. selCred is checked because the button is
    // merely transparent while a detail page is open and could still be hit.
    if (!clickedOn(switchB) || selCred || !canClick) return;
    canClick = false;
    unlockAfter(0.5);
    if (extSel)
        backSys();
    else
        actuallySelExt();
}

void CreditsState::updateLinkButtons() {
    if (selCred) {
        if (pointerOver(iconX)) bounce(*iconX, iconXTween_, 0.85, 0.7, 0.5);
        if (pointerOver(iconY)) bounce(*iconY, iconYTween_, 0.85, 0.7, 0.5);
        if (clickedOn(iconX)) openMemberLink(field(5), "LINKTwitah");
        if (clickedOn(iconY)) openMemberLink(field(6), "LINKyutubis");
    }

    if (canClick) iconX->set_visible(field(5) != "LINKTwitah");
    // With a second link the first button is sent to x 380 and the second to 520; without one the
    // first goes to 520 itself. actuallySel() reads dynamicX when it opens the page.
    if (selectedRow().size() > 6 && field(6) != "LINKyutubis") {
        if (canClick) {
            iconY->set_visible(true);
            dynamicX = 380;
        }
    } else {
        // The first button takes the second one's place when the page next opens.
        iconY->set_visible(false);
        dynamicX = 520;
    }
}

void CreditsState::updateHotSpot() {
    if (clickedOn(elmemo) && !selCred && !extSel && *kHotSpotAddress)
        backend::CoolUtil::browserLoad(kHotSpotAddress);
}

void CreditsState::updateGrid() {
    if (extSel) return;
    for (const auto& sprite : hallPlayers->members) {
        if (!sprite) continue;
        const bool over = pointerOver(sprite);
        if (over && !selCred) {
            if (curSelected != sprite->ID) {
                // updateData() isn't called on hover: the hidden detail page keeps its old content
                // until actuallySel() refreshes it.
                curSelected = sprite->ID;
                if (inCurs) playSound("scrollMenuHOF", 0.7);
            }
            inCurs = false;
        } else if (!over) {
            inCurs = true;
        }
        // over already implies a mouse, so justPressed() needs no null check. actuallySel() sets
        // selCred, which stops later sprites in this loop from being chosen by the same click.
        if (over && FlxG::mouse->justPressed() && !selCred && canClick) actuallySel();
        sprite->animation()->play(sprite->ID == curSelected ? "sel" : "idle");
    }
}

void CreditsState::updateExtrasView() {
    for (const auto& text : someStuffs->members) {
        if (!text) continue;
        if (text->ID > 18 && FlxG::mouse && FlxG::mouse->overlaps(text.get())) {
            text->set_color(FlxColor(0xFF33AC4Du));
            if (FlxG::mouse->justPressed()) {
                text->set_color(FlxColor(0xFFFBFF00u));
                const Row& row = creditsStuff[text->ID];
                const std::string link = row.size() > 3 ? row[3] : std::string();
                if (looksLikeAddress(link)) backend::CoolUtil::browserLoad(link);
            }
        } else {
            text->set_color(FlxColor::WHITE);
        }
    }
    // A wheel value of 1 is worth 20 pixels, so -3 gives -60; without wheel input the step returns
    // to 0 and the list stops at once.
    extrasScroll = FlxG::mouse && FlxG::mouse->wheel != 0 ? FlxG::mouse->wheel * 20 : 0;
}

void CreditsState::updateKeys() {
    backend::Controls* controls = get_controls();
    if (!controls) return;
    if (controls->ACCEPT() && !selCred) actuallySel();
    if (controls->BACK()) {
        // The lock is lifted after half a second unless this press leaves the page: leave() sets
        // leaving_ during backSys(), and the check made when the timer fires then keeps clicks
        // blocked.
        canClick = false;
        FlxTimer::wait(0.5, whileAlive([](CreditsState& page) {
                           if (!page.leaving_) page.canClick = true;
                       }));
        backSys();
    }
}

bool CreditsState::unselectableCheck(int num) const {
    return num < 0 || num >= static_cast<int>(creditsStuff.size()) || creditsStuff[num].size() < 2;
}

void CreditsState::scrollExtras(int step) {
    extrasScroll += step;
}

// Wraps at both ends and skips headings. With the default 37 rows, +1 from 36 wraps to 0, a
// heading, and goes on to 1; -1 from 1 passes 0 and lands on 36.
void CreditsState::changeSelection(int change) {
    playSound("scrollMenuHOF", 0.4);
    const int count = static_cast<int>(creditsStuff.size());
    // A step of 0 from a heading still moves on, and a table of headings only stops after one lap.
    const int step = change == 0 && unselectableCheck(curSelected) ? 1 : change;
    for (int tries = 0; tries <= count; ++tries) {
        curSelected += step;
        if (curSelected < 0) curSelected = count - 1;
        if (curSelected >= count) curSelected = 0;
        if (!unselectableCheck(curSelected) || step == 0) break;
    }
    updateData();
}

void CreditsState::updateData() {
    const std::string key = field(1);
    loadImage(*art, "creditsAssets/art/" + key);
    loadImage(*icon, "creditsAssets/icons/" + key);
    loadPixelAtlas(*cPv, "creditsAssets/pixel/" + key + "-pix");

    const SpecialKey* special = specialKey(key);
    loadImage(*infoBar, special ? special->infoBar : "creditsAssets/UI/infoBar");
    // Left alone for other rows: updateEasterEggs() reveals easterIcon only for rows 13 to 17, and
    // in the default table those all have an entry in kSpecialKeys.
    if (special) loadImage(*easterIcon, "creditsAssets/icons/" + key + "Do");

    name = field(0);
    rol = field(4);
    rolExt = field(2);
    desc = field(3);
    nameText->set_text(name);
    rolText->set_text(rol);
    rolExtText->set_text(rolExt);
    descText->set_text(desc);
}

void CreditsState::actuallySel() {
    if (!canClick) return;
    playSound("confirmMenuHOF");
    selCred = true;

    tweenTo(art, "x", 760, 0.5, FlxEase::quartOut);
    tweenTo(rolExtText, "x", 30, 0.5, FlxEase::quartOut);
    tweenTo(descText, "x", 30, 0.5, FlxEase::quartOut);
    tweenTo(infoBar, "x", 0, 0.5, FlxEase::quartOut);
    tweenTo(icon, "x", 0, 0.5, FlxEase::quartOut);
    tweenTo(iconX, "x", dynamicX, 0.5, FlxEase::quartOut);
    tweenTo(iconY, "x", 520, 0.5, FlxEase::quartOut);
    tweenTo(cPv, "x", cPvIX, 0.5, FlxEase::quartOut);
    nameText->set_visible(true);
    rolText->set_visible(true);

    tweenTo(switchB, "alpha", 0, 0.5, FlxEase::quartOut);
    tweenTo(blackScreen, "alpha", 0.5, 0.5, FlxEase::quartOut);
    tweenTo(fum, "alpha", 0, 0.5, FlxEase::quartOut);

    unlockAfter(0.5);

    for (const auto& sprite : hallPlayers->members) {
        if (!sprite) continue;
        // The chosen grid sprite moves to cPvSX, cPvSY and grows to 3.5, the scale cPv has, while
        // the rest fade out. It keeps its alpha, which is why closeDetail() fades in only the
        // others.
        if (sprite->ID == curSelected) {
            FlxTween::tween(core::Value(sprite), core::Value::object({{"x", cPvSX}, {"y", cPvSY}}), 0.5,
                            eased(FlxEase::quartOut));
            tweenScale(sprite, 3.5, 0.5, FlxEase::quartOut);
        } else {
            tweenTo(sprite, "alpha", 0, 0.2, FlxEase::linear);
        }
    }
    if (curSelected == kEasterTextRow) {
        // One delayed note at most may be pending, and closeDetail() cancels it, so a quick open
        // and close doesn't bring the note up over the grid.
        if (easterTimer_) easterTimer_->cancel();
        easterTimer_ = FlxTimer::wait(1, whileAlive([](CreditsState& page) {
                                          tweenTo(page.easterText, "alpha", 1, 0.8, FlxEase::quartOut);
                                      }));
    }

    updateData();
}

// Unlike actuallySel(), this fades out the whole grid, the selected sprite included, so
// closeExtras() has to fade every one of them back in.
void CreditsState::actuallySelExt() {
    extSel = true;
    canClick = false;
    unlockAfter(0.5);

    tweenTo(blackScreen, "alpha", 0.5, 0.5, FlxEase::quartOut);
    for (const auto& text : someStuffs->members)
        tweenTo(text, "alpha", 1, 0.5, FlxEase::quartOut);
    for (const auto& sprite : someStuffsICON->members)
        tweenTo(sprite, "alpha", 1, 0.5, FlxEase::quartOut);
    for (const auto& sprite : hallPlayers->members)
        tweenTo(sprite, "alpha", 0, 0.3, FlxEase::linear);
    tweenTo(fum, "alpha", 0, 0.5, FlxEase::quartOut);
}

// Closes the innermost view first: the detail page before the list, and only from the bare grid
// does it leave the page.
void CreditsState::backSys() {
    easterIcon->set_alpha(0);
    if (selCred)
        closeDetail();
    else if (extSel)
        closeExtras();
    else
        leave();
}

void CreditsState::closeDetail() {
    playSound("cancelMenuHOF");
    selCred = false;
    nameText->set_visible(false);
    rolText->set_visible(false);
    canClick = false;
    unlockAfter(0.5);

    tweenTo(art, "x", 1380, 0.5, FlxEase::quartIn);
    tweenTo(rolExtText, "x", -1200, 0.5, FlxEase::quartIn);
    tweenTo(descText, "x", -1200, 0.5, FlxEase::quartIn);
    for (const auto& sprite : {infoBar, icon, iconX, iconY, cPv})
        tweenTo(sprite, "x", -1280, 0.5, FlxEase::quartIn);
    tweenTo(fum, "alpha", 1, 0.5, FlxEase::quartIn);
    tweenTo(switchB, "alpha", 1, 0.5, FlxEase::quartOut);
    tweenTo(blackScreen, "alpha", 0, 0.5, FlxEase::quartOut);

    if (curSelected == kEasterTextRow) {
        if (easterTimer_) easterTimer_->cancel();
        easterTimer_ = nullptr;
        easterText->set_alpha(0);
    }
    for (const auto& sprite : hallPlayers->members) {
        if (!sprite) continue;
        // The selected sprite has moved and grown, so its target is worked out afresh from its ID;
        // the others are already in place and just need their alpha back.
        FlxTween::tween(core::Value(sprite),
                        core::Value::object({{"x", gridX(sprite->ID)}, {"y", gridY(sprite->ID)}}), 0.5,
                        eased(FlxEase::quartIn));
        tweenScale(sprite, 2.5, 0.5, FlxEase::quartIn);
        if (sprite->ID != curSelected) tweenTo(sprite, "alpha", 1, 0.5, FlxEase::quartIn);
    }
}

void CreditsState::closeExtras() {
    extSel = false;
    // A wheel turn of the last frame must not carry the hidden list on.
    extrasScroll = 0;
    tweenTo(fum, "alpha", 1, 0.5, FlxEase::quartIn);
    tweenTo(blackScreen, "alpha", 0, 0.5, FlxEase::quartOut);
    for (const auto& text : someStuffs->members)
        tweenTo(text, "alpha", 0, 0.5, FlxEase::quartOut);
    for (const auto& sprite : someStuffsICON->members)
        tweenTo(sprite, "alpha", 0, 0.5, FlxEase::quartOut);
    for (const auto& sprite : hallPlayers->members)
        tweenTo(sprite, "alpha", 1, 0.5, FlxEase::linear);
}

void CreditsState::leave() {
    canClick = false;
    leaving_ = true;
    const std::pair<double, double> fadeSteps[] = {{0.3, 0.4}, {0.6, 0.8}};
    for (auto [at, alpha] : fadeSteps)
        FlxTimer::wait(at,
                       whileAlive([alpha](CreditsState& page) { page.blackScreenFADE->set_alpha(alpha); }));
    playSound("cancelMenuHOF");
    FlxTimer::wait(1.0, whileAlive([](CreditsState& page) {
                       page.blackScreenFADE->set_alpha(1);
                       if (FlxG::sound && FlxG::sound->music) {
                           FlxG::sound->music->fadeOut(0.5, 0);
                           // Captures nothing of the page, which may be gone once the half-second
                           // fade has ended, and looks the music up again because that may have
                           // changed too.
                           FlxTimer::wait(0.5, [] {
                               if (FlxG::sound && FlxG::sound->music) FlxG::sound->music->stop();
                           });
                       }
                       backend::MusicBeatState::switchState(core::make<MainMenuState>());
                       page.quitting = true;
                   }));
}

// Returns whether the switch was requested. With lockClicks set, clicks are blocked right away and
// freed again on failure; without it canClick is left as it was.
bool CreditsState::startSong(const std::string& title, bool lockClicks) {
    if (lockClicks) canClick = false;
    PlayState::storyDifficulty = curDifficulty;
    const std::string chart =
        backend::Paths::formatToSongPath(title + "-" + backend::Difficulty::defaultDifficulty);
    try {
        PlayState::SONG = backend::Song::loadFromJson(chart, backend::Paths::formatToSongPath(title));
    } catch (const std::exception& e) {
        core::trace(std::string("ERROR! ") + e.what());
        playSound("cancelMenuHOF");
        // Nothing else would ever lift the lock again.
        if (lockClicks) canClick = true;
        return false;
    }
    PlayState::isStoryMode = true;
    backend::MusicBeatState::switchState(LoadingState::getNextState(core::make<PlayState>(), false));
    if (FlxG::sound && FlxG::sound->music) {
        // A fade-in still running would bring the music back up.
        if (FlxG::sound->music->fadeTween) FlxG::sound->music->fadeTween->cancel();
        FlxG::sound->music->set_volume(0);
    }
    // The page is on its way out: a second click must not start the song again.
    quitting = true;
    return true;
}

// Puts the static values back to their starting ones, which creating a fresh page would not do.
void CreditsState::resetForTests() {
    curWeek = 0;
    weekFileName = "freeplay";
    lastDifficultyName = "";
    noticeShown_ = false;
}

} // namespace states

using states::CreditsState;

// Exposes state and methods under string names that are separate from the C++ identifiers: after a
// rename the string still decides what by-name callers find, and a new member is out of their
// reach until it is listed. leaving_, noticeShown_ and the tween slots are not listed.
REFLECT(CreditsState, "states.CreditsState", backend::MusicBeatState)
    .ctor<>()
    .staticField("curWeek", &CreditsState::curWeek)
    .staticField("weekFileName", &CreditsState::weekFileName)
    .staticField("lastDifficultyName", &CreditsState::lastDifficultyName)
    .field("creditsStuff", &CreditsState::creditsStuff)
    .field("curSelected", &CreditsState::curSelected)
    .field("selCred", &CreditsState::selCred)
    .field("extSel", &CreditsState::extSel)
    .field("canClick", &CreditsState::canClick)
    .field("quitting", &CreditsState::quitting)
    .field("inCurs", &CreditsState::inCurs)
    .field("roll", &CreditsState::roll)
    .field("extrasScroll", &CreditsState::extrasScroll)
    .field("c1X", &CreditsState::c1X)
    .field("c1Y", &CreditsState::c1Y)
    .field("sepFila", &CreditsState::sepFila)
    .field("sepColu", &CreditsState::sepColu)
    .field("cPvIX", &CreditsState::cPvIX)
    .field("cPvIY", &CreditsState::cPvIY)
    .field("cPvSX", &CreditsState::cPvSX)
    .field("cPvSY", &CreditsState::cPvSY)
    .field("dynamicX", &CreditsState::dynamicX)
    .field("cole", &CreditsState::cole)
    .field("curDifficulty", &CreditsState::curDifficulty)
    .field("name", &CreditsState::name)
    .field("rol", &CreditsState::rol)
    .field("rolExt", &CreditsState::rolExt)
    .field("desc", &CreditsState::desc)
    .field("bg", &CreditsState::bg)
    .field("front", &CreditsState::front)
    .field("blackScreen", &CreditsState::blackScreen)
    .field("infoBar", &CreditsState::infoBar)
    .field("nameText", &CreditsState::nameText)
    .field("rolText", &CreditsState::rolText)
    .field("rolExtText", &CreditsState::rolExtText)
    .field("descText", &CreditsState::descText)
    .field("easterText", &CreditsState::easterText)
    .field("cPv", &CreditsState::cPv)
    .field("switchB", &CreditsState::switchB)
    .field("hallPlayers", &CreditsState::hallPlayers)
    .field("someStuffs", &CreditsState::someStuffs)
    .field("someStuffsICON", &CreditsState::someStuffsICON)
    .field("art", &CreditsState::art)
    .field("icon", &CreditsState::icon)
    .field("easterIcon", &CreditsState::easterIcon)
    .field("iconX", &CreditsState::iconX)
    .field("iconY", &CreditsState::iconY)
    .field("elmemo", &CreditsState::elmemo)
    .field("fum", &CreditsState::fum)
    .field("news", &CreditsState::news)
    .field("cursorsitoUWU", &CreditsState::cursorsitoUWU)
    .field("blackScreenFADE", &CreditsState::blackScreenFADE)
    .method("changeSelection", &CreditsState::changeSelection)
    .method("updateData", &CreditsState::updateData)
    .method("actuallySel", &CreditsState::actuallySel)
    .method("actuallySelExt", &CreditsState::actuallySelExt)
    .method("backSys", &CreditsState::backSys)
    .method("unselectableCheck", &CreditsState::unselectableCheck)
    .method("scrollExtras", &CreditsState::scrollExtras);
