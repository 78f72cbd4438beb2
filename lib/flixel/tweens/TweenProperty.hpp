#pragma once

#include "core/Reflect.hpp"

#include <string>
#include <string_view>

namespace flixel::tweens {

// One numeric property a tween writes, resolved once when the tween starts so
// that every step is a direct setter call instead of a name lookup. The leaf
// may be an instance member (through its setter), a record key or a static.
class TweenProperty {
  public:
    // Walks a dotted path ("scale.x") from `root`. False (and traced) when the
    // path leads nowhere or the field is not a writable number.
    bool resolve(const core::Value& root, std::string_view path);
    bool resolved() const noexcept { return kind_ != Kind::None; }
    // The current value; false when it is not a number.
    bool read(double& out) const;
    // May throw core::Error from the setter (a script's property, a bad conversion).
    void write(double v) const;
    // Identity of the object owning the leaf field (for cancelTweensOf).
    const void* leafId() const noexcept { return leafId_; }
    const std::string& field() const noexcept { return field_; }
    void reset();

  private:
    enum class Kind : std::uint8_t { None, Member, Record, Other };
    Kind kind_ = Kind::None;
    // The leaf's owner; held unless it is the tween's root (roots are weak).
    core::Value holder_;
    core::Object* object_ = nullptr;
    const core::Member* member_ = nullptr;
    const void* leafId_ = nullptr;
    std::string field_;
};

// The identity tweens compare targets by: the shared payload, or the class.
const void* tweenIdentityOf(const core::Value& v) noexcept;

} // namespace flixel::tweens
