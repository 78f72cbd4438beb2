#pragma once

// A temporary content tree and save folder for the backend tests, with every piece of
// process-wide state of the path, mod, preference and score code reset around each test.

#include <gtest/gtest.h>

#include "core/Object.hpp"
#include "flixel/util/FlxSave.hpp"

#include <optional>
#include <string>
#include <vector>

namespace backendtest {

class BackendTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a file under the content root (folders made as needed).
    void write(const std::string& relative, const std::string& text);
    void makeDir(const std::string& relative);
    std::optional<std::string> read(const std::string& relative) const;
    // Copies a real file (for example a generated PNG) into the tree.
    void copyFrom(const std::string& source, const std::string& relative);
    // A tiny PNG written into the tree.
    void writePng(const std::string& relative, int width = 2, int height = 2, unsigned argb = 0xFFFF0000u);

    // A short silent Ogg file written into the tree.
    void writeOgg(const std::string& relative);
    // Registers a library listing these content paths (ids get "<library>:" unless it is
    // "default"); types follow the extension.
    void registerAssets(const std::string& library, const std::vector<std::string>& paths);

    std::string root;      // the content root
    std::string saveRoot;  // where saves go
    core::Ref<flixel::util::FlxSave> mainSave_; // FlxG.save for the test
};

// The harness reset (which includes resetBackendStatics through its hook), plus the neighbours'
// statics the preference code touches; used by SetUp and TearDown.
void resetBackendState();
void resetBackendStatics();

} // namespace backendtest
