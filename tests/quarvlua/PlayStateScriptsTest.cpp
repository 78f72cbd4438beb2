/*
 * Boots levels from script files, charts and preferences prepared beforehand, then checks which
 * scripts the play state starts, what they can read and how its script operations behave. Files
 * meant to start with the level must exist before `boot()`; scripts added later come through
 * `lua(...)` or the play state's own start methods. Results are read from `calls`, which holds
 * what scripts record, and from `lines()`, which holds messages shown on screen. Preferences and
 * the mod folder are static, so cases that change them put them back for those that follow.
 */
#include "ScriptFixture.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Difficulty.hpp"
#include "backend/Mods.hpp"
#include "core/Reflect.hpp"
#include "core/Trace.hpp"
#include "flixel/addons/display/FlxRuntimeShader.hpp"
#include "flixel/text/FlxText.hpp"

using quarvlua::MarvikLua;

namespace scripttest {
namespace {

// Gives these cases their own suite name; all set-up comes from the fixture.
class PlayStateScriptsTest : public ScriptFixture {};

TEST_F(PlayStateScriptsTest, SetUpStartsTheLevelsScriptsInOrderAndDestroyEndsThem) {
    const char* lua = "record('start %s')\nfunction onCreatePost() record('post %s') end\n"
                      "function onDestroy() record('destroy %s') end";
    // Puts the name in place of all three "%s" marks. The loop ends because no name used here
    // contains "%s" itself.
    auto luaFor = [&](const std::string& name) {
        std::string code = lua;
        for (std::size_t at; (at = code.find("%s")) != std::string::npos;)
            code.replace(at, 2, name);
        return code;
    };
    content.write("mods/scripts/global.lua", luaFor("global"));
    content.write("assets/shared/scripts/global.hx",
                  "record('start global hx'); function onDestroy() { record('destroy hx'); }");
    content.write("mods/stages/test.lua", luaFor("stage"));
    content.write("assets/shared/characters/dad.lua", luaFor("dad"));
    // Both folders now hold a `dad.lua`. Only the mod's copy may start, so "start dad" must not
    // appear among the calls.
    content.write("mods/characters/dad.lua", luaFor("mod dad"));
    content.write("mods/custom_notetypes/Heavy.lua", luaFor("notetype"));
    content.write("mods/data/test-song/song.lua", luaFor("song"));
    // The chart's one note is of type "Heavy", the name of the note type script written above.
    chart(R"({"notes": [{"sectionNotes": [[500, 0, 0, "Heavy"]], "mustHitSection": true, "sectionBeats": 4}],
              "events": []})");
    boot();
    // Only the first six entries are compared, because the `onCreatePost` records follow them in
    // the same list.
    const std::vector<std::string> started(calls.begin(), calls.begin() + 6);
    EXPECT_EQ(started, (std::vector<std::string>{"start global hx", "start global", "start stage",
                                                 "start mod dad", "start notetype", "start song"}));
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "post song"), 1);
    // The five are global, stage, character, note type and song; the Haxe script is kept in
    // `hscriptArray` instead.
    EXPECT_EQ(play->luaArray.size(), 5u);

    // The same file asked for again starts nothing.
    EXPECT_FALSE(play->startLuasNamed("stages/test.lua"));
    // False covers two cases, a script already running and a file that does not exist, so a caller
    // cannot tell them apart by the result.
    EXPECT_FALSE(play->startHScriptsNamed("scripts/global.hx"));
    EXPECT_FALSE(play->startLuasNamed("stages/none.lua"));
    EXPECT_EQ(play->luaArray.size(), 5u);

    calls.clear();
    // Keeps a reference to the script, so its `closed` flag can still be read after `destroy` has
    // emptied the list.
    auto first = play->luaArray[0];
    play->destroy();
    EXPECT_TRUE(play->luaArray.empty());
    EXPECT_TRUE(play->hscriptArray.empty());
    EXPECT_TRUE(first->closed);
    // The Lua scripts get `onDestroy` before the Haxe ones, although the Haxe script was the first
    // to start.
    EXPECT_EQ(calls.front(), "destroy global");
    EXPECT_EQ(calls.back(), "destroy hx");
    EXPECT_EQ(MarvikLua::customFunctions.length(), 0);
}

TEST_F(PlayStateScriptsTest, EveryOnDestroyStillFindsTheOtherScripts) {
    // Each script looks for the other from its own `onDestroy`. If scripts were dropped one by one
    // as their hooks ran, the second would record "a gone"; so the list may be emptied only after
    // all hooks have run.
    content.write("mods/scripts/a.lua",
                  "function onDestroy() record(isRunning('scripts/b.lua') and 'b found' or 'b gone') end");
    content.write("mods/scripts/b.lua",
                  "function onDestroy() record(isRunning('scripts/a.lua') and 'a found' or 'a gone') end");
    boot();
    ASSERT_EQ(play->luaArray.size(), 2u);
    calls.clear();
    play->destroy();
    EXPECT_EQ(calls, (std::vector<std::string>{"b found", "a found"}));
    EXPECT_TRUE(play->luaArray.empty());
}

TEST_F(PlayStateScriptsTest, ScriptsReachTheScriptListsAndTheMessageGroup) {
    content.write("mods/scripts/a.lua", "function onCreatePost() record(getProperty('luaArray.length'), "
                                        "getProperty('hscriptArray.length')) end");
    // The Haxe script reaches the same lists by two roads, `game` and `PlayState.instance`, and
    // both must give one Lua and one Haxe script.
    content.write("mods/scripts/b.hx",
                  "function onCreatePost() { record(game.luaArray.length, "
                  "PlayState.instance.hscriptArray.length, game.luaDebugGroup != null); }");
    boot();
    EXPECT_EQ(calls, (std::vector<std::string>{"1,1", "1,1,true"}));
}

TEST_F(PlayStateScriptsTest, AScriptStartsWithTheSongsGlobals) {
    backend::ClientPrefs::data->shaders = false;
    backend::Difficulty::list.assign({"Easy", "Normal"});
    chart(R"({"song": "Glob Tune", "bpm": 150, "speed": null, "player2": "dad"})");
    // Index 1 in the list of two picks "Normal", from which the script gets the name "Normal" and
    // the path "normal".
    states::PlayState::storyDifficulty = 1;
    boot();
    // Looks a global up by its name, so one function serves the whole table of cases.
    auto script = lua("function read(name) return _G[name] end");
    struct Case {
        const char* name;
        core::Value expected;
    } cases[] = {
        {"Function_StopAll", MarvikLua::Function_StopAll},
        {"luaDebugMode", false},
        {"luaDeprecatedWarnings", true},
        {"inChartEditor", false},
        {"bpm", 150},
        {"scrollSpeed", core::Value()}, // a chart field the chart lacks
        {"songName", "Glob Tune"},
        {"songPath", "glob-tune"},
        {"difficultyName", "Normal"},
        {"difficultyPath", "normal"},
        {"curBeat", 0},
        {"dadName", "dad"},
        {"version", "0.7.2h"},
        {"shadersEnabled", false},
        {"defaultOpponentStrumY3", 0},
        {"defaultBoyfriendX", play->BF_X},
        {"screenWidth", 1280},
        {"buildTarget", "windows"},
        {"scriptName", "function read(name) return _G[name] end"},
    };
    for (const Case& c : cases) {
        const core::Value args[] = {c.name};
        core::Value got = script->call("read", args);
        // A nil result comes back from `call` as the continue marker, so a global expected to be
        // missing is compared with that marker and not with null.
        if (c.expected.isNull())
            EXPECT_EQ(got, core::Value(MarvikLua::Function_Continue)) << c.name;
        else
            EXPECT_EQ(got, c.expected) << c.name;
    }

    // Index 5 lies outside the two difficulties. The script must still start, with the name left
    // nil; the comparison is made inside Lua, so the result is a plain true.
    states::PlayState::storyDifficulty = 5;
    auto outOfRange = lua("function read(name) return _G[name] == nil end");
    const core::Value name[] = {"difficultyName"};
    EXPECT_EQ(outOfRange->call("read", name), core::Value(true));
    backend::ClientPrefs::data->shaders = true;
}

TEST_F(PlayStateScriptsTest, AScriptAddedMidSongReadsCountersAtZero) {
    audio("test-song");
    boot();
    // Lets the song run on first, so that a zero read afterwards is the starting value given to a
    // new script and not the play state's count.
    runUntilClock(2500);
    auto late = lua("function read() return curBeat end");
    EXPECT_EQ(late->call("read"), core::Value(0));
}

TEST_F(PlayStateScriptsTest, TaggedObjectsAreFoundSpritesFirst) {
    boot();
    auto sprite = core::make<flixel::FlxSprite>();
    auto text = core::make<flixel::text::FlxText>();
    // "label" names both a text and a variable, and "both" names a sprite and a text, so each
    // lookup below shows which map is searched first.
    play->modchartTexts.asMap().set(core::Value("label"), core::Value(text));
    play->variables.asMap().set(core::Value("label"), core::Value(sprite));
    play->variables.asMap().set(core::Value("number"), core::Value(3));
    play->modchartSprites.asMap().set(core::Value("both"), core::Value(sprite));
    play->modchartTexts.asMap().set(core::Value("both"), core::Value(text));
    // The order is sprites, texts, then variables. Passing false leaves the texts out, so "label"
    // then gives the sprite among the variables. "number" is found but holds no object, so it
    // gives null just as an unknown tag does.
    EXPECT_EQ(play->getLuaObject("label").get(), text.get());
    EXPECT_EQ(play->getLuaObject("label", false).get(), sprite.get());
    EXPECT_EQ(play->getLuaObject("both").get(), sprite.get());
    EXPECT_EQ(play->getLuaObject("number"), nullptr);
    EXPECT_EQ(play->getLuaObject("none"), nullptr);
}

TEST_F(PlayStateScriptsTest, ObjectsGoJustBehindACharactersGroupOrLastWithoutIt) {
    boot();
    auto behindGf = core::make<flixel::FlxSprite>();
    play->addBehindGF(behindGf);
    // The new sprite takes the place directly before the group, and members are drawn in order, so
    // it appears just behind the character.
    EXPECT_EQ(play->indexOf(behindGf.get()) + 1, play->indexOf(play->gfGroup.get()));
    auto behindBf = core::make<flixel::FlxSprite>();
    play->addBehindBF(behindBf);
    EXPECT_EQ(play->indexOf(behindBf.get()) + 1, play->indexOf(play->boyfriendGroup.get()));

    // The second argument takes the group out of the member list instead of leaving an empty slot.
    // With no group to go behind, the sprite lands at the end.
    play->remove(play->gfGroup, true);
    auto noGroup = core::make<flixel::FlxSprite>();
    play->addBehindGF(noGroup);
    EXPECT_EQ(play->indexOf(noGroup.get()), play->length() - 1);
}

TEST_F(PlayStateScriptsTest, ScriptOperationsAreReachableByName) {
    boot();
    const core::Value state(core::refOf<core::Object>(play));
    // Calls a method the way a script would, by looking it up by name. If the name gives no
    // function, the check fails and null is returned, so the case can go on.
    auto callByName = [&](const char* name, std::vector<core::Value> args) {
        const core::Value fn = core::Reflect::getProperty(state, name);
        EXPECT_TRUE(fn.isFunction()) << name;
        return fn.isFunction() ? fn.call(args) : core::Value();
    };
    auto sprite = core::make<flixel::FlxSprite>();
    play->modchartSprites.asMap().set(core::Value("tag"), core::Value(sprite));
    EXPECT_EQ(callByName("getLuaObject", {"tag"}), core::Value(sprite));
    callByName("addBehindDad", {core::Value(sprite)});
    EXPECT_EQ(play->indexOf(sprite.get()) + 1, play->indexOf(play->dadGroup.get()));
    callByName("addTextToDebug", {"by name", -1});
    // Checked before the missing shader is asked for, since a failed `initLuaShader` shows a line
    // of its own.
    EXPECT_EQ(lines(), std::vector<std::string>{"by name"});
    EXPECT_EQ(callByName("initLuaShader", {"missing"}), core::Value(false));
    // Written after `boot()`, so the level has not started it; the single "named" record comes
    // from `initHScript`.
    content.write("mods/scripts/named.hx", "function onCreate() { record('named'); }");
    callByName("initHScript", {"mods/scripts/named.hx"});
    EXPECT_EQ(calls, std::vector<std::string>{"named"});
}

TEST_F(PlayStateScriptsTest, ShaderSourcesComeFromTheFirstFolderThatHasEither) {
    backend::Mods::currentModDirectory = "cur";
    // The shared folder has only the vertex half of "wave", while the mod has both. The shared
    // folder is searched first and wins with that half alone: the fragment source stays null and
    // is not filled in from the mod.
    content.write("assets/shared/shaders/wave.vert", "base vert");
    content.write("mods/cur/shaders/wave.frag", "mod frag");
    content.write("mods/cur/shaders/wave.vert", "mod vert");
    content.write("mods/cur/shaders/glow.frag", "glow frag");
    boot();
    core::LogCapture log;
    EXPECT_TRUE(play->initLuaShader("wave"));
    EXPECT_TRUE(play->initLuaShader("glow"));
    // Asking again succeeds without loading anew and only logs a warning.
    EXPECT_TRUE(play->initLuaShader("wave"));
    const core::Value wave = play->runtimeShaders.asMap().get(core::Value("wave"));
    EXPECT_TRUE(wave.at(0).isNull());
    EXPECT_EQ(wave.at(1), core::Value("base vert"));
    EXPECT_EQ(play->runtimeShaders.asMap().get(core::Value("glow")).at(0), core::Value("glow frag"));
    EXPECT_FALSE(play->initLuaShader("none"));
    EXPECT_EQ(lines(), std::vector<std::string>{"Missing shader none .frag AND .vert files!"});
    // Unlike `initLuaShader`, this still gives a shader object for an unknown name, and logs a
    // warning.
    EXPECT_TRUE(play->createRuntimeShader("none"));
    EXPECT_EQ(log.texts(core::LogLevel::Warn),
              (std::vector<std::string>{"Shader wave was already initialized!", "Shader none is missing!"}))
        << "the framework's warnings";
    // With shaders switched off the answer is false even for "glow", which was loaded above.
    backend::ClientPrefs::data->shaders = false;
    EXPECT_FALSE(play->initLuaShader("glow"));
    backend::ClientPrefs::data->shaders = true;
    backend::Mods::currentModDirectory.clear();
}

} // namespace
} // namespace scripttest
