/*
 * Checks the life of a Haxe script object: where it says it comes from, how it runs functions and
 * reports their failures, and when it is dropped. Scripts are either file scripts held in the play
 * state's hscriptArray or interpreters owned by a Lua script through its hscript field, and the
 * two kinds report errors differently. Messages are read back through lines(), newest first, so
 * the expected order is the reverse of the calls.
 */
#include "ScriptFixture.hpp"

#include "backend/Mods.hpp"
#include "hscript/tea/SScript.hpp"

using quarvlua::HScript;
using quarvlua::MarvikLua;

namespace scripttest {
namespace {

class HScriptTest : public ScriptFixture {};

TEST_F(HScriptTest, OriginAndModFolderComeFromTheFileElseTheParent) {
    // This is static state that decides which mod folder a path belongs to, so it is cleared again
    // at the end of the test.
    backend::Mods::currentModDirectory = "cur";
    boot();
    content.write("mods/cur/scripts/a.hx", "var x = 1;");
    content.write("assets/shared/scripts/b.hx", "var x = 1;");
    auto parent = core::make<MarvikLua>("mods/cur/scripts/p.lua");
    parent->modFolder = "fromParent";
    // A file gives its own path as origin, while inline code takes the parent's script name. The
    // mod folder comes from the path when it lies inside the current mod, here 'cur', and beats
    // the parent's; a shared asset has none of its own, so it takes 'fromParent' or, without a
    // parent, stays unset.
    struct Case {
        MarvikLua* parent;
        const char* file;
        std::optional<std::string> origin, modFolder;
    } cases[] = {
        {nullptr, "mods/cur/scripts/a.hx", "mods/cur/scripts/a.hx", "cur"},
        {nullptr, "assets/shared/scripts/b.hx", "assets/shared/scripts/b.hx", std::nullopt},
        {parent.get(), "var y = 2;", parent->scriptName, "fromParent"},
        {parent.get(), "assets/shared/scripts/b.hx", "assets/shared/scripts/b.hx", "fromParent"},
        {parent.get(), "mods/cur/scripts/a.hx", "mods/cur/scripts/a.hx", "cur"},
    };
    for (const Case& c : cases) {
        auto s = core::make<HScript>(c.parent, c.file);
        EXPECT_EQ(s->origin, c.origin) << c.file;
        EXPECT_EQ(s->modFolder, c.modFolder) << c.file;
        s->destroy();
        // Destroying clears the origin and the parent link, so both must be read before that.
        EXPECT_EQ(s->origin, std::nullopt);
        EXPECT_EQ(s->parentLua, nullptr);
    }
    backend::Mods::currentModDirectory.clear();
}

TEST_F(HScriptTest, ExecuteCodeReportsMissingAndFailingFunctions) {
    boot();
    auto parent = core::make<MarvikLua>("luaDebugMode = true\nfunction onThing() end");
    // Errors of an owned script are prefixed with the Lua function called last, so one has to be
    // called for ':onThing' to appear.
    parent->call("onThing");
    auto owned = core::make<HScript>(parent.get(),
                                     "function bad() { throw 'owned broke'; } function good() return 5;");
    auto file = core::make<HScript>(nullptr, "function bad() { throw 'file broke'; }");
    file->origin = "file.hx";

    // No function name is not an error: nothing runs and nothing is shown.
    EXPECT_EQ(owned->executeCode(std::nullopt), std::nullopt);
    EXPECT_TRUE(lines().empty());
    auto good = owned->executeCode("good");
    ASSERT_TRUE(good);
    EXPECT_EQ(good->returnValue, core::Value(5));
    EXPECT_EQ(owned->executeCode("nope"), std::nullopt);
    EXPECT_EQ(owned->executeCode("bad"), std::nullopt);
    EXPECT_EQ(file->executeCode("bad"), std::nullopt);
    // Three failures, newest first: the file script's throw, the owned script's throw, then the
    // missing function.
    const std::vector<std::string> shown = lines();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_NE(shown[0].find("file.hx - "), std::string::npos) << shown[0];
    EXPECT_NE(shown[0].find("file broke"), std::string::npos);
    EXPECT_EQ(shown[1].rfind(parent->scriptName + ":onThing - ", 0), 0u) << shown[1];
    EXPECT_EQ(shown[2], parent->scriptName + " - No HScript function named: nope");

    // Without debug mode only the file script's failure shows.
    parent->set("luaDebugMode", false);
    owned->executeCode("nope");
    owned->executeCode("bad");
    file->executeCode("bad");
    // Three more failing calls add a single line, from 3 to 4.
    EXPECT_EQ(lines().size(), 4u);

    // Unlike executeCode, this returns a result object for a missing function, marked as failed,
    // and shows no message itself.
    auto missing = file->executeFunction("nope");
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->succeeded);
    EXPECT_EQ(lines().size(), 4u);
}

TEST_F(HScriptTest, ALuaScriptsInterpreterKeepsItsDefinitionsAndReportsOnlyLaterFailures) {
    boot();
    auto parent = core::make<MarvikLua>("x = 1");
    // This code does not parse, yet the interpreter is created and kept and nothing is shown. Once
    // it exists, a parse failure such as the one of h below is reported.
    HScript::initHaxeModuleCode(*parent, "function f() return 1; ) broken");
    ASSERT_TRUE(parent->hscript);
    EXPECT_TRUE(lines().empty());
    core::Ref<HScript> first = parent->hscript;
    HScript::initHaxeModuleCode(*parent, "function g() return 2;");
    EXPECT_EQ(parent->hscript, first);
    HScript::initHaxeModuleCode(*parent, "function h( {");
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0].rfind("ERROR ON LOADING (" + parent->scriptName + "): ", 0), 0u) << lines()[0];
    EXPECT_EQ(first->executeFunction("g")->returnValue, core::Value(2));
    // With an interpreter already present this changes nothing, so definitions such as g survive.
    HScript::initHaxeModule(*parent);
    EXPECT_EQ(parent->hscript, first);

    // Stopping the Lua script destroys its interpreter as well; first keeps the object readable
    // for the check.
    parent->stop();
    EXPECT_FALSE(parent->hscript);
    EXPECT_TRUE(first->isDestroyed());

    auto fresh = core::make<MarvikLua>("x = 1");
    // Values passed along on creation become variables of the interpreter, so the code can use
    // given at once.
    HScript::initHaxeModuleCode(*fresh, "var brought = given;", core::Value::object({{"given", 7}}));
    EXPECT_EQ(fresh->hscript->executeFunction("nope")->succeeded, false);
    EXPECT_TRUE(fresh->hscript->exists("given"));
}

TEST_F(HScriptTest, StartingAFileScriptRunsOnCreateAndDropsItWhenThatFails) {
    boot();
    hx("mods/scripts/ok.hx", "function onCreate() { record('ok created'); }");
    hx("mods/scripts/broken.hx", "function onCreate() { throw 'no good\\nmore'; }");
    hx("mods/scripts/unparsed.hx", "function onCreate( {");
    hx("mods/scripts/plain.hx", "var x = 1;");
    // Only ok.hx gets to record anything. A script without onCreate, such as plain.hx, counts as
    // started and stays in the list.
    EXPECT_EQ(calls, (std::vector<std::string>{"ok created"}));
    ASSERT_EQ(play->hscriptArray.size(), 2u);
    EXPECT_EQ(play->hscriptArray[0]->origin, "mods/scripts/ok.hx");
    EXPECT_EQ(play->hscriptArray[1]->origin, "mods/scripts/plain.hx");
    const std::vector<std::string> shown = lines();
    ASSERT_EQ(shown.size(), 2u);
    // The unparsed script was started after the broken one, so its message is in front.
    EXPECT_EQ(shown[0].rfind("ERROR ON LOADING: ", 0), 0u) << shown[0];
    EXPECT_EQ(shown[1].rfind("ERROR (mods/scripts/broken.hx: onCreate) - ", 0), 0u) << shown[1];
    EXPECT_EQ(shown[1].find("more"), std::string::npos);
    // Neither failed script stays among the live ones, so the file may start again.
    EXPECT_FALSE(tea::SScript::global().asMap().exists(core::Value("mods/scripts/broken.hx")));
    EXPECT_FALSE(tea::SScript::global().asMap().exists(core::Value("mods/scripts/unparsed.hx")));
}

} // namespace
} // namespace scripttest
