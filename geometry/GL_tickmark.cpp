/*
 * Draws a segment as one opaque red GL_LINES pair through the gl() table, with both ends read as
 * Cartesian floats before begin, so only vertex calls fall inside the pair.
 */
#include "geometry/GL_tickmark.h"

#include "gl/gl_table.h"

#include <GL/gl.h>

GL_sp_tickmark::GL_sp_tickmark() : start(0.0f, 0.0f, 0.0f), end(0.0f, 0.0f, 0.0f) {}

GL_sp_tickmark::GL_sp_tickmark(spherical_polar start, spherical_polar end) : start(start), end(end) {}

void GL_sp_tickmark::rend()
{
    const gl_table& g = gl();
    const float x0 = start.get_x(), y0 = start.get_y(), z0 = start.get_z();
    const float x1 = end.get_x(), y1 = end.get_y(), z1 = end.get_z();
    static const float red[3] = {1.0f, 0.0f, 0.0f};
    g.color3fv(red);
    g.begin(GL_LINES);
    g.vertex3f(x0, y0, z0);
    g.vertex3f(x1, y1, z1);
    g.end();
}
