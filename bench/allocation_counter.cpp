/*
 * Replaces the program's global operator new and delete so that benchmarks can see how often the
 * code they time allocates. Each form of new goes through one of two helpers, which add one to a
 * shared counter and then take memory from the C heap. Deletes leave the counter alone, so it is a
 * running total, and a caller takes the difference of two readings.
 */
#include "bench/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

// Contents: the counter; the replaced allocation functions. The deallocation
// forms are replaced too so that every pair matches malloc and free.

namespace {

// Constant-initialised, so allocations made by other files' static constructors before main are
// counted too.
std::atomic<int64_t> allocations{0};

void* allocate(std::size_t size)
{
    // Counted before the attempt, so a request that fails still adds one. Relaxed order is enough
    // because the counter guards no other data.
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which the throwing forms would report as bad_alloc.
    if (size == 0) size = 1;
    return std::malloc(size);
}

void* allocate_aligned(std::size_t size, std::align_val_t alignment)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t align = static_cast<std::size_t>(alignment);
    if (size == 0) size = 1;
    // For example, 100 bytes at alignment 64 become 163 / 64 * 64 = 128, and an empty request,
    // raised to 1 above, becomes 64.
    size = (size + align - 1) / align * align;  // aligned_alloc wants a multiple
    return std::aligned_alloc(align, size);
}

}  // namespace

int64_t allocation_count() { return allocations.load(std::memory_order_relaxed); }

void* operator new(std::size_t size)
{
    if (void* p = allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    if (void* p = allocate(size)) return p;
    throw std::bad_alloc();
}
// Must not throw, so a failed allocation reaches the caller as null.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment)
{
    if (void* p = allocate_aligned(size, alignment)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    if (void* p = allocate_aligned(size, alignment)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocate_aligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocate_aligned(size, alignment);
}

// free needs only the pointer, for malloc and aligned_alloc blocks alike, so the forms below
// ignore size and alignment; null does nothing.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
