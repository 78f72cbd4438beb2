/*
 * Registers the script functions that make, fill, animate, show and remove sprites. The callbacks
 * read their arguments by position and look their objects up at the time of the call. The two make
 * functions clear the old holder of a tag, load the image or frames and only then store the sprite
 * in modchartSprites; storing does not draw it, so addLuaSprite must follow. Animations and
 * offsets go through reflection, so they work on objects of different types that have members of
 * the same names.
 */
#include "quarvlua/MarvikLua.hpp"

#include "quarvlua/HostArgs.hpp"

#include "quarvlua/LuaUtils.hpp"
#include "quarvlua/ModchartSprite.hpp"
#include "states/PlayState.hpp"

#include "backend/CoolUtil.hpp"
#include "backend/Paths.hpp"
#include "core/Error.hpp"
#include "core/Reflect.hpp"
#include "core/Saturate.hpp"
#include "flixel/group/FlxGroupBase.hpp"
#include "lua/Lua_helper.hpp"

// The host functions with which a script makes its own sprites, gives them images, sheets and
// animations, and puts them on and off the stage.

namespace quarvlua {

namespace {

using hostargs::flag;
using hostargs::game;
using hostargs::number;
using hostargs::text;

using core::Args;
using core::Value;
using llua::argAt;
using states::PlayState;

// A dot separates the steps of an object path, so a tag must not contain one: "a.b" becomes "ab".
std::string withoutDots(const Value& tag) {
    std::string out = text(tag);
    std::erase(out, '.');
    return out;
}

// Asks by reading the property, so a method registered through REFLECT counts as well as a field,
// and a member that holds null counts as absent.
bool has(const Value& object, const char* member) {
    return !core::Reflect::getProperty(object, member).isNull();
}

// A new script sprite under the tag, after whatever had the tag before is gone.
core::Ref<ModchartSprite> remake(const Value& tagArg, const Value& x, const Value& y, std::string& tag) {
    // The cleaned tag goes back through the out parameter because the caller must store the sprite
    // under the same key that was reset here.
    tag = withoutDots(tagArg);
    LuaUtils::resetSpriteTag(tag);
    return core::make<ModchartSprite>(number(x, 0), number(y, 0));
}

// An animation made by `add`, started at once on an object that plays nothing yet.
Value addAnimationWith(Args a, const char* add, const Value& frames, double fps, bool loop,
                       bool viaPlayAnim) {
    const Value object = LuaUtils::getObjectDirectly(text(argAt(a, 0)), false);
    if (object.isNull()) return false;
    const Value animation = core::Reflect::getProperty(object, "animation");
    if (animation.isNull()) return false;
    const Value name(text(argAt(a, 1)));
    const Value args[] = {name, frames, Value(fps), Value(loop)};
    core::Reflect::invoke(animation, add, args);
    // Only an object with no current animation starts the new one, so adding "idle" and then "hit"
    // leaves "idle" running. viaPlayAnim prefers the object's own playAnim, which for a
    // ModchartSprite also applies the stored offset.
    if (core::Reflect::getProperty(animation, "curAnim").isNull()) {
        const Value play[] = {name, Value(true)};
        if (viaPlayAnim && has(object, "playAnim"))
            core::Reflect::invoke(object, "playAnim", play);
        else
            core::Reflect::invoke(animation, "play", play);
    }
    return true;
}

core::Ref<flixel::FlxSprite> spriteOnPath(const Value& name) {
    return LuaUtils::getObjectByPath(text(name)).instance<flixel::FlxSprite>();
}

} // namespace

void MarvikLua::addSpriteCallbacks() {
    using llua::Lua_helper;
    llua::State& state = *lua;

    Lua_helper::add_callback(state, "loadGraphic", [](Args a) -> Value {
        core::Ref<flixel::FlxSprite> sprite = spriteOnPath(argAt(a, 0));
        const std::string image = text(argAt(a, 1));
        if (!sprite || image.empty()) return {};
        // A width or height other than 0 turns on cutting into frames: 150 and 150 gives tiles of
        // that size, while 0 and 0 loads the image whole.
        const int width = argAt(a, 2).toInt(), height = argAt(a, 3).toInt();
        if (auto graphic = backend::Paths::image(image))
            sprite->loadGraphic(graphic, width != 0 || height != 0, width, height);
        return {};
    });
    Lua_helper::add_callback(state, "loadFrames", [](Args a) -> Value {
        core::Ref<flixel::FlxSprite> sprite = spriteOnPath(argAt(a, 0));
        const std::string image = text(argAt(a, 1));
        if (sprite && !image.empty())
            LuaUtils::loadFrames(sprite, image, argAt(a, 2).isNull() ? "sparrow" : text(argAt(a, 2)));
        return {};
    });

    Lua_helper::add_callback(state, "makeLuaSprite", [](Args a) -> Value {
        std::string tag;
        core::Ref<ModchartSprite> sprite = remake(argAt(a, 0), argAt(a, 2), argAt(a, 3), tag);
        const std::string image = text(argAt(a, 1));
        // A sprite whose image is empty or not found is still stored, so the script can give it a
        // graphic later.
        if (!image.empty())
            if (auto graphic = backend::Paths::image(image)) sprite->loadGraphic(graphic);
        game().modchartSprites.asMap().set(Value(tag), Value(sprite));
        return {};
    });
    Lua_helper::add_callback(state, "makeAnimatedLuaSprite", [](Args a) -> Value {
        std::string tag;
        core::Ref<ModchartSprite> sprite = remake(argAt(a, 0), argAt(a, 2), argAt(a, 3), tag);
        LuaUtils::loadFrames(sprite, text(argAt(a, 1)), argAt(a, 4).isNull() ? "sparrow" : text(argAt(a, 4)));
        game().modchartSprites.asMap().set(Value(tag), Value(sprite));
        return {};
    });
    Lua_helper::add_callback(state, "makeGraphic", [](Args a) -> Value {
        auto sprite = LuaUtils::getObjectDirectly(text(argAt(a, 0)), false).instance<flixel::FlxSprite>();
        if (!sprite) return {};
        const std::string color = argAt(a, 3).isNull() ? "FFFFFF" : text(argAt(a, 3));
        // Script numbers are floating point and may exceed an int, so the sizes are narrowed with
        // a saturating cast; a plain one would be undefined for such values.
        sprite->makeGraphic(core::saturatingCast<int>(number(argAt(a, 1), 256)),
                            core::saturatingCast<int>(number(argAt(a, 2), 256)),
                            flixel::util::FlxColor(backend::CoolUtil::colorFromString(color)));
        return {};
    });

    Lua_helper::add_callback(state, "addAnimationByPrefix", [](Args a) -> Value {
        return addAnimationWith(a, "addByPrefix", Value(text(argAt(a, 2))), number(argAt(a, 3), 24),
                                flag(argAt(a, 4), true), true);
    });
    Lua_helper::add_callback(state, "addAnimation", [](Args a) -> Value {
        // Null frames become an empty array. The first animation starts on the controller itself,
        // not through playAnim, so no stored offset is applied.
        return addAnimationWith(a, "add", argAt(a, 2).isNull() ? Value::array() : argAt(a, 2),
                                number(argAt(a, 3), 24), flag(argAt(a, 4), true), false);
    });
    Lua_helper::add_callback(state, "addAnimationByIndices", [](Args a) -> Value {
        return LuaUtils::addAnimByIndices(text(argAt(a, 0)), text(argAt(a, 1)), text(argAt(a, 2)),
                                          argAt(a, 3), number(argAt(a, 4), 24), flag(argAt(a, 5), false));
    });
    Lua_helper::add_callback(state, "playAnim", [](Args a) -> Value {
        const Value object = LuaUtils::getObjectDirectly(text(argAt(a, 0)), false);
        // A missing object raises an error here, where addAnimation and addOffset return false.
        if (object.isNull()) throw core::Error(core::Error::NullObjectReference);
        const Value args[] = {Value(text(argAt(a, 1))), Value(flag(argAt(a, 2), false)),
                              Value(flag(argAt(a, 3), false)), Value(argAt(a, 4).toInt())};
        // The object's own playAnim comes first, since it may apply offsets; next an anim member,
        // which is where a texture-atlas sprite keeps its player; last the animation controller of
        // a plain sprite.
        if (has(object, "playAnim"))
            core::Reflect::invoke(object, "playAnim", args);
        else if (const Value anim = core::Reflect::getProperty(object, "anim"); !anim.isNull())
            core::Reflect::invoke(anim, "play", args);
        else
            core::Reflect::invoke(core::Reflect::getProperty(object, "animation"), "play", args);
        return true;
    });
    Lua_helper::add_callback(state, "addOffset", [](Args a) -> Value {
        const Value object = LuaUtils::getObjectDirectly(text(argAt(a, 0)), false);
        if (object.isNull() || !has(object, "addOffset")) return false;
        const Value args[] = {Value(text(argAt(a, 1))), Value(number(argAt(a, 2), 0)),
                              Value(number(argAt(a, 3), 0))};
        core::Reflect::invoke(object, "addOffset", args);
        return true;
    });

    Lua_helper::add_callback(state, "addLuaSprite", [](Args a) -> Value {
        PlayState& ps = game();
        const std::string tag = text(argAt(a, 0));
        const Value* entry = ps.modchartSprites.asMap().findText(tag);
        // Objects made with createInstance live in variables, so this function can show them too;
        // an entry with the same tag in modchartSprites wins.
        if (!entry) entry = ps.variables.asMap().findText(tag);
        core::Ref<flixel::FlxSprite> sprite = entry ? entry->instance<flixel::FlxSprite>() : nullptr;
        if (!sprite) return false;
        // True appends to the target group, which draws the sprite over the members before it;
        // false puts it behind the characters.
        if (flag(argAt(a, 1), false)) {
            if (auto target = LuaUtils::getTargetInstance().instance<flixel::group::FlxGroupBase>())
                target->addBasic(sprite);
        } else {
            LuaUtils::insertBehindCharacters(sprite);
        }
        return true;
    });
    Lua_helper::add_callback(state, "removeLuaSprite", [](Args a) -> Value {
        PlayState& ps = game();
        const std::string tag = text(argAt(a, 0));
        const Value* entry = ps.modchartSprites.asMap().findText(tag);
        if (!entry) return {};
        core::Ref<flixel::FlxSprite> sprite = entry->instance<flixel::FlxSprite>();
        if (!sprite) throw core::Error(core::Error::NullObjectReference);
        // With destroy false the sprite only leaves the group and keeps its tag, so addLuaSprite
        // can bring it back.
        const bool destroy = flag(argAt(a, 1), true);
        if (destroy) sprite->kill();
        if (auto target = LuaUtils::getTargetInstance().instance<flixel::group::FlxGroupBase>())
            target->removeBasic(sprite.get(), true);
        // Destroying comes after the removal so that the group has let go of the sprite by then.
        // sprite is a Ref of its own, so nothing reads entry once the map has changed.
        if (destroy) {
            sprite->destroy();
            ps.modchartSprites.asMap().remove(Value(tag));
        }
        return {};
    });
    // One lambda makes the three existence checks, which differ only in the map searched. The
    // member pointer is captured by value because the callback runs after this parameter is gone;
    // the map itself is taken from the current game at each call.
    auto exists = [&state](const char* name, core::Value PlayState::*map) {
        Lua_helper::add_callback(state, name, [map](Args a) -> Value {
            return (game().*map).asMap().findText(text(argAt(a, 0))) != nullptr;
        });
    };
    exists("luaSpriteExists", &PlayState::modchartSprites);
    exists("luaTextExists", &PlayState::modchartTexts);
    exists("luaSoundExists", &PlayState::modchartSounds);
}

} // namespace quarvlua
