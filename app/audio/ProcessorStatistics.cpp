/*
 * Reads the processor count and the process's CPU use from the system, keeping the previous clock
 * readings in unsynchronised statics between calls.
 */
#include "app/audio/ProcessorStatistics.h"

#include <cstdint>
#include <ctime>
#include <unistd.h>

namespace zem {
namespace {

bool readNanoseconds(clockid_t clock, int64_t& nanoseconds) {
    timespec now{};
    if (clock_gettime(clock, &now) != 0) {
        return false;
    }
    nanoseconds = int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
    return true;
}

} // namespace

int processorCoreCount() {
    static const int count = [] {
        const long configured = sysconf(_SC_NPROCESSORS_CONF);
        return configured > 0 ? int(configured) : 1;
    }();
    return count;
}

// 30 ms of CPU time over 20 ms of wall time gives 1.5. A failed clock read returns before the
// stored readings change, so the next good call covers the longer span.
float processCpuUsage() {
    static bool started = false;
    static int64_t previousCpu = 0;  // ns
    static int64_t previousWall = 0; // ns
    int64_t cpu = 0, wall = 0;
    if (!readNanoseconds(CLOCK_PROCESS_CPUTIME_ID, cpu) || !readNanoseconds(CLOCK_MONOTONIC, wall)) {
        return 0.0f;
    }
    // The stored readings are still zero at this point, so the differences would span the clocks'
    // whole past.
    const bool first = !started;
    const int64_t cpuSpent = cpu - previousCpu, wallSpent = wall - previousWall;
    started = true;
    previousCpu = cpu;
    previousWall = wall;
    if (first || wallSpent <= 0 || cpuSpent < 0) {
        return 0.0f;
    }
    return float(double(cpuSpent) / double(wallSpent));
}

} // namespace zem
