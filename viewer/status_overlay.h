#pragma once

// The settings line drawn on the canvas (View > Show Settings): the status
// line's parts (status_line.h) in the stroke font on a dark backdrop, wrapped
// at its " | " into as many lines as the visible part of the view needs, in
// its lower left corner; in its upper left corner instead when the model's
// centre (the field's origin as the view projects it) would fall under the
// lower one, so that it never covers the centre.

#include "render/colour/overlay_area.h"
#include "render/scene/scene.h"

#include <cstdint>
#include <string>
#include <vector>

struct status_layout {
    float text_size;
    std::vector<std::string> lines;  // top line first
    float left, bottom, right, top;  // the backdrop, drawable pixels, y up
};

// Where the field's origin lands in the drawable's pixels (y up) for a frame
// at these angles and placement, drawn in `box` on a drawable of `width` x
// `height`.
void model_centre_pixel(int32_t x_angle, int32_t y_angle, int32_t z_angle, const scene_placement& placement,
                        const scene_box& box, int32_t width, int32_t height, float& x, float& y);

// The layout of `line` in `area`, clear of the pixel (centre_x, centre_y).
status_layout lay_out_status(const std::string& line, const overlay_area& area, float centre_x, float centre_y);

// The part of `area` that the legends may take beside it: all of it when the
// line is at the bottom, the part below the line when it is at the top.
overlay_area area_clear_of(const overlay_area& area, const status_layout& layout);

// Draws it (over the scene; the matrix and depth test are as they were after).
void draw_status(const status_layout& layout, const overlay_area& area);
