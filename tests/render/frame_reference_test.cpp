// The frame drawing works on Cartesian coordinates directly for speed. This
// checks it bit for bit against the same frame built the plain way, from the
// public glyph operations: basis glyphs, scalarmultiply, vectorsum,
// Normalize, crossproduct and reverse.

#include "geometry/vector_algebra.h"
#include "gl/gl_table.h"
#include "glrecord/glrecord.h"
#include "render/settings/display_settings.h"
#include "render/field/field_model.h"
#include "render/frame/frame.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Kept in double: the float theta is widened before it is compared with this, so a row whose theta
// rounds up to 1.5707964 already counts as past the equator.
constexpr double half_pi = 1.5707963267948966;

// Scales the basis glyphs by the field coefficients at f and adds them up. The basis may belong to
// another point than f, which is how plain_chain calls it.
GL_vector plain_glyph(field_kind kind, const field_point& f, const GL_vector& e_r, const GL_vector& e_theta,
                      const GL_vector& e_phi, int32_t color)
{
    const GL_vector a = scalarmultiply(field_coefficient(kind, basis_axis::r, f), e_r);
    const GL_vector b = scalarmultiply(field_coefficient(kind, basis_axis::theta, f), e_theta);
    const GL_vector c = scalarmultiply(field_coefficient(kind, basis_axis::phi, f), e_phi);
    GL_vector g = vectorsum(a, b, c);
    g.color = color;
    if (setting::normalize.load()) g.Normalize();
    g.rend();
    return g;
}

// Builds each link at the tip of the one before. The basis follows the position, but f stays the
// field of the grid point, so the coefficients do not change along the chain. A length of zero or
// less draws nothing. The link is a copy, so reversing it leaves the caller's glyph intact for the
// cross product.
void plain_chain(GL_vector link, float theta, field_kind kind, const field_point& f, int32_t color, int64_t length)
{
    // Reversing puts the tip at the grid point, so the first link then starts there and not at the
    // glyph's far end.
    if (setting::reverse.load() && static_cast<double>(theta) > half_pi) link.reverse();
    for (int64_t step = 0; step < length; ++step) {
        const spherical_polar q = link.tip;
        link = plain_glyph(kind, f, get_e_r(q), get_e_theta(q), get_e_phi(q), color);
    }
}

void plain_point(spherical_polar p)
{
    const int64_t length = chain_length(setting::follow.load(), setting::follow_boost.load());
    const field_point f = field_at(p.r, p.theta);
    // Zero length at p, for when the pass is off: the chain then starts at p itself, and the cross
    // product below has no extent.
    GL_vector b(p, p);
    if (setting::render_b.load()) b = plain_glyph(field_kind::b, f, get_e_r(p), get_e_theta(p), get_e_phi(p), 2);
    if (setting::follow_b.load()) plain_chain(b, p.theta, field_kind::b, f, 6, length);
    GL_vector e_r = get_e_r(p), e_theta = get_e_theta(p), e_phi = get_e_phi(p);
    if (setting::render_basis.load()) {
        for (GL_vector* e : {&e_r, &e_theta, &e_phi}) {
            e->color = 1;
            e->rend();
        }
    }
    GL_vector j(p, p);
    if (setting::render_j.load()) j = plain_glyph(field_kind::j, f, e_r, e_theta, e_phi, 3);
    if (setting::follow_j.load()) plain_chain(j, p.theta, field_kind::j, f, 5, length);
    if (setting::render_jxb.load()) {
        // J comes first: swapping the operands would turn the force round.
        GL_vector force = crossproduct(j, b);
        force.color = 4;
        if (setting::normalize.load()) force.Normalize();
        force.rend();
    }
}

void plain_frame()
{
    const spherical_polar origin(0.0f, 0.0f, 0.0f);
    const int32_t grid = setting::rez.load();
    // Shell mode takes one step, the outermost: rez 11 gives i = 10. With rez 0 or below that step
    // still runs, but the loop over jj is empty, so no glyph is drawn.
    const int64_t first = setting::render_shell.load() ? grid - 1 : 0;
    const int64_t offset = setting::render_shell.load() ? setting::shell_distance.load() : 0;
    gl().enable(GL_BLEND);
    gl().blend_func(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (int64_t i = first; i < grid; ++i) {
        // Worked out in double and narrowed once, since rounding earlier could change the last
        // bit. For rez 9 and shell_distance -12 this is 10 / 9 * (-12 + 8), about -4.44.
        const float r = static_cast<float>((10.0 / grid) * static_cast<double>(offset + i));
        for (int32_t jj = 0; jj < grid; ++jj) {
            const float theta = static_cast<float>((3.141592653589793 / grid) * jj);
            for (int32_t k = 0; k < grid; ++k) {
                const float phi = static_cast<float>((6.283185307179586 / grid) * k);
                if (setting::render_axes.load()) {
                    GL_vector x(origin, spherical_polar(0.0f, 1.5707964f, 11.0f));
                    GL_vector y(origin, spherical_polar(1.5707964f, 1.5707964f, 11.0f));
                    GL_vector z(origin, spherical_polar(0.0f, 0.0f, 11.0f));
                    x.rend();
                    y.rend();
                    z.rend();
                }
                // Placed after the axes and leaving just the loop over k, so a skipped row still
                // draws the axes once.
                if (setting::render_half.load() && static_cast<double>(theta) > half_pi) break;
                plain_point(spherical_polar(phi, theta, r));
            }
        }
    }
}

// The recorder is a local, so the sink is cleared before it goes away; the calls are returned as a
// copy.
std::vector<glrecord::gl_record> record(void (*draw)())
{
    glrecord::recorder rec;
    glrecord::set_sink(&rec);
    draw();
    glrecord::set_sink(nullptr);
    return rec.calls;
}

// Bit for bit, except that every NaN equals every NaN: which operand's NaN an
// addition passes on is not fixed, and the frame dump prints them all as "nan".
bool same_value(float a, float b)
{
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    // Comparing bytes tells 0 from -0, which == would treat as equal.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

struct settings_case {
    const char* what;
    std::vector<std::pair<const char*, int>> settings;
};
void PrintTo(const settings_case& c, std::ostream* os) { *os << c.what; }

class FrameMatchesThePlainComposition : public ::testing::TestWithParam<settings_case> {
protected:
    // Runs after a failed ASSERT too, so the settings of one case do not reach the next.
    void TearDown() override { reset_display_settings(); }
};

}  // namespace

TEST_P(FrameMatchesThePlainComposition, BitForBit)
{
    reset_display_settings();
    for (const auto& [name, value] : GetParam().settings) {
        const setting_ref* s = find_setting(name);
        ASSERT_NE(s, nullptr);
        // A null flag marks a count setting, so the value goes to the count instead.
        if (s->flag)
            s->flag->store(value != 0);
        else
            s->count->store(value);
    }
    // Both frames are recorded under the same settings, with nothing changing them in between.
    const std::vector<glrecord::gl_record> fast = record(draw_frame);
    const std::vector<glrecord::gl_record> plain = record(plain_frame);
    ASSERT_EQ(fast.size(), plain.size());
    for (size_t i = 0; i < fast.size(); ++i) {
        ASSERT_EQ(fast[i].call, plain[i].call) << i;
        for (int c = 0; c < 4; ++c) {
            ASSERT_TRUE(same_value(fast[i].f[c], plain[i].f[c]))
                << "call " << i << ": " << glrecord::format_record(fast[i]) << " vs "
                << glrecord::format_record(plain[i]);
        }
    }
}

// The all_shells case includes radius 0, where the field is not a number, so it needs the NaN rule
// of same_value.
INSTANTIATE_TEST_SUITE_P(
    Settings, FrameMatchesThePlainComposition,
    ::testing::Values(settings_case{"initial", {}}, settings_case{"all_shells", {{"render_shell", 0}, {"rez", 6}}},
                      settings_case{"not_normalised", {{"normalize", 0}, {"follow", 5}}},
                      settings_case{"everything_on", {{"render_basis", 1}, {"render_jxb", 1}, {"rez", 7}}},
                      settings_case{"not_reversed", {{"reverse", 0}, {"rez", 8}}},
                      settings_case{"half_even", {{"render_half", 1}, {"rez", 10}}},
                      settings_case{"negative_radius", {{"shell_distance", -12}, {"rez", 9}}},
                      settings_case{"passes_off", {{"render_b", 0}, {"render_j", 0}, {"render_jxb", 1}}},
                      settings_case{"n_zero", {{"n", 0}, {"follow", 3}}},
                      settings_case{"n_large", {{"n", 40}, {"rez", 5}, {"follow", 60}}}),
    [](const ::testing::TestParamInfo<settings_case>& info) { return std::string(info.param.what); });
