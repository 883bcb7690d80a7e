/*
 * Finds the smallest and largest magnitude of each quantity, on which the colours and legends are
 * scaled. grid_ranges_of starts from empty ranges, walks the grid's shells and rows, and widens
 * each range by the magnitudes found there, skipping a quantity at points where symmetry makes it
 * vanish. Ranges of separate pieces can be joined, and the user's ends can be laid over the
 * result. The latest ranges are kept per thread, to be given back for equal display values.
 */
#include "render/colour/frame_ranges.h"

#include "geometry/sp.h"
#include "render/field/field_model.h"
#include "render/field/physical_field.h"
#include "render/settings/frame_control.h"
#include "render/settings/sampling_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>

// ---------------------------------------------------------------------------
// Symmetry points and the grid's ranges

namespace {

constexpr uint8_t bit(field_quantity q) { return static_cast<uint8_t>(1u << static_cast<int>(q)); }
#define GL_SP_QUANTITY_BIT(name, ...) | bit(field_quantity::name)
// Expands to one bit() term per listed quantity; the eight bits hold enum values 0 to 7.
constexpr uint8_t all_quantities = 0 GL_SP_QUANTITIES(GL_SP_QUANTITY_BIT);
#undef GL_SP_QUANTITY_BIT

// Within a few float roundings of a whole number, or of 0.
bool near_whole(double r)
{
    const double whole = std::round(r);
    // The tolerance grows with r beyond 1: at r = 3.000001 the distance 1e-6 is within 1.2e-6, at
    // 3.000002 it is not.
    return std::fabs(r - whole) <= 4e-7 * std::max(1.0, std::fabs(r));
}

uint8_t vanishing(int32_t n, double r, double sin_theta)
{
    if (!(std::fabs(r) > 1e-30)) return all_quantities;  // the origin (or NaN)
    // The float nearest pi has a sine near -9e-8, not 0, so the axis needs a tolerance.
    const bool axis = std::fabs(sin_theta) <= 1e-6;
    uint8_t out = axis ? bit(field_quantity::jxb) : 0;
    if (near_whole(r)) {
        // With r = 2 off the axis, n = 1 gives B and J x B; n = 0 adds J.
        out |= bit(field_quantity::b) | bit(field_quantity::jxb);
        if (n == 0 || axis) out |= bit(field_quantity::j);
    }
    return out;
}

}  // namespace

uint8_t vanishing_quantities(int32_t n, double r, double theta) { return vanishing(n, r, std::sin(theta)); }

uint8_t vanishing_quantities_at(int32_t n, double x, double y, double z)
{
    const double axial = std::sqrt(x * x + y * y);
    const double r = std::sqrt(x * x + y * y + z * z);
    // The axial distance over r is the sine of the polar angle; the origin gets 0 in place of 0 /
    // 0.
    return vanishing(n, r, r > 0.0 ? axial / r : 0.0);
}

void widen_range(magnitude_range& range, double m)
{
    if (m > 0.0 && std::isfinite(m)) {
        range.min = std::min(range.min, m);
        range.max = std::max(range.max, m);
    }
}

frame_ranges empty_ranges()
{
    // Infinities the wrong way round: the first magnitude widen_range accepts becomes both ends,
    // and joining an empty range changes nothing.
    constexpr double inf = std::numeric_limits<double>::infinity();
    frame_ranges out;
#define GL_SP_EMPTY_RANGE(name, ...) out.name = {inf, -inf};
    GL_SP_QUANTITIES(GL_SP_EMPTY_RANGE)
#undef GL_SP_EMPTY_RANGE
    return out;
}

void join_ranges(frame_ranges& into, const frame_ranges& piece)
{
#define GL_SP_JOIN_RANGE(name, ...)                          \
    into.name.min = std::min(into.name.min, piece.name.min); \
    into.name.max = std::max(into.name.max, piece.name.max);
    GL_SP_QUANTITIES(GL_SP_JOIN_RANGE)
#undef GL_SP_JOIN_RANGE
}

frame_ranges with_user_ends(const frame_ranges& found, double color_min, double color_max)
{
    frame_ranges out = found;
#define GL_SP_RANGE_ADDRESS(name, ...) &out.name,
    for (magnitude_range* r : {GL_SP_QUANTITIES(GL_SP_RANGE_ADDRESS)}) {
#undef GL_SP_RANGE_ADDRESS
        // An end found beyond the set one is moved onto it, which also makes an empty range valid:
        // color_min = 2 alone gives 2 to 2. The upper end is applied second and wins a conflict:
        // 10 and 1 give 1 to 1.
        if (color_min > 0.0 && std::isfinite(color_min)) {
            r->min = color_min;
            if (!(r->max >= color_min)) r->max = color_min;
        }
        if (color_max > 0.0 && std::isfinite(color_max)) {
            r->max = color_max;
            if (!(r->min <= color_max)) r->min = color_max;
        }
    }
    return out;
}

point_magnitudes magnitudes_at(int32_t n, float r, float theta)
{
    const spherical_components b = field_components(field_kind::b, n, r, theta);
    const spherical_components j = field_components(field_kind::j, n, r, theta);
    // On orthonormal unit vectors the cross product's size is that of its
    // components' cross product.
    const vec3d bv{b.r, b.theta, b.phi};
    const vec3d jv{j.r, j.theta, j.phi};
    point_magnitudes m;
    m.b = norm(bv);
    m.j = norm(jv);
    m.jxb = norm(cross(jv, bv));
    m.left_out = vanishing_quantities(n, r, theta);
    return m;
}

frame_grid grid_of(const display_values& v) { return {v.rez, v.render_shell, v.shell_distance, v.render_half, v.n}; }

frame_ranges grid_ranges_of(const frame_grid& grid)
{
    frame_ranges ranges = empty_ranges();
    // For one shell the loop below runs once, at shell shell_distance + rez - 1: distance 3 with
    // rez 10 is shell 12. The 64-bit sum cannot overflow.
    const int64_t first_shell = grid.one_shell ? static_cast<int64_t>(grid.rez) - 1 : 0;
    const int64_t offset = grid.one_shell ? grid.shell_distance : 0;
    // The radii and angles as the frame rounds them; the field does not depend
    // on the azimuth, so one point per row is enough.
    for (int64_t i = first_shell; i < grid.rez; ++i) {
        const float r = sampling_grid::shell_radius(grid.rez, offset + i);
        for (int32_t j = 0; j < grid.rez; ++j) {
            const float theta = sampling_grid::row_theta(grid.rez, j);
            // Leaves the shell at its first row beyond the equator, which needs the angles to grow
            // with j.
            if (grid.upper_half && sampling_grid::beyond_equator(theta)) break;
            const point_magnitudes m = magnitudes_at(grid.n, r, theta);
#define GL_SP_WIDEN_BY_POINT(name, ...) \
    if (!left_out_of(m.left_out, field_quantity::name)) widen_range(ranges.name, m.name);
            GL_SP_QUANTITIES(GL_SP_WIDEN_BY_POINT)
#undef GL_SP_WIDEN_BY_POINT
        }
    }
    return ranges;
}

// Each quantity's member by its name; `none`, which no coloured kind has,
// takes B's.
#define GL_SP_MEMBER_CASE(name, ...) \
    case field_quantity::name: return from.name;

double magnitude_of(const point_magnitudes& from, field_quantity q)
{
    switch (q) {
        GL_SP_QUANTITIES(GL_SP_MEMBER_CASE)
    case field_quantity::none: break;
    }
    return from.b;
}

const magnitude_range& range_of(const frame_ranges& from, field_quantity q)
{
    switch (q) {
        GL_SP_QUANTITIES(GL_SP_MEMBER_CASE)
    case field_quantity::none: break;
    }
    return from.b;
}

magnitude_range& range_of(frame_ranges& from, field_quantity q)
{
    switch (q) {
        GL_SP_QUANTITIES(GL_SP_MEMBER_CASE)
    case field_quantity::none: break;
    }
    return from.b;
}
#undef GL_SP_MEMBER_CASE

// ---------------------------------------------------------------------------
// The remembered ranges

namespace {

struct remembered_ranges {
    bool valid = false;
    display_values values;
    frame_ranges ranges;
};

remembered_ranges& last_ranges()
{
    // One entry per thread, so no lock is needed and a thread sees just the ranges it stored
    // itself.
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

bool remembered_frame_ranges(const display_values& values, frame_ranges& out)
{
    const remembered_ranges& last = last_ranges();
    // The valid flag keeps default values from matching before anything was remembered; on a miss
    // out is untouched.
    if (!last.valid || !(last.values == values)) return false;
    out = last.ranges;
    return true;
}
