#pragma once

// The range of each quantity over what a frame colours with it: |B|, |J| and
// |J x B| from the physical field at the radius and polar angle the frame
// stores, over the grid points the frame visits and, with traced lines, every
// point of every line it draws. The colours and legends (frame_colors.h) are
// made from these ranges.

#include "geometry/glyph_kinds.h"
#include "render/colour/color_map.h"
#include "render/settings/display_settings.h"

#include <cstdint>

// One member per quantity of GL_SP_QUANTITIES (geometry/glyph_kinds.h).
struct frame_ranges {
    magnitude_range b;
    magnitude_range j;
    magnitude_range jxb;
};

// |B|, |J| and |J x B| at a radius and polar angle.
struct point_magnitudes {
    double b;
    double j;
    double jxb;
};

// A quantity's member of each (none: B's).
double magnitude_of(const point_magnitudes& m, field_quantity q);
const magnitude_range& range_of(const frame_ranges& r, field_quantity q);
point_magnitudes magnitudes_at(int32_t n, float r, float theta);

// The grid a set of display values samples.
frame_grid grid_of(const display_values& v);

// Each quantity's range over the grid's points (invalid where no point has a
// positive, finite value).
frame_ranges grid_ranges_of(const frame_grid& grid);

// The ranges of the frame of `values`: those of its grid widened by the B and
// J lines it draws, traced for this on the calling thread (the frame drawn
// glyph by glyph needs them before its first glyph). The last values asked
// for or computed (compute_frame) on a thread are remembered with their
// ranges, so the legends of a frame drawn again cost nothing. With a control
// whose stop is requested while the lines are traced, the tracing ends there
// and the partial ranges are not remembered.
struct frame_control;
frame_ranges frame_ranges_of(const display_values& values, const frame_control* control = nullptr);
// Remembers `ranges` as those of the frame of `values` on this thread, for
// frame_ranges_of to give back (a frame that made them as it was computed).
void remember_frame_ranges(const display_values& values, const frame_ranges& ranges);
