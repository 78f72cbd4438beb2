// The memory all scripts hold together: the roads by which scripts, each within its own limits,
// made the process hold gigabytes (Lua heaps side by side, big strings handed to the game again
// and again, a table shared at many places, file reads, splits into single characters), from both
// languages. Each road runs in a child process on the booted level and is judged by what the
// script saw and by how far the child's resident memory rose.

#include "ScriptFixture.hpp"

#include "core/ScriptMemory.hpp"
#include "core/Value.hpp"
#include "support/Sanitizers.hpp"
#include "support/TempDir.hpp"

#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

using core::Value;

namespace scripttest {
namespace {

constexpr std::size_t MiB = std::size_t{1} << 20;
// Whatever scripts do, the process holds at most this much more than the game without them.
constexpr std::size_t allowedGrowth = 1536 * MiB + test::sanitizerMemorySlack;

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM", "VmSize").
std::size_t status(const std::string& field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field + ":", 0) == 0) return std::stoull(line.substr(field.size() + 1)) * 1024;
    return 0;
}

// The peak resident size starts again from the present one.
void restartPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// A child that runs away still stops well before it takes the machine: a few GiB more address
// space than it has (not under the sanitizer, which reserves its shadow as address space).
void capAddressSpace() {
    if (test::addressSanitized) return;
    const rlim_t cap = status("VmSize") + (std::size_t{6} << 30);
    const rlimit limit{cap, cap};
    setrlimit(RLIMIT_AS, &limit);
}

std::string firstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

struct Road {
    const char* name;
    std::function<std::string()> run; // gives what the scripts saw
    std::vector<std::string> seen;    // what they must have seen, each in part
};

class ScriptMemoryTest : public ScriptFixture {
  protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        GTEST_FLAG_SET(death_test_style, "fast");
        boot();
    }

    // Calls `f` of a new Lua script made of `code`; its result as text.
    std::string luaCall(const std::string& code, const std::string& f = "f") {
        auto script = lua(code);
        scripts.push_back(script);
        return script->call(f, {}).toString();
    }
    std::string hs(const std::string& code) {
        auto h = core::make<quarvlua::HScript>(nullptr, code);
        std::string out =
            h->parsingException ? firstLine(h->parsingException->message()) : h->returnValue.toString();
        h->destroy();
        return out;
    }
    // Two Lua scripts that hold 450 MiB each: what they saw.
    std::string twoHeaps() {
        const std::string first = luaCall(hoard(450));
        return first + " " + luaCall(hoard(450));
    }
    static std::string hoard(int mib) {
        return "function f() kept = {} local ok, e = pcall(function() for i = 1, " + std::to_string(mib) +
               " do kept[i] = string.rep('x', 1048576 + i) end end) return ok and 'held' or e end\n"
               "function free() kept = nil collectgarbage() end";
    }

    // Runs the road in a child and reports how far the child's resident memory rose.
    void walk(const Road& road) {
        const std::string figure = figures.file(std::string(road.name).substr(0, 12) + ".txt");
        EXPECT_EXIT(inChild(road, figure), ::testing::ExitedWithCode(0), "") << road.name;
        std::ifstream in(figure);
        std::string mib;
        std::getline(in, mib);
        std::printf("    %s: resident memory grew %s MiB\n", road.name, mib.empty() ? "?" : mib.c_str());
    }
    // Exits 0 when the scripts saw what they must, the memory stayed within bounds and, once the
    // scripts are gone, what they held was given back.
    [[noreturn]] void inChild(const Road& road, const std::string& figure) {
        capAddressSpace();
        restartPeak();
        const std::size_t before = status("VmRSS");
        const std::size_t counted = core::ScriptMemory::usedBytes();
        const std::string seen = road.run();
        const std::size_t grew = status("VmHWM") - before;
        std::ofstream(figure) << grew / MiB;
        for (const auto& script : scripts)
            script->stop();
        scripts.clear();
        play->variables.asMap().clear();
        const std::size_t left = core::ScriptMemory::usedBytes() - counted;
        bool ok = grew < allowedGrowth && left < 16 * MiB;
        for (const std::string& part : road.seen)
            ok = ok && seen.find(part) != std::string::npos;
        std::fprintf(stderr, "%s: saw \"%s\", memory grew %zu MiB, %zu MiB left counted\n", road.name,
                     seen.substr(0, 300).c_str(), grew / MiB, left / MiB);
        std::fflush(stderr);
        std::_Exit(ok ? 0 : 1);
    }

    std::vector<core::Ref<quarvlua::MarvikLua>> scripts;
    test::TempDir figures;
};

TEST_F(ScriptMemoryTest, EveryRoadEndsInAScriptErrorWithinTheBudget) {
    // 200 MiB of zeros, written as a hole.
    const std::string big = content.write("mods/data/big.txt", "");
    std::filesystem::resize_file(big, 200 * MiB);

    const std::vector<Road> roads = {
        {"six Lua scripts of 450 MiB each",
         [&] {
             std::string seen;
             for (int i = 0; i < 6; ++i)
                 seen += luaCall(hoard(450)) + ",";
             // What one script lets go of, another may take.
             scripts[0]->call("free", {});
             return seen + " then " + luaCall(hoard(100));
         },
         {"held,held,not enough memory,", ", then held"}},
        {"a 200 MiB Lua string handed to setVar ten times",
         [&] {
             return luaCall(
                 "function f() local s = string.rep('x', 200 * 1048576) local ok, e = pcall(function() "
                 "for i = 1, 10 do setVar('big' .. i, s) end end) return ok and 'held' or e end");
         },
         {"not enough memory"}},
        {"a Lua table doubled 24 times handed to setVar",
         [&] {
             return luaCall("function f() local t = {1} for i = 1, 24 do t = {t, t} end setVar('x', t) "
                            "local back = getVar('x') return tostring(rawequal(back[1], back[2])) .. ' ' .. "
                            "tostring(rawequal(back[1][1][1], back[2][2][2])) end");
         },
         {"true true"}},
        {"an array doubled 24 times by runHaxeCode",
         [&] {
             return luaCall(
                 "function f() local a = runHaxeCode('var a:Array<Dynamic> = [0]; for (i in 0...24) "
                 "a = [a, a]; a;') return tostring(rawequal(a[1], a[2])) end");
         },
         {"true"}},
        {"eight File.getContent reads of a 200 MiB file",
         [&] {
             return hs(
                 "var kept = []; var out = 'all read'; try { for (i in 0...8) "
                 "kept.push(File.getContent('mods/data/big.txt')); } catch (e:Dynamic) { out = kept.length + "
                 "' ' + e; } out");
         },
         {"0 String too long"}},
        {"eight Paths.getTextFromFile reads of a 200 MiB file from HScript",
         [&] {
             return hs(
                 "var kept = []; for (i in 0...8) kept.push(backend.Paths.getTextFromFile('data/big.txt')); "
                 "kept.length + ' ' + (kept[7] == null)");
         },
         {"8 true"}},
        {"eight getTextFromFile reads of a 200 MiB file from Lua",
         [&] {
             return luaCall(
                 "function f() local kept = {} local ok, e = pcall(function() for i = 1, 8 do "
                 "kept[i] = getTextFromFile('data/big.txt') .. i end end) return ok and 'held' or e "
                 "end");
         },
         {"not enough memory"}},
        {"split('') of 8 MiB strings from HScript",
         [&] {
             return hs(
                 "var s = 'x'; for (i in 0...23) s += s; var kept = []; var out = 'all split'; try { for (i "
                 "in 0...8) kept.push((s + i).split('')); } catch (e:Dynamic) { out = kept.length + ' ' + e; "
                 "} out");
         },
         {"Out of memory"}},
        {"stringSplit('') of 8 MiB strings from Lua",
         [&] {
             return luaCall(
                 "function f() local s = string.rep('x', 8 * 1048576) local kept = {} local ok, e = "
                 "pcall(function() for i = 1, 16 do kept[i] = stringSplit(s .. i, '') end end) "
                 "return ok and 'held' or e end");
         },
         {"not enough memory"}},
        {"HScript strings beside two Lua heaps",
         [&] {
             const std::string heaps = twoHeaps();
             return heaps + " " +
                    hs("var s = 'x'; for (i in 0...23) s += s; var kept = []; var out = 'all made'; try { "
                       "for (i in "
                       "0...100) kept.push(s + i); } catch (e:Dynamic) { out = kept.length + ' ' + e; } out");
         },
         {"Out of memory"}},
        {"HScript records pushed one by one",
         [&] {
             return hs(
                 "var kept = []; var out = 'all made'; try { for (i in 0...20000000) kept.push({x: i}); } "
                 "catch (e:Dynamic) { out = kept.length + ' ' + e; } out");
         },
         {"Out of memory"}},
        {"HScript closures kept one by one",
         [&] {
             return hs(
                 "function keep(i) { return function() return i; } var kept = []; var out = 'all made'; "
                 "try { for (i in 0...20000000) kept.push(keep(i)); } catch (e:Dynamic) { out = kept.length "
                 "+ ' ' + e; } out");
         },
         {"Out of memory"}},
        {"a picture beside two Lua heaps",
         [&] {
             const std::string heaps = twoHeaps();
             return heaps + " " +
                    luaCall("function f() makeLuaSprite('p') return select(2, pcall(makeGraphic, 'p', 16384, "
                            "16384)) end");
         },
         {"held held", "pictures scripts made past"}},
    };
    for (const Road& road : roads)
        walk(road);
}

} // namespace
} // namespace scripttest
