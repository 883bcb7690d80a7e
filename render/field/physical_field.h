#pragma once

// The model's B and J as physical vector fields: at any point in space, their
// components on the orthonormal spherical unit vectors e_r, e_theta, e_phi and
// in Cartesian form, in double precision throughout and rounded nowhere.
//
// These are the formulas of field_model.h (same prefactors, same n), but taken
// at the point itself instead of at a grid point's stored float radius and
// angle, and put on unit vectors instead of the basis glyphs. The field lines,
// the magnitude colours and the file export use them; the frame's glyphs and
// chains keep the float recipe of field_model.h.
//
// Both fields are tangent to the tori psi(r, theta) = sin^2(pi r) sin^2(theta)
// = const, which nest inside each shell k < r < k + 1 around the circle
// r = k + 1/2, theta = pi/2. psi = 0 on the spheres of whole-number radius,
// the z axis and the origin: there the tori degenerate, but the fields do
// not all vanish (see sample_field).
//
// Pure functions of their arguments; any thread.

#include "render/field/field_model.h"

#include <cmath>
#include <cstdint>

struct vec3d {
    double x;
    double y;
    double z;
};

// Components on (e_r, e_theta, e_phi).
struct spherical_components {
    double r;
    double theta;
    double phi;
};

// The flux function psi = sin^2(pi r) sin^2(theta), from the spherical radius
// and polar angle.
double flux_function(double r, double theta);
// The same from a Cartesian point (sin(theta) = R / r with R the distance from
// the z axis); 0 at the origin.
double flux_function(const vec3d& p);

// B or J at radius r and polar angle theta on the unit vectors. At r = 0 every
// component is 0/0, not a number; at a whole-number radius sin(pi r) is tiny
// but not zero in double, so the components stay finite.
spherical_components field_components(field_kind kind, int32_t n, double r, double theta);
// The same from the polar angle's sine and cosine (at a Cartesian point,
// R / r and z / r as field_at_point takes them).
spherical_components field_components_at(field_kind kind, int32_t n, double r, double sin_theta, double cos_theta);

// B or J at a Cartesian point, in Cartesian components. On the z axis the
// azimuth is taken as 0 (the components it would turn carry sin(theta) = 0),
// so there B and J lie along z, finite and exact: x = y = 0.
vec3d field_at_point(field_kind kind, int32_t n, const vec3d& p);

// A field at a point with the size that rounding alone may give it there.
//
// The point is known to its coordinates' rounding: with `unit` the unit
// roundoff of the numbers it was made in (2^-53 for a double the tracer
// computed, 2^-24 for a grid point's float copy), to within a ball of radius
// delta = 4 (unit + 2^-53) |p|; the 2^-53 is the rounding of the radius and
// of the phase pi r that the formulas form from it. Across that ball the
// field can change by about
//
//   rounding = delta (pi |dF/da| + |dF/dtheta| / r + 4 |F| / r) + 8 * 2^-53 |T|
//
// with a = pi r the phase, dF/da and dF/dtheta the derivatives of the
// components on the unit vectors (the derivatives through the explicit
// powers of r and through the turning unit vectors are of the size |F| / r,
// the third term), and |T| the size of the components' terms, which only the
// azimuthal J bracket m cot^2 - m - 1 lets cancel. The field is zero to
// rounding where |F| <= rounding: the point cannot be told from one where the
// field vanishes. That is the case on the spheres of whole radius for B
// (every component carries sin(pi r), whose phase is known to delta: at
// r = 9, theta = 1 in double |B| is 1.0e-14 of its size in the shell and the
// rounding 2.4e-13) and on the z axis at whole radii for both fields; it is
// never the case for J on a whole-radius sphere off the axis (J is azimuthal
// there and large) nor anywhere on the axis between whole radii, where both
// fields point along z: B = F_B n e_z and J = -2 pi r F_J e_z, the spherical
// components evaluated with sin(theta) = 0 and cos(theta) = +-1 exactly.
struct field_sample {
    vec3d f;           // Cartesian, bit for bit as field_at_point gives it
    double magnitude;  // |F| from its components on the unit vectors
    double rounding;
};
field_sample sample_field(field_kind kind, int32_t n, const vec3d& p, double unit);
inline bool zero_to_rounding(const field_sample& s) { return s.magnitude <= s.rounding; }

// Both fields at once, sharing the trigonometry.
struct field_pair {
    vec3d b;
    vec3d j;
};
field_pair fields_at_point(int32_t n, const vec3d& p);

inline double norm(const vec3d& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

inline vec3d cross(const vec3d& a, const vec3d& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
