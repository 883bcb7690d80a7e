#pragma once

// The traced lines of a frame as seeds, without tracing or drawing them: the
// lines the frame draws instead of its chains while field_lines is set, each
// at its grid point exactly as the frame seeds it (the point's Cartesian copy
// in float, widened to double) and for the same arc length, in the frame's
// order (grid points in walk order, each its B line, then its J line, as
// follow_b and follow_j say). For tools and panels that read the lines'
// shapes rather than draw them; any thread.

#include "render/field/field_model.h"
#include "render/field/physical_field.h"
#include "render/settings/display_settings.h"

#include <cstdint>
#include <vector>

struct line_seed {
    field_kind kind;
    vec3d point;
    double length;
    // The unit roundoff of the point's coordinates (trace_options::seed_unit):
    // a grid point's is a float's.
    double unit = 0x1p-53;
};

// Appends the frame's line seeds for the settings `v` (none while field_lines
// is off, or for a frame too large to count).
void append_frame_line_seeds(const display_values& v, std::vector<line_seed>& out);

// The shells k (k < r < k + 1, by the whole part of the radius's size) of
// the frame's grid points, each once, in ascending order.
std::vector<int64_t> frame_grid_shells(const display_values& v);
