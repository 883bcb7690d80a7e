/*
 * Lays out and draws a small axis cross in a corner of the visible area, in pixels with y down.
 * place_triad fits the square, triad_tip projects one axis end through the view rotation, and
 * draw_triad uses both to paint backdrop, letters and axes. The layout is worked out afresh on
 * each draw, so nothing is kept between frames.
 */
#include "render/scene/triad.h"

#include "gl/gl_table.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr double side = 64.0;
constexpr double margin = 6.0;

const float axis_colors[3][4] = {{1.0f, 0.2f, 0.2f, 1.0f}, {0.2f, 1.0f, 0.2f, 1.0f}, {0.3f, 0.5f, 1.0f, 1.0f}};
const float backdrop[4] = {0.12f, 0.12f, 0.12f, 1.0f};
const float letter_color[4] = {0.85f, 0.85f, 0.85f, 1.0f};

// The letters X, Y and Z as strokes in a box 5 wide and 7 high (y down),
// each stroke two points; a letter of fewer strokes ends with zeros.
struct letter {
    // How many rows of points to draw; the zero row that pads X is skipped by it.
    int strokes;
    float points[3][4];
};
const letter letters[3] = {
    {2, {{0, 0, 5, 7}, {0, 7, 5, 0}, {0, 0, 0, 0}}},
    {3, {{0, 0, 2.5f, 3.5f}, {5, 0, 2.5f, 3.5f}, {2.5f, 3.5f, 2.5f, 7}}},
    {3, {{0, 0, 5, 0}, {5, 0, 0, 7}, {0, 7, 5, 7}}},
};

vec3 unit_axis(int axis) { return vec3{axis == 0 ? 1.0 : 0.0, axis == 1 ? 1.0 : 0.0, axis == 2 ? 1.0 : 0.0}; }

}  // namespace

triad_place place_triad(const pixel_rect& area)
{
    triad_place place;
    if (area.empty()) return place;
    const double room = std::min(area.width(), area.height());
    // The smaller side of the area decides: 600 gives the full 64, 40 gives 40 - 12 = 28, and 12
    // or less gives 0, which draw_triad takes as nothing to draw.
    const double s = std::max(0.0, std::min(side, room - 2.0 * margin));
    const double m = std::min(margin, std::max(0.0, (room - s) / 2.0));
    place.half_side = s / 2.0;
    // The half puts the centre in the middle of a pixel: left 0, margin 6 and half side 32 give
    // 38.5.
    place.centre_x = std::floor(area.left + m + place.half_side) + 0.5;
    place.centre_y = std::floor(area.top + m + place.half_side) + 0.5;
    // Room for the letters beyond the tips.
    place.axis_length = std::max(0.0, place.half_side - 10.0);
    return place;
}

pixel_point triad_tip(const triad_place& place, const rotation& view, int axis)
{
    const vec3 e = rotate(view, unit_axis(axis));
    // Eye y points up and pixel y down, hence the minus: an axis seen straight up, 22 long from
    // 38.5, ends at 16.5.
    return pixel_point{place.centre_x + place.axis_length * e.x, place.centre_y - place.axis_length * e.y};
}

void draw_triad(const rotation& view, const pixel_rect& area, int32_t width, int32_t height)
{
    const triad_place place = place_triad(area);
    if (!(place.half_side > 0.0) || width <= 0 || height <= 0) return;
    const gl_table& g = gl();
    g.matrix_mode(GL_MODELVIEW);
    g.push_matrix();
    g.load_identity();
    // Top and bottom are swapped so that y runs down from the top edge, as place_triad counts it.
    g.ortho(0.0, static_cast<double>(width), static_cast<double>(height), 0.0, -1.0, 1.0);
    g.disable(GL_DEPTH_TEST);
    // With y down the backdrop's corners run clockwise on the screen, a back face under GL's
    // default winding, which culling would drop.
    g.disable(GL_CULL_FACE);

    const auto x0 = static_cast<float>(place.centre_x - place.half_side);
    const auto x1 = static_cast<float>(place.centre_x + place.half_side);
    const auto y0 = static_cast<float>(place.centre_y - place.half_side);
    const auto y1 = static_cast<float>(place.centre_y + place.half_side);
    g.color4fv(backdrop);
    g.begin(GL_QUADS);
    g.vertex3f(x0, y0, 0.0f);
    g.vertex3f(x1, y0, 0.0f);
    g.vertex3f(x1, y1, 0.0f);
    g.vertex3f(x0, y1, 0.0f);
    g.end();

    // The axis farthest from the viewer first, so that nearer ones cross it.
    int order[3] = {0, 1, 2};
    double depth[3];
    for (int a = 0; a < 3; ++a) depth[a] = rotate(view, unit_axis(a)).z;
    // Larger eye z is nearer the viewer, and with the depth test off the last axis drawn wins.
    std::sort(order, order + 3, [&](int a, int b) { return depth[a] < depth[b]; });

    const auto cx = static_cast<float>(place.centre_x), cy = static_cast<float>(place.centre_y);
    for (const int a : order) {
        const pixel_point tip = triad_tip(place, view, a);
        // The letter beyond the tip, along the axis as seen.
        const double dx = tip.x - place.centre_x, dy = tip.y - place.centre_y;
        const double len = std::hypot(dx, dy);
        // The letter's middle sits 7 pixels past the tip, less half its 5 by 7 box. An axis
        // pointing straight at the viewer has no direction on the screen, so its letter goes to
        // the right; the length test also avoids a division by zero.
        const double lx = tip.x + (len > 1e-9 ? 7.0 * dx / len : 7.0) - 2.5;
        const double ly = tip.y + (len > 1e-9 ? 7.0 * dy / len : 0.0) - 3.5;
        g.color4fv(letter_color);
        g.begin(GL_LINES);
        for (int k = 0; k < letters[a].strokes; ++k) {
            const float* p = letters[a].points[k];
            g.vertex3f(static_cast<float>(lx + p[0]), static_cast<float>(ly + p[1]), 0.0f);
            g.vertex3f(static_cast<float>(lx + p[2]), static_cast<float>(ly + p[3]), 0.0f);
        }
        g.end();
        g.color4fv(axis_colors[a]);
        g.begin(GL_LINES);
        g.vertex3f(cx, cy, 0.0f);
        g.vertex3f(static_cast<float>(tip.x), static_cast<float>(tip.y), 0.0f);
        g.end();
    }

    g.enable(GL_CULL_FACE);
    g.enable(GL_DEPTH_TEST);
    g.pop_matrix();
}
