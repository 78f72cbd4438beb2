/*
 * Scales the volume of a set of sounds together and pauses or resumes them as one. Membership is
 * recorded twice, in the list here and in each sound's group_ pointer; add and remove change both
 * and then make the sound recompute its volume.
 */
#include "flixel/sound/FlxSoundGroup.hpp"

#include <algorithm>

#include "core/Reflect.hpp"
#include "flixel/sound/FlxSound.hpp"

namespace flixel::sound {

FlxSoundGroup::FlxSoundGroup(double volume) : volume_(std::clamp(volume, 0.0, 1.0)) {}

// group_ is a plain pointer, so sounds that outlive the group must not keep it.
FlxSoundGroup::~FlxSoundGroup() {
    for (auto& s : sounds)
        if (s && s->group_ == this) s->group_ = nullptr;
}

bool FlxSoundGroup::add(const core::Ref<FlxSound>& sound) {
    if (!sound || std::find(sounds.begin(), sounds.end(), sound) != sounds.end()) return false;
    // Leaving the old group first keeps the sound from being scaled by one group while listed in
    // two.
    if (sound->group_ && sound->group_ != this) sound->group_->remove(sound);
    sounds.push_back(sound);
    sound->group_ = this;
    sound->updateTransform();
    return true;
}

bool FlxSoundGroup::remove(const core::Ref<FlxSound>& sound) {
    auto it = std::find(sounds.begin(), sounds.end(), sound);
    if (it == sounds.end()) return false;
    core::Ref<FlxSound> keep = sound; // the list may hold the last reference
    sounds.erase(it);
    if (keep->group_ == this) keep->group_ = nullptr;
    keep->updateTransform();
    return true;
}

void FlxSoundGroup::pause() {
    for (auto& s : sounds)
        if (s) s->pause();
}

// Also resumes a member that was paused on its own before the group was.
void FlxSoundGroup::resume() {
    for (auto& s : sounds)
        if (s) s->resume();
}

// Each sound keeps its own volume; only the product sent to its source changes.
void FlxSoundGroup::set_volume(double v) {
    volume_ = std::clamp(v, 0.0, 1.0);
    for (auto& s : sounds)
        if (s) s->updateTransform();
}

} // namespace flixel::sound

using flixel::sound::FlxSoundGroup;
REFLECT(FlxSoundGroup, "flixel.sound.FlxSoundGroup")
    .ctor<double>(0)
    .field("sounds", &FlxSoundGroup::sounds, core::ReadOnly)
    .property("volume", &FlxSoundGroup::get_volume, &FlxSoundGroup::set_volume)
    .method("add", &FlxSoundGroup::add)
    .method("remove", &FlxSoundGroup::remove)
    .method("pause", &FlxSoundGroup::pause)
    .method("resume", &FlxSoundGroup::resume);
