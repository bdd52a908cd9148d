/*
 * Replaces the global allocation operators with versions built on malloc, aligned_alloc and free,
 * and tallies the calls per thread while a guard is alive. A guard raises the thread's guard count
 * and notes both tallies; its results are the growth since then. The tallies are never reset, so
 * guards can nest, but a guard must be made, read and destroyed on one thread.
 */
#include "tests/support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {

thread_local int tGuards = 0;
thread_local std::size_t tNewCalls = 0;
thread_local std::size_t tDeleteCalls = 0;

void* allocate(std::size_t size, std::size_t alignment) {
    // Counts the request before it is tried, so a failed allocation counts too.
    if (tGuards > 0) ++tNewCalls;
    // malloc(0) may return null, which allocateOrThrow would report as bad_alloc, while operator
    // new must give a non-null pointer even for zero bytes.
    if (size == 0) size = 1;
    void* p = nullptr;
    if (alignment <= alignof(std::max_align_t)) {
        p = std::malloc(size);
    } else {
        // aligned_alloc wants a size that is a multiple of the alignment: 100 bytes at 64 become
        // 163 / 64 * 64 = 128.
        const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
        p = std::aligned_alloc(alignment, rounded);
    }
    return p;
}

void release(void* p) noexcept {
    if (p == nullptr) return;
    if (tGuards > 0) ++tDeleteCalls;
    // free takes memory from both malloc and aligned_alloc, so every form of delete can share this
    // function.
    std::free(p);
}

void* allocateOrThrow(std::size_t size, std::size_t alignment) {
    void* p = allocate(size, alignment);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

} // namespace

AllocationCounter::AllocationCounter() noexcept : startNew_(tNewCalls), startDelete_(tDeleteCalls) {
    ++tGuards;
}

AllocationCounter::~AllocationCounter() {
    --tGuards;
}

std::size_t AllocationCounter::allocations() const noexcept {
    return tNewCalls - startNew_;
}

std::size_t AllocationCounter::deallocations() const noexcept {
    return tDeleteCalls - startDelete_;
}

// Global replacements for the whole test binary.
void* operator new(std::size_t size) {
    return allocateOrThrow(size, alignof(std::max_align_t));
}
void* operator new[](std::size_t size) {
    return allocateOrThrow(size, alignof(std::max_align_t));
}
void* operator new(std::size_t size, std::align_val_t a) {
    return allocateOrThrow(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return allocateOrThrow(size, static_cast<std::size_t>(a));
}
// The nothrow forms pass null to the caller instead of throwing, as noexcept requires.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size, alignof(std::max_align_t));
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size, alignof(std::max_align_t));
}
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocate(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocate(size, static_cast<std::size_t>(a));
}

void operator delete(void* p) noexcept {
    release(p);
}
void operator delete[](void* p) noexcept {
    release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    release(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    release(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    release(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    release(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    release(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    release(p);
}
