#pragma once

// Computes a frame's glyphs into vertex and colour arrays from settings read
// once, splitting the grid points across a worker pool. Every slice of grid
// points writes straight into its own place in the arrays (frame_layout.h),
// leaving out the glyphs that draw nothing (draws_nothing: zero-length links
// and glyphs of passes that are off, glyphs that are not numbers), and names
// what it kept as one GL_LINES span; the spans draw the glyphs of the frame
// computed in one piece, bit for bit and in order, whatever the number of
// threads. The frame's final colour is kept apart (frame_arrays::final_color),
// as its last glyph may be one left out.
//
// Call from one thread at a time per set of arrays; the pool's threads do the
// rest. Allocates only to grow the arrays.

#include "render/settings/display_settings.h"
#include "render/frame/frame_arrays.h"
#include "render/settings/frame_control.h"

#include <cstdint>

class worker_pool;

enum class compute_outcome {
    done,       // the arrays hold the frame
    stopped,    // a stop was requested; the arrays hold nothing usable
    too_large,  // the frame has more glyphs than the budget; nothing computed
};

// With no pool, the calling thread computes every grid point. With a control,
// the number of grid points is published before the first one is done and
// the count of points done as they finish; the stop request is looked at
// before each grid point and inside its long chains and lines, and a point cut
// short by it is not counted done. Running out of memory on any thread
// throws std::bad_alloc here, in the caller, with the arrays empty.
compute_outcome compute_frame(const display_values& values, frame_arrays& out, int64_t glyph_budget,
                              worker_pool* pool = nullptr, frame_control* control = nullptr);
