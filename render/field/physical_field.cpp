#include "render/field/physical_field.h"

#include "render/field/field_constants.h"

#include <cmath>

namespace {

using namespace field_constants;

// What both fields need at one radius and polar angle.
struct model_terms {
    double r;
    double sin_theta;
    double cos_theta;
    double f_b;
    double f_j;
    double cot;  // cot(pi r)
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
    t.cot = std::cos(a) / s;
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

}  // namespace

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
