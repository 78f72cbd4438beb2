#pragma once

// The backend's temporary content tree, with the song clock, the stage directory, the note-type
// cache and the play-state statics also reset around each test.

#include "BackendTestSupport.hpp"

#include <string>

namespace charttest {

void resetChartState();

class ChartTest : public backendtest::BackendTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Copies tests/fixtures/backend/<name> to a content path.
    void fixture(const std::string& name, const std::string& relative);
};

} // namespace charttest
