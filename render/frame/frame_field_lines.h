#pragma once

// Traced field lines and magnitude colours in the frame computed into arrays:
// the sink that appends the walk's items (frame_items.h) to arrays, and the
// frame with lines or magnitude colours recomputed on the pool. The walk
// (frame_walk.h) traces each line with the calling thread's own tracer
// (line_tracer.h), so seeds trace in parallel and nothing is allocated while
// the chain length stays.

#include "render/field/field_lines.h"
#include "render/settings/display_settings.h"
#include "render/frame/frame_arrays.h"
#include "render/frame/frame_items.h"
#include "render/colour/frame_colors.h"
#include "render/kept/frame_compute.h"
#include "render/settings/frame_control.h"

#include <cstdint>
#include <vector>

// The most a thread's tracer holds: two lines of max_line_points (a double
// point, its magnitude and its float copy each) and one line's colours.
constexpr int64_t line_tracer_bytes = static_cast<int64_t>(max_line_points) *
                                      (2 * static_cast<int64_t>(sizeof(vec3d) + sizeof(double) + 3 * sizeof(float)) +
                                       4 * static_cast<int64_t>(sizeof(float)));

// The most memory compute_traced_frame takes with `glyph_budget` on `threads`
// threads: the slices up to the budget's vertices with the colours that wait
// for the ranges, the arrays they are joined into, and every thread's tracer.
int64_t traced_frame_bytes(int64_t glyph_budget, int64_t threads);

// A vertex whose magnitude colour is made once the frame's ranges are known:
// `count` vertices from `vertex` take the colour of `magnitude` in the range
// of `kind`'s quantity, with that kind's alpha.
struct deferred_color {
    int64_t vertex;
    int32_t count;
    glyph_kind kind;
    double magnitude;
};

// A sink that appends the frame's items to arrays, each glyph in the colour
// the walk gives it, each line a strip of its points with theirs. With no
// settings switched on it appends exactly the plain glyphs. The items whose
// colours are deferred are listed in `pending`, when given, to be coloured
// once the frame's ranges are known.
class array_sink {
public:
    // With a control, its stop request ends long chains and lines early.
    explicit array_sink(frame_arrays& out, std::vector<deferred_color>* pending = nullptr,
                        const frame_control* control = nullptr)
        : out_(out), pending_(pending), control_(control)
    {
    }

    void glyph(const frame_glyph& g)
    {
        out_.append(g.rgba, g.origin, g.tip);
        if (pending_ && g.coloring == item_coloring::deferred) {
            const field_quantity q = glyph_kinds::info(g.kind).quantity;
            pending_->push_back({out_.vertex_count() - 2, 2, g.kind, magnitude_of(*g.magnitudes, q)});
        }
    }
    void axes(const frame_axes& a)
    {
        for (const float* tip : a.tips) out_.append(a.rgba, a.origin, tip);
    }
    void strip(const frame_strip& s);
    bool stop_requested() const { return control_ && control_->stop_requested(); }
    const frame_control* control() const { return control_; }

private:
    frame_arrays& out_;
    std::vector<deferred_color>* pending_;
    const frame_control* control_;
};

// Remembers `ranges` as those of the frame of `values` on this thread, for
// frame_ranges_of to give back.
void remember_frame_ranges(const display_values& values, const frame_ranges& ranges);

// compute_frame for a frame with field lines or magnitude colours: the grid
// points split into slices across the pool, each slice appended to its own
// arrays, the slices joined in grid order; the same arrays as
// record_frame_arrays gives for these settings. Each line is traced once: the
// magnitude colours are made after all slices are done, when the ranges over
// the grid and the lines are known, and the ranges are remembered for the
// legends (frame_ranges_of). The budget counts glyphs and line points as two
// vertices each; a frame found larger while tracing is abandoned as
// too_large, and the slices give their storage back. So a frame takes at most
// the budget's vertices (28 bytes each, and 24 more for a colour that waits
// for the ranges), one line of each thread beyond it, and the tracers' buffers
// (max_line_points). Running out of memory on any thread throws
// std::bad_alloc in the caller, the slices' storage given back.
compute_outcome compute_traced_frame(const display_values& values, frame_arrays& out, int64_t glyph_budget,
                                     worker_pool* pool, frame_control* control);
