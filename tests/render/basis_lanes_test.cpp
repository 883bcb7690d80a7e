// The basis tips computed in vector lanes: their floats must be those of the
// libm path (cart2sp, then get_e_r, get_e_theta, get_e_phi), bit for bit, for
// every point they accept, and the lanes' own functions must stay within the
// few units in the last place that the proof of those floats allows for.

#include "geometry/sp.h"
#include "geometry/vector_algebra.h"
#include "render/frame/basis_lanes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

// Distance in units in the last place of `exact`.
double ulps(double value, double exact)
{
    if (value == exact) return 0.0;
    const double a = std::fabs(exact);
    return std::fabs(value - exact) / (std::nextafter(a, HUGE_VAL) - a);
}

bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The libm path's tips at c, as the glyph operations make them.
basis_lanes::tips libm_tips(const float c[3])
{
    spherical_polar p(0.0f, 0.0f, 0.0f);
    p.cart2sp(c[0], c[1], c[2]);
    GL_vector tips[3] = {get_e_r(p), get_e_theta(p), get_e_phi(p)};
    basis_lanes::tips t;
    float* const out[3] = {t.e_r, t.e_theta, t.e_phi};
    for (int i = 0; i < 3; ++i) {
        out[i][0] = tips[i].tip.get_x();
        out[i][1] = tips[i].tip.get_y();
        out[i][2] = tips[i].tip.get_z();
    }
    return t;
}

void expect_same_tips(const basis_lanes::tips& lanes, const float c[3])
{
    const basis_lanes::tips libm = libm_tips(c);
    const float* const a[3] = {lanes.e_r, lanes.e_theta, lanes.e_phi};
    const float* const b[3] = {libm.e_r, libm.e_theta, libm.e_phi};
    for (int tip = 0; tip < 3; ++tip) {
        for (int axis = 0; axis < 3; ++axis) {
            ASSERT_TRUE(same_bits(a[tip][axis], b[tip][axis]))
                << "point (" << c[0] << ", " << c[1] << ", " << c[2] << ") tip " << tip << " axis " << axis << ": "
                << a[tip][axis] << " against libm's " << b[tip][axis];
        }
    }
}

// Points as the chains reach them: of every size the frame makes, in every
// octant, some close to an axis or a coordinate plane.
std::vector<std::array<float, 3>> sample_points(int count)
{
    std::mt19937 random(20250101);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> exponent(-6.0f, 6.0f);
    std::vector<std::array<float, 3>> points;
    for (int i = 0; i < count; ++i) {
        const float scale = std::pow(10.0f, exponent(random));
        std::array<float, 3> c = {unit(random) * scale, unit(random) * scale, unit(random) * scale};
        if (i % 7 == 0) c[i % 3] *= 1e-6f;  // near a coordinate plane
        if (i % 11 == 0) {                  // near an axis
            c[(i + 1) % 3] *= 1e-5f;
            c[(i + 2) % 3] *= 1e-5f;
        }
        points.push_back(c);
    }
    return points;
}

class BasisLanes : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!basis_lanes::available()) GTEST_SKIP() << "no AVX2: the frame uses libm alone";
    }
};

}  // namespace

TEST_F(BasisLanes, SinesCosinesAndArcTangentsStayWithinFourUlpOfLibm)
{
    // Every float angle on a fine sweep of the range the frame uses, and the
    // floats next to the multiples of pi/2, where the reduction is closest.
    std::vector<double> angles;
    for (float x = -3.3f; x < 3.3f; x += 0.0000613f) angles.push_back(x);
    for (int k = -2; k <= 2; ++k) {
        float x = static_cast<float>(k * 1.5707963267948966);
        for (int i = 0; i < 64; ++i) x = std::nextafter(x, -HUGE_VALF);
        for (int i = 0; i < 128; ++i, x = std::nextafter(x, HUGE_VALF)) angles.push_back(x);
    }
    while (angles.size() % 4) angles.push_back(1.0);
    double worst_sin = 0.0, worst_cos = 0.0;
    for (size_t i = 0; i < angles.size(); i += 4) {
        double s[4], c[4];
        ASSERT_TRUE(basis_lanes::sincos4(&angles[i], s, c));
        for (int l = 0; l < 4; ++l) {
            worst_sin = std::max(worst_sin, ulps(s[l], std::sin(angles[i + l])));
            worst_cos = std::max(worst_cos, ulps(c[l], std::cos(angles[i + l])));
        }
    }
    EXPECT_LE(worst_sin, 4.0);
    EXPECT_LE(worst_cos, 4.0);

    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> coordinate(-10.0, 10.0);
    double worst_atan2 = 0.0;
    for (int i = 0; i < 400000; ++i) {
        double y[4], x[4], a[4];
        for (int l = 0; l < 4; ++l) {
            y[l] = coordinate(random);
            x[l] = coordinate(random);
        }
        y[i % 4] *= 1e-9;                                 // close to the x axis
        x[(i + 1) % 4] *= 1e-9;                           // close to the y axis
        y[(i + 2) % 4] = x[(i + 2) % 4] * (1.0 + 1e-13);  // on a diagonal
        ASSERT_TRUE(basis_lanes::atan2_4(y, x, a));
        for (int l = 0; l < 4; ++l) worst_atan2 = std::max(worst_atan2, ulps(a[l], std::atan2(y[l], x[l])));
    }
    EXPECT_LE(worst_atan2, 4.0);
}

TEST_F(BasisLanes, AcceptedTipsAreLibmsBitForBitAlmostAlways)
{
    const std::vector<std::array<float, 3>> points = sample_points(300000);
    int accepted = 0;
    for (const std::array<float, 3>& c : points) {
        basis_lanes::tips t;
        if (!basis_lanes::tips_at(c.data(), t)) continue;
        ++accepted;
        expect_same_tips(t, c.data());
        if (HasFatalFailure()) return;
    }
    // The check leaves a link to libm about once in a million values.
    EXPECT_GE(accepted, static_cast<int>(points.size()) - 10);
}

TEST_F(BasisLanes, PairsGiveEachPointItsOwnTips)
{
    const std::vector<std::array<float, 3>> points = sample_points(100000);
    for (size_t i = 0; i + 1 < points.size(); i += 2) {
        const float* const c[2] = {points[i].data(), points[i + 1].data()};
        basis_lanes::tips t[2];
        const int proven = basis_lanes::tips_at_pair(c, t);
        EXPECT_EQ(proven, 3);
        for (int k = 0; k < 2; ++k) {
            if (proven & (1 << k)) expect_same_tips(t[k], c[k]);
        }
        if (HasFatalFailure()) return;
    }
}

TEST_F(BasisLanes, ZeroAndNonFiniteCoordinatesAreLeftToLibm)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float normal[3] = {1.0f, 2.0f, 3.0f};
    const float cases[][3] = {{0.0f, 2.0f, 3.0f}, {1.0f, -0.0f, 3.0f}, {1.0f, 2.0f, 0.0f}, {0.0f, 0.0f, 0.0f},
                              {nan, 2.0f, 3.0f},  {1.0f, inf, 3.0f},   {1.0f, 2.0f, -inf}};
    for (const auto& c : cases) {
        basis_lanes::tips t;
        EXPECT_FALSE(basis_lanes::tips_at(c, t)) << c[0] << " " << c[1] << " " << c[2];
        // The other point of a pair still goes through the lanes.
        basis_lanes::tips pair[2];
        const float* const first[2] = {c, normal};
        const float* const second[2] = {normal, c};
        EXPECT_EQ(basis_lanes::tips_at_pair(first, pair), 2);
        EXPECT_EQ(basis_lanes::tips_at_pair(second, pair), 1);
        expect_same_tips(pair[0], normal);
    }
}
