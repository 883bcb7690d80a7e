#pragma once

// The glyphs of one frame as GL vertex and colour arrays, in drawing order:
// two vertices per glyph (origin, tip), three floats each, and per vertex the
// glyph's colour as four floats (RGBA; the opaque colours, which the
// glyph-by-glyph frame sets with glColor3fv, carry alpha 1.0, which is what
// glColor3fv makes current). 56 bytes per glyph.
//
// A frame with traced field lines also holds line strips: each line's points
// one after the other, with a colour per point, in their place in the drawing
// order. Such a frame lists its draw calls in `spans`, each a mode (GL_LINES
// or GL_LINE_STRIP) and a run of vertices; runs of glyphs between two strips
// are one GL_LINES span. A frame of glyphs appended one by one has no spans
// and is drawn with one GL_LINES call; one computed on a pool
// (kept/frame_compute.h) names its runs of glyphs as GL_LINES spans with gaps
// between them, and draws only those. 28 bytes per line point.
//
// The arrays only grow: a frame smaller than an earlier one reuses their
// storage, so once they have reached a frame's size, refilling them allocates
// nothing.

#include "render/frame/page_allocator.h"

#include <cstdint>
#include <vector>

// GL_LINES and GL_LINE_STRIP, without the GL header.
constexpr uint32_t span_lines = 0x0001;
constexpr uint32_t span_line_strip = 0x0003;

struct array_span {
    uint32_t mode;  // span_lines or span_line_strip
    int64_t first;  // first vertex
    int64_t count;  // vertices
    bool operator==(const array_span&) const = default;
};

struct frame_arrays {
    static constexpr int floats_per_vertex = 3;
    static constexpr int floats_per_color = 4;

    // In huge pages where large (page_allocator.h): made and given back
    // quickly however many gigabytes a frame takes.
    using floats = std::vector<float, page_allocator<float>>;

    floats vertices;                // 3 floats per vertex; only the first vertex_count() count
    floats colors;                  // 4 floats per vertex
    int64_t glyphs = 0;             // two-vertex GL_LINES glyphs
    int64_t strip_points = 0;       // vertices of line strips
    std::vector<array_span> spans;  // empty: the glyphs alone, one GL_LINES call
    // Colours one per glyph (set_size): the GL draws a GL_LINES glyph with
    // flat shading in its second vertex's colour, so each glyph's 4 floats
    // are kept once, at colors[2 + 4 * glyph], and read with a stride of 2
    // floats: vertex 2k + 1 reads glyph k's colour, and vertex 2k, whose
    // colour is never drawn, the halves of its neighbours' (2 floats of room
    // lead and 2 end the storage). 40 bytes per glyph instead of 56.
    bool glyph_colors = false;
    // The colour the frame leaves current, when its last glyph may be left
    // out of the arrays (compute_frame); else the last vertex's is.
    float final_color[4] = {0, 0, 0, 0};
    bool has_final_color = false;

    // Makes room for `count` glyphs with colours one per glyph and sets
    // `glyphs` to it (no strips); the contents are left to the caller.
    void set_size(int64_t count);
    void clear()
    {
        glyphs = 0;
        strip_points = 0;
        spans.clear();
        has_final_color = false;
        glyph_colors = false;
    }
    // Adds one glyph in colour `rgba` at the end, growing the storage when needed.
    void append(const float* rgba, const float* origin, const float* tip);
    // Adds one line strip of `count` points (x, y, z floats each) with one
    // colour per point (4 floats each).
    void append_strip(const float* points, const float* point_colors, int64_t count);

    // The vertices drawn. Without spans they are the first ones of the
    // storage; with spans, those the spans name.
    int64_t vertex_count() const { return 2 * glyphs + strip_points; }
    // The colour current after the frame, 4 floats; needs a vertex or a final colour.
    const float* color_after() const
    {
        return has_final_color ? final_color : colors.data() + (vertex_count() - 1) * floats_per_color;
    }
    float* vertex_at(int64_t glyph) { return vertices.data() + glyph * 2 * floats_per_vertex; }
    // A glyph's colour: its one colour, or its first vertex's.
    float* color_at(int64_t glyph)
    {
        return glyph_colors ? colors.data() + 2 + glyph * floats_per_color
                            : colors.data() + glyph * 2 * floats_per_color;
    }
    // The colour the GL draws vertex `v` in (flat shading: a glyph's first
    // vertex takes its second's), 4 floats.
    const float* drawn_color(int64_t v) const
    {
        return glyph_colors ? colors.data() + 2 + (v / 2) * floats_per_color : colors.data() + v * floats_per_color;
    }
    // Bytes between two vertices' colours, for glColorPointer.
    int color_stride() const { return glyph_colors ? 2 * static_cast<int>(sizeof(float)) : 0; }
    // Bytes held, storage not yet used included.
    int64_t bytes() const
    {
        return static_cast<int64_t>((vertices.capacity() + colors.capacity()) * sizeof(float)) +
               static_cast<int64_t>(spans.capacity() * sizeof(array_span));
    }

private:
    // Makes room for `more` vertices after the ones in use.
    void grow_for(int64_t more);
};

// Calls fn(mode, first vertex, vertices) for each draw call of `a`, in order.
template <class F>
void for_each_span(const frame_arrays& a, F&& fn)
{
    if (a.spans.empty()) {
        if (a.vertex_count() > 0) fn(span_lines, int64_t{0}, a.vertex_count());
        return;
    }
    for (const array_span& s : a.spans) fn(s.mode, s.first, s.count);
}

// True when the GL draws no pixel of the segment from `origin` to `tip` (3
// floats each): both ends the same point, or a coordinate not a number.
bool draws_nothing(const float* origin, const float* tip);

// Writes one glyph in colour `rgba` at `v` (6 floats) and `c` (8 floats).
void write_glyph(float* v, float* c, const float* rgba, const float* origin, const float* tip);

// Appends the frames of `pieces`, in order, to `out`, as if each piece's
// glyphs and strips had been appended to `out` one by one: the same vertices,
// colours and spans. A piece holds any number of glyphs and strips. With a
// control, a stop request seen between two pieces ends the join there and
// the result is false; `out` then holds part of the frame.
struct frame_control;
bool join_frame_arrays(const frame_arrays* const* pieces, int64_t count, frame_arrays& out,
                       const frame_control* control = nullptr);
