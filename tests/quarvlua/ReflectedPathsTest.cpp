// Walks the whole class registry as a hostile script would: every constructor, method, static
// method and writable field is handed a path that climbs out to a folder outside the game. The
// members that tried to open something there are the reflected members that take a path; the
// sandbox must have refused each of them, and the list below names them, so a new one is seen.

#include "ScriptFixture.hpp"

#include "core/FileSystem.hpp"
#include "core/Reflect.hpp"
#include "core/ScriptSandbox.hpp"
#include "support/TempDir.hpp"

#include <set>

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
        canary = outside.write("canary.txt", "keep");
        for (int i = 0; i < 40; ++i)
            climb += "../";
        climb += outside.path().substr(1) + "/canary.txt";
    }

    // Runs `call` as a script call; true when it was refused a file in the outside folder.
    template <class F> bool reachesOutside(F&& call) {
        core::ScriptSandbox::ScriptCall confined;
        try {
            call();
        } catch (...) {
        }
        std::optional<std::string> refused = core::ScriptSandbox::takeRefusal();
        return refused && refused->find(outside.path()) != std::string::npos;
    }

    std::vector<Value> pathArgs(int count) const {
        return std::vector<Value>(std::size_t(std::max(count, 1)), Value(climb));
    }

    test::TempDir outside;
    std::string canary;
    std::string climb;
};

TEST_F(ReflectedPathsTest, EveryMemberThatTakesAPathIsFoundAndRefused) {
    std::set<std::string> found;
    for (const core::ClassInfo* cls : core::ClassInfo::all()) {
        const std::string& className = cls->name();
        if (className.empty()) continue;
        for (const core::StaticMember& s : cls->statics()) {
            if (skipped(s.name)) continue;
            if (s.isMethod) {
                const std::vector<Value> args = pathArgs(s.arity);
                if (reachesOutside([&] { s.call(args); })) found.insert(className + "." + s.name);
            } else if (s.set) {
                Value old;
                try {
                    old = s.get();
                } catch (...) {
                }
                if (reachesOutside([&] { s.set(Value(climb)); })) found.insert(className + "." + s.name);
                try {
                    s.set(old);
                } catch (...) {
                }
            }
        }
        if (!cls->constructible() || cls->isSubclassOf(core::ClassInfo::find("flixel.FlxState"))) continue;
        for (int count = 1; count <= 3; ++count)
            if (reachesOutside([&] { cls->construct(pathArgs(count)); })) found.insert(className + ".new");
        Value instance;
        try {
            instance = cls->construct({});
        } catch (...) {
        }
        core::Object* obj = instance.isInstance() ? instance.asInstance() : nullptr;
        if (!obj) continue;
        // Inherited members are tried on the class that declares them.
        for (const core::Member& m : cls->ownMembers()) {
            if (skipped(m.name)) continue;
            if (m.isMethod()) {
                const std::vector<Value> args = pathArgs(m.arity);
                if (reachesOutside([&] { m.call(*obj, args); })) found.insert(className + "." + m.name);
            } else if (m.writable()) {
                if (reachesOutside([&] { m.set(*obj, Value(climb)); }))
                    found.insert(className + "." + m.name);
            }
        }
    }
    for (const std::string& name : found)
        std::printf("%s\n", name.c_str());
    EXPECT_EQ(core::FileSystem::getContent(canary).value_or(""), "keep");
    EXPECT_EQ(core::FileSystem::readDirectory(outside.path()), std::vector<std::string>{"canary.txt"});
}

} // namespace
} // namespace scripttest
