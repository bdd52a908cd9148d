// The processor figures of the load meter. Main thread.
#pragma once

namespace zem {

// The number of processors the system has (configured, not only online); 1 when the
// system does not say. Read once.
int processorCoreCount();

// The CPU time of the whole process (every thread) since the previous call, over the
// wall time since then: a fraction of one processor that may exceed 1 on a machine
// with several. 0 at the first call and when the clocks cannot be read.
float processCpuUsage();

} // namespace zem
