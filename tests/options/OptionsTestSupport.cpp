/*
 * Looks up sounds in the global sound list by comparing their buffers with the one Paths gives for
 * a key; FlxG::sound must be set up first.
 */
#include "options/OptionsTestSupport.hpp"

#include "backend/Paths.hpp"

#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"

namespace optionstest {

int startedNow(const std::string& key) {
    const auto buffer = backend::Paths::sound(key);
    int count = 0;
    // A null buffer matches nothing. A sound at time 39 counts, one at 40 does not.
    for (const auto& s : flixel::FlxG::sound->list->members)
        if (s && buffer && s->buffer() == buffer && s->get_playing() && s->get_time() < 40) count++;
    return count;
}

flixel::sound::FlxSound* latest(const std::string& key) {
    const auto buffer = backend::Paths::sound(key);
    flixel::sound::FlxSound* out = nullptr;
    // On equal times the earlier list entry wins.
    for (const auto& s : flixel::FlxG::sound->list->members)
        if (s && buffer && s->buffer() == buffer && s->get_playing() &&
            (!out || s->get_time() < out->get_time()))
            out = s.get();
    return out;
}

} // namespace optionstest
