#include "render/field/probe.h"

#include "render/field/field_constants.h"

#include <cmath>

namespace {

using namespace field_constants;

// The unit vectors at the point, from the sines and cosines the physical
// field takes at a Cartesian point (sin theta = R / r, cos theta = z / r,
// phi = 0 on the axis).
struct unit_vectors {
    vec3d e_r, e_theta, e_phi;
};

unit_vectors units_at(const vec3d& p, double r)
{
    const double axial = std::sqrt(p.x * p.x + p.y * p.y);
    const double st = axial / r, ct = p.z / r;
    double cp = 1.0, sp = 0.0;
    if (axial > 0.0) {
        cp = p.x / axial;
        sp = p.y / axial;
    }
    return {{st * cp, st * sp, ct}, {ct * cp, ct * sp, -st}, {-sp, cp, 0.0}};
}

vec3d along(const spherical_components& c, const unit_vectors& u)
{
    return {c.r * u.e_r.x + c.theta * u.e_theta.x + c.phi * u.e_phi.x,
            c.r * u.e_r.y + c.theta * u.e_theta.y + c.phi * u.e_phi.y, c.r * u.e_r.z + c.theta * u.e_theta.z};
}

probe_vector described(const spherical_components& c, const unit_vectors& u)
{
    probe_vector out;
    out.spherical = c;
    out.cartesian = along(c, u);
    out.magnitude = std::sqrt(c.r * c.r + c.theta * c.theta + c.phi * c.phi);
    return out;
}

// J x B from the components on the unit vectors. The poloidal parts of J and
// B are parallel (both are grad psi x e_phi times a factor), so J x B has no
// azimuthal component and is J_pol x B_phi e_phi + J_phi e_phi x B_pol. Taken
// so, it keeps its digits where J and B are nearly parallel (near the origin
// both point along z), where the Cartesian cross product cancels to the
// rounding of |J| |B|.
probe_vector force_of(const spherical_components& j, const spherical_components& b, const unit_vectors& u)
{
    return described({j.theta * b.phi - j.phi * b.theta, j.phi * b.r - j.r * b.phi, 0.0}, u);
}

// Near the origin J's azimuthal component is F_J n sin(theta) times
// a^2 cot^2(a) - a^2 - 1 with a = pi r, whose terms cancel to -5 a^2 / 3: the
// physical field's formula keeps an absolute rounding error of 1e-16 there,
// which F_J ~ 1 / r makes 1e-16 / r of |J|. With g = (a cos a - sin a) / a^3
// from its series, h = (a cos a + sin a) / a and q = sin(a) / a it is
//   a^2 (g h - q^2) / q^2,
// where nothing cancels and nothing underflows for any a the probe takes.
constexpr double near_origin_phase = 0.5;  // a below this takes the series

double a_cos_minus_sin_over_cube(double a)
{
    // sum over k >= 1 of (-1)^k 2k a^(2k-2) / (2k+1)!
    const double a2 = a * a;
    double power = 1.0;  // a^(2k-2) / (2k+1)!, from k = 1
    double sum = 0.0;
    for (int k = 1; k <= 14; ++k) {
        power /= (2.0 * k) * (2.0 * k + 1.0);
        const double term = 2.0 * k * power;
        sum += (k % 2 == 1) ? -term : term;
        power *= a2;
    }
    return sum;
}

double j_phi_near_origin(int32_t n, double r, double sin_theta)
{
    const double a = pi * r;
    const double s = std::sin(a);
    const double c = std::cos(a);
    const double g = a_cos_minus_sin_over_cube(a);
    const double h = c + s / a;
    const double q = s / a;
    const double bracket = a * a * (g * h - q * q) / (q * q);
    const double f_j = (s * s) / (pi * mu0 * length_scale * length_scale * length_scale * r * r * r);
    return f_j * n * sin_theta * bracket;
}

}  // namespace

bool inside_probe_domain(const vec3d& p)
{
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    return norm(p) <= probe_domain_radius;
}

field_probe probe_field(int32_t n, const vec3d& p)
{
    field_probe out;
    out.point = p;
    out.r = norm(p);
    out.psi = flux_function(p);
    if (!(out.r >= probe_origin_radius)) {
        out.theta_gap = out.phi_gap = out.field_gap = probe_gap::origin;
        return out;
    }
    const double axial = std::sqrt(p.x * p.x + p.y * p.y);
    out.theta = std::atan2(axial, p.z);
    if (axial > 0.0) {
        out.phi = std::atan2(p.y, p.x);
    } else {
        out.phi_gap = probe_gap::axis;
    }
    // On the unit vectors first: near the origin B and J point along z, and
    // their small components would be lost in the rounding of a Cartesian
    // copy projected back.
    const double st = axial / out.r, ct = p.z / out.r;
    const unit_vectors u = units_at(p, out.r);
    const spherical_components b = field_components_at(field_kind::b, n, out.r, st, ct);
    spherical_components j = field_components_at(field_kind::j, n, out.r, st, ct);
    if (pi * out.r < near_origin_phase) j.phi = j_phi_near_origin(n, out.r, st);
    out.b = described(b, u);
    out.j = described(j, u);
    out.jxb = force_of(out.j.spherical, out.b.spherical, u);
    return out;
}
