// Counts heap allocations made through operator new while a counter is alive,
// so that tests can show that render calls allocate nothing. Replaces the
// global operator new/delete of the test program. Any thread; the count is
// global, so keep other threads quiet while one is alive.
#pragma once

#include <cstdint>

class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();

    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    int64_t count() const; // allocations since construction

private:
    int64_t start_;
};
