#include "render/field/field_lines.h"

#include <algorithm>
#include <cmath>

// Contents: the unit tangent; one Dormand-Prince step; closest approaches;
// one side of a line; the whole line; the workspace.

namespace {

// ---------------------------------------------------------------------------
// The unit tangent along the line, `sign` +1 along the field and -1 against.
// False where the line cannot go on: a field that is zero to rounding at a
// point whose coordinates have the unit roundoff `unit`, or not finite.

struct tangent_sample {
    vec3d t;
    double magnitude;
};

constexpr double double_unit = 0x1p-53;

bool field_vanishes(const field_sample& f)
{
    return !std::isfinite(f.magnitude) || !std::isfinite(f.rounding) || zero_to_rounding(f);
}

bool tangent_at(field_kind kind, int32_t n, double sign, const vec3d& p, double unit, tangent_sample& out)
{
    const field_sample sample = sample_field(kind, n, p, unit);
    if (field_vanishes(sample)) return false;
    const vec3d& f = sample.f;
    const double m = norm(f);
    if (!(m > 0.0) || !std::isfinite(m)) return false;
    const double k = sign / m;
    out.t = {f.x * k, f.y * k, f.z * k};
    out.magnitude = m;
    return true;
}

inline vec3d add_scaled(const vec3d& a, double h, const vec3d& v)
{
    return {a.x + h * v.x, a.y + h * v.y, a.z + h * v.z};
}

inline vec3d minus(const vec3d& a, const vec3d& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

inline double dot(const vec3d& a, const vec3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// ---------------------------------------------------------------------------
// One Dormand-Prince 5(4) step of length h from y0, whose tangent k1 is known.
// The result is the fifth-order point; `error` the largest coordinate of the
// difference to the embedded fourth-order point; `end` the tangent at the new
// point (the next step's first stage).

struct step_result {
    vec3d y;
    double error;
    tangent_sample end;
};

constexpr double a21 = 1.0 / 5.0;
constexpr double a31 = 3.0 / 40.0, a32 = 9.0 / 40.0;
constexpr double a41 = 44.0 / 45.0, a42 = -56.0 / 15.0, a43 = 32.0 / 9.0;
constexpr double a51 = 19372.0 / 6561.0, a52 = -25360.0 / 2187.0, a53 = 64448.0 / 6561.0, a54 = -212.0 / 729.0;
constexpr double a61 = 9017.0 / 3168.0, a62 = -355.0 / 33.0, a63 = 46732.0 / 5247.0, a64 = 49.0 / 176.0,
                 a65 = -5103.0 / 18656.0;
constexpr double b1 = 35.0 / 384.0, b3 = 500.0 / 1113.0, b4 = 125.0 / 192.0, b5 = -2187.0 / 6784.0, b6 = 11.0 / 84.0;
// Fifth- minus fourth-order weights.
constexpr double e1 = 71.0 / 57600.0, e3 = -71.0 / 16695.0, e4 = 71.0 / 1920.0, e5 = -17253.0 / 339200.0,
                 e6 = 22.0 / 525.0, e7 = -1.0 / 40.0;

struct line_field {
    field_kind kind;
    int32_t n;
    double sign;
    bool at(const vec3d& p, tangent_sample& out) const { return tangent_at(kind, n, sign, p, double_unit, out); }
};

bool dp_step(const line_field& f, const vec3d& y0, const vec3d& k1, double h, step_result& out)
{
    tangent_sample s2, s3, s4, s5, s6;
    const vec3d& k = k1;
    if (!f.at(add_scaled(y0, h * a21, k), s2)) return false;
    const vec3d& k2 = s2.t;
    const vec3d y3{y0.x + h * (a31 * k.x + a32 * k2.x), y0.y + h * (a31 * k.y + a32 * k2.y),
                   y0.z + h * (a31 * k.z + a32 * k2.z)};
    if (!f.at(y3, s3)) return false;
    const vec3d& k3 = s3.t;
    const vec3d y4{y0.x + h * (a41 * k.x + a42 * k2.x + a43 * k3.x), y0.y + h * (a41 * k.y + a42 * k2.y + a43 * k3.y),
                   y0.z + h * (a41 * k.z + a42 * k2.z + a43 * k3.z)};
    if (!f.at(y4, s4)) return false;
    const vec3d& k4 = s4.t;
    const vec3d y5{y0.x + h * (a51 * k.x + a52 * k2.x + a53 * k3.x + a54 * k4.x),
                   y0.y + h * (a51 * k.y + a52 * k2.y + a53 * k3.y + a54 * k4.y),
                   y0.z + h * (a51 * k.z + a52 * k2.z + a53 * k3.z + a54 * k4.z)};
    if (!f.at(y5, s5)) return false;
    const vec3d& k5 = s5.t;
    const vec3d y6{y0.x + h * (a61 * k.x + a62 * k2.x + a63 * k3.x + a64 * k4.x + a65 * k5.x),
                   y0.y + h * (a61 * k.y + a62 * k2.y + a63 * k3.y + a64 * k4.y + a65 * k5.y),
                   y0.z + h * (a61 * k.z + a62 * k2.z + a63 * k3.z + a64 * k4.z + a65 * k5.z)};
    if (!f.at(y6, s6)) return false;
    const vec3d& k6 = s6.t;
    out.y = {y0.x + h * (b1 * k.x + b3 * k3.x + b4 * k4.x + b5 * k5.x + b6 * k6.x),
             y0.y + h * (b1 * k.y + b3 * k3.y + b4 * k4.y + b5 * k5.y + b6 * k6.y),
             y0.z + h * (b1 * k.z + b3 * k3.z + b4 * k4.z + b5 * k5.z + b6 * k6.z)};
    if (!f.at(out.y, out.end)) return false;
    const vec3d& k7 = out.end.t;
    const double ex = h * (e1 * k.x + e3 * k3.x + e4 * k4.x + e5 * k5.x + e6 * k6.x + e7 * k7.x);
    const double ey = h * (e1 * k.y + e3 * k3.y + e4 * k4.y + e5 * k5.y + e6 * k6.y + e7 * k7.y);
    const double ez = h * (e1 * k.z + e3 * k3.z + e4 * k4.z + e5 * k5.z + e6 * k6.z + e7 * k7.z);
    out.error = std::max({std::fabs(ex), std::fabs(ey), std::fabs(ez)});
    return true;
}

// ---------------------------------------------------------------------------
// Closest approaches to a target point. The distance to the target has a
// minimum inside a step where g = (y - target) . t turns from negative to
// positive. The minimum is located on the integrated curve itself, by
// regula falsi (Illinois) on the length of a single step from the step's
// start, so it is as accurate as the steps are.

struct approach_target {
    vec3d point;
    bool armed = false;  // the line has been farther than leave_distance from it
};

struct approach {
    double sigma;  // arc length from the step's start
    vec3d y;
    tangent_sample end;
    double distance;
};

bool closest_approach(const line_field& f, const vec3d& y0, const vec3d& k1, double g0, double h, double g1,
                      const vec3d& target, approach& out)
{
    double lo = 0.0, g_lo = g0, hi = h, g_hi = g1;
    int kept_side = 0;
    step_result s{};
    double sigma = h;
    for (int i = 0; i < 60; ++i) {
        sigma = (lo * g_hi - hi * g_lo) / (g_hi - g_lo);
        if (!(sigma > lo && sigma < hi)) sigma = 0.5 * (lo + hi);
        if (!dp_step(f, y0, k1, sigma, s)) return false;
        const double g = dot(minus(s.y, target), s.end.t);
        if (g < 0.0) {
            lo = sigma;
            g_lo = g;
            if (kept_side == -1) g_hi *= 0.5;
            kept_side = -1;
        } else {
            hi = sigma;
            g_hi = g;
            if (kept_side == 1) g_lo *= 0.5;
            kept_side = 1;
        }
        if (hi - lo < 1e-13 || std::fabs(g) < 1e-15) break;
    }
    out.sigma = sigma;
    out.y = s.y;
    out.end = s.end;
    out.distance = norm(minus(s.y, target));
    return true;
}

// ---------------------------------------------------------------------------
// Zeros met head on. Where a line runs through a zero of the field instead of
// ending at it, the unit tangent need not turn: on the z axis B and J point
// along -z on both sides of each whole radius, where they vanish as
// sin^2(pi r). The model's zeros off the origin lie on the spheres of whole
// radius, so a step that crosses one is cut where it does, and the line ends
// there when the field is zero to rounding at that point. A line that only
// touches a sphere (a J circle on it, its radius wobbling by rounding) finds
// the field large there and goes on.

// The whole radius k >= 1 with min(r0, r1) < k <= max(r0, r1), or 0.
double sphere_crossed(double r0, double r1)
{
    const double k = std::floor(std::max(r0, r1));
    return k >= 1.0 && k > std::min(r0, r1) ? k : 0.0;
}

// The point of the step from y0 (unit tangent t0) to y1 (t1), of length h,
// at the fraction u of it: the cubic Hermite curve through both ends with
// their tangents, as near the integrated curve as its fourth-order error
// (on the z axis, where the tangent is constant, the chord itself).
vec3d hermite(const vec3d& y0, const vec3d& t0, const vec3d& y1, const vec3d& t1, double h, double u)
{
    const double u2 = u * u, u3 = u2 * u;
    const double h00 = 2 * u3 - 3 * u2 + 1, h10 = u3 - 2 * u2 + u, h01 = -2 * u3 + 3 * u2, h11 = u3 - u2;
    return {h00 * y0.x + h10 * h * t0.x + h01 * y1.x + h11 * h * t1.x,
            h00 * y0.y + h10 * h * t0.y + h01 * y1.y + h11 * h * t1.y,
            h00 * y0.z + h10 * h * t0.z + h01 * y1.z + h11 * h * t1.z};
}

// Where that step's radius is k, by regula falsi (Illinois) on u, to within
// a few units of the radius's last place: the fraction of the step there.
double locate_sphere(const vec3d& y0, const vec3d& t0, const vec3d& y1, const vec3d& t1, double h, double k, vec3d& at)
{
    double lo = 0.0, g_lo = norm(y0) - k, hi = 1.0, g_hi = norm(y1) - k;
    at = y1;
    double u = 1.0;
    if (g_hi == 0.0) return u;
    const double close_enough = 2.0 * double_unit * k;
    int kept_side = 0;
    for (int i = 0; i < 100; ++i) {
        u = (lo * g_hi - hi * g_lo) / (g_hi - g_lo);
        if (!(u > lo && u < hi)) u = 0.5 * (lo + hi);
        if (!(u > lo && u < hi)) break;
        at = hermite(y0, t0, y1, t1, h, u);
        const double g = norm(at) - k;
        if (std::fabs(g) <= close_enough) break;
        if ((g < 0.0) == (g_lo < 0.0)) {
            lo = u;
            g_lo = g;
            if (kept_side == -1) g_hi *= 0.5;
            kept_side = -1;
        } else {
            hi = u;
            g_hi = g;
            if (kept_side == 1) g_lo *= 0.5;
            kept_side = 1;
        }
    }
    return u;
}

// The chord from a to b comes this near to p; the curve between them differs
// from the chord by about h |t1 - t0| / 8.
double chord_distance(const vec3d& a, const vec3d& b, const vec3d& p)
{
    const vec3d ab = minus(b, a);
    const double ab2 = dot(ab, ab);
    double u = ab2 > 0.0 ? dot(minus(p, a), ab) / ab2 : 0.0;
    u = std::clamp(u, 0.0, 1.0);
    return norm(minus(add_scaled(a, u, ab), p));
}

// ---------------------------------------------------------------------------
// The most points a line may have: its buffer's, at most max_line_points.
size_t most_points(const field_line& line) { return std::min(line.max_points, max_line_points); }

// Room for one more point when the line holds fewer than `most`: the buffer
// doubles when full, up to the line's most points. False when there is none.
bool make_room(field_line& line, size_t most)
{
    const size_t size = line.size();
    if (size >= most) return false;
    if (size == line.exact.capacity()) line.reserve(std::min(most_points(line), std::max<size_t>(2 * size, 64)));
    return true;
}

// ---------------------------------------------------------------------------
// One side of a line, appended to the buffer after its last point (the seed,
// already there). Targets: the seed, and on the backward side also the
// forward side's end, so that a loop longer than one side closes where the
// two sides meet.

struct side_result {
    line_end end;
    double length;
    double closing_distance;
};

side_result trace_side(const line_field& f, const tangent_sample& seed_tangent, double budget, size_t most,
                       approach_target* targets, int target_count, const trace_options& o, field_line& line,
                       int64_t& steps, int64_t& rejected)
{
    vec3d y = line.exact.back();
    tangent_sample here = seed_tangent;
    double s = 0.0;
    const bool fixed = o.fixed_step > 0.0;
    double h = fixed ? o.fixed_step : std::min(o.max_step, 1e-3);
    for (int64_t tries = 0; s < budget; ++tries) {
        if (o.stop && tries % 1024 == 0 && o.stop->load(std::memory_order_relaxed)) return {line_end::stopped, s, 0.0};
        const double remaining = budget - s;
        const double try_h = std::min({h, fixed ? h : o.max_step, remaining});
        step_result next;
        if (!dp_step(f, y, here.t, try_h, next)) {
            // A stage fell where the field vanishes: shorter steps.
            h = try_h * 0.25;
            ++rejected;
            if (h < o.min_step) return {line_end::vanished, s, 0.0};
            continue;
        }
        if (!fixed && next.error > o.tolerance) {
            ++rejected;
            const double factor = std::max(0.2, 0.9 * std::pow(o.tolerance / next.error, 0.2));
            h = try_h * factor;
            if (h < o.min_step) return {line_end::stalled, s, 0.0};
            continue;
        }
        ++steps;
        if (const double k = sphere_crossed(norm(y), norm(next.y)); k > 0.0) {
            vec3d zero;
            const double u = locate_sphere(y, here.t, next.y, next.end.t, try_h, k, zero);
            if (field_vanishes(sample_field(f.kind, f.n, zero, double_unit))) {
                if (!make_room(line, most)) return {line_end::full, s, 0.0};
                line.exact.push_back(zero);
                line.magnitude.push_back(0.0);
                return {line_end::vanished, s + u * try_h, 0.0};
            }
        }
        for (int i = 0; i < target_count; ++i) {
            approach_target& target = targets[i];
            if (!target.armed) continue;
            const double g0 = dot(minus(y, target.point), here.t);
            const double g1 = dot(minus(next.y, target.point), next.end.t);
            if (!(g0 < 0.0 && g1 >= 0.0)) continue;
            const double slack = try_h * norm(minus(next.end.t, here.t)) * 0.25 + 1e-12;
            if (chord_distance(y, next.y, target.point) > o.close_distance + slack) continue;
            approach a;
            if (!closest_approach(f, y, here.t, g0, try_h, g1, target.point, a)) continue;
            if (a.distance <= o.close_distance) {
                if (!make_room(line, most)) return {line_end::full, s, 0.0};
                line.exact.push_back(a.y);
                line.magnitude.push_back(a.end.magnitude);
                return {line_end::closed, s + a.sigma, a.distance};
            }
        }
        if (!make_room(line, most)) return {line_end::full, s, 0.0};
        y = next.y;
        here = next.end;
        s += try_h;
        line.exact.push_back(y);
        line.magnitude.push_back(here.magnitude);
        for (int i = 0; i < target_count; ++i) {
            if (norm(minus(y, targets[i].point)) > o.leave_distance) targets[i].armed = true;
        }
        if (!fixed) {
            const double factor =
                next.error > 0.0 ? std::min(5.0, std::max(0.2, 0.9 * std::pow(o.tolerance / next.error, 0.2))) : 5.0;
            h = try_h * factor;
        }
    }
    return {line_end::length, s, 0.0};
}

// Puts the buffer's [0, count) in reverse order, in all per-point arrays.
void reverse_prefix(field_line& line, size_t count)
{
    std::reverse(line.exact.begin(), line.exact.begin() + static_cast<std::ptrdiff_t>(count));
    std::reverse(line.magnitude.begin(), line.magnitude.begin() + static_cast<std::ptrdiff_t>(count));
}

}  // namespace

// ---------------------------------------------------------------------------
// The whole line

void field_line::reserve(size_t points_wanted)
{
    exact.reserve(points_wanted);
    magnitude.reserve(points_wanted);
    points.reserve(3 * points_wanted);
}

size_t points_for_length(double length)
{
    // The model's lines take steps of about 0.03 to 0.3 units at the default
    // tolerance; 100 points per unit leaves a wide margin.
    return static_cast<size_t>(std::ceil(std::max(0.0, length) * 100.0)) + 64;
}

double line_length_for_chain(int64_t chain_length)
{
    return chain_length > 0 ? static_cast<double>(chain_length) : 0.0;
}

vec3d seed_of(spherical_polar p) { return {p.get_x(), p.get_y(), p.get_z()}; }

void trace_field_line(field_kind kind, int32_t n, const vec3d& seed, double length, const trace_options& options,
                      field_line& line)
{
    line.exact.clear();
    line.magnitude.clear();
    line.points.clear();
    line.forward_end = line_end::vanished;
    line.backward_end = line_end::vanished;
    line.length = 0.0;
    line.closing_distance = 0.0;
    line.steps = 0;
    line.rejected = 0;
    const size_t most = most_points(line);
    if (!make_room(line, most)) {
        line.forward_end = line.backward_end = line_end::full;
        return;
    }

    const line_field forward{kind, n, 1.0};
    const line_field backward{kind, n, -1.0};
    tangent_sample at_seed;
    if (!tangent_at(kind, n, 1.0, seed, options.seed_unit, at_seed)) {
        // The seed alone, so a caller sees where it was; nothing is drawn of it.
        if (std::isfinite(seed.x) && std::isfinite(seed.y) && std::isfinite(seed.z)) {
            line.exact.push_back(seed);
            line.magnitude.push_back(norm(field_at_point(kind, n, seed)));
        }
    } else {
        line.exact.push_back(seed);
        line.magnitude.push_back(at_seed.magnitude);
        const double half = 0.5 * length;

        approach_target to_seed{seed, false};
        // A line cut by its most points keeps about half of them on each side
        // of the seed; a side that ends sooner leaves the other the rest.
        const size_t forward_most = 1 + (most - 1) / 2;
        const side_result ahead =
            trace_side(forward, at_seed, half, forward_most, &to_seed, 1, options, line, line.steps, line.rejected);
        line.forward_end = ahead.end;
        line.length = ahead.length;
        if (ahead.end == line_end::closed) {
            line.backward_end = line_end::closed;
            line.closing_distance = ahead.closing_distance;
        } else if (ahead.end == line_end::stopped) {
            line.backward_end = line_end::stopped;
        } else {
            const size_t forward_count = line.size();
            approach_target targets[2] = {{seed, false}, {line.exact.back(), false}};
            const int target_count = forward_count > 1 ? 2 : 1;
            // Start the backward side from the seed: move it to the end.
            reverse_prefix(line, forward_count);
            const tangent_sample back_seed{{-at_seed.t.x, -at_seed.t.y, -at_seed.t.z}, at_seed.magnitude};
            // trace_side starts from the last point, which is now the seed.
            const side_result behind = trace_side(backward, back_seed, half, most, targets, target_count, options, line,
                                                  line.steps, line.rejected);
            line.backward_end = behind.end;
            line.length += behind.length;
            if (behind.end == line_end::closed) line.closing_distance = behind.closing_distance;
            // Now: forward side reversed (ending at the seed), then the backward
            // side. Reversed whole, it runs along the field from the backward end.
            reverse_prefix(line, line.size());
        }
    }
    // As much room as the exact points have, so that the floats grow with them.
    line.points.reserve(3 * line.exact.capacity());
    for (const vec3d& p : line.exact) {
        line.points.push_back(static_cast<float>(p.x));
        line.points.push_back(static_cast<float>(p.y));
        line.points.push_back(static_cast<float>(p.z));
    }
}

// ---------------------------------------------------------------------------
// The workspace

void prepare_workspace(field_line_workspace& workspace, int64_t chain_length)
{
    const size_t most = std::min(points_for_length(line_length_for_chain(chain_length)), max_line_points);
    const size_t ahead = std::min(most, prepared_line_points);
    for (field_line* line : {&workspace.b, &workspace.j}) {
        line->max_points = most;
        if (line->capacity() < ahead) line->reserve(ahead);
    }
}
