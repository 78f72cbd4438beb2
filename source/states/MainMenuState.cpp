/*
 * Builds the main menu screen, then polls the mouse and the hotkeys every frame and turns clicks
 * into state switches. create makes the pictures, the item group and a sprite that stands in for
 * the pointer. update runs cursor, reward button, picture buttons and items in that order and
 * reads the keys last. A hovered item writes its ID to curSelected, and a click passes that
 * through goToState to one of three click handlers. The flags canClick, clickyclick, exitState and
 * selectedSomethin are shared by these steps and decide which input is still answered.
 */
#include "states/MainMenuState.hpp"

#include "backend/Achievements.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/Controls.hpp"
#include "backend/DiscordClient.hpp"
#include "backend/Mods.hpp"
#include "backend/Paths.hpp"
#include "backend/SaveVariables.hpp"
#include "options/OptionsState.hpp"
#include "states/CreditsState.hpp"
#include "states/FreeplayState.hpp"
#include "states/LoadingState.hpp"
#include "states/ModsMenuState.hpp"
#include "states/StoryMenuState.hpp"
#include "states/TitleState.hpp"
#include "states/editors/MasterEditorMenu.hpp"

#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxObject.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/addons/transition/FlxTransitionableState.hpp"
#include "flixel/animation/FlxAnimationController.hpp"
#include "flixel/graphics/frames/FlxAtlasFrames.hpp"
#include "flixel/input/mouse/FlxMouse.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/tweens/FlxEase.hpp"
#include "flixel/tweens/FlxTween.hpp"
#include "flixel/util/FlxTimer.hpp"

#include "platform/time/Clock.hpp"

#include "core/Reflect.hpp"
#include "core/Trace.hpp"

namespace states {

using flixel::FlxG;
using flixel::FlxSprite;
using flixel::tweens::FlxEase;
using flixel::tweens::FlxTween;
using flixel::tweens::TweenOptions;

int MainMenuState::curSelected = 0;
std::string MainMenuState::quarvEngineVersion = "0.7.2h";

namespace {

// Falls back to smoothing when the preferences are not loaded, whereas toskPass falls back to
// false.
bool antialiasingPref() {
    return backend::ClientPrefs::data ? backend::ClientPrefs::data->antialiasing : true;
}
bool toskPass() {
    return backend::ClientPrefs::data && backend::ClientPrefs::data->toskPass;
}
// Changes the preference in memory only; nothing here writes it to disk. Without loaded
// preferences the call has no effect.
void setToskPass() {
    if (backend::ClientPrefs::data) backend::ClientPrefs::data->toskPass = true;
}

// The play state's end-of-song flags, reached by name: the play state owns them, and until it
// registers them they read as false and writes go nowhere.
bool playStateFlag(const char* name) {
    const core::ClassInfo* info = core::ClassInfo::find("states.PlayState");
    const core::StaticMember* flag = info ? info->staticMember(name) : nullptr;
    if (!flag || !flag->get) return false;
    core::Value v = flag->get();
    // A member that holds anything but a bool also reads as false, so a number such as 1 does not
    // count as set.
    return v.isBool() && v.asBool();
}
void setPlayStateFlag(const char* name) {
    const core::ClassInfo* info = core::ClassInfo::find("states.PlayState");
    const core::StaticMember* flag = info ? info->staticMember(name) : nullptr;
    if (flag && flag->set) flag->set(core::Value(true));
}

void playSound(const std::string& key) {
    if (FlxG::sound) FlxG::sound->play(backend::Paths::sound(key));
}

// Only the easing is filled in; the other options keep their defaults, and callers may add to the
// returned copy.
TweenOptions eased(flixel::tweens::EaseFunction ease) {
    TweenOptions options;
    options.ease = ease;
    return options;
}

// Starts a tween of a sprite's scale (both axes) towards `to`.
void tweenScale(FlxSprite& sprite, const core::Value& to, double duration) {
    // The tween works on the sprite's scale point itself, so the hit box keeps its size while the
    // picture grows or shrinks.
    FlxTween::tween(core::Value(sprite.scale), to, duration, eased(FlxEase::quartOut));
}

// Picks one of two shared goals: 0.8 gives the resting size, 1 the full size. Values below 1 all
// map to 0.8, so 0.5 would too. The goals are static because updateItems and updatePictureButtons
// ask for them frame after frame.
const core::Value& scaleGoal(double v) {
    static const core::Value small = core::Value::object({{"x", 0.8}, {"y", 0.8}});
    static const core::Value full = core::Value::object({{"x", 1.0}, {"y", 1.0}});
    return v < 1 ? small : full;
}

core::Ref<FlxSprite> pictureSprite(double x, double y, const std::string& key) {
    auto sprite = core::make<FlxSprite>(x, y);
    // When the image is not found the sprite is still returned, without this graphic, so callers
    // never have to check for null.
    if (auto graphic = backend::Paths::image(key)) sprite->loadGraphic(graphic);
    sprite->antialiasing = antialiasingPref();
    return sprite;
}

core::Ref<FlxSprite> atlasSprite(double x, double y, const std::string& key) {
    auto sprite = core::make<FlxSprite>(x, y);
    if (auto frames = backend::Paths::getSparrowAtlas(key)) sprite->set_frames(frames);
    sprite->antialiasing = antialiasingPref();
    return sprite;
}

} // namespace

// Defined here, where the sprite and object classes behind the Ref members are complete; the
// header only forward-declares them.
MainMenuState::MainMenuState() = default;
MainMenuState::~MainMenuState() = default;

// Wraps fn for timers and fades that may fire after the menu was left. The weak reference does not
// keep the menu alive, and isDestroyed covers a menu that is destroyed while something still holds
// a reference to it. In both cases fn is skipped.
std::function<void()> MainMenuState::whileAlive(std::function<void(MainMenuState&)> fn) {
    core::WeakRef<MainMenuState> self(this);
    return [self, fn = std::move(fn)] {
        if (MainMenuState* menu = self.get(); menu && !menu->isDestroyed()) fn(*menu);
    };
}

void MainMenuState::create() {
    backend::Mods::pushGlobalMods();
    backend::Mods::loadTopMod();

    // Must come before the reward picture is made below, because its alpha is taken from this
    // preference once.
    if (playStateFlag("tropi")) setToskPass();

    // No music at all counts as silent, so the menu's own track starts.
    flixel::sound::FlxSound* music = FlxG::sound ? FlxG::sound->music.get() : nullptr;
    // Music at 0.2 or louder plays on untouched, so returning from another menu does not restart
    // the track. Anything quieter is replaced by a track that starts at volume 0 and rises to 0.7
    // over four seconds.
    if (FlxG::sound && (!music || music->get_volume() < 0.2)) {
        FlxG::sound->playMusic(backend::Paths::music("jumblyMenu"), 0);
        if (FlxG::sound->music) FlxG::sound->music->fadeIn(4, 0, 0.7);
    }

    backend::DiscordClient::changePresence("wants to escape, but there is no way out here :)");

    transIn = flixel::addons::transition::FlxTransitionableState::defaultTransIn;
    transOut = flixel::addons::transition::FlxTransitionableState::defaultTransOut;
    // Keeps the menu updating and drawing while a substate is open on top of it.
    persistentUpdate = true;
    persistentDraw = true;

    bg = pictureSprite(0, 0, "menuBG");
    bg->scrollFactor->set(0, 0);
    bg->updateHitbox();
    bg->screenCenter();
    add(bg);

    // Created here but added near the end of create: members are drawn in the order they were
    // added, so the cursor has to come after the pictures it moves over.
    cursorsitoUWU = atlasSprite(0, 0, "cursor");
    cursorsitoUWU->animation()->addByPrefix("idle", "curIdle", 24, false);
    cursorsitoUWU->animation()->addByPrefix("click", "curClick", 24, false);
    cursorsitoUWU->animation()->play("idle");
    cursorsitoUWU->updateHitbox();

    camFollow = core::make<flixel::FlxObject>(0, 0, 1, 1);
    add(camFollow);

    // The system pointer is hidden because the cursor sprite takes its place. Its position is
    // still read.
    if (FlxG::mouse) FlxG::mouse->setVisible(false);

    menuItems = core::make<flixel::group::FlxTypedGroup<FlxSprite>>();
    add(menuItems);
    const int count = static_cast<int>(optionShit.size());
    // Fewer than six items stay fixed on the screen. Longer lists scroll with the camera: eight
    // items would give (8 - 4) * 0.135 = 0.54. The three default items give 0.
    const double scrollY = count < 6 ? 0 : (count - 4) * 0.135;
    for (int i = 0; i < count; ++i) {
        // The items sit 110 pixels apart, at y 345, 455 and 565. The name in optionShit also
        // selects the atlas, so a new entry needs a picture of that name under mainmenu.
        auto item = atlasSprite(0, 345 + i * 110, "mainmenu/" + optionShit[i]);
        item->animation()->addByPrefix("idle", "idle", 24, true);
        item->animation()->addByPrefix("sel", "sel", 24, true);
        item->animation()->play("idle");
        menuItems->add(item);
        item->scrollFactor->set(0, scrollY);
        // The hit box keeps the unscaled frame: the pointer is tested against that.
        item->scale->set(0.8, 0.8);
        item->x = FlxG::width * 0.5 - 90;
        // The second item is nudged left and down, which puts it at y 470 instead of 455.
        if (i == 1) {
            item->x -= 15;
            item->y += 15;
        }
        // updateItems copies this ID to curSelected and goToState switches on it, so the order of
        // optionShit decides what a click does. Reordering the names means reordering the cases
        // there.
        item->ID = i;
    }

    perron = atlasSprite(0, 0, "logoBumpin");
    perron->animation()->addByPrefix("idle", "logo bumpin", 24, true);
    perron->animation()->play("idle");
    perron->updateHitbox();
    // Centred at full size and scaled afterwards. Scaling works around the middle of the sprite,
    // so the logo stays centred when it shrinks to 0.6.
    perron->screenCenter(flixel::util::FlxAxes::X);
    perron->y = -140;
    perron->scrollFactor->set(0, 0);
    perron->scale->set(0.6, 0.6);
    add(perron);

    POC = pictureSprite(20, 480, "premioOcastigo");
    POC->scrollFactor->set(0, 0);
    // The picture is added even when the reward is not earned, only fully transparent.
    // updateRewardButton therefore checks the preference itself before it answers a click.
    POC->set_alpha(toskPass() ? 1 : 0);
    add(POC);

    cred = pictureSprite(FlxG::width - 130, FlxG::height - 120, "mainmenu/cred");
    cred->scrollFactor->set(0, 0);
    cred->scale->set(0.8, 0.8);
    // Run after the scaling, so the hit box has the 0.8 size. Hovering enlarges only the picture
    // later, and the area tested against the pointer stays the same.
    cred->updateHitbox();
    add(cred);

    // Placed relative to the credits picture, which must exist by now: on a screen 1280 wide that
    // one is at x 1150 and this one at 1020.
    free = pictureSprite(cred->x - 130, cred->y, "mainmenu/free");
    free->scrollFactor->set(0, 0);
    free->scale->set(0.8, 0.8);
    free->updateHitbox();
    add(free);

    // The list is reloaded only on weekday 5 from 18:00 until midnight: 17:59 skips it, 18:00 does
    // not. The clock is read once, when the menu opens.
    const platform::LocalTime now = platform::currentClock().localTime();
    if (now.weekday == 5 && now.hour >= 18) backend::Achievements::reloadList();

    add(cursorsitoUWU);

    backend::MusicBeatState::create();

    // The camera trails camFollow, which nothing in this class moves after create.
    if (FlxG::camera) FlxG::camera->follow(camFollow, flixel::FlxCameraFollowStyle::LOCKON, 0.15);
}

// The keys come last so that an item clicked in this frame, which may set selectedSomethin,
// already blocks them in the same frame.
void MainMenuState::update(float elapsed) {
    updateCursor();
    updateRewardButton();
    updatePictureButtons();
    updateItems();
    if (!selectedSomethin) updateKeys();
    backend::MusicBeatState::update(elapsed);
}

void MainMenuState::updateCursor() {
    if (!FlxG::mouse) return;
    // The offsets put the pointer position inside the cursor picture rather than at its top left
    // corner.
    cursorsitoUWU->x = FlxG::mouse->x - 28;
    cursorsitoUWU->y = FlxG::mouse->y - 15;
    if (FlxG::mouse->justPressed()) cursorsitoUWU->animation()->play("click");
}

void MainMenuState::updateRewardButton() {
    // A click counts only when the reward is earned and no other click is being answered.
    if (!FlxG::mouse || !FlxG::mouse->overlaps(POC.get()) || !FlxG::mouse->justPressed() || !canClick ||
        !toskPass())
        return;
    POC->scale->set(1.3, 0.7);
    playSound("puchiSFX");
    // Locks this button and both picture buttons for half a second, longer than the 0.3 seconds
    // the squashed picture needs to spring back. The three menu items do not look at canClick.
    canClick = false;
    flixel::util::FlxTimer::wait(0.5, whileAlive([](MainMenuState& menu) { menu.canClick = true; }));
    tweenScale(*POC, scaleGoal(1), 0.3);
}

void MainMenuState::updatePictureButtons() {
    if (!FlxG::mouse) return;
    const bool clicked = FlxG::mouse->justPressed();

    const bool overFree = FlxG::mouse->overlaps(free.get());
    if (overFree)
        free->scale->set(1, 1);
    else
        tweenScale(*free, scaleGoal(0.8), 0.3);
    // canClick stays false after this, so a second click during the transition cannot open another
    // state.
    if (clicked && overFree && !exitState && canClick) {
        canClick = false;
        playSound("confirmMenu");
        openFreeplay();
    }

    const bool overCred = FlxG::mouse->overlaps(cred.get());
    if (overCred && !exitState)
        cred->scale->set(1, 1);
    else
        tweenScale(*cred, scaleGoal(0.8), 0.3);
    if (clicked && overCred && canClick) {
        canClick = false;
        playSound("confirmMenu");
        openCredits();
    }
}

void MainMenuState::updateItems() {
    if (!FlxG::mouse) return;
    for (std::size_t i = 0; i < menuItems->members.size(); ++i) {
        // Copying the Ref keeps the sprite alive while goToState runs its handler.
        core::Ref<FlxSprite> item = menuItems->members[i];
        // Tested per item, not once before the loop: a click sets clickyclick inside goToState,
        // and the remaining items are then skipped in the same pass.
        if (!item || clickyclick || exitState) continue;
        if (FlxG::mouse->overlaps(item.get())) {
            curSelected = item->ID;
            item->scale->set(1, 1);
            if (FlxG::mouse->justPressed()) goToState();
        } else {
            TweenOptions options = eased(FlxEase::quartOut);
            FlxTween::tween(core::Value(item->scale), scaleGoal(0.8), 0.4, options);
        }
    }
}

void MainMenuState::updateKeys() {
    backend::Controls* controls = get_controls();
    if (!controls) return;
    if (controls->BACK()) FlxG::switchState(core::make<TitleState>());
    if (controls->justPressed("freeplay")) openFreeplay();
    if (controls->justPressed("credits")) openCredits();
    if (controls->justPressed("mods")) backend::MusicBeatState::switchState(core::make<ModsMenuState>());
    if (controls->justPressed("debug_1")) {
        // Stops updateKeys from running again while the transition to the editor menu plays.
        selectedSomethin = true;
        backend::MusicBeatState::switchState(core::make<editors::MasterEditorMenu>());
    }
    if (controls->justPressed("debug_2")) {
        setPlayStateFlag("endDEMO");
        // The button's alpha stays as it was until the menu is made again.
        setToskPass();
    }
}

void MainMenuState::openFreeplay() {
    backend::MusicBeatState::switchState(LoadingState::getNextState(core::make<FreeplayState>(), false));
}

// The timer uses a plain lambda instead of whileAlive because it touches no member of the menu. It
// looks the music up again when it fires and tolerates there being none.
void MainMenuState::openCredits() {
    // Stops before the 0.6 s fade-out ends, so the credits open in silence.
    flixel::util::FlxTimer::wait(0.5, [] {
        if (FlxG::sound && FlxG::sound->music) FlxG::sound->music->stop();
    });
    if (FlxG::sound && FlxG::sound->music) FlxG::sound->music->fadeOut(0.5, 0);
    backend::MusicBeatState::switchState(core::make<CreditsState>());
}

void MainMenuState::beatHit() {
    backend::MusicBeatState::beatHit();
    // The logo has no "bump" animation, so this keeps it looping "idle".
    if (perron && perron->animation()->exists("bump")) perron->animation()->play("bump", true);
}

// curSelected is a public static that scripts can set too, so values outside 0 to 2 are possible
// and do nothing.
void MainMenuState::goToState() {
    switch (curSelected) {
    case 0:
        clickPlay();
        break;
    case 1:
        clickOpt();
        break;
    case 2:
        clickExit();
        break;
    default:
        break;
    }
}

void MainMenuState::squashHovered() {
    if (!FlxG::mouse) return;
    // Only x is animated back, since the squash sets y straight to its final value of 1.
    static const core::Value back = core::Value::object({{"x", 1.0}});
    for (const auto& item : menuItems->members) {
        if (!item || !FlxG::mouse->overlaps(item.get())) continue;
        item->scale->set(1.3, 1);
        FlxTween::tween(core::Value(item->scale), back, 0.3, eased(FlxEase::quartOut));
    }
}

// Starts the exit into the story menu. The camera fade takes 1.8 seconds and its callback makes
// the switch, so the 3.5 second zoom and the 2.5 second background slide are still moving when the
// screen is black. The music reaches silence together with the fade.
void MainMenuState::clickPlay() {
    selectedSomethin = true;
    canClick = false;
    const TweenOptions fade = eased(FlxEase::quadOut);
    const core::Value hidden = core::Value::object({{"alpha", 0}});
    if (FlxG::camera)
        FlxTween::tween(core::Value(core::Ref<flixel::FlxCamera>(FlxG::camera)),
                        core::Value::object({{"zoom", 7}}), 3.5, eased(FlxEase::quartInOut));
    FlxTween::tween(core::Value(bg), core::Value::object({{"x", 240}}), 2.5, eased(FlxEase::quartInOut));
    FlxTween::tween(core::Value(perron), hidden, 0.4, fade);
    FlxTween::tween(core::Value(cursorsitoUWU), hidden, 0.4, fade);
    playSound("confirmMenu");
    if (FlxG::sound && FlxG::sound->music)
        FlxTween::tween(core::Value(FlxG::sound->music), core::Value::object({{"volume", 0}}), 1.8);
    for (const auto& sprite : {free, cred, POC})
        FlxTween::tween(core::Value(sprite), hidden, 0.4, fade);

    // Set before squashHovered so that updateItems starts no competing scale tween. The timer
    // clears clickyclick again, but exitState keeps the items inert for good.
    clickyclick = true;
    exitState = true;
    flixel::util::FlxTimer::wait(0.5, whileAlive([](MainMenuState& menu) { menu.clickyclick = false; }));
    squashHovered();

    for (const auto& item : menuItems->members) {
        if (!item) continue;
        // Each item gets its own copy of the options, because the completion callback differs per
        // item. It holds the sprite weakly and does nothing if the sprite is gone.
        TweenOptions options = fade;
        core::WeakRef<FlxSprite> weakItem(item);
        options.onComplete = [weakItem](FlxTween&) {
            if (FlxSprite* s = weakItem.get()) s->kill();
        };
        FlxTween::tween(core::Value(item), hidden, 0.6, options);
    }

    if (FlxG::camera)
        FlxG::camera->fade(flixel::util::FlxColor(0xFF000000u), 1.8, false, whileAlive([](MainMenuState&) {
                               FlxG::switchState(core::make<StoryMenuState>());
                           }));
}

void MainMenuState::clickOpt() {
    playSound("confirmMenu");
    if (FlxG::camera)
        FlxG::camera->fade(flixel::util::FlxColor(0xFF000000u), 0.7, false, whileAlive([](MainMenuState&) {
                               backend::MusicBeatState::switchState(core::make<options::OptionsState>());
                               // Clears the static flag, so a value left by an earlier visit from
                               // a song does not carry over.
                               options::OptionsState::onPlayState = false;
                           }));
    selectedSomethin = true;
    clickyclick = true;
    exitState = true;
    flixel::util::FlxTimer::wait(0.5, whileAlive([](MainMenuState& menu) { menu.clickyclick = false; }));
    squashHovered();
}

// Does not leave the menu: the camera shakes, a sound plays, and exitState stays false, so the
// items respond again after half a second.
void MainMenuState::clickExit() {
    clickyclick = true;
    flixel::util::FlxTimer::wait(0.5, whileAlive([](MainMenuState& menu) { menu.clickyclick = false; }));
    squashHovered();
    if (FlxG::camera) FlxG::camera->shake(0.01, 0.1);
    playSound("cancelMenu");
}

// Resets only the hovered index; it is the static state that using the menu changes.
void MainMenuState::resetForTests() {
    curSelected = 0;
}

} // namespace states

using states::MainMenuState;

// Scripts find these members by the quoted names, so renaming a string breaks them even if the C++
// still builds. The update helpers are left out and cannot be called by name.
REFLECT(MainMenuState, "states.MainMenuState", backend::MusicBeatState)
    .ctor<>()
    .staticField("curSelected", &MainMenuState::curSelected)
    .staticField("quarvEngineVersion", &MainMenuState::quarvEngineVersion)
    .field("menuItems", &MainMenuState::menuItems)
    .field("optionShit", &MainMenuState::optionShit)
    .field("camFollow", &MainMenuState::camFollow)
    .field("bg", &MainMenuState::bg)
    .field("perron", &MainMenuState::perron)
    .field("POC", &MainMenuState::POC)
    .field("cred", &MainMenuState::cred)
    .field("free", &MainMenuState::free)
    .field("cursorsitoUWU", &MainMenuState::cursorsitoUWU)
    .field("selectedSomethin", &MainMenuState::selectedSomethin)
    .field("canClick", &MainMenuState::canClick)
    .field("clickyclick", &MainMenuState::clickyclick)
    .field("exitState", &MainMenuState::exitState)
    .method("goToState", &MainMenuState::goToState)
    .method("clickPlay", &MainMenuState::clickPlay)
    .method("clickOpt", &MainMenuState::clickOpt)
    .method("clickExit", &MainMenuState::clickExit);
