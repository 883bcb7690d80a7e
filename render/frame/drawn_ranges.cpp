/*
 * Finds the range of magnitudes each field quantity takes over a frame, by running the frame's
 * walk into a sink that measures items instead of drawing them. Whole-frame results are remembered
 * by display values, so a repeated request skips the walk. A stop request ends the walk early and
 * leaves partial ranges, which are returned but not remembered.
 */
#include "render/frame/drawn_ranges.h"

#include "render/frame/frame_layout.h"
#include "render/frame/frame_walk.h"
#include "render/settings/frame_control.h"

namespace {

// The walk's items measured, nothing drawn.
struct range_sink {
    frame_ranges ranges = empty_ranges();
    const frame_control* control_ = nullptr;

    void glyph(const frame_glyph& g) { widen_by_glyph(ranges, g); }
    void axes(const frame_axes&) {}
    void strip(const frame_strip& s) { widen_by_strip(ranges, s); }
    bool stop_requested() const { return control_ && control_->stop_requested(); }
    const frame_control* control() const { return control_; }
};

}  // namespace

void widen_by_glyph(frame_ranges& ranges, const frame_glyph& g)
{
    // Items coloured from the table take no part in a magnitude range.
    if (g.coloring == item_coloring::table || !g.magnitudes) return;
    const field_quantity q = glyph_kinds::info(g.kind).quantity;
    if (q == field_quantity::none || left_out_of(g.magnitudes->left_out, q)) return;
    widen_range(range_of(ranges, q), magnitude_of(*g.magnitudes, q));
}

void widen_by_strip(frame_ranges& ranges, const frame_strip& s)
{
    if (s.coloring == item_coloring::table) return;
    const field_quantity q = glyph_kinds::info(s.kind).quantity;
    if (q == field_quantity::none) return;
    magnitude_range& r = range_of(ranges, q);
    for (int64_t i = 0; i < s.count; ++i) {
        const float* p = s.points + 3 * i;
        // Where the quantity vanishes the point is skipped, so that its magnitude does not pull
        // the range's low end down.
        if (left_out_of(vanishing_quantities_at(s.n, p[0], p[1], p[2]), q)) continue;
        widen_range(r, s.magnitudes[i]);
    }
}

// Measures the half-open span of grid points from first to last: 2 and 5 visit points 2, 3 and 4.
// An empty span gives the empty ranges.
frame_ranges found_ranges_of_points(const display_values& values, const frame_layout& layout, int64_t first,
                                    int64_t last, const frame_control* control)
{
    // Measured with colours on (deferred: magnitudes, no colours), whatever
    // the values say, so that the legends of any values can be had.
    display_values v = values;
    v.color_by_magnitude = true;
    const frame_walk::fixed_settings s{v};
    frame_coloring coloring(frame_coloring::timing::deferred);
    range_sink sink;
    sink.control_ = control;
    for (int64_t p = first; p < last; ++p) {
        if (sink.stop_requested()) break;
        const frame_walk::grid_position g = frame_walk::position_of(layout, p);
        frame_walk::grid_point(s, &coloring, sink, g.phi, g.theta, g.r);
    }
    return sink.ranges;
}

frame_ranges frame_ranges_of(const display_values& values, const frame_control* control)
{
    frame_ranges found;
    if (remembered_frame_ranges(values, found)) return found;
    display_values v = values;
    v.color_by_magnitude = true;
    // Laid out from the copy with colours on, the same setting the measuring walk uses.
    const frame_layout l = lay_out_frame(v);
    const frame_ranges ranges =
        with_user_ends(found_ranges_of_points(values, l, 0, l.points, control), values.color_min, values.color_max);
    // Stored under the caller's own values, the key looked up above.
    if (!(control && control->stop_requested())) remember_frame_ranges(values, ranges);
    return ranges;
}
