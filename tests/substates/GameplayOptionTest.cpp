/*
 * Builds option rows and the gameplay changers menu, and checks how a row settles its type,
 * default and stored value and how that value becomes text. Most tests write a value into the
 * shared gameplay settings first and construct the row afterwards, because the constructor looks
 * there before falling back to the default. Rows made alone have no text until a child Alphabet is
 * attached. The menu tests then read rows by name and change them with simulated input, so what
 * they check is the path from the settings to the screen and back.
 */
#include "substates/GameplayChangersSubstate.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/SaveVariables.hpp"
#include "objects/Alphabet.hpp"
#include "substates/SubstateFixture.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using substates::GameplayChangersSubstate;
using substates::GameplayOption;

namespace {

// The returned Value refers to the settings themselves and is not a detached copy: tests write
// through one call and see the result through the next.
core::Value settings() {
    return backend::ClientPrefs::data->gameplaySettings;
}

class GameplayOptionTest : public substatetest::SubstateTest {};

// NO_DEFAULT asks the constructor to choose by type. A string row takes its first choice, or the
// empty string when it has no list, and an unrecognised type keeps NO_DEFAULT itself.
TEST_F(GameplayOptionTest, ARowWithoutADefaultTakesOneByItsType) {
    const std::vector<std::string> choices{"first", "second"};
    struct Case {
        const char* type;
        std::optional<std::vector<std::string>> options;
        core::Value expected;
    } cases[] = {
        {"bool", std::nullopt, core::Value(false)},
        {"float", std::nullopt, core::Value(0.0)},
        {"int", std::nullopt, core::Value(0)},
        {"percent", std::nullopt, core::Value(1.0)},
        {"string", choices, core::Value("first")},
        {"string", std::nullopt, core::Value("")},
        // Only the five known types have a default of their own.
        {"Percent", std::nullopt, core::Value(GameplayOption::NO_DEFAULT)},
    };
    for (const Case& c : cases) {
        // The suffix keeps the two string cases apart. Under one key the second row would find
        // "first" already stored by the first and keep it, and its own default would not reach the
        // settings.
        std::string key = std::string("k_") + c.type + (c.options ? "_choices" : "");
        GameplayOption row("Row", key, c.type, core::Value(GameplayOption::NO_DEFAULT), c.options);
        EXPECT_EQ(row.defaultValue, c.expected) << key;
        // The kind is compared as well, so that the int row's 0 and the float row's 0.0 have to
        // differ in type even where they are equal as numbers.
        EXPECT_EQ(row.defaultValue.kind(), c.expected.kind()) << key;
        EXPECT_EQ(settings().get(key), c.expected) << key << ": the default goes into the settings";
    }
}

TEST_F(GameplayOptionTest, APercentRowStepsByHundredthsBetweenZeroAndOne) {
    GameplayOption row("Row", "pct", "percent");
    EXPECT_EQ(row.displayFormat, "%v%");
    EXPECT_DOUBLE_EQ(row.changeValue, 0.01);
    EXPECT_EQ(row.minValue, core::Value(0.0));
    EXPECT_EQ(row.maxValue, core::Value(1.0));
    EXPECT_DOUBLE_EQ(row.scrollSpeed, 0.5);
    EXPECT_EQ(row.decimals, 2);

    // The constructor compares the type as given; only reading it normalises it.
    GameplayOption shouted("Row", "pct2", "PERCENT");
    // "PERCENT" does not match in the constructor, so this row keeps the general format and a step
    // of 1, although get_type() reports "percent" afterwards.
    EXPECT_EQ(shouted.displayFormat, "%v");
    EXPECT_DOUBLE_EQ(shouted.changeValue, 1);
    EXPECT_EQ(shouted.get_type(), "percent");
}

// The stored value wins over the default "multiplicative", and curOption is the index of the
// stored value in the choices: "constant" gives 1.
TEST_F(GameplayOptionTest, AStoredValueIsKeptAndAStringRowFindsItsChoice) {
    const std::vector<std::string> choices{"multiplicative", "constant"};
    settings().set("scrolltype", "constant");
    GameplayOption found("Scroll Type", "scrolltype", "string", core::Value("multiplicative"), choices);
    EXPECT_EQ(found.getValue(), core::Value("constant"));
    EXPECT_EQ(found.curOption, 1);

    settings().set("scrolltype", "sideways");
    GameplayOption unknown("Scroll Type", "scrolltype", "string", core::Value("multiplicative"), choices);
    // A stored string that is not among the choices is left alone while curOption falls back to 0,
    // so index and value can disagree.
    EXPECT_EQ(unknown.getValue(), core::Value("sideways"));
    EXPECT_EQ(unknown.curOption, 0);

    settings().set("healthgain", 2.5);
    GameplayOption number("Health", "healthgain", "float", core::Value(1.0));
    EXPECT_EQ(number.getValue(), core::Value(2.5));
}

// Spaces are trimmed and case is ignored before matching, so "  FL" reads as "float". Anything
// unknown, the empty string included, reads as "bool".
TEST_F(GameplayOptionTest, TheTypeIsReadNormalised) {
    struct Case {
        const char* given;
        const char* read;
    } cases[] = {
        {"integer", "int"}, {"INTEGER", "int"},     {" str ", "string"}, {"Str", "string"},
        {"fl", "float"},    {"  FL", "float"},      {"", "bool"},        {"number", "bool"},
        {"bool", "bool"},   {"percent", "percent"}, {"Float ", "float"}, {"string", "string"},
    };
    for (const Case& c : cases) {
        GameplayOption row("Row", "t", "bool", core::Value(false));
        row.set_type(c.given);
        EXPECT_EQ(row.get_type(), c.read) << '"' << c.given << '"';
        // The second read has to agree with the first, because reading the type may replace the
        // given spelling.
        EXPECT_EQ(row.get_type(), c.read) << "stored back: " << c.given;
    }
}

TEST_F(GameplayOptionTest, TheTextIsTheChildsAndNothingWithoutOne) {
    GameplayOption row("Row", "t", "float", core::Value(1.0));
    EXPECT_EQ(row.get_text(), std::nullopt);
    row.set_text("ignored");
    EXPECT_EQ(row.get_text(), std::nullopt);

    auto child = core::make<objects::Alphabet>(0, 0, "old", true);
    row.setChild(child);
    row.set_text("1.5X");
    EXPECT_EQ(child->get_text(), "1.5X");
    EXPECT_EQ(row.get_text(), std::optional<std::string>("1.5X"));
    // "1.5X" has four characters where "old" had three, so the count shows that the new text
    // replaced the old letters.
    EXPECT_EQ(child->letters.size(), 4u) << "the letters are rebuilt";
}

// %v stands for the value and %d for the default. Percent rows show a hundred times the value, and
// 0.07 * 100, slightly off 7 in floating point, still has to read "7%".
TEST_F(GameplayOptionTest, TheShownValueFollowsThePattern) {
    auto& menu = open(core::make<GameplayChangersSubstate>());
    struct Case {
        const char* type;
        const char* format;
        core::Value stored;
        const char* shown;
    } cases[] = {
        {"float", "%vX", core::Value(1.05), "1.05X"},
        {"percent", "%v%", core::Value(0.5), "50%"},
        {"percent", "%v%", core::Value(0.07), "7%"},
        {"float", "%v (default %d)", core::Value(3.0), "3 (default 1)"},
        {"int", "%v", core::Value(12), "12"},
        {"string", "%v", core::Value("constant"), "constant"},
    };
    for (const Case& c : cases) {
        // Stored before the row is made, otherwise the row would put its default of 1.0 under this
        // key.
        settings().set("shown", c.stored);
        GameplayOption row("Row", "shown", c.type, core::Value(1.0));
        row.displayFormat = c.format;
        row.setChild(core::make<objects::Alphabet>(0, 0, "", true));
        menu.updateTextFrom(row);
        EXPECT_EQ(row.get_text(), std::optional<std::string>(c.shown)) << c.format;
    }
}

TEST_F(GameplayOptionTest, AValueStoredWithTheWrongTypeReadsAsTheDefault) {
    // All three are written before the menu opens, since opening it builds the rows from the
    // settings.
    settings().set("scrollspeed", "fast");
    settings().set("scrolltype", 2);
    settings().set("practice", "yes");
    auto& menu = open(core::make<GameplayChangersSubstate>());
    auto speed = menu.getOptionByName("Scroll Speed");
    auto type = menu.getOptionByName("Scroll Type");
    EXPECT_EQ(speed->get_text(), std::optional<std::string>("1X"));
    EXPECT_EQ(type->get_text(), std::optional<std::string>("multiplicative"));
    EXPECT_EQ(type->curOption, 0);
    EXPECT_DOUBLE_EQ(speed->number(), 1);
    EXPECT_FALSE(menu.getOptionByName("Practice Mode")->flag());

    // The next change stores a value of the row's own type.
    game.frames(5);
    // Scroll Type is selected on opening. Its index was 0 because the stored 2 is no string, so
    // one step right gives index 1, "constant".
    press(substatetest::Action::Right);
    EXPECT_EQ(settings().get("scrolltype"), core::Value("constant"));
    press(substatetest::Action::Down);
    press(substatetest::Action::Right);
    EXPECT_TRUE(settings().get("scrollspeed").isFloat());
    // The step starts from the default 1 and not from "fast": 1 + 0.05 = 1.05.
    EXPECT_EQ(settings().get("scrollspeed"), core::Value(1.05));
    for (int i = 0; i < 5; ++i)
        press(substatetest::Action::Down);
    press(substatetest::Action::Accept);
    // "yes" was read as false, so accepting the row flips it to a real true.
    EXPECT_EQ(settings().get("practice"), core::Value(true));
}

} // namespace
