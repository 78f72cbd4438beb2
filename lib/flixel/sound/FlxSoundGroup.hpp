#pragma once
#include <vector>

#include "core/Object.hpp"

namespace flixel::sound {

class FlxSound;

// Sounds that share a volume (music and effects each have one).
class FlxSoundGroup : public core::Object {
  public:
    explicit FlxSoundGroup(double volume = 1.0);
    ~FlxSoundGroup() override;

    std::vector<core::Ref<FlxSound>> sounds;

    // Moves the sound here from any group it was in; false when already here.
    bool add(const core::Ref<FlxSound>& sound);
    bool remove(const core::Ref<FlxSound>& sound);
    void pause();
    void resume();

    double get_volume() const { return volume_; }
    void set_volume(double v);

  private:
    double volume_ = 1.0;
};

} // namespace flixel::sound
