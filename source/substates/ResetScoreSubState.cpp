/*
 * Asks for confirmation before a saved score is erased. The constructor builds the whole screen,
 * with the darkening and the question transparent, and update() fades them in, reads the keys and
 * closes the box. The onYes flag links the two: left and right flip it, updateOptions() shows it
 * through the size and opacity of the answers and the icon's frame, and accept reads it to decide
 * whether resetScore() runs. A week index of -1 selects the song branch throughout: the name, the
 * icon and the record to erase.
 */
#include "substates/ResetScoreSubState.hpp"

#include "backend/Controls.hpp"
#include "backend/Difficulty.hpp"
#include "backend/Highscore.hpp"
#include "backend/Paths.hpp"
#include "backend/WeekData.hpp"
#include "core/Reflect.hpp"
#include "core/StringTools.hpp"
#include "core/Trace.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/animation/FlxAnimation.hpp"
#include "flixel/animation/FlxAnimationController.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/util/FlxAxes.hpp"
#include "objects/Alphabet.hpp"
#include "objects/HealthIcon.hpp"

#include <algorithm>
#include <cmath>

namespace substates {

using flixel::util::FlxAxes;

namespace {

void playSound(const char* key) {
    if (auto sound = backend::Paths::sound(key)) flixel::FlxG::sound->play(sound);
}

} // namespace

ResetScoreSubState::ResetScoreSubState(const std::string& songName, int difficultyIndex,
                                       const std::string& character, int weekIndex)
    : MusicBeatSubstate(), song(songName), difficulty(difficultyIndex), week(weekIndex) {
    // An index past either list leaves that part of the name empty rather than reading past it.
    std::string name = song;
    if (week != -1) {
        name.clear();
        if (weekInList()) {
            // The lookup may find no entry or an empty one, so both are tested before the name is
            // read.
            auto found = backend::WeekData::weeksLoaded.get(backend::WeekData::weeksList[week]);
            if (found && *found) name = (*found)->weekName;
        }
    }
    name += " (" + (difficultyInList() ? backend::Difficulty::list[difficulty] : std::string()) + ")?";
    // The length includes the difficulty: " (Hard)?" adds 8 characters, so a song name of 10 stays
    // at full size and one of 11 is shrunk to 0.8.
    double rowScale = core::StringTools::length(name) > 18 ? 0.8 : 1;

    bg = core::make<flixel::FlxSprite>();
    bg->makeGraphic(1280, 720, flixel::util::FlxColor::BLACK);
    bg->set_alpha(0);
    bg->scrollFactor->set(0, 0);
    add(bg);

    auto title = core::make<objects::Alphabet>(0, 180, "Reset the score of", true);
    title->screenCenter(FlxAxes::X);
    alphabetArray.push_back(title);
    title->set_alpha(0);
    add(title);

    auto nameRow = core::make<objects::Alphabet>(0, title->y + 90, name, true);
    nameRow->set_scaleX(rowScale);
    nameRow->screenCenter(FlxAxes::X);
    // Moves the name right, by 60 or by 48 when shrunk, to make room for the icon that is placed
    // against its left edge.
    if (week == -1) nameRow->set_x(nameRow->x + 60 * rowScale);
    alphabetArray.push_back(nameRow);
    nameRow->set_alpha(0);
    add(nameRow);

    if (week == -1) {
        icon = core::make<objects::HealthIcon>(character);
        icon->setGraphicSize(std::floor(icon->width * rowScale));
        icon->updateHitbox();
        icon->setPosition(nameRow->x - icon->width + 10 * rowScale, nameRow->y - 30);
        icon->set_alpha(0);
        add(icon);
    }

    yesText = core::make<objects::Alphabet>(0, nameRow->y + 150, "Yes", true);
    yesText->screenCenter(FlxAxes::X);
    yesText->set_x(yesText->x - 200);
    add(yesText);
    noText = core::make<objects::Alphabet>(0, nameRow->y + 150, "No", true);
    noText->screenCenter(FlxAxes::X);
    noText->set_x(noText->x + 200);
    add(noText);
    // This needs both answers to exist. With onYes still false the box opens on "No", so a hasty
    // accept erases nothing.
    updateOptions();
}

bool ResetScoreSubState::weekInList() const {
    return week >= 0 && week < static_cast<int>(backend::WeekData::weeksList.size());
}

bool ResetScoreSubState::difficultyInList() const {
    return difficulty >= 0 && difficulty < static_cast<int>(backend::Difficulty::list.size());
}

void ResetScoreSubState::resetScore() {
    // The indices are checked before the vector is read, since weeksList[week] has no bounds check
    // of its own. A song needs a valid difficulty only.
    if (!difficultyInList() || (week != -1 && !weekInList())) {
        core::trace("Nothing to reset: no week " + std::to_string(week) + " or difficulty " +
                    std::to_string(difficulty) + " in the lists");
        return;
    }
    if (week == -1)
        backend::Highscore::resetSong(song, difficulty);
    else
        backend::Highscore::resetWeek(backend::WeekData::weeksList[week], difficulty);
}

void ResetScoreSubState::update(float elapsed) {
    // At 1.5 a second the darkening reaches its limit of 0.6 after 0.4 seconds, the time in which
    // the rows gain a full 1.0 at 2.5 a second.
    bg->set_alpha(std::min(bg->get_alpha() + elapsed * 1.5, 0.6));
    for (const auto& row : alphabetArray)
        row->set_alpha(row->get_alpha() + elapsed * 2.5);
    if (icon) icon->set_alpha(icon->get_alpha() + elapsed * 2.5);

    backend::Controls& controls = *get_controls();
    // Left and right in the same frame flip the answer once. The flip comes before accept is read,
    // so an accept in that frame uses the new answer.
    if (controls.UI_LEFT_P() || controls.UI_RIGHT_P()) {
        playSound("scrollMenu");
        onYes = !onYes;
        updateOptions();
    }
    // Back is tested first, so when both keys are pressed in one frame nothing is erased.
    if (controls.BACK()) {
        playSound("cancelMenu");
        close();
    } else if (controls.ACCEPT()) {
        if (onYes) resetScore();
        playSound("cancelMenu");
        close();
    }
    MusicBeatSubstate::update(elapsed);
}

void ResetScoreSubState::updateOptions() {
    static constexpr double scales[] = {0.75, 1};
    static constexpr double alphas[] = {0.6, 1.25};
    // The index picks the look of "Yes", and 1 - chosen gives "No" the opposite one. The same
    // number is the icon's frame: 0 for "No", 1 for "Yes".
    int chosen = onYes ? 1 : 0;
    yesText->set_alpha(alphas[chosen]);
    yesText->setScale(scales[chosen]);
    noText->set_alpha(alphas[1 - chosen]);
    noText->setScale(scales[1 - chosen]);
    if (icon && icon->animation()->curAnim) icon->animation()->curAnim->set_curFrame(chosen);
}

} // namespace substates

// ---- scripts ----

using substates::ResetScoreSubState;

REFLECT(ResetScoreSubState, "substates.ResetScoreSubState", backend::MusicBeatSubstate)
    .ctorFn([](core::Args args) -> core::Value {
        // The first three arguments are required. A null week becomes -1, which means a song;
        // converting it to a number could turn it into a real index.
        if (args.size() < 3 || args.size() > 4) return {};
        auto at = [&](std::size_t i) -> const core::Value& { return core::detail::argAt(args, i); };
        return core::Value(core::make<ResetScoreSubState>(
            at(0).isString() ? at(0).asString() : std::string(), at(1).toInt(),
            at(2).isString() ? at(2).asString() : std::string(), at(3).isNull() ? -1 : at(3).toInt()));
    })
    .field("song", &ResetScoreSubState::song)
    .field("difficulty", &ResetScoreSubState::difficulty)
    .field("week", &ResetScoreSubState::week)
    .field("onYes", &ResetScoreSubState::onYes)
    .field("bg", &ResetScoreSubState::bg)
    .property("alphabetArray", [](ResetScoreSubState& s) { return s.alphabetArray; })
    .field("icon", &ResetScoreSubState::icon)
    .field("yesText", &ResetScoreSubState::yesText)
    .field("noText", &ResetScoreSubState::noText)
    .method("updateOptions", &ResetScoreSubState::updateOptions);
