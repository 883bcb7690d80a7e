/*
 * Turns a drawable size and a visible part into a definite pixel rectangle, and brackets overlay
 * drawing in that drawable's pixel coordinates. Each begin_overlay pushes one model-view matrix
 * that one end_overlay must pop, so the two are called in pairs.
 */
#include "render/colour/overlay_area.h"

#include "gl/gl_table.h"

#include <GL/gl.h>
#include <algorithm>

namespace {

constexpr int32_t assumed_size = 800;

}  // namespace

overlay_area whole_drawable(int32_t width, int32_t height)
{
    overlay_area a;
    a.drawable_width = width;
    a.drawable_height = height;
    return a;
}

overlay_area resolved(const overlay_area& area)
{
    overlay_area a = area;
    if (a.drawable_width <= 0 || a.drawable_height <= 0) {
        a.drawable_width = assumed_size;
        a.drawable_height = assumed_size;
    }
    if (a.width <= 0 || a.height <= 0) {
        a.left = 0;
        a.bottom = 0;
        a.width = a.drawable_width;
        a.height = a.drawable_height;
    }
    const int32_t left = std::clamp(a.left, 0, a.drawable_width);
    const int32_t bottom = std::clamp(a.bottom, 0, a.drawable_height);
    // The clamped left edge is the lower limit, so the width cannot turn negative: 900 to 950 on
    // an 800-wide drawable gives left 800, right 800, width 0.
    const int32_t right = std::clamp(a.left + a.width, left, a.drawable_width);
    const int32_t top = std::clamp(a.bottom + a.height, bottom, a.drawable_height);
    a.left = left;
    a.bottom = bottom;
    a.width = right - left;
    a.height = top - bottom;
    return a;
}

void begin_overlay(const overlay_area& area)
{
    const overlay_area a = resolved(area);
    const gl_table& g = gl();
    g.matrix_mode(GL_MODELVIEW);
    g.push_matrix();
    g.load_identity();
    g.ortho(0.0, a.drawable_width, 0.0, a.drawable_height, -1.0, 1.0);
    g.disable(GL_DEPTH_TEST);
    g.enable(GL_BLEND);
}

void end_overlay()
{
    const gl_table& g = gl();
    // Switched on outright, not restored from a saved state.
    g.enable(GL_DEPTH_TEST);
    g.pop_matrix();
}
