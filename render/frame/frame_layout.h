#pragma once

// Where every glyph of a frame lands in the frame's glyph sequence, known from
// the display settings alone before anything is computed, so that the grid
// can be split into slices that are computed apart and still fill one array
// in drawing order.
//
// Order: shell by shell; in each shell the rows whose points are visited come
// first (a row beyond the equator is left at its first azimuth step while
// `render_half` is set, and theta grows with the row, so these are the first
// rows), each azimuth step drawing the axes and then the grid point's glyphs;
// then one step with the axes alone for each row that is left.

#include "render/settings/display_settings.h"

#include <cstdint>

struct frame_layout {
    int32_t rez = 0;
    int64_t first_shell = 0;  // shell index of the first shell drawn
    int64_t offset = 0;       // shell_distance, or 0 with all shells drawn
    int64_t shells = 0;
    int64_t full_rows = 0;         // rows per shell whose points are visited
    int64_t points_per_shell = 0;  // full_rows * rez
    int64_t axes_glyphs = 0;       // per azimuth step: 3 with the axes on, else 0
    int64_t point_glyphs = 0;      // per grid point
    // Totals, saturated at the largest int64 for frames that could never be
    // kept; `counted` is false then.
    int64_t points = 0;
    int64_t glyphs = 0;
    int64_t glyphs_per_shell = 0;
    bool counted = true;

    // Index of the first glyph of grid point q (0 .. points_per_shell - 1)
    // of shell s (0 .. shells - 1); the axes of its azimuth step come first.
    int64_t step_start(int64_t s, int64_t q) const { return s * glyphs_per_shell + q * (axes_glyphs + point_glyphs); }
    // Index of the first glyph of the axes-only steps that end shell s.
    int64_t tail_start(int64_t s) const { return step_start(s, points_per_shell); }
};

frame_layout lay_out_frame(const display_values& v);
