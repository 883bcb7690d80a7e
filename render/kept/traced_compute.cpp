#include "render/kept/traced_compute.h"

#include "render/frame/drawn_ranges.h"
#include "render/frame/frame_field_lines.h"
#include "render/frame/frame_layout.h"
#include "render/frame/frame_walk.h"
#include "render/frame/line_tracer.h"
#include "render/kept/point_tasks.h"
#include "render/kept/worker_pool.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

// Contents: the memory bound; the traced frame on the pool.

int64_t traced_frame_bytes(int64_t glyph_budget, int64_t threads)
{
    constexpr int64_t vertex_bytes =
        frame_arrays::floats_per_vertex * sizeof(float) + frame_arrays::floats_per_color * sizeof(float);
    const __int128 vertices = static_cast<__int128>(glyph_budget) * 2;
    const __int128 bytes = vertices * (2 * vertex_bytes + static_cast<int64_t>(sizeof(deferred_color))) +
                           static_cast<__int128>(threads) * line_tracer_bytes;
    return bytes > std::numeric_limits<int64_t>::max() ? std::numeric_limits<int64_t>::max()
                                                       : static_cast<int64_t>(bytes);
}

// ---------------------------------------------------------------------------
// The traced frame on the pool

namespace {

// One slice of the grid: its arrays, and its vertices whose colours wait for
// the frame's ranges.
struct traced_slice {
    frame_arrays arrays;
    std::vector<deferred_color> pending;
};

struct traced_job {
    const display_values& values;
    const frame_layout& layout;
    traced_slice* slices;
    frame_ranges ranges{};  // once every slice is done
    frame_control* control;
    point_tasks split;
    int64_t vertex_budget;
    std::atomic<int64_t> vertices{0};
    std::atomic<bool> stopped{false};
    std::atomic<bool> too_large{false};
};

// The grid points [first, last) in the order of the walk, appended to `slice`.
void trace_points(traced_job& w, traced_slice& slice, int64_t first, int64_t last)
{
    const frame_layout& l = w.layout;
    const frame_walk::fixed_settings s{w.values};
    frame_coloring coloring(frame_coloring::timing::deferred);
    frame_arrays& piece = slice.arrays;
    array_sink out(piece, &slice.pending, w.control);
    const int32_t rez = l.rez;
    for (int64_t p = first; p < last; ++p) {
        if (w.stopped.load(std::memory_order_relaxed) || w.too_large.load(std::memory_order_relaxed)) return;
        if (w.control && w.control->stop_requested()) {
            w.stopped.store(true, std::memory_order_relaxed);
            return;
        }
        const int64_t before = piece.vertex_count();
        const frame_walk::grid_position g = frame_walk::position_of(l, p);
        if (l.axes_glyphs) frame_walk::emit_axes(out);
        frame_walk::grid_point(s, &coloring, out, g.phi, g.theta, g.r);
        if (w.control && w.control->stop_requested()) {
            // The point's chains or lines may have been cut short.
            w.stopped.store(true, std::memory_order_relaxed);
            return;
        }
        if (g.q == l.points_per_shell - 1 && l.axes_glyphs) {
            // The rows left at their first step end the shell with the axes.
            for (int64_t row = l.full_rows; row < rez; ++row) frame_walk::emit_axes(out);
        }
        const int64_t added = piece.vertex_count() - before;
        if (w.vertices.fetch_add(added, std::memory_order_relaxed) + added > w.vertex_budget) {
            w.too_large.store(true, std::memory_order_relaxed);
            return;
        }
        if (w.control) w.control->points_done.fetch_add(1, std::memory_order_relaxed);
    }
}

void run_traced_task(void* context, int64_t task)
{
    traced_job& w = *static_cast<traced_job*>(context);
    traced_slice& slice = w.slices[task];
    slice.arrays.clear();
    slice.pending.clear();
    trace_points(w, slice, w.split.first(task), w.split.last(task));
}

// The colours that waited for the ranges, as the frame drawn glyph by glyph
// makes them (magnitude_color with the index's alpha).
void run_color_task(void* context, int64_t task)
{
    traced_job& w = *static_cast<traced_job*>(context);
    traced_slice& slice = w.slices[task];
    for (const deferred_color& d : slice.pending) {
        float rgba[4];
        const glyph_kind_info& k = glyph_kinds::info(d.kind);
        magnitude_color(d.magnitude, range_of(w.ranges, k.quantity), magnitude_alpha, rgba);
        float* c = slice.arrays.colors.data() + d.vertex * frame_arrays::floats_per_color;
        for (int32_t v = 0; v < d.count; ++v) std::memcpy(c + 4 * v, rgba, sizeof rgba);
    }
}

// A frame too large to keep is drawn glyph by glyph, whose magnitude colours
// need the frame's ranges before its first glyph, and its legends after it.
// They are measured here on every core, a slice of the grid a task, and
// remembered on the calling thread as the kept frame's are: the frame drawn
// glyph by glyph and its legends find them instead of walking the whole
// frame again on one thread. The same items give the same ranges.
struct range_job {
    const display_values& values;
    const frame_layout& layout;
    frame_ranges* found;  // one per task
    const frame_control* control;
    point_tasks split;
};

void run_range_task(void* context, int64_t task)
{
    range_job& j = *static_cast<range_job*>(context);
    j.found[task] = found_ranges_of_points(j.values, j.layout, j.split.first(task), j.split.last(task), j.control);
}

// Measures and remembers the ranges of a frame too large to keep: too_large,
// or stopped when a stop came on the way (nothing remembered then).
compute_outcome remember_ranges_of_too_large(const display_values& values, const frame_layout& layout,
                                             worker_pool* pool, frame_control* control)
{
    if (!values.color_by_magnitude) return compute_outcome::too_large;
    if (layout.points == 0) return compute_outcome::too_large;
    const point_tasks split = split_points(layout.points, pool ? pool->threads() : 1);
    const int64_t tasks = split.tasks;
    thread_local std::vector<frame_ranges> found;
    found.assign(static_cast<size_t>(tasks), empty_ranges());
    range_job j{values, layout, found.data(), control, split};
    if (pool) {
        pool->run(tasks, run_range_task, &j);
    } else {
        for (int64_t t = 0; t < tasks; ++t) run_range_task(&j, t);
    }
    if (control && control->stop_requested()) return compute_outcome::stopped;
    frame_ranges whole = empty_ranges();
    for (const frame_ranges& piece : found) join_ranges(whole, piece);
    remember_frame_ranges(values, with_user_ends(whole, values.color_min, values.color_max));
    return compute_outcome::too_large;
}

// The calling thread's slices, kept from one recompute to the next so that
// their storage is reused.
struct slice_store {
    std::vector<traced_slice> slices;
    std::vector<const frame_arrays*> pointers;
};

slice_store& thread_slices()
{
    thread_local slice_store store;
    return store;
}

compute_outcome compute_traced(const display_values& values, frame_arrays& out, int64_t glyph_budget, worker_pool* pool,
                               frame_control* control)
{
    const frame_layout layout = lay_out_frame(values);
    if (!layout.counted) return compute_outcome::too_large;
    if (control) {
        control->points_done.store(0, std::memory_order_relaxed);
        control->points_total.store(layout.points, std::memory_order_relaxed);
    }
    out.clear();
    // Without lines the layout's count is exact, and a frame over the budget
    // is not computed at all.
    if (!values.field_lines && layout.glyphs > glyph_budget) {
        return remember_ranges_of_too_large(values, layout, pool, control);
    }
    if (layout.points == 0) return compute_outcome::done;  // no grid point, nothing drawn

    const point_tasks split = split_points(layout.points, pool ? pool->threads() : 1);
    const int64_t tasks = split.tasks;
    slice_store& store = thread_slices();
    if (static_cast<int64_t>(store.slices.size()) < tasks) store.slices.resize(static_cast<size_t>(tasks));
    store.pointers.resize(static_cast<size_t>(tasks));
    for (int64_t t = 0; t < tasks; ++t) {
        store.pointers[static_cast<size_t>(t)] = &store.slices[static_cast<size_t>(t)].arrays;
    }

    constexpr int64_t largest = std::numeric_limits<int64_t>::max();
    const int64_t budget = glyph_budget > largest / 2 ? largest : 2 * glyph_budget;
    traced_job w{values, layout, store.slices.data(), {}, control, split, budget};
    auto run = [&](worker_pool::task_fn fn) {
        if (pool) {
            pool->run(tasks, fn, &w);
        } else {
            for (int64_t t = 0; t < tasks; ++t) fn(&w, t);
        }
    };
    run(run_traced_task);
    if (w.stopped.load(std::memory_order_relaxed)) return compute_outcome::stopped;
    if (w.too_large.load(std::memory_order_relaxed)) {
        // A frame too large to keep is drawn glyph by glyph from now on: the
        // slices that grew towards the budget (up to some 1.7 GB with their
        // colours to come) give their storage back now, not when the thread ends.
        store = slice_store{};
        return remember_ranges_of_too_large(values, layout, pool, control);
    }
    if (values.color_by_magnitude) {
        // Every coloured glyph, chain link and line point drawn, as
        // frame_ranges_of counts them, and the user's ends.
        frame_ranges found = empty_ranges();
        for (int64_t t = 0; t < tasks; ++t) {
            for (const deferred_color& d : store.slices[static_cast<size_t>(t)].pending) {
                if (!d.counted) continue;
                widen_range(range_of(found, glyph_kinds::info(d.kind).quantity), d.magnitude);
            }
        }
        w.ranges = with_user_ends(found, values.color_min, values.color_max);
        remember_frame_ranges(values, w.ranges);
        run(run_color_task);
    }
    // Joining a frame near the budget copies the best part of a gigabyte: a
    // stop that comes meanwhile is seen between slices, and the upload of
    // what was joined is not waited for.
    const auto stop_now = [&] { return control && control->stop_requested(); };
    if (stop_now() || !join_frame_arrays(store.pointers.data(), tasks, out, control)) {
        out.clear();
        return compute_outcome::stopped;
    }
    return compute_outcome::done;
}

}  // namespace

compute_outcome compute_traced_frame(const display_values& values, frame_arrays& out, int64_t glyph_budget,
                                     worker_pool* pool, frame_control* control)
{
    try {
        return compute_traced(values, out, glyph_budget, pool, control);
    } catch (const std::bad_alloc&) {
        // What the slices took towards the frame goes back before the caller
        // hears of it; their colours and lines are of no use now.
        thread_slices() = slice_store{};
        out.clear();
        throw;
    }
}
