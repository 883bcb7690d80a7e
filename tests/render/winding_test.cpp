// Turns of a polygon about the z axis and about a core circle: whole numbers
// for closed torus knots at any resolution and either way round, fractions
// along an open piece, and not defined where an edge passes through the axis.

#include "render/field/winding.h"
#include "tests/render/knot_curves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using knot_curves::torus_knot;

TEST(Winding, ClosedTorusKnotsTurnWholeNumbers)
{
    struct turns {
        int z, core;
    };
    for (const turns t : {turns{1, 0}, turns{0, 1}, turns{1, 9}, turns{-3, 2}, turns{7, -10}, turns{2, 5}}) {
        // Coarse: 8 points per turn of the faster angle; and fine.
        const int faster = std::max(std::abs(t.z), std::abs(t.core));
        for (int count : {8 * faster + 1, 3000}) {
            const std::vector<vec3d> p = torus_knot(9.5, 0.45, t.z, t.core, count, 0.3);
            const line_turns got = turns_of(p.data(), p.size(), polygon_kind::closed, 9.5);
            ASSERT_TRUE(got.defined);
            EXPECT_NEAR(got.turns_z, t.z, 1e-12) << count << " points";
            EXPECT_NEAR(got.turns_core, t.core, 1e-12) << count << " points";
        }
    }
}

TEST(Winding, AnOpenPieceTurnsItsShare)
{
    const std::vector<vec3d> p = torus_knot(4.5, 0.3, 2, 5, 1000);
    // The first 301 points: 3/10 of the way round.
    const line_turns got = turns_of(p.data(), 301, polygon_kind::open, 4.5);
    EXPECT_NEAR(got.turns_z, 0.6, 1e-12);
    EXPECT_NEAR(got.turns_core, 1.5, 1e-12);
}

TEST(Winding, AStraightEdgeIsFollowedRoundTheCore)
{
    // In (rho, z) a straight edge is a curve (rho = |(x, y)| is not linear
    // along it). This one passes next to the z axis, and round the core circle
    // of radius 0.5 by 198 degrees from end to end, which the ends alone would
    // read as -162: its poloidal angle, followed densely along it here, is
    // what must be counted.
    const vec3d a{0.6, 0.0, 0.1}, b{-0.45, 1e-4, -0.1};
    const std::vector<vec3d> edge = {a, b};
    double along = 0.0, before = std::atan2(a.z, std::hypot(a.x, a.y) - 0.5);
    for (int i = 1; i <= 200000; ++i) {
        const double t = i / 200000.0;
        const vec3d p{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)};
        const double u = std::atan2(p.z, std::hypot(p.x, p.y) - 0.5);
        along += std::remainder(u - before, knot_curves::two_pi);
        before = u;
    }
    ASSERT_GT(along, 3.3);  // more than half a turn
    const line_turns got = turns_of(edge.data(), edge.size(), polygon_kind::open, 0.5);
    ASSERT_TRUE(got.defined);
    EXPECT_NEAR(got.turns_core, along / knot_curves::two_pi, 1e-9);
}

TEST(Winding, AnEdgeThroughTheAxisHasNoTurnsAboutIt)
{
    const std::vector<vec3d> p = {{1.0, 0.0, 0.5}, {-1.0, 0.0, 0.5}, {0.0, 1.0, 0.0}};
    EXPECT_FALSE(turns_of(p.data(), p.size(), polygon_kind::closed, 0.5).defined);
    EXPECT_EQ(shell_of({0.0, 3.0, 4.0}), 5);
    EXPECT_EQ(shell_of({0.3, 0.0, 0.0}), 0);
}

}  // namespace
