/*
 * Checks which week files are loaded, in what order, and which copy wins when several folders hold
 * the same week. Each test writes week files and lists, calls reload, then reads the static
 * WeekData::weeksList for order and WeekData::weeksLoaded for content. The mode, the story week
 * index and the current mod folder are static too, so a test sets the ones it depends on before it
 * looks at a result.
 */
#include "BackendTestSupport.hpp"

#include "backend/FrameworkAccess.hpp"
#include "backend/Mods.hpp"
#include "backend/WeekData.hpp"
#include "core/Reflect.hpp"
#include "core/Trace.hpp"
#include "states/PlayState.hpp"

using backend::WeekData;
using backendtest::BackendTest;
using List = std::vector<std::string>;

namespace {

class Weeks : public BackendTest {
  protected:
    // Writes a week with one song. The extra text is pasted in after the storyName value, so it
    // must be empty or begin with a comma to keep the JSON valid.
    void week(const std::string& path, const std::string& storyName, const std::string& extra = "") {
        write(path, "{\"songs\": [[\"Tindlewop\", \"dad\", [1, 2, 3]]], \"storyName\": \"" + storyName +
                        "\"" + extra + "}");
    }
    // Gives the play state the same mode as the reload, and clears updatedOnState first so that a
    // test can rewrite modsList.txt and load again.
    void reload(bool story) {
        states::PlayState::isStoryMode = story;
        backend::Mods::updatedOnState = false;
        WeekData::reloadWeekFiles(story);
    }
    std::string storyName(const std::string& name) const {
        auto week = WeekData::weeksLoaded.getOr(name, {});
        return week ? week->storyName : "<none>";
    }
};

} // namespace

TEST_F(Weeks, TheModsRootCopyOfABaseWeekWins) {
    write("assets/shared/weeks/weekList.txt", "week1");
    week("assets/shared/weeks/week1.json", "base");
    week("mods/weeks/week1.json", "from mods");
    reload(true);
    // Two files share the name, yet the week is listed once. Its folder is empty because the mods
    // root is not a mod of its own.
    EXPECT_EQ(WeekData::weeksList, (List{"week1"}));
    EXPECT_EQ(storyName("week1"), "from mods");
    EXPECT_EQ(WeekData::weeksLoaded.getOr("week1", {})->folder, "");
    EXPECT_EQ(WeekData::weeksLoaded.getOr("week1", {})->fileName, "week1");
    EXPECT_EQ(WeekData::weeksLoaded.getOr("week1", {})->songs.at(0).at(0), core::Value("Tindlewop"));
}

TEST_F(Weeks, AModWeekLoadsOnlyWhileItsModIsEnabled) {
    week("mods/MyMod/weeks/solo.json", "mine");
    week("mods/Other/weeks/solo.json", "other");
    // Both mods are enabled and hold a week called solo; the one listed first supplies it.
    write("modsList.txt", "MyMod|1\nOther|1");
    reload(false);
    EXPECT_EQ(storyName("solo"), "mine");
    EXPECT_EQ(WeekData::weeksLoaded.getOr("solo", {})->folder, "MyMod");

    write("modsList.txt", "MyMod|0\nOther|0");
    reload(false);
    EXPECT_TRUE(WeekData::weeksList.empty());
}

TEST_F(Weeks, HiddenWeeksStayOutOfTheirModeOnly) {
    write("assets/shared/weeks/weekList.txt", "story\nfree");
    // Each flag hides its week from one mode, so the two reloads of the same files give opposite
    // lists.
    week("assets/shared/weeks/story.json", "s", ", \"hideFreeplay\": true");
    week("assets/shared/weeks/free.json", "f", ", \"hideStoryMode\": true");
    reload(true);
    EXPECT_EQ(WeekData::weeksList, (List{"story"}));
    reload(false);
    EXPECT_EQ(WeekData::weeksList, (List{"free"}));
}

TEST_F(Weeks, EachFolderListsItsOwnWeeksThenTheRestOnce) {
    week("mods/M/weeks/a.json", "a");
    week("mods/M/weeks/b.json", "b");
    week("mods/M/weeks/c.json", "c");
    week("mods/M/weeks/notes.JSON", "upper");
    makeDir("mods/M/weeks/extra.json");
    write("mods/M/weeks/weekList.txt", "b\na");
    write("modsList.txt", "M|1");
    reload(true);
    // The list file puts b before a, then the folder scan adds c without repeating them. The
    // upper-case extension of notes.JSON and the folder named extra.json keep those two out.
    EXPECT_EQ(WeekData::weeksList, (List{"b", "a", "c"}));
}

TEST_F(Weeks, ABrokenWeekFileIsTracedAndSkipped) {
    // The three entries are a file that does not parse, a good one and a name that climbs out of
    // the folder. The unlisted list.json is valid JSON but an array, and gives no week either.
    write("assets/shared/weeks/weekList.txt", "bad\ngood\n../../escape");
    write("assets/shared/weeks/bad.json", "{\"songs\": [ broken");
    write("assets/shared/weeks/list.json", "[1, 2]");
    week("assets/shared/weeks/good.json", "fine");
    week("escape.json", "outside");
    core::LogCapture log;
    reload(true);
    EXPECT_EQ(WeekData::weeksList, (List{"good"}));
    EXPECT_TRUE(log.contains("assets/shared/weeks/bad.json"));
    EXPECT_TRUE(log.contains("../../escape"));
}

TEST_F(Weeks, ABaseWeekMayNameItsModFolder) {
    write("assets/shared/weeks/weekList.txt", "tagged");
    week("assets/shared/weeks/tagged.json", "t", ", \"folder\": \"Pack\"");
    reload(true);
    auto current = WeekData::weeksLoaded.getOr("tagged", {});
    ASSERT_TRUE(current);
    WeekData::setDirectoryFromWeek(current.get());
    EXPECT_EQ(backend::Mods::currentModDirectory, "Pack");
    // Called without a week, it clears the mod folder set just before.
    WeekData::setDirectoryFromWeek();
    EXPECT_EQ(backend::Mods::currentModDirectory, "");
    WeekData escaping(core::Value::object({{"folder", "../outside"}}), "escaping");
    core::LogCapture log;
    // A folder that climbs out is traced, and the mod folder stays empty.
    WeekData::setDirectoryFromWeek(&escaping);
    EXPECT_EQ(backend::Mods::currentModDirectory, "");
    EXPECT_TRUE(log.contains("../outside"));

    // storyWeek is an index into weeksList. With one week loaded, 0 finds it and 1 is past the
    // end, which gives an empty result.
    states::PlayState::storyWeek = 0;
    EXPECT_EQ(WeekData::getWeekFileName(), "tagged");
    EXPECT_EQ(WeekData::getCurrentWeek().get(), current.get());
    states::PlayState::storyWeek = 1;
    EXPECT_FALSE(WeekData::getWeekFileName());
    EXPECT_FALSE(WeekData::getCurrentWeek());
}

TEST_F(Weeks, AWeekAScriptAddsToTheListsIsTheGamesToo) {
    write("assets/shared/weeks/weekList.txt", "tagged");
    week("assets/shared/weeks/tagged.json", "t");
    reload(true);
    core::Value cls = core::Type::resolveClass("backend.WeekData");
    auto extra = core::make<WeekData>(core::Value::object({{"storyName", "Extra"}}), "extra");
    // The changes go through the class value by name. They must reach the same containers the C++
    // side reads, so index 1 of the list, now tagged then extra, finds the added week.
    core::Reflect::getProperty(cls, "weeksLoaded").asMap().set(core::Value("extra"), core::Value(extra));
    core::Reflect::getProperty(cls, "weeksList").push("extra");
    states::PlayState::storyWeek = 1;
    EXPECT_EQ(WeekData::getCurrentWeek().get(), extra.get());
    EXPECT_EQ(storyName("extra"), "Extra");
    // A reload rebuilds the same lists the script holds.
    core::Value held = core::Reflect::getProperty(cls, "weeksList");
    reload(true);
    // The held list was taken before the reload and had two entries. It now has one, so the reload
    // refilled that list in place; a replacement list would leave the holder with stale names.
    EXPECT_EQ(held.length(), 1);
    EXPECT_EQ(storyName("extra"), "<none>");
}

TEST_F(Weeks, ANewWeekFileHasTheEditorDefaults) {
    core::Value record = WeekData::createWeekFile();
    EXPECT_EQ(record.keys().size(), 12u);
    EXPECT_EQ(record.get("weekBefore"), core::Value("primwell"));
    EXPECT_EQ(record.get("songs").at(2).at(0), core::Value("Vorn Hal"));
    // Feeding the record to the constructor shows that the defaults can be read back as a week.
    WeekData made(record, "new");
    EXPECT_EQ(made.weekCharacters, (List{"dad", "bf", "gf"}));
    EXPECT_EQ(made.freeplayColor, (std::vector<int>{146, 113, 253}));
    EXPECT_TRUE(made.startUnlocked);
    // Each call builds a new record.
    record.set("storyName", "changed");
    EXPECT_EQ(WeekData::createWeekFile().get("storyName"), core::Value("Your New Week"));
}
