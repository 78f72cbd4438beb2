/*
 * Lets a group of sprites act as one sprite: setters store the group's own value and pass the
 * change on to the members of the inner typed group, position and angle as a difference, alpha as
 * a ratio. Members hold world coordinates, so joining shifts a sprite by the group's position and
 * remove shifts it back. The size getters walk the members afresh, while a cached box feeds the
 * width and height fields. Each update first copies changed scroll factor and scale down, then
 * runs the members, and refreshes the box last.
 */
#include "flixel/group/FlxSpriteGroup.hpp"

#include "flixel/FlxG.hpp"

#include "core/Reflect.hpp"

#include <algorithm>

namespace flixel::group {

FlxSpriteGroup::FlxSpriteGroup(double nx, double ny, int maxSize)
    : FlxSprite(nx, ny), group(core::make<FlxTypedGroup<FlxSprite>>(maxSize)) {
    flixelType = FlxType::SPRITEGROUP;
    width = height = 0;
}

FlxSpriteGroup::~FlxSpriteGroup() = default;

void FlxSpriteGroup::prepare(FlxSprite& s) {
    // A sprite at x 10 joining a group at x 100 lands at 110, and an alpha of 0.5 in a group at
    // 0.5 becomes 0.25. This must run once per joining, as a second run would shift and fade it
    // again.
    s.setPosition(s.x + x, s.y + y);
    s.set_alpha(s.get_alpha() * get_alpha());
    s.scrollFactor->copyFrom(*scrollFactor);
    // Without cameras of its own the group passes none on, and the sprite keeps the ones it has.
    if (hasOwnCameras()) s.setCameras(getCameras());
}

core::Ref<FlxSprite> FlxSpriteGroup::add(const core::Ref<FlxSprite>& sprite) {
    // Only a sprite that is not yet a member gets prepared; adding a member again must not offset
    // it twice. A null goes straight on to the inner group.
    const bool fresh = sprite && group->indexOf(sprite.get()) < 0;
    if (fresh) prepare(*sprite);
    core::Ref<FlxSprite> out = group->add(sprite);
    // The inner group can refuse the sprite, for instance at its maxSize, so membership is checked
    // again before the box grows.
    if (fresh && group->indexOf(sprite.get()) >= 0) widenBox(*sprite);
    return out;
}

core::Ref<FlxSprite> FlxSpriteGroup::insert(int position, const core::Ref<FlxSprite>& sprite) {
    const bool fresh = sprite && group->indexOf(sprite.get()) < 0;
    if (fresh) prepare(*sprite);
    core::Ref<FlxSprite> out = group->insert(position, sprite);
    if (fresh && group->indexOf(sprite.get()) >= 0) widenBox(*sprite);
    return out;
}

core::Ref<FlxSprite> FlxSpriteGroup::remove(FlxSprite* sprite, bool splice) {
    core::Ref<FlxSprite> out = group->remove(sprite, splice);
    if (out) {
        out->setPosition(out->x - x, out->y - y);
        // The removed sprite may have set an edge of the box, and only a new walk can tell where
        // that edge is now. Until then widenBox does nothing.
        boxKnown_ = false;
    }
    return out;
}

void FlxSpriteGroup::clear() {
    group->clear();
    // An empty box still counts as known, so the next add can widen it without a walk.
    setBox(Box{});
}

void FlxSpriteGroup::Box::include(double x0, double y0, double x1, double y1) {
    // The first rectangle replaces the zero defaults. Taking min and max with them would stretch a
    // lone member at 200 to 250 into a box from 0 to 250.
    if (empty) {
        minX = x0, minY = y0, maxX = x1, maxY = y1;
        empty = false;
        return;
    }
    minX = std::min(minX, x0);
    minY = std::min(minY, y0);
    maxX = std::max(maxX, x1);
    maxY = std::max(maxY, y1);
}

void FlxSpriteGroup::includeMember(Box& box, const FlxSprite& m) {
    if (!m.exists) return;
    // The type tag set in the constructor is what makes the cast valid. A nested group is walked
    // rather than read through its fields, which may lag, and an empty one adds nothing, not even
    // its position.
    if (m.flixelType == FlxType::SPRITEGROUP) {
        Box inner = static_cast<const FlxSpriteGroup&>(m).walkBox();
        if (!inner.empty) box.include(inner.minX, inner.minY, inner.maxX, inner.maxY);
        return;
    }
    box.include(m.x, m.y, m.x + m.width, m.y + m.height);
}

FlxSpriteGroup::Box FlxSpriteGroup::walkBox() const {
    Box box;
    for (const auto& m : members())
        if (m) includeMember(box, *m);
    return box;
}

void FlxSpriteGroup::setBox(const Box& box) {
    box_ = box;
    boxKnown_ = true;
    width = box.empty ? 0 : box.maxX - box.minX;
    height = box.empty ? 0 : box.maxY - box.minY;
}

void FlxSpriteGroup::widenBox(const FlxSprite& sprite) {
    // A forgotten box cannot be widened, as the result would cover the new sprite alone;
    // updateBounds rebuilds it. With a known box from 0 to 50, a sprite from 80 to 100 makes the
    // width 100.
    if (!boxKnown_) return;
    Box box = box_;
    includeMember(box, sprite);
    setBox(box);
}

double FlxSpriteGroup::get_width() const {
    // Being const, this leaves box_ and the width field as they were. Every call costs a full
    // walk, nested groups included.
    Box box = walkBox();
    return box.empty ? 0 : box.maxX - box.minX;
}
double FlxSpriteGroup::get_height() const {
    Box box = walkBox();
    return box.empty ? 0 : box.maxY - box.minY;
}

double FlxSpriteGroup::findMinX() const {
    return walkBox().minX;
}
double FlxSpriteGroup::findMinY() const {
    return walkBox().minY;
}
double FlxSpriteGroup::findMaxX() const {
    return walkBox().maxX;
}
double FlxSpriteGroup::findMaxY() const {
    return walkBox().maxY;
}

void FlxSpriteGroup::updateBounds() {
    setBox(walkBox());
}

void FlxSpriteGroup::updateHitbox() {
    // Members go first, since their new sizes are what the box is measured from.
    for (auto& m : members())
        if (m) m->updateHitbox();
    updateBounds();
}

void FlxSpriteGroup::set_x(double v) {
    setPosition(v, y);
}
void FlxSpriteGroup::set_y(double v) {
    setPosition(x, v);
}

void FlxSpriteGroup::setPosition(double nx, double ny) {
    // The difference must be taken before x and y are overwritten. Moving the group from 100 to
    // 130 takes a member at 110 to 140, and a nested group passes the same step on to its own
    // members.
    double dx = nx - x, dy = ny - y;
    x = nx;
    y = ny;
    // While the group does not exist, only its own position changes and the members stay put.
    if (!exists || (dx == 0 && dy == 0)) return;
    for (auto& m : members())
        if (m) m->setPosition(m->x + dx, m->y + dy);
}

void FlxSpriteGroup::set_angle(double v) {
    double d = v - angle;
    angle = v;
    if (!exists || d == 0) return;
    // Each member turns by the same step and keeps its place; positions are not rotated around the
    // group.
    for (auto& m : members())
        if (m) m->set_angle(m->angle + d);
}

void FlxSpriteGroup::set_alpha(double a) {
    a = std::clamp(a, 0.0, 1.0);
    // Read before the base setter at the end stores the new alpha, or the ratio would be lost.
    double old = get_alpha();
    if (exists && old != a) {
        // Scaling keeps each member's own alpha relative to the group's.
        double factor = old > 0 ? a / old : 0;
        for (auto& m : members()) {
            if (!m) continue;
            // Going from 0.8 to 0.4 gives a factor of 0.5, so a member at 0.6 drops to 0.3. From 0
            // there is no ratio to apply, so members take the group's alpha outright and earlier
            // differences between them are gone.
            double target = directAlpha || old == 0 ? a : m->get_alpha() * factor;
            m->set_alpha(target);
        }
    }
    FlxSprite::set_alpha(a);
}

void FlxSpriteGroup::set_color(FlxColor c) {
    FlxSprite::set_color(c);
    // The colour replaces each member's own rather than mixing with it. prepare does not pass it
    // on, so a sprite added later keeps its colour until the next call.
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
    // Centres the box, not the group's origin. On a screen 640 wide, a box 100 wide starting at 50
    // needs a shift of 270 - 50 = 220, which is added to x.
    if (util::hasX(axes)) nx += (FlxG::width - width) / 2 - box_.minX;
    if (util::hasY(axes)) ny += (FlxG::height - height) / 2 - box_.minY;
    setPosition(nx, ny);
    return *this;
}

bool FlxSpriteGroup::isOnScreen(const FlxCamera* camera) const {
    for (const auto& m : members())
        if (m && m->exists && m->visible && m->isOnScreen(camera)) return true;
    return false;
}

bool FlxSpriteGroup::overlaps(const FlxBasic* other, bool inScreenSpace, const FlxCamera* camera) const {
    // Testing member by member means that a gap between them does not count as a hit, though it
    // lies inside the bounding box.
    for (const auto& m : members())
        if (m && m->exists && m->overlaps(other, inScreenSpace, camera)) return true;
    return false;
}

bool FlxSpriteGroup::overlapsPoint(const math::FlxPoint& point, bool inScreenSpace,
                                   const FlxCamera* camera) const {
    for (const auto& m : members())
        if (m && m->exists && m->overlapsPoint(point, inScreenSpace, camera)) return true;
    return false;
}

void FlxSpriteGroup::syncPoints() {
    // The points can be changed in place without passing through a setter, so they are compared
    // with the values last copied. Copying only on a change lets a member keep a scroll factor or
    // scale set on it directly in the meantime.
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
    // Recorded before updateMotion, so that it holds the position from before this frame's motion.
    last->set(x, y);
    if (moves) updateMotion(elapsed);
    updateBounds();
}

void FlxSpriteGroup::draw() {
    // Catches changes made to the points after update, so they show in the same frame.
    syncPoints();
    group->draw();
}

void FlxSpriteGroup::kill() {
    // The inner group is an object with life flags of its own, so it is killed together with the
    // sprite; revive mirrors this.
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

// Scripts write alpha, color, blend and angle through the setters so that members follow; plain
// fields would change the group alone.
REFLECT(FlxSpriteGroup, "flixel.group.FlxSpriteGroup", FlxSprite)
    .ctor<double, double, int>(0)
    .property("members", [](FlxSpriteGroup& g) { return g.group->membersValue(); })
    .property("length", &FlxSpriteGroup::length)
    .field("group", &FlxSpriteGroup::group, core::ReadOnly)
    .field("directAlpha", &FlxSpriteGroup::directAlpha)
    .property("alpha", &FlxSprite::get_alpha, &FlxSpriteGroup::set_alpha)
    .property("color", &FlxSprite::get_color, &FlxSpriteGroup::set_color)
    .property(
        "blend", [](FlxSpriteGroup& g) { return g.blend; }, &FlxSpriteGroup::set_blend)
    .property(
        "angle", [](FlxSpriteGroup& g) { return g.angle; }, &FlxSpriteGroup::set_angle)
    .property("width",
              [](FlxSpriteGroup& g) {
                  // Brings the stored fields and the known box up to date as well, which get_width
                  // by itself does not.
                  g.updateBounds();
                  return g.get_width();
              })
    .property("height",
              [](FlxSpriteGroup& g) {
                  g.updateBounds();
                  return g.get_height();
              })
    .method("add", [](FlxSpriteGroup& g, const core::Ref<FlxSprite>& s) { return g.add(s); })
    .method("insert", [](FlxSpriteGroup& g, int i, const core::Ref<FlxSprite>& s) { return g.insert(i, s); })
    .method("remove", [](FlxSpriteGroup& g, const core::Ref<FlxSprite>& s,
                         bool splice) { return g.remove(s.get(), splice); })
    .method("clear", &FlxSpriteGroup::clear)
    .method("recycle",
            [](FlxSpriteGroup& g, const core::Value& cls, const core::Value& factory) -> core::Value {
                // A dead member (of the class, when one is given) comes back; else a new one, offset as add
                // does.
                const core::ClassInfo* want = cls.isClass() ? cls.asClass() : nullptr;
                for (const auto& m : g.members()) {
                    if (!m || m->exists) continue;
                    if (want && !want->isInstance(m.get())) continue;
                    m->revive();
                    return core::Value(m);
                }
                // A factory takes precedence over the class. With neither, an empty value is
                // returned and nothing is added.
                core::Value made = factory.isFunction() ? factory.call({})
                                   : want               ? want->construct({})
                                                        : core::Value();
                if (core::Convert<core::Ref<FlxSprite>>::fits(made))
                    if (auto sprite = core::Convert<core::Ref<FlxSprite>>::from(made)) g.add(sprite);
                return made;
            })
    .method("forEach", [](FlxSpriteGroup& g, const core::Value& fn) {
        if (!fn.isFunction()) return;
        g.forEach([&](FlxSprite* s) {
            // The callback gets a nested group as a single sprite, since recursion stays off here.
            core::Value arg{core::Ref<FlxSprite>(s)};
            fn.call(core::Args(&arg, 1));
        });
    });
