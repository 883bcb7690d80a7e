#include "render/frame/page_allocator.h"

#include <sys/mman.h>

#include <cstdint>

namespace page_memory {

namespace {

// The mapping's length: whole huge pages, so that its last one can be huge too.
size_t mapped_length(size_t bytes) { return (bytes + mapped_from - 1) & ~(mapped_from - 1); }

}  // namespace

void* map(size_t bytes)
{
    if (bytes > static_cast<size_t>(-1) - 2 * mapped_from) throw std::bad_alloc();
    const size_t length = mapped_length(bytes);
    // One huge page more than asked, so that the mapping can start on a huge
    // page's boundary; the ends around it go back at once.
    void* got = mmap(nullptr, length + mapped_from, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (got == MAP_FAILED) throw std::bad_alloc();
    const uintptr_t start = reinterpret_cast<uintptr_t>(got);
    const uintptr_t aligned = (start + mapped_from - 1) & ~(uintptr_t{mapped_from} - 1);
    if (aligned > start) munmap(got, aligned - start);
    const uintptr_t end = start + length + mapped_from;
    if (end > aligned + length) munmap(reinterpret_cast<void*>(aligned + length), end - (aligned + length));
    void* p = reinterpret_cast<void*>(aligned);
    // Advice only: without huge pages the memory is plain pages.
    madvise(p, length, MADV_HUGEPAGE);
    return p;
}

void unmap(void* p, size_t bytes) noexcept
{
    if (p) munmap(p, mapped_length(bytes));
}

void prefer_small_pages(void* p, size_t bytes) noexcept
{
    constexpr uintptr_t page = 4096;
    const uintptr_t start = (reinterpret_cast<uintptr_t>(p) + page - 1) & ~(page - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(p) + bytes) & ~(page - 1);
    if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_NOHUGEPAGE);
}

}  // namespace page_memory
