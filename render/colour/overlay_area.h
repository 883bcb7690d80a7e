#pragma once

// Where on-canvas text and legends go: the drawable's size and the part of
// it the user can see, in pixels with the origin at the drawable's lower
// left (GL's window coordinates). The viewer's window may show only part of
// its GL view (the view reaches past the window's right and bottom edges),
// so overlays are laid out in the visible part, not the whole drawable.

#include <cstdint>

struct overlay_area {
    int32_t drawable_width = 0;  // 0: not known (a recording GL): 800 x 800 is assumed
    int32_t drawable_height = 0;
    // The visible part; a width or height of 0 means the whole drawable.
    int32_t left = 0;
    int32_t bottom = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const overlay_area&) const = default;
};

// The whole of a drawable of `width` x `height`.
overlay_area whole_drawable(int32_t width, int32_t height);

// The area with its sizes made definite: the assumed drawable where none is
// known, the whole drawable where no visible part is given, and the visible
// part cut to the drawable.
overlay_area resolved(const overlay_area& area);

// Draws in the drawable's pixels from here to end_overlay: the model-view
// matrix pushed and replaced by an orthographic box of the drawable's size
// (one unit a pixel, y up), the depth test off, blending on.
void begin_overlay(const overlay_area& area);
// Pops the matrix and turns the depth test back on, as the scene keeps it.
void end_overlay();
