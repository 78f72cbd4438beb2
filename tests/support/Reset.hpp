#pragma once

#include <functional>

namespace test {

// Adds a hook that resetAll() runs: game code's test helpers register the
// process-wide state they own (caches, preferences, the song clock ...).
void onReset(std::function<void()> hook);

// Puts every process-wide thing back as a fresh process has it: the framework's
// globals, caches and managers, then every registered hook in order. Saves go to a
// fresh folder, unless `keepSaves` leaves them where they are (a restarted program).
void resetAll(bool keepSaves = false);

} // namespace test
