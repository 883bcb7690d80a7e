#pragma once

// True field lines: the B line or the J line through a seed point, traced
// through the physical field (physical_field.h) with an adaptive embedded
// Runge-Kutta method, Dormand-Prince 5(4), in both directions from the seed.
//
// The unknown is the point, the parameter its arc length: the tracer follows
// the unit tangent F / |F|, so how fast the field's size changes along the
// line does not matter. Each step keeps the fifth-order solution and is
// accepted when the embedded error estimate (largest coordinate difference
// between the fifth- and fourth-order solutions) is within `tolerance`.
//
// A line stops:
// - when it closes: after it has left a small ball around the seed, every
//   closest approach to the seed is located inside its step (the root of
//   (x - seed) . t), and one within `close_distance` ends the line there;
//   a closed line is not traced backwards, it is already complete;
// - where the field vanishes: at a point where it is zero to rounding or not
//   finite (sample_field in physical_field.h; the seed is judged at the
//   rounding of its own coordinates, trace_options::seed_unit), and where a
//   step crosses a sphere of whole radius at a point where it is zero to
//   rounding (on the z axis the field points along z and its zeros at whole
//   radii are met head on; the crossing is located on the step's curve).
//   A seed where the field vanishes gives a line of its seed alone. Nothing
//   else stops a line: on the z axis between whole radii, and on a sphere of
//   whole radius for J off the axis (its lines are circles about z there),
//   the lines are traced as anywhere else. The last point of a line that
//   reaches a zero is that zero, and its magnitude is recorded as 0;
// - at its length bound: the chain length L of a grid point (follow, plus 200
//   with follow_boost) read as one unit of arc length per link, so a whole line
//   is as long as a chain of L unit links, L / 2 on each side of the seed;
// - when the line holds its buffer's most points (max_points, at most
//   max_line_points), about half of them on each side of the seed;
// - when the caller's stop flag is set (looked at every 1024 steps).
//
// Points are kept in double precision (`exact`) and handed out as floats
// (`points`, each coordinate rounded once), ordered along the field from the
// backward end to the forward end. Tracing is a pure function of its
// arguments that writes only the caller's buffer: seeds may be traced in
// parallel, one buffer per thread. The buffer grows as a line grows, to twice
// its size at a time and never past max_points, so a buffer that has held the
// longest line of a frame traces the frame again without allocating; a
// failed allocation throws std::bad_alloc out of trace_field_line.

#include "geometry/sp.h"
#include "render/field/field_model.h"
#include "render/field/physical_field.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

struct trace_options {
    double tolerance = 1e-10;      // error bound per step, model length units
    double close_distance = 1e-6;  // a closest approach this near the seed closes the line
    double leave_distance = 1e-3;  // closing is looked for only after leaving this ball
    // The unit roundoff of the seed's coordinates: 2^-53 for a seed given in
    // double, 2^-24 for a grid point's float copy (the frame's seeds). The
    // points the tracer makes are doubles.
    double seed_unit = 0x1p-53;
    double max_step = 0.5;    // no step longer than this (closest approaches stay resolved)
    double min_step = 1e-9;   // a step that must shrink below this stops the line
    double fixed_step = 0.0;  // > 0: every step this long, no error control (order checks)
    // When set and true, the line ends where it is (a frame asked to stop).
    const std::atomic<bool>* stop = nullptr;
};

// Why one side of a line ended.
enum class line_end : uint8_t {
    length,    // reached its length bound
    closed,    // came back to the seed
    vanished,  // the field is zero to rounding or not finite there
    stalled,   // the step size fell below min_step
    full,      // the line holds max_points points
    stopped,   // the caller's stop flag was set
};

// The most points a traced line holds: 2^18, at the model's steps of about
// 0.09 units some 24,000 units of line. With 44 bytes a point here (and 16 for
// a colour in the frame's tracer) a thread's tracer takes at most 26 MB,
// whatever the chain length asked for.
constexpr size_t max_line_points = size_t{1} << 18;

// The caller's storage for one line. Tracing grows it as the line grows (see
// above); reserve() grows it ahead. A line that reaches max_points stops with
// line_end::full.
struct field_line {
    std::vector<vec3d> exact;       // the points in double
    std::vector<float> points;      // the same as float x, y, z triples
    std::vector<double> magnitude;  // |F| at each point
    line_end forward_end = line_end::length;
    line_end backward_end = line_end::length;
    double length = 0.0;            // arc length traced, both sides
    double closing_distance = 0.0;  // distance from the seed where a closed line ended
    int64_t steps = 0;              // accepted steps
    int64_t rejected = 0;           // rejected steps
    // The most points a line may take (at most max_line_points).
    size_t max_points = max_line_points;

    void reserve(size_t points);
    size_t capacity() const { return exact.capacity(); }
    size_t size() const { return exact.size(); }
    bool closed() const { return forward_end == line_end::closed || backward_end == line_end::closed; }
};

// A number of points that holds a line of this arc length with the default
// options for the model's fields, with a wide margin (not capped).
size_t points_for_length(double length);

// The line's arc-length bound for a chain length L (one unit per link).
double line_length_for_chain(int64_t chain_length);

// Traces the line of `kind` through `seed` (Cartesian, double) for at most
// `length` units in total. Replaces whatever `line` held.
void trace_field_line(field_kind kind, int32_t n, const vec3d& seed, double length, const trace_options& options,
                      field_line& line);

// The unit roundoff of a float, that of the frame's seeds.
constexpr double float_seed_unit = 0x1p-24;

// The seed a grid point gives: its Cartesian copy widened to double.
vec3d seed_of(spherical_polar p);

// What the frame needs to trace field lines instead of chains at a grid point:
// a buffer per field, grown as its lines grow.
struct field_line_workspace {
    field_line b;
    field_line j;
    trace_options options{.seed_unit = float_seed_unit};
};

// Sets both buffers' most points for lines of chain length `chain_length`
// (points_for_length of its arc length, at most max_line_points) and grows
// them at once for lines of up to prepared_line_points of those; longer lines
// grow them as they are traced. Cheap when they are big enough.
constexpr size_t prepared_line_points = size_t{1} << 16;
void prepare_workspace(field_line_workspace& workspace, int64_t chain_length);
