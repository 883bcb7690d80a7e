// Gauss linking numbers of closed polygons: whole numbers for links whose
// number is known (a Hopf link, torus knots on nested tori, curves in
// separate shells), the same as the signed crossings of a projection (an
// independent formula, in knot_curves.h) and unchanged when the polygons are
// refined, whatever the pieces the sum is cut into.

#include "render/field/linking.h"
#include "tests/render/knot_curves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using knot_curves::crossing_linking;
using knot_curves::torus_knot;
constexpr double two_pi = knot_curves::two_pi;

double lk(const std::vector<vec3d>& a, const std::vector<vec3d>& b)
{
    return linking_number(linking_polygon(a.data(), a.size()), linking_polygon(b.data(), b.size()));
}

std::vector<vec3d> circle(const vec3d& centre, const vec3d& u, const vec3d& v, int count)
{
    std::vector<vec3d> p;
    for (int i = 0; i < count; ++i) {
        const double t = two_pi * i / count;
        p.push_back({centre.x + std::cos(t) * u.x + std::sin(t) * v.x, centre.y + std::cos(t) * u.y + std::sin(t) * v.y,
                     centre.z + std::cos(t) * u.z + std::sin(t) * v.z});
    }
    return p;
}

std::vector<vec3d> reversed(std::vector<vec3d> p)
{
    std::reverse(p.begin(), p.end());
    return p;
}

const vec3d views[] = {{0.31, 0.52, 0.79}, {-0.7, 0.13, 0.41}, {0.05, -0.9, 0.2}};

TEST(Linking, HopfLinkIsOneWithTheRightHandRule)
{
    // A: the unit circle about z, anticlockwise seen from +z. B: through A's
    // disc going up (+z) at the origin.
    const std::vector<vec3d> a = circle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 200);
    const std::vector<vec3d> b = circle({1, 0, 0}, {1, 0, 0}, {0, 0, -1}, 150);
    EXPECT_NEAR(lk(a, b), 1.0, 1e-12);
    EXPECT_NEAR(lk(b, a), 1.0, 1e-12);
    EXPECT_NEAR(lk(a, reversed(b)), -1.0, 1e-12);
    for (const vec3d& d : views) EXPECT_EQ(crossing_linking(a, b, d), 1);
    // Moved out of A's disc the circles unlink.
    const std::vector<vec3d> apart = circle({2.5, 0, 0}, {1, 0, 0}, {0, 0, -1}, 150);
    EXPECT_NEAR(lk(a, apart), 0.0, 1e-12);
}

struct knot_pair {
    int inner_z, inner_core;  // turns about the axis and the core, minor radius 0.3
    int outer_z, outer_core;  // minor radius 0.6
};

TEST(Linking, TorusKnotsOnNestedToriLinkAsTheirTurnsSay)
{
    // The inner curve is homologous to inner_z core circles inside the outer
    // torus, and the core circle links a curve that turns round it
    // outer_core times -outer_core times (the poloidal angle turns about
    // -e_phi at phi = 0): Lk = -inner_z outer_core.
    const knot_pair pairs[] = {{1, 0, 0, 1}, {1, 3, 1, 3}, {2, 5, 1, -4}, {-3, 2, 2, 7}, {1, 9, 1, 9}, {0, 1, 1, 0}};
    for (const knot_pair& k : pairs) {
        SCOPED_TRACE(::testing::Message()
                     << "inner " << k.inner_z << "," << k.inner_core << " outer " << k.outer_z << "," << k.outer_core);
        const std::vector<vec3d> in = torus_knot(3.0, 0.3, k.inner_z, k.inner_core, 1500, 0.2);
        const std::vector<vec3d> out = torus_knot(3.0, 0.6, k.outer_z, k.outer_core, 1700, 1.1);
        const int want = -k.inner_z * k.outer_core;
        const double got = lk(in, out);
        EXPECT_NEAR(got, want, 1e-9);
        for (const vec3d& d : views) EXPECT_EQ(crossing_linking(in, out, d), want);
    }
}

TEST(Linking, CurvesInSeparateShellsDoNotLink)
{
    // Torus knots round the z axis in shells 1 < r < 2 and 4 < r < 5: each
    // winds round the axis, yet one lies inside a sphere the other stays
    // outside of.
    const std::vector<vec3d> inner = torus_knot(1.5, 0.4, 1, 7, 900);
    const std::vector<vec3d> outer = torus_knot(4.5, 0.4, 1, 7, 2000);
    EXPECT_NEAR(lk(inner, outer), 0.0, 1e-9);
    EXPECT_EQ(crossing_linking(inner, outer, views[0]), 0);
}

TEST(Linking, RefinedPolygonsGiveTheSameNumber)
{
    // The same pair at 5 resolutions, from a coarse 40 points per curve: the
    // cut into pieces differs each time, the number does not.
    for (int count : {40, 97, 400, 1601, 6000}) {
        const std::vector<vec3d> in = torus_knot(2.0, 0.25, 2, 3, count, 0.4);
        const std::vector<vec3d> out = torus_knot(2.0, 0.5, 1, 5, count + 13);
        EXPECT_NEAR(lk(in, out), -10.0, 1e-9) << count << " points";
    }
}

TEST(Linking, AgreesWithCrossingsOnTiltedCurves)
{
    // Torus knots about different axes and centres, tangled: no formula by
    // hand, two independent sums.
    auto tilt = [](std::vector<vec3d> p, double angle, const vec3d& shift) {
        for (vec3d& q : p) {
            const double y = q.y * std::cos(angle) - q.z * std::sin(angle);
            const double z = q.y * std::sin(angle) + q.z * std::cos(angle);
            q = {q.x + shift.x, y + shift.y, z + shift.z};
        }
        return p;
    };
    const std::vector<vec3d> a = torus_knot(1.0, 0.45, 2, 3, 800);
    for (double angle : {0.3, 1.2, 1.5707963}) {
        for (double dx : {0.0, 0.6, 1.1, 1.9}) {
            const std::vector<vec3d> b = tilt(torus_knot(0.9, 0.35, 1, 2, 700, 0.5), angle, {dx, 0.1, 0.05});
            const double got = lk(a, b);
            const int by_crossings = crossing_linking(a, b, views[1]);
            EXPECT_NEAR(got, std::round(got), 1e-9) << "angle " << angle << " dx " << dx;
            EXPECT_EQ(std::lround(got), by_crossings) << "angle " << angle << " dx " << dx;
            EXPECT_EQ(crossing_linking(a, b, views[2]), by_crossings);
        }
    }
}

TEST(Linking, DistanceAndSagittaOfPolygons)
{
    // A circle of radius 2 in 400 points strays from its chords by
    // 2 (1 - cos(pi / 400)) = 6.2e-5; two coaxial circles 1e-3 apart in z
    // come within 1e-3 of each other and not within 0.9e-3.
    const std::vector<vec3d> a = circle({0, 0, 0}, {2, 0, 0}, {0, 2, 0}, 400);
    const std::vector<vec3d> b = circle({0, 0, 1e-3}, {2, 0, 0}, {0, 2, 0}, 333);
    const linking_polygon pa(a.data(), a.size()), pb(b.data(), b.size());
    EXPECT_NEAR(chord_sagitta(pa), 2.0 * (1.0 - std::cos(knot_curves::two_pi / 800.0)), 1e-9);
    EXPECT_TRUE(polygons_come_within(pa, pb, 1.0001e-3));
    EXPECT_FALSE(polygons_come_within(pa, pb, 0.9e-3));
    // A closing edge far shorter than the rest adds no sagitta of its own.
    std::vector<vec3d> traced = a;
    traced.push_back({a[0].x + 1e-7, a[0].y + 3e-7, 0.0});
    EXPECT_NEAR(chord_sagitta(linking_polygon(traced.data(), traced.size())), chord_sagitta(pa), 1e-9);
}

}  // namespace
