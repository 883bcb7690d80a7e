#include "platform/egl/renderer_room.h"

#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>

#include <cstdlib>
#include <thread>

namespace gl_sp_egl {

namespace {

// The renderer's rasterising threads: LP_NUM_THREADS when it is set, else
// one a core.
int64_t renderer_threads()
{
    if (const char* set = std::getenv("LP_NUM_THREADS")) {
        char* end = nullptr;
        const long n = std::strtol(set, &end, 10);
        if (end != set && *end == '\0' && n >= 0) return n;
    }
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? cores : 1;
}

// The address space the renderer takes to load and make a context with
// `threads` rasterising threads (the arenas capped), with some to spare.
int64_t renderer_bytes(int64_t threads)
{
    // Measured with two arenas: 314 MB with 4 threads of the renderer's own
    // and 544 MB with 32 (15 rasterising): some 290 MB of libraries, arenas
    // and buffers, and 8.2 MB a thread, about two threads a rasterising one.
    constexpr int64_t mib = int64_t{1} << 20;
    return 320 * mib + 20 * mib * threads;
}

}  // namespace

bool make_room_for_renderer(std::string& error)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return true;
    static const bool capped = mallopt(M_ARENA_MAX, 2) == 1;
    (void)capped;
    const int64_t bytes = renderer_bytes(renderer_threads());
    if (address_space_has_room(bytes)) return true;
    error = "not enough memory for the software renderer: about " + std::to_string(bytes >> 20) +
            " MB of address space needed";
    return false;
}

bool address_space_has_room(int64_t bytes)
{
    void* block =
        mmap(nullptr, static_cast<size_t>(bytes), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (block == MAP_FAILED) return false;
    munmap(block, static_cast<size_t>(bytes));
    return true;
}

}  // namespace gl_sp_egl
