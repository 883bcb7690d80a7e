#pragma once

// The frame with traced lines or magnitude colours recomputed on the worker
// pool: the slices of the grid traced apart into arrays of their own with the
// array sink (frame/frame_field_lines.h), joined in grid order, and coloured
// once the frame's ranges are known.

#include "render/field/field_lines.h"
#include "render/frame/frame_arrays.h"
#include "render/kept/frame_compute.h"
#include "render/settings/display_settings.h"
#include "render/settings/frame_control.h"

#include <cstdint>

class worker_pool;

// The most a thread's tracer holds: two lines of max_line_points (a double
// point, its magnitude and its float copy each) and one line's colours.
constexpr int64_t line_tracer_bytes = static_cast<int64_t>(max_line_points) *
                                      (2 * static_cast<int64_t>(sizeof(vec3d) + sizeof(double) + 3 * sizeof(float)) +
                                       4 * static_cast<int64_t>(sizeof(float)));

// The most memory compute_traced_frame takes with `glyph_budget` on `threads`
// threads: the slices up to the budget's vertices with the colours that wait
// for the ranges, the arrays they are joined into, and every thread's tracer.
int64_t traced_frame_bytes(int64_t glyph_budget, int64_t threads);

// compute_frame for a frame with field lines or magnitude colours: the grid
// points split into slices across the pool, each slice appended to its own
// arrays, the slices joined in grid order; the same arrays as
// record_frame_arrays gives for these settings. Each line is traced once: the
// magnitude colours are made after all slices are done, when the ranges over
// the grid and the lines are known, and the ranges are remembered for the
// legends (frame_ranges_of). The budget counts glyphs and line points as two
// vertices each; a frame found larger while tracing is abandoned as
// too_large, and the slices give their storage back. So a frame takes at most
// the budget's vertices (28 bytes each in its slice and 28 again in the arrays
// the slices are joined into, and 32 more, a deferred_color, for a colour that
// waits for the ranges), one line of each thread beyond it, and the tracers'
// buffers (max_line_points): traced_frame_bytes. Running out of memory on any thread throws
// std::bad_alloc in the caller, the slices' storage given back.
compute_outcome compute_traced_frame(const display_values& values, frame_arrays& out, int64_t glyph_budget,
                                     worker_pool* pool, frame_control* control);
