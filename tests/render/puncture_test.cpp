// Crossings of the half-plane phi = 0: where and which way a line crosses it,
// each crossing once, the other half of the plane left out.

#include "render/field/field_lines.h"
#include "render/field/puncture.h"
#include "render/field/torus_transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(Puncture, ACircleAboutTheAxisCrossesOnceWhereItIs)
{
    // With n = 0 a B line is the circle about the z axis through its seed,
    // running the way B_phi < 0 says (phi falling).
    field_line line;
    line.reserve(points_for_length(100.0));
    const double r = 2.6, theta = 1.1;
    const vec3d seed{r * std::sin(theta) * std::cos(2.0), r * std::sin(theta) * std::sin(2.0), r * std::cos(theta)};
    trace_field_line(field_kind::b, 0, seed, 100.0, trace_options{}, line);
    ASSERT_TRUE(line.closed());
    std::vector<puncture_point> p;
    append_punctures(line.exact.data(), line.size(), polygon_kind::closed, p);
    ASSERT_EQ(p.size(), 1u);
    // The chord's crossing lies inside the circle by at most its sagitta.
    EXPECT_NEAR(p[0].rho, r * std::sin(theta), 1e-3);
    EXPECT_NEAR(p[0].z, r * std::cos(theta), 1e-12);
    EXPECT_EQ(p[0].direction, -1);
}

TEST(Puncture, AClosedJLineCrossesOncePerTurnOnItsTorus)
{
    field_line line;
    line.reserve(points_for_length(400.0) * 3);
    trace_options options;
    options.tolerance = 1e-12;
    for (const closing_torus& t : closing_tori_of_j(2, 1, 3)) {
        trace_field_line(field_kind::j, 2, t.seed, 1.02 * t.length + 1.0, options, line);
        ASSERT_TRUE(line.closed());
        std::vector<puncture_point> p;
        append_punctures(line.exact.data(), line.size(), polygon_kind::closed, p);
        // J's azimuthal part changes sign inside a shell, so a line may cross
        // the half-plane back and forth; counted with their directions, the
        // crossings of a closed line are its turns about the axis.
        int signed_count = 0;
        for (const puncture_point& q : p) {
            // On the straight edge: off the torus by the edge's sagitta.
            EXPECT_NEAR(flux_function({q.rho, 0.0, q.z}), t.psi, 1e-3);
            signed_count += q.direction;
        }
        EXPECT_EQ(signed_count, t.turns_z) << t.turns_z << "/" << t.turns_core;
    }
}

TEST(Puncture, APointOnThePlaneCountsOnceAndTheFarHalfNotAtAll)
{
    const std::vector<vec3d> path = {{1.0, -1.0, 0.0}, {1.0, 0.0, 0.5}, {1.0, 1.0, 1.0}, {-3.0, -1.0, 0.0}};
    std::vector<puncture_point> p;
    append_punctures(path.data(), path.size(), polygon_kind::open, p);
    ASSERT_EQ(p.size(), 1u) << "the third edge crosses the other half, at x = -1";
    EXPECT_EQ(p[0].rho, 1.0);
    EXPECT_EQ(p[0].z, 0.5);
    EXPECT_EQ(p[0].direction, 1);
    // Closed, the last edge back to the first point adds nothing new here.
    p.clear();
    append_punctures(path.data(), path.size(), polygon_kind::closed, p);
    EXPECT_EQ(p.size(), 1u);
}

}  // namespace
