#pragma once

// What the model says at one point: its coordinates (Cartesian, spherical,
// the flux function psi) and B, J and J x B there, each in Cartesian and
// spherical components and as a magnitude, in double precision from the
// physical field's formulas (physical_field.h), taken at the point with the
// sines and cosines the tracer takes there. The components on the unit
// vectors come first and the Cartesian ones are made from them (near the
// origin B and J point along z, and their small components would not survive
// a Cartesian copy projected back). Two terms are written differently from
// the tracer's, where its form loses digits but no other value changes:
// - within r < 0.5 / pi of the origin, J's azimuthal component, whose formula
//   cancels to rounding there (see probe.cpp), from a form that does not;
// - J x B, from the components: the poloidal parts of J and B are parallel,
//   so it has no azimuthal part and its others are J_theta B_phi - J_phi
//   B_theta and J_phi B_r - J_r B_phi, with all their digits where J and B
//   are nearly parallel.
//
// Units. Positions are in the model's length unit. The model fixes J = curl B
// / (mu0 * 0.3) with mu0 = 1.256637e-6 (the SI value, H/m): the length unit is
// 0.3 m, and when B is read in tesla J comes out in A/m^2 and J x B in N/m^3.
// B's own scale is the model's normalisation (the prefactor 1 / (0.09 pi r^2)
// in F_B), not a measured field: the model gives B in "tesla" only in that
// sense. psi and the angles have no units (angles in radians).
//
// Where the formulas have no value the probe says so instead of giving one:
// - the origin (and points within 1e-100 of it, where the double-precision
//   formulas under- and overflow): theta, phi, B, J and J x B not defined
//   (the formulas are 0/0 there; their limit along any path is along z);
// - the z axis: phi not defined; B and J lie along z there, their theta and
//   phi components are 0 on the unit vectors taken at phi = 0;
// - the spheres of whole radius: B is zero there and J has only its
//   azimuthal component; at a double-precision point on such a sphere
//   sin(pi r) is the rounding of the phase pi r, and B comes out of that
//   size relative to its size in the shell, about 1e-15.
//
// Pure functions of their arguments; any thread.

#include "render/field/physical_field.h"

#include <cstdint>

// The points the probe (and the topology tools' seeds) accept: finite, and
// at most this far from the origin. Beyond it the phase pi r of every
// formula carries an absolute rounding error above 1e-13 and the fields
// lose digits near every whole radius.
constexpr double probe_domain_radius = 1000.0;
// Nearer the origin than this the double formulas are not trusted.
constexpr double probe_origin_radius = 1e-100;

bool inside_probe_domain(const vec3d& p);

// Why a value is missing.
enum class probe_gap : uint8_t {
    none,
    origin,  // theta, phi and the fields: the point is (next to) the origin
    axis,    // phi: the point is on the z axis
};

struct probe_vector {
    vec3d cartesian{};
    spherical_components spherical{};  // on e_r, e_theta, e_phi at the point
    double magnitude = 0.0;
};

struct field_probe {
    vec3d point{};
    double r = 0.0;
    double theta = 0.0;  // defined unless theta_gap
    double phi = 0.0;    // defined unless phi_gap
    double psi = 0.0;
    probe_gap theta_gap = probe_gap::none;
    probe_gap phi_gap = probe_gap::none;
    probe_gap field_gap = probe_gap::none;  // B, J and J x B
    probe_vector b;
    probe_vector j;
    probe_vector jxb;
};

// The probe at `p` for the model parameter `n`. `p` must be finite.
field_probe probe_field(int32_t n, const vec3d& p);
