#pragma once

#include "flixel/tweens/FlxTween.hpp"
#include "flixel/tweens/TweenProperty.hpp"

#include <string>
#include <vector>

namespace flixel::tweens::misc {

// Tweens named numeric properties of an instance or a record.
class VarTween : public FlxTween {
  public:
    VarTween(const core::Value& object, const core::Value& values, double duration, TweenOptions options);

    bool isTweenOf(const core::Value& object, std::span<const std::string> fieldPaths) const override;

  protected:
    void onPassStart() override;
    void apply() override;
    bool targetAlive() const override;
    void releaseTargets() override;

  private:
    struct Entry {
        std::string path;
        double to = 0;
        double start = 0;
        double range = 0;
        TweenProperty property;
    };
    core::Value rootValue() const;

    // Instances are held weakly; records and classes are plain values.
    core::WeakRef<core::Object> weakRoot_;
    core::Value root_;
    bool weak_ = false;
    const void* rootId_ = nullptr;
    std::vector<Entry> entries_;
    bool resolved_ = false;
};

} // namespace flixel::tweens::misc
