#pragma once

// STAND-INS for the neighbours the screen framework and start-up call that have not landed yet:
// the song clock (backend.Conductor), the loaded chart (states.PlayState.SONG), rich presence
// (backend.DiscordClient), achievements (backend.Achievements) and the stage directory handed to
// the loading screen (backend.StageData.forceNextDirectory). Every use in the shell goes through
// here, so when the real classes exist this one file forwards to them.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace backend {

class ShellStandIns {
public:
    // One tempo change: step and song time (ms) where it starts, its tempo and step length.
    struct BPMChange {
        int stepTime = 0;
        double songTime = 0;
        double bpm = 100;
        double stepCrochet = 150;
    };

    // Conductor.songPosition / bpm / stepCrochet / bpmChangeMap
    static double songPosition;
    static double bpm;
    static double stepCrochet;
    static std::vector<BPMChange> bpmChangeMap;
    static void setBpm(double newBpm);
    // The change in force at a song time (ms): the last entry at or before it, else a record at
    // step 0 and time 0 with the current tempo.
    static BPMChange getBPMFromSeconds(double timeMs);

    // PlayState.SONG: whether a chart is loaded, and its section list `notes` (an entry may be
    // missing; a present entry may lack `sectionBeats`).
    struct Section {
        std::optional<double> sectionBeats;
    };
    static bool songLoaded;
    static std::vector<std::optional<Section>> sections;

    // DiscordClient.prepare / shutdown / changePresence
    static std::function<void()> discordPrepare;
    static std::function<void()> discordShutdown;
    static std::function<void(const std::string& details, const std::string& state)> changePresence;

    // Achievements.load
    static std::function<void()> achievementsLoad;

    // StageData.forceNextDirectory (null when unset)
    static std::optional<std::string> forceNextDirectory;

    static void resetForTests();
};

} // namespace backend
