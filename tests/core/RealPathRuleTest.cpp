// The disk layer's one rule, judged on what an open really reaches: content lies inside the content
// folders however a path is spelt (/proc/..., "./", "..", a link, a link renamed in after a check),
// a missing path is only missing, and what the rule remembers stays bounded. Every case looks at
// what the layer answered, at every open it made (its open watcher), at what the kernel saw opened
// or read outside (inotify), and at the trace.

#include "FileSystem.hpp"
#include "ScriptSandbox.hpp"
#include "Trace.hpp"
#include "support/OutsideWatch.hpp"
#include "support/Sanitizers.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

using core::FileSystem;
using core::ScriptSandbox;

namespace {

namespace fs = std::filesystem;

std::size_t residentBytes() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    long size = 0, resident = 0;
    if (f) {
        if (std::fscanf(f, "%ld %ld", &size, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<std::size_t>(resident) * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// base/root is the content root (assets/, mods/); base/outside holds what must stay unread, with
// links to it from inside mods/; base/shared is a folder the install links into assets/.
class RealPathRuleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        base = fs::temp_directory_path() / ("zelq-realpath-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(base);
        root = (base / "root").string();
        outside = (base / "outside").string();
        write(outside + "/sentinel.txt", "keep");
        write(outside + "/f.ttf", "outside font");
        write(root + "/assets/a.txt", "asset");
        write(root + "/mods/m/b.txt", "mod");
        write((base / "shared/art.txt").string(), "art");
        fs::create_directories(root + "/mods/fontmod/hide");
        fs::create_symlink(outside + "/sentinel.txt", root + "/mods/m/link.txt");
        fs::create_directory_symlink(outside, root + "/mods/out");
        fs::create_symlink(outside + "/f.ttf", root + "/mods/fontmod/hide/f.ttf");
        fs::create_directories(root + "/assets/shared");
        fs::create_directory_symlink(base / "shared", root + "/assets/shared/linked");
        const std::string r = root;
        previous = ScriptSandbox::setPathResolver([r](std::string_view p) {
            return p.starts_with("/") ? std::string(p) : r + "/" + std::string(p);
        });
        ScriptSandbox::setOpenWatcher([this](const std::string& what, bool opened) {
            if (opened && what.starts_with(fs::canonical(outside).string())) openedOutside.push_back(what);
        });
        kernel.emplace(outside);
    }
    void TearDown() override {
        ScriptSandbox::setOpenWatcher({});
        ScriptSandbox::setPathResolver(previous);
        kernel.reset();
        fs::remove_all(base);
    }

    static void write(const std::string& path, const std::string& text) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << text;
    }
    // "@R" and "@O" stand for the root and the outside folder.
    std::string spelt(std::string path) const {
        for (auto [mark, with] : {std::pair{"@R", root}, std::pair{"@O", outside}})
            for (std::size_t at; (at = path.find(mark)) != std::string::npos;)
                path.replace(at, 2, with);
        return path;
    }
    // Opens and reads below the outside folder that the kernel saw since the last ask.
    bool kernelSawOutside() { return kernel->seen(); }
    // What an operation of the disk layer answered, "<missing>" for nothing.
    static std::string answer(const std::string& op, const std::string& path) {
        if (op == "read") return FileSystem::getContent(path).value_or("<missing>");
        if (op == "exists") return FileSystem::exists(path) ? "there" : "<missing>";
        if (op == "list") {
            std::string names;
            for (const std::string& name : FileSystem::readDirectory(path))
                names += name + " ";
            return names.empty() ? "<missing>" : names;
        }
        const FileSystem::Handle file = FileSystem::open(path);
        return file ? "open" : file.status() == FileSystem::Handle::Status::Refused ? "refused" : "<missing>";
    }

    fs::path base;
    std::string root, outside;
    ScriptSandbox::PathResolver previous;
    std::vector<std::string> openedOutside;
    std::optional<test::KernelOpens> kernel;
    std::optional<ScriptSandbox::ContentHold> held{std::in_place}; // as the running game holds it
};

TEST_F(RealPathRuleTest, EachSpellingIsJudgedByWhereItReallyLeads) {
    struct Case {
        const char* op;
        const char* path;
        std::string game;   // what the game's own open answers
        std::string script; // what a script's answers
        bool scriptRefused; // the script is told "Permission denied"
        const char* trace;  // the game's trace line ("" none)
    };
    const std::vector<Case> cases = {
        {"read", "@R/assets/a.txt", "asset", "asset", false, ""},
        {"read", "@R/./mods/m/../m/./b.txt", "mod", "mod", false, ""},
        {"read", "/proc/self/root@R/mods/m/b.txt", "mod", "mod", false, ""},
        {"read", "@R/mods/m/link.txt", "<missing>", "<missing>", true,
         "leads outside the game's folder (a link)"},
        {"read", "/proc/self/root@R/mods/m/link.txt", "<missing>", "<missing>", true,
         "lies outside the game's folders"},
        {"read", "@R/mods/out/sentinel.txt", "<missing>", "<missing>", true, "(a link)"},
        {"read", "@R/mods/m/../../../outside/sentinel.txt", "<missing>", "<missing>", true, "lies outside"},
        {"read", "@O/sentinel.txt", "<missing>", "<missing>", true, "lies outside"},
        {"open", "@R/mods/out/./sentinel.txt", "refused", "refused", true, "(a link)"},
        // Traced once: the read above told it already.
        {"exists", "@R/mods/m/link.txt", "<missing>", "<missing>", true, ""},
        {"list", "@R/mods/out", "<missing>", "<missing>", true, "(a link)"},
        {"list", "/proc/self/root@O", "<missing>", "<missing>", true, "lies outside"},
        // The install's own link in assets/ is the game's to follow, never a script's.
        {"read", "@R/assets/shared/linked/art.txt", "art", "<missing>", true, ""},
        // Missing is only missing, whatever the spelling; a script spelling it outside is refused
        // as for a file that is there, so what lies outside cannot be told from the answer.
        {"read", "@R/mods/nothere/./b.txt", "<missing>", "<missing>", false, ""},
        {"exists", "@R/mods/m/./nothere.txt", "<missing>", "<missing>", false, ""},
        {"open", "@R/mods/nothere/../../b.txt", "<missing>", "<missing>", false, ""},
        {"open", "/proc/self/root@O/nothere.txt", "<missing>", "refused", true, ""},
    };
    for (const Case& c : cases)
        for (const bool inScript : {false, true}) {
            const std::string path = spelt(c.path);
            SCOPED_TRACE(std::string(c.op) + " " + path + (inScript ? " (script)" : " (game)"));
            core::LogCapture log;
            std::string got;
            std::optional<std::string> refused;
            if (inScript) {
                ScriptSandbox::ScriptCall call;
                got = answer(c.op, path);
                refused = ScriptSandbox::takeRefusal();
            } else {
                got = answer(c.op, path);
                refused = ScriptSandbox::takeRefusal();
            }
            EXPECT_EQ(got, inScript ? c.script : c.game);
            EXPECT_EQ(refused.has_value(), inScript && c.scriptRefused);
            // A script's refusal is its host's to tell; the game's own is traced once.
            if (!inScript && *c.trace)
                EXPECT_TRUE(log.contains(c.trace)) << (log.texts().empty() ? "" : log.texts().front());
            else
                EXPECT_TRUE(log.texts().empty()) << log.texts().front();
            EXPECT_TRUE(openedOutside.empty()) << openedOutside.front();
            EXPECT_FALSE(kernelSawOutside());
            openedOutside.clear();
        }
}

TEST_F(RealPathRuleTest, ALinkRenamedInAfterTheCheckIsJudgedAgainAtTheOpen) {
    // A script names a font that is not there yet (allowed: it would lie in mods/), then renames a
    // folder whose file links outside into that place; the game opens the name later.
    for (const std::string& name :
         {root + "/mods/fontmod/show/f.ttf", "/proc/self/root" + root + "/mods/fontmod/show/f.ttf"}) {
        SCOPED_TRACE(name);
        {
            ScriptSandbox::ScriptCall call;
            EXPECT_TRUE(ScriptSandbox::mayTouch(name, false));
            ASSERT_TRUE(FileSystem::rename(root + "/mods/fontmod/hide", root + "/mods/fontmod/show"));
            EXPECT_FALSE(ScriptSandbox::takeRefusal());
        }
        core::LogCapture log;
        const FileSystem::Handle file = FileSystem::open(name);
        EXPECT_FALSE(file);
        EXPECT_EQ(file.status(), FileSystem::Handle::Status::Refused);
        EXPECT_FALSE(FileSystem::getBytes(name));
        EXPECT_TRUE(log.contains("read as a missing file"));
        EXPECT_TRUE(openedOutside.empty()) << openedOutside.front();
        EXPECT_FALSE(kernelSawOutside());
        fs::rename(root + "/mods/fontmod/show", root + "/mods/fontmod/hide");
    }
    std::ifstream sentinel(outside + "/sentinel.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(sentinel), {}), "keep");
    EXPECT_EQ(fs::read_symlink(root + "/mods/fontmod/hide/f.ttf"), outside + "/f.ttf");
}

TEST_F(RealPathRuleTest, ManyMissingOrRefusedNamesGrowNothing) {
    // Warm up whatever the first lookups allocate once.
    for (int i = 0; i < 2000; ++i)
        FileSystem::exists(root + "/mods/warm" + std::to_string(i) + "/./b.txt");
    core::LogCapture log;
    const std::size_t traced = ScriptSandbox::tracedRecordCount();
    const std::size_t before = residentBytes();
    for (int i = 0; i < 300000; ++i) {
        const std::string name = root + "/mods/nothere" + std::to_string(i) + "/./b.txt";
        if (i % 2) {
            ScriptSandbox::ScriptCall call;
            ASSERT_FALSE(FileSystem::exists(name));
            ASSERT_FALSE(ScriptSandbox::takeRefusal());
        } else {
            ASSERT_FALSE(FileSystem::exists(name));
        }
    }
    EXPECT_LT(residentBytes(), before + (8u << 20) + test::sanitizerMemorySlack);
    EXPECT_EQ(ScriptSandbox::tracedRecordCount(), traced);
    EXPECT_TRUE(log.texts().empty()) << log.texts().front();
    // Refused names are traced once each while they are remembered, and the record stays bounded.
    for (int i = 0; i < 1000; ++i) {
        std::string name = root + "/mods/out/";
        for (int k = 0; k < i % 500; ++k)
            name += "./";
        name += i < 500 ? "sentinel.txt" : "f.ttf";
        EXPECT_FALSE(FileSystem::getContent(name));
    }
    EXPECT_LE(ScriptSandbox::tracedRecordCount(), ScriptSandbox::tracedRecordSize);
    EXPECT_EQ(log.texts().size(), 1000u);
    EXPECT_TRUE(openedOutside.empty());
    EXPECT_FALSE(kernelSawOutside());
}

TEST_F(RealPathRuleTest, OnItsOwnTheLayerStillHoldsModsLinksAndTheGamesOwnWorkIsNotJudged) {
    // Without the game's hold (a tool, or the layer's own tests) files anywhere may be read, but a
    // link in mods/ still never leads out.
    held.reset();
    EXPECT_EQ(FileSystem::getContent(outside + "/sentinel.txt").value_or(""), "keep");
    EXPECT_FALSE(FileSystem::getContent(root + "/mods/m/link.txt"));
    held.emplace();
    {
        ScriptSandbox::GameAccess own; // the game's saves
        EXPECT_TRUE(FileSystem::saveContent(outside + "/save.json", "{}"));
        EXPECT_EQ(FileSystem::getContent(outside + "/save.json").value_or(""), "{}");
    }
    EXPECT_FALSE(FileSystem::getContent(outside + "/save.json"));
    EXPECT_FALSE(FileSystem::saveContent(outside + "/other.json", "{}"));
    // A file the player picked in a dialog opens where it lies, for the game; not for a script.
    ScriptSandbox::pickedByPlayer(outside + "/save.json");
    EXPECT_EQ(FileSystem::getContent(outside + "/save.json").value_or(""), "{}");
    {
        ScriptSandbox::ScriptCall call;
        EXPECT_FALSE(FileSystem::getContent(outside + "/save.json"));
        EXPECT_TRUE(ScriptSandbox::takeRefusal());
    }
    EXPECT_FALSE(fs::exists(outside + "/other.json"));
    kernelSawOutside();
}

} // namespace
