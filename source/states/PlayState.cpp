#include "states/PlayState.hpp"

#include "backend/NoteTypesConfig.hpp"
#include "core/Reflect.hpp"
#include "objects/Note.hpp"

namespace states {

backend::ChartSong PlayState::SONG;
bool PlayState::isStoryMode = false;
bool PlayState::endDEMO = false;
int PlayState::storyWeek = 0;
int PlayState::storyDifficulty = 1;
std::string PlayState::stageUI = "normal";
double PlayState::daPixelZoom = 6;
double PlayState::STRUM_X = 42;
double PlayState::STRUM_X_MIDDLESCROLL = -278;
PlayState* PlayState::instance = nullptr;

bool PlayState::get_isPixelStage() {
    return stageUI == "pixel" || stageUI.ends_with("-pixel");
}

void PlayState::destroy() {
    backend::NoteTypesConfig::clearNoteTypesData();
    // The next song makes its lane palettes afresh from the colour preferences.
    objects::Note::globalRgbShaders.clear();
    if (instance == this) instance = nullptr;
    flixel::FlxState::destroy();
}

void PlayState::resetForTests() {
    SONG = {};
    isStoryMode = false;
    endDEMO = false;
    storyWeek = 0;
    storyDifficulty = 1;
    stageUI = "normal";
    daPixelZoom = 6;
    STRUM_X = 42;
    STRUM_X_MIDDLESCROLL = -278;
    instance = nullptr;
}

REFLECT(states::PlayState, "states.PlayState", flixel::FlxState)
    .staticField("SONG", &PlayState::SONG)
    .staticField("isStoryMode", &PlayState::isStoryMode)
    .staticField("endDEMO", &PlayState::endDEMO)
    .staticField("storyWeek", &PlayState::storyWeek)
    .staticField("storyDifficulty", &PlayState::storyDifficulty)
    .staticField("stageUI", &PlayState::stageUI)
    .staticProperty("isPixelStage", &PlayState::get_isPixelStage)
    .staticField("daPixelZoom", &PlayState::daPixelZoom)
    .staticField("STRUM_X", &PlayState::STRUM_X)
    .staticField("STRUM_X_MIDDLESCROLL", &PlayState::STRUM_X_MIDDLESCROLL)
    .staticProperty(
        "instance", [] { return PlayState::instance; }, [](PlayState* p) { PlayState::instance = p; });

} // namespace states
