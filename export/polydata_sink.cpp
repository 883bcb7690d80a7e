#include "export/polydata_sink.h"

#include <cmath>

namespace {

bool finite_point(const float* p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

void add_point(polyline_set& set, const float* p) { set.points.insert(set.points.end(), p, p + 3); }

void close_cell(polyline_set& set, glyph_kind kind)
{
    set.offsets.push_back(static_cast<int64_t>(set.point_count()));
    set.kinds.push_back(glyph_kinds::value(kind));
}

}  // namespace

void polydata_sink::segment(glyph_kind kind, const float* o, const float* t)
{
    if (!finite_point(o) || !finite_point(t)) {
        ++left_out_;
        return;
    }
    add_point(set_, o);
    add_point(set_, t);
    close_cell(set_, kind);
}

void polydata_sink::glyph(const frame_glyph& g) { segment(g.kind, g.origin, g.tip); }

void polydata_sink::axes(const frame_axes& a)
{
    for (const float* tip : a.tips) segment(glyph_kind::axes, a.origin, tip);
}

void polydata_sink::strip(const frame_strip& s)
{
    // Runs of finite points; each run of two or more is a polyline. Each
    // segment that touches a bad point is left out, one between two bad
    // points counted once.
    int64_t run = 0;
    auto close = [&] {
        if (run >= 2) {
            close_cell(set_, s.kind);
        } else if (run == 1) {
            set_.points.resize(set_.points.size() - 3);
        }
        run = 0;
    };
    for (int64_t i = 0; i < s.count; ++i) {
        const float* p = s.points + 3 * i;
        if (finite_point(p)) {
            add_point(set_, p);
            ++run;
            continue;
        }
        if (i > 0) ++left_out_;
        if (i + 1 < s.count) ++left_out_;
        if (i > 0 && !finite_point(p - 3)) --left_out_;
        close();
    }
    close();
}
