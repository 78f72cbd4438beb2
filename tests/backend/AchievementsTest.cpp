/*
 * Exercises backend::Achievements in three ways: direct C++ calls, Lua scripts run by MarvikLua,
 * and access by name through core::Reflect. The state under test is static, so the fixture resets
 * it around each test and supplies a temporary save and a clock that moves when told to. Many
 * tests load twice, before and after binding the save, because one load builds the list and the
 * later one reads stored progress. They then compare return values with the side effects: the save
 * on disk, the popups, the time of the last sound and the log.
 */
#include "BackendTestSupport.hpp"

#include "backend/Achievements.hpp"
#include "backend/Mods.hpp"
#include "core/Error.hpp"
#include "core/Reflect.hpp"
#include "core/Trace.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/util/FlxSave.hpp"
#include "lua/Lua_helper.hpp"
#include "objects/AchievementPopup.hpp"
#include "platform/time/TestClock.hpp"
#include "quarvlua/MarvikLua.hpp"

#include <gtest/gtest.h>

using backend::Achievements;
using flixel::util::FlxSave;

namespace {

class AchievementsTest : public backendtest::BackendTest {
protected:
    // The base SetUp has to come first, since it installs the temporary folders and the save that
    // FlxG::save points to. The three resets then clear the static state which the achievement and
    // script tests change.
    void SetUp() override {
        BackendTest::SetUp();
        Achievements::resetForTests();
        quarvlua::MarvikLua::resetForTests();
        llua::Lua_helper::resetForTests();
    }
    void TearDown() override {
        Achievements::resetForTests();
        quarvlua::MarvikLua::resetForTests();
        llua::Lua_helper::resetForTests();
        BackendTest::TearDown();
    }
    // Valid between SetUp and TearDown, while the fixture owns the object behind FlxG::save.
    FlxSave& main() { return *flixel::FlxG::save; }
    // Binds the main save and loads the achievements from it.
    void bindAndLoad() {
        // This load runs on an unbound save: it fills the list and leaves _firstLoad true, so the
        // load after bind still reads the stored progress.
        Achievements::load();
        ASSERT_TRUE(main().bind("marvik", "test"));
        Achievements::load();
    }
    // What the save file holds on disk right now.
    core::Value onDisk() {
        // A second FlxSave bound to the same name and path gets its data from the file, so changes
        // that main() holds but has not flushed do not show up here.
        FlxSave other;
        other.bind("marvik", "test");
        return other.data;
    }
    // Time starts at 1000, which is the value _lastUnlock takes for an unlock made before any
    // advance. The clock is declared before scope because scope is built from it and must be
    // destroyed first.
    platform::TestClock clock{1000};
    platform::ScopedClock scope{clock};
};

TEST_F(AchievementsTest, LoadBeforeBindingBuildsTheListAndLoadAfterReadsTheSave) {
    Achievements::load();
    EXPECT_EQ(Achievements::_originalLength, 17);
    EXPECT_TRUE(Achievements::_firstLoad);
    EXPECT_EQ(Achievements::get("sorvek_night_play").get("ID"), core::Value(0));
    EXPECT_EQ(Achievements::get("debugger").get("ID"), core::Value(15));
    EXPECT_EQ(Achievements::get("roadkill_enthusiast").get("maxScore"), core::Value(50));
    EXPECT_EQ(Achievements::get("debugger").get("hidden"), core::Value(true));

    {
        // This separate save object plays the part of an earlier session: it writes the file and
        // goes out of scope before the main save binds to it.
        FlxSave earlier;
        ASSERT_TRUE(earlier.bind("marvik", "test"));
        earlier.data.set("achievementsUnlocked", core::Value::array({"hype", "gone_mod_id"}));
        core::Value vars = core::Value::map();
        vars.asMap().set(core::Value("roadkill_enthusiast"), core::Value(7));
        earlier.data.set("achievementsVariables", vars);
        ASSERT_TRUE(earlier.flush());
    }
    ASSERT_TRUE(main().bind("marvik", "test"));
    Achievements::load();
    EXPECT_FALSE(Achievements::_firstLoad);
    EXPECT_TRUE(Achievements::isUnlocked("hype"));
    // An id that no loaded entry defines still counts as unlocked, so progress for a mod that is
    // absent survives the load.
    EXPECT_TRUE(Achievements::isUnlocked("gone_mod_id"));
    EXPECT_EQ(Achievements::getScore("roadkill_enthusiast"), 7);

    // Emptying the stored list shows whether load reads it again. With _firstLoad already false it
    // does not, and "hype" stays unlocked.
    main().data.set("achievementsUnlocked", core::Value::array());
    Achievements::load(); // only the first load after binding reads
    EXPECT_TRUE(Achievements::isUnlocked("hype"));
}

TEST_F(AchievementsTest, CounterRunsUpToItsTargetThenStays) {
    bindAndLoad();
    const std::string id = "roadkill_enthusiast";
    EXPECT_EQ(Achievements::getScore(id), 0);
    for (int i = 0; i < 3; ++i) Achievements::addScore(id);
    EXPECT_EQ(Achievements::getScore(id), 3);
    // 49 is one short of the target of 50, so the entry must stay locked. The next addScore makes
    // 49 + 1 = 50 and unlocks it with one popup.
    EXPECT_EQ(Achievements::setScore(id, 49), 49);
    EXPECT_FALSE(Achievements::isUnlocked(id));
    EXPECT_EQ(Achievements::addScore(id), 50);
    EXPECT_TRUE(Achievements::isUnlocked(id));
    EXPECT_EQ(Achievements::_popups.size(), 1u);
    EXPECT_EQ(Achievements::variables.asMap().get(core::Value(id)), core::Value(50));
    // Once unlocked, another addScore returns the target instead of 51 and adds no second popup.
    EXPECT_EQ(Achievements::addScore(id), 50);
    EXPECT_EQ(Achievements::_popups.size(), 1u);

    // The test makes no flush of its own, so finding both the unlocked id and the counter on disk
    // shows that reaching the target writes the save.
    core::Value disk = onDisk();
    ASSERT_EQ(disk.get("achievementsUnlocked").length(), 1);
    EXPECT_EQ(disk.get("achievementsUnlocked").at(0), core::Value(id));
    EXPECT_EQ(disk.get("achievementsVariables").get(id), core::Value(50));
}

TEST_F(AchievementsTest, SetScoreAboveTargetClampsAndUnlocks) {
    bindAndLoad();
    // 80 is cut to the target of 50, and the unlock follows just as if the counter had arrived at
    // 50 by steps.
    EXPECT_EQ(Achievements::setScore("roadkill_enthusiast", 80), 50);
    EXPECT_TRUE(Achievements::isUnlocked("roadkill_enthusiast"));
}

TEST_F(AchievementsTest, CounterWithoutFlushStaysInTheSaveDataOnly) {
    bindAndLoad();
    // With false as the third argument the new score goes into main().data but not to the file,
    // which the two checks below tell apart.
    Achievements::setScore("roadkill_enthusiast", 5, false);
    EXPECT_EQ(main().data.get("achievementsVariables").get("roadkill_enthusiast"), core::Value(5));
    EXPECT_TRUE(onDisk().get("achievementsVariables").isNull());
}

TEST_F(AchievementsTest, CountersWithoutTargetOrUnknownIds) {
    bindAndLoad();
    // "hype" is unlocked by an event and not by a count, so its score can grow without ever
    // completing it here.
    EXPECT_EQ(Achievements::addScore("hype", 2), 2);
    EXPECT_FALSE(Achievements::isUnlocked("hype"));
    EXPECT_EQ(Achievements::getScore("no_such"), -1);
    // Asking for the score of an unknown id is not a pure read: it returns -1 and also leaves an
    // entry for that id in variables.
    EXPECT_TRUE(Achievements::variables.asMap().exists(core::Value("no_such")));
    EXPECT_EQ(Achievements::setScore("hype", -3), -3); // no lower bound
}

TEST_F(AchievementsTest, ZeroTargetThrowsForCountersButUnlocks) {
    bindAndLoad();
    // A maxScore of 0 is not the same as having none: the score calls reject it with an error,
    // while unlock does not look at the score and succeeds.
    Achievements::createAchievement("broken", core::Value::object({{"maxScore", 0}}));
    EXPECT_THROW(Achievements::getScore("broken"), core::Error);
    EXPECT_THROW(Achievements::addScore("broken"), core::Error);
    EXPECT_EQ(Achievements::unlock("broken"), std::optional<std::string>("broken"));
}

TEST_F(AchievementsTest, UnlockingTwiceAndUnknownIds) {
    bindAndLoad();
    core::LogCapture log;
    EXPECT_EQ(Achievements::unlock("hype"), std::optional<std::string>("hype"));
    EXPECT_TRUE(log.contains("Completed achievement \"hype\""));
    // The time of the last sound is kept, then the clock moves 500 ms. That is well past the gap
    // after which a new unlock sounds again, so an unchanged value means the repeated unlock
    // stopped early, not that the sound was held back.
    double soundAt = Achievements::_lastUnlock;
    clock.advance(500);
    EXPECT_EQ(Achievements::unlock("hype"), std::nullopt);
    EXPECT_EQ(Achievements::_popups.size(), 1u);
    EXPECT_EQ(Achievements::_lastUnlock, soundAt); // no second sound

    try {
        // FAIL returns from the test without throwing, so the handler below runs just for the
        // error raised by unlock. The same text must reach both the exception and the log.
        Achievements::unlock("nope");
        FAIL();
    } catch (const core::Error& e) {
        EXPECT_EQ(e.message(), "Achievement \"nope\" does not exists!");
    }
    EXPECT_TRUE(log.contains("Achievement \"nope\" does not exists!"));
}

TEST_F(AchievementsTest, TwoUnlocks50msApartGiveOneSoundAndTwoPopups) {
    bindAndLoad();
    Achievements::unlock("hype");
    double first = Achievements::_lastUnlock;
    EXPECT_EQ(first, 1000);
    clock.advance(50);
    // At 1050 the last sound is 50 ms old, so this unlock shows a popup but leaves _lastUnlock at
    // 1000. The newest popup aims for y 20 and the older one sits 150 lower, at 170. At 1150 the
    // sound plays again.
    Achievements::unlock("two_keys");
    EXPECT_EQ(Achievements::_lastUnlock, first);
    ASSERT_EQ(Achievements::_popups.size(), 2u);
    EXPECT_EQ(Achievements::_popups[0]->intendedY, 170);
    EXPECT_EQ(Achievements::_popups[1]->intendedY, 20);
    clock.advance(100);
    Achievements::unlock("toastie");
    EXPECT_EQ(Achievements::_lastUnlock, 1150);
}

TEST_F(AchievementsTest, FailedFlushIsReportedInTheLog) {
    // The list must still be loaded, or unlock would throw for an unknown id before it got as far
    // as writing.
    Achievements::load(); // the save stays unbound, so nothing can be written
    core::LogCapture log;
    Achievements::unlock("hype");
    EXPECT_TRUE(log.contains("could not be written"));
}

TEST_F(AchievementsTest, ModFileEntriesAreRegisteredOrReported) {
    Achievements::load();
    // The entries cover one case each: a save id with spaces around it that becomes "a", a null,
    // an entry without an id, a repeat of "a", and the id of a built-in achievement. The last two
    // are skipped without a message.
    write("mods/m/data/achievements.json", R"([
        {"save": " a ", "name": "A"},
        null,
        {"name": "x"},
        {"save": "a"},
        {"save": "week1_nomiss"}
    ])");
    write("modsList.txt", "m|1");
    core::LogCapture log;
    Achievements::reloadList();
    ASSERT_TRUE(Achievements::exists("a"));
    EXPECT_EQ(Achievements::get("a").get("mod"), core::Value("m"));
    EXPECT_EQ(Achievements::get("a").get("name"), core::Value("A"));
    // Collects the reports and cuts off whatever the log puts before "Mod name" or "Error on", so
    // that the texts can be compared exactly. A line with " - " but neither phrase would make
    // substr throw.
    std::vector<std::string> lines;
    for (const std::string& t : log.texts())
        if (t.find(" - ") != std::string::npos) lines.push_back(t.substr(t.find("Mod name") != std::string::npos ? t.find("Mod name") : t.find("Error on")));
    ASSERT_EQ(lines.size(), 2u);
    // Entries are counted from one in this message: the null is at index 1 and is reported as #2.
    EXPECT_EQ(lines[0], "Mod name: m - Achievement #2 is invalid.");
    EXPECT_EQ(lines[1], "Error on Achievement: x - Missing valid \"save\" value.");
    EXPECT_EQ(Achievements::get("week1_nomiss").get("mod"), core::Value());
    // The reload visits mod folders, so it has to leave the current mod directory as it found it.
    EXPECT_EQ(backend::Mods::currentModDirectory, "");
}

TEST_F(AchievementsTest, EmptyObjectOrBrokenFilesGiveNothing) {
    Achievements::load();
    // Three ways to yield nothing: a file of white space, a single object where a list is
    // expected, and a valid list followed by stray text. Just the last one is reported, and its
    // valid entry is dropped as well.
    write("mods/data/achievements.json", "  \n ");
    write("mods/m/data/achievements.json", R"({"save": "obj"})");
    write("mods/n/data/achievements.json", R"([{"save": "ok"}] oops)");
    write("modsList.txt", "m|1\nn|1");
    core::LogCapture log;
    Achievements::reloadList();
    EXPECT_FALSE(Achievements::exists("obj"));
    EXPECT_FALSE(Achievements::exists("ok"));
    // 16 is the number the next new entry would get, so an unchanged counter shows that none of
    // the files registered anything.
    EXPECT_EQ(Achievements::_sortID, 16);
    int reports = 0;
    for (const std::string& t : log.texts())
        if (t.find("Mod name: n - Error loading achievements.json: ") != std::string::npos) ++reports;
    EXPECT_EQ(reports, 1);
    EXPECT_FALSE(log.contains("Mod name: m"));
}

TEST_F(AchievementsTest, IdsAcrossTwoReloads) {
    Achievements::load();
    write("mods/data/achievements.json", R"([{"save": "top"}])");
    write("mods/m/data/achievements.json", R"([{"save": "inmod"}])");
    write("modsList.txt", "m|1");
    // The built-in IDs end at 15, and the file at the top of mods is read before the one inside
    // the mod, which gives 16 and then 17.
    Achievements::reloadList();
    EXPECT_EQ(Achievements::get("top").get("ID"), core::Value(16));
    EXPECT_EQ(Achievements::get("inmod").get("ID"), core::Value(17));
    Achievements::reloadList();
    EXPECT_EQ(Achievements::get("top").get("ID"), core::Value(16));
    // After the second reload both entries carry 16, so an ID cannot serve as a unique key; the
    // save id does that.
    EXPECT_EQ(Achievements::get("inmod").get("ID"), core::Value(16));
}

// Runs code inside a hook of a real script, so the script's debug switch gates the messages.
class AchievementScript {
public:
    // The body becomes the content of run(), and names assigned there without local are Lua
    // globals, which is how global() can read the results after the call.
    explicit AchievementScript(const std::string& body)
        : script(core::make<quarvlua::MarvikLua>("luaDebugMode = true\nfunction run()\n" + body + "\nend")) {}
    core::Value run() { return script->call("run"); }
    core::Value global(const std::string& name) { return script->lua->getGlobal(name); }
    core::Ref<quarvlua::MarvikLua> script;
};

TEST_F(AchievementsTest, ScriptFunctionsReportUnknownIdsInRed) {
    bindAndLoad();
    AchievementScript s(R"(
        r1 = getAchievementScore("zz")
        r2 = setAchievementScore("zz", 3)
        r3 = addAchievementScore("zz")
        r4 = unlockAchievement("zz")
        r5 = isAchievementUnlocked("zz")
        r6 = achievementExists("zz")
        k1 = addAchievementScore("roadkill_enthusiast", 2)
        k2 = unlockAchievement("hype")
        k3 = unlockAchievement("hype")
        k4 = isAchievementUnlocked("hype")
        k5 = achievementExists("hype"))");
    s.run();
    EXPECT_EQ(s.global("r1"), core::Value(-1));
    EXPECT_EQ(s.global("r2"), core::Value(-1));
    EXPECT_EQ(s.global("r3"), core::Value(-1));
    // The score functions answer an unknown id with -1, while unlocking and asking for the
    // unlocked state answer nil. achievementExists gives a plain false and reports nothing, hence
    // five lines for six calls.
    EXPECT_TRUE(s.global("r4").isNull());
    EXPECT_TRUE(s.global("r5").isNull());
    EXPECT_EQ(s.global("r6"), core::Value(false));
    EXPECT_EQ(s.global("k1"), core::Value(2));
    EXPECT_EQ(s.global("k2"), core::Value("hype"));
    EXPECT_TRUE(s.global("k3").isNull());
    EXPECT_EQ(s.global("k4"), core::Value(true));
    EXPECT_EQ(s.global("k5"), core::Value(true));

    const auto& lines = quarvlua::MarvikLua::traceLines;
    ASSERT_EQ(lines.size(), 5u);
    const char* names[] = {"getAchievementScore", "setAchievementScore", "addAchievementScore", "unlockAchievement",
                           "isAchievementUnlocked"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(lines[i].text, std::string(names[i]) + ": Couldnt find achievement: zz");
        EXPECT_EQ(static_cast<std::uint32_t>(lines[i].color), 0xFFFF0000u);
    }
}

TEST_F(AchievementsTest, ScriptMessagesStayHiddenWithoutDebugMode) {
    bindAndLoad();
    auto script = core::make<quarvlua::MarvikLua>("function run() unlockAchievement('zz') end");
    script->call("run");
    EXPECT_TRUE(quarvlua::MarvikLua::traceLines.empty());
}

TEST_F(AchievementsTest, ZeroTargetReachesTheScriptAsALuaError) {
    bindAndLoad();
    Achievements::createAchievement("broken", core::Value::object({{"maxScore", 0}}));
    // pcall turns the C++ error into a false result and a message. The text is searched for inside
    // msg, so Lua may add its own position or trace around it.
    AchievementScript s(R"(ok, msg = pcall(addAchievementScore, "broken"))");
    s.run();
    EXPECT_EQ(s.global("ok"), core::Value(false));
    EXPECT_NE(s.global("msg").toString().find(
                  "CALLBACK ERROR! Achievement has score disabled or is incorrectly configured: broken"),
              std::string::npos);

    // Uncaught in the script it is a hook error, shown in the debug text; the game goes on.
    AchievementScript t(R"(addAchievementScore("broken"))");
    t.run();
    ASSERT_FALSE(quarvlua::MarvikLua::traceLines.empty());
    EXPECT_NE(quarvlua::MarvikLua::traceLines.back().text.find("ERROR (run): "), std::string::npos);

    // With errors kept from scripts the hook still returns; the trace has the message.
    llua::Lua_helper::sendErrorsToLua = false;
    core::LogCapture log;
    EXPECT_EQ(t.run(), core::Value(quarvlua::MarvikLua::Function_Continue));
    EXPECT_TRUE(log.contains("Achievement has score disabled"));
}

TEST_F(AchievementsTest, ScriptsReachTheClassByName) {
    bindAndLoad();
    core::Value cls = core::Type::resolveClass("backend.Achievements");
    ASSERT_FALSE(cls.isNull());
    // core::Args is built from a pointer and a count, so the vector taken by value here keeps the
    // arguments alive until invoke returns.
    auto call = [&](const char* name, std::vector<core::Value> args) {
        return core::Reflect::invoke(cls, name, core::Args(args.data(), args.size()));
    };
    EXPECT_EQ(call("exists", {"hype"}), core::Value(true));
    EXPECT_EQ(call("addScore", {"roadkill_enthusiast"}), core::Value(1));
    EXPECT_EQ(call("setScore", {"roadkill_enthusiast", 4, false}), core::Value(4));
    // The false suppresses the popup but not the unlock, which is why _popups is still empty
    // further down.
    EXPECT_EQ(call("unlock", {"hype", false}), core::Value("hype"));
    EXPECT_TRUE(call("unlock", {"hype"}).isNull());
    EXPECT_TRUE(Achievements::_popups.empty());
    EXPECT_EQ(call("isUnlocked", {"hype"}), core::Value(true));
    EXPECT_EQ(call("get", {"hype"}).get("ID"), core::Value(12));
    EXPECT_EQ(core::Reflect::getProperty(cls, "showingPopups"), core::Value(false));
    EXPECT_TRUE(core::Reflect::getProperty(cls, "achievements").asMap().exists(core::Value("toastie")));
    EXPECT_THROW(call("unlock", {"nope"}), core::Error);
}

TEST_F(AchievementsTest, ScriptsReachTheBookkeepingAndThePopupsByName) {
    bindAndLoad();
    core::Value cls = core::Type::resolveClass("backend.Achievements");
    EXPECT_EQ(core::Reflect::getProperty(cls, "_firstLoad"), core::Value(false));
    EXPECT_EQ(core::Reflect::getProperty(cls, "_originalLength"), core::Value(Achievements::_originalLength));
    EXPECT_EQ(core::Reflect::getProperty(cls, "_sortID"), core::Value(Achievements::_sortID));
    EXPECT_EQ(core::Reflect::invoke(cls, "get_showingPopups", {}), core::Value(false));

    Achievements::unlock("hype");
    EXPECT_EQ(core::Reflect::getProperty(cls, "_lastUnlock"), core::Value(1000.0));
    core::Value popups = core::Reflect::getProperty(cls, "_popups");
    ASSERT_EQ(popups.length(), 1);
    // Compares object addresses, so a copied popup would not pass.
    EXPECT_EQ(popups.at(0).instanceRef().get(), Achievements::_popups[0].get());
    EXPECT_EQ(core::Reflect::invoke(cls, "get_showingPopups", {}), core::Value(true));

    // The lists are the game's own: a script's edit is seen at once, and so is the game's.
    core::Reflect::getProperty(cls, "achievementsUnlocked").push("toastie");
    EXPECT_TRUE(Achievements::isUnlocked("toastie"));

    // A script may let the next unlock play its sound at once.
    core::Reflect::setProperty(cls, "_lastUnlock", core::Value(-999));
    clock.advance(10);
    // Only 10 ms have passed since the sound at 1000, which would normally keep this one quiet.
    // With _lastUnlock set back to -999 the gap is 2009 ms, so it plays and the time becomes 1010.
    Achievements::unlock("two_keys");
    EXPECT_EQ(Achievements::_lastUnlock, 1010);
    // popups was fetched before this unlock, so its new length shows that the value follows the
    // game's list.
    EXPECT_EQ(popups.length(), 2);
}

} // namespace
