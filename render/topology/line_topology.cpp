/*
 * Traces the requested field lines, reads each as closed or open, links the pairs of closed lines
 * and gathers the results by shell. For a full report the stages must run in that order: line
 * tasks fill the readings and the closed lines' polygons, pair tasks read both, and the shell
 * stage reads the finished links. Tasks of one run share a job struct and write only to the slots
 * of their own index, so the result vectors get their size before the run and keep it until the
 * run ends.
 */
#include "render/topology/line_topology.h"

#include "render/field/linking.h"

#include <algorithm>
#include <cmath>

// Contents: one line read; the lines on the pool; the pairs; the shells.

namespace {

// ---------------------------------------------------------------------------
// One line read

double distance(const vec3d& a, const vec3d& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

// A closed line's loop once round. The tracer ends a closed line next to its
// seed or next to the other side's end, so normally its last point is next to
// its first. A line whose backward side came round to the seed after the
// forward side stopped short holds the loop between its first point and the
// seed.
void keep_loop(const field_line& line, const vec3d& seed, double near, std::vector<vec3d>& out)
{
    const std::vector<vec3d>& p = line.exact;
    const size_t count = p.size();
    if (count >= 2 && distance(p.front(), p.back()) > near) {
        for (size_t s = 0; s < count; ++s) {
            // The seed is found by exact comparison, which works only if the tracer stores it
            // unchanged among the points. If no point matches, the whole line is kept.
            if (p[s].x != seed.x || p[s].y != seed.y || p[s].z != seed.z) continue;
            if (distance(p.front(), seed) <= near) {
                // The + 1 keeps the seed itself as the loop's last point.
                out.assign(p.begin(), p.begin() + static_cast<std::ptrdiff_t>(s) + 1);
                return;
            }
            if (distance(p.back(), seed) <= near) {
                out.assign(p.begin() + static_cast<std::ptrdiff_t>(s), p.end());
                return;
            }
        }
    }
    // Also reached when the ends lie apart and neither cut gives a loop; the caller then finds the
    // gap and marks the line open.
    out.assign(p.begin(), p.end());
}

void read_line(int32_t n, const line_request& request, const trace_options& options, line_reading& out)
{
    // One buffer a thread, so its capacity serves the lines that follow. The next line overwrites
    // it, which is why the points are copied out below.
    thread_local field_line buffer;
    trace_options traced = options;
    traced.tolerance *= request.tolerance_scale;
    traced.seed_unit = request.seed.unit;
    // The buffer holds a line of this length at the default error bound;
    // steps shrink as the fifth root of the bound.
    const double finer = std::max(1.0, std::pow(trace_options{}.tolerance / traced.tolerance, 0.2));
    // With the options at the default bound, a closing line's scale of 0.01 gives finer = 100^0.2,
    // about 2.5, so with the spare quarter about 3.1 times the usual points are reserved. A looser
    // bound never lowers the estimate, as finer is at least 1.
    const auto wanted = static_cast<size_t>(static_cast<double>(points_for_length(request.seed.length)) * 1.25 * finer);
    if (buffer.capacity() < wanted) buffer.reserve(wanted);
    trace_field_line(request.seed.kind, n, request.seed.point, request.seed.length, traced, buffer);

    out.kind = request.seed.kind;
    out.source = request.source;
    out.seed = request.seed.point;
    out.shell = shell_of(request.seed.point);
    out.psi = flux_function(request.seed.point);
    out.length_bound = request.seed.length;
    out.forward_end = buffer.forward_end;
    out.backward_end = buffer.backward_end;
    out.closing_distance = buffer.closing_distance;
    out.length = buffer.length;
    const double near = 4.0 * options.close_distance;
    out.closed = buffer.closed();
    if (out.closed) {
        keep_loop(buffer, request.seed.point, near, out.points);
        // A loop whose ends are not together is read as open.
        if (out.points.size() < 3 || distance(out.points.front(), out.points.back()) > near) out.closed = false;
    } else {
        out.points.assign(buffer.exact.begin(), buffer.exact.end());
    }
    // Has to follow the final decision on out.closed, which may have been withdrawn just above:
    // the polygon kind depends on it.
    out.turns = turns_of(out.points.data(), out.points.size(), out.closed ? polygon_kind::closed : polygon_kind::open,
                         core_radius_of_shell(out.shell));
}

// ---------------------------------------------------------------------------
// The lines on the pool

struct line_job {
    // The job refers to its caller's objects, so every task must have finished before the caller
    // goes on.
    int32_t n;
    const std::vector<line_request>& requests;
    const trace_options& options;
    std::vector<line_reading>& lines;
    std::vector<linking_polygon>* polygons;  // made for the closed lines, when given
};

void line_task(void* context, int64_t i)
{
    line_job& job = *static_cast<line_job*>(context);
    const auto k = static_cast<size_t>(i);
    line_reading& line = job.lines[k];
    read_line(job.n, job.requests[k], job.options, line);
    line.id = i + 1;
    // An open line leaves its polygon as default-made; pairs are formed of closed lines only, so
    // it is not read.
    if (line.closed && job.polygons) (*job.polygons)[k] = linking_polygon(line.points.data(), line.points.size());
}

// ---------------------------------------------------------------------------
// The pairs

// The distance from p to a closed line's curve near its nearest point, each
// edge taken as the cubic Hermite curve through its ends with the field's
// unit directions there (scaled by the edge's length), its nearest point
// found by golden sections: far nearer the curve than the chord, whose
// sagitta is of the order of 1e-2.
double distance_to_loop(int32_t n, const line_reading& line, const vec3d& p)
{
    const std::vector<vec3d>& q = line.points;
    const size_t count = q.size();
    // A line of fewer than two points has no edge, and infinity keeps it from passing for the same
    // line as another.
    if (count < 2) return INFINITY;
    size_t nearest = 0;
    double best = INFINITY;
    for (size_t i = 0; i < count; ++i) {
        const double d = distance(q[i], p);
        if (d < best) {
            best = d;
            nearest = i;
        }
    }
    // Where the field is zero or not finite the direction is the zero vector, which drops that
    // end's tangent term from the cubic instead of dividing by zero.
    auto unit_field = [&](const vec3d& at) {
        const vec3d f = field_at_point(line.kind, n, at);
        const double m = norm(f);
        return m > 0.0 && std::isfinite(m) ? vec3d{f.x / m, f.y / m, f.z / m} : vec3d{0.0, 0.0, 0.0};
    };
    // The two edges that meet at the nearest point. The indices wrap: with 5 points and nearest 0
    // they are edge 4, which closes the loop from point 4 to point 0, and edge 0. Adding count
    // before taking 1 keeps the unsigned index from wrapping below zero.
    for (const size_t first : {(nearest + count - 1) % count, nearest}) {
        const vec3d& a = q[first];
        const vec3d& b = q[(first + 1) % count];
        const double h = distance(a, b);
        const vec3d ta = unit_field(a), tb = unit_field(b);
        auto gap = [&](double s) {
            const double s2 = s * s, s3 = s2 * s;
            // The Hermite weights: at s = 0 only h00 is 1 and the curve is at a, at s = 1 only h01
            // is 1 and it is at b. Halfway they are 0.5, 0.125, 0.5 and -0.125.
            const double h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
            const vec3d c{h00 * a.x + h10 * h * ta.x + h01 * b.x + h11 * h * tb.x,
                          h00 * a.y + h10 * h * ta.y + h01 * b.y + h11 * h * tb.y,
                          h00 * a.z + h10 * h * ta.z + h01 * b.z + h11 * h * tb.z};
            return distance(c, p);
        };
        // The nearest of 16 samples, then golden sections about it.
        constexpr int samples = 16;
        int at = 0;
        double nearest_gap = INFINITY;
        for (int k = 0; k <= samples; ++k) {
            const double g = gap(static_cast<double>(k) / samples);
            if (g < nearest_gap) {
                nearest_gap = g;
                at = k;
            }
        }
        // Golden sections need an interval with a single dip, so the search is held to one sample
        // step either side of the best: sample 5 gives 4/16 to 6/16, sample 0 gives 0 to 1/16.
        double lo = std::max(0.0, (at - 1.0) / samples), hi = std::min(1.0, (at + 1.0) / samples);
        constexpr double golden = 0.6180339887498949;
        double x1 = hi - golden * (hi - lo), x2 = lo + golden * (hi - lo);
        double g1 = gap(x1), g2 = gap(x2);
        // Each pass keeps about 0.618 of the interval, so 1/8 shrinks to 1e-15 in about 68 passes;
        // the cap of 80 ends the loop even if rounding stalls it.
        for (int i = 0; i < 80 && hi - lo > 1e-15; ++i) {
            // The smaller gap tells which end to drop. The inner point that stays already lies at
            // the golden position of the new interval, so each pass needs only one new gap.
            if (g1 < g2) {
                hi = x2;
                x2 = x1;
                g2 = g1;
                x1 = hi - golden * (hi - lo);
                g1 = gap(x1);
            } else {
                lo = x1;
                x1 = x2;
                g1 = g2;
                x2 = lo + golden * (hi - lo);
                g2 = gap(x2);
            }
        }
        // Taking the sampled gap and the nearest point's distance too means that the refinement
        // can only lower the result.
        best = std::min({best, nearest_gap, g1, g2});
    }
    return best;
}

pair_relation relation_of(int32_t n, const line_reading& a, const line_reading& b)
{
    if (a.shell != b.shell) return pair_relation::apart;
    if (a.kind != b.kind) return std::fabs(a.psi - b.psi) <= 1e-6 ? pair_relation::crossing : pair_relation::apart;
    // The tolerance grows with the seed's distance from the origin: a seed at radius 3 allows
    // 4e-5. Either line passing through the other's seed is enough.
    const double near = 1e-5 * (1.0 + norm(b.seed));
    const bool same = distance_to_loop(n, a, b.seed) <= near || distance_to_loop(n, b, a.seed) <= near;
    return same ? pair_relation::same_line : pair_relation::apart;
}

struct pair_job {
    int32_t n;
    const std::vector<line_reading>& lines;
    const std::vector<linking_polygon>& polygons;
    std::vector<line_link>& links;
    // first, second and links run in parallel: entry k of each belongs to the same pair.
    const std::vector<size_t>& first;  // line index of each link's a
    const std::vector<size_t>& second;
};

void pair_task(void* context, int64_t i)
{
    pair_job& job = *static_cast<pair_job*>(context);
    const auto k = static_cast<size_t>(i);
    line_link& link = job.links[k];
    link.relation = relation_of(job.n, job.lines[job.first[k]], job.lines[job.second[k]]);
    const linking_polygon& a = job.polygons[job.first[k]];
    const linking_polygon& b = job.polygons[job.second[k]];
    // Tested only for pairs still apart, so that same_line and crossing are not overwritten.
    // Sagittas of 0.01 and 0.02 make polygons within 0.06 of each other too close.
    if (link.relation == pair_relation::apart &&
        polygons_come_within(a, b, 2.0 * (chord_sagitta(a) + chord_sagitta(b)))) {
        link.relation = pair_relation::too_close;
    }
    // Readers must look at the relation before the number, because NaN compares unequal even to
    // itself.
    link.number = link.relation != pair_relation::apart ? std::nan("") : linking_number(a, b);
}

void run(worker_pool* pool, int64_t tasks, worker_pool::task_fn fn, void* context)
{
    // With no tasks, as when fewer than two lines closed, the pool is not called at all.
    if (tasks <= 0) return;
    if (pool) {
        pool->run(tasks, fn, context);
    } else {
        for (int64_t t = 0; t < tasks; ++t) fn(context, t);
    }
}

// ---------------------------------------------------------------------------
// The shells

constexpr double whole_number_tolerance = 1e-6;

// Expects the shell's helicity and toroidal_flux to be filled in already, since it picks lines by
// the one and computes from the other.
void read_b_linking(const topology_report& report, shell_reading& shell)
{
    for (const line_reading& l : report.lines) {
        if (l.closed && l.kind == field_kind::b && l.shell == shell.helicity.shell) ++shell.closed_b_lines;
    }
    bool any = false, agree = true;
    double first = 0.0;
    for (const line_link& link : report.links) {
        // Ids are positions plus one, so taking 1 gives the index back; this holds as long as
        // report.lines keeps its order.
        const line_reading& a = report.lines[static_cast<size_t>(link.a - 1)];
        const line_reading& b = report.lines[static_cast<size_t>(link.b - 1)];
        if (a.kind != field_kind::b || b.kind != field_kind::b) continue;
        if (a.shell != shell.helicity.shell || b.shell != shell.helicity.shell) continue;
        // Marked pairs carry NaN, which would differ from any first value and spoil the agreement.
        if (link.relation != pair_relation::apart) continue;
        const double rounded = std::round(link.number);
        // Each number must be whole to within 1e-6 and equal the first: 2.0000001 and 2 agree on
        // 2, while 2 and 3 do not.
        if (std::fabs(link.number - rounded) > whole_number_tolerance) agree = false;
        if (!any) first = rounded;
        if (rounded != first) agree = false;
        any = true;
    }
    // Without a single usable pair nothing is claimed, and b_linking and from_linking stay 0.
    shell.linking_agrees = any && agree;
    if (shell.linking_agrees) {
        shell.b_linking = first;
        // For example, linking 2 and flux 3 give 2 * 2 * 9 = 36.
        shell.from_linking = 2.0 * first * shell.toroidal_flux * shell.toroidal_flux;
    }
}

}  // namespace

shell_reading read_shell(int32_t n, int64_t shell)
{
    shell_reading out;
    out.helicity = helicity_of_shell(n, shell);
    out.toroidal_flux = toroidal_flux_of_shell(shell);
    return out;
}

std::vector<line_reading> read_lines(int32_t n, const std::vector<line_request>& requests, const trace_options& options,
                                     worker_pool* pool)
{
    std::vector<line_reading> lines(requests.size());
    // Without a polygon vector the line tasks skip building polygons, which only the pairs need.
    line_job job{n, requests, options, lines, nullptr};
    run(pool, static_cast<int64_t>(requests.size()), line_task, &job);
    return lines;
}

topology_report read_topology(int32_t n, const std::vector<line_request>& requests, const trace_options& options,
                              worker_pool* pool, const std::vector<int64_t>& extra_shells)
{
    topology_report report;
    // Sized before the run because the tasks write by index, possibly from several threads at
    // once.
    report.lines.resize(requests.size());
    std::vector<linking_polygon> polygons(requests.size());
    line_job lines{n, requests, options, report.lines, &polygons};
    run(pool, static_cast<int64_t>(requests.size()), line_task, &lines);

    std::vector<size_t> first, second;
    for (size_t a = 0; a < report.lines.size(); ++a) {
        if (!report.lines[a].closed) continue;
        // Starting at a + 1 takes each pair once with a below b: three closed lines give three
        // pairs.
        for (size_t b = a + 1; b < report.lines.size(); ++b) {
            if (!report.lines[b].closed) continue;
            first.push_back(a);
            second.push_back(b);
            // Only the ids are final here; the pair task fills in the relation and the number.
            report.links.push_back({static_cast<int64_t>(a) + 1, static_cast<int64_t>(b) + 1, 0.0});
        }
    }
    pair_job pairs{n, report.lines, polygons, report.links, first, second};
    run(pool, static_cast<int64_t>(report.links.size()), pair_task, &pairs);

    // Open lines add their shell too. Sorting comes first because unique drops only neighbouring
    // repeats: 3, 1, 3 becomes 1, 3.
    std::vector<int64_t> shells = extra_shells;
    for (const line_reading& l : report.lines) shells.push_back(l.shell);
    std::sort(shells.begin(), shells.end());
    shells.erase(std::unique(shells.begin(), shells.end()), shells.end());
    for (int64_t k : shells) {
        shell_reading s = read_shell(n, k);
        read_b_linking(report, s);
        report.shells.push_back(s);
    }
    return report;
}

const char* seed_source_name(seed_source s)
{
    switch (s) {
    case seed_source::grid: return "grid";
    case seed_source::closing: return "closing";
    case seed_source::user: return "user";
    }
    // Reached only by a value outside the enumerators, so the function returns a string in every
    // case.
    return "user";
}

const char* line_end_name(line_end e)
{
    switch (e) {
    case line_end::length: return "length";
    case line_end::closed: return "closed";
    case line_end::vanished: return "vanished";
    case line_end::stalled: return "stalled";
    case line_end::full: return "full";
    case line_end::stopped: return "stopped";
    }
    return "length";
}
