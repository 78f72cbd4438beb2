/*
 * Checks the helpers that script calls use to turn names, dotted paths and option texts into live
 * game objects and values. Lookups go through the running play state, its variables and its maps
 * of tagged sprites, texts and tweens, so a test boots the game first; one test skips that to pin
 * down the resulting error. Much of the work is done with tables whose rows pair an input with the
 * expected result. A second fixture at the end covers mod settings, where the save data, a mod's
 * settings file, the on-screen lines and the alerts all take part.
 */
#include "ScriptFixture.hpp"

#include "quarvlua/LuaUtils.hpp"
#include "substates/GameOverSubstate.hpp"

#include "backend/FrameworkAccess.hpp"
#include "backend/Mods.hpp"
#include "core/Error.hpp"
#include "core/FileSystem.hpp"
#include "core/ScriptSandbox.hpp"
#include "core/Trace.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/animation/FlxAnimation.hpp"
#include "flixel/animation/FlxAnimationController.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/text/FlxText.hpp"
#include "flixel/tweens/FlxTween.hpp"
#include "flixel/util/FlxSave.hpp"

#include <functional>

using core::Value;
using quarvlua::LuaUtils;

namespace scripttest {
namespace {

// The message of the error a call raises; empty when it raises none.
std::string errorOf(const std::function<void()>& fn) {
    // Only core::Error is turned into text; an exception of another type leaves this function and
    // fails the test.
    try {
        fn();
    } catch (const core::Error& e) {
        return e.message();
    }
    return {};
}

// Taken from core::Error instead of being spelled out, so the expected text follows the library's
// own.
const std::string nullObject = core::Error::NullObjectReference;

class LuaUtilsTest : public ScriptFixture {
  protected:
    Value ps() const { return Value(core::Ref<states::PlayState>(play)); }
    // Registers the sprite under its tag only. It is not on the display list, so a test that cares
    // about drawing or removal adds it with play->add itself.
    core::Ref<flixel::FlxSprite> sprite(const std::string& tag) {
        auto s = core::make<flixel::FlxSprite>();
        play->modchartSprites.asMap().set(Value(tag), Value(s));
        return s;
    }
    // The play state's player dead and its game-over screen up.
    substates::GameOverSubstate& die() {
        // isDead is what makes the plain names resolve on the game-over screen, and it is set
        // before the screen is made. With persistentUpdate off, the play state stops updating
        // while the screen is open.
        play->isDead = true;
        play->persistentUpdate = false;
        auto screen = core::make<substates::GameOverSubstate>(700, 300, 0, 0);
        play->openSubState(screen);
        // Flixel opens a requested substate on the next update of its parent, so one step is
        // needed before the screen is really up.
        game.step();
        return *screen;
    }
    // Copies the fixture picture and its Sparrow XML into the mod's images under the given name,
    // so loaders find them through the normal paths.
    void atlas(const std::string& name) {
        const std::string from = std::string(ZELQ_FIXTURES_DIR) + "/flixel/atlas.";
        core::ScriptSandbox::GameAccess look; // the fixtures lie outside the game's folders
        content.write("mods/images/" + name + ".png", *core::FileSystem::getContent(from + "png"));
        content.write("mods/images/" + name + ".xml", *core::FileSystem::getContent(from + "xml"));
    }
};

TEST_F(LuaUtilsTest, NamesAndPathsResolveAgainstThePlayStateAsItIsNow) {
    boot();
    // The same tag gets one sprite in modchartSprites and a different one in variables, so the
    // result shows which map is asked first.
    auto tagged = sprite("both");
    play->variables.set("both", Value(core::make<flixel::FlxSprite>()));
    auto label = core::make<flixel::text::FlxText>(0, 0, 0, "hi");
    play->modchartTexts.asMap().set(Value("label"), Value(label));
    // Named like a sprite's own member, so that reading alpha from the player shows variables
    // being asked before the object itself.
    play->variables.set("alpha", 0.25);
    play->variables.set("list", Value::array({Value::array({1, 2}), Value::array({3, 4})}));
    play->variables.set("nums", Value::array({10, 11, 12, 13}));
    const Value bf(play->boyfriend);

    // Rows hold functions, so each lookup runs in the loop below with all the setup in place. For
    // nums = 10, 11, 12, 13 the index texts work out so: " 3 " is trimmed and gives 13, "x" is no
    // number and counts as 0, giving 10, while -1 and 9 lie outside and give null instead of an
    // error.
    struct Case {
        const char* what;
        std::function<Value()> run;
        Value expected;
    } cases[] = {
        {"game", [&] { return LuaUtils::getObjectDirectly("game"); }, ps()},
        {"Game is only a member name", [&] { return LuaUtils::getObjectDirectly("Game"); }, Value()},
        {"a member of the play state", [&] { return LuaUtils::getObjectDirectly("boyfriend"); }, bf},
        {"a tag in both maps is the script sprite", [&] { return LuaUtils::getObjectDirectly("both"); },
         Value(tagged)},
        {"a text tag, texts included", [&] { return LuaUtils::getObjectDirectly("label"); }, Value(label)},
        {"a text tag, texts excluded", [&] { return LuaUtils::getObjectDirectly("label", false); }, Value()},
        {"a number in variables", [&] { return LuaUtils::getObjectDirectly("alpha"); }, 0.25},
        {"a variable wins over a sprite's member", [&] { return LuaUtils::getVarInArray(bf, "alpha"); },
         0.25},
        {"list[1][0]", [&] { return LuaUtils::getVarInArray(ps(), "list[1][0]"); }, 3},
        {"nums[ 3 ]", [&] { return LuaUtils::getVarInArray(ps(), "nums[ 3 ]"); }, 13},
        {"nums[x]", [&] { return LuaUtils::getVarInArray(ps(), "nums[x]"); }, 10},
        {"nums[-1]", [&] { return LuaUtils::getVarInArray(ps(), "nums[-1]"); }, Value()},
        {"nums[9]", [&] { return LuaUtils::getVarInArray(ps(), "nums[9]"); }, Value()},
        {"an index into a number", [&] { return LuaUtils::getVarInArray(ps(), "alpha[0]"); }, Value()},
        {"one segment", [&] { return LuaUtils::getPropertyLoop({"boyfriend"}); }, bf},
        {"three segments stop before the last",
         [&] {
             // The result is the object that holds the last name, here scale, so that a caller can
             // then read or write x on it. A path of one segment gives that object itself.
             return LuaUtils::getPropertyLoop({"boyfriend", "scale", "x"});
         },
         Value(play->boyfriend->scale)},
        {"three segments to the end",
         [&] {
             // With these arguments the walk takes the last segment too and ends at the number
             // 1.0.
             return LuaUtils::getPropertyLoop({"boyfriend", "scale", "x"}, true, false);
         },
         1.0},
        {"scale.x", [&] { return LuaUtils::getGroupStuff(bf, "scale.x"); }, 1.0},
        {"x[0] names a member", [&] { return LuaUtils::getGroupStuff(bf, "x[0]"); }, Value()},
        {"a dotted object path", [&] { return LuaUtils::getObjectByPath("boyfriend.scale"); },
         Value(play->boyfriend->scale)},
        {"a map", [&] { return Value(LuaUtils::isMap(play->variables)); }, true},
        {"a sprite is no map", [&] { return Value(LuaUtils::isMap(bf)); }, false},
        {"an array is no map", [&] { return Value(LuaUtils::isMap(Value::array())); }, false},
        {"a record is no map",
         [&] {
             // Having a member called get is not enough for a record to count as a map.
             return Value(LuaUtils::isMap(Value::object({{"get", 1}})));
         },
         false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.run(), c.expected) << c.what;

    // Writes are stricter than reads: nums[-1] reads as null but raises when written, and alpha[0]
    // does the same. Indexing a name that does not exist raises even on a read. The row with an
    // empty message expects no error: a plain write through null is dropped.
    struct Failure {
        const char* what;
        std::function<void()> run;
        std::string message;
    } failures[] = {
        {"missing[0]", [&] { LuaUtils::getVarInArray(ps(), "missing[0]"); }, nullObject},
        {"a write before the first element", [&] { LuaUtils::setVarInArray(ps(), "nums[-1]", 1); },
         nullObject},
        {"a write into a number", [&] { LuaUtils::setVarInArray(ps(), "alpha[0]", 1); }, nullObject},
        {"a member the class does not have", [&] { LuaUtils::setVarInArray(bf, "noSuchMember", 1); },
         "Invalid field: noSuchMember"},
        {"a write through null", [&] { LuaUtils::setVarInArray(Value(), "x", 1); }, ""},
        {"maps asked of null", [&] { LuaUtils::getVarInArray(Value(), "x", true); }, nullObject},
    };
    for (const Failure& f : failures)
        EXPECT_EQ(errorOf(f.run), f.message) << f.what;
}

TEST_F(LuaUtilsTest, WritesGoToVariablesFirstAndIndexedWritesGiveTheContainer) {
    boot();
    // No variable is called health yet, so the write reaches the play state's own member.
    LuaUtils::setVarInArray(ps(), "health", 1.5);
    EXPECT_DOUBLE_EQ(play->get_health(), 1.5);
    // Once a variable of that name exists it takes the writes, and the member keeps its 1.5. The
    // call gives back the written value for a plain name.
    play->variables.set("health", 0);
    EXPECT_EQ(LuaUtils::setVarInArray(ps(), "health", 0.5), Value(0.5));
    EXPECT_DOUBLE_EQ(play->get_health(), 1.5);
    EXPECT_EQ(play->variables.get("health"), Value(0.5));

    // Arrays are shared, not copied, when stored in variables, so list shows the writes made
    // through the path.
    const Value list = Value::array({Value::array({1}), Value::array({2})});
    play->variables.set("list", list);
    // An indexed write returns the array that received the value: the outer list for list[1], the
    // inner one for list[0][2].
    EXPECT_EQ(LuaUtils::setVarInArray(ps(), "list[1]", "x"), list);
    EXPECT_EQ(list.at(1), Value("x"));
    EXPECT_EQ(LuaUtils::setVarInArray(ps(), "list[0][2]", 7), list.at(0));
    // The inner array held one element; writing index 2 stretches it to three.
    EXPECT_EQ(list.at(0).length(), 3); // grown past the end

    // Maps give their entries only when asked to.
    const Value map = Value::map();
    map.asMap().set(Value("speed"), 2);
    EXPECT_EQ(LuaUtils::getVarInArray(map, "speed", true), Value(2));
    // Without the flag the text is taken as a member name of the map object, so the entry 2 must
    // not come back; either a function or null is accepted.
    EXPECT_TRUE(LuaUtils::getVarInArray(map, "speed").isFunction() ||
                LuaUtils::getVarInArray(map, "speed").isNull());
    LuaUtils::setVarInArray(map, "speed", 3, true);
    EXPECT_EQ(map.asMap().get(Value("speed")), Value(3));
}

// With the game-over screen open, boyfriend means the screen's player and no longer the play
// state's, while "game" still gives the play state.
TEST_F(LuaUtilsTest, WhileDeadPlainNamesReachTheGameOverScreen) {
    boot();
    substates::GameOverSubstate& screen = die();
    EXPECT_EQ(LuaUtils::getTargetInstance(), Value(core::Ref<substates::GameOverSubstate>(&screen)));
    EXPECT_EQ(LuaUtils::getObjectDirectly("game"), ps());
    EXPECT_EQ(LuaUtils::getObjectDirectly("boyfriend"), Value(screen.boyfriend));

    // Behind the characters while dead is behind the screen's player; without it in the list, last.
    auto behind = core::make<flixel::FlxSprite>();
    LuaUtils::insertBehindCharacters(behind);
    // One index lower in the list means drawn just before, and so behind.
    EXPECT_EQ(screen.indexOf(behind.get()) + 1, screen.indexOf(screen.boyfriend.get()));
    // The second argument splices the member out, closing the gap, so indexOf no longer finds the
    // player and the next insert has nothing to go behind.
    screen.remove(screen.boyfriend.get(), true);
    auto last = core::make<flixel::FlxSprite>();
    LuaUtils::insertBehindCharacters(last);
    EXPECT_EQ(screen.indexOf(last.get()), screen.length() - 1);
}

TEST_F(LuaUtilsTest, TheLowestCharacterGroupIsTheOneDrawnFirst) {
    boot();
    // Takes the groups off and adds them back in the given order, which makes that their drawing
    // order. The play state's own members keep them alive while they are off the list.
    auto order = [&](std::vector<flixel::FlxBasic*> groups) {
        for (flixel::FlxBasic* g : groups)
            play->remove(g, true);
        for (flixel::FlxBasic* g : groups)
            play->add(core::Ref<flixel::FlxBasic>(g));
    };
    order({play->dadGroup.get(), play->gfGroup.get(), play->boyfriendGroup.get()});
    EXPECT_EQ(LuaUtils::getLowestCharacterGroup(), play->dadGroup);
    order({play->boyfriendGroup.get(), play->dadGroup.get(), play->gfGroup.get()});
    EXPECT_EQ(LuaUtils::getLowestCharacterGroup(), play->boyfriendGroup);

    // A sprite behind the characters lands just before the first of them.
    auto behind = core::make<flixel::FlxSprite>();
    LuaUtils::insertBehindCharacters(behind);
    // The player's group is the lowest after the second reordering, so it is the one the sprite
    // must directly precede.
    EXPECT_EQ(play->indexOf(behind.get()) + 1, play->indexOf(play->boyfriendGroup.get()));

    // A group taken off the stage wins, and an object put behind it goes last.
    play->remove(play->gfGroup.get(), true);
    // Flixel's indexOf gives -1 for an absent member, which is lower than any real index.
    EXPECT_EQ(LuaUtils::getLowestCharacterGroup(), play->gfGroup);
    auto last = core::make<flixel::FlxSprite>();
    LuaUtils::insertBehindCharacters(last);
    EXPECT_EQ(play->indexOf(last.get()), play->length() - 1);
}

TEST_F(LuaUtilsTest, WithoutAPlayStateEvenTheGameNamesRaiseTheNullObjectError) {
    // Makes sure no play state from an earlier test is still registered; otherwise the names below
    // would resolve.
    ASSERT_EQ(states::PlayState::instance, nullptr);
    for (const char* name : {"game", "instance", "this", "boyfriend"})
        EXPECT_EQ(errorOf([&] { LuaUtils::getObjectDirectly(name); }), nullObject) << name;
}

TEST_F(LuaUtilsTest, LuaTypeCodesHaveNames) {
    // These are Lua's own type codes. -1, for no value at all, is reported as nil like 0. Light
    // userdata (2), userdata (7) and threads (8) share "unknown".
    const std::pair<int, const char*> cases[] = {
        {-1, "nil"},   {0, "nil"},   {1, "boolean"},  {2, "unknown"}, {3, "number"},
        {4, "string"}, {5, "table"}, {6, "function"}, {7, "unknown"}, {8, "unknown"}};
    for (const auto& [code, name] : cases)
        EXPECT_EQ(LuaUtils::typeToString(code), name) << code;
}

TEST_F(LuaUtilsTest, NameTablesTrimAndLowerTheirNames) {
    using flixel::tweens::FlxEase;
    using flixel::tweens::FlxTweenType;
    // The easing, tween type and blend tables need no game, but the cameras at the end belong to
    // the play state.
    boot();
    // An unrecognised name falls back to linear. "quad" is such a name, because it lacks the in or
    // out part.
    const std::pair<const char*, flixel::tweens::EaseFunction> eases[] = {
        {" QuadInOut ", &FlxEase::quadInOut}, {"smoothstepout", &FlxEase::smoothStepOut},
        {"elasticin", &FlxEase::elasticIn},   {"smootherStepInOut", &FlxEase::smootherStepInOut},
        {"quad", &FlxEase::linear},           {"", &FlxEase::linear}};
    for (const auto& [name, fn] : eases)
        EXPECT_EQ(LuaUtils::getTweenEaseByString(name), fn) << name;

    // Blanks are trimmed at the ends only, so " PingPong" is recognised but "ping pong" is not and
    // falls back to ONESHOT, as the empty text does.
    const std::pair<const char*, int> types[] = {
        {"LOOP", FlxTweenType::LOOPING},       {"looping", FlxTweenType::LOOPING},
        {"oneshot", FlxTweenType::ONESHOT},    {"ping pong", FlxTweenType::ONESHOT},
        {" PingPong", FlxTweenType::PINGPONG}, {"persist", FlxTweenType::PERSIST},
        {"backward", FlxTweenType::BACKWARD},  {"", FlxTweenType::ONESHOT}};
    for (const auto& [name, type] : types)
        EXPECT_EQ(LuaUtils::getTweenTypeByString(name), type) << name;

    // "glow" is not a blend mode, and such names give NORMAL.
    const std::pair<const char*, platform::BlendMode> blends[] = {{"Multiply", platform::BlendMode::MULTIPLY},
                                                                  {" add ", platform::BlendMode::ADD},
                                                                  {"normal", platform::BlendMode::NORMAL},
                                                                  {"glow", platform::BlendMode::NORMAL}};
    for (const auto& [name, mode] : blends)
        EXPECT_EQ(LuaUtils::blendModeFromString(name), mode) << name;

    // Cameras are only lowered: blanks fall to the game camera.
    const std::pair<const char*, flixel::FlxCamera*> cameras[] = {
        {"HUD", play->camHUD.get()},     {" hud", play->camGame.get()},      {"camHUD", play->camHUD.get()},
        {"other", play->camOther.get()}, {"CamOther", play->camOther.get()}, {"game", play->camGame.get()}};
    for (const auto& [name, camera] : cameras)
        EXPECT_EQ(LuaUtils::cameraFromString(name).get(), camera) << name;
}

TEST_F(LuaUtilsTest, SheetsLoadAsSparrowOrPackerAndIndexTextsBecomeFrames) {
    boot();
    atlas("sheet");
    // The same sheet name now has both an XML and a Packer text with two frames, so the frame
    // count tells which of the two was read: 2 for Packer, 13 for Sparrow.
    content.write("mods/images/sheet.txt", "dance0000 = 0 8 4 4\ndance0001 = 4 8 4 4\n");
    auto s = sprite("dancer");
    const std::pair<const char*, int> sheets[] = {
        {"PackerAtlas", 2}, {"pac", 2}, {"sparrow", 13}, {"xml", 13}, {"", 13}};
    // Each pass replaces the sprite's frames. The last row, with the default type, leaves the
    // Sparrow sheet loaded, and the animations below depend on its dance frames.
    for (const auto& [type, frames] : sheets) {
        LuaUtils::loadFrames(s, "sheet", type);
        ASSERT_TRUE(s->get_frames()) << type;
        EXPECT_EQ(static_cast<int>(s->get_frames()->frames.size()), frames) << type;
    }

    // Translates an animation's frame numbers into frame names, since the numbers depend on where
    // the sheet happens to list each frame.
    auto frameNames = [&](const std::string& anim) {
        std::vector<std::string> names;
        for (int index : s->animation()->getByName(anim)->frames)
            names.push_back(s->get_frames()->frames[index]->name);
        return names;
    };
    // The text is split at commas and the blank before 2 is ignored. Index 4 matches no frame and
    // is left out, so the animation has two frames and the call still succeeds.
    EXPECT_TRUE(LuaUtils::addAnimByIndices("dancer", "even", "dance", Value("0, 2,4")));
    EXPECT_EQ(frameNames("even"), (std::vector<std::string>{"dance0000", "dance0002"})); // no frame 4
    EXPECT_EQ(s->animation()->curAnim->name, "even");
    // "x" is not a number and counts as 0, which puts dance0000 between frames 1 and 3.
    EXPECT_TRUE(LuaUtils::addAnimByIndices("dancer", "odd", "dance", Value("1,x,3")));
    EXPECT_EQ(frameNames("odd"), (std::vector<std::string>{"dance0001", "dance0000", "dance0003"}));
    // A null index list means index 0 alone.
    EXPECT_TRUE(LuaUtils::addAnimByIndices("dancer", "first", "dance", Value()));
    EXPECT_EQ(frameNames("first"), (std::vector<std::string>{"dance0000"}));
    EXPECT_EQ(s->animation()->curAnim->name, "even"); // only the first one starts
    // No sprite carries this tag, so the call reports false instead of raising.
    EXPECT_FALSE(LuaUtils::addAnimByIndices("nobody", "a", "dance", Value()));
}

TEST_F(LuaUtilsTest, TagsAreClearedBeforeReuse) {
    boot();
    int completed = 0;
    flixel::tweens::TweenOptions options;
    options.onComplete = [&](flixel::tweens::FlxTween&) { ++completed; };
    auto target = core::make<flixel::FlxSprite>();
    auto tween = flixel::tweens::FlxTween::tween(Value(target), Value::object({{"x", 100}}), 1, options);
    play->modchartTweens.asMap().set(Value("move"), Value(tween));
    // The old tween under the tag is cancelled and forgotten even though the target path leads
    // nowhere and the result is null.
    EXPECT_TRUE(LuaUtils::tweenPrepare("move", "nothing.here").isNull());
    EXPECT_FALSE(play->modchartTweens.has("move"));
    // 90 steps of 1/60 s make 1.5 seconds, longer than the tween's one second, so it would have
    // called onComplete had it still been running.
    for (int i = 0; i < 90; ++i)
        game.step();
    EXPECT_EQ(completed, 0);

    // Resetting a tag that was never used must pass without an error.
    LuaUtils::resetSpriteTag("never used");
    auto s = sprite("old");
    // Put on the display list so that the length shows the reset taking it off there as well as
    // out of the map.
    play->add(s);
    const int before = play->length();
    LuaUtils::resetSpriteTag("old");
    EXPECT_FALSE(play->modchartSprites.has("old"));
    EXPECT_EQ(play->length(), before - 1);
    // The local reference keeps the object itself alive, so its destroyed state can still be
    // asked.
    EXPECT_TRUE(s->isDestroyed());

    // A value that is not a sprite under the tag raises the null object error instead of being
    // skipped.
    play->modchartSprites.set("wrong kind", 5);
    EXPECT_EQ(errorOf([&] { LuaUtils::resetSpriteTag("wrong kind"); }), nullObject);
}

// Starts each test with a booted game and no saved mod settings, and gives access to the three
// places a lookup leaves traces: the save, the screen lines and the alerts.
class ModSettingsTest : public LuaUtilsTest {
  protected:
    void SetUp() override {
        LuaUtilsTest::SetUp();
        boot();
        // Save data could otherwise carry settings from one test into the next, and a saved value
        // wins over the file.
        save().remove("modSettings");
    }
    const Value& save() { return backend::FrameworkAccess::mainSave().data; }
    // Gives the mod's own map, not a copy, so a test can change a saved setting through it. Null
    // when nothing is saved for the mod.
    Value saved(const std::string& mod) {
        const Value all = save().get("modSettings");
        return all.isMap() ? all.asMap().get(Value(mod)) : Value();
    }
    // The newest line comes first, which is why the tests look at front().
    std::vector<std::string> shown() { return lines(); }
};

TEST_F(ModSettingsTest, FileDefaultsFillTheSaveAndSavedValuesWin) {
    content.write("mods/cool/data/settings.json", R"([
        {"name": "Speed", "save": "speed", "type": "float", "value": 2.5},
        {"name": "Again", "save": "speed", "type": "float", "value": 9},
        {"name": "Dodge", "save": "dodge", "type": "keybind", "keyboard": "SPACE"},
        {"name": "Both", "save": "both", "type": "key", "keyboard": "A", "gamepad": "X"},
        {"name": "Nothing", "save": "none", "type": "bool"},
        null,
        {"name": "No key", "value": 1}])");
    // Two entries share the key speed; the first one, 2.5, is kept and the later 9 does not
    // replace it. The null entry and the one without a save key are passed over.
    EXPECT_EQ(LuaUtils::getModSetting("speed", "cool"), Value(2.5));
    const Value dodge = LuaUtils::getModSetting("dodge", "cool");
    EXPECT_EQ(dodge.get("keyboard"), Value("SPACE"));
    // A key binding becomes a record of keyboard and gamepad, and the half the file leaves out is
    // filled with NONE.
    EXPECT_EQ(dodge.get("gamepad"), Value("NONE"));
    // The first lookup stored the file's other defaults too, so "both" is in the save without
    // having been asked for.
    EXPECT_EQ(saved("cool").asMap().get(Value("both")).get("gamepad"), Value("X"));

    // A key neither the save nor the file has: null and the line on screen.
    EXPECT_TRUE(LuaUtils::getModSetting("none", "cool").isNull());
    EXPECT_EQ(shown().front(), "getModSetting: \"none\" could not be found inside cool's settings!");

    // A value the player saved is returned without the file.
    saved("cool").asMap().set(Value("speed"), 4);
    // Parsing this text would raise an alert, so the empty alert list at the end shows that the
    // file was left unread.
    content.write("mods/cool/data/settings.json", "not json at all {");
    EXPECT_EQ(LuaUtils::getModSetting("speed", "cool"), Value(4));
    EXPECT_TRUE(alerts().shown().empty());
}

TEST_F(ModSettingsTest, BrokenMissingAndClimbingSettingsFilesFallBack) {
    // Set to a different name from the mod asked about, to show that the alert title names the
    // active mod, not the one with the broken file.
    backend::Mods::currentModDirectory = "active";
    // The first entry is well formed, but the file fails as a whole, so not even "a" reaches the
    // save.
    content.write("mods/broken/data/settings.json", "[{\"save\": \"a\", \"value\": 1}, {oops");
    core::LogCapture log;
    EXPECT_TRUE(LuaUtils::getModSetting("a", "broken").isNull());
    ASSERT_EQ(alerts().shown().size(), 1u);
    EXPECT_EQ(alerts().shown()[0].title, "Mod name: active");
    EXPECT_TRUE(alerts().shown()[0].message.starts_with("An error occurred: "));
    bool logged = false;
    for (const std::string& line : log.texts(core::LogLevel::Info))
        logged = logged || line.starts_with("Mod name: active - An error occurred: ");
    EXPECT_TRUE(logged);
    EXPECT_TRUE(saved("broken").isNull());

    // A mod whose file is gone loses its saved entry.
    Value all = save().get("modSettings");
    Value gone = Value::map();
    gone.asMap().set(Value("a"), 1);
    all.asMap().set(Value("gone"), gone);
    EXPECT_TRUE(LuaUtils::getModSetting("a", "gone").isNull());
    EXPECT_FALSE(all.asMap().exists(Value("gone")));
    EXPECT_EQ(shown().front(), "getModSetting: mods/gone/data/settings.json could not be found!");

    // A folder name that leaves mods/ is never read, and the save is left alone.
    content.write("data/settings.json", R"([{"save": "a", "value": 1}])");
    // A saved value for ".." exists too, yet the lookup must give null: such a name is turned away
    // before the save is asked.
    all.asMap().set(Value(".."), gone);
    for (const char* folder : {"..", "../mods/x", "a\\b", "/"}) {
        EXPECT_TRUE(LuaUtils::getModSetting("a", folder).isNull()) << folder;
        EXPECT_EQ(shown().front(),
                  "getModSetting: mods/" + std::string(folder) + "/data/settings.json could not be found!");
    }
    // Unlike the entry of a mod whose file is gone, this one is not removed.
    EXPECT_TRUE(all.asMap().exists(Value("..")));
}

} // namespace
} // namespace scripttest
