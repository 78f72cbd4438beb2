/*
 * Lets scripts create text objects, change and read them, and show or remove them. makeLuaText
 * stores a text under its tag in the play state's modchartTexts map but does not display it;
 * addLuaText puts it into the target group, and removeLuaText takes it out again. The callbacks in
 * between find their text through LuaUtils, so they can also reach texts that belong to the play
 * state itself. The setter and getter templates carry the lookup and the report for a missing
 * text.
 */
#include "quarvlua/TextFunctions.hpp"

#include "quarvlua/HostArgs.hpp"
#include "quarvlua/LuaUtils.hpp"
#include "quarvlua/MarvikLua.hpp"
#include "states/PlayState.hpp"

#include "backend/CoolUtil.hpp"
#include "backend/Paths.hpp"
#include "core/Reflect.hpp"
#include "core/StringTools.hpp"
#include "flixel/group/FlxGroupBase.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/text/FlxText.hpp"
#include "lua/Lua_helper.hpp"

namespace quarvlua {

namespace {

using hostargs::reportRed;
using hostargs::text;

using core::Args;
using core::Value;
using flixel::text::FlxText;
using llua::argAt;
using states::PlayState;

// The text under the tag, else the play state's text field of that name; null (with the
// function's message) when neither is a text.
core::Ref<FlxText> textOrReport(const char* function, const Value& tag) {
    core::Ref<FlxText> found = LuaUtils::getTextObject(text(tag));
    if (!found) reportRed(std::string(function) + ": Object " + text(tag) + " doesn't exist!");
    return found;
}

// A setter: true once the change is made, false when the tag finds no text.
template <class F> void setter(llua::State& state, const char* name, F apply) {
    // name is captured as a pointer and not copied, so it has to be a string that lives on, such
    // as the literals used below. apply receives the whole argument list: index 0 is still the
    // tag, and values start at 1.
    llua::Lua_helper::add_callback(state, name, [name, apply](Args a) -> Value {
        core::Ref<FlxText> found = textOrReport(name, argAt(a, 0));
        if (!found) return false;
        apply(*found, a);
        return true;
    });
}

// missing is what the script gets, along with the message, when the tag finds no text; each
// property chooses its own.
template <class F> void getter(llua::State& state, const char* name, Value missing, F read) {
    llua::Lua_helper::add_callback(state, name, [name, missing, read](Args a) -> Value {
        core::Ref<FlxText> found = textOrReport(name, argAt(a, 0));
        return found ? read(*found) : missing;
    });
}

// Null when there is no group to work on, which both callers test for.
flixel::group::FlxGroupBase* targetList() {
    return LuaUtils::getTargetInstance().instance<flixel::group::FlxGroupBase>().get();
}

} // namespace

void TextFunctions::implement(MarvikLua& funk) {
    if (!funk.lua) return;
    llua::State& state = *funk.lua;
    using llua::Lua_helper;
    // These three keep the play state the script was made on.
    core::WeakRef<PlayState> game(PlayState::instance);

    Lua_helper::add_callback(state, "makeLuaText", [game](Args a) -> Value {
        PlayState* ps = game.get();
        if (!ps) return {};
        std::string tag = text(argAt(a, 0));
        // Cleaned before resetTextTag, so that the text cleared and the text stored use the same
        // key: "a.b" becomes "ab" for both. addLuaText and removeLuaText do not strip dots, so
        // they need "ab".
        std::erase(tag, '.');
        LuaUtils::resetTextTag(tag);
        // The script's order is tag, text, width, x, y, while the constructor wants x, y, width,
        // text; hence the indices 3, 4, 2, 1.
        auto made = core::make<FlxText>(argAt(a, 3).toFloat(), argAt(a, 4).toFloat(), argAt(a, 2).toFloat(),
                                        text(argAt(a, 1)), 16);
        made->setFormat(backend::Paths::font("vcr.ttf"), 16, flixel::util::FlxColor(0xFFFFFFFFu),
                        flixel::text::FlxTextAlign::CENTER, flixel::text::FlxTextBorderStyle::OUTLINE,
                        flixel::util::FlxColor(0xFF000000u));
        made->setCameras({ps->camHUD});
        // A scroll factor of 0 keeps the text in place on screen when its camera scrolls.
        made->scrollFactor->set(0, 0);
        made->set_borderSize(2);
        ps->modchartTexts.asMap().set(Value(tag), Value(made));
        return {};
    });
    setter(state, "setTextString", [](FlxText& t, Args a) { t.set_text(text(argAt(a, 1))); });
    setter(state, "setTextSize", [](FlxText& t, Args a) { t.set_size(argAt(a, 1).toInt()); });
    setter(state, "setTextWidth", [](FlxText& t, Args a) { t.set_fieldWidth(argAt(a, 1).toFloat()); });
    setter(state, "setTextHeight", [](FlxText& t, Args a) { t.set_fieldHeight(argAt(a, 1).toFloat()); });
    setter(state, "setTextAutoSize", [](FlxText& t, Args a) { t.set_autoSize(argAt(a, 1).truthy()); });
    setter(state, "setTextBorder", [](FlxText& t, Args a) {
        const Value& size = argAt(a, 1);
        // Null, 0, a negative number and a numeric string such as "2" all count as no size. A size
        // of 0 with style "shadow" therefore ends as "none".
        const bool sized = size.isNumber() && size.toFloat() > 0;
        // No size is no border, whatever the style.
        backend::CoolUtil::setTextBorderFromString(
            t, sized ? (argAt(a, 3).isNull() ? "outline" : text(argAt(a, 3))) : "none");
        // Without a valid size the old border size is kept, while the colour below is set either
        // way.
        if (sized) t.set_borderSize(size.toFloat());
        t.set_borderColor(flixel::util::FlxColor(backend::CoolUtil::colorFromString(text(argAt(a, 2)))));
    });
    setter(state, "setTextColor", [](FlxText& t, Args a) {
        t.set_color(flixel::util::FlxColor(backend::CoolUtil::colorFromString(text(argAt(a, 1)))));
    });
    setter(state, "setTextFont",
           [](FlxText& t, Args a) { t.set_font(backend::Paths::font(text(argAt(a, 1)))); });
    setter(state, "setTextItalic", [](FlxText& t, Args a) { t.set_italic(argAt(a, 1).truthy()); });
    setter(state, "setTextAlignment", [](FlxText& t, Args a) {
        using flixel::text::FlxTextAlign;
        // Left is set first and stands unless one of the two names matches, so an unknown word
        // means left. Trimming and lower-casing let " Center " match as well.
        t.set_alignment(FlxTextAlign::LEFT);
        const std::string align = core::StringTools::toLowerCase(core::StringTools::trim(text(argAt(a, 1))));
        if (align == "right") t.set_alignment(FlxTextAlign::RIGHT);
        if (align == "center") t.set_alignment(FlxTextAlign::CENTER);
    });
    Lua_helper::add_callback(state, "getTextString", [](Args a) -> Value {
        // Not built with getter, because an empty text is treated like a missing one here: the
        // message is printed and the script gets null.
        core::Ref<FlxText> found = LuaUtils::getTextObject(text(argAt(a, 0)));
        if (found && !found->get_text().empty()) return found->get_text();
        reportRed("getTextString: Object " + text(argAt(a, 0)) + " doesn't exist!");
        return {};
    });
    // A script can recognise a failed lookup by -1, since the other two use null and 0.
    getter(state, "getTextSize", -1, [](FlxText& t) { return Value(t.get_size()); });
    getter(state, "getTextFont", Value(), [](FlxText& t) { return Value(t.get_font()); });
    getter(state, "getTextWidth", 0, [](FlxText& t) { return Value(t.get_fieldWidth()); });

    Lua_helper::add_callback(state, "addLuaText", [game](Args a) -> Value {
        PlayState* ps = game.get();
        // Looks only in the map, so texts of the play state itself cannot be added this way. An
        // unknown tag is ignored without a message.
        const Value* entry = ps ? ps->modchartTexts.asMap().findText(text(argAt(a, 0))) : nullptr;
        core::Ref<FlxText> shown = entry ? entry->instance<FlxText>() : nullptr;
        if (!shown) return {};
        if (flixel::group::FlxGroupBase* list = targetList()) list->addBasic(shown);
        return {};
    });
    Lua_helper::add_callback(state, "removeLuaText", [game](Args a) -> Value {
        PlayState* ps = game.get();
        const std::string tag = text(argAt(a, 0));
        const Value* entry = ps ? ps->modchartTexts.asMap().findText(tag) : nullptr;
        // Keeps the text alive through the steps below, after the group and the map have let go of
        // it. A non-null text also proves that ps is not null.
        core::Ref<FlxText> shown = entry ? entry->instance<FlxText>() : nullptr;
        if (!shown) return {};
        // A null argument means destroy. With an explicit false the text only leaves the group and
        // stays in the map, so addLuaText can show it again.
        const bool destroy = argAt(a, 1).isNull() || argAt(a, 1).truthy();
        if (destroy) shown->kill();
        if (flixel::group::FlxGroupBase* list = targetList()) list->removeBasic(shown.get(), true);
        if (destroy) {
            // Comes after the removal from the group, so the group does not hold a destroyed text.
            // The map entry goes last, which frees the tag.
            shown->destroy();
            ps->modchartTexts.asMap().remove(Value(tag));
        }
        return {};
    });
}

} // namespace quarvlua

REFLECT(quarvlua::TextFunctions, "quarvlua.TextFunctions")
    .staticMethod("implement", [](const core::Ref<quarvlua::MarvikLua>& funk) {
        // A null script is skipped, since implement takes a reference.
        if (funk) quarvlua::TextFunctions::implement(*funk);
    });
