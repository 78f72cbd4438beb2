#pragma once

#include "backend/MusicBeatSubstate.hpp"
#include "backend/SaveVariables.hpp"

#include "flixel/group/FlxGroup.hpp"
#include "flixel/util/FlxColor.hpp"

#include <map>
#include <optional>
#include <string>

namespace flixel {
class FlxBasic;
class FlxSprite;
namespace math {
class FlxPoint;
}
namespace text {
class FlxText;
}
namespace addons::display::shapes {
class FlxShapeCircle;
}
} // namespace flixel
namespace objects {
class Alphabet;
class Note;
class StrumNote;
} // namespace objects
namespace shaders {
class RGBPalette;
}

namespace options {

// The note colour page: pick a lane and one of its three shader parts on the left, change the
// colour with the tools on the right (numbers, typed hex digits, copy and paste, a hue and
// saturation wheel, a brightness bar, preset colours). Edits go straight into the preference
// tables; the options hub saves them when the page closes. A gamepad drives an on-screen pointer.
class NotesSubState : public backend::MusicBeatSubstate {
  public:
    using FlxColor = flixel::util::FlxColor;
    using FlxSprite = flixel::FlxSprite;
    using ColorLanes = backend::SaveVariables::ColorLanes;

    NotesSubState();
    ~NotesSubState() override;

    void update(float elapsed) override;

    bool onModeColumn = true;
    int curSelectedMode = 0;
    int curSelectedNote = 0;
    bool onPixel = false;
    // The preference table itself (arrowRGB, or arrowRGBPixel while onPixel), never a copy.
    ColorLanes* dataArray = nullptr;
    core::Ref<FlxSprite> hexTypeLine;
    int hexTypeNum = -1;
    double hexTypeVisibleTimer = 0;
    core::Ref<FlxSprite> copyButton;
    core::Ref<FlxSprite> pasteButton;
    core::Ref<FlxSprite> colorGradient;
    core::Ref<FlxSprite> colorGradientSelector;
    core::Ref<FlxSprite> colorPalette;
    core::Ref<FlxSprite> colorWheel;
    core::Ref<flixel::addons::display::shapes::FlxShapeCircle> colorWheelSelector;
    core::Ref<objects::Alphabet> alphabetR;
    core::Ref<objects::Alphabet> alphabetG;
    core::Ref<objects::Alphabet> alphabetB;
    core::Ref<objects::Alphabet> alphabetHex;
    core::Ref<FlxSprite> modeBG;
    core::Ref<FlxSprite> notesBG;
    core::Ref<flixel::addons::display::shapes::FlxShapeCircle> controllerPointer;
    bool _lastControllerMode = false;
    core::Ref<flixel::text::FlxText> tipTxt;
    FlxColor _storedColor;
    core::Ref<FlxSprite> holdingOnObj;
    std::map<int, std::string> allowedTypeKeys;
    core::Ref<FlxSprite> skinNote;
    core::Ref<flixel::group::FlxTypedGroup<FlxSprite>> modeNotes;
    core::Ref<flixel::group::FlxTypedGroup<objects::StrumNote>> myNotes;
    core::Ref<objects::Note> bigNote;

    // The selected lane's shared palette; null when the lane has none.
    core::Ref<shaders::RGBPalette> getShader() const;
    FlxColor getShaderColor() const;
    void setShaderColor(FlxColor value);
    void updateTip();
    core::Ref<objects::Alphabet> makeColorAlphabet(double x = 0, double y = 0);

    bool pointerOverlaps(flixel::FlxBasic* target);
    double pointerX() const;
    double pointerY() const;
    core::Ref<flixel::math::FlxPoint> pointerFlxPoint() const;
    void changeSelectionMode(int change = 0);
    void changeSelectionNote(int change = 0);
    void centerHexTypeLine();

    void spawnNotes();
    void updateNotes(bool instant = false);
    void updateColors(std::optional<FlxColor> specific = std::nullopt);

  private:
    // The colour at (lane, part) of a table, or 0 when the table has no such entry.
    static FlxColor colorAt(const ColorLanes& table, int lane, int part);
    FlxColor defaultColor(int part) const;
    void pointBigNoteAtLane(int lane);
    // Puts the colour on one channel (0 r, 1 g, 2 b) of the selected lane note and the lane's palette.
    void showOnLane(int part, FlxColor color);
    void switchSkin();
    void dragColor();
    void resetColors();
    // The first pointer target that matches: buttons, notes, tools, the skin toggle, the hex text.
    void handlePointer(bool pressed);
    void typeHex(float elapsed, bool& endedThisFrame);
    void paste();
    void copy();
};

} // namespace options
