/*
 * Turns a mod folder into a finished menu row in one pass of the constructor. Pack data and
 * settings load first, then the highlight, icon and label are created, and the pack's values fill
 * in the label and the icon speed. The highlight is sized last because it has to span the finished
 * icon and text. Missing or malformed data leaves the defaults in place, and an unreadable
 * settings file is also reported to the user. The reflection table at the end exposes the same
 * fields by name.
 */
#include "states/ModItem.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Mods.hpp"
#include "backend/Paths.hpp"

#include "flixel/animation/FlxAnimationController.hpp"
#include "flixel/graphics/FlxGraphic.hpp"
#include "flixel/system/ContentRoot.hpp"
#include "flixel/text/FlxText.hpp"

#include "platform/App.hpp"

#include "core/FileSystem.hpp"
#include "core/Json.hpp"
#include "core/Reflect.hpp"
#include "core/Trace.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace states {

using flixel::FlxSprite;
using flixel::text::FlxText;
using flixel::util::FlxColor;

namespace {

bool antialiasingPref() {
    // Falls back to smoothing when no preferences object exists yet.
    return backend::ClientPrefs::data ? backend::ClientPrefs::data->antialiasing : true;
}

void showError(const std::string& title, const std::string& message) {
    // Without a running app no alert is shown, but the message still reaches the trace.
    if (platform::App* app = platform::App::current()) app->alerts().alert(message, title);
    core::trace(title + " - " + message);
}

// One channel of pack.json's colour: the entry when it is a number, else the default.
int channel(const core::Value& color, std::size_t index, int fallback) {
    // Covers a colour that is not a list and a list that is too short, so a two-entry colour takes
    // its third channel from the fallback.
    if (!color.isArray() || static_cast<int>(index) >= color.length()) return fallback;
    const core::Value v = color.at(static_cast<int>(index));
    if (!v.isNumber()) return fallback;
    // Rounds down, then limits to a byte: 300 becomes 255, -5 becomes 0 and 99.7 becomes 99.
    return static_cast<int>(std::clamp(std::floor(v.toFloat()), 0.0, 255.0));
}

} // namespace

ModItem::ModItem(const std::string& folder) : FlxSpriteGroup(0, 0) {
    this->folder = folder;
    pack = backend::Mods::getPack(folder);
    readSettings();

    selectBg = core::make<FlxSprite>();
    // A single white pixel, stretched to the row's size at the end of the constructor.
    selectBg->makeGraphic(1, 1, FlxColor::WHITE);
    selectBg->set_alpha(0.8);
    selectBg->set_visible(false);
    add(selectBg);

    icon = core::make<FlxSprite>(5, 5);
    icon->antialiasing = antialiasingPref();
    add(icon);

    text = core::make<FlxText>(95, 38, 230, "", 16);
    text->setFormat(backend::Paths::font("vcr.ttf"), 16, FlxColor::WHITE, flixel::text::FlxTextAlign::LEFT,
                    flixel::text::FlxTextBorderStyle::OUTLINE, FlxColor::BLACK);
    text->set_borderSize(2);
    // Centres the label on y 38 while it is still empty; the position is not recomputed when the
    // name is set later.
    text->set_y(text->y - static_cast<int>(text->height / 2));
    add(text);

    core::Ref<flixel::graphics::FlxGraphic> image =
        backend::Paths::cacheBitmap(backend::Paths::mods(folder + "/pack.png"));
    bool pixel = false;
    // pack.png wins; pack-pixel.png is tried only when the first gives no image, and it turns
    // smoothing off so its pixels stay sharp.
    if (!image) {
        image = backend::Paths::cacheBitmap(backend::Paths::mods(folder + "/pack-pixel.png"));
        pixel = static_cast<bool>(image);
    }
    const bool ownIcon = static_cast<bool>(image);
    if (ownIcon) {
        icon->loadGraphic(image, true, kIconFrame, kIconFrame);
        if (pixel) icon->antialiasing = false;
    } else if (auto unknown = backend::Paths::image("unknownMod")) {
        icon->loadGraphic(unknown, true, kIconFrame, kIconFrame);
    }
    // Half scale shows a 150 pixel frame at 75. The hitbox must be updated afterwards, or the row
    // would still be measured with the full frame.
    icon->scale->set(0.5, 0.5);
    icon->updateHitbox();

    // The folder name stands in until readPack finds a string name. readPack also has to run
    // before the animation below, which uses iconFps.
    name = folder;
    readPack();
    text->set_text(name);

    if (ownIcon) {
        // Whole cells only: a 450x300 sheet gives 3 * 2 = 6 frames, and a sheet under 150 pixels
        // on either side gives 0 and no animation.
        totalFrames = (image->width() / kIconFrame) * (image->height() / kIconFrame);
        if (totalFrames > 0) {
            std::vector<int> frames(static_cast<std::size_t>(totalFrames));
            std::iota(frames.begin(), frames.end(), 0);
            icon->animation()->add("icon", frames, iconFps, true);
            icon->animation()->play("icon");
        }
    }

    // The members as they stand now, the icon at its shown size and the name with its lines.
    selectBg->scale->set(get_width() + 5, get_height() + 5);
    // Brings the hitbox in line with the new scale, so the plate starts at the row's corner.
    selectBg->updateHitbox();
}

ModItem::~ModItem() = default;

bool ModItem::hasSettings() const {
    return settings.isArray() && settings.length() > 0;
}

void ModItem::readSettings() {
    const std::string path = backend::Paths::mods(folder + "/data/settings.json");
    const std::string disk = flixel::system::ContentRoot::resolve(path);
    // Having no settings file is normal and stays silent; only a file that exists but cannot be
    // read or parsed raises an alert.
    if (!core::FileSystem::exists(disk)) return;
    const std::string title = "Mod name: " + folder;
    std::optional<std::string> content =
        core::FileSystem::isDirectory(disk) ? std::nullopt : core::FileSystem::getContent(disk);
    if (!content) {
        showError(title, "An error occurred: could not read " + path);
        return;
    }
    core::JsonIssue issue;
    std::optional<core::Value> parsed = core::Json::tryParseTolerant(*content, &issue);
    if (!parsed) {
        showError(title, "An error occurred: " + issue.describe());
        return;
    }
    // Any JSON value is kept here; hasSettings decides whether it is a usable list.
    settings = *parsed;
}

void ModItem::readPack() {
    if (!pack.isObject()) return;
    const core::Value packName = pack.get("name");
    if (packName.isString()) name = packName.asString();
    const core::Value description = pack.get("description");
    if (description.isString()) desc = description.asString();
    const core::Value fps = pack.get("iconFramerate");
    if (fps.isNumber()) iconFps = fps.toInt();
    const core::Value color = pack.get("color");
    if (!color.isNull())
        bgColor = FlxColor::fromRGB(channel(color, 0, 170), channel(color, 1, 0), channel(color, 2, 255));
    const core::Value restart = pack.get("restart");
    // Only a real boolean true counts; a number or a string leaves the flag false.
    mustRestart = restart.isBool() && restart.asBool();
}

} // namespace states

// Makes the row usable by name from reflective code. bgColor goes through an int because its
// stored value is an unsigned 32-bit number.
REFLECT(states::ModItem, "states.ModItem", flixel::group::FlxSpriteGroup)
    .ctor<std::string>()
    .field("selectBg", &states::ModItem::selectBg)
    .field("icon", &states::ModItem::icon)
    .field("text", &states::ModItem::text)
    .field("totalFrames", &states::ModItem::totalFrames)
    .field("name", &states::ModItem::name)
    .field("desc", &states::ModItem::desc)
    .field("iconFps", &states::ModItem::iconFps)
    .property(
        "bgColor", [](states::ModItem& m) { return static_cast<int>(m.bgColor.value); },
        [](states::ModItem& m, int c) { m.bgColor = flixel::util::FlxColor(static_cast<std::uint32_t>(c)); })
    .field("pack", &states::ModItem::pack)
    .field("folder", &states::ModItem::folder)
    .field("mustRestart", &states::ModItem::mustRestart)
    .field("settings", &states::ModItem::settings);
