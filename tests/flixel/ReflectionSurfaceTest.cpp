// Everything scripts reach by name on the framework: each class resolves, each
// member reads on a live object, and writable members keep what was written.
#include "support/Game.hpp"

#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/group/FlxGroup.hpp"
#include "flixel/text/FlxText.hpp"

#include "core/Reflect.hpp"
#include "core/Std.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using core::Reflect;
using core::Type;
using core::Value;

namespace {

// One member: read it (and compare with `want` when only that is set); when
// `write` is set, write it and read `want` back (`write` itself when `want` is null). A member that is a method is only
// checked to be callable.
struct MemberCase {
    std::string path; // dotted for nested fields ("scale.x")
    // Null means the member is only read, so a case cannot test writing null.
    Value write = {};
    Value want = {};
    bool method = false;
    // Set for members that may have no value yet, such as a shader never assigned.
    bool mayBeNull = false;
};

// Follows the path one segment at a time, so "scale.x" first reads scale and then x on the result.
// In the last segment dot is npos, and the oversized length makes substr run to the end of the
// string.
Value readPath(Value target, const std::string& path) {
    std::size_t start = 0;
    for (;;) {
        std::size_t dot = path.find('.', start);
        target = Reflect::getProperty(target, path.substr(start, dot - start));
        if (dot == std::string::npos) return target;
        start = dot + 1;
    }
}

// Splits at the last dot, reads the parent and sets the final name on it. For "scale.x" this
// reaches the sprite only if reading scale hands back the live object; with a copy the write would
// be lost, and the read back in checkMembers would show it.
void writePath(Value target, const std::string& path, const Value& v) {
    std::size_t dot = path.rfind('.');
    if (dot != std::string::npos) target = readPath(target, path.substr(0, dot));
    Reflect::setProperty(target, dot == std::string::npos ? path : path.substr(dot + 1), v);
}

// Numbers are compared by value whatever their kind, so an Int 24 equals a Float 24.0. Everything
// else uses the equality of Value.
bool sameValue(const Value& a, const Value& b) {
    if (a.isNumber() && b.isNumber()) return a.toFloat() == b.toFloat();
    return a == b;
}

// Runs the cases in order on one target, so a value written by one case is still there for the
// next. The opening ASSERT returns only from this helper; the calling test carries on with its own
// lines.
void checkMembers(const std::string& what, const Value& target, const std::vector<MemberCase>& cases) {
    ASSERT_FALSE(target.isNull()) << what;
    for (const MemberCase& c : cases) {
        SCOPED_TRACE(what + "." + c.path);
        // Only the first segment is looked up on the target, since later ones belong to nested
        // objects. Without a dot, find gives npos and the whole path is the head.
        const std::string head = c.path.substr(0, c.path.find('.'));
        EXPECT_TRUE(Reflect::hasField(target, head)) << "not registered";
        Value got = readPath(target, c.path);
        if (c.method) {
            EXPECT_TRUE(got.isFunction());
            // Methods are neither called nor written here, so tests that need their effect invoke
            // them separately.
            continue;
        }
        if (!c.mayBeNull) {
            EXPECT_FALSE(got.isNull()) << "reads as null";
        }
        // With nothing to write, the value is compared only if the case names one; otherwise being
        // readable and not null is enough.
        if (c.write.isNull()) {
            if (!c.want.isNull()) {
                EXPECT_TRUE(sameValue(got, c.want)) << "read " << got.toString();
            }
            continue;
        }
        EXPECT_NO_THROW(writePath(target, c.path, c.write));
        // A separate want covers setters that change their input: alpha written as 2.0 has to read
        // back as 1.0.
        const Value& want = c.want.isNull() ? c.write : c.want;
        Value back = readPath(target, c.path);
        EXPECT_TRUE(sameValue(back, want)) << "wrote " << c.write.toString() << ", read " << back.toString();
    }
}

// Enum constants are read like properties of the resolved enum, the way a script would reach them
// by name.
Value enumValue(const char* enumName, const char* name) {
    return Reflect::getProperty(Type::resolveEnum(enumName), name);
}

class ReflectionSurface : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so each has its own Game. Tests that need a
    // camera or state must boot it first; resolving names works without.
    test::Game game;
};

} // namespace

TEST_F(ReflectionSurface, ClassesScriptsNameResolve) {
    for (const char* name :
         {"flixel.FlxG", "flixel.FlxBasic", "flixel.FlxObject", "flixel.FlxSprite", "flixel.FlxCamera",
          "flixel.text.FlxText", "flixel.group.FlxTypedGroup", "flixel.group.FlxGroup",
          "flixel.group.FlxSpriteGroup", "flixel.sound.FlxSound", "flixel.util.FlxSave", "flixel.util.FlxTimer",
          "flixel.tweens.FlxTween", "flixel.tweens.FlxEase", "flixel.math.FlxMath", "flixel.math.FlxPoint",
          "flixel.addons.display.FlxRuntimeShader", "flixel.addons.transition.FlxTransitionableState",
          "openfl.filters.ShaderFilter", "openfl.Lib", "openfl.text.TextField", "flixel.system.FlxAssets"})
        EXPECT_FALSE(Type::resolveClass(name).isNull()) << name;
    for (const char* name : {"openfl.display.BlendMode", "flixel.text.FlxTextBorderStyle"})
        EXPECT_FALSE(Type::resolveEnum(name).isNull()) << name;
    EXPECT_FALSE(enumValue("openfl.display.BlendMode", "ADD").isNull());
}

TEST_F(ReflectionSurface, TypeTestsFollowTheClassChain) {
    game.boot<flixel::FlxState>();
    struct Case {
        Value object;
        const char* type;
        bool is;
    };
    Value text{core::make<flixel::text::FlxText>(0, 0, 0, "a")};
    Value sprite{core::make<flixel::FlxSprite>()};
    Value group{core::make<flixel::group::FlxGroup>()};
    // Each object is tried against its own class, its ancestors or an unrelated branch. A text is
    // also a sprite, but a sprite is not a text, and a group is a FlxTypedGroup without being a
    // FlxObject.
    for (const Case& c : {Case{text, "flixel.text.FlxText", true}, Case{text, "flixel.FlxSprite", true},
                          Case{text, "flixel.FlxObject", true}, Case{text, "flixel.FlxBasic", true},
                          Case{sprite, "flixel.text.FlxText", false}, Case{group, "flixel.group.FlxTypedGroup", true},
                          Case{group, "flixel.FlxObject", false}, Case{sprite, "flixel.group.FlxTypedGroup", false}})
        EXPECT_EQ(core::Std::isOfType(c.object, Type::resolveClass(c.type)), c.is) << c.type;
}

TEST_F(ReflectionSurface, FlxGGlobalsReadOnARunningGame) {
    game.boot<flixel::FlxState>();
    // The target is the class itself, so these are static members. They are read after boot,
    // because entries such as camera and state must not be null.
    checkMembers("FlxG", Type::resolveClass("flixel.FlxG"),
                 {{"width", {}, Value(1280)}, {"height"}, {"camera"}, {"cameras"}, {"sound"}, {"keys"},
                  {"gamepads"}, {"mouse"}, {"random"}, {"elapsed"}, {"bitmap"}, {"save"}, {"state"},
                  {"cameras.add", {}, {}, true}, {"random.int", {}, {}, true}, {"bitmap.get", {}, {}, true}});
}

TEST_F(ReflectionSurface, SpriteMembersReadAndWrite) {
    game.boot<flixel::FlxState>();
    auto sprite = core::make<flixel::FlxSprite>(0, 0);
    // Gives the sprite a picture before the cases run, since frames is required to read as
    // non-null.
    sprite->makeGraphic(10, 10);
    checkMembers("FlxSprite", Value(sprite),
                 {{"x", Value(12.5)},
                  {"y", Value(-3.0)},
                  {"angle", Value(30.0)},
                  {"alpha", Value(0.5)},
                  {"alpha", Value(2.0), Value(1.0)}, // clamped
                  {"color", Value(int(0xFF00FF00u))},
                  {"visible", Value(false)},
                  {"scale.x", Value(2.0)},
                  {"scale.y", Value(0.5)},
                  {"scrollFactor.x", Value(0.0)},
                  {"offset.y", Value(4.0)},
                  {"width", Value(20.0)},
                  {"height", Value(30.0)},
                  {"antialiasing", Value(true)},
                  {"cameras"},
                  {"blend", enumValue("openfl.display.BlendMode", "ADD")},
                  {"shader", {}, {}, false, true},
                  {"animation"},
                  {"animation.play", {}, {}, true},
                  {"frames"},
                  {"flipX", Value(true)},
                  {"makeGraphic", {}, {}, true},
                  {"loadGraphic", {}, {}, true},
                  {"updateHitbox", {}, {}, true}});
    // Reads the C++ fields directly, which shows that the writes by name reached the native object
    // and not just the script's view of it.
    EXPECT_DOUBLE_EQ(sprite->scale->x, 2);
    EXPECT_EQ(sprite->blend, flixel::FlxSprite::BlendMode::ADD);
}

TEST_F(ReflectionSurface, TextMembersReadAndWrite) {
    game.boot<flixel::FlxState>();
    auto text = core::make<flixel::text::FlxText>(0, 0, 0, "start", 16);
    checkMembers("FlxText", Value(text),
                 {{"text", Value("two\nlines")},
                  {"size", Value(24)},
                  {"font", Value("_sans")},
                  {"fieldWidth", Value(300.0)},
                  {"alignment", Value("center")},
                  {"wordWrap", Value(false)},
                  {"autoSize", Value(false)},
                  {"borderStyle", enumValue("flixel.text.FlxTextBorderStyle", "OUTLINE")},
                  {"borderColor", Value(int(0xFF000000u))},
                  {"borderSize", Value(2.0)},
                  {"borderQuality", Value(0.5)},
                  {"color", Value(int(0xFFFF0000u))},
                  {"bold", Value(true)},
                  {"x", Value(5.0)},
                  {"scale.x", Value(1.5)},
                  {"setFormat", {}, {}, true},
                  {"setBorderStyle", {}, {}, true}});
    EXPECT_EQ(text->get_text(), "two\nlines");
    // The colour went in as a negative int, because 0xFFFF0000 does not fit a signed 32-bit value,
    // and comes out with the same bits.
    EXPECT_EQ(text->get_color().argb(), 0xFFFF0000u);
}

TEST_F(ReflectionSurface, CameraMembersReadWriteAndEffectsRun) {
    game.boot<flixel::FlxState>();
    // FlxG::camera is set up by the boot above, so it can be wrapped only after that.
    Value camera{core::Ref<flixel::FlxCamera>(flixel::FlxG::camera)};
    checkMembers("FlxCamera", camera,
                 {{"zoom", Value(1.5)},
                  {"followLerp", Value(0.04)},
                  {"scroll.x", Value(100.0)},
                  {"shake", {}, {}, true},
                  {"flash", {}, {}, true},
                  {"fade", {}, {}, true}});
    EXPECT_NO_THROW(Reflect::invoke(camera, "shake", std::vector<Value>{Value(0.05), Value(0.5)}));
    EXPECT_NO_THROW(Reflect::invoke(camera, "flash", std::vector<Value>{Value(int(0xFFFFFFFFu)), Value(0.5)}));
    EXPECT_NO_THROW(Reflect::invoke(camera, "fade", std::vector<Value>{Value(int(0xFF000000u)), Value(0.5)}));
    // Lets the game run with all three effects started; the zoom written by checkMembers must
    // still be 1.5 afterwards.
    game.run(0.1);
    EXPECT_DOUBLE_EQ(flixel::FlxG::camera->zoom(), 1.5);
}

TEST_F(ReflectionSurface, GroupMembersAddAndRemoveByName) {
    game.boot<flixel::FlxState>();
    Value group = Type::createInstance(Type::resolveClass("flixel.group.FlxTypedGroup"), {});
    checkMembers("FlxTypedGroup", group,
                 {{"members"}, {"length", {}, Value(0)}, {"add", {}, {}, true}, {"remove", {}, {}, true}});
    // The same Value goes to add and remove, so removal finds the member by identity.
    Value sprite{core::make<flixel::FlxSprite>()};
    Reflect::invoke(group, "add", std::vector<Value>{sprite});
    EXPECT_EQ(Reflect::getProperty(group, "length").toInt(), 1);
    // The group's own length and that of its members array are separate properties and have to
    // agree.
    EXPECT_EQ(Reflect::getProperty(Reflect::getProperty(group, "members"), "length").toInt(), 1);
    // The true asks for a splice. In HaxeFlixel a plain remove leaves a null in the slot and the
    // length unchanged, so without it the count would not return to 0.
    Reflect::invoke(group, "remove", std::vector<Value>{sprite, Value(true)});
    EXPECT_EQ(Reflect::getProperty(group, "length").toInt(), 0);
}

TEST_F(ReflectionSurface, HelperClassesMakeLiveObjects) {
    game.boot<flixel::FlxState>();
    Value point = Type::createInstance(Type::resolveClass("flixel.math.FlxPoint"),
                                       std::vector<Value>{Value(1.0), Value(2.0)});
    checkMembers("FlxPoint", point, {{"x", Value(3.0)}, {"y"}, {"set", {}, {}, true}});
    Value save = Type::createInstance(Type::resolveClass("flixel.util.FlxSave"), {});
    // data may read as null because bind has not been called on this save.
    checkMembers("FlxSave", save, {{"bind", {}, {}, true}, {"flush", {}, {}, true}, {"data", {}, {}, false, true}});
    Value state = Type::createInstance(Type::resolveClass("flixel.addons.transition.FlxTransitionableState"), {});
    EXPECT_FALSE(state.isNull());
    checkMembers("FlxTransitionableState", Type::resolveClass("flixel.addons.transition.FlxTransitionableState"),
                 {{"skipNextTransIn", Value(true)}, {"skipNextTransOut", Value(false)}});
    // The flag is static and would outlast this test, so it is put back to false. skipNextTransOut
    // needs no such step, as false is what was written to it.
    Reflect::setProperty(Type::resolveClass("flixel.addons.transition.FlxTransitionableState"), "skipNextTransIn",
                         Value(false));
}

// Lua hands 0xFFFF0000 over as the Float 4294901760: every colour a script
// writes keeps those bits (-65536) instead of saturating to 0x7FFFFFFF.
TEST_F(ReflectionSurface, ColoursWrittenAsUnsignedFloatsWrapTo32Bits) {
    game.boot<flixel::FlxState>();
    // 4294901760 is 0xFFFF0000 read as unsigned; taking off 2^32 (4294967296) leaves -65536, the
    // value of signedRed.
    const Value red(4294901760.0);
    const Value signedRed(static_cast<std::int32_t>(0xFFFF0000u));
    // Some openfl targets below keep only the 24 colour bits, so the same red reads back there as
    // 0xFF0000, without the alpha byte.
    const Value rgbRed(0xFF0000);
    auto sprite = core::make<flixel::FlxSprite>();
    auto text = core::make<flixel::text::FlxText>(0, 0, 0, "x", 16);
    const Value camera{core::Ref<flixel::FlxCamera>(flixel::FlxG::camera)};
    struct Case {
        const char* what;
        Value target;
        const char* path;
        Value want;
    } cases[] = {
        {"sprite", Value(sprite), "color", signedRed},
        {"text", Value(text), "color", signedRed},
        {"text", Value(text), "borderColor", signedRed},
        {"camera", camera, "bgColor", signedRed},
        {"colorTransform", Type::createInstance(Type::resolveClass("openfl.geom.ColorTransform"), {}), "color",
         rgbRed},
        {"textField", Type::createInstance(Type::resolveClass("openfl.text.TextField"), {}), "textColor", rgbRed},
        {"textFormat", Type::createInstance(Type::resolveClass("openfl.text.TextFormat"), {}), "color", rgbRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + "." + c.path);
        ASSERT_FALSE(c.target.isNull());
        writePath(c.target, c.path, red);
        // Both sides are compared as ints, so a colour that saturated to 0x7FFFFFFF would fail
        // instead of passing as a large float.
        EXPECT_EQ(readPath(c.target, c.path).toInt(), c.want.toInt());
    }

    // Method arguments need the same wrapping as property writes. The third value is the text
    // colour and the last, 4278190080 = 0xFF000000, the border colour; the leading null stands in
    // the font's place.
    const Value format[] = {Value(), Value(16), red, Value("left"),
                            enumValue("flixel.text.FlxTextBorderStyle", "OUTLINE"), Value(4278190080.0)};
    Reflect::callMethod(Value(text), Reflect::getProperty(Value(text), "setFormat"), format);
    EXPECT_EQ(text->get_color().argb(), 0xFFFF0000u);
    EXPECT_EQ(text->get_borderColor().argb(), 0xFF000000u);

    const Value shape = Type::createInstance(Type::resolveClass("openfl.display.Sprite"), {});
    const Value graphics = Reflect::getProperty(shape, "graphics");
    // This value lies above the largest signed 32-bit integer, 2147483647. Only acceptance of the
    // call is checked here, not the colour that is drawn.
    const Value fill[] = {Value(4278190080.0)};
    EXPECT_NO_THROW(Reflect::callMethod(graphics, Reflect::getProperty(graphics, "beginFill"), fill));
}
