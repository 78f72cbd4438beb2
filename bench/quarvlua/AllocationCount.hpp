#pragma once

#include <atomic>
#include <cstdint>

namespace benchalloc {

// Heap allocations made through operator new while counting is on (this bench binary replaces
// the global operator new to count them).
extern std::atomic<bool> counting;
extern std::atomic<std::int64_t> count;

// Counts the allocations made during its lifetime.
class Scope {
  public:
    Scope() : start_(count.load()) { counting = true; }
    ~Scope() { counting = false; }
    std::int64_t allocations() const { return count.load() - start_; }

  private:
    std::int64_t start_;
};

} // namespace benchalloc
