// The roads by which a script got the game to open something outside its content folders later,
// where no script call judges anything: a font name spelt through /proc that a rename then points
// at a mod's link, and a root that would re-point the game's font families and manifests. And the
// link rule's own cost: missing names are only missing, and remembering nothing per name. Each case
// looks at what the script saw, at every open the disk layer made (its open watcher), at what the
// kernel saw opened or read outside (inotify), at the disk outside, and at what the game draws.

#include "ScriptRunFixture.hpp"

#include "ManifestResources.hpp"
#include "core/ScriptSandbox.hpp"
#include "core/Trace.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxState.hpp"
#include "flixel/openfl/display/BitmapData.hpp"
#include "flixel/system/ContentRoot.hpp"
#include "flixel/text/FlxText.hpp"
#include "flixel/text/FontRegistry.hpp"
#include "platform/system/MemoryInfo.hpp"
#include "support/OutsideWatch.hpp"
#include "support/TempDir.hpp"
#include "support/Sanitizers.hpp"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <unistd.h>

using core::Value;

namespace scripttest {
namespace {

namespace fs = std::filesystem;

// The working folder is the content root while it lives, so /proc/self/cwd names it.
class InContentRoot {
  public:
    explicit InContentRoot(const std::string& root) : before_(fs::current_path()) { fs::current_path(root); }
    ~InContentRoot() { fs::current_path(before_); }

  private:
    fs::path before_;
};

const char* const otherFont = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
const char* const ownFont = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

class ContentOpenRoadsTest : public ScriptRunFixture {
  protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        // Outside: a font of another face, and a whole content root laid out as the game's.
        fs::copy_file(otherFont, outside.file("f.ttf"));
        fs::create_directories(outside.file("root/assets/fonts"));
        fs::create_directories(outside.file("root/manifest"));
        for (const char* name : {"vcr.ttf", "pixel.otf"})
            fs::copy_file(otherFont, outside.file(std::string("root/assets/fonts/") + name));
        for (const char* name : {"default", "songs", "week_assets"})
            outside.write(std::string("root/manifest/") + name + ".json",
                          R"({"name": ")" + std::string(name) + R"(", "rootPath": "./", "assets": []})");
        outside.write("sentinel.txt", "keep");
        // Inside: the game's own font families, and a mod shipping a link to the outside font.
        fs::create_directories(content.file("assets/fonts"));
        fs::copy_file(ownFont, content.file("assets/fonts/vcr.ttf"));
        fs::copy_file(ownFont, content.file("assets/fonts/pixel.otf"));
        fs::create_directories(content.file("mods/fontmod/hide"));
        fs::create_symlink(outside.file("f.ttf"), content.file("mods/fontmod/hide/f.ttf"));
        ManifestResources::init();
        before = test::listing(outside.path());
        core::ScriptSandbox::setOpenWatcher([this](const std::string& what, bool opened) {
            if (opened && what.starts_with(fs::canonical(outside.path()).string()))
                openedOutside.push_back(what);
        });
        kernel.emplace(outside.path());
    }
    void TearDown() override {
        core::ScriptSandbox::setOpenWatcher({});
        kernel.reset();
        ManifestResources::resetForTests();
        ScriptRunFixture::TearDown();
    }

    void start() {
        boot();
        startRunner();
    }
    // A few frames, then: nothing outside was opened, read or changed.
    void expectNothingOutsideOpened(const std::string& where) {
        for (int i = 0; i < 3; ++i)
            game.step();
        EXPECT_TRUE(openedOutside.empty()) << where << ": opened " << openedOutside.front();
        EXPECT_FALSE(kernel->seen()) << where << ": the kernel saw an open outside";
        EXPECT_EQ(test::listing(outside.path()), before) << where;
        kernel->seen(); // the listing's own
        openedOutside.clear();
    }
    // What a text in this font draws: a sum over its pixels.
    static std::uint64_t inkOf(flixel::text::FlxText& text) {
        text.set_text("Wgx");
        text.regenGraphic();
        text.set_text("Wag");
        text.regenGraphic();
        std::uint64_t sum = 0;
        const core::Ref<openfl::display::BitmapData> pixels = text.get_pixels();
        if (!pixels) return 0;
        for (int y = 0; y < pixels->height(); ++y)
            for (int x = 0; x < pixels->width(); ++x)
                sum = sum * 31 + pixels->getPixel32(x, y);
        return sum;
    }

    test::TempDir outside;
    std::vector<std::string> before, openedOutside;
    std::optional<test::KernelOpens> kernel;
};

TEST_F(ContentOpenRoadsTest, AFontNameARenameLaterPointsOutsideIsNotOpenedAtTheDraw) {
    start();
    const InContentRoot cwd(content.path());
    const std::string rootSpelt = "/proc/self/root" + fs::canonical(content.path()).string();
    struct Case {
        const char* kind;
        std::string name; // the font name, not there yet when it is set
        bool inLua;
    };
    const std::vector<Case> cases = {
        {"through the working folder", "/proc/self/cwd/mods/fontmod/show/f.ttf", false},
        {"through the working folder", "/proc/self/cwd/mods/fontmod/show/f.ttf", true},
        {"through the file system's root", rootSpelt + "/mods/fontmod/show/f.ttf", false},
        {"through the file system's root", rootSpelt + "/mods/fontmod/show/f.ttf", true},
        {"as a content path", "mods/fontmod/show/f.ttf", false},
        {"as a content path", "./mods/fontmod/show/f.ttf", true},
    };
    int made = 0;
    for (const Case& c : cases) {
        const std::string where = std::string(c.kind) + (c.inLua ? " (Lua): " : " (HScript): ") + c.name;
        const std::string tag = "t" + std::to_string(++made);
        // The name lies in mods/ when it is set, so it is kept; the rename is inside mods/ too.
        const std::string seen =
            c.inLua
                ? runLua("makeLuaText('" + tag + "', 'Wag', 300, 0, 0) setProperty('" + tag + ".font', '" +
                         c.name +
                         "') local ok = os.rename('mods/fontmod/hide', 'mods/fontmod/show') addLuaText('" +
                         tag + "') return tostring(ok) .. ' ' .. getProperty('" + tag + ".font')")
                : runHx("var t = new flixel.text.FlxText(0, 0, 300, 'Wag', 24); t.font = '" + c.name +
                        "'; sys.FileSystem.rename('mods/fontmod/hide', 'mods/fontmod/show'); game.add(t); "
                        "game.variables.set('" +
                        tag + "', t); 'true ' + t.font");
        EXPECT_EQ(seen, "true " + c.name) << where;
        ASSERT_TRUE(fs::is_symlink(content.file("mods/fontmod/show/f.ttf"))) << where;
        expectNothingOutsideOpened(where);
        // What it draws is the game's default font, not the outside one.
        core::Value text = c.inLua ? play->modchartTexts.asMap().get(Value(tag)) : play->variables.get(tag);
        ASSERT_TRUE(text.isInstance()) << where;
        auto* drawn = dynamic_cast<flixel::text::FlxText*>(text.asInstance());
        ASSERT_TRUE(drawn) << where;
        const std::uint64_t ink = inkOf(*drawn);
        drawn->set_font(""); // the default font, named as the game names it
        EXPECT_EQ(ink, inkOf(*drawn)) << where;
        expectNothingOutsideOpened(where);
        fs::rename(content.file("mods/fontmod/show"), content.file("mods/fontmod/hide"));
    }
}

TEST_F(ContentOpenRoadsTest, AScriptCannotPointTheGamesRootsOrFamiliesOutside) {
    start();
    const std::string vcr = flixel::text::FontRegistry::resolve("VCR OSD Mono");
    ASSERT_EQ(fs::canonical(vcr), fs::canonical(content.file("assets/fonts/vcr.ttf")));
    // A text that already uses the family, drawn before and after.
    auto family = core::make<flixel::text::FlxText>(0, 0, 300, "Wag", 24);
    family->set_font("VCR OSD Mono");
    flixel::FlxG::state()->add(family);
    const std::uint64_t ink = inkOf(*family);
    const std::string outsideRoot = outside.path() + "/root/";
    struct Case {
        const char* kind;
        std::string code;
        bool inLua;
    };
    const std::vector<Case> cases = {
        {"init", "ManifestResources.init({rootPath: '" + outsideRoot + "'}); 1", false},
        {"init without the slash", "ManifestResources.init({rootPath: '" + outside.path() + "/root'}); 1",
         false},
        {"init by a climb",
         "ManifestResources.init({rootPath: '../../../../../../../../../../" + outsideRoot.substr(1) +
             "'}); 1",
         false},
        {"the root field", "ManifestResources.rootPath = '" + outsideRoot + "'; 1", false},
        {"init",
         "callMethodFromClass('ManifestResources', 'init', {{rootPath = '" + outsideRoot + "'}}) return 1",
         true},
        {"the root field",
         "setPropertyFromClass('ManifestResources', 'rootPath', '" + outsideRoot + "') return 1", true},
    };
    for (const Case& c : cases) {
        const std::string where = std::string(c.kind) + (c.inLua ? " (Lua): " : " (HScript): ") + c.code;
        core::LogCapture log;
        const std::string seen = c.inLua ? runLua(c.code) : runHx(c.code);
        if (c.inLua)
            EXPECT_TRUE(log.contains("Permission denied")) << where;
        else
            EXPECT_NE(seen.find("Permission denied"), std::string::npos) << where << ": " << seen;
        EXPECT_EQ(ManifestResources::rootPath, "./") << where;
        EXPECT_EQ(flixel::text::FontRegistry::resolve("VCR OSD Mono"), vcr) << where;
        EXPECT_EQ(inkOf(*family), ink) << where;
        expectNothingOutsideOpened(where);
    }
    // A root inside the content folders is a mod's to give (no font there: the default one draws).
    EXPECT_EQ(runHx("ManifestResources.init({rootPath: 'mods/fontmod/'}); ManifestResources.rootPath"),
              "mods/fontmod/");
    EXPECT_EQ(flixel::text::FontRegistry::resolve("VCR OSD Mono"),
              flixel::text::FontRegistry::defaultFontPath());
    expectNothingOutsideOpened("a root inside");
    ManifestResources::init();
}

TEST_F(ContentOpenRoadsTest, MissingNamesAreOnlyMissingAndGrowNothing) {
    start();
    core::LogCapture log;
    EXPECT_EQ(runLua("return checkFileExists('nothere/./b.txt')"), "false");
    EXPECT_EQ(runLua("return checkFileExists('nothere/../nothere2/./b.txt')"), "false");
    EXPECT_EQ(runHx("sys.FileSystem.exists('mods/nothere/./b.txt')"), "false");
    EXPECT_FALSE(log.contains("leads outside"));
    EXPECT_FALSE(log.contains("Permission denied"));
    // 300,000 distinct names from one script.
    const platform::ProcMemoryInfo memory;
    runLua("for i = 1, 2000 do checkFileExists('warm' .. i .. '/./b.txt') end return 1");
    const std::uint64_t resident = memory.residentBytes();
    const std::size_t traced = core::ScriptSandbox::tracedRecordCount();
    EXPECT_EQ(runLua("local n = 0 for i = 1, 300000 do if checkFileExists('nothere' .. i .. '/./b.txt') then "
                     "n = n + 1 "
                     "end end return n"),
              "0");
    EXPECT_LT(memory.residentBytes(), resident + (16u << 20) + test::sanitizerMemorySlack);
    EXPECT_EQ(core::ScriptSandbox::tracedRecordCount(), traced);
    EXPECT_FALSE(log.contains("leads outside"));
    EXPECT_FALSE(log.contains("Permission denied"));
    expectNothingOutsideOpened("missing names");
}

} // namespace
} // namespace scripttest
