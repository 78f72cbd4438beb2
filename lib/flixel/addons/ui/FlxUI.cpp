/*
 * Backs a widget group that remembers its parent weakly, and registers it for reflection with its
 * name and a read-only parent.
 */
#include "flixel/addons/ui/FlxUI.hpp"

#include "core/Reflect.hpp"

namespace flixel::addons::ui {

FlxUI::FlxUI(core::Object* parent) : parent_(parent) {}

FlxUI::~FlxUI() = default;

} // namespace flixel::addons::ui

using flixel::addons::ui::FlxUI;

REFLECT(FlxUI, "flixel.addons.ui.FlxUI", flixel::group::FlxSpriteGroup)
    .ctorFn([](core::Args a) -> core::Value {
        // Argument 1 is the parent; with fewer arguments the group has none.
        core::Object* parent = a.size() > 1 ? a[1].instanceRef().get() : nullptr;
        return core::Value(core::make<FlxUI>(parent));
    })
    .field("name", &FlxUI::name)
    .property("parent", [](FlxUI& g) { return core::Value(core::Ref<core::Object>(g.get_parent())); });
