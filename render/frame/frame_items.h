#pragma once

// What the walk over the grid (frame_walk.h) hands its sinks, in drawing
// order: the axes at every azimuth step, and at each grid point its glyphs
// and, while `field_lines` is set, its traced lines instead of the chains.
// Each item says what it is (its kind, geometry/glyph_kinds.h), where it is,
// the colour it is drawn in and the field it shows, so that every reader of a
// frame (the GL drawer, the kept frame's arrays, the export, the counts) works
// from the same items and none has to recover them from another's output.
//
// The pointers in an item are valid during the call that hands it over only.

#include "geometry/glyph_kinds.h"
#include "render/colour/frame_colors.h"
#include "render/field/physical_field.h"

#include <cstdint>

// How an item's colours are made.
enum class item_coloring : uint8_t {
    table,      // the kind's table colour
    magnitude,  // the colour of its quantity's magnitude (color_by_magnitude)
    deferred,   // by magnitude, but made only once the frame's ranges are
                // known (the parallel recompute): the table colour until then
};

// A glyph: the straight segment from `origin` to `tip`, of a grid point.
struct frame_glyph {
    glyph_kind kind;
    const float* origin;  // x, y, z
    const float* tip;
    const float* rgba;  // the colour it is drawn in: the table colour or the magnitude colour
    item_coloring coloring;
    // Its grid point's radius and polar angle, as the walk stores them: where
    // a reader may evaluate the exact field (the field does not depend on the
    // azimuth).
    float r;
    float theta;
    // |B|, |J| and |J x B| there while colours by magnitude are on, else null.
    const point_magnitudes* magnitudes;
};

// The axes: three glyphs of kind axes from `origin` to each of `tips` (x, y,
// z), opaque red, drawn at every azimuth step of the grid.
struct frame_axes {
    const float* origin;
    const float* tips[3];
    const float* rgba;  // the axes' table colour
};

// A traced field line: one line strip of `count` points (two or more) along
// the field of its kind (B lines for b_field_line, J lines for j_field_line).
struct frame_strip {
    glyph_kind kind;
    int64_t count;
    const float* points;       // x, y, z per point
    const double* magnitudes;  // |F| at each point, F the line's field
    const float* colors;       // RGBA per point as drawn: the kind's colour, or by magnitude
    item_coloring coloring;
    int32_t n;                     // the model parameter it was traced with
    const vec3d* exact = nullptr;  // the points in double, as traced (the floats are these rounded once)
};

// A sink for readers outside the renderer's own loops (walk_frame in
// frame.h): the same items through virtual calls.
class frame_item_sink {
public:
    virtual ~frame_item_sink() = default;
    virtual void glyph(const frame_glyph& g) = 0;
    virtual void axes(const frame_axes& a) = 0;
    virtual void strip(const frame_strip& s) = 0;
};
