#include "geometry/vector_algebra.h"

namespace {

// The 5 degree step of the polar and azimuthal basis chords, as a float.
constexpr float basis_step = 0.0872664600610733f;

float add_rounded(float a, float b)
{
    return static_cast<float>(static_cast<double>(a) + static_cast<double>(b));
}

spherical_polar from_cartesian(float x, float y, float z)
{
    spherical_polar p(0.0f, 0.0f, 0.0f);
    p.cart2sp(x, y, z);
    return p;
}

}  // namespace

GL_vector get_e_r(spherical_polar p)
{
    return GL_vector(p, spherical_polar(p.phi, p.theta, add_rounded(p.r, 1.0f)));
}

GL_vector get_e_theta(spherical_polar p)
{
    return GL_vector(p, spherical_polar(p.phi, add_rounded(p.theta, basis_step), p.r));
}

GL_vector get_e_phi(spherical_polar p)
{
    return GL_vector(p, spherical_polar(add_rounded(p.phi, basis_step), p.theta, p.r));
}

GL_vector scalarmultiply(float k, GL_vector v)
{
    v.Scale(k);
    return GL_vector(v.origin, v.tip);
}

GL_vector vectorsum(GL_vector a, GL_vector b, GL_vector c)
{
    // b's difference is rounded to float before it is added; c's is not.
    const float bx = static_cast<float>(static_cast<double>(b.tip.get_x()) - b.origin.get_x());
    const float by = static_cast<float>(static_cast<double>(b.tip.get_y()) - b.origin.get_y());
    const float bz = static_cast<float>(static_cast<double>(b.tip.get_z()) - b.origin.get_z());
    const double cx = static_cast<double>(c.tip.get_x()) - c.origin.get_x();
    const double cy = static_cast<double>(c.tip.get_y()) - c.origin.get_y();
    const double cz = static_cast<double>(c.tip.get_z()) - c.origin.get_z();
    const float tx = static_cast<float>((static_cast<double>(a.tip.get_x()) + bx) + cx);
    const float ty = static_cast<float>((static_cast<double>(a.tip.get_y()) + by) + cy);
    const float tz = static_cast<float>((static_cast<double>(a.tip.get_z()) + bz) + cz);
    return GL_vector(a.origin, from_cartesian(tx, ty, tz));
}

GL_vector crossproduct(GL_vector a, GL_vector b)
{
    const double ux = static_cast<float>(static_cast<double>(a.tip.get_x()) - a.origin.get_x());
    const double uy = static_cast<float>(static_cast<double>(a.tip.get_y()) - a.origin.get_y());
    const double uz = static_cast<float>(static_cast<double>(a.tip.get_z()) - a.origin.get_z());
    const double wx = static_cast<float>(static_cast<double>(b.tip.get_x()) - b.origin.get_x());
    const double wy = static_cast<float>(static_cast<double>(b.tip.get_y()) - b.origin.get_y());
    const double wz = static_cast<float>(static_cast<double>(b.tip.get_z()) - b.origin.get_z());
    const float cx = static_cast<float>(uy * wz - uz * wy);
    const float cy = static_cast<float>(uz * wx - ux * wz);
    const float cz = static_cast<float>(ux * wy - uy * wx);
    return GL_vector(a.origin, from_cartesian(static_cast<float>(static_cast<double>(a.origin.get_x()) + cx),
                                              static_cast<float>(static_cast<double>(a.origin.get_y()) + cy),
                                              static_cast<float>(static_cast<double>(a.origin.get_z()) + cz)));
}
