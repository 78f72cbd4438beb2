/*
 * Runs Lua sprite functions against a booted play state and checks what they leave behind on it.
 * The tests call boot() first, then send statements through run() and compare either the returned
 * Value or the C++ objects that the script changed. Sprites made by a script are reached through
 * the tag map on the play state, so they outlive the short script that made them. Debug messages
 * are read back with lines(), newest first. Several checks depend on the image sizes and the
 * animation names that SetUp lays down, so those have to change together.
 */
#include "ScriptFixture.hpp"

#include "quarvlua/LuaUtils.hpp"
#include "quarvlua/ModchartSprite.hpp"
#include "substates/GameOverSubstate.hpp"

#include "backend/ClientPrefs.hpp"
#include "core/FileSystem.hpp"
#include "core/Reflect.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/animation/FlxAnimation.hpp"
#include "flixel/animation/FlxAnimationController.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/text/FlxText.hpp"

using core::Value;
using quarvlua::MarvikLua;
using quarvlua::ModchartSprite;

namespace scripttest {
namespace {

class ScriptSpritesTest : public ScriptFixture {
  protected:
    // The base SetUp runs first and the files are written before a test calls boot(). The sheet
    // needs its png and xml under one base name, because both are reached through the single name
    // 'sheet'. The 30 by 20 size of plain.png matters too: cut into 10 by 10 cells it gives 3 x 2
    // = 6 frames, the number checked later.
    void SetUp() override {
        ScriptFixture::SetUp();
        character("bf", {"singLEFT"});
        const std::string from = std::string(ZELQ_FIXTURES_DIR) + "/flixel/atlas.";
        content.write("mods/images/sheet.png", *core::FileSystem::getContent(from + "png"));
        content.write("mods/images/sheet.xml", *core::FileSystem::getContent(from + "xml"));
        png("mods/images/plain.png", 30, 20, 0xFF336699u);
    }
    // Runs statements in a new script with debug messages on; its result (nil is null).
    Value run(const std::string& code) {
        // The statements sit inside f, so they may use return, and they run only at call("f"),
        // after debug mode is on. Nothing but what they left on the play state carries over to the
        // next run().
        const Value result = lua("luaDebugMode = true\nfunction f() " + code + " end")->call("f");
        // A function that returns nothing comes back as Function_Continue, which is turned into an
        // empty Value here. A statement that returned that same constant would therefore look like
        // nil as well.
        return result == Value(MarvikLua::Function_Continue) ? Value() : result;
    }
    // The tag must be given as it is stored in the map. The returned Ref lets a test ask
    // isDestroyed() after the tag has been reused or removed, so take it before the script does
    // either.
    core::Ref<ModchartSprite> tagged(const std::string& tag) {
        return play->modchartSprites.asMap().get(Value(tag)).instance<ModchartSprite>();
    }
};

// Storing an offset and applying it are separate steps: addOffset records a pair under the
// animation's name, and playAnim puts that pair on the sprite.
TEST_F(ScriptSpritesTest, OffsetsApplyOnlyWhenTheirAnimationIsPlayed) {
    boot();
    backend::ClientPrefs::data->antialiasing = false;
    auto sprite = core::make<ModchartSprite>(5);
    // The preference is switched back before the check, so a sprite that read it late would show
    // true and fail.
    backend::ClientPrefs::data->antialiasing = true;
    EXPECT_FALSE(sprite->antialiasing); // read once, when made
    // Only x was passed to the constructor, so y takes its default.
    EXPECT_DOUBLE_EQ(sprite->y, 0);
    quarvlua::LuaUtils::loadFrames(sprite, "sheet", "sparrow");
    sprite->animation()->addByPrefix("idle", "idle", 24);
    sprite->animation()->addByPrefix("dance", "dance", 24);

    sprite->addOffset("idle", 10, 5);
    EXPECT_DOUBLE_EQ(sprite->offset->x, 0);
    sprite->playAnim("idle");
    EXPECT_DOUBLE_EQ(sprite->offset->x, 10);
    EXPECT_DOUBLE_EQ(sprite->offset->y, 5);
    EXPECT_EQ(sprite->animation()->curAnim->get_curFrame(), 0);
    // A second addOffset for the same name replaces the stored pair, but the sprite keeps 10 until
    // 'idle' is played again a few lines below.
    sprite->addOffset("idle", 0, 0);
    EXPECT_DOUBLE_EQ(sprite->offset->x, 10);
    sprite->playAnim("dance"); // no entry: the offset stays
    EXPECT_DOUBLE_EQ(sprite->offset->x, 10);
    sprite->playAnim("idle");
    EXPECT_DOUBLE_EQ(sprite->offset->x, 0);

    // From Lua, a missing x or y is 0.
    play->modchartSprites.asMap().set(Value("s"), Value(sprite));
    // This sprite was made in C++, so it had to be put in the tag map before the script could
    // reach it as 's'.
    EXPECT_EQ(run("return addOffset('s', 'dance', 7)"), Value(true));
    const Value stored = sprite->animOffsets.asMap().get(Value("dance"));
    EXPECT_EQ(stored.at(0), Value(7.0));
    EXPECT_EQ(stored.at(1), Value(0.0));
    EXPECT_EQ(run("return addOffset('scoreTxt', 'dance', 1, 1)"), Value(false));
    run("playAnim('s', 'dance')");
    EXPECT_DOUBLE_EQ(sprite->offset->x, 7);

    // Scripts name the class by its short name too.
    EXPECT_EQ(run("return createInstance('made', 'ModchartSprite', {3, 4})"), Value(true));
    EXPECT_TRUE(play->variables.get("made").instance<ModchartSprite>());
    EXPECT_EQ(core::ClassInfo::find("ModchartAnimateSprite"),
              core::ClassInfo::find("quarvlua.ModchartAnimateSprite"));
}

// Follows a tag through its life: making a sprite only stores it, adding puts it on a stage, and
// removing either keeps it for later or destroys it.
TEST_F(ScriptSpritesTest, TaggedSpritesAreMadeRemadeAndMovedOnAndOffTheStage) {
    boot();
    // The dot is dropped when the tag is stored, while luaSpriteExists compares the name just as
    // given. That is why 'bg.front' is not found and 'bgfront' is.
    run("makeLuaSprite('bg.front', 'plain', 10, 20)");
    EXPECT_EQ(run("return luaSpriteExists('bg.front')"), Value(false));
    EXPECT_EQ(run("return luaSpriteExists('bgfront')"), Value(true));
    core::Ref<ModchartSprite> first = tagged("bgfront");
    ASSERT_TRUE(first);
    EXPECT_DOUBLE_EQ(first->x, 10);
    EXPECT_TRUE(first->get_graphic());
    EXPECT_EQ(play->indexOf(first.get()), -1); // made, not yet shown

    // Counted before the sprite is added, so that the length can show below that remaking the tag
    // took the old sprite off again.
    const int stage = play->length();
    EXPECT_EQ(run("return addLuaSprite('bgfront')"), Value(true));
    // Without a second argument the sprite goes directly under the lowest character group, so its
    // index is one less than the group's. With true, as for 'ghost' below, it goes on top, at the
    // last index.
    EXPECT_EQ(play->indexOf(first.get()) + 1,
              play->indexOf(quarvlua::LuaUtils::getLowestCharacterGroup().get()));
    // Reusing a tag destroys the sprite that held it and takes it off the stage. The new one is
    // not put there in its place, so the length falls back to the earlier count.
    run("makeLuaSprite('bgfront', '')");
    EXPECT_TRUE(first->isDestroyed());
    EXPECT_EQ(play->length(), stage);
    EXPECT_FALSE(tagged("bgfront")->get_graphic());
    // An image that can't be found still gives a tagged sprite, just one without a graphic, and it
    // can be added like others.
    run("makeLuaSprite('ghost', 'no such image')");
    EXPECT_FALSE(tagged("ghost")->get_graphic());

    EXPECT_EQ(run("return addLuaSprite('never made')"), Value(false));
    EXPECT_EQ(run("return addLuaSprite('ghost', true)"), Value(true));
    EXPECT_EQ(play->indexOf(tagged("ghost").get()), play->length() - 1);
    // With false the sprite leaves the stage but keeps its tag, so it can be added again. Without
    // that argument it is destroyed and the tag is forgotten.
    run("removeLuaSprite('ghost', false)");
    EXPECT_EQ(play->indexOf(tagged("ghost").get()), -1);
    EXPECT_EQ(run("return luaSpriteExists('ghost')"), Value(true));
    run("addLuaSprite('ghost', true)");
    EXPECT_EQ(play->indexOf(tagged("ghost").get()), play->length() - 1);
    auto ghost = tagged("ghost");
    run("removeLuaSprite('ghost')");
    EXPECT_TRUE(ghost->isDestroyed());
    EXPECT_EQ(run("return luaSpriteExists('ghost')"), Value(false));

    // Behind a reordered character group, and behind the game-over player while dead.
    play->remove(play->boyfriendGroup.get(), true);
    // At index 0 this group becomes the lowest, so 'behind' has to go in below it rather than
    // below the group that was lowest before.
    play->insert(0, play->boyfriendGroup);
    run("makeLuaSprite('behind'); addLuaSprite('behind')");
    EXPECT_EQ(play->indexOf(tagged("behind").get()) + 1, play->indexOf(play->boyfriendGroup.get()));
    play->isDead = true;
    play->persistentUpdate = false;
    auto screen = core::make<substates::GameOverSubstate>(300, 200, 0, 0);
    play->openSubState(screen);
    // Opening a substate is only a request until the next frame, so one step is needed before
    // sprites can be added to the game-over screen.
    game.step();
    run("makeLuaSprite('mourner'); addLuaSprite('mourner')");
    // While isDead is set, addLuaSprite works on the game-over screen and takes that screen's own
    // boyfriend as the mark to go under.
    EXPECT_EQ(screen->indexOf(tagged("mourner").get()) + 1, screen->indexOf(screen->boyfriend.get()));

    // A sprite also on the game-over screen is only taken off the play state when its tag is
    // reused; destroyed, it stays harmless where it was left.
    auto shared = tagged("mourner");
    play->add(shared);
    run("makeLuaSprite('mourner')");
    EXPECT_TRUE(shared->isDestroyed());
    EXPECT_EQ(play->indexOf(shared.get()), -1);
    EXPECT_GE(screen->indexOf(shared.get()), 0);
    // One more frame runs with the destroyed sprite still among the screen's members, which is
    // what shows that leaving it there does no harm.
    game.step();
}

// Names in these calls may be tags or objects of the play state, and an unknown name gives a
// fallback value, false or a message, depending on the function.
TEST_F(ScriptSpritesTest, GraphicsAndAnimationsWorkOnAnySpriteByName) {
    boot();
    run("makeLuaSprite('box'); makeGraphic('box')");
    EXPECT_DOUBLE_EQ(tagged("box")->width, 256);
    // Pixel colours arrive as signed 32-bit ARGB, so -1 is 0xFFFFFFFF, opaque white, here on a
    // graphic made without a size or colour.
    EXPECT_EQ(run("return getPixelColor('box', 3, 3)"), Value(-1));
    run("makeGraphic('box', 4, 2, '0x8000FF00')");
    EXPECT_DOUBLE_EQ(tagged("box")->height, 2);
    // The green was given with alpha 80 but is read back with alpha FF.
    EXPECT_EQ(run("return getPixelColor('box', 1, 1)"), Value(static_cast<std::int32_t>(0xFF00FF00u)));
    // An unknown object gives 0xFF000000, opaque black, which is -16777216 when signed. That
    // differs from the plain 0 for a point outside the frame.
    EXPECT_EQ(run("return getPixelColor('nobody', 1, 1)"), Value(-16777216));
    EXPECT_EQ(run("return getPixelColor('box', 40, 40)"), Value(0)); // outside the frame

    run("makeLuaSprite('grid'); loadGraphic('grid', 'plain')");
    EXPECT_EQ(tagged("grid")->numFrames(), 1);
    run("loadGraphic('grid', 'plain', 10)");
    EXPECT_EQ(tagged("grid")->numFrames(), 6); // 10 x 10 cells: the height follows the width

    run("makeAnimatedLuaSprite('dancer', 'sheet')");
    auto dancer = tagged("dancer");
    // The first animation added starts playing at once because nothing else is. 'idle', added
    // next, leaves 'dance' running.
    EXPECT_EQ(run("return addAnimationByPrefix('dancer', 'dance', 'dance')"), Value(true));
    EXPECT_EQ(dancer->animation()->curAnim->name, "dance");
    EXPECT_TRUE(dancer->animation()->curAnim->looped);
    run("addAnimationByPrefix('dancer', 'idle', 'idle', 12, false)");
    EXPECT_EQ(dancer->animation()->curAnim->name, "dance");
    run("addAnimationByIndices('dancer', 'some', 'dance', '0,1')");
    // The loop default differs between functions: with no argument given, addAnimationByIndices
    // makes an animation that plays once, while addAnimationByPrefix and addAnimation make looping
    // ones.
    EXPECT_FALSE(dancer->animation()->getByName("some")->looped);
    run("addAnimation('dancer', 'two', {0, 1})");
    EXPECT_TRUE(dancer->animation()->getByName("two")->looped);
    EXPECT_EQ(dancer->animation()->getByName("two")->frames, (std::vector<int>{0, 1}));
    EXPECT_EQ(run("return addAnimation('nobody', 'x', {0})"), Value(false));

    run("playAnim('dancer', 'idle', true)");
    EXPECT_EQ(dancer->animation()->curAnim->name, "idle");
    // 'boyfriend' was never made as a tag; the name leads to the play state's own character. Its
    // stored offset is applied by playAnim just as for a script's sprite.
    play->boyfriend->addOffset("singLEFT", 12, 3);
    run("playAnim('boyfriend', 'singLEFT')");
    EXPECT_EQ(play->boyfriend->getAnimationName(), "singLEFT");
    EXPECT_DOUBLE_EQ(play->boyfriend->offset->x, 12);
    run("luaDebugMode = true; playAnim('nobody', 'idle')");
    EXPECT_NE(lines().front().find("Null Object Reference"), std::string::npos);
}

TEST_F(ScriptSpritesTest, PlacementAndQueriesFollowTheirLookups) {
    boot();
    // Colours are signed 32-bit ARGB: 0xFFFF0000 is -65536 and 0xFF00FF00 is -16711936. Bare hex
    // digits are enough for getColorFromHex but give nil from getColorFromString, and colour names
    // ignore case.
    struct Case {
        std::string expression;
        Value expected;
    } colors[] = {
        {"getColorFromString('FF0000')", Value()},  {"getColorFromHex('FF0000')", -65536},
        {"FlxColor('0xFF0000')", -65536},           {"getColorFromName('LiMe')", -16711936},
        {"getColorFromName('no colour')", Value()},
    };
    for (const Case& c : colors)
        EXPECT_EQ(run("return " + c.expression), c.expected) << c.expression;

    const flixel::util::FlxColor left = play->healthBar->leftBar->get_color();
    run("setHealthBarColors('', '0x80FF0000')");
    EXPECT_EQ(play->healthBar->leftBar->get_color(), left);
    // The alpha of 80 in the string does not survive: the bar's colour comes out with FF.
    EXPECT_EQ(play->healthBar->rightBar->get_color().argb(), 0xFFFF0000u);
    run("setTimeBarColors('not a colour')");
    EXPECT_EQ(play->timeBar->leftBar->get_color().argb(), 0xFFFFFFFFu);

    run("makeLuaSprite('box'); makeGraphic('box', 100, 50)");
    auto box = tagged("box");
    // The box is 100 by 50 on a 1280 by 720 screen, so centred means x = (1280 - 100) / 2 = 590
    // and y = (720 - 50) / 2 = 335. Axis names may have spaces round them, either case and either
    // order, and nil means both.
    const std::pair<const char*, std::pair<double, double>> centres[] = {
        {"' X '", {590, 0}}, {"'yx'", {590, 335}}, {"nil", {590, 335}}};
    for (const auto& [axes, at] : centres) {
        // Back to the origin each round, so an axis that was not asked for shows as 0 and not as
        // the last round's result.
        box->setPosition(0, 0);
        run(std::string("screenCenter('box', ") + axes + ")");
        EXPECT_DOUBLE_EQ(box->x, at.first) << axes;
        EXPECT_DOUBLE_EQ(box->y, at.second) << axes;
    }

    // A sprite that exists but is not on the stage gives -1 without a message; an unknown name
    // gives the same -1 and reports it. setObjectOrder then puts the waiting sprite on the stage
    // itself.
    EXPECT_EQ(run("return getObjectOrder('box')"), Value(-1));
    EXPECT_TRUE(lines().empty());
    run("setObjectOrder('box', 2)");
    EXPECT_EQ(play->indexOf(box.get()), 2);
    EXPECT_EQ(run("return getObjectOrder('box')"), Value(2));
    EXPECT_EQ(run("return getObjectOrder('nobody')"), Value(-1));
    EXPECT_EQ(lines().front(), "getObjectOrder: Object nobody doesn't exist!");

    run("setObjectCamera('box', 'HUD')");
    EXPECT_EQ(box->getCamera(), play->camHUD.get());
    // Case is ignored in camera names but spaces are not trimmed, unlike the axes above, so ' hud'
    // ends up on the game camera.
    run("setObjectCamera('box', ' hud')");
    EXPECT_EQ(box->getCamera(), play->camGame.get());
    EXPECT_EQ(run("return setObjectCamera('nobody', 'hud')"), Value(false));
    run("setBlendMode('box', 'ADD')");
    EXPECT_EQ(box->blend, platform::BlendMode::ADD);

    // A text tag is out of setScrollFactor's reach unless a variable holds it too.
    auto label = core::make<flixel::text::FlxText>(0, 0, 0, "hi");
    play->modchartTexts.asMap().set(Value("label"), Value(label));
    run("setScrollFactor('label', 0.5, 0.5)");
    EXPECT_DOUBLE_EQ(label->scrollFactor->x, 1);
    play->variables.set("label", Value(label));
    run("setScrollFactor('label', 0.5, 0.5)");
    EXPECT_DOUBLE_EQ(label->scrollFactor->x, 0.5);

    run("scaleObject('box', 2, 3)");
    EXPECT_DOUBLE_EQ(box->width, 200);
    // The new size replaces the earlier scale instead of multiplying it. From the 100 by 50
    // graphic, width 50 means a scale of 0.5, so the height follows to 25 and the middle lies 25
    // right of x.
    run("setGraphicSize('box', 50)");
    EXPECT_DOUBLE_EQ(box->height, 25);
    EXPECT_EQ(run("return getMidpointX('box')"), Value(box->x + 25));
    EXPECT_EQ(run("return getGraphicMidpointY('nobody')"), Value(0));
    EXPECT_EQ(run("return objectsOverlap('box', 'box')"), Value(flixel::FlxG::overlap(box.get(), box.get())));
    EXPECT_EQ(run("return objectsOverlap('box', 'nobody')"), Value(false));

    // Mouse buttons by their exact lower-case names; anything else is the left button.
    game.moveMouse(200, 150);
    game.mouseDown(3);
    // The press becomes visible to scripts with this step. A click counts only in the frame in
    // which it arrives, so the whole table below is checked before the next step.
    game.step();
    struct Mouse {
        std::string expression;
        Value expected;
    } mouse[] = {
        {"mouseClicked('right')", true}, {"mousePressed('right')", true},   {"mouseClicked('Right')", false},
        {"mousePressed()", false},       {"mouseReleased('right')", false}, {"getMouseX('hud')", 200.0},
        {"getMouseY('other')", 150.0},
    };
    for (const Mouse& m : mouse)
        EXPECT_EQ(run("return " + m.expression), m.expected) << m.expression;
    game.mouseUp(3);
    game.step();
    EXPECT_EQ(run("return mouseReleased('right')"), Value(true));
}

} // namespace
} // namespace scripttest
