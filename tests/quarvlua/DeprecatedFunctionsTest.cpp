/*
 * Runs the old Lua function names that newer ones replace, and checks their warnings, their return
 * values and their effect on sprites, characters and music. Each snippet runs in a fresh script
 * through run(), while sprites live on in the play state by tag, so a later snippet can use what
 * an earlier one made. Messages are read through lines(), newest first.
 */
#include "ScriptFixture.hpp"

#include "quarvlua/ModchartSprite.hpp"

#include "backend/Paths.hpp"
#include "core/FileSystem.hpp"
#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/animation/FlxAnimation.hpp"
#include "flixel/animation/FlxAnimationController.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "objects/Character.hpp"

using core::Value;
using quarvlua::MarvikLua;
using quarvlua::ModchartSprite;

namespace scripttest {
namespace {

class DeprecatedFunctionsTest : public ScriptFixture {
  protected:
    // The sheet, the tune and both characters are written here, ahead of the boot() call that each
    // test makes itself.
    void SetUp() override {
        ScriptFixture::SetUp();
        character("bf", {"singLEFT"});
        character("gf", {"singLEFT"});
        const std::string from = std::string(ZELQ_FIXTURES_DIR) + "/flixel/atlas.";
        content.write("mods/images/sheet.png", *core::FileSystem::getContent(from + "png"));
        content.write("mods/images/sheet.xml", *core::FileSystem::getContent(from + "xml"));
        silentSound("music/tune", 10);
    }
    // Statements in a new script with both message switches as given; its result (nil is null).
    Value run(const std::string& code, bool debug = true, bool deprecated = true) {
        // The switches are set at the top level of the script, so they already hold when f is
        // called.
        const std::string head = std::string("luaDebugMode = ") + (debug ? "true" : "false") +
                                 "\nluaDeprecatedWarnings = " + (deprecated ? "true" : "false");
        const Value result = lua(head + "\nfunction f() " + code + " end")->call("f");
        // A function that returns nothing comes back as Function_Continue. Mapping that to null
        // lets tests compare with Value(), but a snippet that returned this very value would look
        // like nil too.
        return result == Value(MarvikLua::Function_Continue) ? Value() : result;
    }
    core::Ref<ModchartSprite> tagged(const std::string& tag) {
        return play->modchartSprites.asMap().get(Value(tag)).instance<ModchartSprite>();
    }
    // Sets the global music that musicFadeIn and musicFadeOut act on; without it they raise an
    // error.
    void music() { flixel::FlxG::sound->playMusic(backend::Paths::music("tune")); }
};

TEST_F(DeprecatedFunctionsTest, EveryOldNameWarnsOnlyWhileBothSwitchesAreOn) {
    boot();
    music();
    run("makeLuaSprite('s')");
    // Texts are compared exactly: the two music messages end with a full stop, the others don't.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"addAnimationByIndicesLoop('s', 'a', 'p', '0')", "addAnimationByIndicesLoop is deprecated! Use addAnimationByIndices instead"},
        {"objectPlayAnimation('s', 'a')", "objectPlayAnimation is deprecated! Use playAnim instead"},
        {"characterPlayAnim('bf', 'idle')", "characterPlayAnim is deprecated! Use playAnim instead"},
        {"luaSpriteMakeGraphic('s', 4, 4)", "luaSpriteMakeGraphic is deprecated! Use makeGraphic instead"},
        {"luaSpriteAddAnimationByPrefix('s', 'a', 'p')", "luaSpriteAddAnimationByPrefix is deprecated! Use addAnimationByPrefix instead"},
        {"luaSpriteAddAnimationByIndices('s', 'a', 'p', '0')", "luaSpriteAddAnimationByIndices is deprecated! Use addAnimationByIndices instead"},
        {"luaSpritePlayAnimation('s', 'a')", "luaSpritePlayAnimation is deprecated! Use playAnim instead"},
        {"setLuaSpriteCamera('s', 'hud')", "setLuaSpriteCamera is deprecated! Use setObjectCamera instead"},
        {"setLuaSpriteScrollFactor('s', 1, 1)", "setLuaSpriteScrollFactor is deprecated! Use setScrollFactor instead"},
        {"scaleLuaSprite('s', 1, 1)", "scaleLuaSprite is deprecated! Use scaleObject instead"},
        {"getPropertyLuaSprite('s', 'x')", "getPropertyLuaSprite is deprecated! Use getProperty instead"},
        {"setPropertyLuaSprite('s', 'x', 1)", "setPropertyLuaSprite is deprecated! Use setProperty instead"},
        {"musicFadeIn(1)", "musicFadeIn is deprecated! Use soundFadeIn instead."},
        {"musicFadeOut(1)", "musicFadeOut is deprecated! Use soundFadeOut instead."},
    };
    for (const auto& [code, warning] : cases) {
        // Taken before both runs with one switch off, so a line from either of them fails the
        // check that follows.
        const std::size_t before = lines().size();
        run(code, true, false);
        run(code, false, true);
        EXPECT_EQ(lines().size(), before) << code;
        run(code);
        ASSERT_EQ(lines().size(), before + 1) << code;
        // The front line is the newest, so it belongs to the run just made.
        EXPECT_EQ(lines().front(), warning);
    }

    // The warning comes first; the missing sprite's own line shows without the warnings too.
    EXPECT_EQ(run("return setLuaSpriteCamera('nobody')"), Value(false));
    // Index 0 is the newest line, so the missing sprite is reported after the warning at index 1.
    EXPECT_EQ(lines().at(0), "Lua sprite with tag: nobody doesn't exist!");
    EXPECT_EQ(lines().at(1), "setLuaSpriteCamera is deprecated! Use setObjectCamera instead");
    std::size_t before = lines().size();
    // Turning off only the deprecation switch leaves the missing sprite's line, which makes one
    // new line.
    run("setLuaSpriteCamera('nobody')", true, false);
    ASSERT_EQ(lines().size(), before + 1);
    EXPECT_EQ(lines().front(), "Lua sprite with tag: nobody doesn't exist!");
    // With debug mode off neither line appears, so the count stays at the one added above.
    run("setLuaSpriteCamera('nobody')", false, true);
    EXPECT_EQ(lines().size(), before + 1);
    EXPECT_EQ(run("return setPropertyLuaSprite('nobody', 'x', 1)"), Value(false));
    EXPECT_EQ(lines().front(), "setPropertyLuaSprite: Lua sprite with tag: nobody doesn't exist!");
    // The next three calls fail quietly on a missing sprite: each adds its warning but no line
    // about the tag, which gives before + 3.
    before = lines().size();
    EXPECT_EQ(run("return getPropertyLuaSprite('nobody', 'x')"), Value());
    EXPECT_EQ(run("return scaleLuaSprite('nobody', 2, 2)"), Value(false));
    EXPECT_EQ(run("return setLuaSpriteScrollFactor('nobody', 2, 2)"), Value(false));
    EXPECT_EQ(lines().size(), before + 3); // the warnings only

    // Without music the fades fail in the script, and warn about nothing.
    flixel::FlxG::sound->music->destroy();
    // Cleared as well as destroyed, so that the fades find no music at all instead of a destroyed
    // sound.
    flixel::FlxG::sound->music = nullptr;
    before = lines().size();
    for (const char* code : {"musicFadeIn(1)", "musicFadeOut(1)"}) {
        run(code);
        // The expected count goes up by one in each round, so each call must add exactly one line:
        // the error, with no warning beside it.
        ASSERT_EQ(lines().size(), ++before) << code;
        EXPECT_NE(lines().front().find("Null Object Reference"), std::string::npos) << lines().front();
        EXPECT_EQ(lines().front().find("deprecated"), std::string::npos) << lines().front();
    }
}

TEST_F(DeprecatedFunctionsTest, OldSpriteFunctionsDoTheirWorkOnScriptSprites) {
    boot();
    run("makeLuaSprite('box', '', 10, 20); luaSpriteMakeGraphic('box', 8, 6)");
    // The sprite is fetched once and then watched from C++, so the checks see the real object and
    // not just what Lua reports.
    auto box = tagged("box");
    ASSERT_TRUE(box);
    EXPECT_DOUBLE_EQ(box->width, 8);
    // As a signed 32-bit number, -1 is 0xFFFFFFFF, which is opaque white.
    EXPECT_EQ(run("return getPixelColor('box', 1, 1)"), Value(-1)); // white without a colour
    EXPECT_EQ(run("return scaleLuaSprite('box', 2, 2)"), Value(true));
    // Scaling also updates the hitbox: the 8 by 6 graphic at scale 2 becomes 16 by 12.
    EXPECT_DOUBLE_EQ(box->width, 16);
    EXPECT_DOUBLE_EQ(box->height, 12);
    EXPECT_EQ(run("return getPropertyLuaSprite('box', 'scale.x')"), Value(2.0));
    EXPECT_EQ(run("return getPropertyLuaSprite('box', 'x')"), Value(10.0));
    // A dotted path through an unknown field gives nil instead of an error.
    EXPECT_EQ(run("return getPropertyLuaSprite('box', 'nothing.x')"), Value());
    EXPECT_EQ(run("return setPropertyLuaSprite('box', 'alpha', 0.5)"), Value(true));
    EXPECT_DOUBLE_EQ(box->get_alpha(), 0.5);
    EXPECT_EQ(run("return setPropertyLuaSprite('box', 'scale.y', 3)"), Value(true));
    EXPECT_DOUBLE_EQ(box->scale->y, 3);
    EXPECT_EQ(run("return setLuaSpriteScrollFactor('box', 0.5, 0.25)"), Value(true));
    EXPECT_DOUBLE_EQ(box->scrollFactor->y, 0.25);
    EXPECT_EQ(run("return setLuaSpriteCamera('box', 'hud')"), Value(true));
    // The camera list is replaced and not extended, so it holds camHUD alone.
    EXPECT_EQ(box->getCameras(), (flixel::FlxBasic::CameraList{play->camHUD}));

    // Neither frame rate nor looping is given: the animation loops by default, and it starts at
    // once because the sprite has no current one.
    run("makeAnimatedLuaSprite('dancer', 'sheet'); luaSpriteAddAnimationByPrefix('dancer', 'dance', 'dance')");
    auto dancer = tagged("dancer");
    ASSERT_TRUE(dancer && dancer->animation()->curAnim);
    EXPECT_EQ(dancer->animation()->curAnim->name, "dance");
    EXPECT_TRUE(dancer->animation()->curAnim->looped);
    // A later animation is added without interrupting the one that plays. The frame rate is cut to
    // a whole number, so 12.9 becomes 12.
    run("luaSpriteAddAnimationByPrefix('dancer', 'idle', 'idle', 12.9, false)");
    EXPECT_EQ(dancer->animation()->curAnim->name, "dance");
    EXPECT_DOUBLE_EQ(dancer->animation()->getByName("idle")->get_frameRate(), 12);
    EXPECT_FALSE(dancer->animation()->getByName("idle")->looped);
    // Spaces around the indices are accepted, 30.5 is cut to 30, and an animation by indices
    // doesn't loop unless the Loop variant adds it.
    run("luaSpriteAddAnimationByIndices('dancer', 'some', 'dance', ' 1, 0 ', 30.5)");
    EXPECT_FALSE(dancer->animation()->getByName("some")->looped);
    EXPECT_DOUBLE_EQ(dancer->animation()->getByName("some")->get_frameRate(), 30);
    EXPECT_EQ(run("return addAnimationByIndicesLoop('dancer', 'loop', 'dance', '0,1')"), Value(true));
    EXPECT_TRUE(dancer->animation()->getByName("loop")->looped);
    run("luaSpritePlayAnimation('dancer', 'idle', true)");
    EXPECT_EQ(dancer->animation()->curAnim->name, "idle");

    run("makeLuaText('words', 'hi')");
    // A text has no such animation to play, so the call answers false.
    EXPECT_EQ(run("return objectPlayAnimation('words', 'idle')"), Value(false));
    EXPECT_EQ(run("return objectPlayAnimation('dancer', 'dance')"), Value(true));
    EXPECT_EQ(dancer->animation()->curAnim->name, "dance");
}

TEST_F(DeprecatedFunctionsTest, OldCharacterFunctionsDifferInTheirOffsets) {
    boot();
    auto& bf = *play->boyfriend;
    bf.addOffset("singLEFT", 12, 3);
    // Zeroed so that any offset applied by the next calls shows up.
    bf.offset->set(0, 0);
    EXPECT_EQ(run("return objectPlayAnimation('boyfriend', 'singLEFT')"), Value(true));
    EXPECT_EQ(bf.getAnimationName(), "singLEFT");
    // objectPlayAnimation plays the animation alone, so the stored offset of 12 isn't applied
    // here; characterPlayAnim below does apply it.
    EXPECT_DOUBLE_EQ(bf.offset->x, 0);
    // Moves away from singLEFT first, so that the next call has a change to show. The upper-case
    // BF proves that case is ignored.
    run("characterPlayAnim('BF', 'idle')");
    run("characterPlayAnim('BF', 'singLEFT', true)");
    EXPECT_EQ(bf.getAnimationName(), "singLEFT");
    EXPECT_DOUBLE_EQ(bf.offset->x, 12);

    // No stored offset: never played by the character function.
    run("characterPlayAnim('bf', 'idle')");
    // Only the offset entry goes; the animation itself remains. Staying on idle therefore shows
    // that the entry decides whether it plays.
    bf.animOffsets.asMap().remove(Value("singLEFT"));
    run("characterPlayAnim('bf', 'singLEFT', true)");
    EXPECT_EQ(bf.getAnimationName(), "idle");

    ASSERT_TRUE(play->gf);
    // gf is reached by the long name as well as the short one, whatever the case.
    run("characterPlayAnim('Girlfriend', 'singLEFT', true)");
    EXPECT_EQ(play->gf->getAnimationName(), "singLEFT");
    run("characterPlayAnim('gf', 'idle', true)");
    EXPECT_EQ(play->gf->getAnimationName(), "idle");
}

TEST_F(DeprecatedFunctionsTest, OldMusicFadesFadeTheCurrentMusic) {
    boot();
    music();
    auto tune = flixel::FlxG::sound->music;
    run("musicFadeOut(1)");
    // Runs longer than the one-second fade, so the volume has reached its end value.
    game.run(1.2);
    EXPECT_DOUBLE_EQ(tune->get_volume(), 0);
    // Fading out to zero doesn't stop the music.
    EXPECT_TRUE(tune->get_playing());
    // Paused on purpose, to show that fading in starts the music again.
    tune->pause();
    // The arguments are duration, start volume and end volume: after 0.7 seconds the half-second
    // fade rests at 0.8.
    run("musicFadeIn(0.5, 0.2, 0.8)");
    EXPECT_TRUE(tune->get_playing());
    game.run(0.7);
    EXPECT_DOUBLE_EQ(tune->get_volume(), 0.8);
}

} // namespace
} // namespace scripttest
