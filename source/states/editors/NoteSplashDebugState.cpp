/*
 * Runs a screen where splash animations play over the strum receptors while their offsets,
 * animation name and frame rates are edited and saved. Loading a texture fills config, from which
 * reloadAnims builds numbered variants that changeAnim then plays. curSelected and curAnim
 * together pick one pair in config.offsets, and the keys handled in update change that pair in
 * place. Saving writes config as plain text to a path derived from the last texture that loaded.
 * The block at the end exposes the state to scripts.
 */
#include "states/editors/NoteSplashDebugState.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Controls.hpp"
#include "backend/Paths.hpp"
#include "backend/SaveVariables.hpp"
#include "objects/Note.hpp"
#include "objects/StrumNote.hpp"
#include "shaders/RGBPalette.hpp"
#include "shaders/RGBPaletteShader.hpp"
#include "shaders/RGBShaderReference.hpp"
#include "states/editors/EditorSteps.hpp"

#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/addons/ui/FlxUIInputText.hpp"
#include "flixel/addons/ui/FlxUINumericStepper.hpp"
#include "flixel/animation/FlxAnimation.hpp"
#include "flixel/animation/FlxAnimationController.hpp"
#include "flixel/graphics/frames/FlxAtlasFrames.hpp"
#include "flixel/group/FlxGroup.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/input/keyboard/FlxKeyList.hpp"
#include "flixel/input/keyboard/FlxKeyboard.hpp"
#include "flixel/input/mouse/FlxMouse.hpp"
#include "flixel/math/FlxMath.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/math/FlxRandom.hpp"
#include "flixel/openfl/utils/Assets.hpp"
#include "flixel/system/ContentRoot.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/text/FlxText.hpp"
#include "flixel/text/FlxTextBorderStyle.hpp"
#include "flixel/util/FlxAxes.hpp"
#include "flixel/util/FlxTimer.hpp"

#include "core/FileSystem.hpp"
#include "core/Json.hpp"
#include "core/Reflect.hpp"
#include "core/StringTools.hpp"
#include "core/Trace.hpp"

#include <algorithm>

namespace states::editors {

using flixel::FlxG;
using flixel::FlxSprite;
using objects::Note;
namespace Key = flixel::input::keyboard::FlxKey;
namespace ui = flixel::addons::ui;

namespace {

// Also the stride of config.offsets: each variant takes four consecutive pairs, so lane 1 of
// variant 2 sits at 1 + (2 - 1) * 4 = 5.
constexpr int kLanes = 4; // the lane colour names

bool justPressed(int key) {
    return FlxG::keys && FlxG::keys->justPressed->check(key);
}
bool held(int key) {
    return FlxG::keys && FlxG::keys->pressed->check(key);
}

// 10, -3.5, 0: numbers as every file of the game writes them.
std::string numberText(double v) {
    return core::Json::stringify(core::Value(v));
}

void playSound(const std::string& key, double volume = 1) {
    if (FlxG::sound) FlxG::sound->play(backend::Paths::sound(key), volume);
}

core::Ref<flixel::text::FlxText> makeText(double x, double y, double width, int size) {
    auto text = core::make<flixel::text::FlxText>(x, y, width, "", size);
    text->setFormat(backend::Paths::font("vcr.ttf"), size, flixel::util::FlxColor::WHITE,
                    flixel::text::FlxTextAlign::CENTER, flixel::text::FlxTextBorderStyle::OUTLINE,
                    flixel::util::FlxColor::BLACK);
    text->scrollFactor->set(0, 0);
    return text;
}

} // namespace

NoteSplashDebugState::NoteSplashDebugState() = default;

// ---- the screen ---------------------------------------------------------------------------

void NoteSplashDebugState::create() {
    if (FlxG::camera) FlxG::camera->bgColor = flixel::util::FlxColor(0xFF808080u);

    selection = core::make<FlxSprite>(0, 270);
    selection->makeGraphic(150, 150, flixel::util::FlxColor::BLACK);
    selection->set_alpha(0.4);
    add(selection);

    notes = core::make<flixel::group::FlxTypedGroup<objects::StrumNote>>();
    add(notes);
    splashes = core::make<flixel::group::FlxTypedGroup<FlxSprite>>();
    add(splashes);

    const bool smooth = backend::ClientPrefs::data ? backend::ClientPrefs::data->antialiasing : true;
    for (int i = 0; i < maxNotes; ++i) {
        // Receptors stand 220 apart: lanes 0 to 3 land at 240, 460, 680 and 900. changeSelection
        // uses the same step, so the two spacings must change together.
        const double x = 240 + 220 * i, y = 290;
        auto note = core::make<objects::StrumNote>(x, y, i, 0);
        note->set_alpha(0.75);
        note->playAnim("static");
        notes->add(note);

        auto splash = core::make<FlxSprite>(x - 0.95 * Note::swagWidth, y - Note::swagWidth);
        if (note->rgbShader && note->rgbShader->parent) splash->shader = note->rgbShader->parent->shader;
        splash->antialiasing = smooth;
        splashes->add(splash);
    }

    auto label = [&](double x, double y, const std::string& text) {
        add(core::make<flixel::text::FlxText>(x, y, 0, text, 16));
    };
    label(60, 520, "Image Name:");
    imageInputText = core::make<ui::FlxUIInputText>(60, 540, 360, defaultTexture, 16);
    // ENTER is what loads the texture; other edits are only traced, since a half-typed name rarely
    // matches an image.
    imageInputText->callback = [this](const std::string& text, const std::string& action) {
        if (action == ui::FlxUIInputText::ENTER_ACTION)
            confirmTexture(text);
        else
            core::trace("changed image to " + text);
    };
    add(imageInputText);

    label(60, 640, "Animation Name:");
    nameInputText = core::make<ui::FlxUIInputText>(60, 660, 360, "", 16);
    // Unlike the image field, this one acts at each change and probes the new prefix at once.
    // curAnim goes back to 1 first, because with no variant found changeAnim leaves it as it is.
    nameInputText->callback = [this](const std::string& text, const std::string& action) {
        if (action == ui::FlxUIInputText::ENTER_ACTION) return; // the typing guard drops the focus
        core::trace("changed anim name to " + text);
        config.anim = text;
        curAnim = 1;
        reloadAnims();
    };
    add(nameInputText);

    label(60, 590, "Min/Max Framerate:");
    stepperMinFps = core::make<ui::FlxUINumericStepper>(60, 610, 1, 22, 1, 60, 0);
    stepperMinFps->name = "min_fps";
    add(stepperMinFps);
    stepperMaxFps = core::make<ui::FlxUINumericStepper>(120, 610, 1, 26, 1, 60, 0);
    stepperMaxFps->name = "max_fps";
    add(stepperMaxFps);

    offsetsText = makeText(300, 150, 680, 16);
    add(offsetsText);
    curFrameText = makeText(300, 100, 680, 16);
    add(curFrameText);
    curAnimText = makeText(300, 50, 680, 16);
    add(curAnimText);

    auto help = makeText(0, 520, FlxG::width, 16);
    help->set_text(
        "Press SPACE to Reset animation\n\n\t\t\tPress ENTER twice to save to the loaded Note Splash "
        "PNG's folder\n\n\t\t\tA/D change selected note - Arrow Keys to change offset (Hold shift "
        "for 10x)\n\n\t\t\tCtrl + C/V - Copy & Paste");
    add(help);

    savedText = makeText(0, 340, FlxG::width, 24);
    add(savedText);

    // Added after the other widgets so that the dimmer, and then the message on it, are drawn on
    // top of them.
    missingTextBG = core::make<FlxSprite>();
    missingTextBG->makeGraphic(FlxG::width, FlxG::height, flixel::util::FlxColor::BLACK);
    missingTextBG->set_alpha(0.6);
    missingTextBG->set_visible(false);
    missingTextBG->scrollFactor->set(0, 0);
    add(missingTextBG);

    missingText = makeText(50, 0, FlxG::width - 100, 24);
    missingText->set_visible(false);
    add(missingText);

    typingFields_ = {nameInputText, imageInputText};
    // loadFrames writes into the name field, the steppers, the info texts and the splash sprites,
    // so it has to wait until they exist.
    loadFrames();
    changeSelection(0);
    backend::MusicBeatState::create();
    if (FlxG::mouse) FlxG::mouse->show();
}

void NoteSplashDebugState::destroy() {
    // The timer's callback holds a plain pointer to this state and touches its members, so a
    // pending one must be stopped before the base class tears down.
    if (missingTextTimer_) missingTextTimer_->cancel();
    backend::MusicBeatState::destroy();
}

void NoteSplashDebugState::confirmTexture(const std::string& typed) {
    textureName = typed;
    if (loadFrames()) return;
    // loadError_ is read before the second loadFrames, which would overwrite it if the default
    // failed too.
    core::trace("ERROR! " + loadError_);
    textureName = defaultTexture;
    loadFrames();
    missingText->set_text("ERROR WHILE LOADING IMAGE:\n" + typed);
    missingText->screenCenter(flixel::util::FlxAxes::Y);
    missingText->set_visible(true);
    missingTextBG->set_visible(true);
    playSound("cancelMenu");
    // An earlier failure's timer would otherwise hide this message before its own time is up.
    if (missingTextTimer_) missingTextTimer_->cancel();
    missingTextTimer_ = core::make<flixel::util::FlxTimer>();
    missingTextTimer_->start(2.5, [this](flixel::util::FlxTimer&) {
        missingText->set_visible(false);
        missingTextBG->set_visible(false);
    });
}

// ---- the skin -----------------------------------------------------------------------------

bool NoteSplashDebugState::isRefusedTextureName(const std::string& name) {
    // The name becomes part of both the image path and the path saveFile writes to. A leading
    // slash, or a backslash or NUL character anywhere, refuses it.
    if (name.starts_with('/') || name.find('\\') != std::string::npos || name.find('\0') != std::string::npos)
        return true;
    // Only a whole component equal to two dots counts: "skins/../a" is refused while "my..skin"
    // passes.
    for (const std::string& part : core::StringTools::split(name, "/"))
        if (part == "..") return true;
    return false;
}

// Works in two stages: the checks that can fail come first, then texturePath, the frames, config
// and the widgets are replaced together. After a failure texturePath still names the previous
// texture, and so does the save path built from it.
bool NoteSplashDebugState::loadFrames() {
    const std::string path = "noteSplashes/" + textureName;
    // Without a texture no animation is left to show.
    auto fail = [this](std::string why) {
        loadError_ = std::move(why);
        // changeAnim reads maxAnims, so the zero must be set first for it to show the invalid-name
        // text.
        maxAnims = 0;
        changeAnim(0);
        return false;
    };
    if (isRefusedTextureName(textureName)) return fail("Refused texture name: " + textureName);
    auto atlas = backend::Paths::getSparrowAtlas(path);
    if (!atlas || atlas->numFrames() == 0) return fail("Could not load the note splash image " + path);

    texturePath = path;
    for (const auto& splash : splashes->members)
        if (splash && splash->alive) splash->set_frames(atlas);

    objects::NoteSplash::configs.clear();
    const objects::SplashConfigRecord* found = objects::NoteSplash::precacheConfig(texturePath);
    // A skin without a configuration borrows the default splash's, and failing that a
    // default-constructed record. Saving still goes beside this skin's own image, because
    // texturePath does not change here.
    if (!found) found = objects::NoteSplash::precacheConfig(objects::NoteSplash::defaultNoteSplash);
    config = found ? *found : objects::SplashConfigRecord{};
    // Pairs of the editor's own: unsaved edits stay out of the configuration the game has cached.
    core::SharedList<Pair> own;
    for (const Pair& pair : config.offsets)
        own.push_back(Pair{pair.at(0), pair.at(1)});
    config.offsets = own;

    nameInputText->set_text(config.anim);
    stepperMinFps->set_value(config.minFps);
    stepperMaxFps->set_value(config.maxFps);
    reloadAnims();
    return true;
}

// Adds the animation only when the atlas has frames for the prefix. The result tells whether the
// name now exists, so one added earlier under the same name also counts, and reloadAnims has to
// clear the sprites before probing.
bool NoteSplashDebugState::addAnimAndCheck(FlxSprite& sprite, const std::string& name,
                                           const std::string& prefix, double frameRate, bool loop) {
    // The game's own frame choice, so the editor counts and shows the variants the game plays.
    const std::vector<int> own = objects::NoteSplash::variantFrames(sprite.get_frames().get(), prefix);
    if (!own.empty()) sprite.animation()->add(name, own, frameRate, loop);
    return sprite.animation()->exists(name);
}

// Finds how many variants the skin has by trying 1, 2, 3 and so on until some lane has no frames.
// With variants 1 and 2 complete and one colour missing from variant 3, maxAnims ends as 2.
void NoteSplashDebugState::reloadAnims() {
    bool complete = true;
    for (const auto& splash : splashes->members)
        if (splash && splash->alive) splash->animation()->destroyAnimations();

    maxAnims = 0;
    while (complete) {
        const int n = maxAnims + 1;
        for (const auto& splash : splashes->members) {
            if (!splash || !splash->alive) continue;
            for (int lane = 0; lane < kLanes && complete; ++lane) {
                // For lane 0 and variant 2 the animation is called "note0-2", and its frames are
                // sought under config.anim, the lane's colour name and 2, separated by spaces.
                // changeAnim rebuilds the same name, so the two must agree.
                const std::string name = "note" + std::to_string(lane) + "-" + std::to_string(n);
                const std::string prefix = config.anim + " " +
                                           Note::colArray[static_cast<std::size_t>(lane)] + " " +
                                           std::to_string(n);
                if (addAnimAndCheck(*splash, name, prefix, 24, false))
                    splash->animation()->play(name);
                else
                    complete = false;
            }
            if (!complete) break;
        }
        // Some lanes of an unfinished variant may already be registered, but changeAnim stays
        // within maxAnims and does not ask for them.
        if (complete) ++maxAnims;
    }
    core::trace("maxAnims: " + std::to_string(maxAnims));
    changeAnim(0);
}

// Moves to another variant, or with 0 asks for the current one again, and drops any frozen frame.
// Variants count from 1 and wrap: with two of them, 2 + 1 gives 1 and 1 - 1 gives 2.
void NoteSplashDebugState::changeAnim(int change) {
    maxFrame = 0;
    // Minus one means that no frame is frozen.
    forceFrame = -1;
    if (maxAnims >= 1) {
        curAnim += change;
        if (curAnim > maxAnims) curAnim = 1;
        if (curAnim < 1) curAnim = maxAnims;
        curAnimText->set_text("Current Animation: " + std::to_string(curAnim) + " / " +
                              std::to_string(maxAnims) + "\n(Press W/S to change)");
        curFrameText->set_text("Force Frame Disabled\n(Press Q/E to change)");
        for (int i = 0; i < maxNotes && i < splashes->length(); ++i) {
            FlxSprite* splash = splashes->members[static_cast<std::size_t>(i)].get();
            if (!splash) continue;
            splash->animation()->play("note" + std::to_string(i) + "-" + std::to_string(curAnim));
            if (const auto& current = splash->animation()->curAnim) {
                // The longest animation among the lanes sets the range of the Q/E keys.
                maxFrame = std::max(maxFrame, current->numFrames());
                // Each lane draws its own rate, both bounds included. The bounds are put in order
                // here because a loaded configuration is not checked for which one is larger.
                current->set_frameRate(FlxG::random->int_(std::min(config.minFps, config.maxFps),
                                                          std::max(config.minFps, config.maxFps)));
            }
            // selectedArray also creates a missing pair, so visiting a variant is enough to give
            // its lanes offsets that can be saved.
            applyOffset(i, selectedArray(i));
        }
    } else {
        curAnimText->set_text("INVALID ANIMATION NAME");
        curFrameText->set_text("");
    }
    // Needed in both branches: selecArr must follow curAnim, or the arrow keys would edit a pair
    // of the variant shown before.
    updateOffsetText();
}

void NoteSplashDebugState::changeSelection(int change) {
    curSelected = static_cast<int>(flixel::math::FlxMath::wrap(curSelected + change, 0, kLanes - 1));
    // Twenty pixels left of the receptor: lane 2 gives 660 where its receptor stands at 680.
    selection->set_x(220.0 * curSelected + 220);
    updateOffsetText();
}

NoteSplashDebugState::Pair NoteSplashDebugState::selectedArray(int lane) {
    if (lane < 0) lane = curSelected;
    // curAnim counts from 1, hence the subtraction: lane 3 of variant 2 is 3 + 1 * 4 = 7. The sum
    // must not be negative, which a curAnim of at least 1 ensures.
    const std::size_t index = static_cast<std::size_t>(lane + (curAnim - 1) * kLanes);
    auto& offsets = config.offsets;
    while (offsets.size() <= index) {
        // Missing pairs repeat the existing ones from the start; with none there is nothing to copy.
        if (offsets.empty()) {
            offsets.push_back(Pair{0, 0});
            continue;
        }
        // The source is the wanted index wrapped to the list's present length: with four pairs and
        // index 4 wanted, 4 wraps to 0 and pair 0 is copied.
        const auto from = static_cast<int>(flixel::math::FlxMath::wrap(
            static_cast<std::int64_t>(index), 0, static_cast<std::int64_t>(offsets.size()) - 1));
        const Pair copied = offsets.at(from);
        // The numbers go into a new list. Pushing the copied handle itself would tie two entries
        // together, and moving one splash would move the other.
        offsets.push_back(Pair{copied.at(0), copied.at(1)});
    }
    return offsets.at(static_cast<int>(index));
}

void NoteSplashDebugState::updateOffsetText() {
    // Fetches the pair anew, so this has to run after a change of lane, variant or configuration.
    selecArr = selectedArray(curSelected);
    offsetsText->set_text("[" + numberText(selecArr->at(0)) + "," + numberText(selecArr->at(1)) + "]");
}

// Both axes carry a fixed 10 on top of the pair, so [0, 0] gives an offset of 10, 10. Flixel
// subtracts the offset when drawing, which is why larger numbers move the splash left and up.
void NoteSplashDebugState::applyOffset(int lane, const Pair& pair) {
    if (lane < 0 || lane >= splashes->length()) return;
    if (auto& splash = splashes->members[static_cast<std::size_t>(lane)])
        splash->offset->set(10 + pair.at(0), 10 + pair.at(1));
}

void NoteSplashDebugState::getEvent(const std::string& id, core::Object* sender, const core::Value& data,
                                    const core::Value& params) {
    if (id == ui::FlxUINumericStepper::CHANGE_EVENT &&
        (sender == stepperMinFps.get() || sender == stepperMaxFps.get())) {
        // The stepper just moved wins and drags the other along: with 22 to 26, lowering the
        // maximum to 20 sets the minimum to 20 as well.
        if (sender == stepperMaxFps.get() && stepperMinFps->get_value() > stepperMaxFps->get_value())
            stepperMinFps->set_value(stepperMaxFps->get_value());
        else if (sender == stepperMinFps.get() && stepperMinFps->get_value() > stepperMaxFps->get_value())
            stepperMaxFps->set_value(stepperMinFps->get_value());
        // Running animations keep their rate; the next changeAnim draws from the new range.
        config.minFps = static_cast<int>(stepperMinFps->get_value());
        config.maxFps = static_cast<int>(stepperMaxFps->get_value());
    }
    backend::MusicBeatState::getEvent(id, sender, data, params);
}

// ---- every frame --------------------------------------------------------------------------

void NoteSplashDebugState::update(float elapsed) {
    // The rates change only through the steppers' buttons.
    stepperMinFps->text_field->set_hasFocus(false);
    stepperMaxFps->text_field->set_hasFocus(false);

    // Read once before the base update, so the whole frame is judged by it even if a field gains
    // or loses focus in between.
    const bool typing = EditorSteps::typingBlocksKeys(typingFields_);
    backend::Controls* controls = get_controls();
    if (!typing && controls && controls->BACK()) {
        EditorSteps::leaveToEditorsMenu();
        if (FlxG::mouse) FlxG::mouse->hide();
    }
    backend::MusicBeatState::update(elapsed);
    if (typing) return;

    if (justPressed(Key::A))
        changeSelection(-1);
    else if (justPressed(Key::D))
        changeSelection(1);

    // Choosing a lane works without animations, but editing, saving and playback do not. The two
    // countdowns below also run only in frames that get this far.
    if (maxAnims < 1) return;

    if (selecArr) {
        // The signs follow from the drawing rule in applyOffset: LEFT makes dx -1, the pair's x
        // grows by 1 and the splash moves one pixel left; UP raises y and moves it up.
        int dx = justPressed(Key::LEFT) ? -1 : justPressed(Key::RIGHT) ? 1 : 0;
        int dy = justPressed(Key::UP) ? 1 : justPressed(Key::DOWN) ? -1 : 0;
        if (held(Key::SHIFT)) {
            dx *= 10;
            dy *= 10;
        }
        if (dx != 0 || dy != 0) {
            // Copies the handle, not the numbers, so the writes land in config.offsets and
            // updateOffsetText reads them back.
            Pair pair = *selecArr;
            pair.set(0, pair.at(0) - dx);
            pair.set(1, pair.at(1) + dy);
            updateOffsetText();
            applyOffset(curSelected, pair);
        }
    }

    if (held(Key::CONTROL)) {
        if (justPressed(Key::C)) {
            // The clipboard is a list of its own that receives the numbers, so moving the source
            // lane later does not change it. Loading another texture leaves it as it is.
            if (!copiedArray) copiedArray = Pair{0, 0};
            Pair pair = selectedArray(curSelected);
            copiedArray->set(0, pair.at(0));
            copiedArray->set(1, pair.at(1));
        } else if (justPressed(Key::V) && copiedArray) {
            Pair pair = selectedArray(curSelected);
            pair.set(0, copiedArray->at(0));
            pair.set(1, copiedArray->at(1));
            applyOffset(curSelected, pair);
            updateOffsetText();
        }
    }

    pressEnterToSave -= elapsed;
    if (visibleTime >= 0) {
        visibleTime -= elapsed;
        if (visibleTime <= 0) savedText->set_visible(false);
    }
    if (justPressed(Key::ENTER)) {
        // Set before saving, because saveFile replaces this text with its result.
        savedText->set_text("Press ENTER again to save.");
        // The first press opens a window of 0.5 seconds. A second press 0.3 seconds later finds
        // 0.2 left and saves; one after 0.6 seconds finds about -0.1 and opens a new window.
        if (pressEnterToSave > 0) {
            if (saveFile())
                playSound("confirmMenu", 0.4);
            else
                playSound("cancelMenu");
            // Closing the window makes a third press start over rather than save again.
            pressEnterToSave = 0;
            visibleTime = 3;
        } else {
            pressEnterToSave = 0.5;
            visibleTime = 0.5;
        }
        savedText->set_visible(true);
    }

    if (justPressed(Key::SPACE))
        changeAnim(0);
    else if (justPressed(Key::S))
        changeAnim(-1);
    else if (justPressed(Key::W))
        changeAnim(1);

    // From -1, E reaches 0 and Q reaches -2, which the clamp lifts to 0, so either key first
    // freezes frame 0, shown as 1.
    if (justPressed(Key::Q))
        forceFrame -= 1;
    else if (justPressed(Key::E))
        forceFrame += 1;
    else
        return;
    // The inner max keeps the upper bound from dropping to -1 when maxFrame is 0; std::clamp
    // requires its bounds in order.
    forceFrame = std::clamp(forceFrame, 0, std::max(0, maxFrame - 1));
    curFrameText->set_text("Force Frame: " + std::to_string(forceFrame + 1) + " / " +
                           std::to_string(maxFrame) + "\n(Press Q/E to change)");
    for (const auto& splash : splashes->members) {
        if (!splash || !splash->alive) continue;
        if (const auto& current = splash->animation()->curAnim) {
            current->pause();
            current->set_curFrame(forceFrame);
        }
    }
}

// ---- saving -------------------------------------------------------------------------------

std::string NoteSplashDebugState::configPath() const {
    // Starts from the path the image itself is found at, so the text lands in the same folder.
    // With a registered library "lib", "lib:dir/a.png" turns into "dir/a.txt".
    std::string path = backend::Paths::getPath("images/" + texturePath + ".png", "IMAGE", "", true);
    // A level library's path carries its name in front; a colon elsewhere is part of a folder name.
    if (auto colon = path.find(':');
        colon != std::string::npos && openfl::utils::Assets::hasLibrary(path.substr(0, colon)))
        path = path.substr(colon + 1);
    if (path.ends_with(".png")) path.resize(path.size() - 4);
    return core::StringTools::trim(path + ".txt");
}

bool NoteSplashDebugState::saveFile() {
    // Pairs past the last variant are removed from the live config too, not just from the text.
    // With maxAnims 2 the limit is 8; with 0 no pair is left.
    const std::size_t limit = static_cast<std::size_t>(std::max(0, maxAnims) * kLanes);
    while (config.offsets.size() > limit)
        config.offsets.erase(static_cast<int>(config.offsets.size()) - 1);

    // First the animation name, then the two rates, then one pair a line, lane by lane within each
    // variant. Rates of 22 and 26 with the pair [10, -3.5] give the lines "22 26" and "10 -3.5"
    // after the name.
    std::string text =
        config.anim + "\n" + std::to_string(config.minFps) + " " + std::to_string(config.maxFps);
    for (const Pair& pair : config.offsets)
        text += "\n" + numberText(pair.at(0)) + " " + numberText(pair.at(1));

    const std::string path = configPath();
    // Until a texture has loaded there is no image to write beside, so the empty check comes first
    // and skips the write. Only the written path goes through resolve; the messages show the
    // unresolved one.
    const bool saved = !texturePath.empty() &&
                       core::FileSystem::saveContent(flixel::system::ContentRoot::resolve(path), text);
    if (saved) {
        savedText->set_text("Saved to: " + path);
    } else {
        core::trace("Could not save the note splash configuration to " + path);
        savedText->set_text("Could not save to: " + path);
    }
    return saved;
}

} // namespace states::editors

using states::editors::NoteSplashDebugState;

REFLECT(NoteSplashDebugState, "states.editors.NoteSplashDebugState", backend::MusicBeatState)
    .ctor<>()
    .constant("defaultTexture", core::Value(NoteSplashDebugState::defaultTexture))
    .property("config", [](NoteSplashDebugState& s) { return s.config.toValue(); })
    .field("forceFrame", &NoteSplashDebugState::forceFrame)
    .field("curSelected", &NoteSplashDebugState::curSelected)
    .field("maxNotes", &NoteSplashDebugState::maxNotes)
    .field("selection", &NoteSplashDebugState::selection)
    .field("imageInputText", &NoteSplashDebugState::imageInputText)
    .field("nameInputText", &NoteSplashDebugState::nameInputText)
    .field("stepperMinFps", &NoteSplashDebugState::stepperMinFps)
    .field("stepperMaxFps", &NoteSplashDebugState::stepperMaxFps)
    .field("offsetsText", &NoteSplashDebugState::offsetsText)
    .field("curFrameText", &NoteSplashDebugState::curFrameText)
    .field("curAnimText", &NoteSplashDebugState::curAnimText)
    .field("savedText", &NoteSplashDebugState::savedText)
    .property(
        "selecArr", [](NoteSplashDebugState& s) { return s.selecArr ? s.selecArr->value() : core::Value(); },
        [](NoteSplashDebugState& s, const core::Value& v) {
            // Null empties the slot: the arrow keys then do nothing until updateOffsetText fetches
            // a pair again.
            s.selecArr = v.isNull() ? std::nullopt : std::optional(NoteSplashDebugState::Pair::adopt(v));
        })
    .property(
        "copiedArray",
        [](NoteSplashDebugState& s) { return s.copiedArray ? s.copiedArray->value() : core::Value(); },
        [](NoteSplashDebugState& s, const core::Value& v) {
            s.copiedArray = v.isNull() ? std::nullopt : std::optional(NoteSplashDebugState::Pair::adopt(v));
        })
    .field("missingTextBG", &NoteSplashDebugState::missingTextBG)
    .field("missingText", &NoteSplashDebugState::missingText)
    .field("curAnim", &NoteSplashDebugState::curAnim)
    .field("visibleTime", &NoteSplashDebugState::visibleTime)
    .field("pressEnterToSave", &NoteSplashDebugState::pressEnterToSave)
    .field("textureName", &NoteSplashDebugState::textureName)
    .field("texturePath", &NoteSplashDebugState::texturePath)
    .field("maxAnims", &NoteSplashDebugState::maxAnims)
    .field("maxFrame", &NoteSplashDebugState::maxFrame)
    .method("loadFrames", &NoteSplashDebugState::loadFrames)
    .method("reloadAnims", &NoteSplashDebugState::reloadAnims)
    .staticMethod("addAnimAndCheck",
                  [](const core::Value& sprite, const std::string& name, const std::string& prefix,
                     const core::Value& rate, const core::Value& loop) {
                      // A value that is no FlxSprite yields false, and a null rate falls back to
                      // 24, the same as the C++ default.
                      auto target = sprite.instance<flixel::FlxSprite>();
                      if (!target) return false;
                      return NoteSplashDebugState::addAnimAndCheck(
                          *target, name, prefix, rate.isNull() ? 24 : rate.toFloat(), loop.truthy());
                  })
    .method("changeAnim", [](NoteSplashDebugState& s,
                             core::Args args) { s.changeAnim(core::detail::argAt(args, 0).toInt()); })
    .method("changeSelection",
            [](NoteSplashDebugState& s, core::Args args) {
                s.changeSelection(core::detail::argAt(args, 0).toInt());
            })
    .method("selectedArray",
            [](NoteSplashDebugState& s, core::Args args) {
                const core::Value& lane = core::detail::argAt(args, 0);
                // Null stands for the selected lane, which selectedArray recognises by a negative
                // number.
                return s.selectedArray(lane.isNull() ? -1 : lane.toInt()).value();
            })
    .method("updateOffsetText", &NoteSplashDebugState::updateOffsetText)
    .method("saveFile", &NoteSplashDebugState::saveFile)
    .method("getEvent", [](NoteSplashDebugState& s, const std::string& id, const core::Value& sender,
                           const core::Value& data, const core::Value& params) {
        s.getEvent(id, sender.instanceRef().get(), data, params);
    });
