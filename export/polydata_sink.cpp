/*
 * Turns a frame's items into points and cells on a polydata_out. Glyphs and axes go through
 * segment, strips through their own loop, and both send a cell's points first and then close it
 * with end_cell and the kind.
 */
#include "export/polydata_sink.h"

#include <cmath>

namespace {

bool finite_point(const float* p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

bool carries_field(glyph_kind kind) { return glyph_kinds::info(kind).quantity != field_quantity::none; }

}  // namespace

void polydata_sink::segment(glyph_kind kind, const float* o, const float* t)
{
    // Both ends are tested before either is sent, so a bad one leaves no lone point to slip into
    // the next cell.
    if (!finite_point(o) || !finite_point(t)) {
        ++left_out_;
        return;
    }
    const bool field = carries_field(kind);
    out_.glyph_point(o, field);
    out_.glyph_point(t, field);
    out_.end_cell(glyph_kinds::value(kind));
}

void polydata_sink::glyph(const frame_glyph& g) { segment(g.kind, g.origin, g.tip); }

void polydata_sink::axes(const frame_axes& a)
{
    if (!axes_) return;
    for (const float* tip : a.tips) segment(glyph_kind::axes, a.origin, tip);
}

void polydata_sink::strip(const frame_strip& s)
{
    // Runs of finite points; each run of two or more is a polyline. Each
    // segment with a bad end is left out.
    const int32_t kind = glyph_kinds::value(s.kind);
    for (int64_t i = 0; i < s.count;) {
        if (!finite_point(s.points + 3 * i)) {
            // Each segment is counted once, even between two bad points. For good, bad, bad, good
            // the first bad point counts 1, the second 2: all three segments.
            if (i > 0) ++left_out_;                                                    // the segment into it
            if (i + 1 < s.count && finite_point(s.points + 3 * (i + 1))) ++left_out_;  // and out of it
            ++i;
            continue;
        }
        int64_t end = i;
        while (end < s.count && finite_point(s.points + 3 * end)) ++end;
        if (end - i >= 2) {
            for (int64_t k = i; k < end; ++k) {
                if (s.exact) {
                    out_.line_point(s.exact[k]);
                } else {
                    const float* p = s.points + 3 * k;
                    out_.line_point(vec3d{p[0], p[1], p[2]});
                }
            }
            out_.end_cell(kind);
        }
        // Here end is past i, at a bad point or at the count, so the loop always advances.
        i = end;
    }
}
