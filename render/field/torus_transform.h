#pragma once

// How the lines of one field wind on one torus of a shell, from the field
// itself rather than from a traced line, and the tori on which the lines
// close.
//
// In shell k the tori are psi = sin^2(pi r) sin^2(theta) = c^2, 0 < c < 1.
// With x = pi (r - k - 1/2) and y = pi/2 - theta the torus's trace in a
// meridian half-plane is the closed curve cos x cos y = c around the core
// point x = y = 0, and every ray from that point meets it once, at a radius
// rho(u) found by bracketed Newton steps (u the angle of the ray). Both
// fields are axially symmetric and tangent to the tori, so a line's trace in
// the half-plane runs round this curve, and one circuit of it turns the line
// about the z axis by
//
//   delta phi = integral over u from 0 to 2 pi of (dphi/dt) / (du/dt) du
//
// (t the parameter along the field), with u moving the way atan2(z, rho -
// (k + 1/2)) does. The integrand is smooth and periodic, so the trapezoid
// rule converges exponentially; the nodes are doubled until two rules agree
// to 1e-13, and their difference is the error given.
//
// B's lines turn -1/n times about the axis per circuit on every torus (so
// every B line closes); J's turns vary from torus to torus, and its lines
// close only where they are a ratio of whole numbers.
//
// Pure functions; any thread.

#include "render/field/physical_field.h"

#include <cstdint>
#include <vector>

// One circuit round the torus, along the field.
struct torus_circuit {
    double turns_z = 0.0;  // turns about the z axis
    int turns_core = 0;    // +1 or -1: the way the circuit goes round the core
    double length = 0.0;   // arc length of the circuit
    double error = 0.0;    // of turns_z
    bool defined = false;  // false where the field does not go round (psi out of (0, 1))
};

torus_circuit circuit_of_torus(field_kind kind, int32_t n, int64_t shell, double psi);

// The point where the torus psi meets the half-plane phi = 0 outside the core,
// on the plane z = 0: (k + 1/2 + acos(sqrt(psi)) / pi, 0, 0).
vec3d torus_seed(int64_t shell, double psi);

// A torus on which every line of the field closes after turns_z turns about
// the z axis and turns_core turns about the core (along the field), and the
// length such a closed line has.
struct closing_torus {
    int64_t shell = 0;
    double psi = 0.0;
    int turns_z = 0;
    int turns_core = 0;
    double length = 0.0;
    vec3d seed{};
};

// The tori of shell k where J's lines close after at most `most_turns` turns
// each way (about the axis and about the core, most_turns from 1 to 10), by
// root finding on J's turns per circuit as a function of the torus, in order
// of psi falling (from the core outwards). With n = 0 J has no azimuthal part
// and every J line is a loop in its meridian half-plane: the tori psi = 3/4,
// 1/2 and 1/4 are given then.
std::vector<closing_torus> closing_tori_of_j(int32_t n, int64_t shell, int most_turns);
