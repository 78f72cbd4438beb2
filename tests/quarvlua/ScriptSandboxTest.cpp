// Every road a script has to a file keeps it inside the game's folders: the host functions, the
// languages' own file functions, reflected class members and script starts, from Lua and HScript.

#include "ScriptFixture.hpp"

#include "core/FileSystem.hpp"
#include "core/ScriptSandbox.hpp"
#include "flixel/FlxSprite.hpp"
#include "lua/State.hpp"
#include "platform/system/MemoryInfo.hpp"
#include "support/Sanitizers.hpp"
#include "support/TempDir.hpp"

#include <algorithm>
#include <filesystem>

using core::Value;

namespace scripttest {
namespace {

std::string firstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

// From any folder, enough ".." to reach "/" and then down to the absolute path.
std::string climbTo(const std::string& absolute) {
    std::string out;
    for (int i = 0; i < 40; ++i)
        out += "../";
    return out + absolute.substr(1);
}

std::string inQuotes(const std::string& path) {
    return "\"" + path + "\"";
}

class ScriptSandboxTest : public ScriptFixture {
  protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        content.write("mods/ok.txt", "inside");
        canary = outside.write("canary.txt", "keep");
        std::filesystem::create_symlink(canary, content.file("mods/link.txt"));
        // Scripts outside, and links to them where the level starts its scripts from.
        evilLua = outside.write("evil.lua", "record('evil')");
        evilHx = outside.write("evil.hx", "record('evil');");
        content.write("mods/scripts/good.lua", "record('good')");
        std::filesystem::create_symlink(evilLua, content.file("mods/scripts/evil.lua"));
        std::filesystem::create_symlink(evilHx, content.file("mods/scripts/evil.hx"));
        boot();
        startCalls = calls;
        calls.clear();
        script = lua("luaDebugMode = true\n"
                     "function q(code) local v = load('return ' .. code)() return tostring(v) end\n"
                     "function r(code) load(code)() end\n");
    }

    // The ways a script names the outside file (as code of either language), and an allowed file.
    struct Way {
        const char* kind;
        std::string path; // an expression: a quoted text or a number
        bool allowed;
    };
    std::vector<Way> ways() const {
        return {{"absolute path", inQuotes(canary), false},
                {"climb", inQuotes(climbTo(canary)), false},
                {"link inside mods/", inQuotes("mods/link.txt"), false},
                {"number", "12345", false},
                {"allowed path", inQuotes("mods/ok.txt"), true}};
    }

    // The value of a Lua expression as tostring shows it; r runs statements.
    std::string q(const std::string& code) {
        const Value args[] = {Value(code)};
        return script->call("q", args).toString();
    }
    void r(const std::string& code) {
        const Value args[] = {Value(code)};
        script->call("r", args);
    }
    bool shown(const std::string& line) const {
        auto all = lines();
        return std::find(all.begin(), all.end(), line) != all.end();
    }
    // The value of an HScript program, or the first line of its error.
    std::string hs(const std::string& code) {
        auto s = core::make<quarvlua::HScript>(nullptr, code);
        std::string out =
            s->parsingException ? firstLine(s->parsingException->message()) : s->returnValue.toString();
        s->destroy();
        return out;
    }
    std::string lastLine() const {
        auto shown = lines();
        return shown.empty() ? std::string() : shown.front();
    }
    std::string read(const std::string& disk) const {
        core::ScriptSandbox::GameAccess look; // the test's own look at the disk, not the game's
        return core::FileSystem::getContent(disk).value_or("<none>");
    }

    // The outside file is as it was, and nothing was made outside mods/.
    void expectNothingEscaped(const std::string& where) {
        core::ScriptSandbox::GameAccess look;
        EXPECT_EQ(read(canary), "keep") << where;
        const std::vector<std::string> only = {"canary.txt", "evil.hx", "evil.lua"};
        EXPECT_EQ(core::FileSystem::readDirectory(outside.path()), only) << where;
        EXPECT_FALSE(core::FileSystem::exists(content.file("12345"))) << where;
        EXPECT_FALSE(core::FileSystem::exists("12345")) << where;
    }

    test::TempDir outside;
    std::string canary, evilLua, evilHx;
    std::vector<std::string> startCalls; // what the level's own scripts did at its start
    core::Ref<quarvlua::MarvikLua> script;
};

struct Call {
    std::string code; // "@P" stands for the path
    std::string refused;
    std::string allowed;
    bool key = false; // takes a name below the mod folders ("ok.txt" for mods/ok.txt)
};

// What a script passes for a way: a key drops the "mods/" that the function puts back.
std::string argFor(const std::string& path, bool key) {
    const std::string prefix = "\"mods/";
    return key && path.starts_with(prefix) ? "\"" + path.substr(prefix.size()) : path;
}

std::string withPath(std::string code, const std::string& path) {
    for (std::size_t at = code.find("@P"); at != std::string::npos; at = code.find("@P", at + path.size()))
        code.replace(at, 2, path);
    return code;
}

TEST_F(ScriptSandboxTest, LuaHostFunctionsAnswerAsForAMissingFile) {
    const std::vector<Call> calls = {
        {"getTextFromFile(@P)", "nil", "inside", true},
        {"checkFileExists(@P, true)", "false", "true"},
        {"#directoryFileList(@P)", "0", "0"},
        {"saveFile(@P, 'changed', true)", "false", "true"},
    };
    for (const Way& way : ways())
        for (const Call& c : calls) {
            const std::string code = withPath(c.code, argFor(way.path, c.key));
            content.write("mods/ok.txt", "inside");
            const std::size_t before = lines().size();
            EXPECT_EQ(q(code), way.allowed ? c.allowed : c.refused) << way.kind << ": " << code;
            // A key climbing out is turned away by the content paths before it reaches the disk.
            if (way.allowed || way.path == "12345" || (c.key && way.path != inQuotes("mods/link.txt")))
                continue;
            EXPECT_EQ(lines().size(), before + 1) << way.kind << ": " << code;
            EXPECT_TRUE(lastLine().ends_with(": Permission denied"))
                << way.kind << ": " << code << ": " << lastLine();
        }
    EXPECT_EQ(read(content.file("mods/ok.txt")), "changed");
    expectNothingEscaped("host functions");
}

TEST_F(ScriptSandboxTest, LuaIoOpensOnlyWhatTheRuleAllows) {
    const std::vector<Call> calls = {
        {"select(2, io.open(@P, 'r')) or 'opened'", "Permission denied", "opened"},
        {"select(2, io.open(@P, 'a')) or 'opened'", "Permission denied", "opened"},
        {"select(2, pcall(io.lines, @P))", "Permission denied", "function"},
        {"select(2, pcall(io.output, @P))", "Permission denied", "file"},
        {"select(2, pcall(io.input, @P))", "Permission denied", "file"},
        {"select(2, os.remove(@P)) or 'removed'", "Permission denied", "removed"},
    };
    for (const Way& way : ways())
        for (const Call& c : calls) {
            content.write("mods/ok.txt", "inside");
            const std::string code = withPath(c.code, way.path);
            const std::string answer = q(code);
            const std::string expected = way.allowed ? c.allowed : c.refused;
            EXPECT_NE(answer.find(expected), std::string::npos) << way.kind << ": " << code << ": " << answer;
        }
    r("io.output(io.stdout) io.input(io.stdin)");
    EXPECT_FALSE(core::FileSystem::exists(content.file("mods/ok.txt"))); // removed by the last allowed row
    expectNothingEscaped("Lua io");
}

TEST_F(ScriptSandboxTest, HScriptFileClassesRaiseTheSandboxError) {
    const std::vector<Call> calls = {
        {"File.getContent(@P)", "Permission denied", "inside"},
        {"FileSystem.exists(@P)", "Permission denied", "true"},
        {"File.saveContent(@P, 'changed'); File.getContent(@P)", "Permission denied", "changed"},
        {"FileSystem.deleteFile(@P); FileSystem.exists(@P)", "Permission denied", "false"},
    };
    for (const Way& way : ways())
        for (const Call& c : calls) {
            content.write("mods/ok.txt", "inside");
            const std::string code = withPath(c.code, way.path);
            const std::string answer = hs(code);
            if (way.allowed) {
                EXPECT_EQ(answer, c.allowed) << code;
            } else if (way.path != "12345") {
                EXPECT_TRUE(answer.ends_with(c.refused)) << way.kind << ": " << code << ": " << answer;
            }
        }
    expectNothingEscaped("HScript classes");
}

// Reflected members that read files, reached as scripts reach them. A member that takes a key
// (a name below a content folder) cannot be led out by an absolute path, only by a climb or a link.
TEST_F(ScriptSandboxTest, ReflectedMembersReadOnlyBelowTheContentRoot) {
    png("mods/pic.png", 4, 4);
    struct Member {
        std::string lua;     // through the reflection host functions
        std::string hscript; // by name
        std::string luaRefused, luaAllowed, hsAllowed;
        std::string allowedPath;
        bool key;
    };
    const std::vector<Member> members = {
        {"#callMethodFromClass('backend.CoolUtil', 'coolTextFile', {@P})",
         "backend.CoolUtil.coolTextFile(@P)", "0", "1", "[inside]", inQuotes("mods/ok.txt"), false},
        {"callMethodFromClass('openfl.display.BitmapData', 'fromFile', {@P})",
         "openfl.display.BitmapData.fromFile(@P) != null", "nil", "nil", "true",
         inQuotes(content.file("mods/pic.png")), false},
        {"callMethodFromClass('backend.Paths', 'getTextFromFile', {@P})", "Paths.getTextFromFile(@P)", "nil",
         "inside", "inside", inQuotes("ok.txt"), true},
    };
    for (const Way& way : ways())
        for (const Member& m : members) {
            const std::string path = way.allowed ? m.allowedPath : argFor(way.path, m.key);
            const std::string luaCode = withPath(m.lua, path), hsCode = withPath(m.hscript, path);
            const std::size_t before = lines().size();
            const std::string luaAnswer = q(luaCode);
            const std::string luaLine = lines().size() > before ? lastLine() : std::string();
            const std::string hsAnswer = hs(hsCode);
            if (way.allowed) {
                EXPECT_EQ(luaAnswer, m.luaAllowed) << luaCode;
                EXPECT_EQ(hsAnswer, m.hsAllowed) << hsCode;
                continue;
            }
            EXPECT_EQ(luaAnswer, m.luaRefused) << way.kind << ": " << luaCode;
            if (way.path == "12345" || (m.key && way.path != inQuotes("mods/link.txt"))) continue;
            EXPECT_TRUE(luaLine.ends_with(": Permission denied"))
                << way.kind << ": " << luaCode << ": " << luaLine;
            EXPECT_TRUE(hsAnswer.ends_with(": Permission denied"))
                << way.kind << ": " << hsCode << ": " << hsAnswer;
        }
    expectNothingEscaped("reflection");
}

TEST_F(ScriptSandboxTest, ScriptsStartOnlyFromTheGamesFolders) {
    content.write("mods/good.lua", "record('good')");
    content.write("mods/good.hx", "record('good');");
    std::filesystem::create_symlink(evilLua, content.file("mods/evil.lua"));
    std::filesystem::create_symlink(evilHx, content.file("mods/evil.hx"));
    struct Start {
        const char* kind;
        std::string lua, hx;
        bool allowed;
    };
    const std::vector<Start> starts = {
        {"absolute path", inQuotes(evilLua), inQuotes(evilHx), false},
        {"climb", inQuotes(climbTo(evilLua)), inQuotes(climbTo(evilHx)), false},
        {"link inside mods/", inQuotes("mods/evil.lua"), inQuotes("mods/evil.hx"), false},
        {"number", "12345", "12345", false},
        {"allowed path", inQuotes("mods/good.lua"), inQuotes("mods/good.hx"), true},
    };
    for (const Start& s : starts) {
        for (const std::string& code : {"addLuaScript(" + s.lua + ")", "addHScript(" + s.hx + ")"}) {
            calls.clear();
            q(code);
            EXPECT_EQ(calls, s.allowed ? std::vector<std::string>{"good"} : std::vector<std::string>{})
                << s.kind << ": " << code;
        }
        // The first runHaxeCode of a script starts its HScript from the text, or a file it names.
        calls.clear();
        auto fresh = lua("runHaxeCode(" + s.hx + ")");
        EXPECT_EQ(calls, s.allowed ? std::vector<std::string>{"good"} : std::vector<std::string>{}) << s.kind;
        fresh->stop();
    }
    // The level's own start from its scripts folder passed the links by.
    EXPECT_EQ(startCalls, std::vector<std::string>{"good"});
    EXPECT_TRUE(shown("mods/scripts/evil.lua: Permission denied"));
    EXPECT_TRUE(shown("ERROR ON LOADING: mods/scripts/evil.hx: Permission denied"));
    expectNothingEscaped("script starts");
}

TEST_F(ScriptSandboxTest, ArraysAndPicturesStaySmallFromBothLanguages) {
    const platform::ProcMemoryInfo memory;
    const std::uint64_t before = memory.residentBytes();
    q("setVar('someList', {1, 2})");
    EXPECT_EQ(q("pcall(setProperty, 'someList[900000000]', 1)"), "false");
    EXPECT_EQ(q("pcall(setProperty, 'someList[65536]', 1)"), "false");
    EXPECT_EQ(q("#getVar('someList')"), "2");
    EXPECT_EQ(q("select(2, pcall(setProperty, 'someList[5]', 1))"), "true");
    EXPECT_EQ(q("#getVar('someList')"), "6"); // a small gap still grows the list
    q("setVar('holder', {rows = {{1}, {2}}})");
    EXPECT_EQ(q("pcall(setPropertyFromGroup, 'holder.rows', 0, 900000000, 1)"), "false");
    EXPECT_EQ(q("#getVar('holder').rows[1]"), "1");
    EXPECT_EQ(q("pcall(setPropertyFromGroup, 'holder.rows', 0, 3, 1)"), "true");
    EXPECT_EQ(q("#getVar('holder').rows[1]"), "4");
    EXPECT_EQ(hs("var a = [1]; try { a[900000000] = 1; } catch (e:Dynamic) {} a.length"), "1");
    EXPECT_EQ(hs("var a = [1]; try { a.resize(900000000); } catch (e:Dynamic) {} a.length"), "1");
    EXPECT_EQ(hs("var a = [1]; a[65535] = 1; a.length"), "65536");

    r("makeLuaSprite('s') makeGraphic('s', 20, 10)");
    r("makeGraphic('s', 100000, 100000)");
    EXPECT_EQ(q("getProperty('s.width') .. 'x' .. getProperty('s.height')"), "20x10");
    EXPECT_EQ(hs("var s = new FlxSprite(); s.makeGraphic(20, 10); s.makeGraphic(20, 100000); s.width + 'x' + "
                 "s.height"),
              "20x10");
    EXPECT_TRUE(hs("new openfl.display.BitmapData(100000, 100000)").ends_with("pixels a side"));
    EXPECT_EQ(hs("new openfl.display.BitmapData(16, 16).width"), "16");
    EXPECT_LT(memory.residentBytes(), before + (100u << 20));
}

// A Lua script that keeps taking memory stops at its state's budget with an error in its call; the
// song plays on and the script answers its next calls.
TEST_F(ScriptSandboxTest, LuaScriptPastItsHeapBudgetGetsAnErrorAndPlaysOn) {
    const platform::ProcMemoryInfo memory;
    r("function hoard() local t = {} for i = 1, 2048 do t[i] = string.rep('x', 1048576 - 8) .. i end end\n"
      "function onUpdate() frames = (frames or 0) + 1 end");
    script->call("hoard");
    EXPECT_TRUE(shown("ERROR (hoard): not enough memory"));
    EXPECT_LT(memory.residentBytes(), llua::State::heapBudget + (200u << 20) + test::sanitizerMemorySlack);
    runUntilClock(200);
    EXPECT_EQ(q("frames > 0"), "true");
    EXPECT_EQ(q("#string.rep('y', 1000)"), "1000");
}

} // namespace
} // namespace scripttest
