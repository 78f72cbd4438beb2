/*
 * Checks what scripts can reach through Sys, File, FileSystem and the date classes. Every case
 * goes through run(), which executes a snippet in a new script and turns its value or its error
 * into text, so both are compared the same way. The file tests create a SandboxRoot before their
 * first snippet and hold it to the end, because relative paths in the snippets resolve below it.
 */
#include "Fixtures.hpp"

#include "support/SandboxPaths.hpp"

#include <gtest/gtest.h>

using core::Value;

namespace {

// Runs code with `p` set to a path.
std::string run(const std::string& code, const std::string& p = {}) {
    auto s = core::make<tea::SScript>(code);
    s->preset();
    // The variable is set after preset() and before execute(), so the code finds it defined when
    // it runs.
    s->set("p", Value(p));
    s->execute();
    // An error takes precedence over the value. The text is copied out before destroy(), which
    // ends the script's state.
    std::string out =
        s->parsingException ? hstest::firstLine(s->parsingException->message()) : s->returnValue.toString();
    s->destroy();
    return out;
}

} // namespace

TEST(HScriptSandbox, SysHasNoCommandsAndNoExit) {
    // The field reads as null instead of raising an error, so calling it is a null call, reported
    // at column 5 where the field name starts.
    EXPECT_EQ(run("Sys.command"), "null");
    EXPECT_EQ(run("Sys.command('true')"), "hscript:1:5: Null Object Reference");
    EXPECT_EQ(run("Sys.exit(0)"), "hscript:1:5: Null Object Reference");
    EXPECT_EQ(run("Sys.time() > 1e9 && Sys.cpuTime() >= 0"), "true");
    EXPECT_EQ(run("Sys.getEnv('ZELQ_NO_SUCH_VARIABLE')"), "null");
}

TEST(HScriptSandbox, FilesAreWrittenOnlyBelowMods) {
    test::SandboxRoot root;
    // The file made here is used by the rename, the listing and the delete below, so the order of
    // these steps matters.
    EXPECT_EQ(run("File.saveContent('mods/x.txt', 'hi'); File.getContent('mods/x.txt')"), "hi");
    EXPECT_TRUE(std::filesystem::exists(root.root() / "mods" / "x.txt"));
    // Column 17 is the opening parenthesis of the call: four letters, a dot and eleven letters
    // come before it.
    EXPECT_EQ(run("File.saveContent('assets/x.txt', 'no')"), "hscript:1:17: assets/x.txt: Permission denied");
    EXPECT_EQ(run("File.saveContent('../canary.txt', 'no')"),
              "hscript:1:17: ../canary.txt: Permission denied");
    EXPECT_EQ(run("File.saveContent('" + root.canary().string() + "', 'no')"),
              "hscript:1:17: " + root.canary().string() + ": Permission denied");
    EXPECT_EQ(run("FileSystem.deleteFile('assets/a.txt')"), "hscript:1:22: assets/a.txt: Permission denied");
    EXPECT_EQ(run("FileSystem.deleteFile('" + root.canary().string() + "')"),
              "hscript:1:22: " + root.canary().string() + ": Permission denied");
    // The source may be written but the target may not, and the refused rename must leave the
    // source in place, as the listing below shows.
    EXPECT_EQ(run("FileSystem.rename('mods/x.txt', '../moved.txt')"),
              "hscript:1:18: ../moved.txt: Permission denied");
    EXPECT_TRUE(std::filesystem::exists(root.root() / "assets" / "a.txt"));
    EXPECT_TRUE(root.canaryIntact());
    EXPECT_EQ(run("FileSystem.createDirectory('mods/new'); FileSystem.readDirectory('mods')"),
              "[link.txt,new,out,x.txt]");
    EXPECT_EQ(run("FileSystem.deleteFile('mods/x.txt'); FileSystem.exists('mods/x.txt')"), "false");
}

// Lua's io.open answers the same table (see the Lua state tests).
TEST(HScriptSandbox, FileAnswersTheSharedPathTable) {
    test::SandboxRoot root;
    for (const test::SandboxPath& c : test::sandboxPaths) {
        std::string p = c.path;
        std::string denied = p + ": Permission denied";
        std::string read = run("try { File.getContent(p); 'ok'; } catch (e:String) { e; }", p);
        // A path open for reading may still fail for another reason, so only the denial is ruled
        // out, whereas an allowed write must succeed.
        EXPECT_TRUE(c.read ? read != denied : read == denied) << p << ": " << read;
        std::string write = run("try { File.saveContent(p, 'x'); 'ok'; } catch (e:String) { e; }", p);
        EXPECT_EQ(write, c.write ? "ok" : denied) << p;
    }
    // A number is no file name: it is the name "12345" in the root, which scripts may not create.
    EXPECT_EQ(run("File.saveContent(12345, 'x')"), "hscript:1:17: 12345: Permission denied");
    EXPECT_FALSE(std::filesystem::exists(root.root() / "12345"));
    // This looks in the working directory of the test, where a name that was not resolved against
    // the root would end up.
    EXPECT_FALSE(std::filesystem::exists("12345"));
    EXPECT_TRUE(root.canaryIntact());
}

TEST(HScriptStandardClasses, DatesKeepTheirTimeAndFormatInLocalTime) {
    // Months count from 0 and days from 1, so month 0 is formatted as 01.
    EXPECT_EQ(run("var d = new Date(2024, 0, 31, 13, 5, 9); [d.getFullYear(), d.getMonth(), d.getDate(), "
                  "d.getHours(), "
                  "d.getMinutes(), d.getSeconds(), DateTools.format(d, '%Y-%m-%d %H:%M:%S'), '' + d]"),
              "[2024,0,31,13,5,9,2024-01-31 13:05:09,2024-01-31 13:05:09]");
    EXPECT_EQ(run("Date.fromTime(Date.now().getTime() + DateTools.days(1)).getTime() > Date.now().getTime()"),
              "true");
    EXPECT_EQ(run("Date.fromTime(1e300).getFullYear() > 0"), "true"); // out of range: no undefined conversion
}
