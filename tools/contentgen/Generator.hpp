#pragma once

#include "Context.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace contentgen {

// Runs every content table: fonts, images, atlases, sounds, music, song audio, then the
// manifests (written last, so they list everything that exists).
class Generator {
  public:
    struct Options {
        std::filesystem::path sourceRoot; // the repository: hand-written data is read here
        std::filesystem::path outRoot;    // media and manifests are written here (usually the same)
        int threads = 0;                  // 0: one per core
        bool quiet = false;
    };
    struct Report {
        bool ok = false;
        std::vector<std::string> written; // relative paths, sorted
        std::vector<std::string> errors;
        std::vector<std::pair<std::string, double>> jobSeconds;
        double seconds = 0;
    };

    static std::vector<Job> allJobs();
    static Report run(const Options& options);

    // Writes the demo songs' charts and event files into the source tree (run by hand when
    // the composition changes; the charts are committed data).
    static bool composeCharts(const std::filesystem::path& sourceRoot, std::string* error = nullptr);
};

} // namespace contentgen
