#pragma once

#include "core/Object.hpp"
#include "core/Value.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace backend {

// Every player preference. Fields are public and read directly; the save code, the option rows
// and the scripts also reach them by name (fieldNames() lists them in declaration order).
class SaveVariables : public core::Object {
  public:
    using ColorLanes = std::vector<std::vector<std::int32_t>>;

    SaveVariables();
    // The defaults with the fields named in `given` (a record) replaced.
    explicit SaveVariables(const core::Value& given);

    bool downScroll = false;
    bool creditsOn = true;
    bool middleScroll = false;
    bool skipCinematic = false;
    bool opponentStrums = true;
    bool showFPS = true;
    bool flashing = true;
    bool autoPause = true;
    bool antialiasing = true;
    std::string noteSkin = "Default";
    std::string splashSkin = "VELM";
    double splashAlpha = 0.6;
    bool lowQuality = false;
    bool shaders = true;
    bool cacheOnGPU = false;
    int framerate = 60;
    bool firstTime = false;
    bool camZooms = true;
    bool hideHud = false;
    int noteOffset = 0;
    ColorLanes arrowRGB;
    ColorLanes arrowRGBPixel;
    bool ghostTapping = true;
    std::string timeBarType = "Time Left";
    bool scoreZoom = true;
    bool noReset = false;
    bool showedENDDEMO = false;
    bool toskPass = false;
    double healthBarAlpha = 1.0;
    double hitsoundVolume = 0.0;
    std::string pauseMusic = "Quellory";
    bool checkForUpdates = true;
    bool comboStacking = true;
    // Text-keyed map of mixed values (float, text, bool).
    core::Value gameplaySettings;
    std::vector<int> comboOffset = {0, 0, 0, 0};
    int ratingOffset = 0;
    int sickWindow = 45;
    int goodWindow = 90;
    int badWindow = 135;
    double safeFrames = 10.0;
    bool guitarHeroSustains = false;
    bool discordRPC = true;

    // The 42 names in declaration order.
    static const std::vector<std::string>& fieldNames();
    static bool hasField(std::string_view name);
    // Null for a name that is not a field. Lists and the map come out as new Values of the data.
    core::Value getField(std::string_view name) const;
    // Converts the value to the field's type (numbers <-> bools, numbers -> text, text -> numbers,
    // a record -> the map). False, with a trace line, when the name is unknown or the value
    // cannot become the field's type; the field then keeps its value. Null is ignored.
    bool setField(std::string_view name, const core::Value& value);

    // An independent copy: no list or map is shared.
    core::Ref<SaveVariables> copy() const;

    static core::Value defaultGameplaySettings();
};

} // namespace backend
