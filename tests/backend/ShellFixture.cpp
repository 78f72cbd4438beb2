#include "backend/ShellFixture.hpp"

#include "ApplicationMain.hpp"
#include "Main.hpp"
#include "ManifestResources.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/Controls.hpp"
#include "backend/CrashHandler.hpp"
#include "backend/CustomFadeTransition.hpp"
#include "backend/MusicBeatState.hpp"
#include "backend/ShellStandIns.hpp"
#include "states/TitleState.hpp"

#include "support/Reset.hpp"

namespace shelltest {

void resetShell() {
    backend::ShellStandIns::resetForTests();
    backend::MusicBeatState::resetForTests();
    backend::CustomFadeTransition::resetForTests();
    backend::CrashHandler::resetForTests();
    states::TitleState::resetForTests();
    Main::resetForTests();
    ManifestResources::resetForTests();
    ApplicationMain::resetForTests();
    backend::ClientPrefs::resetForTests();
    backend::Controls::instance = nullptr;
}

namespace {
const bool registered = (test::onReset(&resetShell), true);
}

} // namespace shelltest
