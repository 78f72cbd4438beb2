/*
 * Gives a new script its starting picture of the game by pushing values one at a time through set.
 * The return markers and the two debug switches go first, and they are all a script gets when no
 * play state exists. With one running, the chart, the timing, the week and difficulty, zeroed
 * counters, the play state's modifiers and the player's preferences follow. Each value is read
 * once, at the moment of the call, and nothing here refreshes it later, so a script sees a
 * snapshot until something sets the global again.
 */
#include "quarvlua/MarvikLua.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Conductor.hpp"
#include "backend/Difficulty.hpp"
#include "backend/Mods.hpp"
#include "backend/Paths.hpp"
#include "backend/WeekData.hpp"
#include "core/StringTools.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "objects/Note.hpp"
#include "objects/NoteSplash.hpp"
#include "states/MainMenuState.hpp"
#include "states/PlayState.hpp"

// The globals a Lua script starts with, in the order scripts have always seen them.

namespace quarvlua {

namespace {

// Bounds-checked read: an index outside the list gives a null value instead of reading past the
// end. With three entries, 0 to 2 return text, while -1 and 3 return null.
core::Value listEntry(const core::SharedList<std::string>& list, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return {};
    return list[index];
}

} // namespace

// The argument goes out unchanged as the global scriptName, near the end of the list, so a script
// made without a play state does not get that global from here.
void MarvikLua::setGlobals(const std::string& argument) {
    using states::PlayState;
    set("Function_StopLua", Function_StopLua);
    set("Function_StopHScript", Function_StopHScript);
    set("Function_StopAll", Function_StopAll);
    set("Function_Stop", Function_Stop);
    set("Function_Continue", Function_Continue);
    set("luaDebugMode", false);
    set("luaDeprecatedWarnings", true);
    PlayState* game = PlayState::instance;
    // Without a running song a script gets the markers and the debug switches alone.
    if (!game) return;
    const core::Value& chart = PlayState::SONG.data;
    set("inChartEditor", false);
    set("curBpm", static_cast<double>(backend::Conductor::bpm));
    set("bpm", chart.get("bpm"));
    set("scrollSpeed", chart.get("speed"));
    set("crochet", backend::Conductor::crochet);
    set("stepCrochet", backend::Conductor::stepCrochet);
    // The sound front end and its music are both tested before the length is read; with either one
    // absent, songLength starts at 0.
    const bool music = flixel::FlxG::sound && flixel::FlxG::sound->music;
    set("songLength", music ? flixel::FlxG::sound->music->get_length() : 0.0);
    set("songName", chart.get("song"));
    // The path is built only from a text title. Any other value makes songPath null, since
    // asString is meant for strings alone.
    const core::Value song = chart.get("song");
    set("songPath",
        song.isString() ? core::Value(backend::Paths::formatToSongPath(song.asString())) : core::Value());
    set("startedCountdown", false);
    set("curStage", chart.get("stage"));
    set("isStoryMode", PlayState::isStoryMode);
    set("difficulty", PlayState::storyDifficulty);
    // Looked up once and used for both the name and the path, so an index outside the difficulty
    // list makes the two globals null together.
    const core::Value difficultyName = listEntry(backend::Difficulty::list, PlayState::storyDifficulty);
    set("difficultyName", difficultyName);
    set("difficultyPath", difficultyName.isString()
                              ? core::Value(backend::Paths::formatToSongPath(difficultyName.asString()))
                              : core::Value());
    set("weekRaw", PlayState::storyWeek);
    set("week", listEntry(backend::WeekData::weeksList, PlayState::storyWeek));
    set("seenCutscene", PlayState::seenCutscene);
    set("hasVocals", chart.get("needsVoices"));
    set("cameraX", 0.0);
    set("cameraY", 0.0);
    set("screenWidth", flixel::FlxG::width);
    set("screenHeight", flixel::FlxG::height);
    // These start at zero even if the song is already under way when the script is made; the
    // conductor's position is not consulted.
    for (const char* counter : {"curSection", "curBeat", "curStep"})
        set(counter, 0);
    set("curDecBeat", 0.0);
    set("curDecStep", 0.0);
    for (const char* counter : {"score", "misses", "hits", "combo"})
        set(counter, 0);
    set("rating", 0.0);
    set("ratingName", "");
    set("ratingFC", "");
    set("version", core::StringTools::trim(states::MainMenuState::quarvEngineVersion));
    for (const char* flag : {"inGameOver", "mustHitSection", "altAnim", "gfSection"})
        set(flag, false);
    set("healthGainMult", game->healthGain);
    set("healthLossMult", game->healthLoss);
    set("playbackRate", game->get_playbackRate());
    set("guitarHeroSustains", game->guitarHeroSustains);
    set("instakillOnMiss", game->instakillOnMiss);
    set("botPlay", game->cpuControlled);
    set("practice", game->practiceMode);
    // Four names for each of four lanes give sixteen globals, from defaultPlayerStrumX0 to
    // defaultOpponentStrumY3. They hold 0 as placeholders and are not read from the strums here.
    for (int lane = 0; lane < 4; ++lane) {
        const std::string digit = std::to_string(lane);
        for (const char* name :
             {"defaultPlayerStrumX", "defaultPlayerStrumY", "defaultOpponentStrumX", "defaultOpponentStrumY"})
            set(name + digit, 0);
    }
    set("defaultBoyfriendX", game->BF_X);
    set("defaultBoyfriendY", game->BF_Y);
    set("defaultOpponentX", game->DAD_X);
    set("defaultOpponentY", game->DAD_Y);
    set("defaultGirlfriendX", game->GF_X);
    set("defaultGirlfriendY", game->GF_Y);
    set("boyfriendName", chart.get("player1"));
    set("dadName", chart.get("player2"));
    set("gfName", chart.get("gfVersion"));
    // Several globals differ in name from the preference behind them, such as cameraZoomOnBeat
    // from camZooms and noResetButton from noReset. Renaming a preference must leave the global's
    // text as it is, because scripts look it up by that text.
    const backend::SaveVariables& prefs = *backend::ClientPrefs::data;
    set("downscroll", prefs.downScroll);
    set("middlescroll", prefs.middleScroll);
    set("framerate", prefs.framerate);
    set("ghostTapping", prefs.ghostTapping);
    set("hideHud", prefs.hideHud);
    set("timeBarType", prefs.timeBarType);
    set("scoreZoom", prefs.scoreZoom);
    set("cameraZoomOnBeat", prefs.camZooms);
    set("flashingLights", prefs.flashing);
    set("noteOffset", prefs.noteOffset);
    set("healthBarAlpha", prefs.healthBarAlpha);
    set("noResetButton", prefs.noReset);
    set("creditsOn", prefs.creditsOn);
    set("skipCinematic", prefs.skipCinematic);
    set("lowQuality", prefs.lowQuality);
    set("shadersEnabled", prefs.shaders);
    set("scriptName", argument);
    set("currentModDirectory", backend::Mods::currentModDirectory);
    set("noteSkin", prefs.noteSkin);
    set("noteSkinPostfix", objects::Note::getNoteSkinPostfix());
    set("splashSkin", prefs.splashSkin);
    set("splashSkinPostfix", objects::NoteSplash::getSplashSkinPostfix());
    set("splashAlpha", prefs.splashAlpha);
    set("buildTarget", getBuildTarget());
}

} // namespace quarvlua
