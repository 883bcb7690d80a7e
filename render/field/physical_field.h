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
// r = k + 1/2, theta = pi/2. psi = 0 is the degenerate set: the spheres of
// whole-number radius, the z axis and the origin.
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
// azimuth is taken as 0 (the components it would turn carry sin(theta) = 0).
vec3d field_at_point(field_kind kind, int32_t n, const vec3d& p);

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
