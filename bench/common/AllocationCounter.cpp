/*
 * Replaces global new and delete with malloc and free, adding to a shared total while a scope has
 * the calling thread's flag raised.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long long> g_allocations{0};
thread_local bool t_counting = false;
}  // namespace

namespace bench {

// The total is never reset, so a scope that starts at 100 reads 30 at 130.
AllocationScope::AllocationScope() : start_(g_allocations.load()) { t_counting = true; }
AllocationScope::~AllocationScope() { t_counting = false; }
long long AllocationScope::Count() const { return g_allocations.load() - start_; }

}  // namespace bench

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    if (t_counting) g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would throw here, so zero becomes one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Counted once, in the operator it calls.
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
