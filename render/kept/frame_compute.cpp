#include "render/kept/frame_compute.h"

#include "render/frame/frame_field_lines.h"
#include "render/kept/traced_compute.h"
#include "render/frame/frame_layout.h"
#include "render/frame/frame_walk.h"
#include "render/kept/point_tasks.h"
#include "render/kept/worker_pool.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

using frame_walk::fixed_settings;

// Writes glyphs one after the other from a place in the arrays. It takes no
// traced lines: the frames that have them are computed by
// compute_traced_frame.
struct slot_sink {
    float* v;
    float* c;
    const frame_control* control;
    // The glyph's two vertices and its one colour (frame_arrays::glyph_colors).
    void segment(const float* rgba, const float* o, const float* t)
    {
        std::memcpy(v, o, 3 * sizeof(float));
        std::memcpy(v + 3, t, 3 * sizeof(float));
        std::memcpy(c, rgba, 4 * sizeof(float));
        v += 2 * frame_arrays::floats_per_vertex;
        c += frame_arrays::floats_per_color;
    }
    void glyph(const frame_glyph& g) { segment(g.rgba, g.origin, g.tip); }
    void axes(const frame_axes& a)
    {
        for (const float* tip : a.tips) segment(a.rgba, a.origin, tip);
    }
    slot_sink ahead(int64_t glyphs) const
    {
        return slot_sink{v + glyphs * 2 * frame_arrays::floats_per_vertex, c + glyphs * frame_arrays::floats_per_color,
                         control};
    }
    void skip(int64_t glyphs) { *this = ahead(glyphs); }
    bool stop_requested() const { return control && control->stop_requested(); }
};

struct job {
    const display_values& values;
    const frame_layout& layout;
    frame_arrays& out;
    frame_control* control;
    point_tasks split;
    std::atomic<bool> stopped{false};
};

slot_sink sink_at(frame_arrays& out, int64_t glyph, const frame_control* control)
{
    return slot_sink{out.vertex_at(glyph), out.color_at(glyph), control};
}

// Moves the glyphs [first, first + count) that draw something to the front
// of that range, in order; returns how many there are.
int64_t pack_glyphs(frame_arrays& out, int64_t first, int64_t count)
{
    float* const v = out.vertex_at(first);
    float* const c = out.color_at(first);
    constexpr int vf = 2 * frame_arrays::floats_per_vertex;
    constexpr int cf = frame_arrays::floats_per_color;
    int64_t kept = 0;
    for (int64_t i = 0; i < count; ++i) {
        const float* const o = v + i * vf;
        if (draws_nothing(o, o + frame_arrays::floats_per_vertex)) continue;
        if (kept != i) {
            std::memcpy(v + kept * vf, o, vf * sizeof(float));
            std::memcpy(c + kept * cf, c + i * cf, cf * sizeof(float));
        }
        ++kept;
    }
    return kept;
}

// The grid points [first, last) in the order of the walk, from the place of
// the first in the arrays on: each point's glyphs are written after those
// kept before it, and then the ones that draw nothing are taken out again,
// so that the arrays past the kept glyphs are never touched (and take no
// memory). The kept glyphs go in `run`; the last task also leaves the
// frame's final colour, that of its last glyph kept or not.
void compute_points(job& w, int64_t task, int64_t first, int64_t last)
{
    const frame_layout& l = w.layout;
    const fixed_settings s{w.values};
    const int32_t rez = l.rez;
    array_span& run = w.out.spans[static_cast<size_t>(task)];
    const frame_walk::grid_position at_first = frame_walk::position_of(l, first);
    const int64_t start = l.step_start(at_first.shell, at_first.q);
    int64_t cursor = start;  // the glyph after the last one kept
    run = {span_lines, 2 * start, 0};
    for (int64_t p = first; p < last; ++p) {
        if (w.control && w.control->stop_requested()) {
            w.stopped.store(true, std::memory_order_relaxed);
            return;
        }
        const frame_walk::grid_position g = frame_walk::position_of(l, p);

        slot_sink out = sink_at(w.out, cursor, w.control);
        if (l.axes_glyphs) frame_walk::emit_axes(out);
        if (l.point_glyphs) frame_walk::grid_point(s, nullptr, out, g.phi, g.theta, g.r);
        if (w.control && w.control->stop_requested()) {
            // The point's chains may have been cut short.
            w.stopped.store(true, std::memory_order_relaxed);
            return;
        }
        if (g.q == l.points_per_shell - 1 && l.axes_glyphs) {
            // The rows left at their first step end the shell with the axes.
            for (int64_t row = l.full_rows; row < rez; ++row) frame_walk::emit_axes(out);
        }
        const int64_t written = (out.v - w.out.vertex_at(cursor)) / (2 * frame_arrays::floats_per_vertex);
        if (p == l.points - 1 && written > 0) {
            std::memcpy(w.out.final_color, w.out.color_at(cursor + written - 1), sizeof w.out.final_color);
            w.out.has_final_color = true;
        }
        cursor += pack_glyphs(w.out, cursor, written);
        if (w.control) w.control->points_done.fetch_add(1, std::memory_order_relaxed);
    }
    run.count = 2 * (cursor - start);
}

void run_task(void* context, int64_t task)
{
    job& w = *static_cast<job*>(context);
    compute_points(w, task, w.split.first(task), w.split.last(task));
}

// The tasks' runs in order, the empty ones left out and each joined to the
// one before it where they meet; the glyphs kept.
void join_runs(frame_arrays& out)
{
    size_t kept = 0;
    int64_t vertices = 0;
    for (const array_span& r : out.spans) {
        if (r.count == 0) continue;
        vertices += r.count;
        if (kept > 0 && out.spans[kept - 1].first + out.spans[kept - 1].count == r.first) {
            out.spans[kept - 1].count += r.count;
        } else {
            out.spans[kept++] = r;
        }
    }
    out.spans.resize(kept);
    out.glyphs = vertices / 2;
}

}  // namespace

compute_outcome compute_frame(const display_values& values, frame_arrays& out, int64_t glyph_budget, worker_pool* pool,
                              frame_control* control)
{
    if (values.field_lines || values.color_by_magnitude) {
        return compute_traced_frame(values, out, glyph_budget, pool, control);
    }
    const frame_layout layout = lay_out_frame(values);
    if (!layout.counted || layout.glyphs > glyph_budget) return compute_outcome::too_large;
    if (control) {
        control->points_done.store(0, std::memory_order_relaxed);
        control->points_total.store(layout.points, std::memory_order_relaxed);
    }
    out.set_size(layout.glyphs);
    if (layout.glyphs == 0) return compute_outcome::done;
    // Storage written with gaps between the tasks' runs: in small pages, so
    // that the gaps take no memory.
    page_memory::prefer_small_pages(out.vertices.data(), out.vertices.size() * sizeof(float));
    page_memory::prefer_small_pages(out.colors.data(), out.colors.size() * sizeof(float));

    const point_tasks split = split_points(layout.points, pool ? pool->threads() : 1);
    job w{values, layout, out, control, split};
    const int64_t tasks = split.tasks;
    out.spans.resize(static_cast<size_t>(tasks));
    if (pool) {
        pool->run(tasks, run_task, &w);
    } else {
        for (int64_t t = 0; t < tasks; ++t) run_task(&w, t);
    }
    if (w.stopped.load(std::memory_order_relaxed)) {
        out.clear();
        return compute_outcome::stopped;
    }
    join_runs(out);
    return compute_outcome::done;
}
