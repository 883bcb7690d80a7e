#include "render/field/physical_field.h"

#include "render/field/field_constants.h"

#include <cmath>

namespace {

using namespace field_constants;

constexpr double unit_roundoff = 0x1p-53;  // of a double

// What both fields need at one radius and polar angle.
struct model_terms {
    double r;
    double sin_theta;
    double cos_theta;
    double f_b;
    double f_j;
    double cot;  // cot(pi r)
    double s;    // sin(pi r)
    double c;    // cos(pi r)
};

model_terms terms_at(double r, double sin_theta, double cos_theta)
{
    model_terms t;
    t.r = r;
    t.sin_theta = sin_theta;
    t.cos_theta = cos_theta;
    const double a = pi * r;
    const double s = std::sin(a);
    t.f_b = (-1.0 * s * s) / ((r * b_divisor) * r);
    t.f_j = (s * s) / (pi * mu0 * length_scale * length_scale * length_scale * r * r * r);
    t.s = s;
    t.c = std::cos(a);
    t.cot = t.c / s;
    return t;
}

spherical_components b_components(const model_terms& t, double n)
{
    return {t.f_b * n * t.cos_theta, -t.f_b * n * pi * t.r * t.cot * t.sin_theta, pi * t.f_b * t.r * t.sin_theta};
}

spherical_components j_components(const model_terms& t, double n)
{
    const double m = (t.r * pi_squared) * t.r;
    return {t.f_j * -2.0 * pi * t.r * t.cos_theta, 2.0 * t.f_j * pi * pi * t.r * t.r * t.cot * t.sin_theta,
            t.f_j * n * t.sin_theta * (m * t.cot * t.cot - m - 1.0)};
}

// The unit vectors at a Cartesian point, and the radius and angles' sines.
struct local_frame {
    double r;
    double sin_theta, cos_theta;
    double sin_phi, cos_phi;
};

local_frame frame_at(const vec3d& p)
{
    local_frame f;
    const double axial = std::sqrt(p.x * p.x + p.y * p.y);
    f.r = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    f.sin_theta = axial / f.r;
    f.cos_theta = p.z / f.r;
    if (axial > 0.0) {
        f.cos_phi = p.x / axial;
        f.sin_phi = p.y / axial;
    } else {
        f.cos_phi = 1.0;
        f.sin_phi = 0.0;
    }
    return f;
}

vec3d to_cartesian(const spherical_components& c, const local_frame& f)
{
    // e_r = (st cp, st sp, ct), e_theta = (ct cp, ct sp, -st), e_phi = (-sp, cp, 0)
    const double in_plane = c.r * f.sin_theta + c.theta * f.cos_theta;
    return {in_plane * f.cos_phi - c.phi * f.sin_phi, in_plane * f.sin_phi + c.phi * f.cos_phi,
            c.r * f.cos_theta - c.theta * f.sin_theta};
}

double size_of(double x, double y, double z) { return std::sqrt(x * x + y * y + z * z); }

// The rounding a field's value may carry at a point known to within `ball`
// (see physical_field.h): the first-order change of its components across the
// ball, through the phase pi r and the polar angle, plus the components' own
// rounding. P is the field's prefactor without its sin^2(pi r).
double rounding_of(field_kind kind, const model_terms& t, double n, const spherical_components& f, double ball)
{
    const double r = t.r, s = t.s, c = t.c, st = t.sin_theta, ct = t.cos_theta;
    double da, dtheta, terms;
    if (kind == field_kind::b) {
        // B = P [-n s^2 ct, n pi r s c st, -pi r s^2 st], P = 1 / (0.09 pi r^2)
        const double p = 1.0 / ((r * b_divisor) * r);
        da = size_of(-p * n * 2.0 * s * c * ct, p * n * pi * r * (c * c - s * s) * st, -p * pi * r * 2.0 * s * c * st);
        dtheta = size_of(p * n * s * s * st, p * n * pi * r * s * c * ct, -p * pi * r * s * s * ct);
        terms = size_of(f.r, f.theta, f.phi);
    } else {
        // J = P [-2 pi r s^2 ct, 2 pi^2 r^2 s c st, n st (m c^2 - (m + 1) s^2)], P = 1 / (0.3^3 pi mu0 r^3)
        const double p = 1.0 / (pi * mu0 * length_scale * length_scale * length_scale * r * r * r);
        const double m = (r * pi_squared) * r;
        const double bracket = m * c * c - (m + 1.0) * s * s;
        da = size_of(-p * 2.0 * pi * r * 2.0 * s * c * ct, p * 2.0 * pi_squared * r * r * (c * c - s * s) * st,
                     -p * n * (2.0 * m + 1.0) * 2.0 * s * c * st);
        dtheta =
            size_of(p * 2.0 * pi * r * s * s * st, p * 2.0 * pi_squared * r * r * s * c * ct, p * n * bracket * ct);
        // The azimuthal bracket is a difference: its terms' sizes, not its value.
        terms = size_of(f.r, f.theta, p * n * st * (m * c * c + (m + 1.0) * s * s));
    }
    const double magnitude = size_of(f.r, f.theta, f.phi);
    return ball * (pi * da + dtheta / r + 4.0 * magnitude / r) + 8.0 * unit_roundoff * terms;
}

}  // namespace

field_sample sample_field(field_kind kind, int32_t n, const vec3d& p, double unit)
{
    const local_frame f = frame_at(p);
    const model_terms t = terms_at(f.r, f.sin_theta, f.cos_theta);
    const spherical_components c = kind == field_kind::b ? b_components(t, n) : j_components(t, n);
    field_sample out;
    out.f = to_cartesian(c, f);
    out.magnitude = size_of(c.r, c.theta, c.phi);
    out.rounding = rounding_of(kind, t, n, c, 4.0 * (unit + unit_roundoff) * f.r);
    return out;
}

double flux_function(double r, double theta)
{
    const double s = std::sin(pi * r);
    const double st = std::sin(theta);
    return s * s * st * st;
}

double flux_function(const vec3d& p)
{
    const double axial_squared = p.x * p.x + p.y * p.y;
    const double r_squared = axial_squared + p.z * p.z;
    if (r_squared == 0.0) return 0.0;
    const double s = std::sin(pi * std::sqrt(r_squared));
    return s * s * (axial_squared / r_squared);
}

spherical_components field_components(field_kind kind, int32_t n, double r, double theta)
{
    const model_terms t = terms_at(r, std::sin(theta), std::cos(theta));
    return kind == field_kind::b ? b_components(t, n) : j_components(t, n);
}

spherical_components field_components_at(field_kind kind, int32_t n, double r, double sin_theta, double cos_theta)
{
    const model_terms t = terms_at(r, sin_theta, cos_theta);
    return kind == field_kind::b ? b_components(t, n) : j_components(t, n);
}

vec3d field_at_point(field_kind kind, int32_t n, const vec3d& p)
{
    const local_frame f = frame_at(p);
    const model_terms t = terms_at(f.r, f.sin_theta, f.cos_theta);
    return to_cartesian(kind == field_kind::b ? b_components(t, n) : j_components(t, n), f);
}

field_pair fields_at_point(int32_t n, const vec3d& p)
{
    const local_frame f = frame_at(p);
    const model_terms t = terms_at(f.r, f.sin_theta, f.cos_theta);
    return {to_cartesian(b_components(t, n), f), to_cartesian(j_components(t, n), f)};
}
