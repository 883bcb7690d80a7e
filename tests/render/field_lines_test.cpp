// Field lines traced through the physical field: they stay on their seed's
// torus, closed lines close, seeds where the field vanishes stop at once,
// lines on the z axis and on whole-radius spheres are drawn, and the error
// shrinks at the method's order. (How the frame draws them: frame_items_test.)

#include "render/field/field_lines.h"
#include "render/field/physical_field.h"
#include "tests/support/reference_field.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

namespace {

// Traces seeds with trace_field_line and judges the field_line it fills: exact and float
// positions, length, step count, closing distance and how each side ended. Few lines have a known
// solution, so most accuracy checks use flux_function, which is constant along a line; psi_drift
// turns its change into an error figure. The fixture's line is one buffer that successive traces
// overwrite, so a length or point needed later is copied out first. The drawing tests add a
// recorder as the GL sink and compare the recorded calls with the arrays of the line just traced.
constexpr double pi = 3.141592653589793;

// Theta is measured from the z axis and phi from the x axis, both in radians. Results carry double
// rounding: (2.5, pi/2, 0) gives z of about 1.5e-16, not zero.
vec3d point_at(double r, double theta, double phi)
{
    return {r * std::sin(theta) * std::cos(phi), r * std::sin(theta) * std::sin(phi), r * std::cos(theta)};
}

// Takes the largest absolute deviation over the stored points, not the difference between the two
// ends, so an error that grows and then cancels still counts. A line with no points gives 0, so a
// small drift says nothing unless the line is known to have points.
double psi_drift(const field_line& line, const vec3d& seed)
{
    const double psi0 = flux_function(seed);
    double worst = 0.0;
    for (const vec3d& p : line.exact) worst = std::max(worst, std::fabs(flux_function(p) - psi0));
    return worst;
}

const char* name(field_kind kind) { return kind == field_kind::b ? "B" : "J"; }

class FieldLines : public ::testing::Test {
protected:
    // 440 is the longest length these tests ask for. Tracing stops at a full buffer instead of
    // growing it, so a smaller reserve could end long lines early with line_end::full.
    void SetUp() override { line.reserve(points_for_length(440.0)); }
    field_line line;
    trace_options options;
};

// ---------------------------------------------------------------------------
// On the torus, along the field

TEST_F(FieldLines, StayOnTheSeedsTorusAlongTheField)
{
    // Radii k + 1/2 at theta = pi/2 would be the circles psi = 1 where J vanishes for n = 0.
    const double radii[] = {0.4, 1.3, 2.45, 3.7, 5.6, 7.2, 100.0 / 11.0};
    const double thetas[] = {0.3, 1.0, 1.5707963, 2.4};
    double worst = 0.0;
    for (field_kind kind : {field_kind::b, field_kind::j}) {
        for (int32_t n : {0, 1, 5, 9}) {
            for (double r : radii) {
                for (double theta : thetas) {
                    // Phi changes with the radius, from 0.28 at r = 0.4 to about 6.4 at r =
                    // 100/11, so the seeds do not share one meridian plane.
                    const vec3d seed = point_at(r, theta, 0.7 * r);
                    trace_field_line(kind, n, seed, 20.0, options, line);
                    SCOPED_TRACE(::testing::Message() << name(kind) << " n " << n << " r " << r << " theta " << theta);
                    // Without this a nearly empty line would pass the drift check and the loop
                    // over neighbouring points with almost nothing tested.
                    ASSERT_GT(line.size(), 10u);
                    const double drift = psi_drift(line, seed);
                    EXPECT_LT(drift, 1e-8);
                    worst = std::max(worst, drift);
                    for (line_end e : {line.forward_end, line.backward_end}) {
                        EXPECT_TRUE(e == line_end::length || e == line_end::closed) << int(e);
                    }
                    // A closed line has the length of its loop, which may be less than the 20
                    // asked for, so only open lines must reach the full length.
                    if (!line.closed()) {
                        EXPECT_NEAR(line.length, 20.0, 1e-9);
                    }
                    // Neighbours are compared across the whole list, so points traced backward
                    // from the seed have to be stored in reverse, farthest upstream first. Writing
                    // i + 1 < size() also keeps an empty line from wrapping the unsigned count.
                    for (size_t i = 0; i + 1 < line.size(); ++i) {
                        const vec3d f = field_at_point(kind, n, line.exact[i]);
                        const vec3d d{line.exact[i + 1].x - line.exact[i].x, line.exact[i + 1].y - line.exact[i].y,
                                      line.exact[i + 1].z - line.exact[i].z};
                        // Each step goes along the field, never against it.
                        ASSERT_GT(f.x * d.x + f.y * d.y + f.z * d.z, 0.0) << "point " << i;
                        // points is a flat x, y, z array, so point 4 occupies entries 12 to 14.
                        // Exact equality holds because each float is the rounded double, with no
                        // arithmetic of its own.
                        ASSERT_EQ(line.points[3 * i], static_cast<float>(line.exact[i].x));
                        ASSERT_EQ(line.points[3 * i + 2], static_cast<float>(line.exact[i].z));
                    }
                }
            }
        }
    }
    RecordProperty("worst_psi_drift", std::to_string(worst));
    std::printf("worst psi drift, length 20: %.3g\n", worst);
}

TEST_F(FieldLines, BoostedLinesStayOnTheirTorus)
{
    for (double r : {0.6, 4.4, 100.0 / 11.0}) {
        for (int32_t n : {1, 9}) {
            const vec3d seed = point_at(r, 1.1, 0.2);
            // Eleven times the length of the previous test under the same drift bound, so error
            // that piles up along the line shows here. Both sides must end by length, which also
            // means that neither met a closure on the way.
            trace_field_line(field_kind::j, n, seed, line_length_for_chain(220), options, line);
            SCOPED_TRACE(::testing::Message() << "J n " << n << " r " << r);
            EXPECT_EQ(line.forward_end, line_end::length);
            EXPECT_EQ(line.backward_end, line_end::length);
            EXPECT_NEAR(line.length, 220.0, 1e-9);
            EXPECT_LT(psi_drift(line, seed), 1e-8);
        }
    }
}

// ---------------------------------------------------------------------------
// Closing. With n = 0 the B lines are the circles about the z axis and the J
// lines the loops of psi = const in the meridian plane.

TEST_F(FieldLines, CirclesOfBCloseAfterOneTurn)
{
    for (double r : {0.3, 2.7, 9.09}) {
        for (double theta : {0.4, 1.2, 2.5}) {
            const vec3d seed = point_at(r, theta, 1.0);
            trace_field_line(field_kind::b, 0, seed, 440.0, options, line);
            SCOPED_TRACE(::testing::Message() << "r " << r << " theta " << theta);
            ASSERT_TRUE(line.closed());
            EXPECT_LT(line.closing_distance, options.close_distance);
            // The circle's radius is r sin(theta). The largest here, r = 9.09 at theta = 1.2, is
            // about 53.2 round, well inside 440. The tight bound means the last step has to land
            // on the seed, not run past it.
            EXPECT_NEAR(line.length, 2.0 * pi * r * std::sin(theta), 1e-8);
            const vec3d& last = line.exact.back();
            EXPECT_LT(std::hypot(last.x - seed.x, last.y - seed.y, last.z - seed.z), options.close_distance);
        }
    }
}

TEST_F(FieldLines, MeridianLoopsOfJCloseWhereverTheyStart)
{
    for (double r : {0.3, 1.5, 5.2}) {
        const vec3d seed = point_at(r, 1.2, 0.0);
        trace_field_line(field_kind::j, 0, seed, 440.0, options, line);
        SCOPED_TRACE(::testing::Message() << "r " << r);
        ASSERT_TRUE(line.closed());
        EXPECT_LT(line.closing_distance, options.close_distance);
        // At phi = 0 the seed's y is exactly zero, and for n = 0 J has no component out of that
        // plane, so any y that appears is numerical error.
        for (const vec3d& p : line.exact) ASSERT_LT(std::fabs(p.y), 1e-12) << "left the meridian plane";
        // The same loop from another of its points has the same length.
        const double loop = line.length;
        // Copied by value, because the next call writes into the same line and replaces exact.
        const vec3d other = line.exact[line.size() / 3];
        trace_field_line(field_kind::j, 0, other, 440.0, options, line);
        ASSERT_TRUE(line.closed());
        EXPECT_NEAR(line.length, loop, 1e-7);
    }
}

TEST_F(FieldLines, LoopLongerThanOneSideClosesWhereTheSidesMeet)
{
    // A B circle of length 2 pi 2.7 sin(1.2) = 15.8, traced for 20 in all:
    // neither side of 10 gets round alone.
    const vec3d seed = point_at(2.7, 1.2, 0.0);
    trace_field_line(field_kind::b, 0, seed, 20.0, options, line);
    // Forward uses up its 10 and ends by length; backward then needs only about 5.8 more to reach
    // forward's end, so it is the side that reports closed. The total is the whole loop, 15.8, not
    // 20.
    EXPECT_EQ(line.forward_end, line_end::length);
    EXPECT_EQ(line.backward_end, line_end::closed);
    EXPECT_NEAR(line.length, 2.0 * pi * 2.7 * std::sin(1.2), 1e-8);
}

TEST_F(FieldLines, EveryBLineClosesAndJLinesDoNot)
{
    // B is a knot: every B line is closed, for every n, and the same loop
    // traced from another of its points has the same length. J lines wind
    // round their torus without closing.
    for (int32_t n : {1, 5, 9}) {
        for (double r : {0.3, 0.8, 1.5, 4.4}) {
            for (double theta : {0.5, 1.1}) {
                const vec3d seed = point_at(r, theta, 0.2);
                SCOPED_TRACE(::testing::Message() << "n " << n << " r " << r << " theta " << theta);
                trace_field_line(field_kind::b, n, seed, 440.0, options, line);
                ASSERT_TRUE(line.closed());
                EXPECT_LT(line.closing_distance, options.close_distance);
                EXPECT_LT(psi_drift(line, seed), 1e-8);
                const double loop = line.length;
                const vec3d other = line.exact[line.size() / 3];
                trace_field_line(field_kind::b, n, other, 440.0, options, line);
                ASSERT_TRUE(line.closed());
                EXPECT_NEAR(line.length, loop, 1e-7);

                // This shows only that the J line does not close within 220 in all, a shorter
                // stretch than the 440 allowed to B.
                trace_field_line(field_kind::j, n, seed, 220.0, options, line);
                EXPECT_FALSE(line.closed());
                EXPECT_NEAR(line.length, 220.0, 1e-9);
            }
        }
    }
}

TEST_F(FieldLines, JStopsWhereItVanishesWithoutNotANumber)
{
    // For n = 0, J is zero on the circle r = 2.5, theta = pi/2 (psi = 1).
    const vec3d seed = point_at(2.5, 1.5707963267948966, 0.0);
    // Rounding puts the seed about 1.5e-16 off the circle, so J there may be tiny instead of
    // exactly zero. Hence the test asks for an early stop and finite points, not for a single
    // point as with the degenerate seeds.
    trace_field_line(field_kind::j, 0, seed, 20.0, options, line);
    EXPECT_LT(line.length, 20.0);
    EXPECT_FALSE(line.closed());
    for (float c : line.points) EXPECT_TRUE(std::isfinite(c));
}

// ---------------------------------------------------------------------------
// Where the field vanishes, and where the tori degenerate but it does not

TEST_F(FieldLines, SeedsWhereTheFieldVanishesStopAtOnce)
{
    const struct {
        const char* what;
        field_kind kind;
        int32_t n;
        vec3d seed;
        double unit;
    } cases[] = {
        {"origin, B", field_kind::b, 9, {0.0, 0.0, 0.0}, 0x1p-53},
        {"origin, J", field_kind::j, 9, {0.0, 0.0, 0.0}, 0x1p-53},
        {"B on r = 1", field_kind::b, 9, point_at(1.0, 1.0, 1.0), 0x1p-53},
        {"B on r = 2", field_kind::b, 1, point_at(2.0, 0.4, 4.0), 0x1p-53},
        {"B on r = 9", field_kind::b, 9, point_at(9.0, 2.2, 0.3), 0x1p-53},
        {"B on r = 9, n = 0", field_kind::b, 0, point_at(9.0, 1.2, 0.3), 0x1p-53},
        {"J on r = 4, n = 0", field_kind::j, 0, point_at(4.0, 1.2, 0.3), 0x1p-53},
        {"B at the pole of r = 3", field_kind::b, 9, {0.0, 0.0, 3.0}, 0x1p-53},
        {"J at the pole of r = 3", field_kind::j, 9, {0.0, 0.0, -3.0}, 0x1p-53},
        {"B on the axis, n = 0", field_kind::b, 0, {0.0, 0.0, 3.3}, 0x1p-53},
        // A grid point on the sphere r = 9 as the frame seeds it: its float
        // copy lies some 3e-7 off the sphere, within its own rounding.
        {"B on r = 9, float seed", field_kind::b, 9, seed_of(spherical_polar(0.6283185f, 0.3141593f, 9.0f)),
         float_seed_unit},
        {"B on r = 9, float seed", field_kind::b, 9, seed_of(spherical_polar(4.0f, 1.2566371f, 9.0f)), float_seed_unit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        trace_options o = options;
        o.seed_unit = c.unit;
        trace_field_line(c.kind, c.n, c.seed, 220.0, o, line);
        EXPECT_EQ(line.size(), 1u);
        EXPECT_EQ(line.steps, 0);
        EXPECT_EQ(line.forward_end, line_end::vanished);
        EXPECT_EQ(line.backward_end, line_end::vanished);
        for (float v : line.points) EXPECT_TRUE(std::isfinite(v));
    }
    const double nan = std::nan("");
    trace_field_line(field_kind::b, 9, {nan, 1.0, 1.0}, 20.0, options, line);
    EXPECT_EQ(line.size(), 0u);
    EXPECT_EQ(line.forward_end, line_end::vanished);
}

// On the z axis both fields point along -z (for n > 0 for B) and vanish at
// the whole radii as sin^2(pi r): a line seeded there runs along the axis,
// through the origin in the innermost shell, to the whole radius on either
// side, and ends there.
TEST_F(FieldLines, LinesSeededOnTheAxisRunAlongItToTheWholeRadii)
{
    const struct {
        double z;
        double low, high;  // the zeros it runs between
    } seeds[] = {{5.714, 5.0, 6.0},         {-5.714, -6.0, -5.0}, {3.3, 3.0, 4.0},
                 {100.0 / 11.0, 9.0, 10.0}, {0.5, -1.0, 1.0},     {-0.01, -1.0, 1.0}};
    for (field_kind kind : {field_kind::b, field_kind::j}) {
        for (int32_t n : {0, 1, 9}) {
            if (kind == field_kind::b && n == 0) continue;  // B is zero on the axis then
            for (const auto& s : seeds) {
                SCOPED_TRACE(::testing::Message() << name(kind) << " n " << n << " z " << s.z);
                const vec3d seed{0.0, 0.0, s.z};
                const test_support::reference_fields ref = test_support::reference_at(n, 0.0, 0.0, s.z);
                const test_support::reference_vector& want = kind == field_kind::b ? ref.b : ref.j;
                const vec3d got = field_at_point(kind, n, seed);
                EXPECT_EQ(got.x, 0.0);
                EXPECT_EQ(got.y, 0.0);
                EXPECT_LE(std::fabs(got.z - want.z), 1e-13 * want.size());
                ASSERT_LT(want.z, 0.0L);

                trace_field_line(kind, n, seed, 20.0, options, line);
                ASSERT_GT(line.size(), 2u);
                EXPECT_EQ(line.backward_end, line_end::vanished);
                EXPECT_EQ(line.forward_end, line_end::vanished);
                for (size_t i = 0; i < line.size(); ++i) {
                    ASSERT_LE(std::hypot(line.exact[i].x, line.exact[i].y), 1e-12) << "point " << i;
                    // Along the field: down the axis.
                    if (i > 0) {
                        ASSERT_LT(line.exact[i].z, line.exact[i - 1].z) << "point " << i;
                    }
                }
                EXPECT_NEAR(line.exact.front().z, s.high, 1e-12);
                EXPECT_NEAR(line.exact.back().z, s.low, 1e-12);
                EXPECT_NEAR(line.length, s.high - s.low, 1e-9);
                EXPECT_EQ(line.magnitude.front(), 0.0);
                EXPECT_EQ(line.magnitude.back(), 0.0);
            }
        }
    }
    // The figures at z = 5.714 for n = 9, from the formulas written apart.
    const test_support::reference_fields at = test_support::reference_at(9, 0.0, 0.0, 5.714);
    EXPECT_NEAR(static_cast<double>(at.b.size()), 0.597, 5e-4);
    EXPECT_NEAR(static_cast<double>(at.j.size()), 1.1e6, 0.01e6);
}

// On a sphere of whole radius B vanishes and J is azimuthal: J's lines are
// circles about z on the sphere.
TEST_F(FieldLines, JLinesOnAWholeRadiusSphereAreCirclesOnIt)
{
    for (double k : {1.0, 4.0, 9.0}) {
        for (double theta : {0.3, 1.0, 2.2}) {
            for (int32_t n : {1, 9}) {
                SCOPED_TRACE(::testing::Message() << "r " << k << " theta " << theta << " n " << n);
                const vec3d seed = point_at(k, theta, 0.4);
                const test_support::reference_fields ref = test_support::reference_at(n, seed.x, seed.y, seed.z);
                const vec3d j = field_at_point(field_kind::j, n, seed);
                EXPECT_LE(std::hypot(j.x - ref.j.x, j.y - ref.j.y, j.z - ref.j.z), 1e-12 * ref.j.size());
                trace_field_line(field_kind::j, n, seed, 20.0, options, line);
                const double circle = 2.0 * pi * k * std::sin(theta);
                if (circle < 20.0) {
                    ASSERT_TRUE(line.closed());
                    EXPECT_NEAR(line.length, circle, 1e-8);
                } else {
                    EXPECT_EQ(line.forward_end, line_end::length);
                    EXPECT_NEAR(line.length, 20.0, 1e-9);
                }
                ASSERT_GT(line.size(), 10u);
                for (const vec3d& p : line.exact) {
                    ASSERT_LE(std::fabs(norm(p) - k), 1e-9);
                    // J is azimuthal all over the sphere, so nothing pulls a point
                    // back to its circle: z keeps what the steps' errors (at most
                    // the error bound each, twice for the estimate's own error) add up to.
                    ASSERT_LE(std::fabs(p.z - seed.z), 2.0 * static_cast<double>(line.steps) * options.tolerance);
                }
            }
        }
    }
    const test_support::reference_fields at =
        test_support::reference_at(9, 9.0 * std::sin(1.0), 0.0, 9.0 * std::cos(1.0));
    EXPECT_NEAR(static_cast<double>(at.j.size()), 7.8e7, 0.05e7);
    EXPECT_LT(static_cast<double>(at.b.size()), 1e-12);
}

TEST_F(FieldLines, NoLengthGivesTheSeedAlone)
{
    // The seed is an ordinary one, so the single point comes from the zero length and not from a
    // degenerate start.
    trace_field_line(field_kind::j, 9, point_at(4.4, 1.0, 0.0), line_length_for_chain(0), options, line);
    EXPECT_EQ(line.size(), 1u);
    EXPECT_EQ(line.length, 0.0);
}

TEST_F(FieldLines, ALineStopsAtItsMostPointsWithoutGrowingPastThem)
{
    field_line small;
    small.max_points = 25;
    trace_field_line(field_kind::b, 9, point_at(4.4, 1.0, 0.0), 220.0, options, small);
    EXPECT_EQ(small.forward_end, line_end::full);
    EXPECT_EQ(small.backward_end, line_end::full);
    EXPECT_EQ(small.size(), 25u);
    EXPECT_LE(small.capacity(), 25u);
}

// Lines as long as a chain length can ask (2^31 - 1 units) grow their
// buffers as they grow, to at most max_line_points, about half of them on
// each side of the seed; nothing is set aside for the length asked for.
TEST_F(FieldLines, BuffersGrowWithTheLineUpToTheMostPoints)
{
    field_line_workspace workspace;
    prepare_workspace(workspace, 2147483647);
    EXPECT_LE(workspace.j.capacity(), prepared_line_points);
    EXPECT_EQ(workspace.j.max_points, max_line_points);

    // This J line never closes: it is cut by its points.
    const vec3d seed = point_at(4.4, 1.0, 0.0);
    trace_field_line(field_kind::j, 9, seed, line_length_for_chain(2147483647), options, workspace.j);
    const field_line& line = workspace.j;
    ASSERT_EQ(line.size(), max_line_points);
    EXPECT_EQ(line.forward_end, line_end::full);
    EXPECT_EQ(line.backward_end, line_end::full);
    EXPECT_LE(line.capacity(), max_line_points);
    EXPECT_LE(line.points.capacity(), 3 * max_line_points);
    EXPECT_EQ(line.points.size(), 3 * max_line_points);
    // The seed lies about halfway along.
    size_t at = line.size();
    for (size_t i = 0; i < line.size(); ++i) {
        if (line.exact[i].x == seed.x && line.exact[i].y == seed.y && line.exact[i].z == seed.z) at = i;
    }
    ASSERT_LT(at, line.size()) << "the seed is not on its line";
    EXPECT_NEAR(static_cast<double>(at), line.size() / 2.0, 2.0);

    // A buffer grown for a short line grows when a longer one comes.
    field_line grown;
    trace_field_line(field_kind::j, 9, seed, 20.0, options, grown);
    const size_t short_line = grown.size();
    trace_field_line(field_kind::j, 9, seed, 2000.0, options, grown);
    EXPECT_GT(grown.size(), 10 * short_line);
    EXPECT_NE(grown.forward_end, line_end::full);
}

// ---------------------------------------------------------------------------
// Convergence. The drift of psi, averaged over a table of seeds: with error
// control each halving of the bound shrinks it by about 2^(4/5) (local error
// per step ~ h^5 for a fifth-order method, steps ~ tol^(-1/5)); with fixed
// steps each halving of the step by about 2^5.

double mean_drift(const trace_options& o, field_line& line)
{
    // Two fields, three values of n and three radii make 18 lines. A single line's worst drift
    // depends on where its steps happen to fall; the mean gives steadier ratios.
    double sum = 0.0;
    int count = 0;
    for (field_kind kind : {field_kind::b, field_kind::j}) {
        for (int32_t n : {1, 5, 9}) {
            for (double r : {1.3, 4.6, 9.09}) {
                const vec3d seed = point_at(r, 1.1, 0.04);
                trace_field_line(kind, n, seed, 40.0, o, line);
                sum += psi_drift(line, seed);
                ++count;
            }
        }
    }
    return sum / count;
}

TEST_F(FieldLines, HalvingTheErrorBoundShrinksTheDriftAtTheMethodsRate)
{
    trace_options o;
    double previous = 0.0;
    // The first pass only sets previous, so four tolerances give three ratios.
    for (double tol : {1e-5, 5e-6, 2.5e-6, 1.25e-6}) {
        o.tolerance = tol;
        const double drift = mean_drift(o, line);
        if (previous > 0.0) {
            const double ratio = previous / drift;
            std::printf("tolerance %.3g: mean psi drift %.3g, shrunk %.2f times\n", tol, drift, ratio);
            // The expected ratio is 2^(4/5), about 1.74. A tolerance that had no effect would give
            // 1 and fail the lower bound.
            EXPECT_GT(ratio, 1.3) << "tolerance " << tol;
            EXPECT_LT(ratio, 2.8) << "tolerance " << tol;
        }
        previous = drift;
    }
}

TEST_F(FieldLines, FixedStepsConvergeAtFifthOrder)
{
    trace_options o;
    double previous = 0.0;
    // At 0.02 a line of length 40 can take about 2000 steps, which the fixture's buffer has to
    // hold; a line cut short would distort the mean.
    for (double h : {0.08, 0.04, 0.02}) {
        o.fixed_step = h;
        const double drift = mean_drift(o, line);
        if (previous > 0.0) {
            // log2 gives the order only because each step is half the one before: a drift 32 times
            // smaller means order 5. The limits 4 and 7 allow factors from 16 to 128.
            const double order = std::log2(previous / drift);
            std::printf("step %.3g: mean psi drift %.3g, observed order %.2f\n", h, drift, order);
            EXPECT_GT(order, 4.0) << "step " << h;
            EXPECT_LT(order, 7.0) << "step " << h;
        }
        previous = drift;
    }
}

// ---------------------------------------------------------------------------
// Parallel tracing gives what serial tracing gives.

TEST_F(FieldLines, ParallelTracingMatchesSerial)
{
    constexpr int seeds = 16;
    // Runs from r = 1, theta = 0.2 at seed 0 to r = 9.25, theta = 2.75 at seed 15.
    auto seed_at = [](int i) { return point_at(1.0 + 0.55 * i, 0.2 + 0.17 * i, 0.3 * i); };
    std::vector<std::vector<vec3d>> serial(seeds);
    for (int i = 0; i < seeds; ++i) {
        trace_field_line(i % 2 ? field_kind::j : field_kind::b, 9, seed_at(i), 20.0, options, line);
        serial[i] = line.exact;
    }
    // Sized before the threads start, so each thread assigns only to its own elements and no lock
    // is needed. Growing the outer vector inside the threads would be a data race.
    std::vector<std::vector<vec3d>> parallel(seeds);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop goes on changing it; the rest is captured by
        // reference and must outlive the threads, which the joins below ensure.
        threads.emplace_back([&, t] {
            // Each thread needs its own buffer, since tracing writes into the line it is given.
            field_line own;
            own.reserve(points_for_length(20.0));
            // Thread t takes seeds t, t + 4, t + 8 and t + 12. The stride is even, so threads 0
            // and 2 trace only B and threads 1 and 3 only J.
            for (int i = t; i < seeds; i += 4) {
                trace_field_line(i % 2 ? field_kind::j : field_kind::b, 9, seed_at(i), 20.0, options, own);
                parallel[i] = own.exact;
            }
        });
    }
    for (std::thread& t : threads) t.join();
    for (int i = 0; i < seeds; ++i) {
        ASSERT_EQ(parallel[i].size(), serial[i].size()) << "seed " << i;
        for (size_t k = 0; k < serial[i].size(); ++k) {
            // Compared without tolerance: the same inputs go through the same arithmetic, so any
            // difference would point to state shared between traces.
            ASSERT_EQ(parallel[i][k].x, serial[i][k].x);
            ASSERT_EQ(parallel[i][k].z, serial[i][k].z);
        }
    }
}

}  // namespace
