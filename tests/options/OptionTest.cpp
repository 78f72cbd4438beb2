/*
 * Checks single settings rows: how the constructor turns the written type into the one the row
 * reports, which default, format and step it picks, and how reads and writes reach the stored
 * preferences. Tests build their rows directly on a fresh game, with no menu open, and look at the
 * public fields afterwards. The later tests put their own functions in getValue and setValue, so
 * the value comes from a local variable instead of a preference. The last one passes such rows to
 * a page's text helper to check the display templates.
 */
#include "options/Option.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Controls.hpp"
#include "objects/AttachedText.hpp"
#include "options/BaseOptionsMenu.hpp"

#include "support/Game.hpp"

#include "core/Trace.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace {

using options::Option;

core::Value list(std::initializer_list<core::Value> items) {
    return core::Value::array(items);
}

class OptionRow : public ::testing::Test {
  protected:
    test::Game game; // fresh preferences
};

// Two things are held apart here: the type the row reports, and the default and step chosen from
// the spelling that was passed in. "INTEGER" reports "int" but has a null default, where a plain
// "int" gets 0.
TEST_F(OptionRow, TypeIsNormalisedInPlaceWhileTheSetUpFollowsTheWrittenKind) {
    struct Case {
        std::optional<std::string> type;
        const char* variable;
        const char* readsAs;
        core::Value defaultValue;
        const char* displayFormat;
        double changeValue;
    };
    // An unrecognised word such as "slider" reports "bool" yet keeps a null default, while a row
    // with no type at all gets false. " Float " keeps its spaces and capital, and "fl" becomes
    // "float"; both still carry the 10 of safeFrames.
    const Case cases[] = {
        {std::nullopt, "noSuchPreference", "bool", false, "%v", 1},
        {"INTEGER", "noSuchPreference", "int", core::Value(), "%v", 1}, // no default of 0 for the synonym
        {"int", "noSuchPreference", "int", 0, "%v", 1},
        {" Float ", "safeFrames", " Float ", 10.0, "%v", 1},
        {"slider", "noSuchPreference", "bool", core::Value(), "%v", 1},
        {"fl", "safeFrames", "float", 10.0, "%v", 1},
        {"str", "pauseMusic", "string", "Quellory", "%v", 1},
        {"key", "noSuchPreference", "keybind", core::Value(), "%v", 1},
        {"percent", "noSuchPreference", "percent", 1, "%v%", 0.01},
        {"percent", "healthBarAlpha", "percent", 1.0, "%v%", 0.01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type.value_or("(none)"));
        Option row("Row", std::nullopt, c.variable, c.type);
        EXPECT_EQ(row.get_type(), c.readsAs);
        EXPECT_EQ(row.type, c.readsAs) << "written back";
        EXPECT_EQ(row.defaultValue, c.defaultValue) << row.defaultValue.toString();
        EXPECT_EQ(row.displayFormat, c.displayFormat);
        EXPECT_EQ(row.changeValue.toFloat(), c.changeValue);
        EXPECT_EQ(row.description, "");
    }
    // A percent row works on fractions: the range is 0 to 1 and the step 0.01, so one press moves
    // the shown text by one percent.
    Option percent("Row", "", "splashAlpha", "percent");
    EXPECT_EQ(percent.minValue, 0);
    EXPECT_EQ(percent.maxValue, 1);
    EXPECT_EQ(percent.scrollSpeed, 0.5);
    EXPECT_EQ(percent.decimals, 2);
    Option plain("Row", "", "framerate", "int");
    // The constructor gives an int row no limits, so code that needs a range has to set minValue
    // and maxValue itself.
    EXPECT_TRUE(plain.minValue.isNull());
    EXPECT_EQ(plain.scrollSpeed, 50);
    EXPECT_EQ(plain.decimals, 1);
}

TEST_F(OptionRow, StringRowTakesItsFirstEntryAsDefaultAndFindsTheStoredOne) {
    // The preference's own default is set to "B" so that the expected "A" can come from nowhere
    // but the front of the list.
    backend::ClientPrefs::defaultData->timeBarType = "B";
    struct Case {
        core::Value stored;
        int curOption;
    };
    // "C" and "B" are found at indices 2 and 1. "Z" is not in the list, so the index falls back to
    // 0 while the stored "Z" stays as it is.
    for (const Case& c : {Case{"C", 2}, Case{"Z", 0}, Case{"B", 1}}) {
        SCOPED_TRACE(c.stored.toString());
        // Stored before the row is built, because curOption is already expected to match right
        // after construction.
        backend::ClientPrefs::data->timeBarType = c.stored.asString();
        Option row("Row", "", "timeBarType", "string", list({"A", "B", "C"}));
        EXPECT_EQ(row.defaultValue, "A");
        EXPECT_EQ(row.curOption, c.curOption);
        EXPECT_EQ(row.value(), c.stored) << "nothing is rewritten";
    }
}

TEST_F(OptionRow, AnUnknownPreferenceReadsNullAndRefusesWrites) {
    // The capture starts before the row exists: the test makes no write of its own, so the trace
    // has to come from the construction.
    core::LogCapture log;
    Option row("Row", "", "noSuchPreference", "bool");
    EXPECT_TRUE(row.value().isNull());
    EXPECT_EQ(row.defaultValue, false) << "the row keeps its default";
    EXPECT_TRUE(log.contains("noSuchPreference")) << "the refused write is traced";
}

TEST_F(OptionRow, KeybindRowStartsWithoutKeys) {
    Option row("Row", "", "noSuchPreference", "keybind");
    for (const core::Value& keys : {row.keys, row.defaultKeys}) {
        EXPECT_EQ(keys.get("keyboard"), "NONE");
        EXPECT_EQ(keys.get("gamepad"), "NONE");
    }
    EXPECT_EQ(row.defaultValue, "");
    // Both records hold the same two NONE entries, so comparing contents would not tell them
    // apart. If they were one record, a new binding would also change the default.
    EXPECT_NE(row.keys.payload(), row.defaultKeys.payload()) << "two records";
}

TEST_F(OptionRow, ChangeCallsOnChangeOnlyWhenSet) {
    Option row("Row", "", "downScroll");
    row.change(); // nothing set: nothing happens
    int calls = 0;
    // The lambda holds calls by reference, so the counter shows whether this second change()
    // reached it; the earlier call had no function to run.
    row.onChange = core::Value::function([&](core::Args) -> core::Value {
        calls++;
        return {};
    });
    row.change();
    EXPECT_EQ(calls, 1);
}

TEST_F(OptionRow, ValueOperationsAreReplaceableAndTextNeedsAChild) {
    Option row("Row", "", "downScroll");
    EXPECT_TRUE(row.get_text().isNull());
    row.set_text("dropped");
    // Both lambdas below share this variable by reference, which stands in for the preference.
    // store(9) must go through setValue and value() through getValue, leaving the real downScroll
    // untouched.
    core::Value kept = 7;
    row.getValue = core::Value::function([&](core::Args) -> core::Value { return kept; });
    row.setValue = core::Value::function([&](core::Args a) -> core::Value {
        kept = a[0];
        return {};
    });
    row.store(9);
    EXPECT_EQ(row.value(), 9);
    EXPECT_FALSE(backend::ClientPrefs::data->downScroll);
    row.child = core::make<objects::AttachedText>("x");
    row.set_text("shown");
    EXPECT_EQ(row.get_text(), "shown");
}

TEST_F(OptionRow, ValueTextFollowsTheTemplate) {
    options::BaseOptionsMenu page; // a page without rows, for its text helper
    struct Case {
        const char* type;
        const char* format;
        core::Value value;
        core::Value defaultValue;
        const char* text;
    };
    // Percent values are multiplied by 100 before they replace %v, but %d takes the default
    // unscaled: 0.5 with default 1 in "%v% of %d" gives "50% of 1". The percent sign after %v is
    // plain text from the template. A whole float loses its fraction, so 50.0 reads "50".
    const Case cases[] = {
        {"float", "%v", 0.6, 0, "0.6"},
        {"float", "%v", 50.0, 0, "50"},
        {"percent", "%v%", 0.5, 1, "50%"},
        {"percent", "%v% of %d", 0.5, 1, "50% of 1"},
        {"percent", "%v%", 1, 1, "100%"}, // an Int stays an Int
        {"int", "%vms (%d)", 30, 45, "30ms (45)"},
        {"string", "%v", "Song Name", "", "Song Name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Option row("Row", "", "noSuchPreference", c.type);
        // The text is written to the child, so without one get_text() would give null whatever the
        // helper did.
        row.child = core::make<objects::AttachedText>();
        row.displayFormat = c.format;
        // Set after construction, which picks a default of its own from the type.
        row.defaultValue = c.defaultValue;
        const core::Value v = c.value;
        row.getValue = core::Value::function([v](core::Args) -> core::Value { return v; });
        page.updateTextFrom(row);
        EXPECT_EQ(row.get_text(), c.text);
    }
}

} // namespace
