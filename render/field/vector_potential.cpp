#include "render/field/vector_potential.h"

#include "render/field/field_constants.h"

#include <cmath>

namespace {

using namespace field_constants;

// F_B's divisor 0.09 pi over pi, as B's toroidal part has it.
constexpr double toroidal_divisor = b_divisor / pi;

// r / 2 - sin(2 pi r) / (4 pi), whose terms cancel to 2 pi^2 r^3 / 3 near 0:
// from its series there.
double toroidal_integral(double r)
{
    const double a = 2.0 * pi * r;
    if (a > 0.5) return 0.5 * r - std::sin(a) / (4.0 * pi);
    // (a - sin a) / (4 pi) = sum over k >= 1 of (-1)^(k+1) a^(2k+1) / (2k+1)! / (4 pi)
    const double a2 = a * a;
    double power = a;
    double sum = 0.0;
    for (int k = 1; k <= 14; ++k) {
        power *= a2 / ((2.0 * k) * (2.0 * k + 1.0));
        sum += (k % 2 == 1) ? power : -power;
    }
    return sum / (4.0 * pi);
}

struct potential_terms {
    double a_theta_over_sin;  // A_theta / sin(theta)
    double a_phi_over_sin;    // A_phi / sin(theta)
};

potential_terms terms_at(int32_t n, double r)
{
    const double s = std::sin(pi * r);
    return {-toroidal_integral(r) / (toroidal_divisor * r), -static_cast<double>(n) * s * s / (2.0 * b_divisor * r)};
}

}  // namespace

spherical_components vector_potential_components(int32_t n, double r, double theta)
{
    const potential_terms t = terms_at(n, r);
    const double st = std::sin(theta);
    return {0.0, t.a_theta_over_sin * st, t.a_phi_over_sin * st};
}

vec3d vector_potential(int32_t n, const vec3d& p)
{
    const double axial_squared = p.x * p.x + p.y * p.y;
    const double r = std::sqrt(axial_squared + p.z * p.z);
    if (r == 0.0) return {0.0, 0.0, 0.0};
    const potential_terms t = terms_at(n, r);
    // sin(theta) e_theta = (x z, y z, -(x^2 + y^2)) / r^2 and
    // sin(theta) e_phi = (-y, x, 0) / r: no division by the distance from the axis.
    const double k_theta = t.a_theta_over_sin / (r * r);
    const double k_phi = t.a_phi_over_sin / r;
    return {k_theta * p.x * p.z - k_phi * p.y, k_theta * p.y * p.z + k_phi * p.x, -k_theta * axial_squared};
}
