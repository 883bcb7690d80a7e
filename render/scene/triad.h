#pragma once

// The orientation triad: the x, y and z axes of the scene as three short
// lines from one point, red, green and blue, each with its letter, on a dark
// square in the top left corner of the visible part of the view. It turns
// with the scene (the whole view rotation) but is neither moved nor zoomed.
// Drawn with GL 1.1 calls only, in the drawable's pixels, over the scene.

#include "render/scene/camera.h"

#include <cstdint>

// Where the triad goes in a visible area (drawable pixels): its square's
// centre, half its side and the length of an axis. The square is 64 pixels
// with a margin of 6, made smaller to fit an area too small for it; an empty
// area gives a square of no size.
struct triad_place {
    double centre_x = 0.0, centre_y = 0.0;
    double half_side = 0.0;
    double axis_length = 0.0;
};
triad_place place_triad(const pixel_rect& area);

// Where an axis' tip lands (drawable pixels) for a triad at `place` under
// `view`: `axis` 0, 1 or 2 for x, y and z.
pixel_point triad_tip(const triad_place& place, const rotation& view, int axis);

// Draws the triad into a drawable of `width` x `height`: replaces the
// model-view matrix for the duration (pushed and popped), turns the depth
// test and culling off while it draws and back on after, as the scene keeps
// them.
void draw_triad(const rotation& view, const pixel_rect& area, int32_t width, int32_t height);
