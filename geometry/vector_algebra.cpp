/*
 * Builds new glyphs from points and glyphs. The basis functions step one stored spherical
 * coordinate of a point, while the other operations work axis by axis on Cartesian differences and
 * turn the result back into a spherical tip. get_basis does the work of the three single-step
 * functions in one pass, sharing their sines and cosines.
 */
#include "geometry/vector_algebra.h"

#include "geometry/glyph_arithmetic.h"

#include <cmath>

namespace {

// The 5 degree step of the polar and azimuthal basis chords, as a float.
constexpr float basis_step = 0.0872664600610733f;

float add_rounded(float a, float b) { return static_cast<float>(static_cast<double>(a) + static_cast<double>(b)); }

spherical_polar from_cartesian(float x, float y, float z)
{
    spherical_polar p(0.0f, 0.0f, 0.0f);
    p.cart2sp(x, y, z);
    return p;
}

}  // namespace

GL_vector get_e_r(spherical_polar p) { return GL_vector(p, spherical_polar(p.phi, p.theta, add_rounded(p.r, 1.0f))); }

GL_vector get_e_theta(spherical_polar p)
{
    // The stepped angle is not wrapped: close to the -z axis it passes pi, and the tip lands on
    // the far side of that axis.
    return GL_vector(p, spherical_polar(p.phi, add_rounded(p.theta, basis_step), p.r));
}

GL_vector get_e_phi(spherical_polar p)
{
    // On the z axis, where sin(theta) is 0, a step in azimuth moves nothing and the glyph has no
    // length.
    return GL_vector(p, spherical_polar(add_rounded(p.phi, basis_step), p.theta, p.r));
}

void get_basis(const spherical_polar& p, GL_vector& e_r, GL_vector& e_theta, GL_vector& e_phi)
{
    const float r_out = add_rounded(p.r, 1.0f);
    const float theta_on = add_rounded(p.theta, basis_step);
    const float phi_on = add_rounded(p.phi, basis_step);
    // The stepped angles are widened from their rounded floats, just as sp2cart reads them; the
    // sine of an unrounded sum could differ in the last bit from a first read.
    const double t = p.theta, f = p.phi, t_on = theta_on, f_on = phi_on;
    const double sin_t = std::sin(t), cos_t = std::cos(t), sin_f = std::sin(f), cos_f = std::cos(f);
    const double sin_t_on = std::sin(t_on), cos_t_on = std::cos(t_on);
    const double sin_f_on = std::sin(f_on), cos_f_on = std::cos(f_on);

    // An existing Cartesian copy is kept: after cart2sp it holds the coordinates as given, and
    // recomputing them from the rounded angles could shift them.
    spherical_polar origin = p;
    if (!origin.cart_valid) {
        float x, y, z;
        polar_to_cartesian(sin_t, cos_t, sin_f, cos_f, origin.r, x, y, z);
        origin.set_cartesian(x, y, z);
    }
    spherical_polar outwards(p.phi, p.theta, r_out);
    spherical_polar down(p.phi, theta_on, p.r);
    spherical_polar along(phi_on, p.theta, p.r);
    float x, y, z;
    polar_to_cartesian(sin_t, cos_t, sin_f, cos_f, r_out, x, y, z);
    outwards.set_cartesian(x, y, z);
    polar_to_cartesian(sin_t_on, cos_t_on, sin_f, cos_f, p.r, x, y, z);
    down.set_cartesian(x, y, z);
    polar_to_cartesian(sin_t, cos_t, sin_f_on, cos_f_on, p.r, x, y, z);
    along.set_cartesian(x, y, z);
    e_r = GL_vector(origin, outwards);
    e_theta = GL_vector(origin, down);
    e_phi = GL_vector(origin, along);
}

GL_vector scalarmultiply(float k, GL_vector v)
{
    v.Scale(k);
    // Rebuilding from the two points resets the colour index to 0; returning v itself would carry
    // its colour over.
    return GL_vector(v.origin, v.tip);
}

GL_vector vectorsum(GL_vector a, GL_vector b, GL_vector c)
{
    using glyph_arithmetic::summed_tip;
    // On one axis, a's tip at 5, b from 1 to 3 and c from 2 to 6 give (5 + 2) + 4 = 11. The origin
    // of a is not subtracted, because the result starts there.
    const float tx = summed_tip(a.tip.get_x(), b.tip.get_x(), b.origin.get_x(), c.tip.get_x(), c.origin.get_x());
    const float ty = summed_tip(a.tip.get_y(), b.tip.get_y(), b.origin.get_y(), c.tip.get_y(), c.origin.get_y());
    const float tz = summed_tip(a.tip.get_z(), b.tip.get_z(), b.origin.get_z(), c.tip.get_z(), c.origin.get_z());
    return GL_vector(a.origin, from_cartesian(tx, ty, tz));
}

GL_vector crossproduct(GL_vector a, GL_vector b)
{
    // Each difference is rounded to float and then widened, so a product of two of them is exact
    // in double.
    const double ux = static_cast<float>(static_cast<double>(a.tip.get_x()) - a.origin.get_x());
    const double uy = static_cast<float>(static_cast<double>(a.tip.get_y()) - a.origin.get_y());
    const double uz = static_cast<float>(static_cast<double>(a.tip.get_z()) - a.origin.get_z());
    const double wx = static_cast<float>(static_cast<double>(b.tip.get_x()) - b.origin.get_x());
    const double wy = static_cast<float>(static_cast<double>(b.tip.get_y()) - b.origin.get_y());
    const double wz = static_cast<float>(static_cast<double>(b.tip.get_z()) - b.origin.get_z());
    // (1, 0, 0) x (0, 2, 0) gives (0, 0, 2); swapping the operands flips the sign.
    const float cx = static_cast<float>(uy * wz - uz * wy);
    const float cy = static_cast<float>(uz * wx - ux * wz);
    const float cz = static_cast<float>(ux * wy - uy * wx);
    return GL_vector(a.origin, from_cartesian(static_cast<float>(static_cast<double>(a.origin.get_x()) + cx),
                                              static_cast<float>(static_cast<double>(a.origin.get_y()) + cy),
                                              static_cast<float>(static_cast<double>(a.origin.get_z()) + cz)));
}
