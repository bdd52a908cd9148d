// Counts calls of the global operator new and operator delete made on the
// current thread while a guard is alive. The test binary's replacement of the
// global operators lives in AllocationCounter.cpp; any test can use the guard:
//   AllocationCounter counter;  render();  EXPECT_EQ(counter.allocations(), 0u);
#pragma once

#include <cstddef>

class AllocationCounter {
public:
    AllocationCounter() noexcept;
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    std::size_t allocations() const noexcept;   // operator new calls since the guard was made
    std::size_t deallocations() const noexcept; // operator delete calls (of non-null pointers)

private:
    std::size_t startNew_;
    std::size_t startDelete_;
};
