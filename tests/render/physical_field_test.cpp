// The physical field in double: the same components as the frame's float
// coefficients, J the curl of B over mu0 * 0.3, both divergence-free and
// tangent to the tori psi = const.

#include "render/settings/display_settings.h"
#include "render/field/field_model.h"
#include "render/field/physical_field.h"
#include "tests/support/reference_field.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The literal is rounded to float before it is widened, so the value can differ from the double
// 1.256637e-6 by up to about 6e-8 of itself, well inside the 1e-6 tolerance of the curl test.
constexpr double mu0 = static_cast<double>(1.256637e-6f);

struct probe {
    double r;
    double theta;
    double phi;
};

// Each theta lies strictly between 0 and pi and no radius is whole, so these points avoid the z
// axis and the whole radii; the last test takes those on separately.
const probe probes[] = {{0.37, 0.5, 0.0}, {1.62, 1.3, 2.0}, {3.25, 2.2, -1.0}, {6.8, 0.9, 4.0}, {9.09, 2.9, 0.7}};

vec3d cartesian(const probe& p)
{
    // Theta is measured from the z axis and phi from the x axis in the xy plane.
    return {p.r * std::sin(p.theta) * std::cos(p.phi), p.r * std::sin(p.theta) * std::sin(p.phi),
            p.r * std::cos(p.theta)};
}

// Relative difference, measured against the larger magnitude: 2 and 1 give 0.5. The 1e-300 floor
// makes two zeros give 0 instead of 0/0.
double close_to(double a, double b) { return std::fabs(a - b) / std::max({std::fabs(a), std::fabs(b), 1e-300}); }

TEST(PhysicalField, ComponentsMatchTheFramesCoefficients)
{
    reset_display_settings();
    for (int32_t n_value : {0, 3, 9}) {
        setting::n.store(n_value);
        for (const probe& p : probes) {
            const float r = static_cast<float>(p.r), theta = static_cast<float>(p.theta);
            const field_point f = field_at(r, theta);
            for (field_kind kind : {field_kind::b, field_kind::j}) {
                const spherical_components c = field_components(kind, n_value, r, theta);
                const double ours[3] = {c.r, c.theta, c.phi};
                const basis_axis axes[3] = {basis_axis::r, basis_axis::theta, basis_axis::phi};
                for (int a = 0; a < 3; ++a) {
                    const double frame = field_coefficient(kind, axes[a], f);
                    if (frame == 0.0) {
                        EXPECT_EQ(ours[a], 0.0);
                    } else {
                        // The frame rounds s, the prefactor and the coefficient to float.
                        EXPECT_LT(close_to(ours[a], frame), 1e-6)
                            << "n " << n_value << " r " << p.r << " axis " << a << " kind " << int(kind);
                    }
                }
            }
        }
    }
    reset_display_settings();
}

// Central differences of B in Cartesian components.
vec3d curl_b(int32_t n_value, const vec3d& p, double h)
{
    // d(along, component) is the derivative of one component of B along one axis, both numbered 0
    // to 2 for x, y, z. Stepping h both ways makes the error shrink as h squared.
    auto d = [&](int along, int component) {
        vec3d a = p, b = p;
        (&a.x)[along] += h;
        (&b.x)[along] -= h;
        const vec3d fa = field_at_point(field_kind::b, n_value, a);
        const vec3d fb = field_at_point(field_kind::b, n_value, b);
        return ((&fa.x)[component] - (&fb.x)[component]) / (2.0 * h);
    };
    // The x component, for instance, is dBz/dy - dBy/dz, hence d(1, 2) - d(2, 1).
    return {d(1, 2) - d(2, 1), d(2, 0) - d(0, 2), d(0, 1) - d(1, 0)};
}

TEST(PhysicalField, JIsTheCurlOfBOverMu0AndTheLengthScale)
{
    for (int32_t n_value : {0, 2, 9}) {
        for (const probe& p : probes) {
            const vec3d at = cartesian(p);
            const vec3d curl = curl_b(n_value, at, 1e-5);
            const vec3d j = field_at_point(field_kind::j, n_value, at);
            // The tolerance is a fraction of the whole vector's length, so a component that
            // happens to be close to zero is not held to its own tiny size.
            const double scale = norm(j);
            const double k = mu0 * 0.3;
            EXPECT_LT(std::fabs(curl.x / k - j.x), 1e-6 * scale) << "n " << n_value << " r " << p.r;
            EXPECT_LT(std::fabs(curl.y / k - j.y), 1e-6 * scale) << "n " << n_value << " r " << p.r;
            EXPECT_LT(std::fabs(curl.z / k - j.z), 1e-6 * scale) << "n " << n_value << " r " << p.r;
        }
    }
}

TEST(PhysicalField, BothFieldsAreTangentToTheTori)
{
    const double h = 1e-6;
    for (int32_t n_value : {1, 9}) {
        for (const probe& p : probes) {
            const vec3d at = cartesian(p);
            vec3d grad;
            for (int a = 0; a < 3; ++a) {
                vec3d plus = at, minus = at;
                (&plus.x)[a] += h;
                (&minus.x)[a] -= h;
                (&grad.x)[a] = (flux_function(plus) - flux_function(minus)) / (2.0 * h);
            }
            const field_pair f = fields_at_point(n_value, at);
            for (const vec3d& v : {f.b, f.j}) {
                // This is the cosine of the angle between the field and the gradient of psi. The
                // gradient is normal to the surfaces psi = const, so a tangent field gives 0, and
                // dividing by both norms makes the bound independent of field strength.
                const double along = (v.x * grad.x + v.y * grad.y + v.z * grad.z) / (norm(v) * norm(grad));
                EXPECT_LT(std::fabs(along), 1e-8) << "n " << n_value << " r " << p.r;
            }
            // The Cartesian and the spherical overload must agree; the latter takes no phi, as the
            // flux is the same all round the axis.
            EXPECT_NEAR(flux_function(at), flux_function(p.r, p.theta), 1e-15);
        }
    }
}

TEST(PhysicalField, OriginIsNotANumberAxisAndWholeRadiiAreFinite)
{
    // The fields have no value at r = 0 and report it as NaN, while the flux is still defined
    // there and is exactly 0.
    const vec3d origin{0.0, 0.0, 0.0};
    EXPECT_TRUE(std::isnan(field_at_point(field_kind::b, 9, origin).x));
    EXPECT_TRUE(std::isnan(field_at_point(field_kind::j, 9, origin).z));
    EXPECT_EQ(flux_function(origin), 0.0);
    // On the z axis B is radial, so only its z component is left.
    const vec3d on_axis = field_at_point(field_kind::b, 9, {0.0, 0.0, 2.5});
    EXPECT_EQ(on_axis.x, 0.0);
    EXPECT_EQ(on_axis.y, 0.0);
    EXPECT_NE(on_axis.z, 0.0);
    // A point on the y axis at radius 3, where the flux need only vanish up to rounding, hence a
    // bound and not an exact zero.
    const vec3d whole = field_at_point(field_kind::j, 9, {0.0, 3.0, 0.0});
    EXPECT_TRUE(std::isfinite(whole.x) && std::isfinite(whole.y) && std::isfinite(whole.z));
    EXPECT_LT(flux_function(vec3d{0.0, 3.0, 0.0}), 1e-30);
}

// Zero to rounding is claimed where the field at the point, written out apart
// in long double, is itself below the rounding bound, and refused where it
// is above it: a bound neither too tight (the whole-radius spheres, the
// axis's zeros and J's zero circle found) nor too loose (a point 1e-9 off a
// sphere is not zero).
TEST(PhysicalField, ZeroToRoundingWhereTheFieldVanishesOnly)
{
    auto at = [](double r, double theta, double phi) {
        return vec3d{r * std::sin(theta) * std::cos(phi), r * std::sin(theta) * std::sin(phi), r * std::cos(theta)};
    };
    const struct {
        const char* what;
        field_kind kind;
        int32_t n;
        vec3d p;
        bool zero;
    } cases[] = {
        {"B on r = 1", field_kind::b, 9, at(1.0, 0.7, 0.2), true},
        {"B on r = 9", field_kind::b, 9, at(9.0, 1.0, 0.0), true},
        {"B on r = 40", field_kind::b, 3, at(40.0, 2.9, 1.0), true},
        {"B on r = 9, n = 0", field_kind::b, 0, at(9.0, 1.0, 0.0), true},
        {"B 1e-9 inside r = 9", field_kind::b, 9, at(9.0 - 1e-9, 1.0, 0.0), false},
        {"B 1e-9 outside r = 2", field_kind::b, 0, at(2.0 + 1e-9, 0.5, 0.0), false},
        {"J on r = 9", field_kind::j, 9, at(9.0, 1.0, 0.0), false},
        {"J on r = 9 near the axis", field_kind::j, 9, at(9.0, 1e-6, 0.0), false},
        {"J on r = 4, n = 0", field_kind::j, 0, at(4.0, 1.0, 0.0), true},
        {"B at z = 5", field_kind::b, 9, {0.0, 0.0, 5.0}, true},
        {"J at z = -5", field_kind::j, 9, {0.0, 0.0, -5.0}, true},
        {"B at z = 5.714", field_kind::b, 9, {0.0, 0.0, 5.714}, false},
        {"J at z = 5.714", field_kind::j, 9, {0.0, 0.0, 5.714}, false},
        {"J at z = 1e-8", field_kind::j, 9, {0.0, 0.0, 1e-8}, false},
        {"B on the axis, n = 0", field_kind::b, 0, {0.0, 0.0, 2.5}, true},
        {"J on its zero circle r = 2.5, theta = pi/2, n = 0", field_kind::j, 0, at(2.5, 1.5707963267948966, 0.0), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const field_sample s = sample_field(c.kind, c.n, c.p, 0x1p-53);
        const vec3d f = field_at_point(c.kind, c.n, c.p);
        EXPECT_EQ(s.f.x, f.x);
        EXPECT_EQ(s.f.z, f.z);
        EXPECT_EQ(zero_to_rounding(s), c.zero) << "|F| " << s.magnitude << " rounding " << s.rounding;
        const test_support::reference_fields ref = test_support::reference_at(c.n, c.p.x, c.p.y, c.p.z);
        const double want = static_cast<double>((c.kind == field_kind::b ? ref.b : ref.j).size());
        if (c.zero) {
            EXPECT_LE(want, s.rounding);
        } else {
            EXPECT_GT(want, s.rounding);
            // The bound covers the evaluation's own error, also where it is
            // large against the value (1e-9 off a sphere: some 1e-6 of it).
            EXPECT_LE(std::fabs(s.magnitude - want), s.rounding);
        }
    }
    // A float copy of a point on the sphere lies within its rounding of it.
    const vec3d p = at(9.0, 1.0, 0.3);
    const vec3d copy{static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
    EXPECT_FALSE(zero_to_rounding(sample_field(field_kind::b, 9, copy, 0x1p-53)));
    EXPECT_TRUE(zero_to_rounding(sample_field(field_kind::b, 9, copy, 0x1p-24)));
}

}  // namespace
