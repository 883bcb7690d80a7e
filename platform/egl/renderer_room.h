#pragma once

// Room in the address space for Mesa's software renderer, asked for before
// it is loaded.
//
// The renderer does not survive running out of address space while it loads
// and makes a context: it frees twice or follows a bad pointer (seen under
// ulimit -v of 1.6 to 2.1 GB on a machine of 15 cores). Most of what it takes
// is reserved, not used: a stack for each of its threads, one or two a core,
// and a malloc arena of 64 MB that each of them reserves. Under a limit on
// the address space the arenas are capped at two, so that the reservations
// leave room for the work, and the room the renderer then takes is asked for
// first: too little is reported here instead of crashing there. Without a
// limit nothing is done.

#include <cstdint>
#include <string>

namespace gl_sp_egl {

// True when there is no limit on the address space, or when the room is
// there; else false with `error` saying so.
bool make_room_for_renderer(std::string& error);

// Whether the process may still map `bytes` more of its address space
// (ulimit -v): a reservation of that size, given back at once.
bool address_space_has_room(int64_t bytes);

}  // namespace gl_sp_egl
