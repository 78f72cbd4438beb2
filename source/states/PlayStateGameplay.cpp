#include "states/PlayState.hpp"

#include "objects/Note.hpp"

#include "flixel/openfl/events/KeyboardEvent.hpp"

// Chart events and the song's end: the play state calls these at their places already; their
// bodies come with the rules they carry.

namespace states {

void PlayState::checkEventNote() {}
double PlayState::eventEarlyTrigger(const ChartEventRecord&) {
    return 0;
}
void PlayState::finishSong(bool) {}
bool PlayState::endSong() {
    return true;
}
void PlayState::openPauseMenu() {}
void PlayState::openChartEditor() {}
void PlayState::openCharacterEditor() {}
void PlayState::resetRPC(bool) {}

} // namespace states
