/*
 * Replaces the program's plain operator new and delete so that heap allocations can be counted.
 * The new operators share one helper built on malloc, which adds to a common total while at least
 * one CountAllocations is alive. Each such object remembers the total at its start and reports the
 * difference, so they can nest, and allocations from other threads count too.
 */
#include "allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<int> counting{0};
std::atomic<long> allocations{0};

// Every form of the plain operators goes through this, so that each allocation is counted once
// and freed by its own kind.
void* countedAlloc(std::size_t n) noexcept {
    if (counting.load(std::memory_order_relaxed) > 0) allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which the callers would take for lack of memory, so a request for
    // 0 bytes asks for 1.
    return std::malloc(n ? n : 1);
}
} // namespace

void* operator new(std::size_t n) {
    if (void* p = countedAlloc(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    if (void* p = countedAlloc(n)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return countedAlloc(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return countedAlloc(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace uitest {

CountAllocations::CountAllocations() : start_(allocations.load()) { counting.fetch_add(1); }
CountAllocations::~CountAllocations() { counting.fetch_sub(1); }
long CountAllocations::count() const { return allocations.load() - start_; }

} // namespace uitest
