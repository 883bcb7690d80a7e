/*
 * Lays glyphs out in the frame's two arrays: set_size makes room for a known count, while append
 * grows the room as glyphs come.
 */
#include "render/frame_arrays.h"

#include "geometry/glyph_colors.h"

#include <cstring>

void write_glyph(float* v, float* c, int32_t color, const float* origin, const float* tip)
{
    v[0] = origin[0];
    v[1] = origin[1];
    v[2] = origin[2];
    v[3] = tip[0];
    v[4] = tip[1];
    v[5] = tip[2];
    const float* rgba = color_for_index(color).rgba;
    // The same colour goes to both ends, so the segment has one colour along its length.
    std::memcpy(c, rgba, 4 * sizeof(float));
    std::memcpy(c + 4, rgba, 4 * sizeof(float));
}

void frame_arrays::set_size(int64_t count)
{
    const size_t v = static_cast<size_t>(count) * 2 * floats_per_vertex;
    const size_t c = static_cast<size_t>(count) * 2 * floats_per_color;
    if (vertices.size() < v) vertices.resize(v);
    if (colors.size() < c) colors.resize(c);
    glyphs = count;
}

void frame_arrays::append(int32_t color, const float* origin, const float* tip)
{
    const int64_t at = glyphs;
    if (static_cast<size_t>(at + 1) * 2 * floats_per_vertex > vertices.size()) {
        // With room for 2 glyphs and a third coming, this makes room for 6: 36 vertex floats and
        // 48 colour floats. The resize keeps the glyphs already written.
        const size_t grown = static_cast<size_t>(at + 1) * 2;  // at least double
        vertices.resize(grown * 2 * floats_per_vertex);
        colors.resize(grown * 2 * floats_per_color);
    }
    write_glyph(vertex_at(at), color_at(at), color, origin, tip);
    glyphs = at + 1;
}
