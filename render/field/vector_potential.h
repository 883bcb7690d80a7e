#pragma once

// A vector potential of the model's B (physical_field.h): curl A = B.
//
// B is axially symmetric and its poloidal part has the flux function
// chi = -n psi / (0.18 pi), B_pol = grad chi x grad phi, while r sin(theta)
// B_phi = -psi / 0.09. So
//
//   A_phi   = chi / (r sin theta) = -n sin^2(pi r) sin(theta) / (0.18 pi r)
//             (its curl is B_r e_r + B_theta e_theta), and
//   A_theta = -sin(theta) (r / 2 - sin(2 pi r) / (4 pi)) / (0.09 r)
//             (the r integral of r B_phi, over r: its curl is B_phi e_phi),
//   A_r     = 0,
//
// with 0.09 pi the model's divisor of F_B. A is smooth: near the origin
// A_theta ~ r^2 and A_phi ~ r, and both carry sin(theta). B vanishes on the
// spheres of whole radius, so the integral of A . B over a shell
// k < r < k + 1 does not depend on the gauge.
//
// Pure functions; any thread.

#include "render/field/physical_field.h"

#include <cstdint>

// On (e_r, e_theta, e_phi) at radius r and polar angle theta.
spherical_components vector_potential_components(int32_t n, double r, double theta);

// At a Cartesian point (the origin gives 0).
vec3d vector_potential(int32_t n, const vec3d& p);
