/*
 * Turns the second field of /proc/self/statm, a page count, into bytes: 1000 pages of 4096 bytes
 * give 4096000.
 */
#include "platform/system/MemoryInfo.hpp"

#include <unistd.h>

#include <cstdio>

namespace platform {

std::uint64_t ProcMemoryInfo::residentBytes() const {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    unsigned long long size = 0, resident = 0;
    int n = std::fscanf(f, "%llu %llu", &size, &resident);
    std::fclose(f);
    if (n != 2) return 0;
    // sysconf gives -1 on failure, hence the fallback.
    long page = sysconf(_SC_PAGESIZE);
    return std::uint64_t(resident) * std::uint64_t(page > 0 ? page : 4096);
}

} // namespace platform
