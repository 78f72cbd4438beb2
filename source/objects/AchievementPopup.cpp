/*
 * Draws an achievement notice once, then moves it by timer until it removes itself. The
 * constructor paints box, icon and texts into the sprite's graphics, registers the resize and
 * frame listeners and joins the display tree. update drops the box in, holds it and slides it out,
 * then calls destroy, which undoes the registrations and runs the finish callback. Positions are
 * in stage pixels, so lastScale must match the scale that x and y were computed with.
 */
#include "objects/AchievementPopup.hpp"

#include "backend/Achievements.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/Mods.hpp"
#include "backend/Paths.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxGame.hpp"
#include "flixel/graphics/FlxGraphic.hpp"
#include "flixel/openfl/display/BitmapData.hpp"
#include "flixel/openfl/Lib.hpp"
#include "flixel/openfl/display/Stage.hpp"
#include "flixel/text/FlxText.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace objects {

using openfl::display::BitmapData;
using openfl::display::Graphics;
using openfl::display::Stage;

namespace {

// Elastic-out with amplitude 1 and period 0.4.
double elasticOut(double t) {
    // Gives 0 at t = 0, overshoots to 1.25 at t = 0.2 and settles at about 1.001 at t = 1.
    return std::pow(2.0, -10.0 * t) * std::sin((t - 0.1) * (2.0 * std::numbers::pi) / 0.4) + 1.0;
}

double stageHeight() { return Stage::current().stageHeight(); }
// The 720 fallback also keeps the scale computations from dividing by zero.
double gameHeight() { return flixel::FlxG::height > 0 ? flixel::FlxG::height : 720; }

} // namespace

AchievementPopup::AchievementPopup(const std::string& achieve, std::function<void()> onFinish)
    : onFinish_(std::move(onFinish)) {
    Graphics& g = graphics();
    g.beginFill(0x000000, 1);
    g.drawRoundRect(0, 0, 420, 130, 16, 16);

    bool smooth = backend::ClientPrefs::data ? backend::ClientPrefs::data->antialiasing : true;
    std::string key = "achievements/" + achieve;
    core::Value record = backend::Achievements::exists(achieve) ? backend::Achievements::get(achieve) : core::Value();

    // The icon lives in the record's own mod folder, whichever folder is current now.
    std::string remembered = backend::Mods::currentModDirectory;
    if (!record.isNull()) {
        core::Value mod = record.get("mod");
        // The switch is global, so it is undone right after the icon lookup. For an unknown
        // achievement the current folder stays in force.
        backend::Mods::currentModDirectory = mod.isNull() ? "" : mod.toString();
    }
    core::Ref<flixel::graphics::FlxGraphic> icon;
    if (backend::Paths::fileExists("images/" + key + "-pixel.png", "IMAGE")) {
        icon = backend::Paths::image(key + "-pixel", "", false);
        // Pixel icons are drawn unsmoothed whatever the preference, so their enlarged pixels keep
        // hard edges.
        smooth = false;
    } else {
        icon = backend::Paths::image(key, "", false);
    }
    backend::Mods::currentModDirectory = remembered;
    if (!icon || !icon->isLoaded()) icon = backend::Paths::image("unknownMod", "", false);

    // Without even the fallback image the box is drawn without an icon.
    if (icon && icon->isLoaded() && icon->width() > 0 && icon->height() > 0) {
        Graphics::Matrix m;
        // Stretches the icon to 100 by 100 whatever its size or proportions: a 50-pixel width
        // gives a factor of 2.
        m.a = 100.0 / icon->width();
        m.d = 100.0 / icon->height();
        m.tx = 15;
        m.ty = 15;
        g.beginBitmapFill(icon->bitmap, m, false, smooth);
        g.drawRect(15, 15, 110, 110);
        hasIcon = true;
        iconSmoothed = smooth;
    }

    std::string name = "Unknown";
    std::string description = "Description not found";
    if (!record.isNull()) {
        if (const core::Value* v = record.find("name"); v && !v->isNull()) name = v->toString();
        if (const core::Value* v = record.find("description"); v && !v->isNull()) description = v->toString();
    }
    // One text object serves both strings. Its 270 width starting at 130 ends at 400, inside the
    // 420-wide box.
    auto text = core::make<flixel::text::FlxText>(0, 0, 270, "", 16);
    text->setFormat(backend::Paths::font("vcr.ttf"), 16, flixel::util::FlxColor::WHITE, flixel::text::FlxTextAlign::LEFT);
    drawTextAt(*text, name, 130, 35);
    drawTextAt(*text, description, 130, 65);
    g.endFill();
    text->destroy();

    resizeListener_ = Stage::current().addEventListener("resize", [this](openfl::events::Event&) { onResize(); });
    frameListener_ = addEventListener("enterFrame", [this](openfl::events::Event&) { update(); });
    core::Ref<DisplayObject> self(this);
    if (flixel::FlxG::game) flixel::FlxG::game->addChild(self);
    else Stage::current().addChild(self);

    // With a stage 1080 high and a game height of 720 the scale is 1.5: x is 30 and y is -195,
    // which puts the 195-pixel-tall box just above the top edge.
    lastScale = stageHeight() / gameHeight();
    x = 20 * lastScale;
    y = -130 * lastScale;
    scaleX = scaleY = lastScale;
    intendedY = 20;
}

AchievementPopup::~AchievementPopup() = default;

void AchievementPopup::drawTextAt(flixel::text::FlxText& text, const std::string& str, double px, double py) {
    text.set_text(str);
    text.updateHitbox();
    core::Ref<BitmapData> pixels = text.get_pixels();
    if (!pixels) return;
    // The clone keeps the name's pixels intact when the same text object is redrawn for the
    // description. It stays in `bitmaps` until destroy.
    core::Ref<BitmapData> copy = pixels->clone();
    if (!copy) return;
    bitmaps.push_back(copy);
    Graphics::Matrix m;
    m.tx = px;
    m.ty = py;
    graphics().beginBitmapFill(copy, m, false, false);
    graphics().drawRect(px, py, text.width, text.height);
}

void AchievementPopup::update() {
    if (isDestroyed()) return;
    core::Ref<AchievementPopup> keep(this); // destroy() below drops the list's hold on us
    double now = openfl::Lib::getTimer();
    // The first frame just sets the starting time, so time spent before it does not count.
    if (timePassed < 0) {
        timePassed = now;
        return;
    }
    double elapsed = (now - timePassed) / 1000.0;
    timePassed = now;
    // A long stall (loading, a dragged window) is not counted as shown time.
    if (elapsed >= 0.5) return;

    countedTime += elapsed;
    if (countedTime < 3) {
        lerpTime = std::min(1.0, lerpTime + elapsed);
        // Runs from -130 to about 20 before scaling, passing 57.5 at the overshoot. lerpTime stops
        // at 1 after a second, so the box rests for the remaining two.
        y = (elasticOut(lerpTime) * (intendedY + 130) - 130) * lastScale;
    } else {
        // Leaves at two game heights per second: at 720 the 150 units up to -130 take about 0.1
        // seconds.
        y -= gameHeight() * 2 * elapsed * lastScale;
        if (y <= -130 * lastScale) destroy();
    }
}

void AchievementPopup::onResize() {
    double scale = stageHeight() / gameHeight();
    scaleX = scaleY = scale;
    // Rescales the current position so a resize in mid-slide does not make the box jump: from
    // scale 1 to 1.5, y goes from 20 to 30. lastScale must change last, since both divisions need
    // the old value.
    x = x * scale / lastScale;
    y = y * scale / lastScale;
    lastScale = scale;
}

void AchievementPopup::destroy() {
    if (isDestroyed()) return;
    // Leaving the popup list and the parent can release the last references, so this one keeps the
    // object alive to the end of the method.
    core::Ref<AchievementPopup> keep(this);
    auto& popups = backend::Achievements::_popups;
    // Walks backwards so that an erase does not shift entries still to be checked.
    for (int i = int(popups.size()) - 1; i >= 0; --i)
        if (popups[i].get() == this) popups.erase(i);
    if (parent()) parent()->removeChild(this);
    Stage::current().removeEventListener("resize", resizeListener_);
    removeEventListener("enterFrame", frameListener_);
    deleteClonedBitmaps();
    Sprite::destroy();
    // Called last, when the popup is already out of the list and the display tree. Moving the
    // callback out first lets go of the member's hold on it.
    if (auto done = std::move(onFinish_)) done();
}

// Disposes the text clones; the icon's bitmap comes from Paths and is not in this list.
void AchievementPopup::deleteClonedBitmaps() {
    for (auto& b : bitmaps)
        if (b) b->dispose();
    bitmaps.clear();
}

} // namespace objects
