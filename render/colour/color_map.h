#pragma once

// Colour by magnitude: the viridis colour map, indexed by the log10 of a
// magnitude within a range, and the range of a frame's magnitudes.
//
// The map is viridis' whole 256-entry table, looked up as matplotlib looks up
// a listed map of 256 colours: position t in [0, 1] takes entry
// floor(256 t), the last entry for t = 1; no interpolation. A magnitude at or
// below the range's low end gets the first colour, at or above its high end
// the last; so does anything not positive or not finite (low end). The
// caller's alpha is kept as it is.

#include "render/field/field_model.h"

#include <cstdint>

struct magnitude_range {
    double min;  // both positive and finite when valid, min <= max
    double max;
    bool valid() const;
};

// Magnitude colours are drawn opaque, whatever the translucency of their
// kind's table colour: the colour seen on black is then the map's own, the
// one its legend bar shows, and the map's dark low end stays visible.
inline constexpr float magnitude_alpha = 1.0f;

// The number of entries of the map's table, and entry i's red, green, blue.
inline constexpr int color_map_entries = 256;
const float* color_map_entry(int i);

// Where a magnitude falls along the map, 0 (range low end) to 1 (high end),
// on the log10 scale. A range with min == max puts everything at 0.
double map_position(double magnitude, const magnitude_range& range);

// The map's colour at a position in [0, 1] (clamped), with `alpha`.
void map_color_at(double position, float alpha, float rgba[4]);

// The colour of a magnitude: map_color_at(map_position(magnitude, range)).
void magnitude_color(double magnitude, const magnitude_range& range, float alpha, float rgba[4]);

// The grid a frame samples, as the frame walks it (see frame.cpp), and the
// model parameter it draws with.
struct frame_grid {
    int32_t rez;
    bool one_shell;          // render_shell
    int32_t shell_distance;  // used when one_shell
    bool upper_half;         // render_half
    int32_t n;
};
