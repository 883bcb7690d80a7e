#pragma once

// The topology of a set of field lines: each line traced (field_lines.h), and
// read as closed or open within its length, with its length and its turns
// about the z axis and about its shell's core circle (winding.h); the Gauss
// linking number of every pair of closed lines (linking.h); the magnetic
// helicity of every shell a line is seeded in (helicity.h), and beside it the
// helicity that the closed B lines of that shell show by their linking.
//
// Reading the helicity from the lines: every B line of a shell carries the
// shell's toroidal flux Phi once round the z axis, so when all the closed B
// lines of a shell link each other the same L times, the shell's field reads
// as nested flux tubes that all link L times, whose helicity (the integral of
// A . B) is L Phi^2. `from_linking` is twice that, to compare with `value`,
// where a shell has two closed B lines or more that agree; else not defined.
//
// The lines are traced and the pairs linked on the pool's threads (or the
// calling thread alone without one); nothing here draws.

#include "render/field/field_lines.h"
#include "render/field/helicity.h"
#include "render/field/winding.h"
#include "render/frame/frame_line_seeds.h"
#include "render/kept/worker_pool.h"

#include <cstdint>
#include <vector>

// Where a seed came from.
enum class seed_source : uint8_t {
    grid,     // a grid point of the frame
    closing,  // a torus where the J lines close (torus_transform.h)
    user,     // given by the user
};

struct line_request {
    line_seed seed;
    seed_source source = seed_source::user;
    // The tracer's error bound per step, as a multiple of the options'. A
    // closed line comes back to its seed only as near as the errors along it
    // allow: the J lines of the closing tori, hundreds of units long, are
    // traced at closing_tolerance_scale of the error bound so that they meet
    // their seed within the closing distance.
    double tolerance_scale = 1.0;
};

constexpr double closing_tolerance_scale = 0.01;

struct line_reading {
    int64_t id = 0;  // 1, 2, ... in the order requested
    field_kind kind = field_kind::b;
    seed_source source = seed_source::user;
    vec3d seed{};
    int64_t shell = 0;  // of the seed
    double psi = 0.0;   // of the seed
    double length_bound = 0.0;
    bool closed = false;
    double length = 0.0;  // traced (a closed line: the loop's length)
    line_turns turns;     // along the field; whole numbers for a closed line
    line_end forward_end = line_end::length;
    line_end backward_end = line_end::length;
    double closing_distance = 0.0;
    // The points along the field; a closed line's loop once round (its last
    // point next to its first, the edge between them closing it).
    std::vector<vec3d> points;
};

// Two closed lines that meet have no linking number (NaN), and are marked:
// - one line traced twice: one passes through the other's seed (to 1e-5 of
//   its radius, the curve between its points taken as the cubic that follows
//   the field's direction at them); with n = 0 the frame's B seeds of one
//   polar angle all lie on one circle;
// - a B line and a J line on one torus (their seeds' psi within 1e-6, above
//   the 1e-8 the tracer's lines drift from their torus): both fields' lines
//   wind round every torus, the two ways differently, and cross (a B and a
//   J line from one seed meet there);
// - and two polygons that come nearer each other than twice the sum of
//   their chords' sagittas (linking.h): their lines may be linked otherwise
//   than their polygons are, so neither is told.
enum class pair_relation : uint8_t { apart, same_line, crossing, too_close };

struct line_link {
    int64_t a = 0;  // ids, a < b
    int64_t b = 0;
    double number = 0.0;
    pair_relation relation = pair_relation::apart;
};

struct shell_reading {
    shell_helicity helicity;
    double toroidal_flux = 0.0;  // of B, through a meridian half-plane
    int closed_b_lines = 0;
    bool linking_agrees = false;  // two closed B lines or more, all linking alike (pairs of one line left out)
    double b_linking = 0.0;       // that linking number, rounded
    double from_linking = 0.0;    // 2 b_linking toroidal_flux^2, where linking_agrees
};

struct topology_report {
    std::vector<line_reading> lines;
    std::vector<line_link> links;       // every pair of closed lines
    std::vector<shell_reading> shells;  // ascending
};

// Traces every request with the model parameter `n` and reads each line
// alone: closed or open, length, turns (no linking, no helicity).
std::vector<line_reading> read_lines(int32_t n, const std::vector<line_request>& requests, const trace_options& options,
                                     worker_pool* pool);

// Traces every request with the model parameter `n` and reads the lines.
// `extra_shells` adds shells to the helicity list (the frame's own).
topology_report read_topology(int32_t n, const std::vector<line_request>& requests, const trace_options& options,
                              worker_pool* pool, const std::vector<int64_t>& extra_shells = {});

// The shells' helicity alone.
shell_reading read_shell(int32_t n, int64_t shell);

const char* seed_source_name(seed_source s);
const char* line_end_name(line_end e);
