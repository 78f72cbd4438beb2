/*
 * Drives tea::SScript from the host side: a script is built from source text or a file path, more
 * code is run in it with doString or call, and the outcome is read from returnValue,
 * parsingException or the record that call returns. Variables and functions live on between runs
 * of one script, which many cases build on. SScript::global() and globalVariables() are static
 * tables shared by the whole process, so the tests end their scripts with destroy() and take out
 * the shared variables they add. Code that might crash the process runs in a forked child.
 */
#include "Fixtures.hpp"

#include "core/FileSystem.hpp"
#include "core/ScriptNesting.hpp"
#include "core/ScriptSandbox.hpp"
#include "support/SandboxPaths.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

using core::Value;
using hstest::script;

namespace {

// A scratch folder removed at the end of the test.
// A scratch folder that is also the content root, so scripts may read the files made in it.
struct Scratch {
    // The process id keeps test processes running side by side apart, and the counter does the
    // same for folders within one process: the second Scratch of process 812 gets hscript_812_2.
    Scratch()
        : path(std::filesystem::temp_directory_path() /
               ("hscript_" + std::to_string(::getpid()) + "_" + std::to_string(++count))) {
        std::filesystem::create_directories(path);
        std::string root = path.string();
        // The lambda owns its copy of the root text, so it does not depend on this object. A
        // relative name such as s.hx becomes root/s.hx, while a name that starts with a slash
        // passes through unchanged. What setPathResolver returns is kept for the destructor to
        // install again.
        previous = core::ScriptSandbox::setPathResolver([root](std::string_view p) {
            return p.starts_with("/") ? std::string(p) : root + "/" + std::string(p);
        });
    }
    // The earlier resolver goes back before the folder is removed, so no name resolves into a
    // folder that is gone. Two Scratch objects alive at once must end in reverse order of
    // creation, or the wrong resolver stays installed.
    ~Scratch() {
        core::ScriptSandbox::setPathResolver(previous);
        std::filesystem::remove_all(path);
    }
    std::filesystem::path path;
    core::ScriptSandbox::PathResolver previous;
    static inline int count = 0;
};

bool inGlobal(const Value& key) {
    return tea::SScript::global().asMap().exists(key);
}

} // namespace

TEST(SScript, ReturnValueIsTheLastValueAndNullAfterAnError) {
    auto s = script("var a = 20; a + 1");
    EXPECT_EQ(s->returnValue, Value(21));
    // The unfinished expression fails to parse, and that run clears the 21 instead of leaving it
    // to be taken for a new result.
    s->doString("a + ");
    EXPECT_TRUE(s->returnValue.isNull());
    ASSERT_TRUE(s->parsingException);
    // A good run drops the old error, and the variable from the first run is still there: 20 * 2
    // gives 40.
    s->doString("a * 2");
    EXPECT_FALSE(s->parsingException);
    EXPECT_EQ(s->returnValue, Value(40));
    s->destroy();
}

TEST(SScript, FunctionsSurviveLaterCode) {
    auto s = script("function add(a, b) return a + b;");
    s->doString("var unrelated = 1;");
    // This text fails, and add must outlive the failed run just as it outlives the good one before
    // it.
    s->doString("this is not code");
    Value args[] = {2, 3};
    auto r = s->call("add", args);
    EXPECT_TRUE(r.succeeded);
    EXPECT_EQ(r.returnValue, Value(5));
    EXPECT_EQ(r.calledFunction, "add");
    EXPECT_TRUE(r.exceptions.empty());
    s->destroy();
}

TEST(SScript, FailedCallsReportTheirError) {
    auto s = script("function bad() {\n  throw 'boom';\n}\nvar notAFunction = 1;");
    // A failed call throws nothing at the host: it returns a record with succeeded false and the
    // error in exceptions. No script position belongs to a name that is not found, so this message
    // has no line and column.
    auto missing = s->call("nothing");
    EXPECT_FALSE(missing.succeeded);
    ASSERT_EQ(missing.exceptions.size(), 1u);
    EXPECT_EQ(missing.exceptions[0].message(), "hscript: Function not found: nothing");
    EXPECT_FALSE(s->call("notAFunction").succeeded);
    auto bad = s->call("bad");
    EXPECT_FALSE(bad.succeeded);
    ASSERT_EQ(bad.exceptions.size(), 1u);
    // The throw stands on the second line after two spaces, hence 2:3. Only the message carries
    // that position; payload() stays the bare value that was thrown.
    EXPECT_EQ(bad.exceptions[0].message(), "hscript:2:3: boom");
    EXPECT_EQ(bad.exceptions[0].payload(), Value("boom"));
    s->destroy();
}

TEST(SScript, ExistsFollowsSetAndDestroy) {
    auto s = script("");
    EXPECT_FALSE(s->exists("x"));
    s->set("x", 4);
    EXPECT_TRUE(s->exists("x"));
    s->doString("x * 2");
    EXPECT_EQ(s->returnValue, Value(8));
    s->destroy();
    EXPECT_FALSE(s->exists("x"));
    // Setting a variable on a destroyed script neither fails nor stores anything.
    s->set("y", 1);
    EXPECT_FALSE(s->exists("y"));
    s->destroy(); // twice is harmless
}

TEST(SScript, GlobalTableKeysByPathTextOrNumberUntilDestroy) {
    Scratch dir;
    std::string file = (dir.path / "script.hx").string();
    ASSERT_TRUE(core::FileSystem::saveContent(file, "var fromFile = 7; fromFile"));

    auto fromFile = core::make<tea::SScript>(file, true, true);
    EXPECT_EQ(fromFile->scriptFile, file);
    EXPECT_EQ(fromFile->returnValue, Value(7));
    auto fromText = core::make<tea::SScript>("1 + 1");
    EXPECT_TRUE(fromText->scriptFile.empty());
    auto blank = core::make<tea::SScript>("  \n ");
    EXPECT_TRUE(inGlobal(Value(file)));
    EXPECT_TRUE(inGlobal(Value("1 + 1")));
    // Text of white space alone is not used as a key; such a script is listed under an Int. Which
    // number it gets is not fixed here, so the loop looks for the entry whose value is this very
    // object.
    bool numbered = false;
    for (const auto& [key, value] : tea::SScript::global().asMap().entries())
        if (key.isInt() && value.payload() == blank.get()) numbered = true;
    EXPECT_TRUE(numbered);

    fromFile->destroy();
    fromText->destroy();
    blank->destroy();
    // The local pointers still hold the scripts at this point, so it is destroy() that removes the
    // entries and not the loss of the last reference.
    EXPECT_FALSE(inGlobal(Value(file)));
    EXPECT_FALSE(inGlobal(Value("1 + 1")));
    // A destroyed file can be started again.
    auto again = core::make<tea::SScript>(file, true, true);
    EXPECT_TRUE(inGlobal(Value(file)));
    again->destroy();
}

TEST(SScript, GlobalVariablesReachLiveAndLaterScriptsOnly) {
    auto live = script("");
    auto gone = script("");
    gone->destroy();
    // Setting a shared variable reaches scripts that already run, but must pass over the one
    // destroyed just before.
    tea::SScript::globalVariables().set("shared", 7);
    EXPECT_TRUE(live->exists("shared"));
    EXPECT_FALSE(gone->exists("shared"));
    auto later = script("shared * 2");
    EXPECT_EQ(later->returnValue, Value(14));
    // Scripts see the table as a map too.
    later->doString("SScript.globalVariables['fromScript'] = 1; SScript.globalVariables.exists('shared')");
    EXPECT_EQ(later->returnValue, Value(true));
    EXPECT_TRUE(live->exists("fromScript"));
    // The table outlives the scripts, so names left in it would turn up in the scripts of later
    // tests in this process.
    tea::SScript::globalVariables().remove("shared");
    tea::SScript::globalVariables().remove("fromScript");
    live->destroy();
    later->destroy();
}

TEST(SScript, SpecialObjectFieldsStandInForUnresolvedNames) {
    auto game = core::make<hstest::Game>();
    auto s = script("");
    s->set("gf", Value("script gf"));
    s->set("excluded", Value("script excluded"));
    s->setSpecialObject(Value(game), false, {"excluded"});

    s->doString("[health, boyfriend, gf, excluded]");
    ASSERT_FALSE(s->parsingException) << s->parsingException->message();
    // The script's own variables win over fields of the object: gf and excluded print the script's
    // texts, while health and boyfriend, unknown to the script, are read from game.
    EXPECT_EQ(s->returnValue.toString(), "[0.5,bf,script gf,script excluded]");

    s->doString("playAnim"); // a method is no special-object name without the flag
    EXPECT_TRUE(s->parsingException);

    // The script has no health of its own, so both writes go through to game: 1, then 1.5. The
    // other two names are script variables, so only those change and game keeps null and 3.
    s->doString("health = 1; gf = 'mine'; excluded = 9; health += 0.5; health");
    EXPECT_EQ(s->returnValue, Value(1.5));
    EXPECT_EQ(game->health, 1.5);
    EXPECT_TRUE(game->gf.isNull());
    EXPECT_EQ(game->excluded, 3);
    s->doString("gf + excluded");
    EXPECT_EQ(s->returnValue, Value("mine9"));

    // A local always wins.
    s->doString("function f() { var health = 2; return health; } f()");
    EXPECT_EQ(s->returnValue, Value(2));

    // A second call replaces the earlier settings. With true as its second argument, the bare name
    // playAnim that failed above now finds the method.
    s->setSpecialObject(Value(game), true, {});
    s->doString("playAnim()");
    EXPECT_EQ(s->returnValue, Value(1));
    s->destroy();
}

TEST(SScript, ClosuresKeptAfterDestroyFailCleanly) {
    auto s = script("var n = 1; function f() return n; f");
    Value fn = s->returnValue;
    ASSERT_TRUE(fn.isFunction());
    EXPECT_EQ(fn.call({}), Value(1));
    s->destroy();
    s = nullptr; // the script itself is gone; the closure still holds what it needs to fail
    try {
        fn.call({});
        FAIL() << "the call ran";
    } catch (const core::Error& e) {
        // Only part of the message is compared, so a position may stand in front of it.
        EXPECT_NE(std::string(e.message()).find("the script of this function was destroyed"),
                  std::string::npos);
    }
}

TEST(SScript, ScriptFunctionsAreCallablesForTheHost) {
    auto s = script("var calls = []; function(x) { calls.push(x); return x * 2; }");
    // The code ends with an anonymous function, so the result of the run is the function itself.
    Value fn = s->returnValue;
    Value args[] = {21};
    // The null is the object to call the method on, which a script function does not need.
    EXPECT_EQ(core::Reflect::callMethod(Value(), fn, args), Value(42));
    s->doString("calls.length");
    EXPECT_EQ(s->returnValue, Value(1));
    s->destroy();
}

TEST(SScript, StepLimitStopsRunawayCodeAndCannotBeCaught) {
    auto s = core::make<tea::SScript>("");
    s->setStepLimit(10000);
    // The catch takes any ordinary error and the loop would go on, so it ends only because the
    // step limit error passes through script catch clauses.
    s->doString("while (true) try { var x = 1; } catch (e:Dynamic) {}");
    ASSERT_TRUE(s->parsingException);
    EXPECT_NE(s->parsingException->message().find("Step limit reached"), std::string::npos);
    // Recursion that catches its own stack overflow and recurses again.
    s->doString("function f() { try return f() catch (e:Dynamic) return f(); } f();");
    ASSERT_TRUE(s->parsingException);
    // Running more of its own code does not start the budget afresh.
    s->set("this", Value(s));
    s->doString("while (true) this.doString('1');");
    EXPECT_TRUE(s->parsingException);
    // While the variable is set the script holds a counted reference to itself, so it is cleared
    // before the script is let go.
    s->set("this", Value());
    // A run started by the host gets a new budget, although the runs before it used theirs up. The
    // numbers 0 to 99 add up to 4950.
    s->doString("var s = 0; for (i in 0...100) s += i; s");
    EXPECT_EQ(s->returnValue, Value(4950));
    s->destroy();
}

// Code that runs itself again through the script's own doString (or calls itself through call)
// is stopped at the nesting limit shared with Lua: the error climbs back through every level to
// the outermost run, and the script works on afterwards. In a child process, where a crash fails
// the case instead of the test run.
TEST(SScript, CodeRunningItselfThroughTheScriptStopsWithAStackOverflow) {
    const char* cases[] = {
        "var code = 'depth++; this.doString(code);'; this.doString(code);",
        "function f() { depth++; this.call('f', []); } f();",
    };
    for (const char* code : cases) {
        SCOPED_TRACE(code);
        // Text still buffered at the fork would be copied into the child and could be printed
        // twice.
        std::fflush(stdout);
        const pid_t pid = ::fork();
        if (pid == 0) {
            // With the default action a real stack overflow ends the child by a signal that
            // waitpid can report, whatever handler the parent had installed. The alarm does the
            // same for a run that hangs.
            std::signal(SIGSEGV, SIG_DFL);
            ::alarm(30);
            auto s = core::make<tea::SScript>("");
            s->set("this", Value(s));
            s->doString(std::string("var depth = 0; ") + code);
            const bool stopped = s->parsingException &&
                                 s->parsingException->message().ends_with(core::ScriptNesting::overflowMessage);
            s->doString("depth");
            const int depth = s->returnValue.toInt();
            s->doString("depth + 1");
            const bool works = !s->parsingException && s->returnValue == Value(depth + 1);
            // Each level is one nested entry, below the one outermost run.
            const bool deepEnough = depth > 20 && depth <= core::ScriptNesting::maxDepth;
            s->set("this", Value());
            s->destroy();
            ::_exit(stopped && works && deepEnough && core::ScriptNesting::depth() == 0 ? 0 : 1);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        // Failures noted by gtest in the child would never reach this process, so the child folds
        // its four conditions into the exit code, and 0 means that all held.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << (WIFSIGNALED(status) ? "crashed" : "failed");
    }
}

TEST(SScript, ScriptsCanStartOtherScriptsOnlyThroughTheHost) {
    auto s = script("new SScript('1')");
    ASSERT_TRUE(s->parsingException);
    s->doString("this == null && SScript != null");
    // With no error the text is empty and the comparison fails, instead of reading a message that
    // is not there.
    EXPECT_EQ(s->parsingException ? s->parsingException->message() : "",
              "hscript:1:1: Unknown variable this");
    s->destroy();
}

TEST(SScript, LocalFunctionsDoNotKeepTheirCallAlive) {
    auto s = script(
        "function hook(o) { var keep = o; var helper = function() return keep; return helper() == o; }\n"
        "function keeper(o) { var keep = o; return () -> keep; }");
    auto host = core::make<hstest::Counter>(1);
    Value arg(host);
    // The function helper is a local of the very call whose variables it uses, a loop that would
    // keep the argument alive if it outlasted the call.
    EXPECT_EQ(s->call("hook", core::Args(&arg, 1)).returnValue, Value(true));
    // The test's own reference is dropped first, so that the count shows only host and whatever
    // the script still holds.
    arg = Value();
    EXPECT_EQ(host->refCount(), 1); // the call's frame and its closure are gone
    arg = Value(host);
    Value kept = s->call("keeper", core::Args(&arg, 1)).returnValue;
    arg = Value();
    EXPECT_GT(host->refCount(), 1); // a closure handed out keeps what it uses
    EXPECT_EQ(kept.call({}), Value(host));
    s->destroy();
}

TEST(SScript, ContentPathsAreReadBelowTheContentRoot) {
    test::SandboxRoot root;
    ASSERT_TRUE(core::FileSystem::saveContent((root.root() / "mods" / "s.hx").string(), "'from the mod'"));
    auto s = core::make<tea::SScript>("mods/s.hx", true, true);
    // The path stays as it was given; the full path it resolves to is not stored here.
    EXPECT_EQ(s->scriptFile, "mods/s.hx");
    EXPECT_EQ(s->returnValue, Value("from the mod"));
    s->destroy();
    auto text = core::make<tea::SScript>("mods/missing.hx", true, true);
    EXPECT_TRUE(text->scriptFile.empty()); // no such file: the string is code (and fails)
    EXPECT_TRUE(text->parsingException);
    text->destroy();
}

TEST(SScript, ScriptsSeeErrorsAsTheirMessage) {
    auto s = script("");
    s->set("this", Value(s));
    // Null is accepted as the argument list of call. The throw follows 15 characters, which puts
    // the error at column 16.
    s->doString("function bad() throw 'no'; var r = this.call('bad', null); [r.succeeded, r.calledFunction, "
                "'' + r.exceptions[0], r.exceptions[0].message]");
    EXPECT_EQ(s->returnValue.toString(), "[false,bad,hscript:1:16: no,hscript:1:16: no]");
    s->doString("this.doString('1 +'); this.parsingException.message");
    EXPECT_TRUE(s->parsingException); // the inner doString replaced the outer run's state
    s->set("this", Value());
    s->destroy();
}
