/*
 * Appends glyphs and line strips to growing vertex and colour arrays, and joins arrays filled
 * apart into one. Each append makes room first, writes at vertex_count(), and only then raises the
 * glyph or strip counter that vertex_count() is derived from. The spans stay empty while there are
 * only glyphs; the first strip turns the glyphs before it into a span, and from then on each
 * addition is listed too.
 */
#include "render/frame/frame_arrays.h"

#include "geometry/glyph_colors.h"
#include "render/settings/frame_control.h"
#include <cmath>
#include <cstring>

void write_glyph(float* v, float* c, const float* rgba, const float* origin, const float* tip)
{
    v[0] = origin[0];
    v[1] = origin[1];
    v[2] = origin[2];
    v[3] = tip[0];
    v[4] = tip[1];
    v[5] = tip[2];
    std::memcpy(c, rgba, 4 * sizeof(float));
    std::memcpy(c + 4, rgba, 4 * sizeof(float));
}

bool draws_nothing(const float* origin, const float* tip)
{
    for (int i = 0; i < 3; ++i) {
        // Tested first, because a NaN compares unequal even to itself and would make the
        // comparison below report a drawable segment.
        if (std::isnan(origin[i]) || std::isnan(tip[i])) return true;
    }
    return origin[0] == tip[0] && origin[1] == tip[1] && origin[2] == tip[2];
}

void frame_arrays::set_size(int64_t count)
{
    const size_t v = static_cast<size_t>(count) * 2 * floats_per_vertex;
    // The 4 extra floats are the 2 of room at each end: with 3 glyphs this is 16 floats, and the
    // last vertex, 5, reads from 5 * 2 = 10 up to 13, leaving 14 and 15.
    const size_t c = static_cast<size_t>(count) * floats_per_color + 4;
    if (vertices.size() < v) vertices.resize(v);
    if (colors.size() < c) colors.resize(c);
    glyphs = count;
    strip_points = 0;
    spans.clear();
    has_final_color = false;
    glyph_colors = true;
}

void frame_arrays::grow_for(int64_t more)
{
    const size_t needed = static_cast<size_t>(vertex_count() + more);
    // Compared with the size, not the capacity, because the callers write through data() and those
    // elements must exist. Growing from empty by single glyphs, the first asks for 12 vertex
    // floats, the second fits in them and the third, needing 18, asks for 36.
    if (needed * floats_per_vertex <= vertices.size() && needed * floats_per_color <= colors.size()) return;
    // Room for at least twice as much, which is not touched (nor takes
    // memory) until it is used.
    if (needed * floats_per_vertex > vertices.capacity()) vertices.reserve(2 * needed * floats_per_vertex);
    if (needed * floats_per_color > colors.capacity()) colors.reserve(2 * needed * floats_per_color);
    if (vertices.size() < needed * floats_per_vertex) vertices.resize(needed * floats_per_vertex);
    if (colors.size() < needed * floats_per_color) colors.resize(needed * floats_per_color);
}

namespace {

// Adds `count` vertices of `mode` from `first` to the spans, joining a run of
// GL_LINES to the one before it.
void add_span(std::vector<array_span>& spans, uint32_t mode, int64_t first, int64_t count)
{
    if (count == 0) return;
    // Only touching runs of GL_LINES merge: first 4, count 6 followed by 2 vertices at 10 becomes
    // first 4, count 8. Two strips stay apart, since one GL_LINE_STRIP over both would draw a
    // segment between them.
    if (mode == span_lines && !spans.empty() && spans.back().mode == span_lines &&
        spans.back().first + spans.back().count == first) {
        spans.back().count += count;
        return;
    }
    spans.push_back({mode, first, count});
}

}  // namespace

void frame_arrays::append(const float* rgba, const float* origin, const float* tip)
{
    grow_for(2);
    const int64_t at = vertex_count();
    write_glyph(vertices.data() + at * floats_per_vertex, colors.data() + at * floats_per_color, rgba, origin, tip);
    ++glyphs;
    if (!spans.empty()) add_span(spans, span_lines, at, 2);
}

void frame_arrays::append_strip(const float* points, const float* point_colors, int64_t count)
{
    if (count <= 0) return;
    grow_for(count);
    const int64_t at = vertex_count();
    std::memcpy(vertices.data() + at * floats_per_vertex, points,
                static_cast<size_t>(count) * floats_per_vertex * sizeof(float));
    std::memcpy(colors.data() + at * floats_per_color, point_colors,
                static_cast<size_t>(count) * floats_per_color * sizeof(float));
    // The glyphs before the first strip become the first span.
    if (spans.empty()) add_span(spans, span_lines, 0, at);
    add_span(spans, span_line_strip, at, count);
    strip_points += count;
}

bool join_frame_arrays(const frame_arrays* const* pieces, int64_t count, frame_arrays& out,
                       const frame_control* control)
{
    int64_t more = 0;
    // One strip anywhere means the whole result needs spans, so this is settled before the first
    // piece is copied.
    bool strips = out.strip_points > 0;
    for (int64_t i = 0; i < count; ++i) {
        more += pieces[i]->vertex_count();
        strips = strips || pieces[i]->strip_points > 0;
    }
    const int64_t start = out.vertex_count();
    const size_t needed = static_cast<size_t>(start + more);
    // The storage is made at once but filled piece by piece, so that a stop
    // is seen between pieces.
    if (needed * frame_arrays::floats_per_vertex > out.vertices.capacity()) {
        out.vertices.reserve(needed * frame_arrays::floats_per_vertex);
    }
    if (needed * frame_arrays::floats_per_color > out.colors.capacity()) {
        out.colors.reserve(needed * frame_arrays::floats_per_color);
    }
    if (strips && out.spans.empty()) add_span(out.spans, span_lines, 0, start);
    int64_t at = start;
    for (int64_t i = 0; i < count; ++i) {
        if (control && control->stop_requested()) return false;
        const frame_arrays& p = *pieces[i];
        const int64_t n = p.vertex_count();
        if (n == 0) continue;
        const size_t end = static_cast<size_t>(at + n);
        if (end * frame_arrays::floats_per_vertex > out.vertices.size()) {
            out.vertices.resize(end * frame_arrays::floats_per_vertex);
        }
        if (end * frame_arrays::floats_per_color > out.colors.size()) {
            out.colors.resize(end * frame_arrays::floats_per_color);
        }
        // Copies one run from vertex 0 with 4 colour floats per vertex, so a piece must be packed
        // and coloured as append leaves it, not laid out by set_size.
        std::memcpy(out.vertices.data() + at * frame_arrays::floats_per_vertex, p.vertices.data(),
                    static_cast<size_t>(n) * frame_arrays::floats_per_vertex * sizeof(float));
        std::memcpy(out.colors.data() + at * frame_arrays::floats_per_color, p.colors.data(),
                    static_cast<size_t>(n) * frame_arrays::floats_per_color * sizeof(float));
        if (strips) {
            if (p.spans.empty()) {
                add_span(out.spans, span_lines, at, n);
            } else {
                // A piece's spans count from its own start: one at 6 in a piece joined at 100
                // lands at 106.
                for (const array_span& s : p.spans) add_span(out.spans, s.mode, at + s.first, s.count);
            }
        }
        out.glyphs += p.glyphs;
        out.strip_points += p.strip_points;
        at += n;
    }
    return true;
}
