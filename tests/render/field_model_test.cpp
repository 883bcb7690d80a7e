// The field model: its coefficients against the closed formulas, and an
// independent check that it is consistent physics (div B = 0 and
// J = curl B / (mu0 * 0.3)) by finite differences of the coefficients.

#include "render/settings/display_settings.h"
#include "render/field/field_model.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Each test turns a radius and polar angle into a field_point with field_at, then asks
// field_coefficient for one component of B or J at that point. The parameter n is not an argument:
// it comes from the shared setting::n, so a test that needs a certain n must store it before
// asking for a coefficient. Expected values come from formulas, from limits worked out by hand, or
// from derivatives of B that b_component supplies.
const long double pi = 3.141592653589793238462643383279L;
const long double mu0 = 1.256637e-6L;

// Resets the shared settings on both sides of each test, because a stored n outlives the test
// body: the last point of CoefficientsMatchTheFormulas leaves n at 20.
class FieldModel : public ::testing::Test {
protected:
    void SetUp() override { reset_display_settings(); }
    void TearDown() override { reset_display_settings(); }
};

// Both arrays are indexed in the order of axes: r, theta, phi.
struct closed_form {
    long double b[3];
    long double j[3];
};

closed_form formulas(long double r, long double t, long double nn)
{
    const long double s = std::sin(pi * r);
    const long double cot = std::cos(pi * r) / s;
    const long double fb = -s * s / (0.09L * pi * r * r);
    const long double fj = s * s / (0.027L * pi * mu0 * r * r * r);
    const long double pr = pi * r;
    closed_form c;
    c.b[0] = fb * nn * std::cos(t);
    c.b[1] = -fb * nn * pr * cot * std::sin(t);
    c.b[2] = fb * pr * std::sin(t);
    c.j[0] = -2 * fj * pr * std::cos(t);
    c.j[1] = 2 * fj * pr * pr * cot * std::sin(t);
    c.j[2] = fj * nn * std::sin(t) * (pr * pr * cot * cot - pr * pr - 1);
    return c;
}

const basis_axis axes[3] = {basis_axis::r, basis_axis::theta, basis_axis::phi};

}  // namespace

TEST_F(FieldModel, CoefficientsMatchTheFormulas)
{
    const struct {
        float r, theta;
        int n;
    } points[] = {{9.090909f, 0.285599f, 9}, {0.37f, 2.5f, 9}, {4.2f, 1.2f, 3}, {1.55f, 0.05f, 1}, {7.77f, 3.0f, 20}};
    for (const auto& p : points) {
        setting::n.store(p.n);
        const field_point f = field_at(p.r, p.theta);
        // p.r is widened from the same float the model received, so rounding the decimal literal
        // does not count as an error.
        const closed_form c = formulas(p.r, p.theta, p.n);
        for (int a = 0; a < 3; ++a) {
            SCOPED_TRACE(::testing::Message() << "r " << p.r << " theta " << p.theta << " axis " << a);
            const double b = field_coefficient(field_kind::b, axes[a], f);
            const double j = field_coefficient(field_kind::j, axes[a], f);
            // The tolerance is relative, since B and J differ by many orders of magnitude; 1e-30
            // keeps it above zero if the expected value is zero.
            EXPECT_NEAR(b, static_cast<double>(c.b[a]), 1e-5 * std::fabs(static_cast<double>(c.b[a])) + 1e-30);
            EXPECT_NEAR(j, static_cast<double>(c.j[a]), 1e-5 * std::fabs(static_cast<double>(c.j[a])) + 1e-30);
        }
    }
}

TEST_F(FieldModel, PrefactorsHaveTheirSigns)
{
    for (float r : {0.1f, 0.9f, 2.3f, 9.090909f}) {
        const field_point f = field_at(r, 1.0f);
        EXPECT_LT(f.f_b, 0.0f) << r;
        EXPECT_GT(f.f_j, 0.0f) << r;
    }
}

TEST_F(FieldModel, RadiusZeroIsNotANumberEverywhere)
{
    // At r = 0 both prefactors are 0/0, and every component has one of them as a factor.
    const field_point f = field_at(0.0f, 0.7f);
    EXPECT_TRUE(std::isnan(f.f_b));
    EXPECT_TRUE(std::isnan(f.f_j));
    for (basis_axis a : axes) {
        EXPECT_TRUE(std::isnan(field_coefficient(field_kind::b, a, f)));
        EXPECT_TRUE(std::isnan(field_coefficient(field_kind::j, a, f)));
    }
}

TEST_F(FieldModel, WholeNumberRadiiStayFiniteAndTheAzimuthalCurrentStaysLarge)
{
    for (int i = 1; i <= 9; ++i) {
        // pi * r is not an exact multiple of pi in floating point, so the sine comes out tiny
        // rather than zero and the cotangent huge but finite.
        const float r = static_cast<float>((10.0 / 10) * i);
        const field_point f = field_at(r, 1.0f);
        for (basis_axis a : axes) {
            EXPECT_TRUE(std::isfinite(field_coefficient(field_kind::b, a, f))) << r;
            EXPECT_TRUE(std::isfinite(field_coefficient(field_kind::j, a, f))) << r;
        }
        EXPECT_LT(std::fabs(field_coefficient(field_kind::b, basis_axis::phi, f)), 1e-10f) << r;
        // sin^2 meets cot^2: the product stays near 1, divided by 0.027 pi mu0 r.
        const double expected = 9.0 * std::sin(1.0) * (pi * pi * r * r) / (0.027 * pi * 1.256637e-6 * r * r * r);
        EXPECT_NEAR(field_coefficient(field_kind::j, basis_axis::phi, f), expected, 1e-3 * expected) << r;
    }
}

TEST_F(FieldModel, ParameterNMultipliesOnlyItsComponents)
{
    // One point serves both values of n, so the test also requires that n is read when the
    // coefficient is asked for and not stored in the point.
    const field_point f = field_at(3.3f, 0.9f);
    setting::n.store(9);
    const float b_phi = field_coefficient(field_kind::b, basis_axis::phi, f);
    const float j_r = field_coefficient(field_kind::j, basis_axis::r, f);
    const float j_theta = field_coefficient(field_kind::j, basis_axis::theta, f);
    setting::n.store(0);
    EXPECT_EQ(field_coefficient(field_kind::b, basis_axis::r, f), 0.0f);
    EXPECT_EQ(field_coefficient(field_kind::b, basis_axis::theta, f), 0.0f);
    EXPECT_EQ(field_coefficient(field_kind::j, basis_axis::phi, f), 0.0f);
    // Exact equality is intended: n is no factor of these three, so not even the last bit may
    // change.
    EXPECT_EQ(field_coefficient(field_kind::b, basis_axis::phi, f), b_phi);
    EXPECT_EQ(field_coefficient(field_kind::j, basis_axis::r, f), j_r);
    EXPECT_EQ(field_coefficient(field_kind::j, basis_axis::theta, f), j_theta);
}

// B's components as a function of (r, theta), from the model's own code.
static double b_component(basis_axis a, double r, double theta)
{
    // The difference quotients pass floats widened to double, so narrowing them back here is
    // exact.
    return field_coefficient(field_kind::b, a, field_at(static_cast<float>(r), static_cast<float>(theta)));
}

TEST_F(FieldModel, IsDivergenceFreeAndJIsTheCurlOfB)
{
    // Central differences on float inputs; the step actually taken is measured
    // from the rounded inputs.
    const double h = 2e-3;
    const struct {
        double r, theta;
    } points[] = {{0.37, 0.6}, {1.3, 1.1}, {2.71, 2.2}, {4.45, 0.4}, {6.6, 1.9}, {8.2, 2.8}};
    for (const auto& p : points) {
        SCOPED_TRACE(::testing::Message() << "r " << p.r << " theta " << p.theta);
        const float r0 = static_cast<float>(p.r), t0 = static_cast<float>(p.theta);
        const float rp = static_cast<float>(p.r + h), rm = static_cast<float>(p.r - h);
        const float tp = static_cast<float>(p.theta + h), tm = static_cast<float>(p.theta - h);
        // Near r = 8.2 floats lie about 1e-6 apart, so dividing by the nominal 2h = 4e-3 could be
        // off by some 2e-4, a good part of the tolerances below.
        const double dr = static_cast<double>(rp) - rm, dt = static_cast<double>(tp) - tm;
        const double r = r0, st = std::sin(static_cast<double>(t0));
        auto d_dr = [&](auto f) { return (f(rp, t0) - f(rm, t0)) / dr; };
        auto d_dt = [&](auto f) { return (f(r0, tp) - f(r0, tm)) / dt; };

        auto r2_br = [](double rr, double tt) { return rr * rr * b_component(basis_axis::r, rr, tt); };
        auto st_bt = [](double rr, double tt) { return std::sin(tt) * b_component(basis_axis::theta, rr, tt); };
        auto st_bp = [](double rr, double tt) { return std::sin(tt) * b_component(basis_axis::phi, rr, tt); };
        auto r_bp = [](double rr, double tt) { return rr * b_component(basis_axis::phi, rr, tt); };
        auto r_bt = [](double rr, double tt) { return rr * b_component(basis_axis::theta, rr, tt); };
        auto br = [](double rr, double tt) { return b_component(basis_axis::r, rr, tt); };

        // Divergence in spherical coordinates, without the phi derivative because the components
        // depend on r and theta alone. The division by r * st is why the points keep away from the
        // z axis.
        const double div = d_dr(r2_br) / (r * r) + d_dt(st_bt) / (r * st);
        // Ordered as axes, so curl[a] and j[a] are the same component; the phi derivatives drop
        // out here too.
        const double curl[3] = {d_dt(st_bp) / (r * st), -d_dr(r_bp) / r, (d_dr(r_bt) - d_dt(br)) / r};

        const field_point f = field_at(r0, t0);
        // Errors are measured against the largest component at the point, since one that happens
        // to be near zero would make its own relative tolerance impossibly tight.
        double scale_b = 0, scale_j = 0;
        double j[3];
        for (int a = 0; a < 3; ++a) {
            scale_b = std::fmax(scale_b, std::fabs(b_component(axes[a], r0, t0)));
            j[a] = field_coefficient(field_kind::j, axes[a], f);
            scale_j = std::fmax(scale_j, std::fabs(j[a]));
        }
        // A derivative of B has the size of B over a length, hence the division by r.
        EXPECT_LT(std::fabs(div), 1e-3 * scale_b / r);
        const double mu0_scaled = static_cast<double>(1.256637e-6f) * 0.3;
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(curl[a] / mu0_scaled, j[a], 2e-3 * scale_j) << "component " << a;
        }
    }
}
