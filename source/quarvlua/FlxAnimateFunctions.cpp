/*
 * Registers the Lua callbacks that make texture-atlas sprites, load atlases into them and add
 * animations by symbol. The sprites are kept in the play state's variables map under their tag, so
 * one must be stored there before the loading and animation callbacks can find it. Atlases reach a
 * sprite through AtlasTarget, which Paths fills. Both animation callbacks look the sprite up with
 * atlasSprite, add the animation and then let playFirst decide whether it starts.
 */
#include "quarvlua/FlxAnimateFunctions.hpp"

#include "quarvlua/HostArgs.hpp"
#include "quarvlua/MarvikLua.hpp"
#include "quarvlua/ModchartAnimateSprite.hpp"
#include "states/PlayState.hpp"

#include "backend/AnimateAtlasTarget.hpp"
#include "backend/Paths.hpp"
#include "core/Error.hpp"
#include "core/Reflect.hpp"
#include "core/Std.hpp"
#include "core/StringTools.hpp"
#include "flxanimate/animate/FlxAnim.hpp"
#include "lua/Lua_helper.hpp"

namespace quarvlua {

namespace {

using hostargs::game;
using hostargs::number;
using hostargs::text;

using core::Args;
using core::Value;
using flxanimate::FlxAnimate;
using llua::argAt;
using states::PlayState;

// Keeps a missing argument apart from an empty one, so Paths is told when no text was given.
std::optional<std::string> optionalText(const Value& v) {
    return v.isNull() ? std::nullopt : std::optional<std::string>(v.toString());
}

// Lets Paths load an atlas into any atlas sprite.
struct AtlasTarget final : backend::AnimateAtlasTarget {
    // Holds a plain reference and owns nothing. Each target lives on the stack for one load, while
    // the callback's own Ref keeps the sprite alive.
    explicit AtlasTarget(FlxAnimate& s) : sprite(s) {}
    void loadAtlasEx(const core::Ref<flixel::graphics::FlxGraphic>& graphic, const std::string& spriteJson,
                     const std::string& animationJson) override {
        sprite.loadAtlasEx(graphic, spriteJson, animationJson);
    }
    FlxAnimate& sprite;
};

// The atlas sprite under the tag in variables: null when there is none, "Invalid Cast" for a
// value of another kind.
core::Ref<FlxAnimate> atlasSprite(const Value& tag) {
    const Value* entry = game().variables.asMap().findText(text(tag));
    if (!entry || entry->isNull()) return nullptr;
    return core::Convert<core::Ref<FlxAnimate>>::from(*entry);
}

// The new animation starts at once on a sprite that has played nothing yet.
void playFirst(FlxAnimate& sprite, const std::string& name) {
    // Only the first animation added starts by itself; later ones leave the one already played
    // alone.
    if (!sprite.anim->lastPlayedAnim.empty()) return;
    const Value object{core::Ref<FlxAnimate>(&sprite)};
    const Value args[] = {Value(name), Value(true)};
    // A playAnim method found by reflection is preferred, and the sprite's anim object is played
    // directly only when there is none.
    if (!core::Reflect::getProperty(object, "playAnim").isNull())
        core::Reflect::invoke(object, "playAnim", args);
    else
        sprite.anim->play(name, true);
}

} // namespace

void FlxAnimateFunctions::implement(MarvikLua& funk) {
    if (!funk.lua) return;
    llua::State& state = *funk.lua;
    using llua::Lua_helper;

    Lua_helper::add_callback(state, "makeFlxAnimateSprite", [](Args a) -> Value {
        PlayState& ps = game();
        std::string tag = text(argAt(a, 0));
        // Dots are removed, so the tag "my.sprite" is stored as "mysprite" and the other callbacks
        // find it only under that name.
        std::erase(tag, '.');
        if (const Value* old = ps.variables.asMap().findText(tag); old && !old->isNull()) {
            // Copied out because old points into the map, and the kill and destroy calls could
            // change that map. The order matters too: the object leaves the play state before it
            // is destroyed.
            const Value previous = *old;
            core::Reflect::invoke(previous, "kill", {});
            // Without closing the gap: the slot stays, empty.
            if (auto basic = previous.instance<flixel::FlxBasic>()) ps.remove(basic.get(), false);
            core::Reflect::invoke(previous, "destroy", {});
        }
        auto sprite = core::make<ModchartAnimateSprite>(number(argAt(a, 1), 0), number(argAt(a, 2), 0));
        if (!argAt(a, 3).isNull()) {
            AtlasTarget target(*sprite);
            backend::Paths::loadAnimateAtlas(target, argAt(a, 3).toString());
        }
        // The sprite is only stored under its tag here; this callback does not add it to the play
        // state's display list.
        ps.variables.asMap().set(Value(tag), Value(sprite));
        return {};
    });
    Lua_helper::add_callback(state, "loadAnimateAtlas", [](Args a) -> Value {
        const Value* entry = game().variables.asMap().findText(text(argAt(a, 0)));
        // A value of another kind gives null here and the call ends quietly, whereas atlasSprite
        // raises an error for it.
        core::Ref<FlxAnimate> sprite = entry ? entry->instance<FlxAnimate>() : nullptr;
        if (!sprite) return {};
        AtlasTarget target(*sprite);
        backend::Paths::loadAnimateAtlas(target, text(argAt(a, 1)), optionalText(argAt(a, 2)),
                                         optionalText(argAt(a, 3)));
        return {};
    });
    Lua_helper::add_callback(state, "addAnimationBySymbol", [](Args a) -> Value {
        core::Ref<FlxAnimate> sprite = atlasSprite(argAt(a, 0));
        if (!sprite) return false;
        const std::string name = text(argAt(a, 1));
        // A missing fourth argument counts as 24, a missing fifth as false and the last two as 0.
        sprite->anim->addBySymbol(name, text(argAt(a, 2)), number(argAt(a, 3), 24), argAt(a, 4).truthy(),
                                  number(argAt(a, 5), 0), number(argAt(a, 6), 0));
        playFirst(*sprite, name);
        return true;
    });
    Lua_helper::add_callback(state, "addAnimationBySymbolIndices", [](Args a) -> Value {
        core::Ref<FlxAnimate> sprite = atlasSprite(argAt(a, 0));
        if (!sprite) return false;
        const std::string name = text(argAt(a, 1));
        const Value& given = argAt(a, 3);
        std::vector<int> indices;
        // Without indices the animation is frame 0 alone. In a text list an unreadable piece
        // becomes 0 and keeps its place, so "3,x,5" gives 3, 0, 5.
        if (given.isNull()) {
            indices = {0};
        } else if (given.isString()) {
            for (const std::string& piece :
                 core::StringTools::split(core::StringTools::trim(given.asString()), ","))
                indices.push_back(core::Std::parseInt(piece).value_or(0));
        } else {
            // Anything that is neither null nor text has to convert to a list of integers.
            indices = core::Convert<std::vector<int>>::from(given);
        }
        sprite->anim->addBySymbolIndices(name, text(argAt(a, 2)), indices, number(argAt(a, 4), 24),
                                         argAt(a, 5).truthy(), number(argAt(a, 6), 0),
                                         number(argAt(a, 7), 0));
        playFirst(*sprite, name);
        return true;
    });
}

} // namespace quarvlua

REFLECT(quarvlua::FlxAnimateFunctions, "quarvlua.FlxAnimateFunctions")
    .staticMethod("implement", [](const core::Ref<quarvlua::MarvikLua>& funk) {
        // A null script from a reflected caller is ignored, since implement needs an object to
        // refer to.
        if (funk) quarvlua::FlxAnimateFunctions::implement(*funk);
    });
