#pragma once

// The glyphs of one frame as GL vertex and colour arrays, in drawing order:
// two vertices per glyph (origin, tip), three floats each, and per vertex the
// glyph's colour as four floats (RGBA; the opaque colours, which the
// glyph-by-glyph frame sets with glColor3fv, carry alpha 1.0, which is what
// glColor3fv makes current). 56 bytes per glyph.
//
// The arrays only grow: a frame smaller than an earlier one reuses their
// storage, so once they have reached a frame's size, refilling them allocates
// nothing.

#include <cstdint>
#include <vector>

struct frame_arrays {
    static constexpr int floats_per_vertex = 3;
    static constexpr int floats_per_color = 4;

    std::vector<float> vertices;  // 6 floats per glyph; only the first `glyphs` count
    std::vector<float> colors;    // 8 floats per glyph
    int64_t glyphs = 0;

    // Makes room for `count` glyphs and sets `glyphs` to it; the contents are
    // left to the caller.
    void set_size(int64_t count);
    void clear() { glyphs = 0; }
    // Adds one glyph at the end, growing the storage when needed.
    void append(int32_t color, const float* origin, const float* tip);

    float* vertex_at(int64_t glyph) { return vertices.data() + glyph * 2 * floats_per_vertex; }
    float* color_at(int64_t glyph) { return colors.data() + glyph * 2 * floats_per_color; }
    // Bytes held, storage not yet used included.
    int64_t bytes() const
    {
        return static_cast<int64_t>((vertices.capacity() + colors.capacity()) * sizeof(float));
    }
};

// Writes one glyph at `v` (6 floats) and `c` (8 floats).
void write_glyph(float* v, float* c, int32_t color, const float* origin, const float* tip);
