/*
 * Returns the chart-related static state to its defaults around each test, both through the
 * fixture and through a callback registered with the shared harness, and copies fixture files into
 * the temporary content tree.
 */
#include "ChartTestSupport.hpp"

#include "backend/Conductor.hpp"
#include "backend/NoteTypesConfig.hpp"
#include "backend/Section.hpp"
#include "backend/StageData.hpp"
#include "objects/Note.hpp"
#include "objects/NoteSplash.hpp"
#include "states/PlayState.hpp"
#include "support/Reset.hpp"

namespace charttest {

void resetChartState() {
    backend::Conductor::resetForTests();
    backend::StageData::resetForTests();
    backend::NoteTypesConfig::resetForTests();
    backend::Section::COPYCAT = 0;
    states::PlayState::resetForTests();
    objects::Note::resetForTests();
    objects::NoteSplash::resetForTests();
}

namespace {
// Every harness reset (test::Game included) also puts these back.
[[maybe_unused]] const bool registered = [] {
    // Runs during static initialisation, so the callback is registered before any test starts.
    test::onReset(resetChartState);
    return true;
}();
} // namespace

void ChartTest::SetUp() {
    // The base sets up first and is torn down last, so the chart reset runs while the base
    // environment exists.
    BackendTest::SetUp();
    resetChartState();
}

void ChartTest::TearDown() {
    resetChartState();
    BackendTest::TearDown();
}

void ChartTest::fixture(const std::string& name, const std::string& relative) {
    copyFrom(std::string(ZELQ_FIXTURES_DIR) + "/backend/" + name, relative);
}

} // namespace charttest
