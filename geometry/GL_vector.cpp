/*
 * Reshapes and draws coloured segments, taking colours from a table built out of the glyph kind
 * list. Normalize and Scale compute a new tip in Cartesian floats, then convert it with cart2sp
 * and leave origin alone. The colour index is looked up at each rend(), so a change to it shows at
 * the next draw.
 */
#include "geometry/GL_vector.h"

#include "geometry/glyph_arithmetic.h"
#include "geometry/glyph_colors.h"

#include "gl/gl_table.h"

#include <GL/gl.h>
#include <utility>

namespace {

struct color_table {
    glyph_color at[8];
};

// Indices 0 to 6 from the glyph kinds, then the one colour of no kind.
constexpr color_table make_table()
{
    color_table t{};
    for (const glyph_kind_info& k : glyph_kinds::glyphs) {
        const int32_t index = glyph_kinds::value(k.kind);
        for (int c = 0; c < 4; ++c) t.at[index].rgba[c] = k.rgba[c];
        t.at[index].translucent = k.translucent;
    }
    t.at[color_unused] = {{0.8f, 0.8f, 0.0f, 0.3f}, true};
    return t;
}
// Evaluated at compile time, so a glyph kind numbered above 7 would overrun `at` and stop the
// build.
constexpr color_table table = make_table();
constexpr glyph_color color_other = {{1.0f, 0.0f, 1.0f, 1.0f}, false};

}  // namespace

const glyph_color& color_for_index(int32_t index)
{
    // Line kinds (8 to 11) and negative indices miss the table and get opaque magenta.
    if (index >= 0 && index < 8) return table.at[index];
    return color_other;
}

GL_vector::GL_vector() : origin(0.0f, 0.0f, 0.0f), tip(0.0f, 0.0f, 0.0f), color(0) {}

GL_vector::GL_vector(spherical_polar origin, spherical_polar tip) : origin(origin), tip(tip), color(0) {}

void GL_vector::Normalize()
{
    const float o[3] = {origin.get_x(), origin.get_y(), origin.get_z()};
    const float t[3] = {tip.get_x(), tip.get_y(), tip.get_z()};
    float u[3];
    // Origin (1, 0, 0) and tip (1, 3, 4) have length 5, so the tip becomes (1, 0.6, 0.8).
    glyph_arithmetic::unit_tip(o, t, u);
    spherical_polar moved(0.0f, 0.0f, 0.0f);
    moved.cart2sp(u[0], u[1], u[2]);
    tip = moved;
}

void GL_vector::Scale(float factor)
{
    using glyph_arithmetic::scaled_tip;
    const float ox = origin.get_x(), oy = origin.get_y(), oz = origin.get_z();
    spherical_polar moved(0.0f, 0.0f, 0.0f);
    // Per axis: factor 2, origin 1 and tip 3 give 1 + 2 * (3 - 1) = 5.
    moved.cart2sp(scaled_tip(factor, tip.get_x(), ox), scaled_tip(factor, tip.get_y(), oy),
                  scaled_tip(factor, tip.get_z(), oz));
    tip = moved;
}

void GL_vector::reverse() { std::swap(origin, tip); }

void GL_vector::rend()
{
    const gl_table& g = gl();
    const glyph_color& c = color_for_index(color);
    if (c.translucent) {
        g.color4fv(c.rgba);
    } else {
        g.color3fv(c.rgba);
    }
    // Read origin fully before tip: each end fills its own Cartesian copy once.
    const float x0 = origin.get_x(), y0 = origin.get_y(), z0 = origin.get_z();
    const float x1 = tip.get_x(), y1 = tip.get_y(), z1 = tip.get_z();
    g.begin(GL_LINES);
    g.vertex3f(x0, y0, z0);
    g.vertex3f(x1, y1, z1);
    g.end();
}
