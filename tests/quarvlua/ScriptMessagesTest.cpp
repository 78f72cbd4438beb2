/*
 * Tests how script messages stack, age and get reused, and which of them a script's flags let
 * through. The first two cases add lines straight to the play state and inspect the line objects;
 * the last goes through luaTrace and compares screen with standard output. All of them call boot()
 * before they touch the message group.
 */
#include "ScriptFixture.hpp"

#include "quarvlua/DebugLuaText.hpp"

using quarvlua::DebugLuaText;
using quarvlua::MarvikLua;

namespace scripttest {
namespace {

class ScriptMessagesTest : public ScriptFixture {
  protected:
    // The shown lines, top first.
    std::vector<DebugLuaText*> shown() const {
        // Unlike lines() this gives the objects themselves, for checks of position, colour and
        // age. The pointers are borrowed from the group.
        std::vector<DebugLuaText*> out;
        for (const auto& line : play->luaDebugGroup->members)
            if (line && line->alive) out.push_back(line.get());
        std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->y < b->y; });
        return out;
    }
};

TEST_F(ScriptMessagesTest, NewLinesStackFromTheTopAndFadeInTheirSixthSecond) {
    boot();
    play->addTextToDebug("first", static_cast<std::int32_t>(0xFFFF0000u));
    play->addTextToDebug("second\nof two lines", -1);
    play->addTextToDebug("third", -1);
    std::vector<DebugLuaText*> lines = shown();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]->get_text(), "third");
    EXPECT_EQ(lines[0]->x, 10);
    EXPECT_EQ(lines[0]->y, 10);
    EXPECT_EQ(lines[1]->y, 10 + lines[0]->height + 2);
    EXPECT_EQ(lines[2]->y, lines[1]->y + lines[1]->height + 2);
    EXPECT_GT(lines[1]->height, lines[0]->height); // the taller line pushed the first by its own height
    EXPECT_EQ(lines[2]->get_color(), flixel::util::FlxColor(0xFFFF0000u));

    // Updating the lines by hand passes exact times without running frames. Of 6 seconds, 4.5
    // leave 1.5 at full alpha, the next 1.0 leaves 0.5 at alpha 0.5, and the last 0.5 ends the
    // line.
    for (DebugLuaText* line : lines)
        line->update(4.5f);
    EXPECT_EQ(lines[0]->get_alpha(), 1);
    for (DebugLuaText* line : lines)
        line->update(1.0f);
    EXPECT_NEAR(lines[0]->get_alpha(), 0.5, 1e-6);
    for (DebugLuaText* line : lines)
        line->update(0.5f);
    EXPECT_TRUE(shown().empty());

    // Dead lines come back for new messages, reset.
    const std::size_t members = play->luaDebugGroup->members.size();
    play->addTextToDebug("again", -1);
    // An unchanged member count shows that a dead line was taken again instead of a new one being
    // added.
    EXPECT_EQ(play->luaDebugGroup->members.size(), members);
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0]->y, 10);
    EXPECT_EQ(shown()[0]->get_alpha(), 1);
    EXPECT_EQ(shown()[0]->disableTime, 6);
}

TEST_F(ScriptMessagesTest, LinesPushedOffTheBottomAreReused) {
    boot();
    for (int i = 0; i < 60; ++i)
        play->addTextToDebug("line " + std::to_string(i), -1);
    // One frame is far shorter than a line's six seconds, so lines missing afterwards went because
    // of their position, not their age.
    game.step();
    const std::size_t alive = shown().size();
    EXPECT_LT(alive, 60u);
    for (DebugLuaText* line : shown())
        EXPECT_LT(line->y, flixel::FlxG::height);
    const std::size_t members = play->luaDebugGroup->members.size();
    play->addTextToDebug("reused", -1);
    EXPECT_EQ(play->luaDebugGroup->members.size(), members);
}

TEST_F(ScriptMessagesTest, ScriptMessagesPassTheScriptsOwnGates) {
    boot();
    auto script = lua("function onThing() end");
    struct Case {
        const char* setup;
        bool ignoreCheck, deprecated, expected;
    } cases[] = {
        {"luaDebugMode = false", false, false, false},         {"luaDebugMode = false", true, false, true},
        {"luaDebugMode = true", false, false, true},           {"luaDebugMode = true", false, true, true},
        {"luaDeprecatedWarnings = false", false, true, false},
    };
    for (const Case& c : cases) {
        // The flags are globals of one script and carry over between cases: in the last one
        // luaDebugMode is still true, so only luaDeprecatedWarnings can hold the message back.
        script->lua->doString(c.setup);
        // luaTrace is not told which script it speaks for; this call makes the script the last one
        // run.
        script->call("onThing");
        const std::size_t before = lines().size();
        testing::internal::CaptureStdout();
        MarvikLua::luaTrace("gated", c.ignoreCheck, c.deprecated);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(lines().size() - before, c.expected ? 1u : 0u) << c.setup;
        EXPECT_EQ(out.find("gated") != std::string::npos, c.expected) << c.setup;
    }
}

} // namespace
} // namespace scripttest
