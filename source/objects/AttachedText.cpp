/*
 * Keeps a glyph text at an offset from another sprite, copying position and chosen looks before
 * the base text update runs.
 */
#include "objects/AttachedText.hpp"

#include "core/Reflect.hpp"

namespace objects {

AttachedText::AttachedText(const std::string& newText, double nOffsetX, double nOffsetY, bool isBold,
                           double newScale)
    : Alphabet(0, 0, newText, isBold) {
    // The base constructor has already laid the letters out at scale 1, so this moves and resizes
    // them.
    setScale(newScale, newScale);
    // Keeps the list glide in Alphabet::update from pulling against the followed position.
    isMenuItem = false;
    offsetX = nOffsetX;
    offsetY = nOffsetY;
}

void AttachedText::update(float elapsed) {
    if (sprTracker) {
        setPosition(sprTracker->x + offsetX, sprTracker->y + offsetY);
        if (copyVisible) set_visible(sprTracker->visible);
        if (copyAlpha) set_alpha(sprTracker->get_alpha());
    }
    Alphabet::update(elapsed);
}

REFLECT(objects::AttachedText, "objects.AttachedText", objects::Alphabet)
    .ctorFn([](core::Args args) -> core::Value {
        if (args.size() > 5) return {};
        auto at = [&](std::size_t i) -> const core::Value& { return core::detail::argAt(args, i); };
        // A null bold means plain here, unlike in Alphabet, and a null scale means 1.
        return core::Value(core::make<AttachedText>(
            at(0).isString() ? at(0).asString() : std::string(), at(1).toFloat(), at(2).toFloat(),
            !at(3).isNull() && at(3).asBool(), at(4).isNull() ? 1.0 : at(4).toFloat()));
    })
    .field("offsetX", &AttachedText::offsetX)
    .field("offsetY", &AttachedText::offsetY)
    .field("sprTracker", &AttachedText::sprTracker)
    .field("copyVisible", &AttachedText::copyVisible)
    .field("copyAlpha", &AttachedText::copyAlpha);

} // namespace objects
