#pragma once

// The range of each quantity over what a frame colours with it: |B|, |J| and
// |J x B| from the physical field at the radius and polar angle of each
// coloured glyph's own point (a grid point's glyphs, each chain link's start)
// and of every point of every traced line drawn. Points where a quantity
// vanishes by the model's symmetry are left out of its range (they would
// stretch it over tens of empty decades): the origin (no field at all), the
// spheres of whole-number radius (B and J x B; J too with n = 0 or on the
// axis) and the z axis (J x B). The user's ends (color_min, color_max)
// replace the ends found. The colours and legends (frame_colors.h) are made
// from these ranges; the frame's walk makes them (render/frame/drawn_ranges.h).

#include "geometry/glyph_kinds.h"
#include "render/colour/color_map.h"
#include "render/settings/display_settings.h"

#include <cstdint>

// One member per quantity of GL_SP_QUANTITIES (geometry/glyph_kinds.h), of
// the quantity's name, made from that list.
struct frame_ranges {
#define GL_SP_RANGE_MEMBER(name, ...) magnitude_range name;
    GL_SP_QUANTITIES(GL_SP_RANGE_MEMBER)
#undef GL_SP_RANGE_MEMBER
};

// |B|, |J| and |J x B| (a member per quantity, as above) at a radius and
// polar angle, and the quantities that vanish there by symmetry (bit
// 1 << quantity), left out of the ranges.
struct point_magnitudes {
#define GL_SP_MAGNITUDE_MEMBER(name, ...) double name = 0.0;
    GL_SP_QUANTITIES(GL_SP_MAGNITUDE_MEMBER)
#undef GL_SP_MAGNITUDE_MEMBER
    uint8_t left_out = 0;
};

// The quantities (bits 1 << quantity) that vanish by symmetry at the point of
// radius r and polar angle theta, or at the Cartesian point (x, y, z), for
// the model parameter n. Whole-number radii and the axis are those the
// frame's floats hit: within a few float roundings.
uint8_t vanishing_quantities(int32_t n, double r, double theta);
uint8_t vanishing_quantities_at(int32_t n, double x, double y, double z);
constexpr bool left_out_of(uint8_t left_out, field_quantity q)
{
    return q != field_quantity::none && (left_out & (1u << static_cast<int>(q))) != 0;
}

// Widens `range` by a magnitude (nothing for one not positive and finite).
void widen_range(magnitude_range& range, double m);
// The ranges before anything widens them (none valid).
frame_ranges empty_ranges();
// Widens each range of `into` by the one of `piece`: ranges found over parts
// of a frame joined are the ranges found over the whole.
void join_ranges(frame_ranges& into, const frame_ranges& piece);
// The ranges with the user's ends put in: each end set (positive) replaces
// the one found; an end found beyond a set one follows it.
frame_ranges with_user_ends(const frame_ranges& found, double color_min, double color_max);

// A quantity's member of each (none: B's).
double magnitude_of(const point_magnitudes& m, field_quantity q);
const magnitude_range& range_of(const frame_ranges& r, field_quantity q);
magnitude_range& range_of(frame_ranges& r, field_quantity q);
// Every quantity's magnitude at a radius and polar angle: a new quantity's
// is written here.
point_magnitudes magnitudes_at(int32_t n, float r, float theta);

// The grid a set of display values samples.
frame_grid grid_of(const display_values& v);

// Each quantity's range over the grid's points (invalid where no point has a
// positive, finite value), its symmetry points left out.
frame_ranges grid_ranges_of(const frame_grid& grid);

// The last frame's ranges on this thread, remembered with its values so that
// the legends of a frame drawn again cost nothing: remember_frame_ranges
// keeps them, remembered_frame_ranges gives them back for the same values.
void remember_frame_ranges(const display_values& values, const frame_ranges& ranges);
bool remembered_frame_ranges(const display_values& values, frame_ranges& out);

// How a frame's ranges are made for the values of a frame (the frame room's
// frame_ranges_of, which walks the frame): colour-room code that needs them
// is handed one.
struct frame_control;
using frame_range_maker = frame_ranges (*)(const display_values& values, const frame_control* control);
