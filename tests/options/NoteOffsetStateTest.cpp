/*
 * Drives the calibration screen with simulated keys, mouse and pad, steps the game frame by frame
 * and compares the screen's fields with the stored preferences. The fixture's boot sets offsets,
 * delay, device and random seed to known values just before the screen is made, then lets a test
 * override them. Preferences, controls, conductor and FlxG are shared statics, so many case loops
 * boot again to start afresh. The last two tests work without the fixture: one goes from the
 * options hub through a restart to follow the save, the other runs with content files missing.
 */
#include "options/NoteOffsetState.hpp"

#include "states/MenuTestSupport.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Conductor.hpp"
#include "backend/Controls.hpp"
#include "backend/CoolUtil.hpp"
#include "backend/CustomFadeTransition.hpp"
#include "backend/Paths.hpp"
#include "objects/Alphabet.hpp"
#include "objects/BGSprite.hpp"
#include "objects/Bar.hpp"
#include "objects/Character.hpp"
#include "options/OptionsState.hpp"
#include "states/TitleState.hpp"

#include "flixel/FlxCamera.hpp"
#include "flixel/addons/display/shapes/FlxShapeCircle.hpp"
#include "flixel/group/FlxSpriteGroup.hpp"
#include "flixel/input/gamepad/FlxGamepad.hpp"
#include "flixel/input/gamepad/FlxGamepadInputID.hpp"
#include "flixel/input/gamepad/FlxGamepadManager.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/input/mouse/FlxMouse.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/math/FlxRandom.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/CameraFrontEnd.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/text/FlxText.hpp"
#include "flixel/util/FlxSave.hpp"

#include "core/Reflect.hpp"

#include "platform/window/Event.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using flixel::FlxG;
using options::NoteOffsetState;
namespace Key = flixel::input::keyboard::FlxKey;
namespace Pad = flixel::input::gamepad::FlxGamepadInputID;

// The value itself does not matter, as the expected digits are drawn from a second generator with
// the same seed.
constexpr int kSeed = 4242;
// One beat at 128 beats per minute lasts 60000 / 128 = 468.75 ms.
constexpr double kBeatMs = 60000.0 / 128;

backend::SaveVariables& prefs() {
    return *backend::ClientPrefs::data;
}
// Returns a copy in the order rating x, rating y, digits x, digits y. A positive y moves the
// picture up, against the screen's axis.
std::vector<int> offsets() {
    return prefs().comboOffset;
}

// Compares buffers by identity, which relies on Paths handing out the same buffer for the same
// key. A key that does not load gives false, so a missing track cannot match music that has no
// buffer.
bool musicIs(const std::string& key) {
    const auto buffer = backend::Paths::music(key);
    return buffer && FlxG::sound->music && FlxG::sound->music->buffer() == buffer;
}

class Calibration : public ::testing::Test {
  protected:
    // The hub saves what this screen changed into the main save, which the title screen binds.
    Calibration() { flixel::util::FlxSave::mainSave()->bind("marvik", backend::CoolUtil::getSavePath()); }

    // Each boot starts from the default offsets on the keyboard, as a first visit would.
    NoteOffsetState& boot(std::function<void()> before = nullptr) {
        // The values are set inside the factory so that they are in place right before the screen
        // reads them. The hook runs last and therefore wins over the defaults; seeding this late
        // keeps earlier random draws from shifting the digits.
        game.boot([before]() -> core::Ref<flixel::FlxState> {
            prefs().comboOffset = {0, 0, 0, 0};
            prefs().noteOffset = 0;
            backend::Controls::instance->controllerMode = false;
            FlxG::random->setInitialSeed(kSeed);
            if (before) before();
            return core::make<NoteOffsetState>();
        });
        // The reference is good until the next boot, which puts a new screen in its place.
        screen = game.state<NoteOffsetState>();
        return *screen;
    }
    backend::Controls& controls() { return *backend::Controls::instance; }

    // Keys down together for one frame, then up.
    void chord(const std::vector<int>& keys) {
        // The keys go down before the step, so the screen sees them in one frame. The second step
        // lets it see the release, so that the next press counts as a new one.
        for (int k : keys)
            game.hold(k);
        game.step();
        for (int k : keys)
            game.release(k);
        game.step();
    }
    // Needs an active pad, because front() on an empty list is undefined. The test that uses it
    // presses a pad button first.
    flixel::input::gamepad::FlxGamepad& pad() { return *FlxG::gamepads->getActiveGamepads().front(); }

    menutest::BundledGame bundled;
    test::Game& game = bundled.game;
    NoteOffsetState* screen = nullptr;
};

TEST_F(Calibration, CreationBuildsTheStageCharactersAndHudOnThreeCameras) {
    // These draws foretell the digits only while creation takes three numbers from 0 to 9 before
    // any other random draw. A draw added ahead of them would shift the sequence.
    std::vector<int> expectedDigits;
    flixel::math::FlxRandom draws(kSeed);
    for (int i = 0; i < 3; ++i)
        expectedDigits.push_back(draws.int_(0, 9));
    // The sound is started before the screen exists, so the check further down can tell that
    // creation silenced it.
    NoteOffsetState& s = boot([] { FlxG::sound->play(backend::Paths::sound("scrollMenu")); });

    const auto& cams = FlxG::cameras->list;
    ASSERT_EQ(cams.size(), 3u);
    EXPECT_EQ(cams[0], s.camGame);
    EXPECT_EQ(cams[1], s.camHUD);
    EXPECT_EQ(cams[2], s.camOther);
    EXPECT_EQ(FlxG::camera, s.camGame.get());
    EXPECT_EQ(s.camHUD->bgColor.alpha(), 0);
    EXPECT_EQ(s.camOther->bgColor.alpha(), 0);
    EXPECT_DOUBLE_EQ(s.camGame->scroll->x, 120);
    EXPECT_DOUBLE_EQ(s.camGame->scroll->y, 130);

    // The stage's sprites come first, then gf and bf; the anchor text is never added.
    const auto& members = s.members;
    // Counting the leading stage sprites keeps the indices below independent of how many sprites
    // the stage has.
    std::size_t firstNonStage = 0;
    while (firstNonStage < members.size() && dynamic_cast<objects::BGSprite*>(members[firstNonStage].get()))
        firstNonStage++;
    EXPECT_GE(firstNonStage, 2u);
    ASSERT_GT(members.size(), firstNonStage + 1);
    EXPECT_EQ(members[firstNonStage].get(), s.gf.get());
    EXPECT_EQ(members[firstNonStage + 1].get(), s.boyfriend.get());
    const std::vector<flixel::FlxBasic*> hudOrder = {s.rating.get(),
                                                     s.comboNums.get(),
                                                     s.dumbTexts.get(),
                                                     s.beatText.get(),
                                                     s.timeBar.get(),
                                                     s.timeTxt.get(),
                                                     members[firstNonStage + 8].get(),
                                                     s.changeModeText.get(),
                                                     s.controllerPointer.get()};
    ASSERT_EQ(members.size(), firstNonStage + 2 + hudOrder.size());
    for (std::size_t i = 0; i < hudOrder.size(); ++i)
        EXPECT_EQ(members[firstNonStage + 2 + i].get(), hudOrder[i]) << i;
    for (const auto& m : members)
        EXPECT_NE(m.get(), s.coolText.get());
    EXPECT_EQ(s.stages.size(), 1u);
    // A character stands at the stage's position plus the offset from its own data, here 400 plus
    // that offset. Taking the offset from the character lets its data change without breaking the
    // test.
    EXPECT_DOUBLE_EQ(s.gf->x, 400 + s.gf->positionArray.at(0).toFloat());
    EXPECT_DOUBLE_EQ(s.gf->y, 130 + s.gf->positionArray.at(1).toFloat());
    EXPECT_DOUBLE_EQ(s.gf->scrollFactor->x, 0.95);
    EXPECT_DOUBLE_EQ(s.boyfriend->x, 770 + s.boyfriend->positionArray.at(0).toFloat());
    EXPECT_DOUBLE_EQ(s.boyfriend->y, 100 + s.boyfriend->positionArray.at(1).toFloat());
    EXPECT_TRUE(s.boyfriend->isPlayer);

    // Only the click track plays; what played before is paused.
    EXPECT_TRUE(musicIs("offsetSong"));
    EXPECT_TRUE(FlxG::sound->music->get_playing());
    EXPECT_TRUE(FlxG::sound->music->get_looped());
    // The list can hold empty slots, hence the null check. The sound may also be gone from the
    // list, which passes too: it just must not be playing.
    for (const auto& sound : FlxG::sound->list->members)
        if (sound && sound->buffer() == backend::Paths::sound("scrollMenu")) {
            EXPECT_FALSE(sound->get_playing());
        }
    EXPECT_DOUBLE_EQ(backend::Conductor::bpm, 128);
    // A beat of 468.75 ms has four steps, and 468.75 / 4 = 117.1875.
    EXPECT_DOUBLE_EQ(backend::Conductor::crochet, 468.75);
    EXPECT_DOUBLE_EQ(backend::Conductor::stepCrochet, 117.1875);

    ASSERT_EQ(s.comboNums->length(), 3);
    for (int k = 0; k < 3; ++k) {
        const auto& num = s.comboNums->members()[k];
        // Comparing graphics shows which digit was drawn, since the sprite is matched with the
        // picture for the expected number.
        EXPECT_EQ(num->get_graphic(), backend::Paths::image("num" + std::to_string(expectedDigits[k]))) << k;
        EXPECT_EQ(num->getCameras(), flixel::FlxBasic::CameraList{s.camHUD});
    }
    EXPECT_EQ(s.rating->getCameras(), flixel::FlxBasic::CameraList{s.camHUD});
    EXPECT_FALSE(s.beatText->hasOwnCameras()) << "it scrolls and zooms with the scene";
    EXPECT_DOUBLE_EQ(s.beatText->get_alpha(), 0);
    EXPECT_DOUBLE_EQ(s.beatText->acceleration->y, 250);

    // The first frame laid the screen out for the keyboard.
    EXPECT_EQ(s.changeModeText->get_text(), "< COMBO OFFSET (PRESS ACCEPT TO SWITCH) >");
    EXPECT_TRUE(FlxG::mouse->visible());
    EXPECT_FALSE(s.controllerPointer->visible);
    EXPECT_TRUE(s.rating->visible && s.comboNums->visible && s.dumbTexts->visible);
    EXPECT_FALSE(s.timeBar->visible || s.timeTxt->visible || s.beatText->visible);
    ASSERT_EQ(s.dumbTexts->members.size(), 4u);
    // A bracket line sits 30 px below its label, and the second pair has another 24 px of space
    // above it: 78 + 30 + 24 = 132.
    const double lineY[] = {48, 78, 132, 162};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(s.dumbTexts->members[i]->y, lineY[i]);
        EXPECT_DOUBLE_EQ(s.dumbTexts->members[i]->x, 10);
    }

    // The fade-in runs on the top camera.
    auto* fade = dynamic_cast<backend::CustomFadeTransition*>(s.subState());
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->transBlack->getCameras(), flixel::FlxBasic::CameraList{s.camOther});
}

TEST_F(Calibration, ComboOffsetsPlaceTheRatingAndDigitsAndFillTheBracketLines) {
    struct Case {
        std::vector<int> offsets;
        double ratingX, ratingMidY, numsX, numsMidY;
        const char* ratingLine;
        const char* numsLine;
    };
    // x offsets are added and y offsets subtracted. In the second row the rating goes to 408 + 10
    // = 418 and 300 - 20 = 280, the digits to 358 - 5 = 353 and 440 + 15 = 455.
    const Case cases[] = {
        {{0, 0, 0, 0}, 408, 300, 358, 440, "[0, 0]", "[0, 0]"},
        {{10, 20, -5, -15}, 418, 280, 353, 455, "[10, 20]", "[-5, -15]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ratingLine);
        NoteOffsetState& s = boot([&] { prefs().comboOffset = c.offsets; });
        double rx, ry, nx, ny;
        // Horizontal places are compared at the left edge but vertical ones at the middle, so the
        // table does not depend on the pictures' heights.
        menutest::BundledGame::centre(*s.rating, rx, ry);
        menutest::BundledGame::centre(*s.comboNums, nx, ny);
        EXPECT_DOUBLE_EQ(s.rating->x, c.ratingX);
        EXPECT_DOUBLE_EQ(ry, c.ratingMidY);
        EXPECT_DOUBLE_EQ(s.comboNums->x, c.numsX);
        EXPECT_DOUBLE_EQ(ny, c.numsMidY);
        const auto& lines = s.dumbTexts->members;
        EXPECT_EQ(lines[0]->get_text(), "Rating Offset:");
        EXPECT_EQ(lines[1]->get_text(), c.ratingLine);
        EXPECT_EQ(lines[2]->get_text(), "Numbers Offset:");
        EXPECT_EQ(lines[3]->get_text(), c.numsLine);
        // Laying the screen out must not write anything back to the preferences.
        EXPECT_EQ(offsets(), c.offsets);
    }
}

TEST_F(Calibration, ScriptsReachTheFieldsAndLayoutOperationsByName) {
    NoteOffsetState& s = boot();
    const core::Value screen{core::Ref<NoteOffsetState>(&s)};
    EXPECT_EQ(core::Reflect::getProperty(screen, "stageDirectory"), "week1");
    EXPECT_EQ(core::Reflect::getProperty(screen, "delayMin"), -500);
    // The field has three states: null when nothing is held, true for the digits and false for the
    // rating. A script must be able to read the empty state as null and not as false.
    EXPECT_TRUE(core::Reflect::getProperty(screen, "holdingObjectType").isNull());
    core::Reflect::setProperty(screen, "holdingObjectType", true);
    EXPECT_EQ(s.holdingObjectType, std::optional<bool>(true));
    core::Reflect::setProperty(screen, "onComboMenu", false);
    core::Reflect::invoke(screen, "updateMode", {});
    EXPECT_EQ(s.changeModeText->get_text(), "< NOTE/BEAT DELAY (PRESS ACCEPT TO SWITCH) >");
    // The delay is stored as a whole number, so 40.2 becomes 40.
    core::Reflect::setProperty(screen, "barPercent", 40.2);
    core::Reflect::invoke(screen, "updateNoteDelay", {});
    EXPECT_EQ(prefs().noteOffset, 40);
    EXPECT_TRUE(core::Type::resolveClass("options.NoteOffsetState").isClass());
}

TEST_F(Calibration, AShortSavedOffsetListReadsAsZerosAndIsCompletedOnChange) {
    // With one entry saved, the rating's y and both digit offsets read as 0, so the digits stay at
    // x 358.
    NoteOffsetState& s = boot([] { prefs().comboOffset = {7}; });
    EXPECT_EQ(s.dumbTexts->members[1]->get_text(), "[7, 0]");
    EXPECT_DOUBLE_EQ(s.comboNums->x, 358);
    // D moves the digits right, which is entry 2. Writing it needs a longer list, and the result
    // has all four entries with the saved 7 kept.
    game.press(Key::D);
    EXPECT_EQ(offsets(), (std::vector<int>{7, 0, 1, 0}));
}

TEST_F(Calibration, TheStoredDelayShowsOnTheLineAndTheBar) {
    NoteOffsetState& s = boot([] { prefs().noteOffset = 25; });
    EXPECT_EQ(s.timeTxt->get_text(), "Current offset: 25 ms");
    EXPECT_EQ(prefs().noteOffset, 25);
    EXPECT_DOUBLE_EQ(s.barPercent, 25);
    // The bar's percent is the place within -500 to 500: (25 + 500) / 1000 is 52.5 percent, while
    // barPercent itself holds the delay in milliseconds.
    EXPECT_DOUBLE_EQ(s.timeBar->get_percent(), 52.5);
    EXPECT_EQ(s.timeBar->leftBar->get_color(), flixel::util::FlxColor(0xFF00FF00u));
    EXPECT_DOUBLE_EQ(s.timeBar->x, (FlxG::width - s.timeBar->get_width()) / 2);
}

TEST_F(Calibration, OpenedWithAPadShowsThePointerNearTheMiddleAndNoCursor) {
    // The hook runs after boot has chosen the keyboard, so the screen is created with the pad
    // already in use.
    NoteOffsetState& s = boot([] { backend::Controls::instance->controllerMode = true; });
    EXPECT_TRUE(s.controllerPointer->visible);
    EXPECT_FALSE(FlxG::mouse->visible());
    EXPECT_NEAR(s.controllerPointer->x, FlxG::width / 2.0, 25);
    EXPECT_NEAR(s.controllerPointer->y, FlxG::height / 2.0, 25);
    EXPECT_EQ(s.changeModeText->get_text(), "< COMBO OFFSET (PRESS START TO SWITCH) >");
}

TEST_F(Calibration, ComboKeysMoveTheOffsetsByTheStep) {
    struct Case {
        const char* name;
        bool padMode;
        std::vector<int> held; // modifiers, down for the whole case
        std::vector<int> keys; // pressed together in one frame (pad buttons in pad mode)
        std::vector<int> want;
    };
    // Arrows and d-pad move the rating; W, A, S, D and the right stick move the digits. The step
    // is 1, or 10 with shift or the left shoulder held. Keys pressed in the same frame all count,
    // so left and right give -1 + 1 = 0.
    const Case cases[] = {
        {"shift left", false, {Key::SHIFT}, {Key::LEFT}, {-10, 0, 0, 0}},
        {"left and right cancel", false, {}, {Key::LEFT, Key::RIGHT}, {0, 0, 0, 0}},
        {"w and up move both", false, {}, {Key::W, Key::UP}, {0, 1, 0, 1}},
        {"a, s and down", false, {}, {Key::A, Key::S, Key::DOWN}, {0, -1, -1, -1}},
        {"q is no combo key", false, {}, {Key::Q}, {0, 0, 0, 0}},
        {"pad ignores the keyboard keys", true, {}, {}, {0, 0, 0, 0}},
        {"dpad and right stick", true, {}, {Pad::DPAD_RIGHT, Pad::RIGHT_STICK_DIGITAL_LEFT}, {1, 0, -1, 0}},
        {"shoulder steps ten",
         true,
         {Pad::LEFT_SHOULDER},
         {Pad::DPAD_UP, Pad::RIGHT_STICK_DIGITAL_DOWN},
         {0, 10, 0, -10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NoteOffsetState& s = boot();
        game.step();
        if (c.padMode) {
            // X merely hands the screen over to the pad. It must not move anything itself, as the
            // expected offsets are counted from zero.
            game.padPress(Pad::X);
            ASSERT_TRUE(controls().controllerMode);
        }
        // The modifier goes down one frame before the keys, so it is already held when they are
        // pressed.
        for (int h : c.held)
            c.padMode ? game.padDown(h) : game.hold(h);
        game.step();
        if (c.padMode) {
            // Keyboard keys do nothing while the pad is in use.
            chord({Key::LEFT, Key::W});
            for (int b : c.keys)
                game.padDown(b);
            game.step();
            for (int b : c.keys)
                game.padUp(b);
            game.step();
        } else {
            chord(c.keys);
        }
        EXPECT_EQ(offsets(), c.want);
        // The picture and its line follow the offsets.
        EXPECT_DOUBLE_EQ(s.rating->x, 408 + c.want[0]);
        EXPECT_DOUBLE_EQ(s.comboNums->x, 358 + c.want[2]);
        double rx, ry, nx, ny;
        menutest::BundledGame::centre(*s.rating, rx, ry);
        menutest::BundledGame::centre(*s.comboNums, nx, ny);
        EXPECT_DOUBLE_EQ(ry, 300 - c.want[1]);
        EXPECT_DOUBLE_EQ(ny, 440 - c.want[3]);
        EXPECT_EQ(s.dumbTexts->members[1]->get_text(),
                  "[" + std::to_string(c.want[0]) + ", " + std::to_string(c.want[1]) + "]");
        // Modifiers are let go before the next case boots, so that they cannot carry over into it.
        for (int h : c.held)
            c.padMode ? game.padUp(h) : game.release(h);
        game.step();
    }
}

TEST_F(Calibration, ClickingTakesTheDigitsFirstAndDraggingFollowsThePointer) {
    // Digits lifted 140 px: their box overlaps the rating's.
    NoteOffsetState& s = boot([] { prefs().comboOffset = {0, 0, 0, 140}; });
    game.step();
    // An offset of 140 puts the digits' middle at 440 - 140 = 300, level with the rating's. x 450
    // lies to the right of both left edges, 408 and 358, so the click can hit either one and the
    // order of the checks decides.
    const double overlapX = 450, overlapY = 300;
    ASSERT_TRUE(s.rating->x <= overlapX && overlapX <= s.rating->x + s.rating->width);
    ASSERT_TRUE(s.comboNums->y <= overlapY && overlapY <= s.comboNums->y + s.comboNums->get_height());
    game.click(overlapX, overlapY);
    game.step();
    EXPECT_EQ(s.holdingObjectType, std::nullopt) << "released";

    game.moveMouse(overlapX, overlapY);
    game.mouseDown();
    // The grab is taken in this frame. The pointer moves only afterwards, so that the distance is
    // measured from the grab point.
    game.step();
    EXPECT_EQ(s.holdingObjectType, std::optional<bool>(true));
    game.moveMouse(overlapX - 12, overlapY + 7);
    game.step();
    // Moving 12 px left gives 0 - 12 = -12. Moving 7 px down lowers the y offset, 140 - 7 = 133.
    EXPECT_EQ(offsets(), (std::vector<int>{0, 0, -12, 133}));
    game.mouseUp();
    game.step();
    EXPECT_EQ(s.holdingObjectType, std::nullopt);

    // Outside both boxes nothing is held, and dragging changes nothing.
    game.moveMouse(1200, 650);
    game.mouseDown();
    game.step();
    EXPECT_EQ(s.holdingObjectType, std::nullopt);
    game.moveMouse(1100, 600);
    game.step();
    EXPECT_EQ(offsets(), (std::vector<int>{0, 0, -12, 133}));
    game.mouseUp();
    game.step();
}

TEST_F(Calibration, DraggingTheRatingMovesItsOffsetsPixelForPixel) {
    NoteOffsetState& s = boot([] { prefs().comboOffset = {5, 5, 0, 0}; });
    double x, y;
    menutest::BundledGame::centre(*s.rating, x, y);
    game.moveMouse(x, y);
    game.step();
    game.mouseDown();
    game.step();
    ASSERT_EQ(s.holdingObjectType, std::optional<bool>(false));
    game.moveMouse(x + 10, y + 5);
    game.step();
    // Two moves show that the distance is counted from the grab and not added up per frame: 5 + 30
    // = 35 and 5 - 20 = -15. Adding both moves would give 45 and -20.
    game.moveMouse(x + 30, y + 20);
    game.step();
    EXPECT_EQ(offsets(), (std::vector<int>{35, -15, 0, 0}));
    double nx, ny;
    menutest::BundledGame::centre(*s.rating, nx, ny);
    EXPECT_DOUBLE_EQ(nx, x + 30);
    EXPECT_DOUBLE_EQ(ny, y + 20);
    game.mouseUp();
    game.step();
    // Returning to the start with the button up must leave the offsets alone.
    game.moveMouse(x, y);
    game.step();
    EXPECT_EQ(offsets(), (std::vector<int>{35, -15, 0, 0})) << "released";

    // Reset clears the digits' offsets together with the rating's and lays the screen out again.
    game.press(Key::R);
    EXPECT_EQ(offsets(), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_DOUBLE_EQ(s.rating->x, 408);
    EXPECT_EQ(s.dumbTexts->members[1]->get_text(), "[0, 0]");
}

TEST_F(Calibration, OnAPadStartSwitchesModesAndAGrabsWhatThePointerIsOver) {
    NoteOffsetState& s = boot();
    game.padPress(Pad::X);
    ASSERT_TRUE(controls().controllerMode);
    double x, y;
    menutest::BundledGame::centre(*s.rating, x, y);
    // The pointer is put on the rating's middle by hand, so the later press of A has something to
    // grab without steering there first.
    s.controllerPointer->setPosition(x, y);

    game.padPress(Pad::START);
    EXPECT_FALSE(s.onComboMenu);
    EXPECT_EQ(s.holdingObjectType, std::nullopt) << "START is bound to accept but does not grab";
    game.padPress(Pad::START);
    EXPECT_TRUE(s.onComboMenu);
    EXPECT_EQ(s.holdingObjectType, std::nullopt);

    game.padDown(Pad::A);
    game.step();
    EXPECT_TRUE(s.onComboMenu) << "A alone does not switch";
    ASSERT_EQ(s.holdingObjectType, std::optional<bool>(false));

    // The left stick drags the pointer and the held rating with it.
    pad().setAxis(platform::GamepadAxis::LeftX, 0.6);
    // Ten frames at a tilt of 0.6 carry the pointer about 100 px, or 10 px a frame. The tolerance
    // of 1 covers fractions in the stick value and the frame time.
    game.frames(10);
    // An axis keeps its value until it is set again, so it must go back to 0 before the position
    // is read.
    pad().setAxis(platform::GamepadAxis::LeftX, 0);
    game.step();
    const double moved = s.controllerPointer->x - x;
    EXPECT_NEAR(moved, 100, 1);
    // The pointer moves by fractions of a pixel while offsets are whole numbers, so the distance
    // is rounded, with halves going up.
    EXPECT_EQ(offsets()[0], static_cast<int>(std::floor(moved + 0.5)));
    EXPECT_EQ(offsets()[1], 0);

    game.padUp(Pad::A);
    game.step();
    EXPECT_EQ(s.holdingObjectType, std::nullopt);

    // The pointer stays on the screen.
    pad().setAxis(platform::GamepadAxis::LeftY, -1);
    // A second at full tilt is more than enough to get from the rating's height to the top edge,
    // where the position must stop at exactly 0.
    game.run(1);
    pad().setAxis(platform::GamepadAxis::LeftY, 0);
    EXPECT_DOUBLE_EQ(s.controllerPointer->y, 0);
}

TEST_F(Calibration, AnObjectHeldIntoDelayModeIsStillDraggedBackInComboMode) {
    NoteOffsetState& s = boot();
    double x, y;
    menutest::BundledGame::centre(*s.rating, x, y);
    game.moveMouse(x, y);
    game.mouseDown();
    game.step();
    ASSERT_EQ(s.holdingObjectType, std::optional<bool>(false));
    game.press(Key::ENTER);
    ASSERT_FALSE(s.onComboMenu);
    // Delay mode does not handle the release, so the rating still counts as held although the
    // button is up.
    game.mouseUp(); // not seen in delay mode
    game.step();
    game.moveMouse(x + 40, y);
    game.step();
    EXPECT_EQ(offsets()[0], 0) << "delay mode does not drag";
    game.press(Key::ENTER);
    ASSERT_TRUE(s.onComboMenu);
    // The distance still runs from the original grab point: x + 25 gives 25, although the pointer
    // was at x + 40 in between.
    game.moveMouse(x + 25, y);
    game.step();
    EXPECT_EQ(offsets()[0], 25);
}

TEST_F(Calibration, TheModeLineNamesTheModeAndTheSwitchKeyOfTheDevice) {
    struct Case {
        std::function<void(test::Game&)> input;
        bool comboMode;
        bool pad;
        const char* line;
    };
    // One press of START both hands the screen to the pad and switches the mode, while X just
    // changes the device. The last row needs both steps, since it tests the way back from the pad.
    const Case cases[] = {
        {[](test::Game&) {}, true, false, "< COMBO OFFSET (PRESS ACCEPT TO SWITCH) >"},
        {[](test::Game& g) { g.press(Key::ENTER); }, false, false,
         "< NOTE/BEAT DELAY (PRESS ACCEPT TO SWITCH) >"},
        {[](test::Game& g) { g.padPress(Pad::X); }, true, true, "< COMBO OFFSET (PRESS START TO SWITCH) >"},
        {[](test::Game& g) { g.padPress(Pad::START); }, false, true,
         "< NOTE/BEAT DELAY (PRESS START TO SWITCH) >"},
        // Back on the keyboard: a click hands the screen back to the mouse.
        {[](test::Game& g) {
             g.padPress(Pad::X);
             // The click lands in the lower left corner, away from the rating and the digits, so
             // it changes the device without grabbing anything.
             g.click(5, 700);
         },
         true, false, "< COMBO OFFSET (PRESS ACCEPT TO SWITCH) >"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        NoteOffsetState& s = boot();
        c.input(game);
        game.step();
        EXPECT_EQ(s.onComboMenu, c.comboMode);
        EXPECT_EQ(controls().controllerMode, c.pad);
        EXPECT_EQ(s.changeModeText->get_text(), c.line);
        // Combo mode shows one pointing device, the cursor for the mouse or the pointer for the
        // pad. Delay mode has nothing to drag and shows neither.
        EXPECT_EQ(FlxG::mouse->visible(), c.comboMode && !c.pad);
        EXPECT_EQ(s.controllerPointer->visible, c.comboMode && c.pad);
        EXPECT_EQ(s.rating->visible, c.comboMode);
        EXPECT_EQ(s.timeBar->visible, !c.comboMode);
        EXPECT_EQ(s.timeTxt->visible, !c.comboMode);
        EXPECT_EQ(s.beatText->visible, !c.comboMode);
    }
}

TEST_F(Calibration, TheDelayLineShowsTheFloorWhileTheStoreRounds) {
    NoteOffsetState& s = boot();
    struct Case {
        double bar;
        const char* shown;
        int stored;
    };
    // The text takes the floor and the store rounds with halves going up. So 12.6 shows 12 and
    // stores 13, -12.4 shows -13 and stores -12, and -0.5 shows -1 but stores 0.
    for (const Case& c :
         {Case{12.6, "Current offset: 12 ms", 13}, Case{-12.4, "Current offset: -13 ms", -12},
          Case{-0.5, "Current offset: -1 ms", 0}, Case{499.5, "Current offset: 499 ms", 500}}) {
        s.barPercent = c.bar;
        s.updateNoteDelay();
        EXPECT_EQ(s.timeTxt->get_text(), c.shown) << c.bar;
        EXPECT_EQ(prefs().noteOffset, c.stored) << c.bar;
    }
}

TEST_F(Calibration, DelayPressesStepFromTheStoredValueWithinTheBounds) {
    struct Case {
        double bar;
        int key;
        int want;
    };
    // A press starts from the stored whole number and not from the bar. With the bar at 12.6 the
    // store holds 13, so left gives 12 and right gives 14. At 500 and -500 a press outwards
    // changes nothing.
    const Case cases[] = {
        {12.6, Key::LEFT, 12}, // stored 13, one lower
        {12.6, Key::RIGHT, 14},  {500, Key::RIGHT, 500},
        {-500, Key::LEFT, -500}, {0, Key::D, 1}, // the second binding of ui_right
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bar);
        NoteOffsetState& s = boot();
        game.press(Key::ENTER);
        ASSERT_FALSE(s.onComboMenu);
        s.barPercent = c.bar;
        s.updateNoteDelay();
        game.press(c.key);
        EXPECT_EQ(prefs().noteOffset, c.want);
        // The text tells the two starting points apart. Stepping from the bar would give 12.6 - 1
        // = 11.6, which also stores as 12 but would show 11.
        EXPECT_EQ(s.timeTxt->get_text(), "Current offset: " + std::to_string(c.want) + " ms");
        // D moves the digits in combo mode and the delay here, so the same key must not do both.
        EXPECT_EQ(offsets(), (std::vector<int>{0, 0, 0, 0})) << "combo keys are off in delay mode";
    }
}

TEST_F(Calibration, HoldingADelayKeyRunsAfterHalfASecond) {
    struct Case {
        const char* name;
        int key;
        int modifierKey;
        int modifierButton;
        int perSecond;
    };
    // The speed is in milliseconds of delay per second of holding. In the last row a pad button
    // speeds up a keyboard key, so the modifier counts whichever device it comes from.
    const Case cases[] = {
        {"right", Key::RIGHT, Key::NONE, Pad::NONE, 100},
        {"left", Key::LEFT, Key::NONE, Pad::NONE, -100},
        {"shift", Key::RIGHT, Key::SHIFT, Pad::NONE, 300},
        {"left shoulder", Key::RIGHT, Key::NONE, Pad::LEFT_SHOULDER, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NoteOffsetState& s = boot();
        game.press(Key::ENTER);
        if (c.modifierKey != Key::NONE) game.hold(c.modifierKey);
        if (c.modifierButton != Pad::NONE) game.padDown(c.modifierButton);
        game.step();
        const int sign = c.perSecond > 0 ? 1 : -1;
        game.hold(c.key);
        game.step();
        // A modifier does not enlarge the first step: it is 1 with shift as well.
        EXPECT_EQ(prefs().noteOffset, sign) << "one step on the press";
        // Together with the press this makes 29 frames, just short of half a second at 60 frames a
        // second.
        game.frames(28);
        EXPECT_EQ(prefs().noteOffset, sign) << "nothing more in the first half second";
        // The key has now been down for 90 frames, or 1.5 seconds, of which about one second ran.
        // Plain right ends near 1 + 100 = 101, with shift near 1 + 300 = 301; the 4 percent allows
        // for the frame in which running begins.
        game.frames(61);
        EXPECT_NEAR(s.barPercent, sign + c.perSecond, std::abs(c.perSecond) * 0.04);
        game.release(c.key);
        game.step();
        // The timer goes back to zero on release, so the next hold has to wait its half second
        // again.
        EXPECT_DOUBLE_EQ(s.holdTime, 0);
        const double kept = s.barPercent;
        game.frames(10);
        EXPECT_DOUBLE_EQ(s.barPercent, kept);
        if (c.modifierKey != Key::NONE) game.release(c.modifierKey);
        if (c.modifierButton != Pad::NONE) game.padUp(c.modifierButton);
    }
}

TEST_F(Calibration, HoldingAtTheBoundStaysThereAndResetGoesToZero) {
    NoteOffsetState& s = boot([] { prefs().noteOffset = 499; });
    game.press(Key::ENTER);
    game.hold(Key::RIGHT);
    // The first step already reaches 500, so the remaining time presses against the bound.
    game.run(1.5);
    EXPECT_DOUBLE_EQ(s.barPercent, 500);
    EXPECT_EQ(prefs().noteOffset, 500);
    game.release(Key::RIGHT);
    game.step();
    game.press(Key::R);
    EXPECT_DOUBLE_EQ(s.barPercent, 0);
    EXPECT_EQ(prefs().noteOffset, 0);
    EXPECT_EQ(s.timeTxt->get_text(), "Current offset: 0 ms");
}

TEST_F(Calibration, BeatsFollowTheTrackMinusTheDelay) {
    for (int delay : {0, 100}) {
        SCOPED_TRACE(delay);
        NoteOffsetState& s = boot([delay] { prefs().noteOffset = delay; });
        int hits = 0, lastSeen = -1;
        while (FlxG::sound->music->get_time() < 2500) {
            game.step();
            // Read after the step, so that the beat is worked out from the same track time the
            // screen has just used.
            const double t = FlxG::sound->music->get_time();
            // The conductor holds the plain track time. The delay is taken off only when the beat
            // is worked out.
            EXPECT_DOUBLE_EQ(backend::Conductor::songPosition, t);
            const int beat = static_cast<int>(std::floor((t - delay) / kBeatMs));
            // Beat 0 is not answered, so the field stays at -1 until beat 1. With a delay of 100
            // that comes at 468.75 + 100 = 568.75 ms.
            EXPECT_EQ(s.lastBeatHit, beat >= 1 ? beat : -1) << "at " << t << " ms";
            if (s.lastBeatHit != lastSeen) hits++;
            lastSeen = s.lastBeatHit;
        }
        // Both delays give 5: 2500 / 468.75 is 5.33 and 2400 / 468.75 is 5.12. The sixth beat is
        // over 300 ms away, so the frame that passes 2500 cannot add one.
        EXPECT_EQ(hits, static_cast<int>(std::floor((2500 - delay) / kBeatMs)));
    }
}

TEST_F(Calibration, EvenBeatsDanceAndEveryFourthFromTwoZoomsAndPops) {
    NoteOffsetState& s = boot();
    game.press(Key::ENTER); // delay mode, where the pops are seen
    std::vector<int> pops;
    int lastBeat = s.lastBeatHit;
    bool gfDanced = s.gf->danced;
    double popAt = -1;
    // Past the end of the 15 s track, so it loops once.
    while (pops.size() < 9 && game.clock().nowMs() < 20000) {
        game.step();
        if (s.lastBeatHit != lastBeat) {
            const int beat = s.lastBeatHit;
            // gf must flip her dance side on even beats and keep it on odd ones, so the equality
            // checks both at once.
            EXPECT_EQ(s.gf->danced != gfDanced, beat % 2 == 0) << "beat " << beat;
            if (beat % 2 == 0) {
                EXPECT_EQ(s.boyfriend->animation()->curAnim->name, "idle");
                EXPECT_EQ(s.boyfriend->animation()->curAnim->get_curFrame(), 0);
            }
            // Beats 2, 6, 10 and so on leave 2 when divided by 4.
            if (beat % 4 == 2) {
                pops.push_back(beat);
                EXPECT_DOUBLE_EQ(FlxG::camera->zoom(), 1.15);
                EXPECT_DOUBLE_EQ(s.beatText->get_alpha(), 1);
                // The text is thrown upwards from y 320. It is read in the frame of the beat, when
                // the downward pull of 250 has hardly slowed it, hence the small tolerance.
                EXPECT_NEAR(s.beatText->y, 320, 3);
                EXPECT_LT(s.beatText->velocity->y, -140);
                popAt = game.clock().nowMs();
            }
            lastBeat = beat;
            gfDanced = s.gf->danced;
        }
        // Half a second after a pop: easing out, mostly back; a second after: back to rest.
        if (popAt >= 0 && std::abs(game.clock().nowMs() - popAt - 500) < 8) {
            // An even run from 1.15 to 1 would stand at 1.075 halfway, so a lower zoom shows that
            // it moves fast at first. The text does the opposite and keeps more than half of its
            // alpha at this point.
            EXPECT_GT(FlxG::camera->zoom(), 1.0);
            EXPECT_LT(FlxG::camera->zoom(), 1.075);
            EXPECT_GT(s.beatText->get_alpha(), 0.5);
            EXPECT_LT(s.beatText->get_alpha(), 1);
        }
    }
    // The track holds 15000 / 468.75 = 32 beats, numbered 0 to 31. After 30 the loop starts again
    // at 0, and the next pop is beat 2. The count going backwards must not stop the answers.
    EXPECT_EQ(pops, (std::vector<int>{2, 6, 10, 14, 18, 22, 26, 30, 2}));
    EXPECT_NE(s.zoomTween, nullptr);
    // The last pop has just happened, so its tweens need the full second. The next pop is four
    // beats or 1875 ms away and cannot disturb the rest state.
    game.run(1.05);
    EXPECT_DOUBLE_EQ(FlxG::camera->zoom(), 1.0);
    EXPECT_DOUBLE_EQ(s.beatText->get_alpha(), 0);
    EXPECT_EQ(s.zoomTween, nullptr);
    EXPECT_EQ(s.beatTween, nullptr);
}

TEST_F(Calibration, TheSameBeatIsAnsweredOnce) {
    NoteOffsetState& s = boot();
    // Beat 2 is both even and a pop beat, so a second answer would show in the dance as well as in
    // the text.
    while (s.lastBeatHit != 2)
        game.step();
    const bool danced = s.gf->danced;
    // An alpha of 0.3 serves as a marker, because a pop would set it to 1. No step follows, so a
    // tween cannot change it either.
    s.beatText->set_alpha(0.3);
    s.beatHit();
    EXPECT_EQ(s.gf->danced, danced);
    EXPECT_DOUBLE_EQ(s.beatText->get_alpha(), 0.3);
}

TEST_F(Calibration, LeavingPlaysTheMusicOfTheWayInAndFadesOnTheTopCamera) {
    struct Case {
        bool fromSong;
        const char* pauseMusic;
        const char* music;
        double volume;
    };
    // Coming from the hub, the menu track returns whatever the pause music is. Coming from a song,
    // the chosen pause music plays under its lower-case key, while None leaves the click track
    // running at volume 0.
    const Case cases[] = {
        {false, "Quellory", "jumblyMenu", 1},
        {true, "None", "offsetSong", 0},
        {true, "Quellory", "quellory", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.music);
        NoteOffsetState& s = boot([&] {
            options::OptionsState::onPlayState = c.fromSong;
            prefs().pauseMusic = c.pauseMusic;
        });
        game.run(0.8); // the fade-in
        // The fade-in is a substate of its own. It has to be gone, or the check after leaving
        // could find it in place of the fade-out.
        ASSERT_EQ(s.subState(), nullptr);
        game.press(Key::ESCAPE);
        EXPECT_TRUE(musicIs(c.music));
        EXPECT_TRUE(FlxG::sound->music->get_playing());
        EXPECT_DOUBLE_EQ(FlxG::sound->music->get_volume(), c.volume);
        EXPECT_FALSE(FlxG::mouse->visible());
        // The screen stops updating under the fade, so it takes no more input on the way out.
        EXPECT_FALSE(s.persistentUpdate);
        game.step();
        // The fade is looked up one step after the key press, and the cast gives null if another
        // substate or none is open.
        auto* fade = dynamic_cast<backend::CustomFadeTransition*>(s.subState());
        ASSERT_NE(fade, nullptr);
        EXPECT_EQ(fade->transBlack->getCameras(), flixel::FlxBasic::CameraList{s.camOther});
        game.run(1);
        EXPECT_TRUE(game.stateIs<options::OptionsState>());
    }
}

TEST(CalibrationRoad, OffsetsSetFromTheHubAreSavedAndKeptAcrossARestart) {
    menutest::BundledGame bundled;
    test::Game& game = bundled.game;
    flixel::util::FlxSave::mainSave()->bind("marvik", backend::CoolUtil::getSavePath());
    game.boot<options::OptionsState>();
    game.run(0.8);
    // The selection is static and may start anywhere, so the test walks to entry 2 and does not
    // count presses.
    while (options::OptionsState::curSelected != 2)
        game.press(Key::DOWN);
    game.press(Key::ENTER);
    game.run(1);
    ASSERT_TRUE(game.stateIs<NoteOffsetState>());

    // Shift is held for the first press alone: up adds 10 to the rating's y, then D adds 1 to the
    // digits' x.
    game.hold(Key::SHIFT);
    game.press(Key::UP);
    game.release(Key::SHIFT);
    game.press(Key::D);
    game.press(Key::ENTER);
    for (int i = 0; i < 7; ++i)
        game.press(Key::LEFT);
    EXPECT_EQ(prefs().noteOffset, -7);
    game.press(Key::ESCAPE);
    game.run(1.5);
    ASSERT_TRUE(game.stateIs<options::OptionsState>());
    // Read from the save object and not from the preferences, which would hold the new values even
    // if nothing had been saved.
    const core::Value saved = flixel::util::FlxSave::mainSave()->data;
    EXPECT_EQ(saved.get("noteOffset").toInt(), -7);
    const core::Value combo = saved.get("comboOffset");
    ASSERT_EQ(combo.length(), 4);
    EXPECT_EQ(combo.at(1).toInt(), 10);
    EXPECT_EQ(combo.at(2).toInt(), 1);

    game.restart([] { return core::Ref<flixel::FlxState>(core::make<states::TitleState>()); });
    // The controls are a static instance that the test sets up again by hand after the restart,
    // before the first step reads input.
    backend::Controls::instance = core::make<backend::Controls>();
    EXPECT_EQ(prefs().noteOffset, 0) << "the defaults until the title screen loads the save";
    // The title screen loads the save in its first step, which turns the defaults checked above
    // into the stored values.
    game.step();
    EXPECT_EQ(prefs().noteOffset, -7);
    EXPECT_EQ(prefs().comboOffset, (std::vector<int>{0, 10, 1, 0}));
}

TEST(CalibrationWithoutItsContent, RunsAndLeavesWithTheTrackPicturesAndCharactersMissing) {
    // The list takes away one file of each kind the screen uses: the track, rating, digit, bar and
    // stage pictures, and a character.
    menutest::BundledGame bundled({"assets/shared/music/offsetSong.ogg", "assets/shared/images/sick.png",
                                   "assets/shared/images/num0.png", "assets/shared/images/healthBar.png",
                                   "assets/shared/characters/gf.json", "assets/shared/images/stageback.png"});
    test::Game& game = bundled.game;
    NoteOffsetState& s = game.boot<NoteOffsetState>();
    game.press(Key::D);
    game.press(Key::ENTER);
    game.hold(Key::RIGHT);
    // Half a second of waiting and half a second of running lift the delay well past the single
    // step of the press, so a value above 1 proves that holding works without the bar's picture.
    game.run(1);
    game.release(Key::RIGHT);
    EXPECT_EQ(offsets()[2], 1);
    EXPECT_GT(prefs().noteOffset, 1);
    // Beats come from the track's time, so without a track the field keeps its starting value.
    EXPECT_EQ(s.lastBeatHit, -1) << "no track, no beats";
    game.press(Key::ESCAPE);
    game.run(1);
    EXPECT_TRUE(game.stateIs<options::OptionsState>());
}

} // namespace
