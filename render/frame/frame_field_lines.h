#pragma once

// Traced field lines and magnitude colours in the frame computed into arrays:
// the sink that appends the walk's items (frame_items.h) to arrays, and the
// frame with lines or magnitude colours recomputed on the pool. The walk
// (frame_walk.h) traces each line with the calling thread's own tracer
// (line_tracer.h), so seeds trace in parallel and nothing is allocated while
// the chain length stays.

#include "render/settings/display_settings.h"
#include "render/frame/frame_arrays.h"
#include "render/frame/frame_items.h"
#include "render/colour/frame_colors.h"
#include "render/kept/frame_compute.h"
#include "render/frame/frame_control.h"

#include <cstdint>
#include <vector>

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
    explicit array_sink(frame_arrays& out, std::vector<deferred_color>* pending = nullptr)
        : out_(out), pending_(pending)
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

private:
    frame_arrays& out_;
    std::vector<deferred_color>* pending_;
};

// compute_frame for a frame with field lines or magnitude colours: the grid
// points split into slices across the pool, each slice appended to its own
// arrays, the slices joined in grid order; the same arrays as
// record_frame_arrays gives for these settings. Each line is traced once: the
// magnitude colours are made after all slices are done, when the ranges over
// the grid and the lines are known, and the ranges are remembered for the
// legends (frame_ranges_of). The budget counts glyphs and
// line points as two vertices each; a frame found larger while tracing is
// abandoned as too_large.
// Remembers `ranges` as those of the frame of `values` on this thread, for
// frame_ranges_of to give back.
void remember_frame_ranges(const display_values& values, const frame_ranges& ranges);

compute_outcome compute_traced_frame(const display_values& values, frame_arrays& out, int64_t glyph_budget,
                                     worker_pool* pool, frame_control* control);
