/*
 * Checks how the static difficulty list is filled, from comma-separated text, a week record or a
 * script, and how an index into it becomes a name or a song path suffix. Lookups depend on
 * whatever was last loaded, copied or reset, so a test first puts the list into a known state.
 * Script access goes through reflection and is then compared with the C++ view of the same list.
 */
#include "BackendTestSupport.hpp"

#include "backend/Difficulty.hpp"
#include "backend/FrameworkAccess.hpp"
#include "core/Reflect.hpp"
#include "states/PlayState.hpp"

using backend::Difficulty;
using backendtest::BackendTest;
using List = std::vector<std::string>;

namespace {
class Difficulties : public BackendTest {};
} // namespace

TEST_F(Difficulties, ListsComeFromTheWeeksText) {
    // Nothing has been loaded yet, so even index 0 has no name.
    EXPECT_FALSE(Difficulty::getString(0));
    struct Case {
        const char* text;
        List before;
        List after;
    } cases[] = {
        {"", {"X"}, {"Easy", "Normal", "Hard"}},
        {"Easy,Normal,Hard,Erect", {}, {"Easy", "Normal", "Hard", "Erect"}},
        {"Hard, Expert ,", {}, {"Hard", "Expert"}},
        {"   ", {"Keep"}, {"Keep"}},
        {",", {"Keep"}, {"Keep"}},
        {",Hard", {"Keep"}, {"Keep"}},
        {",Hard,", {"Keep"}, {"Hard"}},
        {"Easy , Hard", {}, {"Easy ", "Hard"}},
    };
    // The first entry keeps its spaces, so "Easy , Hard" gives "Easy " and "Hard". A blank first
    // entry leaves the old list, as ",Hard" does, yet ",Hard," yields {"Hard"}.
    for (const auto& c : cases) {
        Difficulty::list = c.before;
        Difficulty::loadFromText(c.text);
        EXPECT_EQ(Difficulty::list, c.after) << "\"" << c.text << "\"";
    }
}

TEST_F(Difficulties, SuffixesFollowTheNameInSongPathForm) {
    Difficulty::copyFrom({"Easy", "Normal", "Hard", "Very Hard", "normal", "Easy "});
    EXPECT_EQ(Difficulty::getFilePath(0), "-easy");
    // Only the exact name "Normal" loses its suffix; the lower-case "normal" at index 4 gets
    // "-normal".
    EXPECT_EQ(Difficulty::getFilePath(1), "");
    EXPECT_EQ(Difficulty::getFilePath(3), "-very-hard");
    EXPECT_EQ(Difficulty::getFilePath(4), "-normal");
    EXPECT_EQ(Difficulty::getFilePath(5), "-easy-");
    // Without an argument, the lookups use storyDifficulty as the index.
    states::PlayState::storyDifficulty = 2;
    EXPECT_EQ(Difficulty::getFilePath(), "-hard");
    EXPECT_EQ(Difficulty::getString(), "Hard");
    EXPECT_FALSE(Difficulty::getString(-1));
    EXPECT_FALSE(Difficulty::getString(6));
    EXPECT_EQ(Difficulty::getDefault(), "Normal");
}

TEST_F(Difficulties, ScriptsMayLoadTheListFromAWeekRecord) {
    core::Value cls(core::ClassInfo::find("backend.Difficulty"));
    core::Value record = core::Value::object({{"difficulties", "Hard,Erect"}});
    core::Value args[] = {record};
    core::Reflect::invoke(cls, "loadFromWeek", args);
    EXPECT_EQ(Difficulty::list, (List{"Hard", "Erect"}));
    // A record without the field falls back to the default three.
    core::Value bare[] = {core::Value::object({})};
    core::Reflect::invoke(cls, "loadFromWeek", bare);
    EXPECT_EQ(Difficulty::list, (List{"Easy", "Normal", "Hard"}));
}

TEST_F(Difficulties, AScriptsPushIsADifficultyTheGameOffers) {
    Difficulty::resetList();
    core::Value cls(core::ClassInfo::find("backend.Difficulty"));
    core::Value list = core::Reflect::getProperty(cls, "list");
    list.push("Erect");
    // The script's handle is the list itself, so the push shows up at index 3.
    EXPECT_EQ(Difficulty::getString(3), "Erect");
    EXPECT_EQ(Difficulty::getFilePath(3), "-erect");
    list.setAt(0, "Baby");
    EXPECT_EQ(Difficulty::list, (List{"Baby", "Normal", "Hard", "Erect"}));
    // The default list is not touched by edits to the current one.
    Difficulty::resetList();
    EXPECT_EQ(Difficulty::list, (List{"Easy", "Normal", "Hard"}));
}
