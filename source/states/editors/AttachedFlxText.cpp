/*
 * Keeps a text attached to a sprite by copying the sprite's place, angle and alpha on each update,
 * and registers the class by name for reflection.
 */
#include "states/editors/AttachedFlxText.hpp"

#include "core/Reflect.hpp"

namespace states::editors {

AttachedFlxText::AttachedFlxText(double X, double Y, double FieldWidth, const std::string& Text, int Size,
                                 bool EmbeddedFont)
    : flixel::text::FlxText(X, Y, FieldWidth, Text, Size, EmbeddedFont) {}

void AttachedFlxText::update(float elapsed) {
    flixel::text::FlxText::update(elapsed);
    // With no tracked sprite the text keeps whatever position, angle and alpha it was given.
    if (!sprTracker) return;
    // Written after the base update, so the tracked position wins over any movement the base
    // applied.
    setPosition(sprTracker->x + xAdd, sprTracker->y + yAdd);
    set_angle(sprTracker->angle);
    set_alpha(sprTracker->get_alpha());
}

} // namespace states::editors

using states::editors::AttachedFlxText;

REFLECT(AttachedFlxText, "states.editors.AttachedFlxText", flixel::text::FlxText)
    .ctorFn([](core::Args args) -> core::Value {
        // Too many arguments give an empty value, not an object. Missing ones take defaults: size
        // 8, embedded font on.
        if (args.size() > 6) return {};
        auto at = [&](std::size_t i) -> const core::Value& { return core::detail::argAt(args, i); };
        return core::Value(core::make<AttachedFlxText>(at(0).toFloat(), at(1).toFloat(), at(2).toFloat(),
                                                       at(3).isString() ? at(3).asString() : std::string(),
                                                       at(4).isNull() ? 8 : at(4).toInt(),
                                                       at(5).isNull() || at(5).truthy()));
    })
    .field("sprTracker", &AttachedFlxText::sprTracker)
    .field("xAdd", &AttachedFlxText::xAdd)
    .field("yAdd", &AttachedFlxText::yAdd);
