/*
 * Turns a character name into a sprite of two or three still frames. changeIcon looks for an image
 * under several names, slices the first usable one and registers a single animation named after
 * the character. It stores iconOffsets before calling updateHitbox, whose override puts them back
 * after the base class has computed its own offset. When a tracker is set, update moves the icon
 * after the base update.
 */
#include "objects/HealthIcon.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Paths.hpp"
#include "backend/SaveVariables.hpp"

#include "core/Reflect.hpp"

#include <numeric>
#include <vector>

namespace objects {

namespace {

// An image that cannot be cut into frames at least one pixel wide is as good as missing.
bool usable(const core::Ref<flixel::graphics::FlxGraphic>& graphic) {
    // The height is checked before the division: an image 1 pixel wide and 10 high counts as two
    // frames, and 1 / 2 gives a frame width of 0, so it is rejected.
    if (!graphic || graphic->height() <= 0) return false;
    return graphic->width() / HealthIcon::frameCount(graphic->width(), graphic->height()) > 0;
}

} // namespace

HealthIcon::HealthIcon(const std::string& character, bool isPlayer, bool allowGPU)
    : isOldIcon(character == "bf-old"), isPlayer(isPlayer) {
    // isPlayer is already initialised here, which matters because changeIcon bakes it into the
    // animation as its mirroring flag.
    changeIcon(character, allowGPU);
    scrollFactor->set(0, 0);
}

int HealthIcon::frameCount(int imageWidth, int imageHeight) {
    // Integer division: 450x150 gives 150 >= 150 and so three frames, while 300x150 gives 100 and
    // so two.
    return imageWidth / 3 >= imageHeight ? 3 : 2;
}

void HealthIcon::changeIcon(const std::string& character, bool allowGPU) {
    // Compares names, not pictures. A name that ended up with the fallback face is not searched
    // for again until a different one has been set, and changing isPlayer alone does not rebuild
    // the animation.
    if (character == char_) return;

    core::Ref<flixel::graphics::FlxGraphic> graphic;
    for (const std::string& key :
         {"icons/" + character, "icons/icon-" + character, std::string("icons/icon-face")}) {
        if (!backend::Paths::fileExists("images/" + key + ".png", "IMAGE")) continue;
        graphic = backend::Paths::image(key, "", allowGPU);
        if (usable(graphic)) break;
        // Clears a rejected image, so that a failure on the last key reaches the branch that shows
        // nothing.
        graphic = nullptr;
    }

    if (graphic) {
        const int frames = frameCount(graphic->width(), graphic->height());
        loadGraphic(graphic, true, graphic->width() / frames, graphic->height());
        std::vector<int> indices(static_cast<std::size_t>(numFrames()));
        std::iota(indices.begin(), indices.end(), 0);
        // The animation covers every frame at rate 0, so it does not advance by itself; another
        // frame shows only when it is selected from outside.
        animation()->add(character, indices, 0, false, isPlayer);
        // Width and height are those of one frame here. A 150x150 frame gives offsets of 0, a
        // 200x200 one about 16.7 and 25.
        iconOffsets = {(width - 150) / 3, (height - 150) * 0.5};
        updateHitbox();
        animation()->play(character);
    } else {
        // Not even the face could be used: show nothing rather than the previous character.
        set_frames(nullptr);
    }
    char_ = character;
    antialiasing = !character.ends_with("-pixel") && backend::ClientPrefs::data &&
                   backend::ClientPrefs::data->antialiasing;
}

void HealthIcon::update(float elapsed) {
    FlxSprite::update(elapsed);
    if (sprTracker) setPosition(sprTracker->x + sprTracker->get_width() + 12, sprTracker->y - 30);
}

void HealthIcon::updateHitbox() {
    FlxSprite::updateHitbox();
    // Must follow the base call, which overwrites offset.
    offset->set(iconOffsets[0], iconOffsets[1]);
}

} // namespace objects

using objects::HealthIcon;

REFLECT(HealthIcon, "objects.HealthIcon", flixel::FlxSprite)
    .ctorFn([](core::Args args) -> core::Value {
        auto arg = [&](std::size_t i) { return i < args.size() ? args[i] : core::Value(); };
        const std::string character = arg(0).isString() ? arg(0).asString() : std::string("bf");
        // A missing or null third argument means true, as in the C++ default, whereas a missing
        // isPlayer counts as false.
        const bool gpu = arg(2).isNull() ? true : arg(2).truthy();
        return core::Value(core::make<HealthIcon>(character, arg(1).truthy(), gpu));
    })
    .field("sprTracker", &HealthIcon::sprTracker)
    .field("isOldIcon", &HealthIcon::isOldIcon)
    .field("isPlayer", &HealthIcon::isPlayer)
    .field("char", &HealthIcon::char_)
    .property(
        "iconOffsets",
        [](HealthIcon& icon) {
            return core::Value::array({icon.iconOffsets[0], icon.iconOffsets[1]});
        },
        [](HealthIcon& icon, const core::Value& v) {
            icon.iconOffsets = {v.at(0).toFloat(0), v.at(1).toFloat(0)};
        })
    .method("changeIcon",
            [](HealthIcon& icon, core::Args args) {
                const std::string character =
                    args.size() > 0 ? core::Convert<std::string>::from(args[0]) : "";
                icon.changeIcon(character, args.size() < 2 || args[1].isNull() || args[1].truthy());
            })
    .method("getCharacter", &HealthIcon::getCharacter);
