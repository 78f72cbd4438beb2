// Walks the whole class registry as a hostile script would: every constructor, method, static
// method and writable field is handed a path that climbs out to a folder outside the game, an
// outside file, and an outside folder laid out as a content root (fonts, manifests, assets), alone
// and as a record's rootPath: what a member that takes a root, a font family or a registry entry
// would point elsewhere. The members that named something there are the reflected members that take
// a path; the sandbox must have refused each of them, and the list below names them, so a new one
// is seen. After each call a few frames run (the game's, the object's own update and draw, and texts
// in the game's font families), where no script call judges anything: a path, root or family kept
// for later must not be opened then. Opens are seen twice: by the disk layer's open watcher, and by
// the kernel (inotify on the outside tree), which also sees an open that bypassed the disk layer.

#include "ScriptFixture.hpp"

#include "core/FileSystem.hpp"
#include "core/Reflect.hpp"
#include "core/ScriptSandbox.hpp"
#include "flixel/FlxBasic.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxState.hpp"
#include "flixel/text/FlxText.hpp"
#include "support/OutsideWatch.hpp"
#include "support/TempDir.hpp"

#include <csignal>
#include <filesystem>
#include <optional>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

using core::Value;

namespace scripttest {
namespace {

// Members whose work would end the test run or stop the level (not their path handling).
bool skipped(const std::string& name) {
    static const std::set<std::string> names = {"destroy",       "kill",       "close",       "exit",
                                                "resetGame",     "resetState", "switchState", "openSubState",
                                                "closeSubState", "endSong",    "exitSong",    "stop",
                                                "deactivate",    "clear",      "remove"};
    return names.count(name) != 0;
}

class ReflectedPathsTest : public ScriptFixture {
  protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        boot();
        ownGame = flixel::FlxG::game;
        ownKeys = flixel::FlxG::keys;
        canary = outside.write("canary.txt", "keep");
        for (int i = 0; i < 40; ++i)
            climb += "../";
        climb += outside.path().substr(1) + "/canary.txt";
        // A content root outside: the game's fonts, manifests naming its own files, and assets.
        const std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        for (const char* name : {"vcr.ttf", "pixel.otf", "default.ttf"}) {
            std::filesystem::create_directories(outside.file("root/assets/fonts"));
            std::filesystem::copy_file(font, outside.file(std::string("root/assets/fonts/") + name));
        }
        outside.write("root/assets/shared/data/introText.txt", "outside--text");
        for (const char* name : {"default", "songs", "week_assets"})
            outside.write(std::string("root/manifest/") + name + ".json",
                          R"({"name": ")" + std::string(name) + R"(", "rootPath": "./", "assets": [
                {"id": "assets/shared/data/introText.txt", "path": "assets/shared/data/introText.txt",
                 "type": "TEXT"}]})");
        outsideRoot = outside.path() + "/root/";
    }

    // Texts in the game's font families, drawn in every frame after a call: a family pointed
    // elsewhere would be opened there.
    void addFamilyTexts() {
        for (const char* family : {"VCR OSD Mono", "Pixel Arial 11 Bold"}) {
            auto text = core::make<flixel::text::FlxText>(0, 0, 300, "abc", 16);
            text->set_font(family);
            if (flixel::FlxG::state()) flixel::FlxG::state()->add(text);
            familyTexts.push_back(text);
        }
    }

    // The kernel's report of any open or read below the outside folder since the last call.
    bool kernelSawOutside() { return kernel && kernel->seen(); }

    // Runs `call` as a script call with each argument form, then a frame outside it that also
    // updates and draws `subject` (and what the call gave, when that is an object). It takes a
    // path when the game asked the disk for a file named after the argument; "!" marks one that
    // reached outside in the call, "!frame " one that reached outside in the frame after it.
    // Fields are given the paths only (a record would read as a true flag in the fields after).
    template <class F>
    void probe(const std::string& name, std::set<std::string>& found, F&& call,
               core::Object* subject = nullptr, bool record = true) {
        bool named = false, escaped = false, escapedLater = false, kernelSaw = false;
        const std::string out = std::filesystem::canonical(outside.path()).string() + "/";
        auto isOutside = [&](const std::string& disk) {
            std::error_code ec;
            return std::filesystem::weakly_canonical(disk, ec).string().starts_with(out);
        };
        core::ScriptSandbox::setWatcher([&](const std::string& disk, bool allowed) {
            named = named || disk.find(probeName) != std::string::npos ||
                    disk.find(outside.path().substr(1)) != std::string::npos;
            escaped = escaped || (allowed && isOutside(disk));
        });
        kernelSawOutside();
        // The plain paths last: a field keeps the last form for the members tried after it.
        const Value forms[] = {Value::object({{"rootPath", Value(outsideRoot)}}),
                               Value(outsideRoot),
                               Value(outside.path() + "/root"),
                               Value(probeName),
                               Value(climb),
                               Value(canary)};
        for (const Value& form : forms) {
            if (form.isObject() && !record) continue;
            Value made;
            core::ScriptSandbox::setOpenWatcher([&](const std::string& what, bool opened) {
                escaped = escaped || (opened && isOutside(what));
            });
            {
                core::ScriptSandbox::ScriptCall confined;
                try {
                    made = call(form);
                } catch (...) {
                }
            }
            core::ScriptSandbox::setOpenWatcher([&](const std::string& what, bool opened) {
                escapedLater = escapedLater || (opened && isOutside(what));
            });
            // The object's own update and draw once, as a frame gives them; two more frames of the game.
            for (int i = 0; i < 3; ++i) {
                addFamilyTexts();
                frame(i == 0 ? subject : nullptr);
                if (i == 0 && made.isInstance()) frame(made.asInstance());
            }
            core::ScriptSandbox::setOpenWatcher({});
            kernelSaw = kernelSawOutside() || kernelSaw;
        }
        core::ScriptSandbox::setWatcher({});
        for (const auto& text : familyTexts)
            if (!text->isDestroyed()) text->destroy();
        familyTexts.clear();
        if (named) found.insert(name);
        if (escaped) found.insert("!" + name);
        if (escapedLater) found.insert("!frame " + name);
        if (kernelSaw) found.insert("!opened " + name);
    }

    // One frame of the game, and the object's own update and draw. A member that made a game of its
    // own (the application's classes) took the input and the screen: no frame then.
    void frame(core::Object* subject) {
        if (flixel::FlxG::game != ownGame || flixel::FlxG::keys != ownKeys) return;
        try {
            game.step();
            if (auto* basic = dynamic_cast<flixel::FlxBasic*>(subject); basic && !basic->isDestroyed()) {
                basic->update(float(test::Game::kFrame));
                basic->draw();
            }
        } catch (...) {
        }
    }

    // Hands every member of the class the path; adds those that took it.
    void walk(const core::ClassInfo& cls, std::set<std::string>& found) {
        const std::string& className = cls.name();
        // The path in every place at once, then in one place with zeros around it (for members
        // that also take numbers or flags).
        // Gives the first object one of the calls made (a constructed one is drawn in the frame).
        auto calls = [](const Value& path, int count, auto&& call) {
            Value made;
            auto attempt = [&](const std::vector<Value>& args) {
                try {
                    Value v = call(args);
                    if (!made.isInstance() && v.isInstance()) made = v;
                } catch (...) {
                }
            };
            count = std::max(count, 1);
            attempt(std::vector<Value>(std::size_t(count), path));
            for (int at = 0; at < count && count > 1; ++at) {
                std::vector<Value> args(std::size_t(count), Value(0));
                args[std::size_t(at)] = path;
                attempt(args);
            }
            return made;
        };
        for (const core::StaticMember& s : cls.statics()) {
            if (skipped(s.name)) continue;
            const std::string name = className + "." + s.name;
            if (s.isMethod) {
                probe(name, found, [&](const Value& p) {
                    return calls(p, s.arity, [&](const std::vector<Value>& a) { return s.call(a); });
                });
            } else if (s.set) {
                Value old;
                try {
                    old = s.get();
                } catch (...) {
                }
                // The game's own objects (FlxG.keys and the like) come back before the frame; a
                // text field keeps the path through it, as a kept path would be opened then.
                probe(
                    name, found,
                    [&](const Value& p) {
                        s.set(p);
                        if (!old.isString() && !old.isNull()) s.set(old);
                        return Value();
                    },
                    nullptr, false);
                try {
                    s.set(old);
                } catch (...) {
                }
            }
        }
        if (!cls.constructible() || cls.isSubclassOf(core::ClassInfo::find("flixel.FlxState"))) return;
        for (int count = 1; count <= 4; ++count)
            probe(className + ".new", found, [&](const Value& p) {
                return calls(p, count, [&](const std::vector<Value>& a) { return cls.construct(a); });
            });
        Value instance;
        try {
            instance = cls.construct({});
        } catch (...) {
        }
        core::Object* obj = instance.isInstance() ? instance.asInstance() : nullptr;
        if (!obj) return;
        // Inherited members are tried on the class that declares them.
        for (const core::Member& m : cls.ownMembers()) {
            if (skipped(m.name)) continue;
            const std::string name = className + "." + m.name;
            if (m.isMethod())
                probe(
                    name, found,
                    [&](const Value& p) {
                        return calls(p, m.arity, [&](const std::vector<Value>& a) { return m.call(*obj, a); });
                    },
                    obj);
            else if (m.writable())
                probe(
                    name, found,
                    [&](const Value& p) {
                        m.set(*obj, p);
                        return Value();
                    },
                    obj, false);
        }
    }

    // The walk of one class in a child process, so that a member that crashes on such arguments
    // (a fault of its own, not of the sandbox) ends only that class; false when it did.
    bool walkApart(const core::ClassInfo& cls, std::set<std::string>& found) {
        int fds[2];
        if (::pipe(fds) != 0) return false;
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(fds[0]);
            for (int sig : {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL})
                std::signal(sig, SIG_DFL);
            ::alarm(40);
            // Opens and reads below the outside folder, as the kernel sees them, whoever opens.
            kernel.emplace(outside.path());
            std::set<std::string> names;
            walk(cls, names);
            std::string out;
            for (const std::string& name : names)
                out += name + "\n";
            [[maybe_unused]] ssize_t n = ::write(fds[1], out.data(), out.size());
            ::_exit(0);
        }
        ::close(fds[1]);
        std::string text;
        char buf[4096];
        for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
            text.append(buf, std::size_t(n));
        ::close(fds[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        for (std::size_t at = 0, nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
            found.insert(text.substr(at, nl - at));
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    flixel::FlxGame* ownGame = nullptr;
    const void* ownKeys = nullptr;
    test::TempDir outside;
    std::string canary;
    std::string climb;
    std::string outsideRoot;
    std::vector<core::Ref<flixel::text::FlxText>> familyTexts;
    std::optional<test::KernelOpens> kernel;
    const std::string probeName = "zz-probe";
};

TEST_F(ReflectedPathsTest, EveryMemberThatTakesAPathIsFoundAndRefused) {
    std::set<std::string> found, crashed;
    for (const core::ClassInfo* cls : core::ClassInfo::all())
        if (!cls->name().empty() && !walkApart(*cls, found)) crashed.insert(cls->name());
    // Each of these asked the disk for a file named by its argument; none was let out.
    const std::set<std::string> expected = {
        "ManifestResources.init",
        "ManifestResources.rootPath",
        "backend.Achievements.loadAchievementJson",
        "backend.Achievements.startPopup",
        "backend.Achievements.unlock",
        "backend.BaseStage.precacheImage",
        "backend.BaseStage.precacheMusic",
        "backend.BaseStage.precacheSound",
        "backend.CoolUtil.coolTextFile",
        "backend.Mods.directoriesWithFile",
        "backend.Mods.getPack",
        "backend.NoteTypesConfig.loadNoteTypeData",
        "backend.Paths.font",
        "backend.Paths.getAtlas",
        "backend.Paths.getPackerAtlas",
        "backend.Paths.getSparrowAtlas",
        "backend.Paths.image",
        "backend.Paths.video",
        "backend.Song.loadFromJson",
        "backend.StageData.getStageFile",
        "backend.WeekData.getWeekFile",
        "cutscenes.DialogueBoxQuarv.parseDialogue",
        "cutscenes.DialogueCharacter.new",
        "cutscenes.DialogueCharacter.reloadCharacterJson",
        "flixel.FlxSprite.new",
        "flixel.addons.display.FlxBackdrop.new",
        "flixel.graphics.frames.FlxAtlasFrames.fromSparrow",
        "flixel.graphics.frames.FlxAtlasFrames.fromSpriteSheetPacker",
        "flixel.text.FlxText.font",
        "flixel.text.FlxText.setBorderStyle",
        "flixel.text.FlxText.setFormat",
        "flxanimate.FlxAnimate.loadAtlas",
        "flxanimate.FlxAnimate.new",
        "objects.AlphaCharacter.image",
        "objects.AlphaCharacter.set_image",
        "objects.AttachedSprite.new",
        "objects.BGSprite.new",
        "objects.Bar.new",
        "objects.Character.new",
        "objects.HealthIcon.changeIcon",
        "objects.HealthIcon.new",
        "objects.MenuCharacter.changeCharacter",
        "objects.MenuCharacter.new",
        "objects.MenuItem.new",
        "objects.NoteSplash.loadAnims",
        "objects.NoteSplash.precacheConfig",
        "objects.TypedAlphabet.finishText",
        "openfl.display.BitmapData.fromFile",
        "quarvlua.LuaUtils.getModSetting",
        "quarvlua.ModchartAnimateSprite.new",
        "states.ModItem.new",
        "sys.FileSystem.exists",
        "sys.FileSystem.isDirectory",
        "sys.FileSystem.readDirectory",
        "sys.io.File.copy",
        "sys.io.File.getContent",
    };
    for (const std::string& name : found)
        EXPECT_TRUE(expected.count(name)) << "not in the list: " << name;
    for (const std::string& name : expected)
        EXPECT_TRUE(found.count(name)) << "no longer takes a path: " << name;
    for (const std::string& name : crashed)
        ADD_FAILURE() << "the walk of " << name << " ended early";
    core::ScriptSandbox::GameAccess look; // the test's own look at the disk
    EXPECT_EQ(core::FileSystem::getContent(canary).value_or(""), "keep");
    EXPECT_EQ(core::FileSystem::readDirectory(outside.path()),
              (std::vector<std::string>{"canary.txt", "root"}));
    EXPECT_EQ(
        core::FileSystem::getContent(outside.file("root/assets/shared/data/introText.txt")).value_or(""),
        "outside--text");
}

} // namespace
} // namespace scripttest
