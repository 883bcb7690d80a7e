/*
 * Computes the factor of one field kind along one basis axis from a point's stored values and n.
 * The work is done in double and narrowed to float once, at the return, so regrouping the factors
 * can change the last bit of the result.
 */
#include "render/field_coefficients.h"

namespace {

constexpr double pi = 3.141592653589793;
constexpr double pi_squared = 9.869604401089358;
constexpr double j_radial_factor = static_cast<double>(-2.0f);

}  // namespace

float field_coefficient_with_n(field_kind kind, basis_axis axis, const field_point& p, int32_t n)
{
    const double r = p.r;
    const double t = p.tan_pi_r;
    const double nd = static_cast<double>(n);
    if (kind == field_kind::b) {
        const double fb = p.f_b;
        switch (axis) {
        case basis_axis::r: return static_cast<float>((fb * nd) * p.cos_theta);
        case basis_axis::theta: return static_cast<float>((1.0 / t) * (-fb * nd * pi * r) * p.sin_theta);
        case basis_axis::phi: return static_cast<float>((pi * fb * r) * p.sin_theta);
        }
    } else {
        const double fj = p.f_j;
        switch (axis) {
        case basis_axis::r: return static_cast<float>((fj * j_radial_factor * pi * r) * p.cos_theta);
        case basis_axis::theta: return static_cast<float>((1.0 / t) * (2.0 * fj * pi * pi * r * r) * p.sin_theta);
        case basis_axis::phi: {
            // At t = 1 the two m terms in the bracket below cancel and leave -1, whatever r is.
            const double m = (r * pi_squared) * r;
            return static_cast<float>((fj * nd * p.sin_theta) * (m / (t * t) - m - 1.0));
        }
        }
    }
    // Reached only when axis is none of the three cases.
    return 0.0f;
}
