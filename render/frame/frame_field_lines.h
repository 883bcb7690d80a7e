#pragma once

// Traced field lines and magnitude colours in the frame, for both of its
// paths: the frame drawn glyph by glyph (frame.cpp) and the frame computed
// into arrays (frame_compute.cpp). The glyph walk (frame_walk.h) hands a sink
// two more things when the sink takes them:
//
//   begin_point(settings, r, theta)    at each grid point, before its glyphs;
//                                      the sink makes the point's magnitude
//                                      colours when color_by_magnitude is set
//   field_line(kind, p, n, length)     instead of a chain while field_lines is
//                                      set: the line of `kind` through the grid
//                                      point p (its Cartesian copy), traced for
//                                      the arc length of a chain of `length`
//                                      unit links (field_lines.h)
//
// A line is traced into the calling thread's own buffers, grown once to the
// longest line asked for, so seeds trace in parallel and nothing is allocated
// while the chain length stays.

#include "render/settings/display_settings.h"
#include "render/field/field_lines.h"
#include "render/frame/frame_arrays.h"
#include "render/colour/frame_colors.h"
#include "render/kept/frame_compute.h"
#include "render/frame/frame_control.h"

#include <cstdint>
#include <vector>

// The calling thread's tracer and its buffers.
struct line_tracer {
    field_line_workspace workspace;
    std::vector<float> colors;  // 4 per point, for strips in arrays

    // Traces the line through `p` and returns it (valid until the next call).
    const field_line& trace(field_kind kind, const float p[3], int32_t n, int64_t chain_length);
};
line_tracer& thread_line_tracer();

// A vertex whose magnitude colour is made once the frame's ranges are known:
// `count` vertices from `vertex` take the colour of `magnitude` in the range
// of colour index `color`'s quantity, with that index's alpha.
struct deferred_color {
    int64_t vertex;
    int32_t count;
    glyph_kind kind;
    double magnitude;
};

// A sink that appends the frame's glyphs and traced lines to arrays, each
// glyph in its table colour or its magnitude colour, each line a strip of its
// points (lines of fewer than two points, which the GL would not draw, left
// out). With no settings switched on it appends exactly the plain glyphs.
// With a deferred colouring the magnitude colours are left in the table
// colours and listed in `pending` instead.
class array_sink {
public:
    array_sink(frame_arrays& out, frame_coloring& coloring, std::vector<deferred_color>* pending = nullptr)
        : out_(out), coloring_(coloring), pending_(pending)
    {
    }

    void glyph(int32_t color, const float* o, const float* t)
    {
        out_.append(color, o, t);
        const auto kind = static_cast<glyph_kind>(color);
        if (const float* c = coloring_.glyph_color(kind)) {
            recolor_last_glyph(c);
        } else if (pending_ && coloring_.on() && colored_kind(kind)) {
            const field_quantity q = glyph_kinds::info(kind).quantity;
            pending_->push_back({out_.vertex_count() - 2, 2, kind, magnitude_of(coloring_.magnitudes(), q)});
        }
    }
    template <class settings>
    void begin_point(const settings& s, float r, float theta)
    {
        const bool on = s.color_by_magnitude();
        coloring_.begin_point(on, on ? s.n() : 0, r, theta);
    }
    void field_line(field_kind kind, const float p[3], int32_t n, int64_t chain_length);

private:
    void recolor_last_glyph(const float* rgba);
    frame_arrays& out_;
    frame_coloring& coloring_;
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
