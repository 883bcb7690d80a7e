/*
 * Turns a radius and polar angle into B and J components in two stages. field_at does the
 * trigonometry and prefactors once, and the coefficient template then combines them for one field
 * and axis. Both public entry points share that template and differ only in where n comes from, so
 * their formulas cannot drift apart.
 */
#include "render/field/field_model.h"

#include "render/field/field_coefficients.h"

#include "render/settings/display_settings.h"
#include "render/field/field_constants.h"

#include <cmath>

namespace {

using namespace field_constants;

constexpr double j_radial_factor = static_cast<double>(-2.0f);

double current_n() { return static_cast<double>(read_setting(setting::n)); }

}  // namespace

field_point field_at(float r, float theta)
{
    field_point p;
    p.r = r;
    p.theta = theta;
    const double rd = r;
    const double a = pi * rd;
    // The sine is narrowed before it is squared, so both prefactors carry the same rounded value.
    const double s = static_cast<float>(std::sin(a));
    p.f_b = static_cast<float>((-1.0 * s * s) / ((rd * b_divisor) * rd));
    p.f_j = static_cast<float>((s * s) / (pi * mu0 * length_scale * length_scale * length_scale * rd * rd * rd));
    p.tan_pi_r = std::tan(a);
    p.cos_theta = std::cos(static_cast<double>(theta));
    p.sin_theta = std::sin(static_cast<double>(theta));
    return p;
}

namespace {

// The six coefficients with the model parameter taken from `n_of()` at each
// place it is a factor, in the order of the formulas: the frame drawn block by
// block reads the setting there, the kept frame passes the value it read once.
template <class n_source>
float coefficient(field_kind kind, basis_axis axis, const field_point& p, n_source n_of)
{
    // Cotangent is 1 / t. Near r = 1, t is about -1.2e-16 and 1 / t is huge, but the prefactor's
    // squared sine is equally tiny, so products stay finite.
    const double r = p.r;
    const double t = p.tan_pi_r;
    if (kind == field_kind::b) {
        const double fb = p.f_b;
        switch (axis) {
        case basis_axis::r: return static_cast<float>((fb * n_of()) * p.cos_theta);
        case basis_axis::theta: return static_cast<float>((1.0 / t) * (-fb * n_of() * pi * r) * p.sin_theta);
        case basis_axis::phi: return static_cast<float>((pi * fb * r) * p.sin_theta);
        }
    } else {
        const double fj = p.f_j;
        switch (axis) {
        case basis_axis::r: return static_cast<float>((fj * j_radial_factor * pi * r) * p.cos_theta);
        case basis_axis::theta: return static_cast<float>((1.0 / t) * (2.0 * fj * pi * pi * r * r) * p.sin_theta);
        case basis_axis::phi: {
            const double m = (r * pi_squared) * r;
            // At r = 0.5, t is huge, m is about 2.47 and the bracket is about -3.47.
            return static_cast<float>((fj * n_of() * p.sin_theta) * (m / (t * t) - m - 1.0));
        }
        }
    }
    // Reached only by an axis value outside the enumerators.
    return 0.0f;
}

}  // namespace

float field_coefficient(field_kind kind, basis_axis axis, const field_point& p)
{
    return coefficient(kind, axis, p, current_n);
}

float field_coefficient_with_n(field_kind kind, basis_axis axis, const field_point& p, int32_t n)
{
    const double nd = static_cast<double>(n);
    // The captured n keeps coefficients consistent if the setting changes between calls.
    return coefficient(kind, axis, p, [nd] { return nd; });
}
