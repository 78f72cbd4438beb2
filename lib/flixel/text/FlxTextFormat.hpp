#pragma once
#include "core/Object.hpp"
#include "flixel/util/FlxColor.hpp"

namespace flixel::text {

// A snapshot of a text's look (what `defaultFormat` reads give scripts).
class FlxTextFormat : public core::Object {
  public:
    FlxTextFormat(util::FlxColor fontColor = util::FlxColor::WHITE, bool bold = false, bool italic = false,
                  util::FlxColor borderColor = util::FlxColor::TRANSPARENT, int size = 8);
    util::FlxColor fontColor;
    bool bold = false;
    bool italic = false;
    util::FlxColor borderColor;
    int size = 8;
};

} // namespace flixel::text
