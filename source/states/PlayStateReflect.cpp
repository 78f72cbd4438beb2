/*
 * Registers PlayState with the reflection system, so scripts can read, write and call its members
 * by name. One chained REFLECT block binds data fields, accessor properties, statics and
 * operations, and lambdas step in where a member's C++ signature cannot take a script's loose
 * arguments. The helpers before the block convert between script Values and C++ types and pad
 * missing arguments with null. Six operations that are stored as Values are added afterwards
 * through functionField, which makes them callable and assignable alike. That second step appends
 * to the class the block has set up, so the order of the two matters.
 */
#include "states/PlayState.hpp"

#include "objects/Bar.hpp"
#include "objects/Character.hpp"
#include "objects/HealthIcon.hpp"
#include "objects/Note.hpp"
#include "objects/NoteSplash.hpp"
#include "objects/StrumNote.hpp"

#include "core/Reflect.hpp"
#include "flixel/addons/display/FlxRuntimeShader.hpp"
#include "flixel/FlxCamera.hpp"
#include "flixel/FlxObject.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/FlxSubState.hpp"
#include "flixel/group/FlxSpriteGroup.hpp"
#include "flixel/openfl/events/KeyboardEvent.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/text/FlxText.hpp"
#include "flixel/tweens/FlxTween.hpp"
#include "flixel/util/FlxTimer.hpp"

// Everything scripts reach on the play state by name. Data fields come in declaration order
// (that is the order reflection lists them in); operations are callables bound to the state.

namespace states {

namespace {

using core::Args;
using core::Value;

// Reads one script argument, giving a null Value when the caller passed fewer. With two arguments,
// index 4 yields null instead of reading past the end. The reference points either into args or at
// the static, so it must not be kept longer than args itself.
const Value& argAt(Args args, std::size_t i) {
    // Static because the function returns a reference: a local Value would be gone by the time the
    // caller read it.
    static const Value none;
    return i < args.size() ? args[i] : none;
}

// Copies a script array into a vector of its own, so the items handed to a hook stay put even if a
// script changes the array during the call. Anything that is not an array, null included, counts
// as an empty list.
std::vector<Value> listOf(const Value& v) {
    if (!v.isArray()) return {};
    return v.asArray().items.toVector();
}

// Gives scripts an unset list as null and a set one as an array, so "no list" and "empty list"
// stay distinct. The array is built from the vector at each read, so a script that adds a name to
// it has to assign the array back for the state to see the change.
Value namesOrNull(const std::optional<std::vector<std::string>>& names) {
    return names ? core::Convert<std::vector<std::string>>::to(*names) : Value();
}

// The reverse of namesOrNull: null clears the optional, while an empty array leaves it set and
// holding no names. Keep the two in step, or a script that reads the property and writes it back
// would change its state.
std::optional<std::vector<std::string>> namesFrom(const Value& v) {
    if (v.isNull()) return std::nullopt;
    return core::Convert<std::vector<std::string>>::from(v);
}

// A hook call by name: (name, args?, ignoreStops?, exclusions?, excludeValues?).
template <class Fn> Value hookCall(PlayState& ps, Args a, Fn fn) {
    // Held in a named local because the Args below is built from its pointer and size. The vector
    // has to stay alive until the hook call has returned.
    const std::vector<Value> list = listOf(argAt(a, 1));
    // Arguments a script leaves out arrive as null: a missing ignoreStops reads as not truthy, and
    // missing exclusions or excludeValues go on as null for the hook to interpret. The pointer to
    // member lets callOnLuas, callOnHScript and callOnScripts share this unpacking.
    return (ps.*fn)(argAt(a, 0).toString(), Args(list.data(), list.size()), argAt(a, 2).truthy(), argAt(a, 3),
                    argAt(a, 4));
}

// A replaceable operation: read and written like a field, listed with the operations.
void functionField(const char* name, Value PlayState::*field) {
    // Builds the member by hand because it needs two natures at once: listed as a method, yet with
    // a getter and setter like a field. The three closures capture the pointer to member, not an
    // object, so one registration serves whichever PlayState is passed in.
    core::Member m;
    m.name = name;
    m.kind = core::Member::Kind::Method;
    // The static_cast is unchecked. It holds because the member is added to PlayState's own class
    // entry, so o has to be a PlayState or something derived from it.
    m.get = [field](core::Object& o) { return static_cast<PlayState&>(o).*field; };
    // Takes whatever Value is given, null included. Nothing is checked here; call tests for a
    // function at the time of use.
    m.set = [field](core::Object& o, const Value& v) { static_cast<PlayState&>(o).*field = v; };
    m.call = [field](core::Object& o, Args args) -> Value {
        // Works on a local copy, so a function that assigns a new one to the same field while it
        // runs does not replace the Value being called. The new function takes effect from the
        // next call.
        const Value fn = static_cast<PlayState&>(o).*field;
        // A field that holds no function gives a null result rather than an error, so a script can
        // switch the operation off by assigning null.
        return fn.isFunction() ? fn.call(args) : Value();
    };
    // Joins the class entry that the REFLECT block fills. The member is moved because it is not
    // needed here again.
    core::classOf<PlayState>().addMember(std::move(m));
}

} // namespace

// The base named here is MusicBeatState. songSpeed, playbackRate and health are bound through
// their accessors rather than as plain fields, so a script's write runs the setter: set_health,
// for one, also moves the health bar and changes the icon frames. A plain field binding would skip
// that work. isPixelStage has a getter and no setter. When adding an entry, put data at its place
// in declaration order, and use a lambda if the member takes a C++ reference, an optional or an
// argument that scripts may leave out.
REFLECT(states::PlayState, "states.PlayState", backend::MusicBeatState)
    .ctor<>()
    // scripts and shared registries
    .field("variables", &PlayState::variables)
    .field("luaArray", &PlayState::luaArray)
    .field("hscriptArray", &PlayState::hscriptArray)
    .field("instancesExclude", &PlayState::instancesExclude)
    .field("luaDebugGroup", &PlayState::luaDebugGroup)
    .field("modchartTweens", &PlayState::modchartTweens)
    .field("modchartSprites", &PlayState::modchartSprites)
    .field("modchartTimers", &PlayState::modchartTimers)
    .field("modchartSounds", &PlayState::modchartSounds)
    .field("modchartTexts", &PlayState::modchartTexts)
    .field("modchartSaves", &PlayState::modchartSaves)
    .field("runtimeShaders", &PlayState::runtimeShaders)
    .field("precacheList", &PlayState::precacheList)
    // characters
    .field("boyfriend", &PlayState::boyfriend)
    .field("dad", &PlayState::dad)
    .field("gf", &PlayState::gf)
    .field("boyfriendGroup", &PlayState::boyfriendGroup)
    .field("dadGroup", &PlayState::dadGroup)
    .field("gfGroup", &PlayState::gfGroup)
    .field("boyfriendMap", &PlayState::boyfriendMap)
    .field("dadMap", &PlayState::dadMap)
    .field("gfMap", &PlayState::gfMap)
    .field("BF_X", &PlayState::BF_X)
    .field("BF_Y", &PlayState::BF_Y)
    .field("DAD_X", &PlayState::DAD_X)
    .field("DAD_Y", &PlayState::DAD_Y)
    .field("GF_X", &PlayState::GF_X)
    .field("GF_Y", &PlayState::GF_Y)
    .field("boyfriendCameraOffset", &PlayState::boyfriendCameraOffset)
    .field("opponentCameraOffset", &PlayState::opponentCameraOffset)
    .field("girlfriendCameraOffset", &PlayState::girlfriendCameraOffset)
    .field("singAnimations", &PlayState::singAnimations)
    .field("gfSpeed", &PlayState::gfSpeed)
    .field("boyfriendIdleTime", &PlayState::boyfriendIdleTime)
    .field("boyfriendIdled", &PlayState::boyfriendIdled)
    .field("isCameraOnForcedPos", &PlayState::isCameraOnForcedPos)
    // song, chart and timing
    .field("curSong", &PlayState::curSong)
    .field("songName", &PlayState::songName)
    .property("songSpeed", &PlayState::get_songSpeed, &PlayState::set_songSpeed)
    .field("songSpeedType", &PlayState::songSpeedType)
    .field("songSpeedTween", &PlayState::songSpeedTween)
    .property("playbackRate", &PlayState::get_playbackRate, &PlayState::set_playbackRate)
    .field("noteKillOffset", &PlayState::noteKillOffset)
    .field("spawnTime", &PlayState::spawnTime)
    .field("inst", &PlayState::inst)
    .field("vocals", &PlayState::vocals)
    .field("songLength", &PlayState::songLength)
    .field("songPercent", &PlayState::songPercent)
    .field("generatedMusic", &PlayState::generatedMusic)
    .field("startingSong", &PlayState::startingSong)
    .field("endingSong", &PlayState::endingSong)
    .field("updateTime", &PlayState::updateTime)
    .field("startedCountdown", &PlayState::startedCountdown)
    .field("skipCountdown", &PlayState::skipCountdown)
    .field("skipArrowStartTween", &PlayState::skipArrowStartTween)
    .field("startTimer", &PlayState::startTimer)
    .field("finishTimer", &PlayState::finishTimer)
    .field("countdownReady", &PlayState::countdownReady)
    .field("countdownSet", &PlayState::countdownSet)
    .field("countdownGo", &PlayState::countdownGo)
    .field("introSoundsSuffix", &PlayState::introSoundsSuffix)
    .field("lastStepHit", &PlayState::lastStepHit)
    .field("lastBeatHit", &PlayState::lastBeatHit)
    // notes, strum lines and input
    .field("unspawnNotes", &PlayState::unspawnNotes)
    .field("notes", &PlayState::notes)
    .field("eventNotes", &PlayState::eventNotes)
    .property(
        "noteTypes", [](PlayState& ps) { return namesOrNull(ps.noteTypes); },
        [](PlayState& ps, const Value& v) { ps.noteTypes = namesFrom(v); })
    .property(
        "eventsPushed", [](PlayState& ps) { return namesOrNull(ps.eventsPushed); },
        [](PlayState& ps, const Value& v) { ps.eventsPushed = namesFrom(v); })
    .field("strumLineNotes", &PlayState::strumLineNotes)
    .field("opponentStrums", &PlayState::opponentStrums)
    .field("playerStrums", &PlayState::playerStrums)
    .field("grpNoteSplashes", &PlayState::grpNoteSplashes)
    .field("noteGroup", &PlayState::noteGroup)
    .field("keysArray", &PlayState::keysArray)
    .field("keysPressed", &PlayState::keysPressed)
    .field("strumsBlocked", &PlayState::strumsBlocked)
    // cameras
    .field("camGame", &PlayState::camGame)
    .field("camHUD", &PlayState::camHUD)
    .field("camOther", &PlayState::camOther)
    .field("camFollow", &PlayState::camFollow)
    .field("defaultCamZoom", &PlayState::defaultCamZoom)
    .field("cameraSpeed", &PlayState::cameraSpeed)
    .field("camZooming", &PlayState::camZooming)
    .field("camZoomingMult", &PlayState::camZoomingMult)
    .field("camZoomingDecay", &PlayState::camZoomingDecay)
    .field("cameraTwn", &PlayState::cameraTwn)
    .field("freezeCamera", &PlayState::freezeCamera)
    // HUD
    .field("uiGroup", &PlayState::uiGroup)
    .field("comboGroup", &PlayState::comboGroup)
    .field("healthBar", &PlayState::healthBar)
    .field("timeBar", &PlayState::timeBar)
    .field("bgDeco", &PlayState::bgDeco)
    .field("bgDecoT", &PlayState::bgDecoT)
    .field("iconP1", &PlayState::iconP1)
    .field("iconP2", &PlayState::iconP2)
    .field("scoreTxt", &PlayState::scoreTxt)
    .field("scoreTxtTween", &PlayState::scoreTxtTween)
    .field("timeTxt", &PlayState::timeTxt)
    .field("botplayTxt", &PlayState::botplayTxt)
    .field("botplaySine", &PlayState::botplaySine)
    .field("iconsAnimations", &PlayState::iconsAnimations)
    .field("showCombo", &PlayState::showCombo)
    .field("showComboNum", &PlayState::showComboNum)
    .field("showRating", &PlayState::showRating)
    // score, combo, health and rating
    .property("health", &PlayState::get_health, &PlayState::set_health)
    .field("healthGain", &PlayState::healthGain)
    .field("healthLoss", &PlayState::healthLoss)
    .field("combo", &PlayState::combo)
    .field("songScore", &PlayState::songScore)
    .field("songHits", &PlayState::songHits)
    .field("songMisses", &PlayState::songMisses)
    .field("totalPlayed", &PlayState::totalPlayed)
    .field("totalNotesHit", &PlayState::totalNotesHit)
    .field("ratingsData", &PlayState::ratingsData)
    .field("ratingName", &PlayState::ratingName)
    .field("ratingPercent", &PlayState::ratingPercent)
    .field("ratingFC", &PlayState::ratingFC)
    // play options and flags
    .field("guitarHeroSustains", &PlayState::guitarHeroSustains)
    .field("instakillOnMiss", &PlayState::instakillOnMiss)
    .field("practiceMode", &PlayState::practiceMode)
    .field("cpuControlled", &PlayState::cpuControlled)
    .field("paused", &PlayState::paused)
    .field("canPause", &PlayState::canPause)
    .field("canReset", &PlayState::canReset)
    .field("allowDebugKeys", &PlayState::allowDebugKeys)
    .field("inCutscene", &PlayState::inCutscene)
    .field("isDead", &PlayState::isDead)
    .field("transitioning", &PlayState::transitioning)
    .field("autoUpdateRPC", &PlayState::autoUpdateRPC)
    .field("debugNum", &PlayState::debugNum)
    // presence texts and dialogue
    .field("storyDifficultyText", &PlayState::storyDifficultyText)
    .field("detailsText", &PlayState::detailsText)
    .field("detailsPausedText", &PlayState::detailsPausedText)
    .field("dialogueCount", &PlayState::dialogueCount)
    .field("quarvDialogue", &PlayState::quarvDialogue)
    // statics
    .staticField("STRUM_X", &PlayState::STRUM_X)
    .staticField("STRUM_X_MIDDLESCROLL", &PlayState::STRUM_X_MIDDLESCROLL)
    .staticField("ratingStuff", &PlayState::ratingStuff)
    .staticField("curStage", &PlayState::curStage)
    .staticField("stageUI", &PlayState::stageUI)
    .staticProperty("isPixelStage", &PlayState::get_isPixelStage)
    .staticField("SONG", &PlayState::SONG)
    .staticField("isStoryMode", &PlayState::isStoryMode)
    .staticField("storyWeek", &PlayState::storyWeek)
    .staticField("storyPlaylist", &PlayState::storyPlaylist)
    .staticField("storyDifficulty", &PlayState::storyDifficulty)
    .staticField("endDEMO", &PlayState::endDEMO)
    .staticField("tropi", &PlayState::tropi)
    .staticField("prevCamFollow", &PlayState::prevCamFollow)
    .staticField("changedDifficulty", &PlayState::changedDifficulty)
    .staticField("chartingMode", &PlayState::chartingMode)
    .staticField("campaignScore", &PlayState::campaignScore)
    .staticField("campaignMisses", &PlayState::campaignMisses)
    .staticField("seenCutscene", &PlayState::seenCutscene)
    .staticField("deathCounter", &PlayState::deathCounter)
    .staticField("daPixelZoom", &PlayState::daPixelZoom)
    .staticProperty(
        "instance", [] { return PlayState::instance; }, [](PlayState* p) { PlayState::instance = p; })
    .staticField("startOnTime", &PlayState::startOnTime)
    .staticMethod("get_isPixelStage", &PlayState::get_isPixelStage)
    .staticMethod("sortByTime", &PlayState::sortByTime)
    // the screen's own operations
    .method("destroy", &PlayState::destroy)
    .method("update", &PlayState::update)
    .method("create", &PlayState::create)
    .method("openSubState",
            [](PlayState& ps, const core::Ref<flixel::FlxSubState>& sub) {
                // A null sub-state from a script is ignored, so openSubState is reached only with
                // an object.
                if (sub) ps.openSubState(sub);
            })
    .method("closeSubState", &PlayState::closeSubState)
    .method("onFocusLost", &PlayState::onFocusLost)
    .method("onFocus", &PlayState::onFocus)
    .method("stepHit", &PlayState::stepHit)
    .method("beatHit", &PlayState::beatHit)
    .method("sectionHit", &PlayState::sectionHit)
    // level set-up
    .method("startCharacterPos", &PlayState::startCharacterPos)
    .method("addCharacterToList", &PlayState::addCharacterToList)
    .method("reloadHealthBarColors", &PlayState::reloadHealthBarColors)
    // chart, notes and strum lines
    .method("generateSong", &PlayState::generateSong)
    .method("KillNotes", &PlayState::KillNotes)
    .method("generateStaticArrows", &PlayState::generateStaticArrows)
    .method("invalidateNote", &PlayState::invalidateNote)
    // countdown
    .method("startCountdown", &PlayState::startCountdown)
    .method("createCountdownSprite", &PlayState::createCountdownSprite)
    .method("cacheCountdown", &PlayState::cacheCountdown)
    // song start, sync and seeking
    .method("startSong", &PlayState::startSong)
    .method("resyncVocals", &PlayState::resyncVocals)
    .method("setSongTime", &PlayState::setSongTime)
    .method("clearNotesBefore", &PlayState::clearNotesBefore)
    .method("startAndEnd", &PlayState::startAndEnd)
    .method("set_playbackRate", &PlayState::set_playbackRate)
    .method("set_songSpeed", &PlayState::set_songSpeed)
    .method("set_health", &PlayState::set_health)
    // hooks and script variables
    .method("callOnLuas", [](PlayState& ps, Args a) { return hookCall(ps, a, &PlayState::callOnLuas); })
    .method("callOnHScript", [](PlayState& ps, Args a) { return hookCall(ps, a, &PlayState::callOnHScript); })
    .method("callOnScripts", [](PlayState& ps, Args a) { return hookCall(ps, a, &PlayState::callOnScripts); })
    .method("setOnLuas", &PlayState::setOnLuas)
    .method("setOnHScript", &PlayState::setOnHScript)
    .method("setOnScripts", &PlayState::setOnScripts)
    .method("startLuasNamed", &PlayState::startLuasNamed)
    .method("startHScriptsNamed", &PlayState::startHScriptsNamed)
    .method("startCharacterScripts", &PlayState::startCharacterScripts)
    .method("initHScript", &PlayState::initHScript)
    .method("addTextToDebug", &PlayState::addTextToDebug)
    .method("getLuaObject",
            [](PlayState& ps, const std::string& tag, const Value& text) {
                // A null text counts as true, so only an explicit falsy value turns the flag off:
                // null gives true, true gives true, false gives false. Testing truthy alone would
                // make null mean false.
                return ps.getLuaObject(tag, text.isNull() || text.truthy());
            })
    .method("initLuaShader",
            [](PlayState& ps, const std::string& name, const Value& version) {
                // Falls back to 120 when version is null or some other non-number. The fallback
                // has to be written out here because a call made through reflection does not apply
                // C++ default arguments.
                return ps.initLuaShader(name, version.isNumber() ? version.toInt() : 120);
            })
    .method("createRuntimeShader", &PlayState::createRuntimeShader)
    .method("addBehindGF", &PlayState::addBehindGF)
    .method("addBehindBF", &PlayState::addBehindBF)
    .method("addBehindDad", &PlayState::addBehindDad)
    // gameplay
    .method("onKeyPress",
            [](PlayState& ps, openfl::events::KeyboardEvent* e) {
                // Scripts hand over a pointer while onKeyPress takes a reference, so null has to
                // be stopped before the dereference.
                if (e) ps.onKeyPress(*e);
            })
    .method("onKeyRelease",
            [](PlayState& ps, openfl::events::KeyboardEvent* e) {
                // Same bridge as for onKeyPress: a null event does nothing.
                if (e) ps.onKeyRelease(*e);
            })
    .method("keysCheck", &PlayState::keysCheck)
    .method("goodNoteHit", &PlayState::goodNoteHit)
    .method("opponentNoteHit", &PlayState::opponentNoteHit)
    .method("noteMiss", &PlayState::noteMiss)
    .method("RecalculateRating", &PlayState::RecalculateRating)
    .method("cachePopUpScore", &PlayState::cachePopUpScore)
    .method("doDeathCheck", &PlayState::doDeathCheck)
    .method("checkEventNote", &PlayState::checkEventNote)
    .method("makeEvent", &PlayState::makeEvent)
    .method("eventEarlyTrigger",
            [](PlayState& ps, const core::Ref<ChartEventRecord>& event) {
                // The record is passed on by reference, so a null one cannot be forwarded. It
                // answers 0.0 instead, which keeps the result a number in both cases.
                return event ? ps.eventEarlyTrigger(*event) : 0.0;
            })
    .method("keyPressed", &PlayState::keyPressed)
    .method("keyReleased", &PlayState::keyReleased)
    .staticMethod("getKeyFromEvent", &PlayState::getKeyFromEvent)
    .method("sortHitNotes", &PlayState::sortHitNotes)
    .method("noteMissCommon", &PlayState::noteMissCommon)
    .method("noteMissPress",
            [](PlayState& ps, const Value& direction) {
                // Without a numeric direction the miss is charged to lane 1. Note that 0 is a
                // number and so keeps its meaning as the first lane.
                ps.noteMissPress(direction.isNumber() ? direction.toInt() : 1);
            })
    .method("strumPlayAnim", &PlayState::strumPlayAnim)
    .method("spawnNoteSplashOnNote", &PlayState::spawnNoteSplashOnNote)
    .method("spawnNoteSplash", &PlayState::spawnNoteSplash)
    .method("popUpScore", &PlayState::popUpScore)
    .method("doScoreBop", &PlayState::doScoreBop)
    .method("tweenCamIn", &PlayState::tweenCamIn)
    .method("characterBopper", &PlayState::characterBopper)
    .method("playerDance", &PlayState::playerDance)
    .method("moveCameraSection",
            [](PlayState& ps, const Value& sec) {
                // Absence is passed on as nullopt instead of a number, because 0 is itself a
                // possible section. Calling with 0 asks for section 0, while null leaves the
                // choice to moveCameraSection.
                ps.moveCameraSection(sec.isNumber() ? std::optional<int>(sec.toInt()) : std::nullopt);
            })
    .method("moveCamera", &PlayState::moveCamera)
    .method("finishSong", &PlayState::finishSong)
    .method("endSong", &PlayState::endSong)
    .method("openPauseMenu", &PlayState::openPauseMenu)
    .method("openChartEditor", &PlayState::openChartEditor)
    .method("openCharacterEditor", &PlayState::openCharacterEditor)
    .method("resetRPC", &PlayState::resetRPC)
    .method("eventPushed",
            [](PlayState& ps, const core::Ref<ChartEventRecord>& event) {
                // The record is dereferenced for the call, so a null event is dropped and the
                // script gets no error.
                if (event) ps.eventPushed(*event);
            })
    .method("eventPushedUnique",
            [](PlayState& ps, const core::Ref<ChartEventRecord>& event) {
                // Guarded like eventPushed, for the same reason.
                if (event) ps.eventPushedUnique(*event);
            })
    .method("triggerEvent", &PlayState::triggerEvent)
    .method("checkForAchievement",
            [](PlayState& ps, const Value& names) {
                // Starts empty and stays so when names is null or not an array;
                // checkForAchievement is then still called, with no names.
                std::vector<std::string> list;
                // The array test sits in the loop condition, before length is asked for, so a
                // non-array ends the loop at once. Items are turned into strings one by one, so a
                // number in the array arrives as its text.
                for (int i = 0; names.isArray() && i < names.length(); ++i)
                    list.push_back(names.at(i).toString());
                // Called whether or not names were given. What an empty list means is left to the
                // method.
                ps.checkForAchievement(list);
            })
    .staticMethod("cancelMusicFadeTween", &PlayState::cancelMusicFadeTween)
    .method("startDialogue",
            [](PlayState& ps, const Value& dialogueFile, const Value& song) {
                // The file argument goes through as the script gave it. A song that is missing or
                // not a string becomes an empty string, since the method takes a string there and
                // has no null to receive.
                ps.startDialogue(dialogueFile, song.isString() ? song.asString() : std::string());
            })
    .method("startNextDialogue", &PlayState::startNextDialogue)
    .method("skipDialogue", &PlayState::skipDialogue)
    .method("startVideo", &PlayState::startVideo);

namespace {
// After the class block, so the replaceable operations join the registered class.
[[maybe_unused]] const bool functionFieldsRegistered = [] {
    // Initialisers with static storage in one source file run in order of definition, which is
    // what puts these calls after the REFLECT block. Each name ties a script-visible operation to
    // a Value field. RecalculateRating calls updateScore and fullComboFunction through those same
    // fields, so a function assigned by a script replaces the behaviour for C++ callers as well.
    functionField("startCallback", &PlayState::startCallback);
    functionField("endCallback", &PlayState::endCallback);
    functionField("updateScore", &PlayState::updateScore);
    functionField("fullComboFunction", &PlayState::fullComboFunction);
    functionField("updateIconsScale", &PlayState::updateIconsScale);
    functionField("updateIconsPosition", &PlayState::updateIconsPosition);
    // The value carries no meaning. The constant exists so that its initialiser runs once at
    // start-up.
    return true;
}();
} // namespace

} // namespace states
