#pragma once

#include "core/Value.hpp"
#include "flixel/tweens/FlxEase.hpp"
#include "platform/graphics/BlendMode.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace flixel {
class FlxBasic;
class FlxCamera;
class FlxSprite;
namespace group {
class FlxSpriteGroup;
}
namespace text {
class FlxText;
}
} // namespace flixel

namespace quarvlua {

// How scripts reach the running song by name: object lookup along dotted paths with index steps,
// the name tables for eases, tween types, blend modes and cameras, and the tag and mod-setting
// helpers the host functions share. Everything reads PlayState.instance at the call and keeps
// nothing; without a play state the lookups raise the null-object error.
class LuaUtils {
  public:
    // ---- lookup
    // The game-over screen while the player is dead, else the play state.
    static core::Value getTargetInstance();
    // "game" / "instance" / "this", a tagged sprite (texts too when asked) or sprite variable,
    // else the target instance's member (or variable) of that name.
    static core::Value getObjectDirectly(const std::string& name, bool includeTexts = true,
                                         bool mapsAllowed = false);
    // The first segment through getObjectDirectly, then each further one (the last one only when
    // !stopBeforeLast) through getVarInArray.
    static core::Value getPropertyLoop(const std::vector<std::string>& segments, bool includeTexts = true,
                                       bool stopBeforeLast = true, bool mapsAllowed = false);
    // One segment, with index steps ("notes[3]", "grid[1][0]"); a `variables` entry of the name
    // comes before the holder's member.
    static core::Value getVarInArray(const core::Value& holder, std::string_view name,
                                     bool mapsAllowed = false);
    // Writes one segment; gives the value, or for an indexed name the container of the last step.
    // Throws the script error for an index that would grow `array` past what scripts may make.
    static void refuseHugeIndex(const core::Value& array, long long index);
    static core::Value setVarInArray(const core::Value& holder, std::string_view name,
                                     const core::Value& value, bool mapsAllowed = false);
    // Plain dotted member paths: no index steps, no `variables`.
    static core::Value getGroupStuff(const core::Value& holder, const std::string& path,
                                     bool mapsAllowed = false);
    static void setGroupStuff(const core::Value& holder, const std::string& path, const core::Value& value,
                              bool mapsAllowed = false);
    // The character group drawn first (one missing from the display list counts as first).
    static core::Ref<flixel::group::FlxSpriteGroup> getLowestCharacterGroup();
    // A value with `exists` and `keyValueIterator` members.
    static bool isMap(const core::Value& value);
    static bool isOfTypes(const core::Value& value, const core::Value& types);
    static std::string typeToString(int type);
    static core::Ref<flixel::text::FlxText> getTextObject(const std::string& name);
    // The object a host function's object argument names: the first segment directly, a longer
    // path walked to its last segment.
    static core::Value getObjectByPath(const std::string& path, bool includeTexts = true);
    // Puts an object just behind the characters: in front of the first-drawn character group, or
    // of the game-over screen's player while dead. One whose anchor is not in the display list
    // goes last.
    static void insertBehindCharacters(const core::Ref<flixel::FlxBasic>& object);

    // ---- name tables
    static flixel::tweens::EaseFunction getTweenEaseByString(const std::string& ease = "");
    static int getTweenTypeByString(const std::string& type = "");
    static platform::BlendMode blendModeFromString(const std::string& blend);
    static core::Ref<flixel::FlxCamera> cameraFromString(const std::string& cam);

    // ---- sprites, tags, tweens
    // A Sparrow (default) or packer ("pac", "packer", "packeratlas") sheet.
    static void loadFrames(const core::Ref<flixel::FlxSprite>& sprite, const std::string& image,
                           const std::string& spriteType);
    static bool addAnimByIndices(const std::string& obj, const std::string& name, const std::string& prefix,
                                 const core::Value& indices = {}, double framerate = 24, bool loop = false);
    // Cancels the tag's tween, then names the object to tween.
    static core::Value tweenPrepare(const std::string& tag, const std::string& vars);
    // A tween options record from a script's table: type, ease, delays and callbacks.
    static core::Value getLuaTween(const core::Value& options);
    static void cancelTween(const std::string& tag);
    static void cancelTimer(const std::string& tag);
    static void resetSpriteTag(const std::string& tag);
    static void resetTextTag(const std::string& tag);

    // ---- mod settings
    // The saved value, else the default from mods/<folder>/data/settings.json (filling the save's
    // modSettings in memory); null, with a red line on screen, when neither has it.
    static core::Value getModSetting(const std::string& saveTag, const std::string& modName);

    // Leading blanks, a sign and leading digits; 0 when there are none.
    static int lenientInt(std::string_view text);
};

} // namespace quarvlua
