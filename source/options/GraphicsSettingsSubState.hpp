#pragma once

#include "options/BaseOptionsMenu.hpp"

namespace objects {
class Character;
}

namespace options {

// The "Graphics" page: low quality, anti-aliasing (with a dancing preview while that row is
// picked), shaders, GPU caching and the frame rate, the last two applied at once.
class GraphicsSettingsSubState : public BaseOptionsMenu {
  public:
    GraphicsSettingsSubState();
    ~GraphicsSettingsSubState() override;

    int antialiasingOption = 1;
    core::Ref<objects::Character> boyfriend;

    void changeSelection(int change = 0) override;
    void onChangeAntiAliasing();
    void onChangeFramerate();
};

} // namespace options
