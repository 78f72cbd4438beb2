#pragma once

#include "flixel/FlxSprite.hpp"
#include "shaders/RGBShaderReference.hpp"

#include <optional>
#include <string>

namespace objects {

// One receptor arrow of a strum line: it shows "static", "pressed" or "confirm", wears its
// lane's tint except while static, and tells the notes of its lane where and which way to go.
class StrumNote : public flixel::FlxSprite {
  public:
    StrumNote(double x, double y, int lane, int player);

    core::Ref<shaders::RGBShaderReference> rgbShader;
    // Seconds until the receptor goes back to "static" by itself; 0 or less: none pending.
    double resetAnim = 0;
    int noteData = 0;
    double direction = 90;
    bool downScroll = false;
    bool sustainReduce = true;
    int player = 0;
    bool useRGBShader = true;

    const std::string& get_texture() const { return texture_ ? *texture_ : empty_; }
    const std::optional<std::string>& textureValue() const { return texture_; }
    // A different skin reloads the art.
    std::string set_texture(const std::string& value);

    void playAnim(const std::string& anim, bool force = false);
    void reloadNote();
    void postAddedToGroup();
    void update(float elapsed) override;

  private:
    std::optional<std::string> texture_;
    inline static const std::string empty_;
};

} // namespace objects
