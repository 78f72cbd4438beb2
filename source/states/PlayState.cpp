#include "states/PlayState.hpp"

#include "backend/NoteTypesConfig.hpp"
#include "core/Reflect.hpp"

namespace states {

backend::ChartSong PlayState::SONG;
bool PlayState::isStoryMode = false;
int PlayState::storyWeek = 0;
int PlayState::storyDifficulty = 1;
std::string PlayState::stageUI = "normal";

bool PlayState::get_isPixelStage() {
    return stageUI == "pixel" || stageUI.ends_with("-pixel");
}

void PlayState::destroy() {
    backend::NoteTypesConfig::clearNoteTypesData();
    flixel::FlxState::destroy();
}

void PlayState::resetForTests() {
    SONG = {};
    isStoryMode = false;
    storyWeek = 0;
    storyDifficulty = 1;
    stageUI = "normal";
}

REFLECT(states::PlayState, "states.PlayState", flixel::FlxState)
    .staticField("SONG", &PlayState::SONG)
    .staticField("isStoryMode", &PlayState::isStoryMode)
    .staticField("storyWeek", &PlayState::storyWeek)
    .staticField("storyDifficulty", &PlayState::storyDifficulty)
    .staticField("stageUI", &PlayState::stageUI)
    .staticProperty("isPixelStage", &PlayState::get_isPixelStage);

} // namespace states
