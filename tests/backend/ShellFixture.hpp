#pragma once

// Puts the shell's process-wide state back (the song clock and chart, transition statics, start-up
// records, crash handler settings); registered as a harness reset hook, so test::Game and
// test::resetAll() include it.

namespace shelltest {

void resetShell();

} // namespace shelltest
