#pragma once

#include "AtlasPacker.hpp"
#include "AudioBuffer.hpp"
#include "Canvas.hpp"

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace contentgen {

// What a drawing or rendering job sees: where hand-written data is read (the source tree) and
// where media is written (the output root). Paths are relative to the root and start with
// "assets/". Safe to use from several jobs at once.
class Context {
  public:
    Context(std::filesystem::path sourceRoot, std::filesystem::path outRoot)
        : sourceRoot(std::move(sourceRoot)), outRoot(std::move(outRoot)) {}

    std::filesystem::path source(const std::string& rel) const { return sourceRoot / rel; }
    std::filesystem::path out(const std::string& rel) const { return outRoot / rel; }

    bool png(const std::string& rel, const Canvas& canvas);
    bool ogg(const std::string& rel, const AudioBuffer& audio, float quality);
    // `imagesDir` like "assets/shared/images", key like "chart_quant" or "noteSkins/VELM_note".
    bool atlas(const std::string& imagesDir, const std::string& key, const AtlasPacker& packer);
    bool copy(const std::filesystem::path& from, const std::string& rel);
    bool text(const std::string& rel, const std::string& content);
    bool fail(const std::string& message); // records an error; returns false

    std::vector<std::string> written() const;
    std::vector<std::string> errors() const;

  private:
    bool record(const std::string& rel, bool ok);
    std::filesystem::path sourceRoot, outRoot;
    mutable std::mutex lock;
    std::vector<std::string> files, problems;
};

struct Job {
    std::string name;
    std::function<bool(Context&)> run;
};

} // namespace contentgen
