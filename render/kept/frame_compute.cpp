#include "render/kept/frame_compute.h"

#include "render/frame/frame_field_lines.h"
#include "render/kept/traced_compute.h"
#include "render/frame/frame_layout.h"
#include "render/frame/frame_walk.h"
#include "render/kept/worker_pool.h"

#include <algorithm>
#include <atomic>

namespace {

using frame_walk::fixed_settings;

// Writes glyphs one after the other from a place in the arrays. It takes no
// traced lines: the frames that have them are computed by
// compute_traced_frame.
struct slot_sink {
    float* v;
    float* c;
    const frame_control* control;
    void segment(const float* rgba, const float* o, const float* t)
    {
        write_glyph(v, c, rgba, o, t);
        v += 2 * frame_arrays::floats_per_vertex;
        c += 2 * frame_arrays::floats_per_color;
    }
    void glyph(const frame_glyph& g) { segment(g.rgba, g.origin, g.tip); }
    void axes(const frame_axes& a)
    {
        for (const float* tip : a.tips) segment(a.rgba, a.origin, tip);
    }
    slot_sink ahead(int64_t glyphs) const
    {
        return slot_sink{v + glyphs * 2 * frame_arrays::floats_per_vertex,
                         c + glyphs * 2 * frame_arrays::floats_per_color, control};
    }
    void skip(int64_t glyphs) { *this = ahead(glyphs); }
    bool stop_requested() const { return control && control->stop_requested(); }
};

struct job {
    const display_values& values;
    const frame_layout& layout;
    frame_arrays& out;
    frame_control* control;
    int64_t points_per_task;
    std::atomic<bool> stopped{false};
};

slot_sink sink_at(frame_arrays& out, int64_t glyph, const frame_control* control)
{
    return slot_sink{out.vertex_at(glyph), out.color_at(glyph), control};
}

// The grid points [first, last) in the order of the walk.
void compute_points(job& w, int64_t first, int64_t last)
{
    const frame_layout& l = w.layout;
    const fixed_settings s{w.values};
    const int32_t rez = l.rez;
    for (int64_t p = first; p < last; ++p) {
        if (w.control && w.control->stop_requested()) {
            w.stopped.store(true, std::memory_order_relaxed);
            return;
        }
        const frame_walk::grid_position g = frame_walk::position_of(l, p);

        slot_sink out = sink_at(w.out, l.step_start(g.shell, g.q), w.control);
        if (l.axes_glyphs) frame_walk::emit_axes(out);
        if (l.point_glyphs) frame_walk::grid_point(s, nullptr, out, g.phi, g.theta, g.r);
        if (w.control && w.control->stop_requested()) {
            // The point's chains may have been cut short.
            w.stopped.store(true, std::memory_order_relaxed);
            return;
        }
        if (g.q == l.points_per_shell - 1 && l.axes_glyphs) {
            // The rows left at their first step end the shell with the axes.
            slot_sink tail = sink_at(w.out, l.tail_start(g.shell), nullptr);
            for (int64_t row = l.full_rows; row < rez; ++row) frame_walk::emit_axes(tail);
        }
        if (w.control) w.control->points_done.fetch_add(1, std::memory_order_relaxed);
    }
}

void run_task(void* context, int64_t task)
{
    job& w = *static_cast<job*>(context);
    const int64_t first = task * w.points_per_task;
    compute_points(w, first, std::min(first + w.points_per_task, w.layout.points));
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

    // A few slices per thread, so that a thread slowed by other work on the
    // machine holds up the others by little.
    const int64_t threads = pool ? pool->threads() : 1;
    const int64_t slices = std::min<int64_t>(layout.points, threads * 8);
    job w{values, layout, out, control, (layout.points + slices - 1) / slices};
    const int64_t tasks = (layout.points + w.points_per_task - 1) / w.points_per_task;
    if (pool) {
        pool->run(tasks, run_task, &w);
    } else {
        for (int64_t t = 0; t < tasks; ++t) run_task(&w, t);
    }
    if (w.stopped.load(std::memory_order_relaxed)) {
        out.clear();
        return compute_outcome::stopped;
    }
    return compute_outcome::done;
}
