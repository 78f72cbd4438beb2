#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/Object.hpp"
#include "flixel/graphics/frames/FlxFrame.hpp"

namespace flixel::graphics::frames {

enum class FlxFrameCollectionType : int { IMAGE, TILES, ATLAS, FONT, USER };

// The frames of one graphic, in order and by name.
class FlxFramesCollection : public core::Object {
  public:
    explicit FlxFramesCollection(core::Ref<FlxGraphic> parent,
                                 FlxFrameCollectionType type = FlxFrameCollectionType::USER);
    ~FlxFramesCollection() override;

    std::vector<core::Ref<FlxFrame>> frames;
    // Named frames by name (the first frame of a name wins).
    std::unordered_map<std::string, core::Ref<FlxFrame>> framesHash;
    core::Ref<FlxGraphic> parent;
    FlxFrameCollectionType type;
    // What the collection was built from (a path or a digest of the text), so a
    // second request for the same sheet reuses it.
    std::string sourceKey;

    int numFrames() const { return int(frames.size()); }
    core::Ref<FlxFrame> getByName(std::string_view name) const;
    core::Ref<FlxFrame> getByIndex(int index) const;
    // -1 when no frame has the name.
    int getIndexByName(std::string_view name) const;
    int getFrameIndex(const FlxFrame* frame) const;
    bool exists(std::string_view name) const { return getByName(name) != nullptr; }
    // Whether some frame's name begins with `prefix` (case-sensitive).
    bool hasFrameStartingWith(std::string_view prefix) const;

    // A trimmed (and possibly turned) frame: the stored rectangle, the untrimmed
    // size and the offset of the picture in it. A name already present is not
    // added again; the existing frame is returned.
    core::Ref<FlxFrame> addAtlasFrame(double x, double y, double w, double h, double sourceW, double sourceH,
                                      double offsetX, double offsetY, const std::string& name = "",
                                      FlxFrameAngle angle = FlxFrameAngle::ANGLE_0, bool flipX = false,
                                      bool flipY = false);
    // An untrimmed frame of a rectangle.
    core::Ref<FlxFrame> addSpriteSheetFrame(double x, double y, double w, double h, const std::string& name = "");
    // Appends a frame made elsewhere (frames of another sheet included).
    void pushFrame(const core::Ref<FlxFrame>& frame);
    // Appends every frame of `other` whose name is new here.
    void addAtlas(const FlxFramesCollection& other);

    void destroy() override;
};

} // namespace flixel::graphics::frames
