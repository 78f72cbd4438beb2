/*
 * Holds the song clock, the tempo changes, the section list and the service hooks as static state
 * shared by the whole program. The step length depends on the tempo, so the tempo should be
 * changed through setBpm().
 */
#include "backend/ShellStandIns.hpp"

namespace backend {

double ShellStandIns::songPosition = 0;
double ShellStandIns::bpm = 100;
double ShellStandIns::stepCrochet = 150;
std::vector<ShellStandIns::BPMChange> ShellStandIns::bpmChangeMap;
bool ShellStandIns::songLoaded = false;
std::vector<std::optional<ShellStandIns::Section>> ShellStandIns::sections;
// The hooks start as empty functions, since calling an unset std::function would throw.
std::function<void()> ShellStandIns::discordPrepare = [] {};
std::function<void()> ShellStandIns::discordShutdown = [] {};
std::function<void(const std::string&, const std::string&)> ShellStandIns::changePresence =
    [](const std::string&, const std::string&) {};
std::function<void()> ShellStandIns::achievementsLoad = [] {};
std::optional<std::string> ShellStandIns::forceNextDirectory;

void ShellStandIns::setBpm(double newBpm) {
    bpm = newBpm;
    // A step is a quarter of a beat in ms: 100 beats per minute gives 600 ms a beat and 150 a
    // step.
    stepCrochet = 60.0 / newBpm * 1000.0 * 0.25;
}

ShellStandIns::BPMChange ShellStandIns::getBPMFromSeconds(double timeMs) {
    BPMChange result{0, 0, bpm, stepCrochet};
    // Later matches overwrite earlier ones, so the list must be in ascending time order.
    for (const BPMChange& change : bpmChangeMap) {
        if (change.songTime <= timeMs) result = change;
    }
    return result;
}

void ShellStandIns::resetForTests() {
    songPosition = 0;
    bpm = 100;
    stepCrochet = 150;
    bpmChangeMap.clear();
    songLoaded = false;
    sections.clear();
    discordPrepare = [] {};
    discordShutdown = [] {};
    changePresence = [](const std::string&, const std::string&) {};
    achievementsLoad = [] {};
    forceNextDirectory.reset();
}

} // namespace backend
