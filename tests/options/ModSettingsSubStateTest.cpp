/*
 * Covers the page that a mod's settings list produces, from reading the entries to storing the
 * values on disk. Constructing the page reads the list and the "modSettings" table of the main
 * save; the rows then edit the page's own save table, and closing the page puts it under the mod's
 * name and flushes it. The tests therefore look at three places: the open page, the save in
 * memory, and a second binding that reads the disk. Damaged saves, malformed entries and the route
 * through the mods menu are covered as well.
 */
#include "options/ModSettingsSubState.hpp"

#include "options/OptionsTestSupport.hpp"

#include "ManifestResources.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/Controls.hpp"
#include "backend/CoolUtil.hpp"
#include "backend/SaveVariables.hpp"
#include "options/Option.hpp"
#include "states/ModsMenuState.hpp"
#include "states/ModsMenuTestSupport.hpp"

#include "flixel/FlxSprite.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/util/FlxSave.hpp"
#include "platform/App.hpp"
#include "platform/system/Alerts.hpp"

#include "core/Json.hpp"
#include "core/Trace.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

using flixel::FlxG;
using options::ModSettingsSubState;
using options::Option;
namespace Key = flixel::input::keyboard::FlxKey;

// Parses one JSON list from the fixtures directory. If parsing fails, the test is marked as failed
// and a null value is returned, so the run goes on.
core::Value fixture(const std::string& name) {
    std::ifstream in(std::string(ZELQ_FIXTURES_DIR) + "/options/modsettings/" + name + ".json");
    std::stringstream text;
    text << in.rdbuf();
    std::optional<core::Value> parsed = core::Json::tryParseTolerant(text.str());
    EXPECT_TRUE(parsed) << name;
    return parsed.value_or(core::Value());
}

// The reference cast throws std::bad_cast if the running app does not use recording alerts.
platform::RecordingAlerts& alerts() {
    return dynamic_cast<platform::RecordingAlerts&>(platform::App::current()->alerts());
}

class ModSettingsPage : public ::testing::Test {
  protected:
    // Runs after the members are constructed, so the game already exists when the save is bound.
    ModSettingsPage() { bindTheMainSave(); }
    // Kept apart from the constructor because the restart test has to bind again.
    static void bindTheMainSave() {
        flixel::util::FlxSave::mainSave()->bind("marvik", backend::CoolUtil::getSavePath());
    }

    // The page of mod "test" with a fixture list, opened over a bare screen and updated once.
    ModSettingsSubState& open(const std::string& name, const std::function<void()>& beforePage = nullptr) {
        // Booted once per test; later openings put another page over the same state.
        if (!booted) {
            game.boot<flixel::FlxState>();
            booted = true;
        }
        // Has to run between the boot and the construction of the page, since the constructor
        // already reads the saved table that a callback may plant.
        if (beforePage) beforePage();
        auto page = core::make<ModSettingsSubState>(fixture(name), "test", "Test Mod");
        FlxG::state()->openSubState(page);
        game.step();
        // The local handle ends here, so the reference depends on the state holding the page while
        // it is open.
        return *page;
    }
    void closeWithBack() {
        // Lets the page's opening frames pass before ESCAPE, and the step afterwards completes the
        // close.
        game.frames(5);
        game.press(Key::ESCAPE);
        game.step();
        ASSERT_FALSE(pages.pageOpen());
    }
    // Reads the save in memory, which says nothing yet about the file.
    static core::Value stored() { return FlxG::save->data.get("modSettings").get("test"); }
    // What a new binding of the main save reads back from the disk.
    static core::Value storedOnDisk() {
        // A separate object bound to the same name and path, so it sees what was flushed and not
        // later changes in memory.
        flixel::util::FlxSave again;
        again.bind("marvik", backend::CoolUtil::getSavePath());
        return again.data.get("modSettings").get("test");
    }

    optionstest::PageGame pages;
    test::Game& game = pages.game;
    bool booted = false;
};

TEST_F(ModSettingsPage, AnEntryWithOnlyAKeyAndAKindTakesEveryDefault) {
    ModSettingsSubState& p = open("defaults");
    ASSERT_EQ(p.optionsArray.size(), 1u);
    // With no name given, the row falls back to the entry's key, "a".
    const Option& row = *p.optionsArray[0];
    EXPECT_EQ(row.name, "a");
    EXPECT_EQ(row.description, "No description provided.");
    EXPECT_EQ(p.optionsArray[0]->value(), core::Value(false));
    EXPECT_EQ(p.rpcTitle.toString(), "Mod Settings (Test Mod)");
    EXPECT_EQ(p.bg->get_alpha(), 0.75);
    EXPECT_EQ(p.bg->get_color(), flixel::util::FlxColor::WHITE);
    closeWithBack();
    // The default is written on close even though the player changed nothing.
    EXPECT_EQ(stored().get("a"), core::Value(false));
    EXPECT_EQ(storedOnDisk().get("a"), core::Value(false)) << "flushed on close";
}

TEST_F(ModSettingsPage, ANumberIsKeptAcrossOpeningsAndARestart) {
    ModSettingsSubState& p = open("number");
    EXPECT_EQ(p.optionsArray[0]->get_text().toString(), "5");
    game.frames(5);
    // Two taps of one step each take the value from 5 to 7.
    game.press(Key::RIGHT);
    game.press(Key::RIGHT);
    closeWithBack();
    EXPECT_EQ(stored().get("lives"), core::Value(7));

    ModSettingsSubState& again = open("number");
    EXPECT_EQ(again.optionsArray[0]->get_text().toString(), "7");
    closeWithBack();

    // After the restart the resources, the controls and the save binding are set up again. The
    // binding must precede the page, whose constructor looks up the stored 7.
    game.restart([] { return core::Ref<flixel::FlxState>(core::make<flixel::FlxState>()); });
    ManifestResources::init();
    backend::Controls::instance = core::make<backend::Controls>();
    game.step();
    bindTheMainSave();
    auto page = core::make<ModSettingsSubState>(fixture("number"), "test", "Test Mod");
    FlxG::state()->openSubState(page);
    game.step();
    EXPECT_EQ(page->optionsArray[0]->get_text().toString(), "7");
}

TEST_F(ModSettingsPage, KeyBindingEntriesKeepBothKeyNames) {
    ModSettingsSubState& p = open("keys");
    ASSERT_EQ(p.optionsArray.size(), 2u);
    Option& dodge = *p.optionsArray[0];
    Option& taunt = *p.optionsArray[1];
    // Without key names in the entry, both halves become NONE, shown as "---".
    EXPECT_EQ(p.save.get("dodge").get("keyboard").toString(), "NONE");
    EXPECT_EQ(p.save.get("dodge").get("gamepad").toString(), "NONE");
    EXPECT_EQ(dodge.get_text().toString(), "---");
    EXPECT_EQ(dodge.displayFormat, "%v") << "a keybind entry ignores \"format\"";
    EXPECT_EQ(dodge.changeValue, core::Value(1)) << "and \"step\"";

    EXPECT_EQ(taunt.get_type(), "keybind") << "\"key\" is a key-binding row";
    EXPECT_EQ(p.save.get("taunt").get("keyboard").toString(), "T");
    EXPECT_EQ(p.save.get("taunt").get("gamepad").toString(), "Y");
    EXPECT_EQ(taunt.value().toString(), "T");
    // Switching the mode changes which half the same row reads and writes, so the store below must
    // leave "T" alone.
    backend::Controls::instance->controllerMode = true;
    EXPECT_EQ(taunt.value().toString(), "Y") << "a gamepad in use reads the button";
    taunt.store("RIGHT_TRIGGER");
    EXPECT_EQ(p.save.get("taunt").get("keyboard").toString(), "T");
    EXPECT_EQ(p.save.get("taunt").get("gamepad").toString(), "RIGHT_TRIGGER");
    // Back to the keyboard, so that the rebinding below lands in the keyboard half.
    backend::Controls::instance->controllerMode = false;

    // Rebound through the page's overlay.
    game.frames(5);
    // The cursor starts on the first row, which is dodge.
    game.press(Key::ENTER);
    ASSERT_TRUE(p.bindingKey);
    game.press(Key::G);
    EXPECT_EQ(p.save.get("dodge").get("keyboard").toString(), "G");
    closeWithBack();
    EXPECT_EQ(storedOnDisk().get("dodge").get("keyboard").toString(), "G");
    EXPECT_EQ(storedOnDisk().get("dodge").get("gamepad").toString(), "NONE");
}

TEST_F(ModSettingsPage, EntriesSharingAKeyShareTheValue) {
    ModSettingsSubState& p = open("shared");
    ASSERT_EQ(p.optionsArray.size(), 2u);
    EXPECT_EQ(p.optionsArray[0]->value(), core::Value(1.5));
    EXPECT_EQ(p.optionsArray[1]->value(), core::Value(1.5));
    // Stored through the second row and read through the first: neither may keep a private copy.
    p.optionsArray[1]->store(2.5);
    EXPECT_EQ(p.optionsArray[0]->value(), core::Value(2.5));
}

TEST_F(ModSettingsPage, AnEntryNamedLikeAPreferenceTakesItsDefaultAndLeavesIt) {
    // Both preferences are set apart from the mod's expected true and 60, so a value taken from
    // the player's settings would show.
    backend::ClientPrefs::data->flashing = false;
    backend::ClientPrefs::data->framerate = 144;
    // A text snapshot of the preferences, compared field by field after the page has closed, so
    // that a stray write to any of them is reported by name.
    std::vector<std::string> before;
    for (const std::string& field : backend::SaveVariables::fieldNames())
        before.push_back(backend::ClientPrefs::data->getField(field).toString());
    ModSettingsSubState& p = open("flashing");
    EXPECT_EQ(p.optionsArray[0]->defaultValue, core::Value(true));
    EXPECT_EQ(p.save.get("flashing"), core::Value(true));
    EXPECT_EQ(p.save.get("framerate"), core::Value(60));
    game.frames(5);
    game.press(Key::ENTER); // toggles the mod's own value
    EXPECT_EQ(p.save.get("flashing"), core::Value(false));
    closeWithBack();
    const auto& fields = backend::SaveVariables::fieldNames();
    for (std::size_t i = 0; i < fields.size(); ++i)
        EXPECT_EQ(backend::ClientPrefs::data->getField(fields[i]).toString(), before[i]) << fields[i];
}

TEST_F(ModSettingsPage, TheFirstOpeningAddsAnEmptyTableAtOnce) {
    // Precondition: the table must be absent, or the check below could pass on older data.
    ASSERT_FALSE(flixel::util::FlxSave::mainSave()->data.has("modSettings"));
    open("defaults", [] {});
    const core::Value all = FlxG::save->data.get("modSettings");
    ASSERT_TRUE(all.isMap());
    EXPECT_EQ(all.length(), 0) << "the mod's own table waits for the close";
}

TEST_F(ModSettingsPage, AnEntryOfTheWrongTypeAlertsAndClosesThePage) {
    core::LogCapture log;
    open("defaults"); // boot first, so the alert lands in this run's list
    // Emptied after the boot, so the single alert expected below can come only from the faulty
    // list.
    alerts().clear();
    closeWithBack();
    // Constructed without being opened, which shows that the alert is raised by the constructor
    // and not by an update.
    auto page = core::make<ModSettingsSubState>(fixture("wrongtype"), "test", "Test Mod");
    ASSERT_EQ(alerts().shown().size(), 1u);
    EXPECT_EQ(alerts().shown()[0].title, "Mod name: test");
    const std::string message = alerts().shown()[0].message;
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(message.rfind("An error occurred: ", 0), 0u) << message;
    EXPECT_NE(message.find("min"), std::string::npos) << message;
    EXPECT_TRUE(log.contains("Mod name: test - " + message));
    EXPECT_TRUE(page->_crashed);
    // Entries ahead of the faulty one are kept: "first" already has its 2 in memory while the page
    // is not yet open.
    EXPECT_EQ(stored().get("first"), core::Value(2)) << "stored as far as it was read";

    // A crashed page can still be opened; it closes itself, and that close writes the partial
    // table to disk.
    FlxG::state()->openSubState(page);
    game.step();
    game.step();
    EXPECT_FALSE(pages.pageOpen()) << "closed on its first update";
    EXPECT_EQ(storedOnDisk().get("first"), core::Value(2));
}

TEST_F(ModSettingsPage, AnEntryWithoutAKeyIsSkipped) {
    core::LogCapture log;
    ModSettingsSubState& p = open("nosave");
    ASSERT_EQ(p.optionsArray.size(), 1u);
    EXPECT_EQ(p.optionsArray[0]->variable, "kept");
    // Entries are counted from 0 in the log, and the skipped one does not stop the next from
    // becoming a row.
    EXPECT_TRUE(log.contains("\"test\": entry 0 has no \"save\" key")) << log.texts().size();
}

TEST_F(ModSettingsPage, ADamagedSaveStartsEmptyAndIsReplacedOnClose) {
    struct Case {
        const char* name;
        core::Value modSettings;
    };
    // Damage at two levels: the whole table is a text, or just this mod's part is a number next to
    // an intact table of another mod.
    const Case cases[] = {
        {"not a map", core::Value("broken")},
        {"this mod's table not a map",
         core::Value::object({{"test", 12}, {"other", core::Value::object({{"x", 1}})}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::LogCapture log;
        // The damage is planted anew for each case, replacing the valid table that the previous
        // close stored.
        ModSettingsSubState& p = open("number", [&] { FlxG::save->data.set("modSettings", c.modSettings); });
        EXPECT_EQ(p.optionsArray[0]->value(), core::Value(5));
        EXPECT_FALSE(log.texts().empty());
        closeWithBack();
        EXPECT_EQ(stored().get("lives"), core::Value(5));
        // Only the second case has another mod's data, and replacing the broken part must leave
        // its x at 1.
        if (c.modSettings.isObject()) {
            EXPECT_EQ(FlxG::save->data.get("modSettings").get("other").get("x"), core::Value(1))
                << "other mods kept";
        }
    }
}

TEST_F(ModSettingsPage, AStoredValueOfTheWrongKindFallsBackToTheDefault) {
    core::LogCapture log;
    ModSettingsSubState& p = open("kinds", [] {
        core::Value table = core::Value::map();
        // A text for a number and a number for a key record are of the wrong kind and give way to
        // 3 and "D". "Medium" is a text as expected, so it stays although it is not one of the
        // choices.
        table.set("lives", "many");
        table.set("dodge", 5);
        table.set("mode", "Medium");
        core::Value all = core::Value::map();
        all.set("test", table);
        FlxG::save->data.set("modSettings", all);
    });
    EXPECT_EQ(p.save.get("lives"), core::Value(3));
    EXPECT_EQ(p.optionsArray[0]->get_text().toString(), "3");
    EXPECT_EQ(p.save.get("dodge").get("keyboard").toString(), "D");
    EXPECT_EQ(p.save.get("mode").toString(), "Medium") << "a text not among the options stays";
    // With no matching choice, the row's index stays at the first one.
    EXPECT_EQ(p.optionsArray[2]->curOption, 0);
    EXPECT_TRUE(log.contains("\"lives\""));
    EXPECT_TRUE(log.contains("\"dodge\""));
}

} // namespace

// Follows the whole route a player takes: install a mod, open its page from the gear, change a
// value, go back, and read the file.
TEST(ModSettingsFromTheModsMenu, AChangeMadeOnTheGearsPageIsStoredForThatMod) {
    modstest::ModsGame mods;
    mods.install({"settings"});
    mods.writeList("settings|1");
    // Bound before the menu opens, so that the page's close writes to the file read back below.
    flixel::util::FlxSave::mainSave()->bind("marvik", backend::CoolUtil::getSavePath());
    states::ModsMenuState& menu = mods.open();
    test::Game& game = mods.game;
    for (int k = 0; k < 4; ++k) // from the list onto the gear
        game.press(Key::RIGHT);
    game.press(Key::ENTER);
    game.step();
    // Gives null when there is no sub-state or it is of another type, which the next assertion
    // catches.
    auto* page = dynamic_cast<ModSettingsSubState*>(menu.subState());
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->optionsArray.size(), 2u);
    game.frames(5);
    game.press(Key::ENTER); // "Flashy", true by default
    game.press(Key::ESCAPE);
    game.step();
    EXPECT_EQ(menu.subState(), nullptr) << "back on the mods menu";
    flixel::util::FlxSave again;
    again.bind("marvik", backend::CoolUtil::getSavePath());
    // The table is keyed by the mod's folder name, here also "settings".
    const core::Value table = again.data.get("modSettings").get("settings");
    EXPECT_EQ(table.get("flashy"), core::Value(false));
    // The row that was never touched is stored too, with its default of 1.
    EXPECT_EQ(table.get("speed"), core::Value(1));
}
