#pragma once
#include <cstdint>

namespace platform {

class MemoryInfo {
  public:
    virtual ~MemoryInfo() = default;
    // Resident set size of the process in bytes (0 when unknown).
    virtual std::uint64_t residentBytes() const = 0;
};

// Reads /proc/self/statm.
class ProcMemoryInfo : public MemoryInfo {
  public:
    std::uint64_t residentBytes() const override;
};

class FixedMemoryInfo : public MemoryInfo {
  public:
    explicit FixedMemoryInfo(std::uint64_t bytes = 0) : bytes_(bytes) {}
    std::uint64_t residentBytes() const override { return bytes_; }
    void set(std::uint64_t bytes) { bytes_ = bytes; }

  private:
    std::uint64_t bytes_;
};

} // namespace platform
