#pragma once

// The puncture plot: where field lines cross the half-plane phi = 0 (y = 0,
// x > 0), drawn as a 2-D picture in that half-plane's coordinates (rho, z),
// rho (the distance from the z axis) to the right and z up, one unit the same
// length both ways. Rasterised here into 8-bit RGB rows for the PNG writer,
// with no GL: on black, as the viewer draws, B's crossings in the B glyphs'
// blue and J's in the J glyphs' green, each a dot of 3 by 3 pixels (B's
// first, J's over them); the spheres of whole radius that bound the lines'
// shells as grey arcs and each shell's core point (rho = k + 1/2, z = 0) as a
// grey cross; a frame with ticks and numbers at round steps, the labels
// "rho" and "z", and a title with n and a key to the two colours.
//
// The view holds every crossing and every core point with a margin of 6%,
// or, with no crossing, the shells' half-annuli.

#include "render/field/puncture.h"

#include <cstdint>
#include <vector>

struct puncture_plot {
    int32_t n = 0;
    std::vector<puncture_point> b;
    std::vector<puncture_point> j;
    std::vector<int64_t> shells;  // whose bounding spheres and core points are drawn
};

// Where a point of the half-plane lands in a picture of width x height.
struct puncture_view {
    double left, right, bottom, top;                       // the (rho, z) window inside the frame
    int frame_left, frame_right, frame_top, frame_bottom;  // its pixels, inclusive
    // Pixel column and row (row 0 at the top) of (rho, z), rounded down.
    int column(double rho) const;
    int row(double z) const;
};

puncture_view puncture_view_for(const puncture_plot& plot, int width, int height);

// width * height RGB triples, top row first.
std::vector<uint8_t> draw_puncture_plot(const puncture_plot& plot, int width, int height);

// The colours of the dots, RGB.
constexpr uint8_t puncture_b_rgb[3] = {128, 128, 255};
constexpr uint8_t puncture_j_rgb[3] = {0, 255, 0};
