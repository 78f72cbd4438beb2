#pragma once

#include "flixel/group/FlxSpriteGroup.hpp"

#include <string>

namespace flixel::addons::ui {

// A group of widgets placed relative to it: one tab's content in a tab menu,
// filed under the tab whose name is its `name`.
class FlxUI : public group::FlxSpriteGroup {
  public:
    explicit FlxUI(core::Object* parent = nullptr);
    ~FlxUI() override;

    std::string name;
    // The menu (or other owner) it belongs to; not kept alive by the group.
    core::Object* get_parent() const { return parent_.get(); }
    void set_parent(core::Object* parent) { parent_ = parent; }

  private:
    core::WeakRef<core::Object> parent_;
};

} // namespace flixel::addons::ui
