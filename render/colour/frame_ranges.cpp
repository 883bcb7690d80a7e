#include "render/colour/frame_ranges.h"

#include "geometry/sp.h"
#include "render/field/field_lines.h"
#include "render/field/field_model.h"
#include "render/field/physical_field.h"
#include "render/settings/frame_control.h"
#include "render/settings/sampling_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>

// The ranges of a frame with its traced lines: those of its grid widened by
// every point of every line it draws, each line traced from its grid point's
// Cartesian copy exactly as the frame traces it, so the ranges are the ones
// the frame's own colours take.

// ---------------------------------------------------------------------------
// The grid's ranges

namespace {

void widen_by(magnitude_range& range, double m)
{
    if (m > 0.0 && std::isfinite(m)) {
        range.min = std::min(range.min, m);
        range.max = std::max(range.max, m);
    }
}

}  // namespace

point_magnitudes magnitudes_at(int32_t n, float r, float theta)
{
    const spherical_components b = field_components(field_kind::b, n, r, theta);
    const spherical_components j = field_components(field_kind::j, n, r, theta);
    // On orthonormal unit vectors the cross product's size is that of its
    // components' cross product.
    const vec3d bv{b.r, b.theta, b.phi};
    const vec3d jv{j.r, j.theta, j.phi};
    return {norm(bv), norm(jv), norm(cross(jv, bv))};
}

frame_grid grid_of(const display_values& v) { return {v.rez, v.render_shell, v.shell_distance, v.render_half, v.n}; }

frame_ranges grid_ranges_of(const frame_grid& grid)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    frame_ranges ranges{{inf, -inf}, {inf, -inf}, {inf, -inf}};
    const int64_t first_shell = grid.one_shell ? static_cast<int64_t>(grid.rez) - 1 : 0;
    const int64_t offset = grid.one_shell ? grid.shell_distance : 0;
    // The radii and angles as the frame rounds them; the field does not depend
    // on the azimuth, so one point per row is enough.
    for (int64_t i = first_shell; i < grid.rez; ++i) {
        const float r = sampling_grid::shell_radius(grid.rez, offset + i);
        for (int32_t j = 0; j < grid.rez; ++j) {
            const float theta = sampling_grid::row_theta(grid.rez, j);
            if (grid.upper_half && sampling_grid::beyond_equator(theta)) break;
            const point_magnitudes m = magnitudes_at(grid.n, r, theta);
            widen_by(ranges.b, m.b);
            widen_by(ranges.j, m.j);
            widen_by(ranges.jxb, m.jxb);
        }
    }
    return ranges;
}

double magnitude_of(const point_magnitudes& m, field_quantity q)
{
    switch (q) {
    case field_quantity::j: return m.j;
    case field_quantity::jxb: return m.jxb;
    default: return m.b;
    }
}

const magnitude_range& range_of(const frame_ranges& r, field_quantity q)
{
    switch (q) {
    case field_quantity::j: return r.j;
    case field_quantity::jxb: return r.jxb;
    default: return r.b;
    }
}

// ---------------------------------------------------------------------------
// The lines' ranges

namespace {

void widen(magnitude_range& range, const field_line& line)
{
    if (line.size() < 2) return;  // drawn only with two points or more
    for (double m : line.magnitude) {
        if (m > 0.0 && std::isfinite(m)) {
            range.min = std::min(range.min, m);
            range.max = std::max(range.max, m);
        }
    }
}

// This thread's buffers for the lines traced for the ranges.
field_line_workspace& range_workspace()
{
    thread_local field_line_workspace workspace;
    return workspace;
}

const field_line& trace_from(field_kind kind, const float p[3], int32_t n, int64_t chain_length,
                             const frame_control* control)
{
    field_line_workspace& workspace = range_workspace();
    prepare_workspace(workspace, chain_length);
    workspace.options.stop = control ? &control->stop : nullptr;
    field_line& line = kind == field_kind::b ? workspace.b : workspace.j;
    const vec3d seed{p[0], p[1], p[2]};
    trace_field_line(kind, n, seed, line_length_for_chain(chain_length), workspace.options, line);
    return line;
}

// Widens the ranges by the lines of every grid point the frame of `v`
// visits, in the order of its walk. False when a stop was requested before
// the last of them.
bool trace_for_ranges(const display_values& v, frame_ranges& out, const frame_control* control)
{
    const int32_t rez = v.rez;
    if (rez <= 0) return true;
    const int64_t first_shell = v.render_shell ? static_cast<int64_t>(rez) - 1 : 0;
    const int64_t offset = v.render_shell ? v.shell_distance : 0;
    const int64_t length = chain_length(v.follow, v.follow_boost);
    for (int64_t i = first_shell; i < rez; ++i) {
        const float r = sampling_grid::shell_radius(rez, offset + i);
        for (int32_t j = 0; j < rez; ++j) {
            const float theta = sampling_grid::row_theta(rez, j);
            if (v.render_half && sampling_grid::beyond_equator(theta)) break;
            // The seed as the frame makes it: the grid point's Cartesian copy
            // from the sine and cosine of its stored angles.
            const field_point f = field_at(r, theta);
            for (int32_t k = 0; k < rez; ++k) {
                if (control && control->stop_requested()) return false;
                const double phi = sampling_grid::step_phi(rez, k);
                float p[3];
                polar_to_cartesian(f.sin_theta, f.cos_theta, std::sin(phi), std::cos(phi), r, p[0], p[1], p[2]);
                if (v.follow_b) widen(out.b, trace_from(field_kind::b, p, v.n, length, control));
                if (v.follow_j) widen(out.j, trace_from(field_kind::j, p, v.n, length, control));
            }
        }
    }
    return !(control && control->stop_requested());
}

struct remembered_ranges {
    bool valid = false;
    display_values values;
    frame_ranges ranges;
};

remembered_ranges& last_ranges()
{
    thread_local remembered_ranges last;
    return last;
}

}  // namespace

void remember_frame_ranges(const display_values& values, const frame_ranges& ranges)
{
    remembered_ranges& last = last_ranges();
    last.valid = true;
    last.values = values;
    last.ranges = ranges;
}

frame_ranges frame_ranges_of(const display_values& values, const frame_control* control)
{
    remembered_ranges& last = last_ranges();
    if (last.valid && last.values == values) return last.ranges;
    frame_ranges ranges = grid_ranges_of(grid_of(values));
    if (values.field_lines && (values.follow_b || values.follow_j)) {
        if (!trace_for_ranges(values, ranges, control)) return ranges;
    }
    remember_frame_ranges(values, ranges);
    return ranges;
}
