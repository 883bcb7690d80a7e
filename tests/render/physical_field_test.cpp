// The physical field in double: the same components as the frame's float
// coefficients, J the curl of B over mu0 * 0.3, both divergence-free and
// tangent to the tori psi = const.

#include "render/settings/display_settings.h"
#include "render/field/field_model.h"
#include "render/field/physical_field.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double mu0 = static_cast<double>(1.256637e-6f);

struct probe {
    double r;
    double theta;
    double phi;
};

const probe probes[] = {{0.37, 0.5, 0.0}, {1.62, 1.3, 2.0}, {3.25, 2.2, -1.0}, {6.8, 0.9, 4.0}, {9.09, 2.9, 0.7}};

vec3d cartesian(const probe& p)
{
    return {p.r * std::sin(p.theta) * std::cos(p.phi), p.r * std::sin(p.theta) * std::sin(p.phi),
            p.r * std::cos(p.theta)};
}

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
    auto d = [&](int along, int component) {
        vec3d a = p, b = p;
        (&a.x)[along] += h;
        (&b.x)[along] -= h;
        const vec3d fa = field_at_point(field_kind::b, n_value, a);
        const vec3d fb = field_at_point(field_kind::b, n_value, b);
        return ((&fa.x)[component] - (&fb.x)[component]) / (2.0 * h);
    };
    return {d(1, 2) - d(2, 1), d(2, 0) - d(0, 2), d(0, 1) - d(1, 0)};
}

TEST(PhysicalField, JIsTheCurlOfBOverMu0AndTheLengthScale)
{
    for (int32_t n_value : {0, 2, 9}) {
        for (const probe& p : probes) {
            const vec3d at = cartesian(p);
            const vec3d curl = curl_b(n_value, at, 1e-5);
            const vec3d j = field_at_point(field_kind::j, n_value, at);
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
                const double along = (v.x * grad.x + v.y * grad.y + v.z * grad.z) / (norm(v) * norm(grad));
                EXPECT_LT(std::fabs(along), 1e-8) << "n " << n_value << " r " << p.r;
            }
            EXPECT_NEAR(flux_function(at), flux_function(p.r, p.theta), 1e-15);
        }
    }
}

TEST(PhysicalField, OriginIsNotANumberAxisAndWholeRadiiAreFinite)
{
    const vec3d origin{0.0, 0.0, 0.0};
    EXPECT_TRUE(std::isnan(field_at_point(field_kind::b, 9, origin).x));
    EXPECT_TRUE(std::isnan(field_at_point(field_kind::j, 9, origin).z));
    EXPECT_EQ(flux_function(origin), 0.0);
    // On the z axis B is radial, so only its z component is left.
    const vec3d on_axis = field_at_point(field_kind::b, 9, {0.0, 0.0, 2.5});
    EXPECT_EQ(on_axis.x, 0.0);
    EXPECT_EQ(on_axis.y, 0.0);
    EXPECT_NE(on_axis.z, 0.0);
    const vec3d whole = field_at_point(field_kind::j, 9, {0.0, 3.0, 0.0});
    EXPECT_TRUE(std::isfinite(whole.x) && std::isfinite(whole.y) && std::isfinite(whole.z));
    EXPECT_LT(flux_function(vec3d{0.0, 3.0, 0.0}), 1e-30);
}

}  // namespace
