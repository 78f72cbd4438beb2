// Scripts that call themselves through the game without end: a Lua function calling itself with
// callScript, Lua running Haxe code that calls the Lua function again, Haxe code run with doString
// that runs itself again. Each nested entry counts towards one limit for both languages; past it
// the entry fails with "Stack overflow" as a script error, and the song plays on. Each case runs
// in a child process, so a crash fails the case instead of ending the test run.

#include "ScriptFixture.hpp"

#include "core/ScriptNesting.hpp"
#include "support/Sanitizers.hpp"

#include <csignal>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace scripttest {
namespace {

// The stack check stops the chain earlier where frames are bigger.
constexpr bool bigFrames = test::addressSanitized;

class NestedScriptsTest : public ScriptFixture {
  protected:
    struct Outcome {
        bool exitedNormally = false;
        std::string out;
    };

    // Boots the level with the files in a child, plays a few frames and writes back the shown
    // lines and the recorded calls.
    Outcome playApart(const std::vector<std::pair<std::string, std::string>>& files) {
        for (const auto& [path, code] : files)
            content.write(path, code);
        int fds[2];
        if (::pipe(fds) != 0) return {};
        std::fflush(stdout);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(fds[0]);
            for (int sig : {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL})
                std::signal(sig, SIG_DFL);
            ::alarm(60); // a hang ends the child, not the test run
            boot();
            game.frames(3);
            std::string text;
            for (const std::string& line : lines())
                text += "line " + line + "\n";
            for (const std::string& call : calls)
                text += "call " + call + "\n";
            text += "depth " + std::to_string(core::ScriptNesting::depth()) + "\n";
            for (std::size_t at = 0; at < text.size();) {
                const ssize_t n = ::write(fds[1], text.data() + at, text.size() - at);
                if (n <= 0) break;
                at += std::size_t(n);
            }
            ::_exit(0);
        }
        ::close(fds[1]);
        Outcome outcome;
        char buf[4096];
        for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
            outcome.out.append(buf, std::size_t(n));
        ::close(fds[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        outcome.exitedNormally = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        return outcome;
    }
};

bool has(const std::string& out, const std::string& line) {
    return out.find(line + "\n") != std::string::npos;
}

// A shown line that starts so and ends in the overflow error.
bool showsOverflow(const std::string& out, const std::string& start) {
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("line " + start) && line.ends_with(core::ScriptNesting::overflowMessage)) return true;
    return false;
}

// The number after "call <tag> " (the deepest level the chain reached), or -1.
int reached(const std::string& out, const std::string& tag) {
    const std::string key = "call " + tag + ",";
    const std::size_t at = out.find(key);
    return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + key.size());
}

struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    // How the host's error line for it starts; it ends in "Stack overflow".
    const char* shown;
    // Levels of the chain that ran: each costs one or two of the nested entries.
    int levels;
};

TEST_F(NestedScriptsTest, EndlessRecursionThroughTheGameEndsInAStackOverflowErrorAndTheSongGoesOn) {
    const std::string frames = "frames = 0\nfunction onUpdatePost() frames = frames + 1\n"
                               "  if frames == 2 then record('after', deepest) end end\n";
    const std::vector<Case> cases = {
        {"Lua calling itself through callScript",
         {{"mods/scripts/self.lua",
           "luaDebugMode = true\ndeepest = 0\n"
           "function f(n) deepest = n; callScript('mods/scripts/self.lua', 'f', {n + 1}) end\n"
           "function onCreatePost() f(1) end\n" +
               frames}},
         "ERROR (f): ",
         core::ScriptNesting::maxDepth},
        {"Lua running Haxe code that calls the Lua function again",
         {{"mods/scripts/mixed.lua",
           "luaDebugMode = true\ndeepest = 0\n"
           "function f(n) deepest = n; runHaxeCode(\"game.callOnLuas('f', [\" .. (n + 1) .. \"]);\") end\n"
           "function onCreatePost() f(1) end\n" +
               frames}},
         "ERROR (f): ",
         core::ScriptNesting::maxDepth / 2},
        {"Haxe code run with doString that runs itself again",
         {{"mods/scripts/self.hx",
           "var deepest = 0;\nvar code = 'deepest++; this.doString(code);';\n"
           "function onCreatePost() { this.doString(code); }\n"
           "var frames = 0;\nfunction onUpdatePost(e) { frames++; if (frames == 2) record('after', deepest); }\n"}},
         "ERROR (onCreatePost) - ",
         core::ScriptNesting::maxDepth - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = playApart(c.files);
        EXPECT_TRUE(outcome.exitedNormally) << outcome.out;
        EXPECT_TRUE(showsOverflow(outcome.out, c.shown)) << outcome.out;
        // The script still answers its hooks in later frames, and no entry was left counted.
        const int deepest = reached(outcome.out, "after");
        if (bigFrames)
            EXPECT_GT(deepest, 20) << outcome.out;
        else
            EXPECT_EQ(deepest, c.levels) << outcome.out;
        EXPECT_TRUE(has(outcome.out, "depth 0")) << outcome.out;
        for (const auto& [path, code] : c.files)
            std::remove(content.file(path).c_str());
    }
}

// A script that closes itself while its main chunk runs, then has the game run a hook pass (which
// drops closed scripts) from inside that chunk: while it loads, the list holds the only reference
// to it, so the pass must leave it listed until its code has returned.
TEST_F(NestedScriptsTest, AScriptClosingItselfWhileItLoadsOutlivesAHookPassItStarts) {
    const Outcome outcome = playApart({{"mods/scripts/closing.lua",
                                        "close()\nrunHaxeCode(\"game.callOnLuas('nothing', []);\")\n"
                                        "record('still', 1)\n"}});
    EXPECT_TRUE(outcome.exitedNormally) << outcome.out;
    EXPECT_EQ(reached(outcome.out, "still"), 1) << outcome.out;
    std::remove(content.file("mods/scripts/closing.lua").c_str());
}

} // namespace
} // namespace scripttest
