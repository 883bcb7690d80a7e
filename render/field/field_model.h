#pragma once

// The field model: at a grid point of radius r and polar angle theta, the
// components of the magnetic field B and the current density J on the local
// spherical basis (e_r, e_theta, e_phi). The model is axially symmetric: the
// azimuth enters only through the basis glyphs.
//
//   B = F_B [ n cos(t) e_r - n pi r cot(pi r) sin(t) e_theta + pi r sin(t) e_phi ]
//   J = F_J [ -2 pi r cos(t) e_r + 2 pi^2 r^2 cot(pi r) sin(t) e_theta
//             + n sin(t) (pi^2 r^2 cot^2(pi r) - pi^2 r^2 - 1) e_phi ]
//   F_B = -sin^2(pi r) / (0.09 pi r^2),  F_J = sin^2(pi r) / (0.3^3 pi mu0 r^3)
//
// With the length scale 0.3 in these factors, J is the curl of B divided by
// mu0 * 0.3. Arithmetic runs in double precision; the sine, the two prefactors
// and the six coefficients are each rounded to float once, when stored, and the
// factors are multiplied in the order written in field_model.cpp. The integer
// parameter n is read from the display settings at each use in a formula.

#include <cstdint>

enum class field_kind { b, j };
enum class basis_axis { r, theta, phi };

// What a grid point contributes to the formulas: its radius and polar angle as
// stored, the shared intermediates, and the two prefactors.
struct field_point {
    float r;
    float theta;
    double cos_theta;
    double sin_theta;
    double tan_pi_r;  // tan(pi r); cot(pi r) is its reciprocal
    float f_b;
    float f_j;
};

// The intermediates and prefactors at (r, theta). At r = 0 both prefactors are
// 0/0, not a number, and so is every coefficient.
field_point field_at(float r, float theta);

// The coefficient of one field on one basis glyph, rounded to float.
float field_coefficient(field_kind kind, basis_axis axis, const field_point& p);
