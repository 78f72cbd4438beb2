/*
 * Lets scripts play music and sound effects and steer them later by tag. playSound stores a tagged
 * sound in the play state's modchartSounds map, and the other callbacks find it there again; an
 * untagged sound is played and then out of reach. The small lookup helpers differ in what an empty
 * or short tag means, so each callback has to use the one that fits its rule. A tracked sound
 * leaves the map when it is stopped, when it ends, or when its fade is cancelled.
 */
#include "quarvlua/SoundFunctions.hpp"

#include "quarvlua/MarvikLua.hpp"

#include "backend/Paths.hpp"
#include "states/PlayState.hpp"

#include "core/Error.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/tweens/FlxTween.hpp"
#include "lua/Lua_helper.hpp"

#include <memory>

namespace quarvlua {

namespace {

using flixel::FlxG;
using flixel::sound::FlxSound;
using llua::argAt;
using states::PlayState;

PlayState& game() {
    if (!PlayState::instance) throw core::Error(core::Error::NullObjectReference);
    return *PlayState::instance;
}

std::string text(const core::Value& v) {
    return v.isNull() ? std::string() : v.toString();
}

double number(const core::Value& v, double fallback = 0) {
    return v.isNull() ? fallback : v.toFloat(fallback);
}

// For calls that cannot do without the sound service; music() answers null instead, for callers
// that can carry on.
flixel::system::frontEnds::SoundFrontEnd& soundService() {
    if (!FlxG::sound) throw core::Error(core::Error::NullObjectReference);
    return *FlxG::sound;
}

FlxSound* music() {
    return FlxG::sound ? FlxG::sound->music.get() : nullptr;
}

// The sound stored under the tag exactly as given, or null.
FlxSound* stored(const std::string& tag) {
    // The map is searched before a type is asked for, so an unknown tag gives null. The pointer is
    // borrowed: the map entry is what keeps the sound, so code that removes the entry must not use
    // the pointer afterwards.
    const core::Value* entry = game().modchartSounds.asMap().findText(tag);
    return entry ? entry->instance<FlxSound>().get() : nullptr;
}

// Stop, pause and resume reach only tags of two or more characters.
FlxSound* storedLong(const std::string& tag) {
    return tag.size() >= 2 ? stored(tag) : nullptr;
}

// The fades and the volume take an empty tag as the music track.
FlxSound* storedOrMusic(const std::string& tag) {
    return tag.empty() ? music() : stored(tag);
}

// Fades on the music track while there is none are the script's null-object error.
FlxSound* fadeTarget(const std::string& tag) {
    if (!tag.empty()) return stored(tag);
    if (FlxSound* m = music()) return m;
    throw core::Error(core::Error::NullObjectReference);
}

// Position and pitch do nothing for an empty tag.
FlxSound* storedNonEmpty(const std::string& tag) {
    return tag.empty() ? nullptr : stored(tag);
}

// A sound that is not fading has no tween, hence the test.
void cancelFade(FlxSound& sound) {
    if (sound.fadeTween) sound.fadeTween->cancel();
}

void playSound(const std::string& key, double volume, const core::Value& tagArg) {
    flixel::system::frontEnds::SoundFrontEnd& service = soundService();
    std::string tag = text(tagArg);
    // Without a tag there is nothing to store under, so this path needs no play state and sends no
    // onSoundFinished.
    if (tag.empty()) {
        service.play(backend::Paths::sound(key), volume);
        return;
    }
    // The dots go before the tag is stored, while the other callbacks look it up exactly as given:
    // a sound played as "do.or" is stored as "door" and answers only to that.
    std::erase(tag, '.');
    PlayState& ps = game();
    // A tag stands for one sound at a time, so the earlier one is stopped before its entry is
    // overwritten below.
    if (FlxSound* older = stored(tag)) older->stop();

    // The end handler knows its own sound, so a newer one stored under the tag after a
    // soundFadeCancel is not dropped from the map by the older one's end.
    struct End {
        // Both references are weak, so the handler kept by a sound does not keep that sound or its
        // play state alive.
        core::WeakRef<PlayState> game;
        core::WeakRef<FlxSound> sound;
        std::string tag;
    };
    // Shared because the handler has to be passed to play before the sound exists. Its sound field
    // is filled in afterwards, and the handler sees it through the same object.
    auto end = std::make_shared<End>();
    end->game = core::WeakRef<PlayState>(&ps);
    end->tag = tag;
    core::Ref<FlxSound> sound = service.play(backend::Paths::sound(key), volume, false, nullptr, true, [end] {
        PlayState* owner = end->game.get();
        // A sound that ends after its play state was replaced reports nothing, so a new song's
        // scripts do not hear of the old song's sounds.
        if (!owner || owner != PlayState::instance) return;
        // Compares the stored sound with this one: if tag "a" now holds a newer sound, the entry
        // stays, yet the end of the older is still reported.
        const core::Value* entry = owner->modchartSounds.asMap().findText(end->tag);
        if (entry && entry->instanceRef().get() == end->sound.get())
            owner->modchartSounds.asMap().remove(core::Value(end->tag));
        const core::Value args[] = {core::Value(end->tag)};
        // The entry is gone before the scripts are called, so a script that plays the same tag
        // again in onSoundFinished keeps its new entry.
        owner->callOnLuas("onSoundFinished", args);
    });
    end->sound = core::WeakRef<FlxSound>(sound.get());
    ps.modchartSounds.asMap().set(core::Value(tag), core::Value(sound));
}

void addPlayFunctions(llua::State& state) {
    llua::Lua_helper::add_callback(state, "playMusic", [](core::Args a) -> core::Value {
        const core::Value& loop = argAt(a, 2);
        // Null arguments mean volume 1 and no looping.
        soundService().playMusic(backend::Paths::returnSound("music", text(argAt(a, 0))),
                                 number(argAt(a, 1), 1), loop.isNull() ? false : loop.truthy());
        return {};
    });
    llua::Lua_helper::add_callback(state, "playSound", [](core::Args a) -> core::Value {
        playSound(text(argAt(a, 0)), number(argAt(a, 1), 1), argAt(a, 2));
        return {};
    });
    llua::Lua_helper::add_callback(state, "stopSound", [](core::Args a) -> core::Value {
        const std::string tag = text(argAt(a, 0));
        // An owning Ref and not the borrowed pointer, because stop() and the removal can let go of
        // the map's hold while the sound is still in use.
        if (core::Ref<FlxSound> sound{storedLong(tag)}) {
            sound->stop();
            game().modchartSounds.asMap().remove(core::Value(tag));
        }
        return {};
    });
    llua::Lua_helper::add_callback(state, "pauseSound", [](core::Args a) -> core::Value {
        // The entry stays in the map, so resumeSound can find the sound again under the same tag.
        if (FlxSound* sound = storedLong(text(argAt(a, 0)))) sound->pause();
        return {};
    });
    llua::Lua_helper::add_callback(state, "resumeSound", [](core::Args a) -> core::Value {
        if (FlxSound* sound = storedLong(text(argAt(a, 0)))) sound->play();
        return {};
    });
}

void addFadeFunctions(llua::State& state) {
    llua::Lua_helper::add_callback(state, "soundFadeIn", [](core::Args a) -> core::Value {
        // With only a duration given, the fade runs from 0 to 1. An unknown tag is ignored, while
        // an empty one without music raises an error in fadeTarget.
        if (FlxSound* sound = fadeTarget(text(argAt(a, 0))))
            sound->fadeIn(number(argAt(a, 1)), number(argAt(a, 2), 0), number(argAt(a, 3), 1));
        return {};
    });
    llua::Lua_helper::add_callback(state, "soundFadeOut", [](core::Args a) -> core::Value {
        if (FlxSound* sound = fadeTarget(text(argAt(a, 0))))
            sound->fadeOut(number(argAt(a, 1)), number(argAt(a, 2), 0));
        return {};
    });
    llua::Lua_helper::add_callback(state, "soundFadeCancel", [](core::Args a) -> core::Value {
        const std::string tag = text(argAt(a, 0));
        FlxSound* sound = fadeTarget(tag);
        // A sound that is not fading stays tracked; only a fade that was really cancelled goes on
        // to the removal below.
        if (!sound || !sound->fadeTween) return {};
        cancelFade(*sound);
        // Untracked from here on; its end still reports.
        if (!tag.empty()) game().modchartSounds.asMap().remove(core::Value(tag));
        return {};
    });
}

void addPropertyFunctions(llua::State& state) {
    llua::Lua_helper::add_callback(state, "getSoundVolume", [](core::Args a) -> core::Value {
        FlxSound* sound = storedOrMusic(text(argAt(a, 0)));
        // An unknown tag also gives 0, so a script cannot tell it from a muted sound.
        return sound ? sound->get_volume() : 0.0;
    });
    llua::Lua_helper::add_callback(state, "setSoundVolume", [](core::Args a) -> core::Value {
        if (FlxSound* sound = storedOrMusic(text(argAt(a, 0)))) sound->set_volume(number(argAt(a, 1)));
        return {};
    });
    llua::Lua_helper::add_callback(state, "getSoundTime", [](core::Args a) -> core::Value {
        FlxSound* sound = storedNonEmpty(text(argAt(a, 0)));
        return sound ? sound->get_time() : 0.0;
    });
    llua::Lua_helper::add_callback(state, "setSoundTime", [](core::Args a) -> core::Value {
        FlxSound* sound = storedNonEmpty(text(argAt(a, 0)));
        if (!sound) return {};
        // Noted before the pause, which would change the answer. The position is set while the
        // sound is paused, and play() follows only if it was running, so a paused sound stays
        // paused at its new position.
        const bool wasPlaying = sound->get_playing();
        sound->pause();
        sound->set_time(number(argAt(a, 1)));
        if (wasPlaying) sound->play();
        return {};
    });
    llua::Lua_helper::add_callback(state, "getSoundPitch", [](core::Args a) -> core::Value {
        FlxSound* sound = storedNonEmpty(text(argAt(a, 0)));
        return sound ? sound->get_pitch() : 0.0;
    });
    llua::Lua_helper::add_callback(state, "setSoundPitch", [](core::Args a) -> core::Value {
        FlxSound* sound = storedNonEmpty(text(argAt(a, 0)));
        if (!sound) return {};
        const bool pauseFirst = argAt(a, 2).isNull() ? false : argAt(a, 2).truthy();
        // Without pauseFirst this is false even for a running sound: the pitch then changes in
        // place, and the play() below is not called.
        const bool wasPlaying = pauseFirst && sound->get_playing();
        if (pauseFirst) sound->pause();
        sound->set_pitch(number(argAt(a, 1)));
        if (wasPlaying) sound->play();
        return {};
    });
}

} // namespace

// Does nothing for a script that has no Lua state.
void SoundFunctions::implement(MarvikLua& funk) {
    if (!funk.lua) return;
    addPlayFunctions(*funk.lua);
    addFadeFunctions(*funk.lua);
    addPropertyFunctions(*funk.lua);
}

} // namespace quarvlua
