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
//
// reference_magnitudes_at gives |B|, |J| and |J x B| at a radius and polar
// angle, from the same formulas on the spherical basis.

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

struct reference_magnitudes {
    long double b, j, jxb;
};

inline reference_magnitudes reference_magnitudes_at(int n, long double r, long double t)
{
    const long double pi = 3.141592653589793238462643383279L;
    const long double mu0 = static_cast<long double>(1.256637e-6f);  // the model's mu0 is a float
    const long double s = std::sin(pi * r);
    const long double cot = std::cos(pi * r) / s;
    const long double fb = -s * s / (0.09L * pi * r * r);
    const long double fj = s * s / (0.027L * pi * mu0 * r * r * r);
    const long double pr = pi * r;
    const long double b[3] = {fb * n * std::cos(t), -fb * n * pr * cot * std::sin(t), fb * pr * std::sin(t)};
    const long double j[3] = {-2 * fj * pr * std::cos(t), 2 * fj * pr * pr * cot * std::sin(t),
                              fj * n * std::sin(t) * (pr * pr * cot * cot - pr * pr - 1)};
    const long double c[3] = {j[1] * b[2] - j[2] * b[1], j[2] * b[0] - j[0] * b[2], j[0] * b[1] - j[1] * b[0]};
    auto size = [](const long double* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); };
    return {size(b), size(j), size(c)};
}

inline reference_magnitudes reference_magnitudes_at_point(int n, long double x, long double y, long double z)
{
    const long double r = std::sqrt(x * x + y * y + z * z);
    return reference_magnitudes_at(n, r, std::atan2(std::sqrt(x * x + y * y), z));
}

}  // namespace test_support
