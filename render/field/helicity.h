#pragma once

// The magnetic helicity of one shell k < r < k + 1, reported as
//
//   value = 2 * integral over the shell of A . B dV,
//
// with A the vector potential of vector_potential.h (B vanishes on the
// shell's spheres, so the integral does not depend on the gauge). The
// integral itself is the usual magnetic helicity; the reported value is
// twice it.
//
// The fields are axially symmetric, so the integral is 2 pi times an
// integral over r and theta, taken by Gauss-Legendre rules of `nodes` points
// in r and in theta. The integrand is smooth (analytic) on the closed
// rectangle, so the rule converges exponentially; the error reported is the
// change from the rule of half as many nodes, which bounds the finer rule's
// error once the coarser one has begun converging.
//
// For comparison by flux and linking: the toroidal flux of B through a
// meridian half-plane of the shell (the flux that every B line of the shell
// carries round the z axis), by the same rule.
//
// Pure functions; any thread.

#include <cstdint>

struct shell_helicity {
    int64_t shell = 0;
    double value = 0.0;  // 2 * integral of A . B
    double error = 0.0;  // of `value`
    int nodes = 0;
};

constexpr int default_helicity_nodes = 48;

shell_helicity helicity_of_shell(int32_t n, int64_t shell, int nodes = default_helicity_nodes);

// The integral of |B_phi| over the shell's meridian half-plane.
double toroidal_flux_of_shell(int64_t shell, int nodes = default_helicity_nodes);

// The Gauss-Legendre nodes and weights on [-1, 1], by Newton's method on the
// Legendre polynomial; `count` from 1 to 1024.
void gauss_legendre(int count, double* nodes, double* weights);
