/*
 * Registers old function names on a script's Lua state so that scripts using them keep working.
 * Most go through one wrapper that traces a warning naming the replacement and then does the work;
 * the music fades are registered directly. The sprite functions share a lookup by tag that finds
 * nothing outside a play state. Several do their own work with fixed or default arguments instead
 * of forwarding to the replacement, so a change to a new function does not carry over to them.
 */
#include "quarvlua/DeprecatedFunctions.hpp"

#include "quarvlua/LuaUtils.hpp"
#include "quarvlua/MarvikLua.hpp"
#include "quarvlua/ModchartSprite.hpp"
#include "states/PlayState.hpp"

#include "backend/CoolUtil.hpp"
#include "core/Error.hpp"
#include "core/Reflect.hpp"
#include "core/Saturate.hpp"
#include "core/StringTools.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/animation/FlxAnimationController.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "lua/Lua_helper.hpp"
#include "objects/Character.hpp"

namespace quarvlua {

namespace {

using core::Args;
using core::StringTools;
using core::Value;
using flixel::FlxSprite;
using llua::argAt;
using llua::Lua_helper;

// Null becomes empty text here, so it is never looked up or shown as the word for null.
std::string text(const Value& v) {
    return v.isNull() ? std::string() : v.toString();
}

// The last parameter is the closing punctuation: the music fades pass a full stop, giving
// "musicFadeIn is deprecated! Use soundFadeIn instead."
void warn(const std::string& oldName, const std::string& newName, const char* end = "") {
    MarvikLua::luaTrace(oldName + " is deprecated! Use " + newName + " instead" + end, false, true);
}

// Only the tag exactly as given, only among the script sprites.
core::Ref<ModchartSprite> tagged(const Value& tag) {
    states::PlayState* game = states::PlayState::instance;
    const Value* entry = game ? game->modchartSprites.asMap().findText(text(tag)) : nullptr;
    return entry ? entry->instance<ModchartSprite>() : nullptr;
}

// Old frame rates are whole frames per second.
int frameRate(const Value& v) {
    // Null gives 24. The saturating cast keeps a number too large for int from overflowing.
    return v.isNull() ? 24 : core::saturatingCast<int>(v.toFloat());
}

// Only starts something when no animation is current, so the first one added shows at once and
// later additions do not interrupt it.
void playFirst(FlxSprite& sprite, const std::string& name) {
    if (!sprite.animation()->curAnim) sprite.animation()->play(name, true);
}

// A dotted member path walked by name; the last step is left to the caller.
Value ownerOf(const Value& start, const std::vector<std::string>& parts) {
    Value at = start;
    // Stops one step short: "scale.x" returns the sprite's scale and leaves "x" to the caller,
    // while a single name returns the start itself.
    for (std::size_t i = 0; i + 1 < parts.size(); ++i)
        at = core::Reflect::getProperty(at, parts[i]);
    return at;
}

// Throws instead of returning null, so the fades can use the reference without a check.
flixel::sound::FlxSound& currentMusic() {
    flixel::sound::FlxSound* music = flixel::FlxG::sound ? flixel::FlxG::sound->music.get() : nullptr;
    if (!music) throw core::Error(core::Error::NullObjectReference);
    return *music;
}

// Registers an old name whose warning comes before its work.
template <class F> void old(llua::State& state, const std::string& name, const std::string& newName, F work) {
    // The name and the work are captured by value because the callback outlives this call.
    Lua_helper::add_callback(state, name, [name, newName, work](Args a) -> Value {
        warn(name, newName);
        return work(a);
    });
}

} // namespace

void DeprecatedFunctions::implement(MarvikLua& funk) {
    if (!funk.lua) return;
    llua::State& state = *funk.lua;

    old(state, "addAnimationByIndicesLoop", "addAnimationByIndices", [](Args a) -> Value {
        // The closing true fixes looping on; the script has no argument for it.
        return LuaUtils::addAnimByIndices(text(argAt(a, 0)), text(argAt(a, 1)), text(argAt(a, 2)),
                                          argAt(a, 3), frameRate(argAt(a, 4)), true);
    });
    old(state, "objectPlayAnimation", "playAnim", [](Args a) -> Value {
        const std::string obj = text(argAt(a, 0));
        core::Ref<FlxSprite> sprite =
            states::PlayState::instance ? states::PlayState::instance->getLuaObject(obj, false) : nullptr;
        // Script objects come first; only if none has the name is it read as a property of the
        // target instance.
        if (!sprite)
            sprite = core::Reflect::getProperty(LuaUtils::getTargetInstance(), obj).instance<FlxSprite>();
        if (!sprite) return false;
        // The controller itself: no character or script-sprite offsets.
        sprite->animation()->play(text(argAt(a, 1)), argAt(a, 2).truthy(), false, argAt(a, 3).toInt());
        return true;
    });
    old(state, "characterPlayAnim", "playAnim", [](Args a) -> Value {
        states::PlayState* game = states::PlayState::instance;
        if (!game) return {};
        const std::string who = StringTools::toLowerCase(text(argAt(a, 0)));
        // Boyfriend is the fallback for any name other than "dad", "gf" or "girlfriend", compared
        // without regard to case.
        core::Ref<objects::Character> character = game->boyfriend;
        if (who == "dad") character = game->dad;
        if (who == "gf" || who == "girlfriend") character = game->gf;
        const std::string anim = text(argAt(a, 1));
        // An animation without an offset entry is skipped silently, and so is a character that is
        // not there.
        if (character && character->animOffsets.asMap().findText(anim))
            character->playAnim(anim, argAt(a, 2).truthy());
        return {};
    });
    old(state, "luaSpriteMakeGraphic", "makeGraphic", [](Args a) -> Value {
        // An unknown tag does nothing here, though the deprecation warning has already been
        // traced.
        if (auto sprite = tagged(argAt(a, 0)))
            sprite->makeGraphic(
                argAt(a, 1).toInt(), argAt(a, 2).toInt(),
                flixel::util::FlxColor(backend::CoolUtil::colorFromString(text(argAt(a, 3)))));
        return {};
    });
    old(state, "luaSpriteAddAnimationByPrefix", "addAnimationByPrefix", [](Args a) -> Value {
        if (auto sprite = tagged(argAt(a, 0))) {
            const std::string name = text(argAt(a, 1));
            // A loop argument that is left out means looping, so null has to be told apart from
            // false.
            const bool loop = argAt(a, 4).isNull() || argAt(a, 4).truthy();
            sprite->animation()->addByPrefix(name, text(argAt(a, 2)), frameRate(argAt(a, 3)), loop);
            playFirst(*sprite, name);
        }
        return {};
    });
    old(state, "luaSpriteAddAnimationByIndices", "addAnimationByIndices", [](Args a) -> Value {
        if (auto sprite = tagged(argAt(a, 0))) {
            const std::string name = text(argAt(a, 1));
            std::vector<int> indices;
            // The list is split on commas after trimming only its ends, so "0, 1, 2" yields pieces
            // with leading spaces for the lenient parser.
            for (const std::string& piece : StringTools::split(StringTools::trim(text(argAt(a, 3))), ","))
                indices.push_back(LuaUtils::lenientInt(piece));
            // The closing false means this one never loops; addAnimationByIndicesLoop is the
            // looping form.
            sprite->animation()->addByIndices(name, text(argAt(a, 2)), indices, "", frameRate(argAt(a, 4)),
                                              false);
            playFirst(*sprite, name);
        }
        return {};
    });
    old(state, "luaSpritePlayAnimation", "playAnim", [](Args a) -> Value {
        if (auto sprite = tagged(argAt(a, 0)))
            sprite->animation()->play(text(argAt(a, 1)), argAt(a, 2).truthy());
        return {};
    });
    old(state, "setLuaSpriteCamera", "setObjectCamera", [](Args a) -> Value {
        auto sprite = tagged(argAt(a, 0));
        if (!sprite) {
            MarvikLua::luaTrace("Lua sprite with tag: " + text(argAt(a, 0)) + " doesn't exist!");
            return false;
        }
        // Replaces the sprite's whole camera list with this single camera.
        sprite->setCameras({LuaUtils::cameraFromString(text(argAt(a, 1)))});
        return true;
    });
    old(state, "setLuaSpriteScrollFactor", "setScrollFactor", [](Args a) -> Value {
        auto sprite = tagged(argAt(a, 0));
        if (!sprite) return false;
        sprite->scrollFactor->set(argAt(a, 1).toFloat(), argAt(a, 2).toFloat());
        return true;
    });
    old(state, "scaleLuaSprite", "scaleObject", [](Args a) -> Value {
        auto sprite = tagged(argAt(a, 0));
        if (!sprite) return false;
        sprite->scale->set(argAt(a, 1).toFloat(), argAt(a, 2).toFloat());
        // Must follow the scale change, because the hitbox is worked out from the current scale.
        sprite->updateHitbox();
        return true;
    });
    old(state, "getPropertyLuaSprite", "getProperty", [](Args a) -> Value {
        auto sprite = tagged(argAt(a, 0));
        // A missing sprite gives null here, not the false that the setters return.
        if (!sprite) return {};
        const std::vector<std::string> parts = StringTools::split(text(argAt(a, 1)), ".");
        // For "scale.x" the owner is the sprite's scale and "x" is read from it; for "alpha" the
        // owner is the sprite.
        return core::Reflect::getProperty(ownerOf(Value(sprite), parts), parts.back());
    });
    old(state, "setPropertyLuaSprite", "setProperty", [](Args a) -> Value {
        auto sprite = tagged(argAt(a, 0));
        if (!sprite) {
            MarvikLua::luaTrace("setPropertyLuaSprite: Lua sprite with tag: " + text(argAt(a, 0)) +
                                " doesn't exist!");
            return false;
        }
        const std::vector<std::string> parts = StringTools::split(text(argAt(a, 1)), ".");
        // Only the last name is written; the earlier ones are just read to reach its owner.
        core::Reflect::setProperty(ownerOf(Value(sprite), parts), parts.back(), argAt(a, 2));
        return true;
    });
    // The music fades warn after their work, so a missing music stops them before the warning.
    Lua_helper::add_callback(state, "musicFadeIn", [](Args a) -> Value {
        // Without volumes the fade runs from 0 to 1.
        currentMusic().fadeIn(argAt(a, 0).toFloat(), argAt(a, 1).isNull() ? 0.0 : argAt(a, 1).toFloat(),
                              argAt(a, 2).isNull() ? 1.0 : argAt(a, 2).toFloat());
        warn("musicFadeIn", "soundFadeIn", ".");
        return {};
    });
    Lua_helper::add_callback(state, "musicFadeOut", [](Args a) -> Value {
        currentMusic().fadeOut(argAt(a, 0).toFloat(), argAt(a, 1).toFloat());
        warn("musicFadeOut", "soundFadeOut", ".");
        return {};
    });
}

} // namespace quarvlua

REFLECT(quarvlua::DeprecatedFunctions, "quarvlua.DeprecatedFunctions")
    .staticMethod("implement", [](const core::Ref<quarvlua::MarvikLua>& funk) {
        // A null script is ignored, just as implement ignores one without a Lua state.
        if (funk) quarvlua::DeprecatedFunctions::implement(*funk);
    });
