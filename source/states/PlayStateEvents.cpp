/*
 * Turns chart entries into queued event records, preloads what they need, and carries them out as
 * the song plays. makeEvent appends each record to eventNotes and passes it to eventPushed.
 * checkEventNote later compares the front of that queue with Conductor::songPosition and hands due
 * records to triggerEvent. Since it looks no further than the front, the queue must be in time
 * order by then. triggerEvent applies the built-in effect first and afterwards notifies stages and
 * scripts, unknown event names included.
 */
#include "states/PlayState.hpp"

#include "backend/BaseStage.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/Conductor.hpp"
#include "backend/Paths.hpp"
#include "backend/SaveVariables.hpp"
#include "objects/Character.hpp"
#include "objects/HealthIcon.hpp"
#include "quarvlua/LuaUtils.hpp"
#include "quarvlua/MarvikLua.hpp"

#include "core/Error.hpp"
#include "core/Saturate.hpp"
#include "core/Std.hpp"
#include "core/StringTools.hpp"
#include "core/Trace.hpp"
#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxObject.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/tweens/FlxTween.hpp"

#include <algorithm>
#include <cmath>

// Chart events: queued while the chart loads (with what they need preloaded), fired when the song
// clock reaches them, and carried out here for the built-in ones; stages and scripts see them all.

namespace states {

using backend::ClientPrefs;
using backend::Conductor;
using core::StringTools;
using objects::Character;

namespace {

// A value as a number; none when it is not one.
std::optional<double> numberOf(const std::string& text) {
    // Text that does not parse comes back as NaN; turning it into an empty optional lets each
    // event choose its own default.
    const double v = core::Std::parseFloat(text);
    return std::isnan(v) ? std::nullopt : std::optional<double>(v);
}

double numberOr(const std::string& text, double fallback) {
    return numberOf(text).value_or(fallback);
}

int integerOr(const std::string& text, int fallback) {
    return core::Std::parseInt(text).value_or(fallback);
}

std::string lowerTrimmed(const std::string& text) {
    return StringTools::trim(StringTools::toLowerCase(text));
}

// Null becomes empty text, so hooks receive a string even when the chart leaves a value out.
std::string textOf(const core::Value& v) {
    return v.isNull() ? std::string() : v.toString();
}

// Round half up, as the events have always done; a value past an int's range stops at its limit.
int roundHalfUp(double v) {
    // Negative halves also go up: 2.5 gives 3 and -2.5 gives -2, where std::round would give -3.
    return core::saturatingCast<int>(std::floor(v + 0.5));
}

// A "Screen Shake" value: "duration, intensity"; parts missing or not numbers count as 0.
void shakeFrom(flixel::FlxCamera* camera, const std::string& text) {
    if (!camera) return;
    const std::vector<std::string> parts = StringTools::split(text, ",");
    const double duration = parts.size() > 0 ? numberOr(StringTools::trim(parts[0]), 0) : 0;
    const double intensity = parts.size() > 1 ? numberOr(StringTools::trim(parts[1]), 0) : 0;
    // The text holds duration first but shake() takes intensity first. "0.5, 0.01" shakes for 0.5
    // seconds at intensity 0.01, and a lone "0.5" does nothing because its intensity is 0.
    if (duration > 0 && intensity != 0) camera->shake(intensity, duration);
}

// "Set Property" writes text; the member keeps its kind: a flag takes "true"/"false", a number
// takes a number, anything else the text itself.
core::Value convertedLike(const core::Value& current, const std::string& text) {
    if (current.isBool()) {
        const std::string word = lowerTrimmed(text);
        if (word == "true") return core::Value(true);
        if (word == "false") return core::Value(false);
        // The "Set Property" branch of triggerEvent catches this and shows the message as debug
        // text, leaving the member unchanged.
        throw core::Error("\"" + text + "\" is not true or false");
    }
    if (current.isNumber()) {
        const std::optional<double> number = numberOf(text);
        if (!number) throw core::Error("\"" + text + "\" is not a number");
        // An int member stays an int just for whole numbers within range: "3" is stored as 3,
        // while "2.5" is stored as a float. The range test comes before the cast, which would be
        // undefined for larger values.
        if (current.isInt() && *number == std::floor(*number) && std::abs(*number) < 2147483648.0)
            return core::Value(static_cast<int>(*number));
        return core::Value(*number);
    }
    return core::Value(text);
}

} // namespace

// A chart entry is a time followed by a list of [name, value1, value2], and i picks one from that
// list. The player's note offset is added to the time, so 1000 with an offset of 20 is queued at
// 1020.
void PlayState::makeEvent(const core::Value& event, int i) {
    const core::Value entry = event.at(1).at(i);
    auto record = core::make<ChartEventRecord>(event.at(0).toFloat(0) + ClientPrefs::data->noteOffset,
                                               textOf(entry.at(0)), entry.at(1), entry.at(2));
    eventNotes.push_back(record);
    eventPushed(*record);
    const core::Value args[] = {core::Value(record->event), core::Value(textOf(record->value1)),
                                core::Value(textOf(record->value2)), core::Value(record->strumTime)};
    callOnScripts("onEventPushed", args);
}

// The per-record step runs for each occurrence, since two events of one name can need different
// assets. Stages hear eventPushed just for the first record of a name, which eventsPushed
// remembers.
void PlayState::eventPushed(ChartEventRecord& event) {
    eventPushedUnique(event);
    if (!eventsPushed) return;
    if (std::find(eventsPushed->begin(), eventsPushed->end(), event.event) != eventsPushed->end()) return;
    stagesFunc([&](backend::BaseStage& stage) { stage.eventPushed(event); });
    eventsPushed->push_back(event.event);
}

void PlayState::eventPushedUnique(ChartEventRecord& event) {
    if (event.event == "Change Character") {
        // The preload reads "0" as the opponent and "1" as the girlfriend; firing reads them as
        // the player and the opponent. Charts rely on both, so both stay.
        const std::string slot = StringTools::toLowerCase(textOf(event.value1));
        int type;
        if (slot == "0" || slot == "dad" || slot == "opponent")
            type = 1;
        else if (slot == "1" || slot == "gf" || slot == "girlfriend")
            type = 2;
        else
            type = integerOr(slot, 0);
        addCharacterToList(textOf(event.value2), type);
    } else if (event.event == "Play Sound") {
        const std::string sound = textOf(event.value1);
        // The sound is both listed for precaching and loaded at once, so it is ready when the
        // event fires.
        precacheList.set(sound, "sound");
        backend::Paths::sound(sound);
    }
    stagesFunc([&](backend::BaseStage& stage) { stage.eventPushedUnique(event); });
}

// Returns an early-trigger time for the event. A usable Lua answer comes first, then the built-in
// value for one event name, then 0.
double PlayState::eventEarlyTrigger(const ChartEventRecord& event) {
    const core::Value args[] = {core::Value(event.event), core::Value(textOf(event.value1)),
                                core::Value(textOf(event.value2)), core::Value(event.strumTime)};
    // Neither counts as an answer, so a later script's 0 or a script without the hook never
    // erases an earlier script's number. Only the Lua scripts are asked: the Lua pass always has
    // an answer here, so HScript never got a say in this hook and still does not.
    static const core::Value noAnswers =
        core::Value::array({core::Value(quarvlua::MarvikLua::Function_Continue), core::Value(0)});
    const core::Value answer = callOnLuas("eventEarlyTrigger", args, true, {}, noAnswers);
    if (!answer.isNull() && answer != core::Value(quarvlua::MarvikLua::Function_Continue)) {
        // Scripts may answer with a number or its text; anything else is no answer.
        double ms = std::nan("");
        if (answer.isNumber())
            ms = answer.asFloat();
        else if (answer.isString())
            ms = core::Std::parseFloat(answer.asString());
        // A zero, an infinity or text that is not a number falls through to the built-in value,
        // whereas the text "250" is accepted as 250.
        if (std::isfinite(ms) && ms != 0) return ms;
    }
    return event.event == "Kill Grollkin" ? 280 : 0;
}

// Fires everything that is due in one call, so a slow frame skips nothing. With the clock at 1000
// and events at 900, 1000 and 1200, the first two fire and the third waits.
void PlayState::checkEventNote() {
    while (!eventNotes.empty()) {
        // Held while it fires: the event may empty the queue (a song end, a restart).
        const core::Ref<ChartEventRecord> first = eventNotes.front();
        const double time = first->strumTime;
        if (Conductor::songPosition < time) return;
        triggerEvent(first->event, textOf(first->value1), textOf(first->value2), time);
        // The record is looked up again because firing it may have changed the queue, which would
        // make an earlier iterator invalid.
        const auto fired = std::find(eventNotes.begin(), eventNotes.end(), first);
        if (fired != eventNotes.end()) eventNotes.erase(fired);
    }
}

void PlayState::triggerEvent(const std::string& eventName, const std::string& value1,
                             const std::string& value2, double strumTime) {
    // Both values are parsed once up front. An empty optional means "not a number", which the
    // branches below replace with their own defaults and stages receive as it is.
    const std::optional<double> flValue1 = numberOf(value1);
    const std::optional<double> flValue2 = numberOf(value2);

    if (eventName == "Hey!") {
        const std::string who = lowerTrimmed(value1);
        // 0 is the player, 1 the girlfriend, and anything else makes both cheer.
        const int side = who == "0" || who == "bf" || who == "boyfriend"   ? 0
                         : who == "1" || who == "gf" || who == "girlfriend" ? 1
                                                                             : 2;
        const double time = flValue2 && *flValue2 > 0 ? *flValue2 : 0.6;
        auto cheer = [time](Character* c, const char* anim) {
            c->playAnim(anim, true);
            c->specialAnim = true;
            c->heyTimer = time;
        };
        if (side != 0) {
            // An opponent whose name starts with "gf" cheers in the girlfriend's place.
            if (dad && dad->curCharacter.starts_with("gf"))
                cheer(dad.get(), "cheer");
            else if (gf)
                cheer(gf.get(), "cheer");
        }
        if (side != 1 && boyfriend) cheer(boyfriend.get(), "hey");
    } else if (eventName == "Set GF Speed") {
        // Text or a number below 1 gives speed 1, and 2.5 rounds to 3. characterBopper multiplies
        // the girlfriend's dance interval by the result.
        const double speed = flValue1 && *flValue1 >= 1 ? *flValue1 : 1;
        gfSpeed = roundHalfUp(speed);
    } else if (eventName == "Add Camera Zoom") {
        if (ClientPrefs::data->camZooms && camGame && camGame->zoom() < 1.35) {
            // The defaults apply when a value is not a number; an explicit 0 adds no zoom.
            camGame->setZoom(camGame->zoom() + flValue1.value_or(0.015));
            if (camHUD) camHUD->setZoom(camHUD->zoom() + flValue2.value_or(0.03));
        }
    } else if (eventName == "Play Animation") {
        Character* target;
        const std::string who = lowerTrimmed(value2);
        if (who == "bf" || who == "boyfriend") {
            target = boyfriend.get();
        } else if (who == "gf" || who == "girlfriend") {
            target = gf.get();
        } else {
            // The number is rounded first, so 1.6 means 2, the girlfriend. Anything other than 1
            // or 2 falls to the opponent.
            const double n = std::round(flValue2.value_or(0));
            target = n == 1 ? boyfriend.get() : n == 2 ? gf.get() : dad.get();
        }
        if (target) {
            target->playAnim(value1, true);
            target->specialAnim = true;
        }
    } else if (eventName == "Camera Follow Pos") {
        if (camFollow) {
            // Two values that are not numbers release the camera, and sectionHit can then aim it
            // again from the next section. If just one is a number, the other coordinate becomes
            // 0.
            isCameraOnForcedPos = false;
            if (flValue1 || flValue2) {
                isCameraOnForcedPos = true;
                camFollow->set_x(flValue1.value_or(0));
                camFollow->set_y(flValue2.value_or(0));
            }
        }
    } else if (eventName == "Alt Idle Animation") {
        Character* target;
        const std::string who = lowerTrimmed(value1);
        if (who == "bf" || who == "boyfriend") {
            target = boyfriend.get();
        } else if (who == "gf" || who == "girlfriend") {
            target = gf.get();
        } else {
            // Here 1 is the player and 2 the girlfriend, with the opponent as the fallback. This
            // differs from "Change Character", where 0 is the player and 1 the opponent.
            const int n = integerOr(who, 0);
            target = n == 1 ? boyfriend.get() : n == 2 ? gf.get() : dad.get();
        }
        if (target) {
            target->idleSuffix = value2;
            // The suffix affects which idle animations apply, so the dance setup is worked out
            // again after it changes.
            target->recalculateDanceIdle();
        }
    } else if (eventName == "Screen Shake") {
        shakeFrom(camGame.get(), value1);
        shakeFrom(camHUD.get(), value2);
    } else if (eventName == "Change Character") {
        const std::string slot = lowerTrimmed(value1);
        const int type = slot == "gf" || slot == "girlfriend" ? 2
                         : slot == "dad" || slot == "opponent" ? 1
                                                               : integerOr(slot, 0);
        // Replaces the character in one slot and reports whether it changed. A character missing
        // from the map is loaded on the spot, and if that yields none the current one stays. The
        // outgoing character is made almost transparent and the new one takes over its alpha: at
        // 0.5, the old ends at 0.00001 and the new at 0.5.
        auto swap = [&](core::Ref<Character>& current, core::Value& map, int mapType) {
            if (!current || current->curCharacter == value2) return false;
            if (!map.has(value2)) addCharacterToList(value2, mapType);
            core::Ref<Character> next = map.get(value2).instance<Character>();
            if (!next) return false;
            const double lastAlpha = current->get_alpha();
            current->set_alpha(0.00001);
            current = next;
            current->set_alpha(lastAlpha);
            return true;
        };
        // Matches "gf" itself or a "gf-" prefix, which is narrower than the test in "Hey!", where
        // any name starting with "gf" counts.
        auto girlish = [](const Character* c) {
            return c && (c->curCharacter.starts_with("gf-") || c->curCharacter == "gf");
        };
        switch (type) {
        case 0:
            if (swap(boyfriend, boyfriendMap, 0) && iconP1) iconP1->changeIcon(boyfriend->healthIcon);
            setOnScripts("boyfriendName", boyfriend ? boyfriend->curCharacter : std::string());
            break;
        case 1: {
            // Read before the swap, which replaces dad. An opponent who looks like the girlfriend
            // hides the real one, and she returns when such an opponent is swapped for someone
            // else.
            const bool wasGf = girlish(dad.get());
            if (swap(dad, dadMap, 1)) {
                if (girlish(dad.get())) {
                    if (gf) gf->set_visible(false);
                } else if (wasGf && gf) {
                    gf->set_visible(true);
                }
                if (iconP2) iconP2->changeIcon(dad->healthIcon);
            }
            setOnScripts("dadName", dad ? dad->curCharacter : std::string());
            break;
        }
        case 2:
            if (gf) {
                swap(gf, gfMap, 2);
                setOnScripts("gfName", gf->curCharacter);
            }
            break;
        default:
            break;
        }
        reloadHealthBarColors();
    } else if (eventName == "Change Scroll Speed") {
        if (songSpeedType != "constant") {
            const double factor = flValue1.value_or(1);
            const double seconds = flValue2.value_or(0);
            // The factor applies to the chart's speed and the player's setting, not to the current
            // speed, so repeated events do not multiply up. A chart speed of 2, a setting of 1.5
            // and a factor of 1.2 give 3.6.
            const double newValue = SONG.speed().value_or(1) *
                                    ClientPrefs::getGameplaySetting("scrollspeed").toFloat(1) * factor;
            if (seconds <= 0) {
                set_songSpeed(newValue);
            } else {
                core::WeakRef<PlayState> self(this);
                flixel::tweens::TweenOptions options;
                options.onComplete = [self](flixel::tweens::FlxTween&) {
                    if (PlayState* ps = self.get()) ps->songSpeedTween = nullptr;
                };
                // The duration is divided by the playback rate, so 4 seconds at rate 2 take 2.
                // Each step goes through set_songSpeed, just like the immediate change.
                songSpeedTween = flixel::tweens::FlxTween::num(
                    songSpeed_, newValue, seconds / playbackRate_, options, [self](double v) {
                        if (PlayState* ps = self.get()) ps->set_songSpeed(v);
                    });
            }
        }
    } else if (eventName == "Set Property") {
        try {
            const std::vector<std::string> path = StringTools::split(value1, ".");
            // A dotted path such as "boyfriend.x" is followed to the object holding the last part,
            // while a single name is looked up on this state. Either way the current value is read
            // first, because convertedLike needs its kind.
            if (path.size() > 1) {
                const core::Value holder = quarvlua::LuaUtils::getPropertyLoop(path);
                const core::Value current = quarvlua::LuaUtils::getVarInArray(holder, path.back());
                quarvlua::LuaUtils::setVarInArray(holder, path.back(), convertedLike(current, value2));
            } else {
                const core::Value self(core::Ref<PlayState>(this));
                const core::Value current = quarvlua::LuaUtils::getVarInArray(self, value1);
                quarvlua::LuaUtils::setVarInArray(self, value1, convertedLike(current, value2));
            }
        } catch (const std::exception& e) {
            // Just the first line of the error is shown. The failure ends here, so stages and
            // scripts are still told about the event.
            std::string message = e.what();
            if (const std::size_t cut = message.find('\n'); cut != std::string::npos)
                message = message.substr(0, cut + 1);
            addTextToDebug("ERROR (\"Set Property\" Event) - " + message, static_cast<std::int32_t>(0xFFFF0000u));
        }
    } else if (eventName == "Play Sound") {
        if (auto sound = backend::Paths::sound(value1))
            if (flixel::FlxG::sound) flixel::FlxG::sound->play(sound, flValue2.value_or(1));
    }

    // Stages come before scripts, and both run after the built-in effect, so they see its result
    // and can adjust it.
    stagesFunc([&](backend::BaseStage& stage) {
        stage.eventCalled(eventName, value1, value2, flValue1, flValue2, strumTime);
    });
    const core::Value args[] = {core::Value(eventName), core::Value(value1), core::Value(value2),
                                core::Value(strumTime)};
    callOnScripts("onEvent", args);
}

} // namespace states
