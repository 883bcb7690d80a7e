/*
 * Folds vertices into two bounds at once: a box in model coordinates and an x and y range after
 * the view rotation. Kept arrays are fed vertex by vertex, a frame walk through the sink
 * callbacks, and both routes end in the same add. The centre and radius come from the model box,
 * the framing extent from the turned range.
 */
#include "render/scene/drawn_extent.h"

#include "render/frame/frame.h"

#include <algorithm>
#include <cmath>

vec3 drawn_extent::centre() const
{
    return vec3{0.5 * (low.x + high.x), 0.5 * (low.y + high.y), 0.5 * (low.z + high.z)};
}

double drawn_extent::radius() const
{
    return 0.5 * std::sqrt((high.x - low.x) * (high.x - low.x) + (high.y - low.y) * (high.y - low.y) +
                           (high.z - low.z) * (high.z - low.z));
}

// Needs the rotation the vertices were collected under. A turned range of 2 to 6 with the centre
// turned to 5 gives -3 to 1, so the result need not be symmetric.
eye_extent drawn_extent::about_centre(const rotation& view) const
{
    // The rotation is linear: the extent of R (v - c) is that of R v less R c.
    const vec3 c = rotate(view, centre());
    return eye_extent{eye_low_x - c.x, eye_low_y - c.y, eye_high_x - c.x, eye_high_y - c.y};
}

void extent_collector::add(const float* v)
{
    // A NaN in the first vertex would stay in the bounds for good, as every later comparison with
    // it fails.
    if (!std::isfinite(v[0]) || !std::isfinite(v[1]) || !std::isfinite(v[2])) return;
    const vec3 p{v[0], v[1], v[2]};
    const vec3 e = rotate(view_, p);
    drawn_extent& x = extent_;
    // Starting from the zero defaults would pull the origin into the box.
    if (!x.any) {
        x.any = true;
        x.low = x.high = p;
        x.eye_low_x = x.eye_high_x = e.x;
        x.eye_low_y = x.eye_high_y = e.y;
        return;
    }
    x.low = vec3{std::min(x.low.x, p.x), std::min(x.low.y, p.y), std::min(x.low.z, p.z)};
    x.high = vec3{std::max(x.high.x, p.x), std::max(x.high.y, p.y), std::max(x.high.z, p.z)};
    x.eye_low_x = std::min(x.eye_low_x, e.x);
    x.eye_high_x = std::max(x.eye_high_x, e.x);
    x.eye_low_y = std::min(x.eye_low_y, e.y);
    x.eye_high_y = std::max(x.eye_high_y, e.y);
}

void extent_collector::glyph(const frame_glyph& g)
{
    add(g.origin);
    add(g.tip);
}

void extent_collector::axes(const frame_axes& a)
{
    add(a.origin);
    for (const float* tip : a.tips) add(tip);
}

void extent_collector::strip(const frame_strip& s)
{
    for (int64_t i = 0; i < s.count; ++i) add(s.points + 3 * i);
}

drawn_extent extent_of(const frame_arrays& arrays, const rotation& view)
{
    extent_collector collector(view);
    const int64_t n = arrays.vertex_count();
    for (int64_t i = 0; i < n; ++i) collector.add(arrays.vertices.data() + 3 * i);
    return collector.extent();
}

bool extent_of_walk(const display_values& values, const rotation& view, frame_control* control, drawn_extent& out)
{
    extent_collector collector(view);
    const bool whole = walk_frame(values, collector, control);
    // Written even when the walk was stopped, so out then covers only the vertices met so far.
    out = collector.extent();
    return whole;
}
