#include "geometry/GL_vector.h"

#include "geometry/glyph_colors.h"

#include <GL/gl.h>
#include <cmath>
#include <utility>

namespace {

// Lengths and direction components below this are treated as zero.
constexpr float tiny_threshold = 0.0001f;

const glyph_color color_table[8] = {
    {{1.0f, 0.0f, 0.0f, 1.0f}, false},  // 0 axes
    {{1.0f, 1.0f, 1.0f, 0.5f}, true},   // 1 basis
    {{0.5f, 0.5f, 1.0f, 0.5f}, true},   // 2 B
    {{0.0f, 1.0f, 0.0f, 0.5f}, true},   // 3 J
    {{1.0f, 1.0f, 0.0f, 0.5f}, true},   // 4 J x B
    {{0.0f, 0.8f, 0.0f, 0.3f}, true},   // 5 J chain
    {{0.0f, 0.0f, 0.8f, 0.3f}, true},   // 6 B chain
    {{0.8f, 0.8f, 0.0f, 0.3f}, true},   // 7 not drawn by the frame
};
const glyph_color color_other = {{1.0f, 0.0f, 1.0f, 1.0f}, false};

}  // namespace

const glyph_color& color_for_index(int32_t index)
{
    if (index >= 0 && index < 8) return color_table[index];
    return color_other;
}

GL_vector::GL_vector() : origin(0.0f, 0.0f, 0.0f), tip(0.0f, 0.0f, 0.0f), color(0) {}

GL_vector::GL_vector(spherical_polar origin, spherical_polar tip)
    : origin(origin), tip(tip), color(0)
{
}

void GL_vector::Normalize()
{
    const double ox = origin.get_x();
    const double oy = origin.get_y();
    const double oz = origin.get_z();
    const float dx = static_cast<float>(static_cast<double>(tip.get_x()) - ox);
    const float dy = static_cast<float>(static_cast<double>(tip.get_y()) - oy);
    const float dz = static_cast<float>(static_cast<double>(tip.get_z()) - oz);

    const double ddx = dx, ddy = dy, ddz = dz;
    const float len = static_cast<float>(std::sqrt(ddx * ddx + ddy * ddy + ddz * ddz));
    const double divisor = len < tiny_threshold ? 1.0 : static_cast<double>(len);

    float ux = static_cast<float>(ddx / divisor);
    float uy = static_cast<float>(ddy / divisor);
    float uz = static_cast<float>(ddz / divisor);
    if (std::fabs(ux) < tiny_threshold) ux = 0.0f;
    if (std::fabs(uy) < tiny_threshold) uy = 0.0f;
    if (std::fabs(uz) < tiny_threshold) uz = 0.0f;

    spherical_polar moved(0.0f, 0.0f, 0.0f);
    moved.cart2sp(static_cast<float>(ox + ux), static_cast<float>(oy + uy),
                  static_cast<float>(oz + uz));
    tip = moved;
}

void GL_vector::Scale(float factor)
{
    const double k = factor;
    const double ox = origin.get_x();
    const double oy = origin.get_y();
    const double oz = origin.get_z();
    const float dx = static_cast<float>(k * (static_cast<double>(tip.get_x()) - ox));
    const float dy = static_cast<float>(k * (static_cast<double>(tip.get_y()) - oy));
    const float dz = static_cast<float>(k * (static_cast<double>(tip.get_z()) - oz));

    spherical_polar moved(0.0f, 0.0f, 0.0f);
    moved.cart2sp(static_cast<float>(ox + dx), static_cast<float>(oy + dy),
                  static_cast<float>(oz + dz));
    tip = moved;
}

void GL_vector::reverse()
{
    std::swap(origin, tip);
}

void GL_vector::rend()
{
    const glyph_color& c = color_for_index(color);
    if (c.translucent) {
        glColor4fv(c.rgba);
    } else {
        glColor3fv(c.rgba);
    }
    // Read origin fully before tip: each end fills its own Cartesian copy once.
    const float x0 = origin.get_x(), y0 = origin.get_y(), z0 = origin.get_z();
    const float x1 = tip.get_x(), y1 = tip.get_y(), z1 = tip.get_z();
    glBegin(GL_LINES);
    glVertex3f(x0, y0, z0);
    glVertex3f(x1, y1, z1);
    glEnd();
}
