/*
 * Registers the functions a script uses to order, scale, centre, blend and recolour objects
 * already in the scene, and to query the mouse, pixels, overlaps and colour texts. Each callback
 * turns its arguments into plain values, finds its object anew through the play state or LuaUtils,
 * then acts on it, so no scene object is held between calls. The small lookup helpers differ in
 * where they search: some try a script's tag first, others go straight to a path or a single
 * field. A failed lookup mostly ends in a red message or a neutral result, but
 * updateHitboxFromGroup throws.
 */
#include "quarvlua/MarvikLua.hpp"

#include "quarvlua/HostArgs.hpp"

#include "quarvlua/LuaUtils.hpp"
#include "states/PlayState.hpp"

#include "backend/CoolUtil.hpp"
#include "core/Error.hpp"
#include "core/Reflect.hpp"
#include "core/StringTools.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/group/FlxGroupBase.hpp"
#include "flixel/input/mouse/FlxMouse.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/openfl/display/BitmapData.hpp"
#include "lua/Lua_helper.hpp"

// The host functions that place and draw existing objects, recolour the bars, and answer what a
// script asks about the scene, the mouse and colour texts.

namespace quarvlua {

namespace {

using hostargs::flag;
using hostargs::game;
using hostargs::reportRed;
using hostargs::text;

using core::Args;
using core::Value;
using flixel::FlxSprite;
using flixel::util::FlxColor;
using llua::argAt;
using states::PlayState;

// A tag, else a plain field of the target instance.
Value tagOrField(const std::string& name, bool texts) {
    // The tag is tried first, so a tagged object hides a field of the same name. The result stays
    // an untyped value because callers want different types from it: a sprite for updateHitbox, a
    // FlxBasic for objectsOverlap.
    if (auto tagged = game().getLuaObject(name, texts)) return Value(tagged);
    return core::Reflect::getProperty(LuaUtils::getTargetInstance(), name);
}

// A tag, else an object path.
core::Ref<FlxSprite> tagOrPath(const std::string& name) {
    // A tagged object wins over anything the path would find. The result is empty if neither
    // lookup yields a sprite, and callers test for that.
    if (auto tagged = game().getLuaObject(name, true)) return tagged;
    return LuaUtils::getObjectByPath(name).instance<FlxSprite>();
}

// Goes straight to the path lookup, without the separate tag check that tagOrPath makes first.
core::Ref<FlxSprite> onPath(const Value& name) {
    return LuaUtils::getObjectByPath(text(name)).instance<FlxSprite>();
}

// The draw order is that of the target instance's own member list. The result is empty if that
// instance is not a group, which the two order functions treat like a missing object.
core::Ref<flixel::group::FlxGroupBase> targetList() {
    return LuaUtils::getTargetInstance().instance<flixel::group::FlxGroupBase>();
}

// An empty name becomes nullopt rather than being parsed as a colour, so setColors can tell a side
// without a colour from one that has been given one.
std::optional<FlxColor> barSide(const Value& color) {
    const std::string name = text(color);
    if (name.empty()) return std::nullopt;
    return FlxColor(backend::CoolUtil::colorFromString(name));
}

// Text that can't be read as a colour becomes null, so a script can tell a bad name from a real
// colour such as black.
Value colorOrNil(const std::string& name) {
    const std::optional<FlxColor> color = FlxColor::fromString(name);
    return color ? Value(color->toInt()) : Value();
}

// One of a sprite's points as a number; 0 when the path finds no sprite.
template <class F> Value pointOf(const Value& name, bool y, F point) {
    core::Ref<FlxSprite> sprite = onPath(name);
    if (!sprite) return 0;
    // Which point is measured is up to the lambda passed in. The Ref holds the returned point
    // until its coordinate has been read.
    core::Ref<flixel::math::FlxPoint> p = point(*sprite);
    return y ? p->y : p->x;
}

} // namespace

// Needs a live Lua state, since lua is dereferenced at once. The callbacks themselves capture
// neither this nor the state, only small values such as an axis or the mouse queries.
void MarvikLua::addPlacementCallbacks() {
    using llua::Lua_helper;
    llua::State& state = *lua;

    Lua_helper::add_callback(state, "getObjectOrder", [](Args a) -> Value {
        const std::string name = text(argAt(a, 0));
        auto object = LuaUtils::getObjectByPath(name).instance<flixel::FlxBasic>();
        auto list = targetList();
        // A missing object and a target that isn't a group share one message and the result -1,
        // which can't be mistaken for a position in the list.
        if (!object || !list) {
            reportRed("getObjectOrder: Object " + name + " doesn't exist!");
            return -1;
        }
        return list->indexOfBasic(object.get());
    });
    Lua_helper::add_callback(state, "setObjectOrder", [](Args a) -> Value {
        const std::string name = text(argAt(a, 0));
        auto object = LuaUtils::getObjectByPath(name).instance<flixel::FlxBasic>();
        auto list = targetList();
        if (!object || !list) {
            reportRed("setObjectOrder: Object " + name + " doesn't exist!");
            return {};
        }
        // The object is taken out before it goes back in, so the index counts positions in the
        // list without it: moving A to 1 in A, B, C leaves B, C and then gives B, A, C. The local
        // Ref keeps the object alive while the list doesn't hold it.
        list->removeBasic(object.get(), true);
        list->insertBasic(argAt(a, 1).toInt(), object);
        return {};
    });

    // Registers one mouse query from three member functions, one for each button. The state is
    // captured by reference only for the registration; the stored callback copies the three
    // pointers.
    auto mouse = [&state](const char* name, bool (flixel::input::mouse::FlxMouse::*left)() const,
                          bool (flixel::input::mouse::FlxMouse::*middle)() const,
                          bool (flixel::input::mouse::FlxMouse::*right)() const) {
        Lua_helper::add_callback(state, name, [left, middle, right](Args a) -> Value {
            const flixel::input::mouse::FlxMouse* m = flixel::FlxG::mouse;
            if (!m) return false;
            // Case-sensitive, as scripts have always written them.
            const std::string button = text(argAt(a, 0));
            // Only the exact words middle and right select those buttons. Everything else means
            // the left one, including no argument, a misspelling or "Middle" with a capital.
            if (button == "middle") return (m->*middle)();
            if (button == "right") return (m->*right)();
            return (m->*left)();
        });
    };
    using flixel::input::mouse::FlxMouse;
    mouse("mouseClicked", &FlxMouse::justPressed, &FlxMouse::justPressedMiddle, &FlxMouse::justPressedRight);
    mouse("mousePressed", &FlxMouse::pressed, &FlxMouse::pressedMiddle, &FlxMouse::pressedRight);
    mouse("mouseReleased", &FlxMouse::justReleased, &FlxMouse::justReleasedMiddle,
          &FlxMouse::justReleasedRight);

    // Three names for one behaviour: each parses its text as a colour and returns the packed
    // integer or null.
    for (const char* name : {"FlxColor", "getColorFromName", "getColorFromString"})
        Lua_helper::add_callback(state, name, [](Args a) { return colorOrNil(text(argAt(a, 0))); });
    // The hash sign is added here, so scripts pass bare digits: "FF0000" is parsed as "#FF0000".
    Lua_helper::add_callback(state, "getColorFromHex",
                             [](Args a) { return colorOrNil("#" + text(argAt(a, 0))); });

    // Each pass registers one axis. The flag is captured by value because the loop variable is
    // gone by the time a script calls the function.
    for (bool y : {false, true}) {
        Lua_helper::add_callback(state, y ? "getMouseY" : "getMouseX", [y](Args a) -> Value {
            if (!flixel::FlxG::mouse) return 0;
            auto camera = LuaUtils::cameraFromString(text(argAt(a, 0)));
            auto p = flixel::FlxG::mouse->getScreenPosition(camera.get());
            return y ? p->y : p->x;
        });
    }
    for (bool y : {false, true}) {
        Lua_helper::add_callback(state, y ? "getMidpointY" : "getMidpointX", [y](Args a) {
            return pointOf(argAt(a, 0), y, [](FlxSprite& s) { return s.getMidpoint(); });
        });
        Lua_helper::add_callback(state, y ? "getGraphicMidpointY" : "getGraphicMidpointX", [y](Args a) {
            return pointOf(argAt(a, 0), y, [](FlxSprite& s) { return s.getGraphicMidpoint(); });
        });
        // The camera argument is accepted and not read: always the default camera.
        Lua_helper::add_callback(state, y ? "getScreenPositionY" : "getScreenPositionX", [y](Args a) {
            return pointOf(argAt(a, 0), y, [](FlxSprite& s) { return s.getScreenPosition(); });
        });
    }

    // Accepts any FlxObject, not just sprites. If neither a tag nor a field of the target instance
    // matches, the call does nothing and reports nothing.
    Lua_helper::add_callback(state, "setScrollFactor", [](Args a) -> Value {
        const std::string name = text(argAt(a, 0));
        core::Ref<flixel::FlxObject> object = game().getLuaObject(name, false);
        if (!object)
            object =
                core::Reflect::getProperty(LuaUtils::getTargetInstance(), name).instance<flixel::FlxObject>();
        if (object) object->scrollFactor->set(argAt(a, 1).toFloat(), argAt(a, 2).toFloat());
        return {};
    });
    Lua_helper::add_callback(state, "setGraphicSize", [](Args a) -> Value {
        const std::string name = text(argAt(a, 0));
        core::Ref<FlxSprite> sprite = tagOrPath(name);
        if (!sprite) {
            reportRed("setGraphicSize: Couldnt find object: " + name);
            return {};
        }
        sprite->setGraphicSize(argAt(a, 1).toFloat(), argAt(a, 2).toFloat());
        // Resizing changes the drawn scale, and the hitbox follows only through updateHitbox. The
        // fourth argument falls back to true; a script that passes false keeps the old hitbox.
        if (flag(argAt(a, 3), true)) sprite->updateHitbox();
        return {};
    });
    Lua_helper::add_callback(state, "scaleObject", [](Args a) -> Value {
        const std::string name = text(argAt(a, 0));
        core::Ref<FlxSprite> sprite = tagOrPath(name);
        if (!sprite) {
            reportRed("scaleObject: Couldnt find object: " + name);
            return {};
        }
        // Takes factors rather than pixels: 2 doubles the drawn size of the frame whatever scale
        // the sprite had before, because the old scale is replaced and not multiplied.
        sprite->scale->set(argAt(a, 1).toFloat(), argAt(a, 2).toFloat());
        if (flag(argAt(a, 3), true)) sprite->updateHitbox();
        return {};
    });
    Lua_helper::add_callback(state, "updateHitbox", [](Args a) -> Value {
        const std::string name = text(argAt(a, 0));
        // Falls back to a single field of the target instance, whereas scaleObject and its
        // neighbours fall back to an object path.
        core::Ref<FlxSprite> sprite = tagOrField(name, true).instance<FlxSprite>();
        if (!sprite) {
            reportRed("updateHitbox: Couldnt find object: " + name);
            return {};
        }
        sprite->updateHitbox();
        return {};
    });
    Lua_helper::add_callback(state, "updateHitboxFromGroup", [](Args a) -> Value {
        const Value container = core::Reflect::getProperty(LuaUtils::getTargetInstance(), text(argAt(a, 0)));
        const int index = argAt(a, 1).toInt();
        core::Ref<FlxSprite> member;
        // The container may be a group or a plain array. For a group the index is checked against
        // its length first, and the cast leaves member empty if the entry isn't a sprite.
        if (auto group = container.instance<flixel::group::FlxGroupBase>()) {
            if (index >= 0 && index < group->length())
                member = core::Ref<FlxSprite>(dynamic_cast<FlxSprite*>(group->memberAt(index)));
        } else if (container.isArray()) {
            member = container.at(index).instance<FlxSprite>();
        }
        // An unknown container, a bad group index and an entry that isn't a sprite all end here as
        // a null-reference error, not as a red message.
        if (!member) throw core::Error(core::Error::NullObjectReference);
        member->updateHitbox();
        return {};
    });

    Lua_helper::add_callback(state, "setHealthBarColors", [](Args a) -> Value {
        // Both sides are passed in one call, the script's first argument as the first side.
        // Without a bar the call does nothing.
        if (auto bar = game().healthBar) bar->setColors(barSide(argAt(a, 0)), barSide(argAt(a, 1)));
        return {};
    });
    Lua_helper::add_callback(state, "setTimeBarColors", [](Args a) -> Value {
        if (auto bar = game().timeBar) bar->setColors(barSide(argAt(a, 0)), barSide(argAt(a, 1)));
        return {};
    });
    Lua_helper::add_callback(state, "setObjectCamera", [](Args a) -> Value {
        const std::string name = text(argAt(a, 0));
        core::Ref<FlxSprite> sprite = tagOrPath(name);
        if (!sprite) {
            reportRed("setObjectCamera: Object " + name + " doesn't exist!");
            return false;
        }
        // The new list holds just the one camera, so it replaces whatever set of cameras the
        // sprite had before.
        sprite->setCameras({LuaUtils::cameraFromString(text(argAt(a, 1)))});
        return true;
    });
    Lua_helper::add_callback(state, "setBlendMode", [](Args a) -> Value {
        const std::string name = text(argAt(a, 0));
        core::Ref<FlxSprite> sprite = tagOrPath(name);
        if (!sprite) {
            reportRed("setBlendMode: Object " + name + " doesn't exist!");
            return false;
        }
        sprite->set_blend(LuaUtils::blendModeFromString(text(argAt(a, 1))));
        return true;
    });
    Lua_helper::add_callback(state, "screenCenter", [](Args a) -> Value {
        const std::string name = text(argAt(a, 0));
        core::Ref<FlxSprite> sprite = tagOrPath(name);
        if (!sprite) {
            reportRed("screenCenter: Object " + name + " doesn't exist!");
            return {};
        }
        // After trimming and lowercasing, "x" centres across and "y" centres down; any other text,
        // the empty one included, centres both ways. A sprite 100 wide on a game area 1280 wide
        // lands at (1280 - 100) * 0.5 = 590.
        const std::string axes = core::StringTools::toLowerCase(core::StringTools::trim(text(argAt(a, 1))));
        // The hitbox size on the game area; cameras and scroll factors play no part.
        if (axes != "y") sprite->set_x((flixel::FlxG::width - sprite->width) * 0.5);
        if (axes != "x") sprite->set_y((flixel::FlxG::height - sprite->height) * 0.5);
        return {};
    });
    Lua_helper::add_callback(state, "objectsOverlap", [](Args a) -> Value {
        // Both sides are taken as FlxBasic, so groups can be tested as well as single sprites. The
        // two Refs keep the objects alive while overlap works on bare pointers.
        auto first = tagOrField(text(argAt(a, 0)), true).instance<flixel::FlxBasic>();
        auto second = tagOrField(text(argAt(a, 1)), true).instance<flixel::FlxBasic>();
        if (!first || !second) return false;
        return flixel::FlxG::overlap(first.get(), second.get());
    });
    Lua_helper::add_callback(state, "getPixelColor", [](Args a) -> Value {
        core::Ref<FlxSprite> sprite = onPath(argAt(a, 0));
        // With no sprite the answer is opaque black, which arrives in the script as the signed
        // number -16777216.
        if (!sprite) return static_cast<std::int32_t>(0xFF000000u);
        // The frame's pixels have to be brought up to date before reading, or the colour could
        // come from an earlier frame. If there is still no bitmap, the answer is 0, fully
        // transparent.
        sprite->updateFramePixels();
        if (!sprite->framePixels) return 0;
        return static_cast<std::int32_t>(
            sprite->framePixels->getPixel32(argAt(a, 1).toInt(), argAt(a, 2).toInt()));
    });
}

} // namespace quarvlua
