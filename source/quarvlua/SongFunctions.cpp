/*
 * Gives scripts control over the running song by registering callbacks in three groups: score and
 * health, song flow, and characters and cameras. Most callbacks fetch the current PlayState
 * through game() at the moment of the call, so they follow a change of state and raise a
 * null-object error when no song is running. Arguments pass through text, number, whole and flag,
 * which settle what a null argument means. Longer actions such as loadSong, exitSong and
 * startDialogue are free functions, and their callbacks only unpack the arguments.
 */
#include "quarvlua/SongFunctions.hpp"

#include "quarvlua/LuaUtils.hpp"
#include "quarvlua/MarvikLua.hpp"

#include "backend/Conductor.hpp"
#include "backend/CoolUtil.hpp"
#include "backend/CustomFadeTransition.hpp"
#include "backend/DiscordClient.hpp"
#include "backend/Highscore.hpp"
#include "backend/Mods.hpp"
#include "backend/MusicBeatState.hpp"
#include "backend/Paths.hpp"
#include "backend/Song.hpp"
#include "cutscenes/DialogueBoxQuarv.hpp"
#include "objects/Character.hpp"
#include "states/FreeplayState.hpp"
#include "states/LoadingState.hpp"
#include "states/PlayState.hpp"
#include "states/StoryMenuState.hpp"
#include "substates/PauseSubState.hpp"

#include "core/Error.hpp"
#include "core/Saturate.hpp"
#include "core/StringTools.hpp"
#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/addons/transition/FlxTransitionableState.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/util/FlxColor.hpp"
#include "lua/Lua_helper.hpp"

#include <cmath>

namespace quarvlua {

namespace {

using flixel::FlxG;
using llua::argAt;
using states::PlayState;

// As unsigned numbers these colours exceed the int32 range, so the cast keeps the bits and the
// value turns negative: 0xFFFF0000 becomes -65536.
constexpr std::int32_t red = static_cast<std::int32_t>(0xFFFF0000u);
constexpr std::int32_t green = static_cast<std::int32_t>(0xFF008000u);

// Turns a missing play state into an error before anything is dereferenced. The reference is meant
// for the current call only; the registered callbacks ask again each time and do not store it.
PlayState& game() {
    if (!PlayState::instance) throw core::Error(core::Error::NullObjectReference);
    return *PlayState::instance;
}

// Null becomes an empty string here, so callers test for empty and not for null.
std::string text(const core::Value& v) {
    return v.isNull() ? std::string() : v.toString();
}

// The fallback serves twice: directly for null, and as the argument of toFloat for other values.
double number(const core::Value& v, double fallback = 0) {
    return v.isNull() ? fallback : v.toFloat(fallback);
}

// Score amounts are whole: a fraction is dropped.
int whole(const core::Value& v) {
    // NaN and infinities have no whole value and become 0. Finite values beyond the int range stop
    // at its ends: 3000000000 gives 2147483647.
    const double n = number(v);
    return std::isfinite(n) ? core::saturatingCast<int>(n) : 0;
}

// Null takes the fallback, so an option can default to true and still be switched off by an
// explicit false.
bool flag(const core::Value& v, bool fallback = false) {
    return v.isNull() ? fallback : v.truthy();
}

std::string lower(const core::Value& v) {
    return core::StringTools::toLowerCase(text(v));
}

// The group a position tag names: the opponent's, the girlfriend's, else the player's.
flixel::group::FlxSpriteGroup* characterGroup(const core::Value& tag) {
    PlayState& ps = game();
    // The player's group is the starting choice and the tags only replace it, so an unknown or
    // empty tag also means the player. The tag is lower-cased first: "GF" and "gf" are the same.
    const std::string name = lower(tag);
    flixel::group::FlxSpriteGroup* group = ps.boyfriendGroup.get();
    if (name == "dad" || name == "opponent") group = ps.dadGroup.get();
    if (name == "gf" || name == "girlfriend") group = ps.gfGroup.get();
    // Callers use the result without a test, so a missing group has to end here.
    if (!group) throw core::Error(core::Error::NullObjectReference);
    return group;
}

// Colour texts as content authors write them; white when nothing parses.
flixel::util::FlxColor colorOf(const core::Value& value) {
    return flixel::util::FlxColor(backend::CoolUtil::colorFromString(text(value)));
}

// An unresolved camera is an error, so callers can chain directly on the result. The local Ref
// ends on return: the reference relies on another owner holding the camera.
flixel::FlxCamera& cameraNamed(const core::Value& name) {
    core::Ref<flixel::FlxCamera> cam = LuaUtils::cameraFromString(text(name));
    if (!cam) throw core::Error(core::Error::NullObjectReference);
    return *cam;
}

void stopMainCameraFollow() {
    if (FlxG::camera) FlxG::camera->set_followLerp(0);
}

void addScoreFunctions(llua::State& state) {
    using Counter = int PlayState::*;
    // The outer lambdas borrow state only while registering. The callback itself captures the
    // member pointer by value, so it stays valid after addScoreFunctions has returned.
    auto adder = [&state](const char* name, Counter counter) {
        llua::Lua_helper::add_callback(state, name, [counter](core::Args a) -> core::Value {
            PlayState& ps = game();
            // The sum is formed as a double because an int sum could overflow. With a score of
            // 2147483647, adding 1 gives 2147483648 as a double, and the cast brings it back to
            // 2147483647.
            ps.*counter = core::saturatingCast<int>(double(ps.*counter) + whole(argAt(a, 0)));
            // Called after the counter is written, so the recalculation works with the new value.
            ps.RecalculateRating(false);
            return {};
        });
    };
    auto setter = [&state](const char* name, Counter counter) {
        llua::Lua_helper::add_callback(state, name, [counter](core::Args a) -> core::Value {
            PlayState& ps = game();
            // Replaces the counter instead of adding to it; a null argument therefore sets it to
            // 0.
            ps.*counter = whole(argAt(a, 0));
            ps.RecalculateRating(false);
            return {};
        });
    };
    auto getter = [&state](const char* name, Counter counter) {
        llua::Lua_helper::add_callback(state, name,
                                       [counter](core::Args) -> core::Value { return game().*counter; });
    };
    adder("addScore", &PlayState::songScore);
    adder("addMisses", &PlayState::songMisses);
    adder("addHits", &PlayState::songHits);
    setter("setScore", &PlayState::songScore);
    setter("setMisses", &PlayState::songMisses);
    setter("setHits", &PlayState::songHits);
    getter("getScore", &PlayState::songScore);
    getter("getMisses", &PlayState::songMisses);
    getter("getHits", &PlayState::songHits);

    llua::Lua_helper::add_callback(state, "setHealth", [](core::Args a) -> core::Value {
        game().set_health(number(argAt(a, 0)));
        return {};
    });
    llua::Lua_helper::add_callback(state, "addHealth", [](core::Args a) -> core::Value {
        PlayState& ps = game();
        // Goes through get_health and set_health, so any rule in the setter applies to additions
        // as it does to setHealth. A negative amount lowers the health.
        ps.set_health(ps.get_health() + number(argAt(a, 0)));
        return {};
    });
    llua::Lua_helper::add_callback(state, "getHealth",
                                   [](core::Args) -> core::Value { return game().get_health(); });

    // Only the fields: the score text and the scripts' rating variables follow at the next
    // recomputation.
    llua::Lua_helper::add_callback(state, "setRatingPercent", [](core::Args a) -> core::Value {
        game().ratingPercent = number(argAt(a, 0));
        return {};
    });
    llua::Lua_helper::add_callback(state, "setRatingName", [](core::Args a) -> core::Value {
        game().ratingName = text(argAt(a, 0));
        return {};
    });
    llua::Lua_helper::add_callback(state, "setRatingFC", [](core::Args a) -> core::Value {
        game().ratingFC = text(argAt(a, 0));
        return {};
    });
}

// Replaces the song and switches to a new PlayState. An empty name means the current song, and a
// null difficulty or -1 means the current difficulty, so calling it without either loads the
// present song again.
void loadSong(const core::Value& nameArg, const core::Value& difficultyArg) {
    PlayState& ps = game();
    std::string name = text(nameArg);
    // Has to be read before SONG is replaced below.
    if (name.empty()) name = PlayState::SONG.song().value_or("");
    int difficulty = difficultyArg.isNull() ? -1 : whole(difficultyArg);
    if (difficulty == -1) difficulty = PlayState::storyDifficulty;

    // The key carries the difficulty while name stays plain; loadFromJson needs both.
    // storyDifficulty is written only after the load, so an exception from the load leaves it
    // unchanged.
    const std::string key = backend::Highscore::formatSong(name, difficulty);
    PlayState::SONG = backend::Song::loadFromJson(key, name);
    PlayState::storyDifficulty = difficulty;
    // Set before the switch is requested, on the play state that is being left.
    ps.persistentUpdate = false;
    backend::MusicBeatState::switchState(states::LoadingState::getNextState(core::make<PlayState>(), false));

    // The old song's tracks are paused and muted here, after the switch has been requested. Either
    // can be absent, so each has its own test.
    if (flixel::sound::FlxSound* music = FlxG::sound ? FlxG::sound->music.get() : nullptr) {
        music->pause();
        music->set_volume(0);
    }
    if (ps.vocals) {
        ps.vocals->pause();
        ps.vocals->set_volume(0);
    }
    stopMainCameraFollow();
}

// Leaves the song for the story menu or the freeplay list, depending on isStoryMode. The play
// state is fetched first, so without one the call fails before any static flag has changed.
void exitSong(bool skipTransition) {
    using flixel::addons::transition::FlxTransitionableState;
    PlayState& ps = game();
    // Sets the flags but does not clear them: a false argument leaves a skip that was requested
    // earlier in force.
    if (skipTransition) {
        FlxTransitionableState::skipNextTransIn = true;
        FlxTransitionableState::skipNextTransOut = true;
    }
    PlayState::cancelMusicFadeTween();
    // Reads the flag and not the argument, so an earlier skip request counts too. With a skip
    // there is no camera to fade on; otherwise the fade uses camOther. It has to be settled before
    // switchState.
    backend::CustomFadeTransition::nextCamera =
        FlxTransitionableState::skipNextTransIn ? core::Ref<flixel::FlxCamera>() : ps.camOther;
    if (PlayState::isStoryMode)
        backend::MusicBeatState::switchState(core::make<states::StoryMenuState>());
    else
        backend::MusicBeatState::switchState(core::make<states::FreeplayState>());
    backend::DiscordClient::resetClientID();
    if (FlxG::sound) FlxG::sound->playMusic(backend::Paths::music("jumblyMenu"));
    // These are static and would otherwise carry over into the next song.
    PlayState::changedDifficulty = false;
    PlayState::chartingMode = false;
    ps.transitioning = true;
    stopMainCameraFollow();
    backend::Mods::loadTopMod();
}

// Countdown when the dialogue would have led into the song, the end when it would have closed it.
void carryOn(PlayState& ps) {
    if (ps.endingSong)
        ps.endSong();
    else
        ps.startCountdown();
}

bool startDialogue(const core::Value& fileArg, const core::Value& musicArg) {
    using backend::Paths;
    PlayState& ps = game();
    const std::string songFolder = Paths::formatToSongPath(PlayState::SONG.song().value_or(""));
    const std::string relative = "data/" + songFolder + "/" + text(fileArg) + ".json";
    // The mod folders are searched first, so a mod's dialogue wins over the file found by getPath.
    // For the file argument "intro" the relative path is "data/", the formatted song name, then
    // "/intro.json".
    std::string path = Paths::modFolders(relative);
    if (!Paths::fileAt(path)) path = Paths::getPath(relative, "TEXT");
    MarvikLua::luaTrace("startDialogue: Trying to load dialogue: " + path);

    if (!Paths::fileAt(path)) {
        MarvikLua::luaTrace("startDialogue: Dialogue file not found", false, false, red);
        // Without this a script that held back the countdown for its dialogue would leave the song
        // waiting for one that cannot appear.
        carryOn(ps);
        return false;
    }
    // A file that is not valid JSON reads as a dialogue without lines.
    const cutscenes::DialogueRecord dialogue = cutscenes::DialogueBoxQuarv::parseDialogue(path);
    if (dialogue.lineCount() <= 0) {
        MarvikLua::luaTrace("startDialogue: Your dialogue file is badly formatted!", false, false, red);
        return false;
    }
    ps.startDialogue(dialogue.data, text(musicArg));
    MarvikLua::luaTrace("startDialogue: Successfully loaded dialogue", false, false, green);
    return true;
}

void addSongFlowFunctions(llua::State& state) {
    llua::Lua_helper::add_callback(state, "loadSong", [](core::Args a) -> core::Value {
        loadSong(argAt(a, 0), argAt(a, 1));
        return {};
    });
    llua::Lua_helper::add_callback(state, "triggerEvent", [](core::Args a) -> core::Value {
        // The event is triggered at the present song position, which is passed along as its time.
        game().triggerEvent(text(argAt(a, 0)), text(argAt(a, 1)), text(argAt(a, 2)),
                            backend::Conductor::songPosition);
        return true;
    });
    llua::Lua_helper::add_callback(state, "startCountdown", [](core::Args) -> core::Value {
        game().startCountdown();
        return true;
    });
    llua::Lua_helper::add_callback(state, "endSong", [](core::Args) -> core::Value {
        PlayState& ps = game();
        // The notes go before endSong runs, so the end does not start with notes still in play.
        ps.KillNotes();
        ps.endSong();
        return true;
    });
    llua::Lua_helper::add_callback(state, "restartSong", [](core::Args a) -> core::Value {
        // game() throws when there is no play state, so the camera and the restart are not touched
        // in that case.
        game().persistentUpdate = false;
        stopMainCameraFollow();
        substates::PauseSubState::restartSong(flag(argAt(a, 0)));
        return true;
    });
    llua::Lua_helper::add_callback(state, "exitSong", [](core::Args a) -> core::Value {
        exitSong(flag(argAt(a, 0)));
        return true;
    });
    llua::Lua_helper::add_callback(
        state, "getSongPosition", [](core::Args) -> core::Value { return backend::Conductor::songPosition; });

    llua::Lua_helper::add_callback(state, "addCharacterToList", [](core::Args a) -> core::Value {
        const std::string tag = lower(argAt(a, 1));
        // Here the tag becomes a number: "dad" is 1, "gf" or "girlfriend" is 2, and everything
        // else is 0. Since it is lower-cased first, "GF" also gives 2.
        int type = 0;
        if (tag == "dad") type = 1;
        if (tag == "gf" || tag == "girlfriend") type = 2;
        game().addCharacterToList(text(argAt(a, 0)), type);
        return {};
    });
    llua::Lua_helper::add_callback(state, "precacheImage", [](core::Args a) -> core::Value {
        // The result is dropped because the call is made for the loading alone. A null second
        // argument counts as true.
        backend::Paths::image(text(argAt(a, 0)), "", flag(argAt(a, 1), true));
        return {};
    });
    llua::Lua_helper::add_callback(state, "precacheSound", [](core::Args a) -> core::Value {
        backend::Paths::sound(text(argAt(a, 0)));
        return {};
    });
    llua::Lua_helper::add_callback(state, "precacheMusic", [](core::Args a) -> core::Value {
        // Asks returnSound with the "music" folder, the same request playMusic makes for the same
        // name, so both resolve to the same track.
        backend::Paths::returnSound("music", text(argAt(a, 0)));
        return {};
    });

    llua::Lua_helper::add_callback(state, "startDialogue", [](core::Args a) -> core::Value {
        return startDialogue(argAt(a, 0), argAt(a, 1));
    });
    // There is no video playback: the song carries on as after a finished video.
    llua::Lua_helper::add_callback(state, "startVideo", [](core::Args) -> core::Value {
        carryOn(game());
        return true;
    });
}

void addCharacterAndCameraFunctions(llua::State& state) {
    llua::Lua_helper::add_callback(state, "characterDance", [](core::Args a) -> core::Value {
        PlayState& ps = game();
        // Tags other than "dad", "gf" and "girlfriend" go to the boyfriend. The null tests sit
        // inside the branches: "gf" in a song without a girlfriend does nothing and does not fall
        // through to him.
        const std::string tag = lower(argAt(a, 0));
        if (tag == "dad") {
            if (ps.dad) ps.dad->dance();
        } else if (tag == "gf" || tag == "girlfriend") {
            if (ps.gf) ps.gf->dance();
        } else if (ps.boyfriend) {
            ps.boyfriend->dance();
        }
        return {};
    });
    // The position is that of the group, not of the character inside it; the Y getter and both
    // setters work on the group as well.
    llua::Lua_helper::add_callback(
        state, "getCharacterX", [](core::Args a) -> core::Value { return characterGroup(argAt(a, 0))->x; });
    llua::Lua_helper::add_callback(
        state, "getCharacterY", [](core::Args a) -> core::Value { return characterGroup(argAt(a, 0))->y; });
    llua::Lua_helper::add_callback(state, "setCharacterX", [](core::Args a) -> core::Value {
        characterGroup(argAt(a, 0))->set_x(number(argAt(a, 1)));
        return {};
    });
    llua::Lua_helper::add_callback(state, "setCharacterY", [](core::Args a) -> core::Value {
        characterGroup(argAt(a, 0))->set_y(number(argAt(a, 1)));
        return {};
    });

    // Exactly "dad": this one tag is not lower-cased.
    llua::Lua_helper::add_callback(state, "cameraSetTarget", [](core::Args a) -> core::Value {
        // "Dad" therefore counts as not dad: the camera moves with false, and false is returned to
        // the script.
        const bool isDad = text(argAt(a, 0)) == "dad";
        game().moveCamera(isDad);
        return isDad;
    });
    llua::Lua_helper::add_callback(state, "cameraShake", [](core::Args a) -> core::Value {
        // Null amounts are read as 0. The camera is resolved first, so an unknown name fails
        // before any effect starts.
        cameraNamed(argAt(a, 0)).shake(number(argAt(a, 1)), number(argAt(a, 2)));
        return {};
    });
    llua::Lua_helper::add_callback(state, "cameraFlash", [](core::Args a) -> core::Value {
        // The fourth script argument becomes the last parameter and is false when null. No
        // completion callback is passed, so the script is not told when the flash ends.
        cameraNamed(argAt(a, 0)).flash(colorOf(argAt(a, 1)), number(argAt(a, 2)), nullptr, flag(argAt(a, 3)));
        return {};
    });
    llua::Lua_helper::add_callback(state, "cameraFade", [](core::Args a) -> core::Value {
        cameraNamed(argAt(a, 0))
            .fade(colorOf(argAt(a, 1)), number(argAt(a, 2)), false, nullptr, flag(argAt(a, 3)));
        return {};
    });
}

} // namespace

// A script without a Lua state gets nothing registered. The three groups do not depend on each
// other, so their order is free.
void SongFunctions::implement(MarvikLua& funk) {
    if (!funk.lua) return;
    addScoreFunctions(*funk.lua);
    addSongFlowFunctions(*funk.lua);
    addCharacterAndCameraFunctions(*funk.lua);
}

} // namespace quarvlua
