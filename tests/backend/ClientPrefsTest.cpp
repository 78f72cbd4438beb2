/*
 * Exercises the preference record, its named and typed field access, and the loading, saving and
 * resetting of preferences and key bindings. Values travel from a bound save through `loadPrefs`
 * into the static `ClientPrefs::data`, and on to the frame rate, sound and overlay settings;
 * `saveSettings` takes them back. Bindings use a separate save from the preferences. Tests that
 * need stored preferences bind the main save first, and several put static pointers back
 * themselves because those would outlive the objects they refer to.
 */
#include "BackendTestSupport.hpp"

#include "Main.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/CoolUtil.hpp"
#include "backend/FrameworkAccess.hpp"
#include "core/FileSystem.hpp"
#include "core/Reflect.hpp"
#include "core/Trace.hpp"
#include "debug/FPSCounter.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/input/keyboard/FlxKeyboard.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/util/FlxSave.hpp"
#include "platform/App.hpp"
#include "platform/KeyCodes.hpp"
#include "platform/window/DisplayInfo.hpp"
#include "states/TitleState.hpp"

using backend::ClientPrefs;
using backend::FrameworkAccess;
using backend::SaveVariables;
using backendtest::BackendTest;
namespace Key = platform::Key;

namespace {

// Adds helpers for the two saves to the temporary content tree of the base fixture.
class Prefs : public BackendTest {
  protected:
    // The main save bound as the title screen binds it.
    flixel::util::FlxSave& bindMain() {
        // Binds the shared save and not a local one, so what a test writes into `data` is what
        // `loadPrefs` reads, without a flush.
        FrameworkAccess::mainSave().bind("marvik", backend::CoolUtil::getSavePath());
        return FrameworkAccess::mainSave();
    }
    // Writes the bindings to disk through a short-lived save, because loading opens them by name
    // and never sees this object. The ASSERT leaves just this helper, so a caller would carry on
    // after a failed flush.
    void storeControls(const core::Value& keyboard) {
        flixel::util::FlxSave controls;
        controls.bind("controls_v3", backend::CoolUtil::getSavePath());
        controls.data.set("keyboard", keyboard);
        ASSERT_TRUE(controls.flush());
        controls.destroy();
    }
};

} // namespace

TEST_F(Prefs, RecordListsItsFortyTwoFieldsInOrderWithTheirDefaults) {
    const auto& names = SaveVariables::fieldNames();
    // Stops the test on a wrong count, since the fixed indexes below would otherwise read the
    // wrong entry or run past the end.
    ASSERT_EQ(names.size(), 42u);
    EXPECT_EQ(names.front(), "downScroll");
    EXPECT_EQ(names[9], "noteSkin");
    EXPECT_EQ(names[15], "framerate");
    EXPECT_EQ(names[33], "gameplaySettings");
    EXPECT_EQ(names.back(), "discordRPC");

    SaveVariables prefs;
    struct Case {
        const char* name;
        core::Value value;
    } cases[] = {
        {"creditsOn", true},          {"noteSkin", "Default"},    {"splashSkin", "VELM"},
        {"splashAlpha", 0.6},         {"cacheOnGPU", false},      {"framerate", 60},
        {"timeBarType", "Time Left"}, {"pauseMusic", "Quellory"}, {"healthBarAlpha", 1.0},
        {"sickWindow", 45},           {"goodWindow", 90},         {"badWindow", 135},
        {"safeFrames", 10.0},         {"discordRPC", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(prefs.getField(c.name), c.value) << c.name;

    ASSERT_EQ(prefs.arrowRGB.size(), 4u);
    // Colours are kept as signed integers, and with a full alpha byte they are negative. The cast
    // lets them be compared with the unsigned literal.
    EXPECT_EQ(static_cast<std::uint32_t>(prefs.arrowRGB[0][0]), 0xFFC24B99u);
    EXPECT_EQ(static_cast<std::uint32_t>(prefs.arrowRGBPixel[3][2]), 0xFF6C0000u);
    // The order of the keys is checked as well as their presence.
    EXPECT_EQ(prefs.gameplaySettings.keys(),
              (std::vector<std::string>{"scrollspeed", "scrolltype", "songspeed", "healthgain", "healthloss",
                                        "instakill", "practice", "botplay", "opponentplay"}));
    EXPECT_EQ(prefs.gameplaySettings.get("scrolltype"), core::Value("multiplicative"));
}

TEST_F(Prefs, FieldsSetByNameAreConvertedToTheirType) {
    SaveVariables prefs;
    EXPECT_TRUE(prefs.setField("framerate", 144));
    EXPECT_EQ(prefs.framerate, 144);
    // Fractions are cut off, not rounded: 75.9 is stored as 75.
    EXPECT_TRUE(prefs.setField("framerate", 75.9));
    EXPECT_EQ(prefs.framerate, 75);
    EXPECT_TRUE(prefs.setField("downScroll", 1));
    EXPECT_TRUE(prefs.downScroll);
    EXPECT_TRUE(prefs.setField("middleScroll", "true"));
    EXPECT_TRUE(prefs.middleScroll);
    EXPECT_TRUE(prefs.setField("splashAlpha", 1));
    // The integer 1 has to become a float here, so the field keeps its type whatever number was
    // assigned.
    EXPECT_TRUE(prefs.getField("splashAlpha").isFloat());
    EXPECT_TRUE(prefs.setField("noteSkin", 5));
    EXPECT_EQ(prefs.noteSkin, "5");
    // Elements are converted one by one, so the 2.0 in the list becomes the integer 2.
    EXPECT_TRUE(prefs.setField("comboOffset", core::Value::array({1, 2.0, 3, 4})));
    EXPECT_EQ(prefs.comboOffset, (std::vector<int>{1, 2, 3, 4}));

    // What cannot become the field's type leaves it alone, with a trace line.
    core::LogCapture log;
    // Each rejected call returns false. The three causes are a value that cannot be converted, an
    // unknown name, and a list of the wrong shape.
    EXPECT_FALSE(prefs.setField("arrowRGB", "red"));
    EXPECT_FALSE(prefs.setField("framerate", "fast"));
    EXPECT_FALSE(prefs.setField("noSuchPreference", 1));
    // Lists too short for their readers (four offsets, four lanes of three colours).
    EXPECT_FALSE(prefs.setField("comboOffset", core::Value::array({1, 2})));
    // One lane where four are needed; the next call has four lanes but a single colour in each.
    EXPECT_FALSE(prefs.setField("arrowRGB", core::Value::array({core::Value::array({1, 2, 3})})));
    EXPECT_FALSE(prefs.setField("arrowRGBPixel", core::Value::array({core::Value::array({1}), core::Value::array({2}),
                                                                     core::Value::array({3}), core::Value::array({4})})));
    // Still the 75 from the earlier successful call and not the default 60, so a refused value
    // neither changes nor resets the field.
    EXPECT_EQ(prefs.framerate, 75);
    EXPECT_EQ(prefs.comboOffset, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(static_cast<std::uint32_t>(prefs.arrowRGB[0][0]), 0xFFC24B99u);
    EXPECT_EQ(prefs.arrowRGBPixel[0].size(), 3u);
    EXPECT_TRUE(log.contains("arrowRGB"));

    // Scripts go through reflection and get the same conversions.
    core::Value self(core::make<SaveVariables>());
    core::Reflect::setProperty(self, "framerate", 120.0);
    core::Reflect::setProperty(self, "downScroll", 1);
    EXPECT_EQ(core::Reflect::getProperty(self, "framerate"), core::Value(120));
    EXPECT_EQ(core::Reflect::getProperty(self, "downScroll"), core::Value(true));
    EXPECT_EQ(core::Reflect::getProperty(self, "splashSkin"), core::Value("VELM"));

    // A record built from some fields by name keeps the defaults of the others.
    core::Value made = core::Type::createInstance(core::Type::resolveClass("backend.SaveVariables"),
                                                  std::vector<core::Value>{core::Value::object({{"framerate", 90}})});
    EXPECT_EQ(core::Reflect::getProperty(made, "framerate"), core::Value(90));
    EXPECT_EQ(core::Reflect::getProperty(made, "noteSkin"), core::Value("Default"));
}

// Each record owns its nested lists and maps. If a copy shared them, changing a colour or a
// gameplay option would also change the defaults that later fallbacks depend on.
TEST_F(Prefs, DataAndDefaultsShareNoListOrMap) {
    ClientPrefs::data->arrowRGB[0][0] = 0;
    ClientPrefs::data->gameplaySettings.set("botplay", true);
    EXPECT_EQ(static_cast<std::uint32_t>(ClientPrefs::defaultData->arrowRGB[0][0]), 0xFFC24B99u);
    EXPECT_EQ(ClientPrefs::defaultData->gameplaySettings.get("botplay"), core::Value(false));

    auto copy = ClientPrefs::data->copy();
    copy->gameplaySettings.set("practice", true);
    EXPECT_EQ(ClientPrefs::data->gameplaySettings.get("practice"), core::Value(false));
}

TEST_F(Prefs, FirstStartTakesTheFrameRateFromTheDisplayWithinLimits) {
    auto app = platform::App::create({});
    ASSERT_TRUE(app);
    auto display = std::make_unique<platform::FixedDisplayInfo>();
    // Kept before ownership moves to the app, so that the test can still change the reported rate.
    platform::FixedDisplayInfo* rate = display.get();
    app->setDisplayInfo(std::move(display));
    struct Case {
        int display;
        // With no stored rate, the display's rate is limited to 60 through 240: 30 is raised to
        // 60, and 360 is lowered to 240.
        int expected;
    } cases[] = {{144, 144}, {30, 60}, {360, 240}, {60, 60}};
    for (const auto& c : cases) {
        // Resets the preferences so that the rate chosen for one row does not carry into the next.
        ClientPrefs::resetForTests();
        rate->setRefreshRate(c.display);
        ClientPrefs::loadPrefs();
        EXPECT_EQ(ClientPrefs::data->framerate, c.expected) << c.display;
        EXPECT_EQ(flixel::FlxG::updateFramerate(), c.expected);
        EXPECT_EQ(flixel::FlxG::drawFramerate(), c.expected);
    }

    // A stored rate takes precedence, so the 144 Hz display no longer matters.
    bindMain().data.set("framerate", 75);
    rate->setRefreshRate(144);
    ClientPrefs::loadPrefs();
    EXPECT_EQ(ClientPrefs::data->framerate, 75);
}

// The order of the two setters depends on the direction. Going from 240 to 60, drawing drops
// first; going from 60 to 240, updating rises first. Reversing either order would leave a moment
// with drawing at 240 and updating at 60.
TEST_F(Prefs, DrawingRateNeverPassesTheUpdateRateWhileTheRateChanges) {
    bindMain().data.set("framerate", 60);
    flixel::FlxG::setUpdateFramerate(240);
    flixel::FlxG::setDrawFramerate(240);
    ClientPrefs::loadPrefs();
    EXPECT_EQ(FrameworkAccess::framerateCalls, (std::vector<std::string>{"draw 60", "update 60"}));

    // Leaves just the calls of the second load to compare.
    FrameworkAccess::framerateCalls.clear();
    FrameworkAccess::mainSave().data.set("framerate", 240);
    ClientPrefs::loadPrefs();
    EXPECT_EQ(FrameworkAccess::framerateCalls, (std::vector<std::string>{"update 240", "draw 240"}));
}

TEST_F(Prefs, LoadingAppliesTheOverlayAndAutoPauseSwitches) {
    auto& save = bindMain();
    save.data.set("showFPS", false);
    save.data.set("autoPause", false);
    // The overlay has to exist before loading, because the load sets its visibility directly.
    Main::fpsVar = core::make<debug::FPSCounter>();
    ClientPrefs::loadPrefs();
    EXPECT_FALSE(Main::fpsVar->visible);
    EXPECT_FALSE(flixel::FlxG::autoPause);
    // The pointer is static, so clearing it keeps the overlay from reaching later tests.
    Main::fpsVar = nullptr;
}

// Stored entries are laid over the nine defaults: `botplay` is replaced, `songspeed` keeps 1.0,
// and the unknown `extra` is added, giving ten. Replacing the whole map would lose options missing
// from an older save.
TEST_F(Prefs, StoredGameplayMapMergesIntoTheDefaults) {
    core::Value stored = core::Value::object({{"botplay", true}, {"extra", 3}});
    bindMain().data.set("gameplaySettings", stored);
    ClientPrefs::loadPrefs();
    const core::Value& map = ClientPrefs::data->gameplaySettings;
    EXPECT_EQ(map.length(), 10);
    EXPECT_EQ(map.get("botplay"), core::Value(true));
    EXPECT_EQ(map.get("songspeed"), core::Value(1.0));
    EXPECT_EQ(map.get("extra"), core::Value(3));
}

// Covers both outcomes: "true", 12.0 and the boolean volumes convert, while "purple" and the
// number 5 cannot become a colour list or a map, so the defaults remain and the log names the
// field.
TEST_F(Prefs, WrongTypedStoredValuesAreConvertedOrIgnored) {
    auto& save = bindMain();
    save.data.set("downScroll", "true");
    save.data.set("noteOffset", 12.0);
    save.data.set("hitsoundVolume", true);
    save.data.set("arrowRGB", "purple");
    save.data.set("gameplaySettings", 5);
    save.data.set("volume", true);
    save.data.set("mute", 1);
    core::LogCapture log;
    ClientPrefs::loadPrefs();
    EXPECT_TRUE(ClientPrefs::data->downScroll);
    EXPECT_EQ(ClientPrefs::data->noteOffset, 12);
    EXPECT_DOUBLE_EQ(ClientPrefs::data->hitsoundVolume, 1.0);
    EXPECT_EQ(static_cast<std::uint32_t>(ClientPrefs::data->arrowRGB[0][0]), 0xFFC24B99u);
    EXPECT_EQ(ClientPrefs::data->gameplaySettings.length(), 9);
    // Volume and mute are applied to the sound system, where true counts as 1.0 and 1 as muted.
    EXPECT_DOUBLE_EQ(FrameworkAccess::soundVolume, 1.0);
    EXPECT_TRUE(FrameworkAccess::soundMuted);
    EXPECT_TRUE(log.contains("arrowRGB"));
    EXPECT_TRUE(log.contains("gameplaySettings"));
}

// Loading goes action by action, so one bad entry does not discard the others. The unknown action
// is dropped, `ui_up` keeps its default because a bare string is not a list, and the name "ENTER"
// inside a list is turned into its key code.
TEST_F(Prefs, StoredBindingsReplaceOnlyKnownActions) {
    storeControls(core::Value::object({
        {"note_up", core::Value::array({int(Key::I), int(Key::UP)})},
        {"not_an_action", core::Value::array({int(Key::Q)})},
        {"ui_up", "W"},
        {"accept", core::Value::array({int(Key::SPACE), "ENTER"})},
    }));
    core::LogCapture log;
    ClientPrefs::loadPrefs();
    EXPECT_EQ(*ClientPrefs::keyBinds.get("note_up"), (std::vector<int>{Key::I, Key::UP}));
    EXPECT_FALSE(ClientPrefs::keyBinds.exists("not_an_action"));
    EXPECT_EQ(*ClientPrefs::keyBinds.get("ui_up"), (std::vector<int>{Key::W, Key::UP}));
    EXPECT_EQ(*ClientPrefs::keyBinds.get("accept"), (std::vector<int>{Key::SPACE, Key::ENTER}));
    EXPECT_TRUE(log.contains("ui_up"));

    flixel::util::FlxSave controls;
    controls.bind("controls_v3", backend::CoolUtil::getSavePath());
    // Here the whole stored value has the wrong shape, a list instead of a map, and the load
    // reports it and carries on.
    controls.data.set("keyboard", core::Value::array({1, 2}));
    ASSERT_TRUE(controls.flush());
    controls.destroy();
    ClientPrefs::loadPrefs();
    EXPECT_TRUE(log.contains("not a map"));
}

TEST_F(Prefs, SaveSettingsRoundTripsPreferencesAndBindings) {
    bindMain();
    ClientPrefs::data->downScroll = true;
    ClientPrefs::data->noteSkin = "Future";
    ClientPrefs::data->framerate = 144;
    // This value fits a signed integer, so no cast is needed when it is compared after loading.
    ClientPrefs::data->arrowRGB[1][2] = 0x11223344;
    ClientPrefs::data->gameplaySettings.set("scrollspeed", 2.5);
    ClientPrefs::keyBinds.set("note_left", {Key::J, Key::LEFT});
    core::LogCapture log;
    ASSERT_TRUE(ClientPrefs::saveSettings());
    EXPECT_TRUE(log.contains("Settings saved!"));

    // Clears the values in memory and binds the main save again, so the checks below can succeed
    // only with what was written to disk.
    ClientPrefs::resetForTests();
    FrameworkAccess::mainSave().bind("marvik", backend::CoolUtil::getSavePath());
    ClientPrefs::loadPrefs();
    EXPECT_TRUE(ClientPrefs::data->downScroll);
    EXPECT_EQ(ClientPrefs::data->noteSkin, "Future");
    EXPECT_EQ(ClientPrefs::data->framerate, 144);
    EXPECT_EQ(ClientPrefs::data->arrowRGB[1][2], 0x11223344);
    EXPECT_EQ(ClientPrefs::data->gameplaySettings.get("scrollspeed"), core::Value(2.5));
    EXPECT_EQ(*ClientPrefs::keyBinds.get("note_left"), (std::vector<int>{Key::J, Key::LEFT}));
}

// The story's end writes these flags to the save alone; a later settings save keeps them.
TEST_F(Prefs, SaveSettingsKeepsTheStoryFlagsTheSaveAlreadyHolds) {
    // The save and the record disagree on purpose: the save holds true, the record false. Copying
    // the record over it unconditionally would erase story progress.
    flixel::util::FlxSave& main = bindMain();
    for (const char* flag : {"showedENDDEMO", "toskPass"}) {
        SCOPED_TRACE(flag);
        main.data.set(flag, true);
        // Confirms that the record really is false; otherwise the flag would survive even a plain
        // overwrite.
        ASSERT_FALSE(ClientPrefs::data->getField(flag).truthy());
        ASSERT_TRUE(ClientPrefs::saveSettings());
        EXPECT_TRUE(main.data.get(flag).truthy());
    }
    // A flag the save does not hold yet is written from the record, as every other field.
    main.data.set("toskPass", core::Value());
    // The save's flag was just set to null, which counts as not held, so this true is written.
    ClientPrefs::data->toskPass = true;
    ASSERT_TRUE(ClientPrefs::saveSettings());
    EXPECT_TRUE(main.data.get("toskPass").truthy());
}

TEST_F(Prefs, SaveSettingsReportsAFailedFlushInsteadOfSuccess) {
    core::LogCapture log;
    // The main save was never bound: nothing can be written there.
    EXPECT_FALSE(ClientPrefs::saveSettings());
    // The absence of the success line matters as much as the return value, since both report the
    // result.
    EXPECT_FALSE(log.contains("Settings saved!"));
    EXPECT_TRUE(log.contains("could not be saved"));

    bindMain();
    log.clear();
    // The save is bound now, so the failure comes from the file write. The switch is global and
    // has to be turned off again before other saves run.
    core::FileSystem::simulateFailureBeforeRename(true);
    EXPECT_FALSE(ClientPrefs::saveSettings());
    core::FileSystem::simulateFailureBeforeRename(false);
    EXPECT_FALSE(log.contains("Settings saved!"));
}

TEST_F(Prefs, ResetKeysRestoresCopiesOfTheDefaults) {
    // Scripts take the snapshot and read it by name too.
    core::Value cls = core::Type::resolveClass("backend.ClientPrefs");
    // The snapshot starts out null and is filled by `loadDefaultKeys`, not at start-up.
    EXPECT_TRUE(core::Reflect::getProperty(cls, "defaultKeys").isNull());
    core::Reflect::callMethod(cls, core::Reflect::getProperty(cls, "loadDefaultKeys"), {});
    EXPECT_EQ(core::Reflect::getProperty(cls, "defaultButtons").get("back").toString(), "[1]");
    // Taken before the edits below, so the snapshot holds the original bindings.
    ClientPrefs::loadDefaultKeys();
    ClientPrefs::keyBinds.set("note_up", {Key::I});
    ClientPrefs::gamepadBinds.set("note_up", {0});

    // False resets the keyboard alone, true the gamepad alone, and no argument both. The gamepad
    // list keeps its edited {0} here.
    ClientPrefs::resetKeys(false);
    EXPECT_EQ(*ClientPrefs::keyBinds.get("note_up"), (std::vector<int>{Key::W, Key::UP}));
    EXPECT_EQ(*ClientPrefs::gamepadBinds.get("note_up"), (std::vector<int>{0}));

    // Edits the keyboard again, so the gamepad-only reset can be seen to leave it alone.
    ClientPrefs::keyBinds.set("note_up", {Key::I});
    ClientPrefs::resetKeys(true);
    EXPECT_EQ(*ClientPrefs::keyBinds.get("note_up"), (std::vector<int>{Key::I}));
    EXPECT_EQ(*ClientPrefs::gamepadBinds.get("note_up"),
              (std::vector<int>{platform::PadButton::DPAD_UP, platform::PadButton::Y}));

    ClientPrefs::gamepadBinds.set("back", {5});
    ClientPrefs::resetKeys();
    EXPECT_EQ(*ClientPrefs::keyBinds.get("note_up"), (std::vector<int>{Key::W, Key::UP}));
    EXPECT_EQ(*ClientPrefs::gamepadBinds.get("back"), (std::vector<int>{platform::PadButton::B}));

    // Editing a binding in place after a reset leaves the defaults untouched.
    ClientPrefs::keyBinds.get("note_up")->set(0, Key::I);
    // `get` gives access to the live list, so a reset that handed out the default list itself
    // would let this edit change the defaults.
    EXPECT_EQ(*ClientPrefs::defaultKeys->get("note_up"), (std::vector<int>{Key::W, Key::UP}));
}

// An empty slot is stored as -1. Clearing removes each one and keeps the order of the rest, so
// {-1, -1} becomes an empty list.
TEST_F(Prefs, ClearInvalidKeysDropsEmptySlots) {
    struct Case {
        std::vector<int> before, after;
    } cases[] = {{{-1, Key::LEFT}, {Key::LEFT}}, {{-1, -1}, {}}, {{Key::A, Key::LEFT}, {Key::A, Key::LEFT}}};
    for (const auto& c : cases) {
        ClientPrefs::keyBinds.set("note_left", c.before);
        ClientPrefs::gamepadBinds.set("note_left", c.before);
        ClientPrefs::clearInvalidKeys("note_left");
        EXPECT_EQ(*ClientPrefs::keyBinds.get("note_left"), c.after);
        EXPECT_EQ(*ClientPrefs::gamepadBinds.get("note_left"), c.after);
    }
    // An action bound only on the keyboard must not gain a gamepad entry as a side effect of the
    // lookup.
    ClientPrefs::clearInvalidKeys("volume_mute"); // no gamepad list: skipped
    EXPECT_FALSE(ClientPrefs::gamepadBinds.exists("volume_mute"));
}

TEST_F(Prefs, VolumeHotkeysFollowTheBindingsAndCanBeSwitchedOff) {
    flixel::system::frontEnds::SoundFrontEnd sound;
    flixel::input::keyboard::FlxKeyboard keys;
    sound.keyboard = &keys;
    // The global points at an object on this test's stack, so it is set back to null at the end.
    flixel::FlxG::sound = &sound;
    // Simulates a full press over two frames, since a press without the release frame would
    // trigger nothing.
    auto tap = [&](int key) {
        keys.onKeyDown(key);
        keys.update();
        sound.update(1.0 / 60);
        keys.onKeyUp(key);
        keys.update();
        sound.update(1.0 / 60); // the hotkeys act on release
    };

    ClientPrefs::reloadVolumeKeys();
    // The sound system receives the key lists by copy from the bindings, so `reloadVolumeKeys`
    // must run before the hotkeys respond to them.
    EXPECT_EQ(sound.muteKeys, (std::vector<int>{Key::ZERO}));
    EXPECT_EQ(sound.volumeUpKeys, (std::vector<int>{Key::NUMPADPLUS, Key::PLUS}));
    EXPECT_EQ(sound.volumeDownKeys, (std::vector<int>{Key::NUMPADMINUS, Key::MINUS}));

    // The same tap is used with the hotkeys off and then on, so the switch alone explains the
    // different result.
    ClientPrefs::toggleVolumeKeys(false);
    tap(Key::ZERO);
    EXPECT_FALSE(sound.get_muted());
    ClientPrefs::toggleVolumeKeys(true);
    tap(Key::ZERO);
    EXPECT_TRUE(sound.get_muted());

    // The title screen's lists are copies: changing a binding needs a reload.
    ClientPrefs::keyBinds.set("volume_mute", {Key::M});
    // Still the old key, because the binding was changed without another reload.
    EXPECT_EQ(states::TitleState::muteKeys, (std::vector<int>{Key::ZERO}));
    flixel::FlxG::sound = nullptr;
}

TEST_F(Prefs, GameplaySettingFallsBackToTheDefaults) {
    EXPECT_EQ(ClientPrefs::getGameplaySetting("songspeed"), core::Value(1.0));
    EXPECT_TRUE(ClientPrefs::getGameplaySetting("nothing").isNull());
    // The caller's fallback is used because the third argument asks for it; compare the 7 below,
    // passed without that argument.
    EXPECT_EQ(ClientPrefs::getGameplaySetting("nothing", 5, true), core::Value(5));
    ClientPrefs::data->gameplaySettings.remove("practice");
    // The option is gone from the current map, so the value comes from the default record: false,
    // and not the 7 that was passed.
    EXPECT_EQ(ClientPrefs::getGameplaySetting("practice", 7), core::Value(false));
}
