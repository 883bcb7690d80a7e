#pragma once

// Colour by magnitude: a perceptual colour map (viridis) indexed by the log10
// of a magnitude within a range, and the range of a frame's magnitudes.
//
// The map is nine control colours of viridis, sampled every 32 entries of its
// 256-entry table (the last at entry 255), interpolated linearly between
// neighbours. A magnitude at or below the range's low end gets the first
// colour, at or above its high end the last; so does anything not positive or
// not finite (low end). The caller's alpha is kept as it is.

#include "render/field/field_model.h"

#include <cstdint>

struct magnitude_range {
    double min;  // both positive and finite when valid, min <= max
    double max;
    bool valid() const;
};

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
