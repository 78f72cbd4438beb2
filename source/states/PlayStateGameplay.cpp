#include "states/PlayState.hpp"

#include "objects/Note.hpp"

#include "flixel/openfl/events/KeyboardEvent.hpp"

// Input, hits and misses, scoring, health, chart events, camera moves and the song's end: the
// play state calls these at their places already; their bodies come with the rules they carry.

namespace states {

void PlayState::onKeyPress(openfl::events::KeyboardEvent&) {}
void PlayState::onKeyRelease(openfl::events::KeyboardEvent&) {}
void PlayState::keysCheck() {}
void PlayState::goodNoteHit(objects::Note*) {}
void PlayState::opponentNoteHit(objects::Note*) {}
void PlayState::noteMiss(objects::Note*) {}
void PlayState::RecalculateRating(bool) {}
void PlayState::cachePopUpScore() {}
bool PlayState::doDeathCheck(bool) {
    return false;
}
void PlayState::characterBopper(int) {}
void PlayState::playerDance() {}
void PlayState::moveCameraSection(std::optional<int>) {}
void PlayState::moveCamera(bool) {}
void PlayState::reloadHealthBarColors() {}

void PlayState::defaultUpdateScore(bool) {}
void PlayState::defaultFullComboFunction() {}
void PlayState::defaultUpdateIconsScale(double) {}
void PlayState::defaultUpdateIconsPosition() {}

} // namespace states
