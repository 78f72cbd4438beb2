#pragma once
#include <string>
#include <vector>

namespace platform {

// Starts an external program from an argv, never through a shell.
class Launcher {
  public:
    virtual ~Launcher() = default;
    // argv[0] is looked up on PATH. False if the program could not be started.
    virtual bool spawn(const std::vector<std::string>& argv) = 0;
};

// posix_spawnp, outcome ignored (the child is reaped on a detached thread).
class SpawnLauncher : public Launcher {
  public:
    bool spawn(const std::vector<std::string>& argv) override;
};

// Records every argv and starts nothing (tests, CI, headless runs).
class RecordingLauncher : public Launcher {
  public:
    bool spawn(const std::vector<std::string>& argv) override;
    const std::vector<std::vector<std::string>>& calls() const { return calls_; }
    void clear() { calls_.clear(); }

  private:
    std::vector<std::vector<std::string>> calls_;
};

} // namespace platform
