#include "render/frame.h"

#include "geometry/GL_vector.h"
#include "geometry/glyph_arithmetic.h"
#include "geometry/glyph_colors.h"
#include "geometry/vector_algebra.h"
#include "render/display_settings.h"
#include "render/field_model.h"

#include <GL/gl.h>

// Contents: the basis of a point; one field glyph; the field-line chain; the
// work at a grid point; the axes; the grid walk.

namespace {

constexpr double pi = 3.141592653589793;
constexpr double two_pi = 6.283185307179586;
constexpr double half_pi = 1.5707963267948966;
constexpr float half_pi_f = 1.5707964f;
constexpr float axis_length = 11.0f;

// ---------------------------------------------------------------------------
// The local basis at a point. Chains overwrite it with the basis at each link's
// start; the grid point makes it again at P afterwards.

struct basis {
    GL_vector e_r;
    GL_vector e_theta;
    GL_vector e_phi;
};

void make_basis(basis& b, const spherical_polar& p)
{
    get_basis(p, b.e_r, b.e_theta, b.e_phi);
}

// ---------------------------------------------------------------------------
// One field glyph: each basis glyph scaled by its coefficient (coefficient and
// product in the order e_r, e_theta, e_phi), summed, coloured, normalised when
// `normalize` is set (read now), and drawn. Field glyphs and chain links alike.
//
// This is scalarmultiply three times, vectorsum and Normalize, done on the
// Cartesian coordinates with the same arithmetic, without making the
// intermediate points: only the glyph's final tip gets its angles, which the
// next link's basis is built from.

GL_vector draw_field_glyph(field_kind kind, const field_point& f, basis& b, int32_t color)
{
    using glyph_arithmetic::scaled_tip;
    // The three basis glyphs start at the same point.
    const float o[3] = {b.e_r.origin.get_x(), b.e_r.origin.get_y(), b.e_r.origin.get_z()};

    const float k_r = field_coefficient(kind, basis_axis::r, f);
    const float along_r[3] = {scaled_tip(k_r, b.e_r.tip.get_x(), o[0]), scaled_tip(k_r, b.e_r.tip.get_y(), o[1]),
                              scaled_tip(k_r, b.e_r.tip.get_z(), o[2])};
    const float k_theta = field_coefficient(kind, basis_axis::theta, f);
    const float along_theta[3] = {scaled_tip(k_theta, b.e_theta.tip.get_x(), o[0]),
                                  scaled_tip(k_theta, b.e_theta.tip.get_y(), o[1]),
                                  scaled_tip(k_theta, b.e_theta.tip.get_z(), o[2])};
    const float k_phi = field_coefficient(kind, basis_axis::phi, f);
    const float along_phi[3] = {scaled_tip(k_phi, b.e_phi.tip.get_x(), o[0]),
                                scaled_tip(k_phi, b.e_phi.tip.get_y(), o[1]),
                                scaled_tip(k_phi, b.e_phi.tip.get_z(), o[2])};
    float sum[3];
    for (int i = 0; i < 3; ++i) {
        sum[i] = glyph_arithmetic::summed_tip(along_r[i], along_theta[i], o[i], along_phi[i], o[i]);
    }

    spherical_polar tip(0.0f, 0.0f, 0.0f);
    if (read_setting(normalize)) {
        float unit[3];
        glyph_arithmetic::unit_tip(o, sum, unit);
        tip.cart2sp(unit[0], unit[1], unit[2]);
    } else {
        tip.cart2sp(sum[0], sum[1], sum[2]);
    }
    GL_vector glyph(b.e_r.origin, tip);
    glyph.color = color;
    glyph.rend();
    return glyph;
}

// ---------------------------------------------------------------------------
// A field-line chain: `length` links, each starting at the previous link's tip
// and carrying the grid point's own field components on the basis of its start.
// In the lower hemisphere, while `reverse` is set, the seed is reversed, which
// moves the chain's start back to the grid point.

void trace_chain(const GL_vector& seed, float theta, field_kind kind, const field_point& f,
                 int32_t color, int64_t length, basis& b)
{
    GL_vector link = seed;
    if (read_setting(reverse) && static_cast<double>(theta) > half_pi) link.reverse();
    for (int64_t step = 0; step < length; ++step) {
        const spherical_polar start = link.tip;
        make_basis(b, start);
        link = draw_field_glyph(kind, f, b, color);
    }
}

// ---------------------------------------------------------------------------
// The work at one grid point, in its fixed order: B, B chain, basis, J, J chain,
// J x B. A glyph whose pass is off stays the zero-length glyph at P.

void draw_grid_point(const spherical_polar& p)
{
    const int64_t length = chain_length(read_setting(follow), read_setting(follow_boost));

    basis b;
    make_basis(b, p);
    const field_point f = field_at(p.r, p.theta);

    GL_vector field_b(p, p);
    if (read_setting(render_b)) field_b = draw_field_glyph(field_kind::b, f, b, color_b);
    if (read_setting(follow_b)) trace_chain(field_b, p.theta, field_kind::b, f, color_b_chain, length, b);

    make_basis(b, p);
    if (read_setting(render_basis)) {
        b.e_r.color = color_basis;
        b.e_r.rend();
        b.e_theta.color = color_basis;
        b.e_theta.rend();
        b.e_phi.color = color_basis;
        b.e_phi.rend();
    }

    GL_vector field_j(p, p);
    if (read_setting(render_j)) field_j = draw_field_glyph(field_kind::j, f, b, color_j);
    if (read_setting(follow_j)) trace_chain(field_j, p.theta, field_kind::j, f, color_j_chain, length, b);

    if (read_setting(render_jxb)) {
        GL_vector force = crossproduct(field_j, field_b);
        force.color = color_jxb;
        if (read_setting(normalize)) force.Normalize();
        force.rend();
    }
}

// ---------------------------------------------------------------------------
// The three coordinate axes from the origin, all made first, then drawn x, y, z.

void draw_axes()
{
    const spherical_polar origin(0.0f, 0.0f, 0.0f);
    GL_vector x_axis(origin, spherical_polar(0.0f, half_pi_f, axis_length));
    GL_vector y_axis(origin, spherical_polar(half_pi_f, half_pi_f, axis_length));
    GL_vector z_axis(origin, spherical_polar(0.0f, 0.0f, axis_length));
    x_axis.rend();
    y_axis.rend();
    z_axis.rend();
}

}  // namespace

// ---------------------------------------------------------------------------
// The grid walk. rez is read anew at every loop test and every step, so a
// change during the frame moves the bounds and steps from its next read on.
// Shell indices and offsets are 64-bit so that rez - 1 and offset + index never
// overflow, whatever the counts hold.

void draw_frame()
{
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    int64_t first_shell = 0;
    int64_t offset = 0;
    if (read_setting(render_shell)) {
        first_shell = static_cast<int64_t>(read_setting(rez)) - 1;
        offset = read_setting(shell_distance);
    }

    for (int64_t i = first_shell; i < read_setting(rez); ++i) {
        const float r = static_cast<float>((10.0 / read_setting(rez)) * static_cast<double>(offset + i));
        for (int32_t j = 0; j < read_setting(rez); ++j) {
            const float theta = static_cast<float>((pi / read_setting(rez)) * j);
            for (int32_t k = 0; k < read_setting(rez); ++k) {
                const float phi = static_cast<float>((two_pi / read_setting(rez)) * k);
                if (read_setting(render_axes)) draw_axes();
                if (read_setting(render_half) && static_cast<double>(theta) > half_pi) break;
                draw_grid_point(spherical_polar(phi, theta, r));
            }
        }
    }
}
