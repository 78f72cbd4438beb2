/*
 * Drives the title screen from start-up to the main menu. create binds the save and loads what
 * depends on it, then goes to the flashing warning or to startIntro, which builds the sprites. On
 * a first run the intro then follows the music: beatHit counts beats and shows or clears text
 * until skipIntro uncovers the title. update reads the input, which first skips the intro and on a
 * later press runs acceptSequence. The static flags outlive the screen and make later visits
 * shorter, and the timers hold weak references, so one that fires after the screen is gone does
 * nothing.
 */
#include "states/TitleState.hpp"
#include "states/StoryMenuState.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Conductor.hpp"
#include "backend/Controls.hpp"
#include "backend/CoolUtil.hpp"
#include "backend/DiscordClient.hpp"
#include "backend/Highscore.hpp"
#include "backend/Mods.hpp"
#include "backend/Paths.hpp"
#include "backend/SaveVariables.hpp"
#include "objects/Alphabet.hpp"
#include "shaders/ColorSwap.hpp"
#include "states/FlashingState.hpp"
#include "states/MainMenuState.hpp"
#include "states/OutdatedState.hpp"

#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/addons/transition/FlxTransitionableState.hpp"
#include "flixel/animation/FlxAnimationController.hpp"
#include "flixel/graphics/frames/FlxAtlasFrames.hpp"
#include "flixel/group/FlxGroup.hpp"
#include "flixel/input/gamepad/FlxGamepad.hpp"
#include "flixel/input/gamepad/FlxGamepadInputID.hpp"
#include "flixel/input/gamepad/FlxGamepadManager.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/input/keyboard/FlxKeyboard.hpp"
#include "flixel/input/mouse/FlxMouse.hpp"
#include "flixel/math/FlxRandom.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/tweens/FlxEase.hpp"
#include "flixel/tweens/FlxTween.hpp"
#include "flixel/util/FlxSave.hpp"
#include "flixel/util/FlxTimer.hpp"

#include "core/Json.hpp"
#include "core/Reflect.hpp"
#include "core/StringTools.hpp"
#include "core/Trace.hpp"

#include <algorithm>

namespace states {

namespace Key = flixel::input::keyboard::FlxKey;
using backend::Paths;
using flixel::FlxG;
using flixel::FlxSprite;
using flixel::tweens::FlxEase;
using flixel::tweens::FlxTween;
using flixel::tweens::TweenOptions;
using flixel::util::FlxColor;
using Transitionable = flixel::addons::transition::FlxTransitionableState;

bool TitleState::initialized = false;
bool TitleState::closedState = false;
bool TitleState::playJingle = false;
std::string TitleState::updateVersion;
std::vector<int> TitleState::muteKeys = {Key::ZERO};
std::vector<int> TitleState::volumeDownKeys = {Key::NUMPADMINUS, Key::MINUS};
std::vector<int> TitleState::volumeUpKeys = {Key::NUMPADPLUS, Key::PLUS};

namespace {

// Reads false while no preferences exist, and so does shadersPref; flashingPref falls back to true
// instead.
bool antialiasingPref() {
    return backend::ClientPrefs::data && backend::ClientPrefs::data->antialiasing;
}
bool flashingPref() {
    return !backend::ClientPrefs::data || backend::ClientPrefs::data->flashing;
}
bool shadersPref() {
    return backend::ClientPrefs::data && backend::ClientPrefs::data->shaders;
}

// A sound that cannot be found is skipped silently.
void playSound(const char* key, double volume = 1) {
    if (auto buffer = Paths::sound(key)) FlxG::sound->play(buffer, volume);
}

// Without a save this is a null value, so callers test isObject before they read a field.
core::Value saveData() {
    return FlxG::save ? FlxG::save->data : core::Value();
}

// The sprite is returned even when the image is missing, so callers can use it without a null
// check.
core::Ref<FlxSprite> imageSprite(double x, double y, const std::string& key) {
    auto sprite = core::make<FlxSprite>(x, y);
    if (auto graphic = Paths::image(key)) sprite->loadGraphic(graphic);
    return sprite;
}

// A sprite of a Sparrow atlas with the logo's bump, played once.
core::Ref<FlxSprite> logoSprite(double x, double y, const std::string& atlas) {
    auto logo = core::make<FlxSprite>(x, y);
    logo->antialiasing = antialiasingPref();
    if (auto frames = Paths::getSparrowAtlas(atlas)) logo->set_frames(frames);
    // The prefix is looked up among the atlas frames, so the frames have to be set before this.
    logo->animation()->addByPrefix("bump", "logo bumpin", 24, false);
    logo->animation()->play("bump");
    // Runs after play, so that the hitbox takes the size of the frame now showing.
    logo->updateHitbox();
    return logo;
}

TweenOptions eased(flixel::tweens::EaseFunction ease) {
    TweenOptions options;
    options.ease = ease;
    return options;
}

// The property is found by its name in the text, such as "alpha" or "y", so a misspelt field is
// not caught by the compiler. A null sprite starts no tween.
void tweenTo(const core::Ref<FlxSprite>& sprite, const char* field, double to, double duration,
             flixel::tweens::EaseFunction ease) {
    if (sprite)
        FlxTween::tween(core::Value(sprite), core::Value::object({{field, to}}), duration, eased(ease));
}

void setVisible(const core::Ref<FlxSprite>& sprite, bool on) {
    if (sprite) sprite->set_visible(on);
}

} // namespace

TitleState::TitleState(core::Value transIn, core::Value transOut)
    : MusicBeatState(std::move(transIn), std::move(transOut)) {}
TitleState::~TitleState() = default;

void TitleState::create() {
    Paths::clearStoredMemory();
    backend::DiscordClient::changePresence("Viewing th epic intro >:D", std::nullopt);
    // The mods are set up before the intro lists and the layout file are read further down.
    backend::Mods::pushGlobalMods();
    backend::Mods::loadTopMod();

    FlxG::focusLostFramerate = 60;
    if (FlxG::keys) FlxG::keys->preventDefaultKeys = {Key::TAB};

    const std::vector<std::vector<std::string>> pairs = getIntroTextShit();
    // The upper bound is inclusive, hence the -1: three pairs draw 0, 1 or 2. An empty list is
    // kept out because its range would end at -1.
    if (!pairs.empty())
        curWacky = pairs[static_cast<std::size_t>(FlxG::random->int_(0, static_cast<int>(pairs.size()) - 1))];
    // The schedule shows the first and second line; missing ones are blank rows.
    if (curWacky.size() < 2) curWacky.resize(2);

    MusicBeatState::create();

    // Binding comes before loadPrefs and before saveData is read below; both need the stored data
    // to be in place.
    if (FlxG::save) FlxG::save->bind("marvik", backend::CoolUtil::getSavePath());
    backend::ClientPrefs::loadPrefs();
    // The scores live in the main save too, so they can only be read once it is bound.
    backend::Highscore::load();

    titleJSON = parseTitleJSON(Paths::getTextFromFile("images/gfDanceTitle.json"));

    const core::Value save = saveData();
    // Done only until the intro has been built once, so coming back to the title does not force
    // full screen again.
    if (!initialized) {
        if (save.isObject() && save.get("fullscreen").isBool() && save.get("fullscreen").asBool())
            FlxG::setFullscreen(true);
        persistentUpdate = true;
        persistentDraw = true;
    }

    // With no entry in the save, weekCompleted keeps the value it already has.
    if (save.isObject() && !save.get("weekCompleted").isNull()) {
        const core::Value weeks = save.get("weekCompleted");
        if (weeks.isMap()) {
            StoryMenuState::weekCompleted = weeks;
        } else if (weeks.isObject()) {
            // A save written by hand holds a plain record: the same weeks as a map.
            core::Value map = core::Value::map(core::Value::MapKeys::String);
            for (const std::string& key : weeks.keys())
                map.set(key, weeks.get(key));
            StoryMenuState::weekCompleted = map;
        } else {
            // The story menu reads this map unchecked: keep it a map.
            core::trace(std::string("The saved completed weeks are a ") +
                        core::Value::kindName(weeks.kind()) + ", not a map; starting with none");
            StoryMenuState::weekCompleted = core::Value::map(core::Value::MapKeys::String);
        }
    }

    if (FlxG::mouse) FlxG::mouse->setVisible(false);

    // Only the presence of the entry counts: a saved false also means the question was answered.
    // leftState covers a warning already left in this run with nothing saved.
    const bool flashingSaved = save.isObject() && !save.get("flashing").isNull();
    if (!flashingSaved && !FlashingState::leftState) {
        // Both halves of the transition are skipped, so the warning replaces this screen at once.
        Transitionable::skipNextTransIn = true;
        Transitionable::skipNextTransOut = true;
        MusicBeatState::switchState(core::make<FlashingState>());
    } else if (initialized) {
        startIntro();
    } else {
        // On the first run the intro waits one second. initialized is still false during that
        // time, so update ignores Enter until the sprites exist.
        core::WeakRef<TitleState> self(this);
        flixel::util::FlxTimer::wait(1.0, [self] {
            if (auto title = self.lock()) title->startIntro();
        });
    }
}

// The result is an object on every path, so a missing or broken layout costs only its values:
// positions and tempo then read 0 through titleNumber.
core::Value TitleState::parseTitleJSON(const std::optional<std::string>& text) {
    if (!text) {
        core::trace("No title layout file (images/gfDanceTitle.json); using an empty layout");
        return core::Value::object();
    }
    core::JsonIssue issue;
    std::optional<core::Value> parsed = core::Json::tryParseTolerant(*text, &issue);
    if (!parsed) {
        core::trace("The title layout file could not be read (" + issue.describe() +
                    "); using an empty layout");
        return core::Value::object();
    }
    // Text can be valid JSON and still be no layout, for example a bare list.
    if (!parsed->isObject()) {
        core::trace(std::string("The title layout file holds a ") + core::Value::kindName(parsed->kind()) +
                    ", not an object; using an empty layout");
        return core::Value::object();
    }
    return *parsed;
}

double TitleState::titleNumber(const char* field) const {
    const core::Value v = titleJSON.isObject() ? titleJSON.get(field) : core::Value();
    // No text is converted: a field holding the string "102" reads 0, just like an absent one.
    return v.isNumber() ? v.asFloat() : 0.0;
}

std::vector<std::vector<std::string>> TitleState::getIntroTextShit() const {
    std::vector<std::vector<std::string>> pairs;
    // A line "a--b" gives the rows "a" and "b". A line without the separator gives one entry,
    // which create pads with a blank second row.
    for (const std::string& line : backend::Mods::mergeAllTextsNamed("data/introText.txt"))
        pairs.push_back(core::StringTools::split(line, "--"));
    return pairs;
}

// The track starts at volume 0. With fadeIn it rises to 0.7 over four seconds; without it, it runs
// silently. If the file is missing, whatever is playing goes on.
void TitleState::playMenuMusic(bool fadeIn) {
    if (!FlxG::sound) return;
    auto buffer = Paths::music("jumblyMenu");
    if (!buffer) return;
    FlxG::sound->playMusic(buffer, 0);
    if (fadeIn && FlxG::sound->music) FlxG::sound->music->fadeIn(4, 0, 0.7);
}

void TitleState::startIntro() {
    // The silent track gives update a running song time, from which the beats come. The first beat
    // then starts the track again with the fade. Music that is already playing is left alone.
    if (!initialized && FlxG::sound && !FlxG::sound->music) playMenuMusic(false);

    backend::Conductor::bpm = titleNumber("bpm");
    persistentUpdate = true;

    bg = core::make<FlxSprite>(-640, -360);
    const core::Value background = titleJSON.isObject() ? titleJSON.get("backgroundSprite") : core::Value();
    // An absent, empty or "none" entry loads no picture, but bg is still created and added.
    if (background.isString() && !background.asString().empty() && background.asString() != "none")
        if (auto graphic = Paths::image(background.asString())) bg->loadGraphic(graphic);
    bg->antialiasing = antialiasingPref();
    add(bg);

    bgIntro = imageSprite(-640, -360, "BGintro");
    bgIntro->antialiasing = antialiasingPref();
    add(bgIntro);

    // Starts zoomed out; the first beat tweens the zoom to 1, and skipIntro sets it to 1 directly.
    if (FlxG::camera) FlxG::camera->setZoom(0.5);

    makeIntro = imageSprite(-640, -360, "BGintroLightsOff");
    add(makeIntro);
    tweenTo(makeIntro, "alpha", 0, 6.5, FlxEase::quartInOut);

    // A second copy of the same picture, tinted black and lying on top. It clears in 2.5 seconds
    // and uncovers the unlit picture, which itself fades over 6.5 seconds to show bgIntro beneath.
    makeIntroFade = imageSprite(-640, -360, "BGintroLightsOff");
    makeIntroFade->set_color(FlxColor(0xFF000000u));
    add(makeIntroFade);
    tweenTo(makeIntroFade, "alpha", 0, 2.5, FlxEase::quartInOut);

    logoBl = logoSprite(titleNumber("titlex"), titleNumber("titley"), "logoBumpin");
    // Waits far above the screen and fully transparent; the first beat brings it down to the
    // height of logoBl while it fades in.
    logoDESAT = logoSprite(titleNumber("titlex"), -900, "logoBumpinDesat");
    logoDESAT->set_alpha(0);

    // Stays null when shaders are turned off, so each later use tests it first. Only logoBl is
    // given the shader.
    if (shadersPref()) swagShader = core::make<shaders::ColorSwap>();
    add(logoBl);
    add(logoDESAT);
    logoBl->set_visible(false);
    if (swagShader) logoBl->shader = swagShader->shader;

    titleText = core::make<FlxSprite>(titleNumber("startx"), titleNumber("starty"));
    auto frames = Paths::getSparrowAtlas("titleEnter");
    if (frames) titleText->set_frames(frames);
    // The frame names decide which kind of atlas this is. The result picks the animation prefixes
    // below and turns on the pulse in update.
    newTitle = frames &&
               (frames->hasFrameStartingWith("ENTER IDLE") || frames->hasFrameStartingWith("ENTER FREEZE"));
    auto* anims = titleText->animation();
    if (newTitle) {
        anims->addByPrefix("idle", "ENTER IDLE", 24);
        // With flashing turned off, the accept animation uses the freeze frames instead of the
        // pressed ones.
        anims->addByPrefix("press", flashingPref() ? "ENTER PRESSED" : "ENTER FREEZE", 24);
    } else {
        anims->addByPrefix("idle", "Press Enter to Begin", 24);
        anims->addByPrefix("press", "ENTER PRESSED", 24);
    }
    anims->play("idle");
    titleText->updateHitbox();
    add(titleText);
    titleText->set_visible(false);

    credGroup = core::make<Group>();
    add(credGroup);
    // Not added to the screen: credGroup draws the rows, while textGroup records which rows are
    // up, for placing the next one and for deleting them.
    textGroup = core::make<Group>();

    memberIcon = imageSprite(0, FlxG::height * 0.52, std::string("creditsAssets/icons/") + kCreditedIcon);
    memberIcon->antialiasing = antialiasingPref();
    add(memberIcon);
    memberIcon->set_visible(false);
    // The order matters: scale first, then updateHitbox so that width is the scaled one, then
    // centre. An icon 150 wide becomes 120, and on a screen 1280 wide its x is 580.
    memberIcon->setGraphicSize(static_cast<int>(memberIcon->width * 0.8));
    memberIcon->updateHitbox();
    memberIcon->x = (FlxG::width - memberIcon->width) * 0.5;

    // Has to come after the sprites are built, since skipIntro shows, hides and kills them. On the
    // first run, setting the flag lets update react to Enter.
    if (initialized)
        skipIntro();
    else
        initialized = true;

    // Called last, when the new graphics are already held by their sprites and no longer count as
    // unused.
    Paths::clearUnusedMemory();
}

void TitleState::createCoolText(const std::vector<std::string>& textArray, double offset) {
    for (std::size_t i = 0; i < textArray.size(); ++i) {
        auto row = core::make<objects::Alphabet>(0, 0, textArray[i], true);
        row->set_x((FlxG::width - row->get_width()) * 0.5);
        // Rows are placed by their index in this call, 60 apart: with offset 40 the first adds 240
        // to its y and the second 300. Rows already showing are not considered, so this suits an
        // empty screen.
        row->set_y(row->y + 200 + static_cast<double>(i) * 60 + offset);
        if (credGroup && textGroup) {
            credGroup->add(row);
            textGroup->add(row);
        }
    }
}

void TitleState::addMoreText(const std::string& text, double offset) {
    if (!textGroup || !credGroup) return;
    auto row = core::make<objects::Alphabet>(0, 0, text, true);
    row->set_x((FlxG::width - row->get_width()) * 0.5);
    // Continues below the rows already up: with one row showing and offset 40 this adds 200 + 60 +
    // 40 = 300, the same place createCoolText would give a second row.
    row->set_y(row->y + 200 + textGroup->length() * 60 + offset);
    credGroup->add(row);
    textGroup->add(row);
}

void TitleState::deleteCoolText() {
    if (!textGroup) return;
    while (!textGroup->members.empty()) {
        // This reference keeps the row alive while it is taken out of both groups. Passing true to
        // remove shortens the list, which is what ends the loop.
        core::Ref<flixel::FlxBasic> first = textGroup->members.front();
        if (credGroup) credGroup->remove(first, true);
        textGroup->remove(first, true);
        // A hole (a member removed elsewhere) would stop the loop from shrinking the list.
        if (!first) textGroup->members.erase(textGroup->members.begin());
    }
}

void TitleState::update(float elapsed) {
    // Set before the base update at the end, so that code there sees the music time of this frame.
    if (FlxG::sound && FlxG::sound->music) backend::Conductor::songPosition = FlxG::sound->music->get_time();

    backend::Controls* controls = get_controls();
    bool pressedEnter =
        FlxG::keys && FlxG::keys->checkStatus(Key::ENTER, flixel::input::FlxInputState::JUST_PRESSED);
    pressedEnter = pressedEnter || (controls && controls->ACCEPT());
    pressedEnter = pressedEnter || (FlxG::mouse && FlxG::mouse->justPressed());
    // Only the gamepad used last is asked for START.
    if (FlxG::gamepads && FlxG::gamepads->lastActive)
        pressedEnter = pressedEnter || FlxG::gamepads->lastActive->checkStatus(
                                           flixel::input::gamepad::FlxGamepadInputID::START,
                                           flixel::input::FlxInputState::JUST_PRESSED);

    if (newTitle) {
        // One step adds at most 1, so a single subtraction is enough to stay within 0 to 2: a
        // timer at 2 can reach 3 and goes back to 1.
        titleTimer += std::clamp(static_cast<double>(elapsed), 0.0, 1.0);
        if (titleTimer > 2) titleTimer -= 2;
    }

    // Tested before the skip below on purpose: a press during the intro finds skippedIntro still
    // false here and only skips. In the other order, one press would skip the intro and accept the
    // title together.
    if (initialized && !transitioning && skippedIntro) {
        if (newTitle && !pressedEnter)
            updatePulse();
        else if (pressedEnter)
            acceptSequence();
    }

    if (initialized && pressedEnter && !skippedIntro) skipIntro();

    if (swagShader && controls) {
        // Holding the key shifts the hue by 0.1 per second, whatever the frame rate.
        if (controls->UI_LEFT()) swagShader->set_hue(swagShader->get_hue() - elapsed * 0.1);
        if (controls->UI_RIGHT()) swagShader->set_hue(swagShader->get_hue() + elapsed * 0.1);
    }

    MusicBeatState::update(elapsed);
}

void TitleState::updatePulse() {
    if (!titleText) return;
    double t = titleTimer;
    // Folds the two-second timer into a there-and-back motion. At 1.5, t becomes 0.5, the ease
    // leaves it at 0.5, and with the default end points the alpha is 1 - 0.36 * 0.5 = 0.82.
    if (t >= 1) t = 2 - t;
    t = FlxEase::quadInOut(t);
    titleText->set_color(FlxColor::interpolate(titleTextColors[0], titleTextColors[1], t));
    titleText->set_alpha(titleTextAlphas[0] + (titleTextAlphas[1] - titleTextAlphas[0]) * t);
}

void TitleState::acceptSequence() {
    if (titleText) {
        // Clears the tint and alpha the pulse left behind, so the press animation shows at full
        // strength.
        titleText->set_color(FlxColor::WHITE);
        titleText->set_alpha(1);
        titleText->set_visible(true);
    }
    setVisible(bgIntro, false);
    setVisible(logoBl, true);
    tweenTo(logoBl, "y", 1000, 1, FlxEase::backIn);
    if (titleText) titleText->animation()->play("press");
    // With flashing turned off, the white flash has an alpha of 0x4C, about 30 percent.
    if (FlxG::camera) FlxG::camera->flash(FlxColor(flashingPref() ? 0xFFFFFFFFu : 0x4CFFFFFFu), 1);
    playSound("confirmMenu", 0.7);
    // Stops update from accepting a second time during the second before the switch.
    transitioning = true;

    core::WeakRef<TitleState> self(this);
    flixel::util::FlxTimer::wait(1.0, [self] {
        auto title = self.lock();
        if (!title) return;
        if (title->mustUpdate) {
            MusicBeatState::switchState(core::make<OutdatedState>());
        } else {
            MusicBeatState::switchState(core::make<MainMenuState>());
        }
        // Static, so the next title screen still knows: its beatHit bumps the logo but runs no
        // schedule.
        closedState = true;
    });
}

void TitleState::beatHit() {
    MusicBeatState::beatHit();
    // Forced, so a bump still playing starts over on the beat.
    if (logoBl) logoBl->animation()->play("bump", true);
    if (closedState) return;

    // Counts the beats of this screen separately and goes on after an early skip. Once
    // removeIntroCredits has taken credGroup off the screen, rows added to it no longer show.
    ++sickBeats;
    switch (sickBeats) {
    case 1:
        playMenuMusic(true);
        if (FlxG::camera) {
            // Kept in a member so that skipIntro can cancel it.
            zoomTween = FlxTween::tween(core::Value(core::Ref<flixel::FlxCamera>(FlxG::camera)),
                                        core::Value::object({{"zoom", 1}}), 11.5, eased(FlxEase::quartInOut));
        }
        tweenTo(logoDESAT, "alpha", 1, 10, FlxEase::quartInOut);
        if (logoBl) tweenTo(logoDESAT, "y", logoBl->y, 10, FlxEase::backOut);
        break;
    case 2:
        createCoolText({"Nimblu Engine by"}, 40);
        addMoreText(kCreditedName, 40);
        setVisible(memberIcon, true);
        break;
    case 5:
        deleteCoolText();
        // The icon is not part of the text groups, so deleteCoolText leaves it and it needs its
        // own fade.
        tweenTo(memberIcon, "alpha", 0, 1, FlxEase::quartInOut);
        break;
    case 7:
        // Indexes 0 and 1 exist because create resizes curWacky to at least two entries.
        createCoolText({curWacky[0]});
        break;
    case 9:
        addMoreText(curWacky[1]);
        break;
    case 12:
        deleteCoolText();
        break;
    case 13:
        // The rows were cleared one beat earlier, so this one takes the top position.
        addMoreText("Enjoy! :)");
        break;
    case 17:
        // Ends the intro by itself; if the player has already skipped it, only the visibility
        // settings are applied again.
        skipIntro();
        break;
    default:
        break;
    }
}

// Takes both off the screen but keeps the references, so beats that still run can go on using the
// groups.
void TitleState::removeIntroCredits() {
    if (memberIcon) remove(memberIcon);
    if (credGroup) remove(credGroup);
}

void TitleState::skipIntro() {
    setVisible(titleText, true);
    setVisible(logoBl, true);
    setVisible(logoDESAT, false);
    setVisible(bgIntro, false);
    // The visibility above is applied on every call, while everything below runs once per screen.
    if (skippedIntro) return;

    // The intro's slow zoom would otherwise keep pulling the title out for seconds.
    if (zoomTween) {
        zoomTween->cancel();
        zoomTween = nullptr;
    }
    if (FlxG::camera) FlxG::camera->setZoom(1);
    // Killed rather than just hidden, so the leftover intro layers are neither updated nor drawn.
    // The null check covers a call before startIntro.
    for (const auto& sprite : {makeIntroFade, makeIntro, logoDESAT})
        if (sprite) sprite->kill();

    if (!playJingle) {
        removeIntroCredits();
        if (FlxG::camera) FlxG::camera->flash(FlxColor::WHITE, 4);
    } else {
        jingleSkip();
    }
    // From here on update lets Enter accept, unless a jingle holds it back through transitioning.
    skippedIntro = true;
}

void TitleState::jingleSkip() {
    const core::Value save = saveData();
    const core::Value egg = save.isObject() ? save.get("quarvDevsEasterEgg") : core::Value();
    // Case does not matter: a saved "zelq" matches the first keyword. An entry that is not text
    // becomes an empty word.
    const std::string word = core::StringTools::toUpperCase(egg.isString() ? egg.asString() : std::string());
    int which = -1;
    for (int i = 0; i < 3; ++i)
        if (word == kJingleKeywords[i]) which = i;

    core::WeakRef<TitleState> self(this);
    // These two hold back accepting until the jingle has finished, then start the menu music with
    // its fade.
    if (which == 0 || which == 1) {
        transitioning = true;
        removeIntroCredits();
        if (FlxG::camera) FlxG::camera->flash(FlxColor::WHITE, 3);
        playJingle = false;
        // Runs as the sound's completion callback, possibly after the screen has gone, hence the
        // weak reference.
        auto afterJingle = [self] {
            auto title = self.lock();
            if (!title) return;
            title->playMenuMusic(true);
            title->transitioning = false;
        };
        // The jingles are optional content: without one the title goes on at once.
        if (auto buffer = Paths::sound(kJingleSounds[which]))
            FlxG::sound->play(buffer, 1, false, nullptr, true, afterJingle);
        else
            afterJingle();
    } else if (which == 2) {
        // Here a fixed 3.2 second timer, not the end of the sound, removes the credits and allows
        // accepting again. The music is not restarted.
        playSound(kJingleSounds[2]);
        transitioning = true;
        playJingle = false;
        flixel::util::FlxTimer::wait(3.2, [self] {
            auto title = self.lock();
            if (!title) return;
            title->removeIntroCredits();
            if (FlxG::camera) FlxG::camera->flash(FlxColor::WHITE, 0.6);
            title->transitioning = false;
        });
    } else {
        // No keyword matched: a plain skip with a shorter flash that starts the menu music again.
        removeIntroCredits();
        if (FlxG::camera) FlxG::camera->flash(FlxColor::WHITE, 2);
        skippedIntro = true;
        playJingle = false;
        playMenuMusic(true);
    }
}

void TitleState::destroy() {
    // Drops the tween reference before the base class tears down the screen.
    zoomTween = nullptr;
    MusicBeatState::destroy();
}

// Repeats the initial values from the top of the file; a change to one of them has to be made in
// both places.
void TitleState::resetForTests() {
    initialized = false;
    closedState = false;
    playJingle = false;
    updateVersion.clear();
    muteKeys = {Key::ZERO};
    volumeDownKeys = {Key::NUMPADMINUS, Key::MINUS};
    volumeUpKeys = {Key::NUMPADPLUS, Key::PLUS};
}

} // namespace states

using states::TitleState;

// The quoted names are what lookups by name use, so they must stay the same even if a C++ member
// is renamed.
REFLECT(TitleState, "states.TitleState", backend::MusicBeatState)
    .ctor<>()
    .staticField("initialized", &TitleState::initialized)
    .staticField("closedState", &TitleState::closedState)
    .staticField("playJingle", &TitleState::playJingle)
    .staticField("updateVersion", &TitleState::updateVersion)
    .staticField("muteKeys", &TitleState::muteKeys)
    .staticField("volumeDownKeys", &TitleState::volumeDownKeys)
    .staticField("volumeUpKeys", &TitleState::volumeUpKeys)
    .field("titleJSON", &TitleState::titleJSON)
    .field("curWacky", &TitleState::curWacky)
    .field("bg", &TitleState::bg)
    .field("bgIntro", &TitleState::bgIntro)
    .field("makeIntro", &TitleState::makeIntro)
    .field("makeIntroFade", &TitleState::makeIntroFade)
    .field("logoBl", &TitleState::logoBl)
    .field("logoDESAT", &TitleState::logoDESAT)
    .field("titleText", &TitleState::titleText)
    .field("memberIcon", &TitleState::memberIcon)
    .field("swagShader", &TitleState::swagShader)
    .field("credGroup", &TitleState::credGroup)
    .field("textGroup", &TitleState::textGroup)
    .field("newTitle", &TitleState::newTitle)
    .field("titleTimer", &TitleState::titleTimer)
    .field("titleTextColors", &TitleState::titleTextColors)
    .field("titleTextAlphas", &TitleState::titleTextAlphas)
    .field("sickBeats", &TitleState::sickBeats)
    .field("skippedIntro", &TitleState::skippedIntro)
    .field("transitioning", &TitleState::transitioning)
    .field("mustUpdate", &TitleState::mustUpdate)
    .method("startIntro", &TitleState::startIntro)
    .method("skipIntro", &TitleState::skipIntro)
    .method("createCoolText", [](TitleState& t, std::vector<std::string> lines,
                                 double offset) { t.createCoolText(lines, offset); })
    .method("addMoreText",
            [](TitleState& t, std::string text, double offset) { t.addMoreText(text, offset); })
    .method("deleteCoolText", &TitleState::deleteCoolText)
    .method("getIntroTextShit", &TitleState::getIntroTextShit);
