#pragma once

#include "flixel/group/FlxSpriteGroup.hpp"
#include "flixel/util/FlxColor.hpp"

#include "core/Value.hpp"

#include <string>

namespace flixel::text {
class FlxText;
}

namespace states {

// One row of the mods menu: what the menu shows of a mod folder (its pack.json, icon sheet and
// settings list), read once when the row is built.
class ModItem : public flixel::group::FlxSpriteGroup {
  public:
    static constexpr int kIconFrame = 150; // icon sheets are grids of 150x150 frames

    explicit ModItem(const std::string& folder);
    ~ModItem() override;

    core::Ref<flixel::FlxSprite> selectBg;
    core::Ref<flixel::FlxSprite> icon;
    core::Ref<flixel::text::FlxText> text;
    int totalFrames = 0;
    std::string name = "Unknown Mod";
    std::string desc = "No description provided.";
    int iconFps = 10;
    flixel::util::FlxColor bgColor{0xFF665AFFu};
    core::Value pack;
    std::string folder = "unknownMod";
    bool mustRestart = false;
    // The parsed data/settings.json; null when the mod has none or it could not be read.
    core::Value settings;

    // Whether the settings list has at least one entry.
    bool hasSettings() const;

  private:
    void readSettings();
    void readPack();
};

} // namespace states
