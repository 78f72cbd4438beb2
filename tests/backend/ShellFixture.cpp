/*
 * Clears the shell's static state class by class and hooks that work into the test harness. The
 * hook is registered during static initialisation, so a test need not call resetShell itself.
 */
#include "backend/ShellFixture.hpp"

#include "ApplicationMain.hpp"
#include "Main.hpp"
#include "ManifestResources.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/Controls.hpp"
#include "backend/CrashHandler.hpp"
#include "backend/CustomFadeTransition.hpp"
#include "backend/MusicBeatState.hpp"
#include "backend/Achievements.hpp"
#include "backend/Conductor.hpp"
#include "backend/DiscordClient.hpp"
#include "backend/StageData.hpp"
#include "states/PlayState.hpp"
#include "states/TitleState.hpp"

#include "support/Reset.hpp"

namespace shelltest {

void resetShell() {
    backend::Conductor::resetForTests();
    states::PlayState::resetForTests();
    backend::StageData::resetForTests();
    backend::DiscordClient::resetForTests();
    backend::Achievements::resetForTests();
    backend::MusicBeatState::resetForTests();
    backend::CustomFadeTransition::resetForTests();
    backend::CrashHandler::resetForTests();
    states::TitleState::resetForTests();
    Main::resetForTests();
    ManifestResources::resetForTests();
    ApplicationMain::resetForTests();
    backend::ClientPrefs::resetForTests();
    // Controls is cleared by hand through its public pointer, so the next test does not find the
    // instance left by the one before.
    backend::Controls::instance = nullptr;
}

namespace {
// The comma expression calls onReset for its effect and then yields true, which gives the constant
// something to hold.
const bool registered = (test::onReset(&resetShell), true);
}

} // namespace shelltest
