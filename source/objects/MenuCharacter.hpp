#pragma once

#include "flixel/FlxSprite.hpp"

#include "core/Value.hpp"

#include <string>

namespace objects {

// One of a story week's three animated characters. Its look comes from the menu character file
// images/menucharacters/<name>.json: the atlas, the idle and confirm prefixes, a scale, a draw
// offset and a mirroring flag.
class MenuCharacter : public flixel::FlxSprite {
  public:
    static std::string DEFAULT_CHARACTER;

    explicit MenuCharacter(double x = 0, const std::string& character = "bf");

    // The name shown; empty means no character (the sprite is hidden).
    std::string character;
    bool hasConfirmAnimation = false;

    // Switching to the current name keeps everything, a running "confirm" included. Never throws:
    // a file that is missing or unusable shows the default character instead, while `character`
    // keeps the name asked for.
    void changeCharacter(const std::string& character = "bf");

    // The parsed record of the file the name leads to (the default character's when that name has
    // no usable file); null when even the default one cannot be used.
    static core::Value readCharacterFile(const std::string& name);
    // The record has what a switch needs, with the right types.
    static bool isUsableRecord(const core::Value& record);

  private:
    void switchTo(const std::string& name);
};

} // namespace objects
