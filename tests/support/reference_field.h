#pragma once

// The model's |B|, |J| and |J x B| written again for the tests, apart from
// the product's physical_field: the closed forms in long double, at a
// Cartesian point or at a radius and polar angle.
//
//   B = F_B [ n cos t e_r - n pi r cot(pi r) sin t e_t + pi r sin t e_p ],
//   J = F_J [ -2 pi r cos t e_r + 2 pi^2 r^2 cot(pi r) sin t e_t
//             + n sin t (pi^2 r^2 cot^2(pi r) - pi^2 r^2 - 1) e_p ],
//   F_B = -sin^2(pi r) / (0.09 pi r^2),  F_J = sin^2(pi r) / (0.3^3 pi mu0 r^3).

#include <cmath>

namespace test_support {

struct reference_magnitudes {
    long double b, j, jxb;
};

inline reference_magnitudes reference_magnitudes_at(int n, long double r, long double t)
{
    const long double pi = 3.141592653589793238462643383279L;
    const long double mu0 = 1.256637e-6L;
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
