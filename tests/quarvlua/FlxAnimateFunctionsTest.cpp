/*
 * Runs short Lua snippets against a booted play state and checks the atlas sprites they create,
 * animate and replace. A snippet goes through run(), and atlas() then fetches the resulting C++
 * sprite from the play state's variables. The first test is one long sequence: each step relies on
 * the sprite, animations and display slot left by the steps before it, so moving a step changes
 * what is checked.
 */
#include "ScriptFixture.hpp"

#include "quarvlua/ModchartAnimateSprite.hpp"

#include "core/FileSystem.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/text/FlxText.hpp"
#include "flxanimate/animate/FlxAnim.hpp"

#include <algorithm>

using core::Value;
using quarvlua::MarvikLua;
using quarvlua::ModchartAnimateSprite;

namespace scripttest {
namespace {

class FlxAnimateFunctionsTest : public ScriptFixture {
  protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        // Places the atlas under mods/images, where the scripts' image name 'atlasGuy' is looked
        // up.
        const std::string from = std::string(ZELQ_FIXTURES_DIR) + "/objects/characters/images/atlasGuy/";
        for (const char* file : {"Animation.json", "spritemap1.json", "spritemap1.png"})
            content.write(std::string("mods/images/atlasGuy/") + file,
                          *core::FileSystem::getContent(from + file));
    }
    Value run(const std::string& code) {
        // A function that returns nothing, or that fails, comes back as Function_Continue. Mapping
        // that to null lets a test compare with Value() when no answer is expected.
        const Value result = lua("luaDebugMode = true\nfunction f() " + code + " end")->call("f");
        return result == Value(MarvikLua::Function_Continue) ? Value() : result;
    }
    core::Ref<ModchartAnimateSprite> atlas(const std::string& tag) {
        return play->variables.get(tag).instance<ModchartAnimateSprite>();
    }
};

TEST_F(FlxAnimateFunctionsTest, AtlasSpritesLiveInVariablesAndPlayTheirFirstAnimation) {
    boot();
    run("makeFlxAnimateSprite('boss.body', 10, 20, 'atlasGuy')");
    core::Ref<ModchartAnimateSprite> first = atlas("bossbody");
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->hasAtlas());
    EXPECT_DOUBLE_EQ(first->x, 10);
    EXPECT_FALSE(play->modchartSprites.has("bossbody"));

    // The sprite was stored with the dot taken out of its tag, but this lookup does not strip
    // dots, so 'boss.body' finds nothing and the answer is false.
    EXPECT_EQ(run("return addAnimationBySymbol('boss.body', 'idle', 'guy idle')"), Value(false));
    first->addOffset("idle", 4, 2);
    EXPECT_EQ(run("return addAnimationBySymbol('bossbody', 'idle', 'guy idle')"), Value(true));
    EXPECT_EQ(first->anim->lastPlayedAnim, "idle");
    EXPECT_DOUBLE_EQ(first->offset->x, 4); // started through playAnim
    // Idle stays the last played animation: a second one is added without being started.
    run("addAnimationBySymbol('bossbody', 'wave', 'guy wave', 24, true)");
    EXPECT_EQ(first->anim->lastPlayedAnim, "idle");

    struct Case {
        std::string indices;
        int frames;
    } cases[] = {{"'0, 2,4'", 2}, {"'0,2,3'", 3}, {"''", 1}, {"nil", 1}, {"{3, 1}", 2}};
    // The count is not simply the number of entries: '0, 2,4' leaves two frames where '0,2,3'
    // leaves three, and an empty or nil list still gives one. Playing 'part' first is what makes
    // get_length() measure it.
    for (const Case& c : cases) {
        run("addAnimationBySymbolIndices('bossbody', 'part', 'guy wave', " + c.indices + ")");
        first->anim->play("part", true);
        EXPECT_EQ(first->anim->get_length(), c.frames) << c.indices;
    }

    // On stage through addLuaSprite; removeLuaSprite does not reach it; remade, its slot empties.
    EXPECT_EQ(run("return addLuaSprite('bossbody', true)"), Value(true));
    const int slot = play->indexOf(first.get());
    ASSERT_GE(slot, 0);
    run("removeLuaSprite('bossbody')");
    EXPECT_EQ(play->indexOf(first.get()), slot);
    const int length = play->length();
    run("makeFlxAnimateSprite('bossbody')");
    // The reference held in first keeps the replaced object readable. Its place in the list
    // becomes null instead of being cut out, so the length and the indices of later members do not
    // shift.
    EXPECT_TRUE(first->isDestroyed());
    EXPECT_EQ(play->length(), length);
    EXPECT_FALSE(play->members[slot]);
    EXPECT_FALSE(atlas("bossbody")->hasAtlas());
    run("loadAnimateAtlas('bossbody', 'atlasGuy')");
    EXPECT_TRUE(atlas("bossbody")->hasAtlas());
    game.step(); // every walk of the display list skips the empty slot

    // playAnim drives the atlas sprite by name.
    run("addAnimationBySymbol('bossbody', 'idle', 'guy idle'); addAnimationBySymbol('bossbody', 'wave', 'guy "
        "wave')");
    // The remade sprite starts without animations, hence the two added again above. Adding idle
    // started it, so seeing wave here proves the switch.
    run("playAnim('bossbody', 'wave', true)");
    EXPECT_EQ(atlas("bossbody")->anim->lastPlayedAnim, "wave");
}

TEST_F(FlxAnimateFunctionsTest, AValueOfAnotherKindIsAnInvalidCast) {
    boot();
    play->variables.set("label", Value(core::make<flixel::text::FlxText>()));
    EXPECT_EQ(run("return addAnimationBySymbol('label', 'a', 'b')"), Value());
    // The newest message comes first in lines().
    EXPECT_NE(lines().front().find("Invalid Cast"), std::string::npos);
    // An unknown tag is an ordinary false, unlike a tag that holds an object of the wrong type.
    EXPECT_EQ(run("return addAnimationBySymbolIndices('never', 'a', 'b')"), Value(false));
    run("loadAnimateAtlas('label', 'atlasGuy')"); // quietly nothing
}

} // namespace
} // namespace scripttest
