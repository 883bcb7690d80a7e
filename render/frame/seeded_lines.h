#pragma once

// The lines through the user's seeds: the viewer's Ctrl-clicks and the tools'
// --seed points. At each seed the B line (while follow_b is set) and the J
// line (while follow_j is set) are traced through the exact field with the
// frame's tracer (field_lines.h: the same error bound and stop rules), for
// the arc length of the frame's chain, and kept as pieces that each start at
// the seed: the piece along the field and the piece against it, or, for a
// line that closes, the one loop from the seed round. A seed on the
// degenerate set (the origin, the z axis, a sphere of whole radius) gives no
// piece. The pieces are items of the kinds seeded_b_line and seeded_j_line
// (geometry/glyph_kinds.h), drawn over the frame in those kinds' colours and
// handed to the frame's readers (the export) after the frame's own items.
//
// Tracing is a pure function of the settings and the seeds; any thread.

#include "geometry/glyph_kinds.h"
#include "render/field/physical_field.h"
#include "render/frame/frame_items.h"
#include "render/settings/display_settings.h"
#include "render/settings/frame_control.h"

#include <cstdint>
#include <vector>

// The settings the lines depend on; any other change leaves them as they are.
struct seeded_line_settings {
    int32_t n = 0;
    int64_t chain_length = 0;
    bool follow_b = false;
    bool follow_j = false;
    bool operator==(const seeded_line_settings&) const = default;
};
seeded_line_settings seeded_settings_of(const display_values& v);

// One piece of a seeded line.
struct seeded_line {
    glyph_kind kind;                 // seeded_b_line or seeded_j_line
    vec3d seed;                      // where it starts
    bool closed = false;             // the line came back to its seed
    std::vector<float> points;       // x, y, z per point, the seed first
    std::vector<double> magnitudes;  // |F| at each point
    std::vector<float> colors;       // RGBA per point: the kind's colour
    std::vector<vec3d> exact;        // the points in double, as traced (`points` rounds them once)
    int32_t n = 0;                   // the model parameter it was traced with

    int64_t size() const { return static_cast<int64_t>(points.size() / 3); }
};

// The pieces of every seed's lines, seed by seed, B before J. With a control,
// a stop request ends the tracing early: the result is then incomplete and
// `stopped` (when given) is set.
std::vector<seeded_line> trace_seeded_lines(const seeded_line_settings& s, const std::vector<vec3d>& seeds,
                                            const frame_control* control = nullptr, bool* stopped = nullptr);

// Hands each piece to `out` as a strip of its kind, in the table colour.
void emit_seeded_lines(const std::vector<seeded_line>& lines, frame_item_sink& out);

// Draws the pieces through the GL table in use, each a line strip in its
// kind's colour, under the model-view matrix as it stands (the frame's), with
// the depth test off so that they show over the frame; the depth test is
// switched on again after. No GL call when there are none.
void draw_seeded_lines(const std::vector<seeded_line>& lines);
