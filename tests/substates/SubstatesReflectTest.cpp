/*
 * Checks that scripts can use the small menus through reflection alone, by class path and member
 * name. make builds an object from a path and a list of values, call runs a method on it by name,
 * and the tests read the results back as properties. No menu is opened here, so what the tests
 * read was set by the constructors or by the calls themselves.
 */
#include "backend/ClientPrefs.hpp"
#include "backend/SaveVariables.hpp"
#include "core/Reflect.hpp"
#include "substates/SubstateFixture.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using core::Reflect;
using core::Type;
using core::Value;

class SubstatesReflectTest : public substatetest::SubstateTest {
  protected:
    // The argument list is passed on as a pointer and a count, so the vector must outlive the
    // call; taking it by value keeps it alive until the method returns.
    static Value make(const char* path, std::vector<Value> args) {
        return Type::createInstance(Type::resolveClass(path), core::Args(args.data(), args.size()));
    }
    // The method is first fetched from the object as a property and then called with that same
    // object as its target.
    static Value call(const Value& o, const char* name, std::vector<Value> args = {}) {
        return Reflect::callMethod(o, Reflect::getProperty(o, name), core::Args(args.data(), args.size()));
    }
};

TEST_F(SubstatesReflectTest, ScriptsBuildAndDriveTheRows) {
    Value row = make("substates.GameplayOption",
                     {Value("Note Size"), Value("notesize"), Value("float"), Value(), Value()});
    ASSERT_TRUE(row.isInstance());
    EXPECT_EQ(Reflect::getProperty(row, "type"), Value("float"));
    // The default was passed as null, and a "float" row turns that into 0.0.
    EXPECT_EQ(Reflect::getProperty(row, "defaultValue"), Value(0.0)) << "a null default is no default";
    EXPECT_TRUE(Reflect::getProperty(row, "text").isNull());
    EXPECT_TRUE(Reflect::getProperty(row, "options").isNull());
    call(row, "setValue", {Value(1.5)});
    // The value lands in the shared gameplay settings under the row's variable name, not under its
    // label "Note Size".
    EXPECT_EQ(backend::ClientPrefs::data->gameplaySettings.get("notesize"), Value(1.5));
    int changes = 0;
    Reflect::setProperty(row, "onChange", Value::function([&](core::Args) -> Value {
                             ++changes;
                             return {};
                         }));
    call(row, "change");
    EXPECT_EQ(changes, 1);

    Value choices = make("substates.GameplayOption", {Value("Mode"), Value("mode"), Value("string"), Value(),
                                                      Value::array({Value("a"), Value("b")})});
    // A "string" row with a null default takes its first choice, here "a" from the list of "a" and
    // "b".
    EXPECT_EQ(Reflect::getProperty(choices, "defaultValue"), Value("a"));
}

TEST_F(SubstatesReflectTest, ScriptsOpenTheSmallMenus) {
    Value menu = make("substates.GameplayChangersSubstate", {});
    ASSERT_TRUE(menu.isInstance());
    Value speed = call(menu, "getOptionByName", {Value("Scroll Speed")});
    EXPECT_EQ(Reflect::getProperty(speed, "displayFormat"), Value("%vX"));
    EXPECT_EQ(Reflect::getProperty(menu, "optionsArray").length(), 8);

    Value reset = make("substates.ResetScoreSubState", {Value("Sol Varna"), Value(1), Value("tester")});
    // The fourth argument is left out, and the resulting -1 marks a song prompt rather than a week
    // one.
    EXPECT_EQ(Reflect::getProperty(reset, "week"), Value(-1));
    EXPECT_FALSE(Reflect::getProperty(reset, "icon").isNull());

    int accepted = 0;
    Value prompt =
        make("substates.Prompt", {Value("Sure?"), Value(0), Value::function([&](core::Args) -> Value {
                                      ++accepted;
                                      return {};
                                  })});
    EXPECT_EQ(Reflect::getProperty(prompt, "theText"), Value("Sure?"));
    EXPECT_FALSE(Reflect::getProperty(prompt, "okc").isNull());
    // Only the accept function was passed, so the cancel one stays null.
    EXPECT_TRUE(Reflect::getProperty(prompt, "cancelc").isNull());
}

} // namespace
