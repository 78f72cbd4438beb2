/*
 * Checks that SharedList and SharedMap work on the same array or map a script holds, so an edit on
 * either side shows on the other. The tests reach the containers of Song by name through Reflect,
 * change them from one side and compare from the other. Assigning a whole container makes the game
 * adopt the script's one. The static containers outlive each test, so a test sets the ones it uses
 * before checking them.
 */
#include "SharedMap.hpp"

#include <gtest/gtest.h>

#include <algorithm>

using core::Reflect;
using core::SharedList;
using core::SharedMap;
using core::Value;

namespace sharedtest {

// A game class holding shared state, registered the way the game's classes are.
struct Tempo {
    int step = 0;
    double bpm = 0;
    // Lets the tests compare single elements and whole vectors of Tempo.
    bool operator==(const Tempo&) const = default;
};

class Song : public core::Object {
  public:
    static SharedList<std::string> names;
    static SharedList<Tempo> tempos;
    static SharedMap<SharedList<int>> binds;
    SharedList<int> lanes{1, 2};
};
SharedList<std::string> Song::names{"Easy", "Normal"};
SharedList<Tempo> Song::tempos;
SharedMap<SharedList<int>> Song::binds{{"accept", {13, -1}}};

} // namespace sharedtest

// Describes how a Tempo crosses to a script record and back. Anything but a record is refused with
// a cast error, and missing gives the all-zero Tempo, the same value the tests expect for elements
// that cannot be read.
template <> struct core::Convert<sharedtest::Tempo> {
    static Value to(const sharedtest::Tempo& t) { return Value::object({{"step", t.step}, {"bpm", t.bpm}}); }
    static sharedtest::Tempo from(const Value& v) {
        if (!v.isObject()) detail::invalidCast();
        return {v.get("step").toInt(), v.get("bpm").toFloat()};
    }
    static bool fits(const Value& v) { return v.isObject(); }
    static sharedtest::Tempo missing() { return {}; }
};

REFLECT(sharedtest::Song, "sharedtest.Song")
    .ctor<>()
    .field("lanes", &sharedtest::Song::lanes)
    .staticField("names", &sharedtest::Song::names)
    .staticField("tempos", &sharedtest::Song::tempos)
    .staticField("binds", &sharedtest::Song::binds);

namespace {

using sharedtest::Song;
using sharedtest::Tempo;

Value songClass() {
    return core::Type::resolveClass("sharedtest.Song");
}

TEST(SharedList, ScriptEditsInPlaceReachTheGameAndTheGameSeesThemAtOnce) {
    Song::names.assign({"Easy", "Normal"});
    Value names = Reflect::getProperty(songClass(), "names");
    names.push("Erect");
    names.setAt(0, "Simple");
    EXPECT_EQ(Song::names, (std::vector<std::string>{"Simple", "Normal", "Erect"}));
    // The number is an index: "Normal" goes, leaving "Simple" and "Erect", and the script's array
    // shrinks with it.
    Song::names.erase(1);
    EXPECT_EQ(names.length(), 2); // the script's array is the game's list
    EXPECT_EQ(names.at(1), Value("Erect"));

    // Records inside are shared too: a field write through a property path reaches the game.
    Song::tempos.assign({{0, 100}, {16, 150}});
    Reflect::getProperty(songClass(), "tempos").at(1).set("bpm", 50);
    EXPECT_EQ(Song::tempos[1], (Tempo{16, 50}));

    // Instance fields too.
    auto song = core::make<Song>();
    // The Value is a temporary, but it refers to the same object as song, so the pushed 3 stays in
    // its lanes.
    Reflect::getProperty(Value(song), "lanes").push(3);
    EXPECT_EQ(song->lanes, (std::vector<int>{1, 2, 3}));
}

TEST(SharedList, AssigningAWholeListAdoptsTheScriptsArray) {
    Value mine = Value::array({"Hard"});
    Reflect::setProperty(songClass(), "names", mine);
    // Pushed after the assignment, so it reaches the game only if the array itself was taken over
    // and not copied.
    mine.push("Harder");
    EXPECT_EQ(Song::names, (std::vector<std::string>{"Hard", "Harder"}));
    // Null empties the list, while a plain string is refused and not wrapped into a list of one.
    Reflect::setProperty(songClass(), "names", Value());
    EXPECT_TRUE(Song::names.empty());
    EXPECT_THROW(Reflect::setProperty(songClass(), "names", Value("Hard")), core::Error);
}

TEST(SharedList, ElementsAScriptMadeUnreadableGiveDefaults) {
    Song::tempos.assign({{4, 120}});
    Value tempos = Song::tempos.value();
    // This lands at index 1. Writing index 3 next stretches the list and leaves null at 2, so
    // toVector gives defaults for both and keeps its length of four.
    tempos.push("not a record");
    tempos.setAt(3, Value::object({{"step", 8}, {"bpm", 90}})); // a hole of null at 2
    EXPECT_EQ(Song::tempos.toVector(), (std::vector<Tempo>{{4, 120}, {}, {}, {8, 90}}));
    // Reading before the start or past the end gives the default and does not throw.
    EXPECT_EQ(Song::tempos[-1], Tempo{});
    EXPECT_EQ(Song::tempos[9], Tempo{});
}

TEST(SharedList, LoopsSurviveABodyThatShrinksOrReplacesTheList) {
    SharedList<int> list{1, 2, 3, 4};
    std::vector<int> seen;
    for (int v : list) {
        seen.push_back(v);
        // Removes the value 4 at index 3 while the loop stands on 2. The loop has to notice the
        // shorter length, so 4 is never seen.
        if (v == 2) list.erase(3);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));

    // A whole-list assignment inside the loop leaves the loop on the array it started with.
    seen.clear();
    SharedList<int> held{1, 2, 3};
    for (int v : held) {
        seen.push_back(v);
        // The running loop still yields 2 and 3 from the old array, while held already contains
        // only 9.
        held = SharedList<int>{9};
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(held, (std::vector<int>{9}));
    EXPECT_EQ(std::count(list.begin(), list.end(), 2), 1);
}

TEST(SharedList, QueueStepsFindEraseAndAStableSortWorkOnTheSharedArray) {
    SharedList<int> queue{5, 3, 7, 3};
    // Holds the array from the outside, so that later checks can tell changes in place from a
    // replaced array.
    const Value array = queue.value();
    EXPECT_EQ(queue.front(), 5);
    EXPECT_EQ(queue.back(), 3);
    queue.stableSort([](int a, int b) { return a < b; });
    EXPECT_EQ(array.at(0), Value(3)) << "sorted in place, for whoever holds the array";
    EXPECT_EQ(queue, (std::vector<int>{3, 3, 5, 7}));
    // Takes the first 3, leaving 3, 5 and 7. Erasing the 5 then returns the position of the 7, and
    // erasing at begin() + 1 removes that 7, so a single 3 remains.
    queue.pop_front();
    auto it = queue.erase(std::find(queue.begin(), queue.end(), 5));
    EXPECT_EQ(*it, 7) << "the one after the erased";
    queue.erase(std::find(queue.begin(), queue.end(), 99)); // not there: the end erases nothing
    queue.erase(queue.begin() + 1);
    EXPECT_EQ(array.length(), 1);
    EXPECT_EQ(queue.front(), 3);
    queue.clear();
    EXPECT_EQ(queue.front(), 0) << "an empty queue's front is the default";
}

TEST(SharedMap, KeysAndListsAScriptChangesAreTheGamesOwn) {
    Song::binds = SharedMap<SharedList<int>>{{"accept", {13, -1}}};
    Value binds = Reflect::getProperty(songClass(), "binds");
    ASSERT_TRUE(binds.isMap());
    // Changes one element of a list inside the map; the list is shared as well, so the game reads
    // 32 without any write back.
    binds.asMap().get(Value("accept")).setAt(1, 32);
    binds.asMap().set(Value("back"), Value::array({27}));
    EXPECT_EQ(*Song::binds.get("accept"), (std::vector<int>{13, 32}));
    EXPECT_EQ(*Song::binds.get("back"), (std::vector<int>{27}));

    // The game's list is the array the script holds.
    SharedList<int> accept = *Song::binds.get("accept");
    accept.push_back(9);
    EXPECT_EQ(binds.asMap().get(Value("accept")).length(), 3);

    binds.asMap().remove(Value("back"));
    EXPECT_FALSE(Song::binds.exists("back"));
    EXPECT_EQ(Song::binds.keys(), (std::vector<std::string>{"accept"}));
    EXPECT_FALSE(Song::binds.get("missing"));
}

TEST(SharedMap, AssigningAMapAdoptsItAndARecordIsCopiedIn) {
    Value map = Value::map();
    map.asMap().set(Value("pause"), Value::array({80}));
    Reflect::setProperty(songClass(), "binds", map);
    // Added after the assignment, so the game sees this key only because it holds the same map.
    map.asMap().set(Value("reset"), Value::array({82}));
    EXPECT_TRUE(Song::binds.exists("reset"));

    // A record is accepted too, but its keys are put into a map: reading binds back still gives a
    // map. An array has no keys and is refused.
    Value record = Value::object({{"accept", Value::array({13})}});
    Reflect::setProperty(songClass(), "binds", record);
    EXPECT_EQ(*Song::binds.get("accept"), (std::vector<int>{13}));
    EXPECT_TRUE(Reflect::getProperty(songClass(), "binds").isMap());
    EXPECT_THROW(Reflect::setProperty(songClass(), "binds", Value::array()), core::Error);
}

} // namespace
