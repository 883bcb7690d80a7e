#pragma once

// The model's B and J written out again for tests, apart from the product's
// evaluation: in long double, straight from the closed formulas
//
//   B = -sin^2(pi r) / (0.09 pi r^2) [n cos t e_r - n pi r cot(pi r) sin t e_t + pi r sin t e_p]
//   J =  sin^2(pi r) / (0.3^3 pi mu0 r^3) [-2 pi r cos t e_r + 2 pi^2 r^2 cot(pi r) sin t e_t
//                                          + n sin t (pi^2 r^2 cot^2(pi r) - pi^2 r^2 - 1) e_p]
//
// in Cartesian components. On the z axis (x = y = 0) the limit is taken
// directly: only the e_r terms remain and e_r = sign(z) e_z, so the fields
// are along z. Not for the origin.

#include <cmath>

namespace test_support {

struct reference_vector {
    long double x, y, z;
    long double size() const { return std::sqrt(x * x + y * y + z * z); }
};

struct reference_fields {
    reference_vector b, j;
};

inline reference_fields reference_at(int n, double px, double py, double pz)
{
    using real = long double;
    const real pi = 3.141592653589793238462643383279502884L;
    const real mu0 = static_cast<real>(1.256637e-6f);  // the model's mu0 is a float
    const real x = px, y = py, z = pz;
    const real axial = std::sqrt(x * x + y * y);
    const real r = std::sqrt(x * x + y * y + z * z);
    const real s = std::sin(pi * r), c = std::cos(pi * r);
    const real f_b = -s * s / (0.09L * pi * r * r);
    const real f_j = s * s / (0.027L * pi * mu0 * r * r * r);
    reference_fields out;
    if (axial == 0.0L) {
        out.b = {0.0L, 0.0L, f_b * n};               // n cos t along e_r = sign(z) e_z
        out.j = {0.0L, 0.0L, -2.0L * pi * r * f_j};  // -2 pi r cos t along e_r
        return out;
    }
    const real st = axial / r, ct = z / r, cp = x / axial, sp = y / axial;
    const real cot = c / s, pr = pi * r;
    const real b[3] = {f_b * n * ct, -f_b * n * pr * cot * st, f_b * pr * st};
    const real j[3] = {-2.0L * f_j * pr * ct, 2.0L * f_j * pr * pr * cot * st,
                       f_j * n * st * (pr * pr * cot * cot - pr * pr - 1.0L)};
    auto cartesian = [&](const real v[3]) {
        const real in_plane = v[0] * st + v[1] * ct;
        return reference_vector{in_plane * cp - v[2] * sp, in_plane * sp + v[2] * cp, v[0] * ct - v[1] * st};
    };
    out.b = cartesian(b);
    out.j = cartesian(j);
    return out;
}

}  // namespace test_support
