#pragma once

#include "flixel/FlxSprite.hpp"
#include "flixel/group/FlxGroup.hpp"

#include <type_traits>

namespace flixel::group {

// A group that is itself a sprite: members keep world positions, but moving,
// turning, fading, tinting or blending the group does the same to them. Its
// width and height are the members' bounding box.
//
// The box is worked out when asked (get_width, get_height, updateBounds,
// updateHitbox, the find* functions, screenCenter, the script width and
// height) and once a frame in update; add only widens the box it knows and
// remove forgets it, so neither walks the members. The width and height fields
// lag behind the members between updates, so they are closed to readers of a
// group: get_width and get_height are always current.
//
// From C++, move and fade it through its setters (set_x, setPosition,
// set_alpha ...), which pass the change on; scrollFactor and scale are copied
// to the members on add and whenever they change.
class FlxSpriteGroup : public FlxSprite {
  public:
    using Members = std::vector<core::Ref<FlxSprite>>;

    explicit FlxSpriteGroup(double x = 0, double y = 0, int maxSize = 0);
    ~FlxSpriteGroup() override;

    // The members as a plain group (kept in step with this sprite).
    core::Ref<FlxTypedGroup<FlxSprite>> group;
    Members& members() { return group->members; }
    const Members& members() const { return group->members; }
    int length() const { return group->length(); }

    // Offsets the sprite by the group's position and takes on its alpha,
    // scroll factor and cameras.
    core::Ref<FlxSprite> add(const core::Ref<FlxSprite>& sprite);
    core::Ref<FlxSprite> insert(int position, const core::Ref<FlxSprite>& sprite);
    // Gives the sprite back its position relative to the world.
    core::Ref<FlxSprite> remove(FlxSprite* sprite, bool splice = false);
    void clear();
    // A dead member of type U brought back in its slot (where the group moved it
    // while it was dead), else a new one from `factory` (default: a U made with no
    // arguments) added as add() does, at the group's offset.
    template <class U = FlxSprite, class F = std::nullptr_t>
    core::Ref<U> recycle(F factory = nullptr, bool force = false, bool revive = true) {
        core::Ref<U> reused = group->template reuseForRecycle<U>(force, revive);
        if (reused || group->poolFull()) return reused;
        core::Ref<U> made;
        if constexpr (std::is_same_v<F, std::nullptr_t>)
            made = core::make<U>();
        else
            made = factory();
        if (made) add(made);
        return made;
    }
    template <class F> void forEach(F&& fn, bool recurse = false) { group->forEach(fn, recurse); }
    template <class F> void forEachAlive(F&& fn, bool recurse = false) { group->forEachAlive(fn, recurse); }

    // Bounding box of the existing members (x, y, right, bottom); 0 when empty.
    double findMinX() const;
    double findMinY() const;
    double findMaxX() const;
    double findMaxY() const;
    // Refreshes width/height from the members.
    void updateBounds();
    // The members' own hitboxes, then the box.
    void updateHitbox() override;

    void set_x(double v) override;
    void set_y(double v) override;
    void setPosition(double nx = 0, double ny = 0) override;
    void set_width(double) override {}
    void set_height(double) override {}
    double get_width() const override;
    double get_height() const override;
    void set_angle(double v) override;
    void set_alpha(double a) override;
    void set_color(FlxColor c) override;
    void set_blend(BlendMode b) override;
    void set_visible(bool v) override;
    void setCameras(const CameraList& list) override;
    FlxObject& screenCenter(util::FlxAxes axes = util::FlxAxes::XY) override;
    bool isOnScreen(const FlxCamera* camera = nullptr) const override;
    bool overlaps(const FlxBasic* other, bool inScreenSpace = false,
                  const FlxCamera* camera = nullptr) const override;
    bool overlapsPoint(const math::FlxPoint& point, bool inScreenSpace = false,
                       const FlxCamera* camera = nullptr) const override;

    void update(float elapsed) override;
    void draw() override;
    void kill() override;
    void revive() override;
    void destroy() override;

    // With directAlpha, members get the group's alpha instead of having theirs scaled.
    bool directAlpha = false;

  protected:
    // Read through get_width / get_height: a member's new text, scale or place,
    // or a remove, is not in these until the next update.
    using FlxSprite::height;
    using FlxSprite::width;

  private:
    struct Box {
        double minX = 0, minY = 0, maxX = 0, maxY = 0;
        bool empty = true;
        void include(double x0, double y0, double x1, double y1);
    };
    // One walk over the existing members; nested groups count with their own box.
    Box walkBox() const;
    static void includeMember(Box& box, const FlxSprite& member);
    void setBox(const Box& box);
    // Takes a new member into the known box.
    void widenBox(const FlxSprite& sprite);

    void prepare(FlxSprite& sprite);
    // Copies scroll factor and scale to the members when they changed.
    void syncPoints();
    double lastScrollX_ = 1, lastScrollY_ = 1, lastScaleX_ = 1, lastScaleY_ = 1;
    // The box width and height were last set from, while adds can widen it.
    Box box_;
    bool boxKnown_ = true;
};

} // namespace flixel::group
