#pragma once

// An allocator for the frame's large arrays. Storage of 2 MB and more is
// mapped from the system on its own and marked for transparent huge pages,
// so the kernel makes and gives back its pages 2 MB at a time: a whole
// volume's arrays (some 70 MB) or a traced frame's (gigabytes) are touched in
// a few hundred page faults instead of hundreds of thousands, and given back
// when the program ends in milliseconds (freeing 1.8 GB of small pages took
// over a quarter of a second here, holding up the end of the program).
// Smaller storage comes from operator new as usual. Elements are not
// zeroed when made (see construct).
//
// Where the system has no huge pages (or they are turned off) the mapping is
// plain memory and works the same.

#include <cstddef>
#include <new>
#include <utility>

namespace page_memory {

// Bytes from which storage is mapped on its own: one huge page.
inline constexpr size_t mapped_from = size_t{2} << 20;

// `bytes` (>= mapped_from) of zeroed, huge-page-advised memory; throws
// std::bad_alloc when the system has none.
void* map(size_t bytes);
void unmap(void* p, size_t bytes) noexcept;
// Asks for small pages in the whole pages of [p, p + bytes) not yet touched:
// for storage written with gaps that should take no memory.
void prefer_small_pages(void* p, size_t bytes) noexcept;

}  // namespace page_memory

template <typename T>
struct page_allocator {
    using value_type = T;

    page_allocator() = default;
    template <typename U>
    page_allocator(const page_allocator<U>&) noexcept
    {
    }

    T* allocate(size_t n)
    {
        if (n > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_alloc();
        const size_t bytes = n * sizeof(T);
        if (bytes >= page_memory::mapped_from) return static_cast<T*>(page_memory::map(bytes));
        return static_cast<T*>(::operator new(bytes));
    }
    void deallocate(T* p, size_t n) noexcept
    {
        const size_t bytes = n * sizeof(T);
        if (bytes >= page_memory::mapped_from) {
            page_memory::unmap(p, bytes);
        } else {
            ::operator delete(p);
        }
    }

    // Elements made without a value are left as the memory holds them, so
    // that making room touches no page: a frame's arrays take memory only
    // where they are written.
    template <typename U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }

    template <typename U>
    bool operator==(const page_allocator<U>&) const noexcept
    {
        return true;
    }
};
