#include "flixel/group/FlxSpriteGroup.hpp"

#include "flixel/FlxG.hpp"

#include "core/Reflect.hpp"

#include <algorithm>
#include <limits>

namespace flixel::group {

FlxSpriteGroup::FlxSpriteGroup(double nx, double ny, int maxSize)
    : FlxSprite(nx, ny), group(core::make<FlxTypedGroup<FlxSprite>>(maxSize)) {
    width = height = 0;
}

FlxSpriteGroup::~FlxSpriteGroup() = default;

void FlxSpriteGroup::prepare(FlxSprite& s) {
    s.setPosition(s.x + x, s.y + y);
    s.set_alpha(s.get_alpha() * get_alpha());
    s.scrollFactor->copyFrom(*scrollFactor);
    if (hasOwnCameras()) s.setCameras(getCameras());
}

core::Ref<FlxSprite> FlxSpriteGroup::add(const core::Ref<FlxSprite>& sprite) {
    if (sprite && group->indexOf(sprite.get()) < 0) prepare(*sprite);
    core::Ref<FlxSprite> out = group->add(sprite);
    updateBounds();
    return out;
}

core::Ref<FlxSprite> FlxSpriteGroup::insert(int position, const core::Ref<FlxSprite>& sprite) {
    if (sprite && group->indexOf(sprite.get()) < 0) prepare(*sprite);
    core::Ref<FlxSprite> out = group->insert(position, sprite);
    updateBounds();
    return out;
}

core::Ref<FlxSprite> FlxSpriteGroup::remove(FlxSprite* sprite, bool splice) {
    core::Ref<FlxSprite> out = group->remove(sprite, splice);
    if (out) out->setPosition(out->x - x, out->y - y);
    updateBounds();
    return out;
}

void FlxSpriteGroup::clear() {
    group->clear();
    updateBounds();
}

namespace {
template <class F> double extreme(const FlxSpriteGroup::Members& members, F value, bool wantMax) {
    double best = wantMax ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    bool any = false;
    for (const auto& m : members) {
        if (!m || !m->exists) continue;
        double v = value(*m);
        best = wantMax ? std::max(best, v) : std::min(best, v);
        any = true;
    }
    return any ? best : 0;
}
// Nested groups answer with their own box.
double minX(const FlxSprite& s) {
    auto* g = dynamic_cast<const FlxSpriteGroup*>(&s);
    return g ? g->findMinX() : s.x;
}
double minY(const FlxSprite& s) {
    auto* g = dynamic_cast<const FlxSpriteGroup*>(&s);
    return g ? g->findMinY() : s.y;
}
double maxX(const FlxSprite& s) {
    auto* g = dynamic_cast<const FlxSpriteGroup*>(&s);
    return g ? g->findMaxX() : s.x + s.width;
}
double maxY(const FlxSprite& s) {
    auto* g = dynamic_cast<const FlxSpriteGroup*>(&s);
    return g ? g->findMaxY() : s.y + s.height;
}
} // namespace

double FlxSpriteGroup::findMinX() const { return extreme(members(), minX, false); }
double FlxSpriteGroup::findMinY() const { return extreme(members(), minY, false); }
double FlxSpriteGroup::findMaxX() const { return extreme(members(), maxX, true); }
double FlxSpriteGroup::findMaxY() const { return extreme(members(), maxY, true); }

void FlxSpriteGroup::updateBounds() {
    width = findMaxX() - findMinX();
    height = findMaxY() - findMinY();
}

void FlxSpriteGroup::set_x(double v) { setPosition(v, y); }
void FlxSpriteGroup::set_y(double v) { setPosition(x, v); }

void FlxSpriteGroup::setPosition(double nx, double ny) {
    double dx = nx - x, dy = ny - y;
    x = nx;
    y = ny;
    if (!exists || (dx == 0 && dy == 0)) return;
    for (auto& m : members())
        if (m) m->setPosition(m->x + dx, m->y + dy);
}

void FlxSpriteGroup::set_angle(double v) {
    double d = v - angle;
    angle = v;
    if (!exists || d == 0) return;
    for (auto& m : members())
        if (m) m->set_angle(m->angle + d);
}

void FlxSpriteGroup::set_alpha(double a) {
    a = std::clamp(a, 0.0, 1.0);
    double old = get_alpha();
    if (exists && old != a) {
        // Scaling keeps each member's own alpha relative to the group's.
        double factor = old > 0 ? a / old : 0;
        for (auto& m : members()) {
            if (!m) continue;
            double target = directAlpha || old == 0 ? a : m->get_alpha() * factor;
            m->set_alpha(target);
        }
    }
    FlxSprite::set_alpha(a);
}

void FlxSpriteGroup::set_color(FlxColor c) {
    FlxSprite::set_color(c);
    for (auto& m : members())
        if (m) m->set_color(c);
}

void FlxSpriteGroup::set_blend(BlendMode b) {
    blend = b;
    for (auto& m : members())
        if (m) m->set_blend(b);
}

void FlxSpriteGroup::set_visible(bool v) {
    visible = v;
    if (!exists) return;
    for (auto& m : members())
        if (m) m->set_visible(v);
}

void FlxSpriteGroup::setCameras(const CameraList& list) {
    FlxSprite::setCameras(list);
    for (auto& m : members())
        if (m) m->setCameras(list);
}

FlxObject& FlxSpriteGroup::screenCenter(util::FlxAxes axes) {
    updateBounds();
    double nx = x, ny = y;
    if (util::hasX(axes)) nx += (FlxG::width - width) / 2 - findMinX();
    if (util::hasY(axes)) ny += (FlxG::height - height) / 2 - findMinY();
    setPosition(nx, ny);
    return *this;
}

bool FlxSpriteGroup::isOnScreen(const FlxCamera* camera) const {
    for (const auto& m : members())
        if (m && m->exists && m->visible && m->isOnScreen(camera)) return true;
    return false;
}

bool FlxSpriteGroup::overlaps(const FlxBasic* other, bool inScreenSpace, const FlxCamera* camera) const {
    for (const auto& m : members())
        if (m && m->exists && m->overlaps(other, inScreenSpace, camera)) return true;
    return false;
}

bool FlxSpriteGroup::overlapsPoint(const math::FlxPoint& point, bool inScreenSpace, const FlxCamera* camera) const {
    for (const auto& m : members())
        if (m && m->exists && m->overlapsPoint(point, inScreenSpace, camera)) return true;
    return false;
}

void FlxSpriteGroup::syncPoints() {
    if (scrollFactor->x != lastScrollX_ || scrollFactor->y != lastScrollY_) {
        lastScrollX_ = scrollFactor->x;
        lastScrollY_ = scrollFactor->y;
        for (auto& m : members())
            if (m) m->scrollFactor->copyFrom(*scrollFactor);
    }
    if (scale->x != lastScaleX_ || scale->y != lastScaleY_) {
        lastScaleX_ = scale->x;
        lastScaleY_ = scale->y;
        for (auto& m : members())
            if (m) m->scale->copyFrom(*scale);
    }
}

void FlxSpriteGroup::update(float elapsed) {
    syncPoints();
    group->update(elapsed);
    last->set(x, y);
    if (moves) updateMotion(elapsed);
    updateBounds();
}

void FlxSpriteGroup::draw() {
    syncPoints();
    group->draw();
}

void FlxSpriteGroup::kill() {
    group->kill();
    FlxBasic::kill();
}

void FlxSpriteGroup::revive() {
    group->revive();
    FlxBasic::revive();
}

void FlxSpriteGroup::destroy() {
    if (group) group->destroy();
    FlxSprite::destroy();
}

} // namespace flixel::group

using flixel::FlxSprite;
using flixel::group::FlxSpriteGroup;

REFLECT(FlxSpriteGroup, "flixel.group.FlxSpriteGroup", FlxSprite)
    .ctor<double, double, int>(0)
    .property("members", [](FlxSpriteGroup& g) { return g.group->membersValue(); })
    .property("length", &FlxSpriteGroup::length)
    .field("group", &FlxSpriteGroup::group, core::ReadOnly)
    .field("directAlpha", &FlxSpriteGroup::directAlpha)
    .property("alpha", &FlxSprite::get_alpha, &FlxSpriteGroup::set_alpha)
    .property("color", &FlxSprite::get_color, &FlxSpriteGroup::set_color)
    .property("blend", [](FlxSpriteGroup& g) { return g.blend; }, &FlxSpriteGroup::set_blend)
    .property("angle", [](FlxSpriteGroup& g) { return g.angle; }, &FlxSpriteGroup::set_angle)
    .property("width", [](FlxSpriteGroup& g) { return g.findMaxX() - g.findMinX(); })
    .property("height", [](FlxSpriteGroup& g) { return g.findMaxY() - g.findMinY(); })
    .method("add", [](FlxSpriteGroup& g, const core::Ref<FlxSprite>& s) { return g.add(s); })
    .method("insert", [](FlxSpriteGroup& g, int i, const core::Ref<FlxSprite>& s) { return g.insert(i, s); })
    .method("remove", [](FlxSpriteGroup& g, const core::Ref<FlxSprite>& s, bool splice) { return g.remove(s.get(), splice); })
    .method("clear", &FlxSpriteGroup::clear)
    .method("forEach", [](FlxSpriteGroup& g, const core::Value& fn) {
        if (!fn.isFunction()) return;
        g.forEach([&](FlxSprite* s) {
            core::Value arg{core::Ref<FlxSprite>(s)};
            fn.call(core::Args(&arg, 1));
        });
    });
