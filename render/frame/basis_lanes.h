#pragma once

// The tips of the local basis at a chain link's point, computed in vector
// lanes instead of through libm, and taken only when each float is proven to
// be the one libm's functions give.
//
// The frame derives a link's basis from its Cartesian point c as cart2sp and
// get_basis do: r = |c|, theta = atan2(|c_xy|, c_z), phi = atan2(c_y, c_x),
// each rounded to float, then the tips of e_r, e_theta and e_phi from the
// sines and cosines of theta, phi and their 5 degree steps. Here the arc
// tangents, sines and cosines are polynomials evaluated several at a time in
// AVX2 lanes, within a few units in the last place of the true values, as
// libm's are within one. A float made from them is kept only when every
// double within a relative margin far wider than both errors together rounds
// to that same float; otherwise (about once in a million links), and for a
// coordinate that is zero or not finite, the functions report failure and the
// caller takes libm's path. So the floats are libm's, bit for bit.
//
// On a processor without AVX2 every call reports failure.

#include <cstdint>

namespace basis_lanes {

// The 5 degree step of the polar and azimuthal basis chords, as a float.
constexpr float basis_step = 0.0872664600610733f;

struct tips {
    float e_r[3];
    float e_theta[3];
    float e_phi[3];
};

// The tips at c; false when they are left to libm.
bool tips_at(const float c[3], tips& out);

// The tips at two points at once, the two computations sharing lanes. Bit i
// of the result is set when out[i] holds the tips at c[i].
int tips_at_pair(const float* const c[2], tips out[2]);

// Whether the lanes run on this processor.
bool available();

// The lanes' own functions, four values at a time, for checking their error
// against libm: sine and cosine of |x| < 3.9, and atan2 of finite, non-zero
// y and x. Without AVX2 they compute nothing and return false.
bool sincos4(const double x[4], double sin[4], double cos[4]);
bool atan2_4(const double y[4], const double x[4], double out[4]);

}  // namespace basis_lanes
