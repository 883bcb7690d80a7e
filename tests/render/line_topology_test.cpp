// A set of lines read together: closed B lines on several tori of two shells
// and the J lines of closing tori, their linking matrix (whole numbers; n for
// two B lines of one shell, 0 across shells, unchanged when the tracer's
// error bound is halved), and each shell's helicity against the flux and
// linking its B lines show. The same report on a pool of threads as on one.

#include "render/field/torus_transform.h"
#include "render/topology/line_topology.h"
#include "tests/render/knot_curves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

vec3d point_at(double r, double theta, double phi)
{
    return {r * std::sin(theta) * std::cos(phi), r * std::sin(theta) * std::sin(phi), r * std::cos(theta)};
}

// B seeds on three tori of shell 1 (two lines on one of them) and two of
// shell 3, long enough to close; the J lines of two closing tori of shell 1.
std::vector<line_request> mixed_requests(int32_t n)
{
    std::vector<line_request> out;
    for (const vec3d& p : {point_at(1.5, 1.2, 0.0), point_at(1.7, 1.0, 1.0), point_at(1.7, 1.0, 2.5),
                           point_at(1.2, 1.5, -1.0), point_at(3.4, 0.9, 0.3), point_at(3.6, 1.3, 2.0)}) {
        out.push_back({{field_kind::b, p, 80.0}, seed_source::user});
    }
    const std::vector<closing_torus> tori = closing_tori_of_j(n, 1, 2);
    for (size_t i = 0; i < tori.size() && i < 2; ++i) {
        out.push_back({{field_kind::j, tori[i].seed, 1.02 * tori[i].length + 1.0},
                       seed_source::closing,
                       closing_tolerance_scale});
    }
    return out;
}

const line_reading& line_of(const topology_report& r, int64_t id) { return r.lines[static_cast<size_t>(id - 1)]; }

TEST(LineTopology, LinkingMatrixOfBAndJLines)
{
    for (int32_t n : {1, 3}) {
        SCOPED_TRACE(::testing::Message() << "n " << n);
        const topology_report r = read_topology(n, mixed_requests(n), trace_options{}, nullptr);
        ASSERT_EQ(r.lines.size(), 8u);
        for (const line_reading& l : r.lines) {
            ASSERT_TRUE(l.closed) << "line " << l.id;
            EXPECT_NEAR(l.turns.turns_z, std::round(l.turns.turns_z), 1e-6);
            EXPECT_NEAR(l.turns.turns_core, std::round(l.turns.turns_core), 1e-6);
            if (l.kind == field_kind::b) {
                // B lines close after one turn about the axis, n about the core.
                EXPECT_NEAR(l.turns.turns_z, -1.0, 1e-6);
                EXPECT_NEAR(l.turns.turns_core, n, 1e-6);
            }
        }
        ASSERT_EQ(r.links.size(), 28u);
        for (const line_link& link : r.links) {
            const line_reading& a = line_of(r, link.a);
            const line_reading& b = line_of(r, link.b);
            SCOPED_TRACE(::testing::Message() << "lines " << link.a << " and " << link.b);
            EXPECT_NEAR(link.number, std::round(link.number), 1e-6);
            if (a.shell != b.shell) {
                EXPECT_NEAR(link.number, 0.0, 1e-6);
            } else {
                // On nested tori: the inner line's turns about the axis times
                // the outer's about the core, negated (knot_curves' torus knots).
                const line_reading& inner = a.psi > b.psi ? a : b;
                const line_reading& outer = a.psi > b.psi ? b : a;
                const double want = -std::round(inner.turns.turns_z) * std::round(outer.turns.turns_core);
                EXPECT_NEAR(link.number, want, 1e-6);
            }
        }
    }
}

TEST(LineTopology, LinkingAgreesWithTheCrossingsOfTheTracedLines)
{
    // The independent formula on the traced polygons themselves.
    const topology_report r = read_topology(2, mixed_requests(2), trace_options{}, nullptr);
    for (const line_link& link : r.links) {
        const line_reading& a = line_of(r, link.a);
        const line_reading& b = line_of(r, link.b);
        const int crossings = knot_curves::crossing_linking(a.points, b.points, {0.31, 0.52, 0.79});
        EXPECT_EQ(std::lround(link.number), crossings) << "lines " << link.a << " and " << link.b;
    }
}

TEST(LineTopology, LinkingUnchangedWhenTheErrorBoundIsHalved)
{
    const std::vector<line_request> requests = mixed_requests(2);
    trace_options options;
    const topology_report coarse = read_topology(2, requests, options, nullptr);
    options.tolerance *= 0.5;
    const topology_report fine = read_topology(2, requests, options, nullptr);
    ASSERT_EQ(coarse.links.size(), fine.links.size());
    for (size_t i = 0; i < coarse.links.size(); ++i) {
        EXPECT_NE(coarse.lines[0].points.size(), fine.lines[0].points.size()) << "the lines were not traced anew";
        EXPECT_NEAR(coarse.links[i].number, std::round(coarse.links[i].number), 1e-6);
        EXPECT_EQ(std::round(coarse.links[i].number), std::round(fine.links[i].number));
        EXPECT_NEAR(fine.links[i].number, std::round(fine.links[i].number), 1e-6);
    }
}

TEST(LineTopology, HelicityAgreesWithFluxTimesLinking)
{
    for (int32_t n : {1, 2, 5}) {
        const topology_report r = read_topology(n, mixed_requests(n), trace_options{}, nullptr);
        ASSERT_EQ(r.shells.size(), 2u);
        for (const shell_reading& s : r.shells) {
            SCOPED_TRACE(::testing::Message() << "n " << n << " shell " << s.helicity.shell);
            ASSERT_TRUE(s.linking_agrees);
            EXPECT_EQ(s.b_linking, n);
            EXPECT_NEAR(s.from_linking, s.helicity.value, 1e-9 * std::fabs(s.helicity.value));
            EXPECT_LT(s.helicity.error, 1e-11 * std::fabs(s.helicity.value));
        }
        EXPECT_EQ(r.shells[0].closed_b_lines, 4);
        EXPECT_EQ(r.shells[1].closed_b_lines, 2);
    }
}

TEST(LineTopology, OpenLinesAreReadButNotLinked)
{
    std::vector<line_request> requests = mixed_requests(9);
    requests.resize(3);
    requests.push_back({{field_kind::j, point_at(1.6, 1.1, 0.0), 20.0}, seed_source::grid});
    requests.push_back({{field_kind::b, {0.0, 0.0, 2.0}, 20.0}, seed_source::grid});  // on the axis
    const topology_report r = read_topology(9, requests, trace_options{}, nullptr);
    EXPECT_FALSE(r.lines[3].closed);
    EXPECT_NEAR(r.lines[3].length, 20.0, 1e-9);
    EXPECT_FALSE(r.lines[4].closed);
    EXPECT_EQ(r.lines[4].length, 0.0);
    EXPECT_EQ(r.links.size(), 3u) << "the three closed lines, pairwise";
    for (const line_link& l : r.links) EXPECT_LE(l.b, 3);
}

TEST(LineTopology, LinesThatMeetAreNotLinked)
{
    // n = 0: the B circle through a seed and through the same seed turned
    // about the axis is one line; a B and a J line from one seed cross; a B
    // circle 1e-3 beside another (more than one line's 1e-5, less than the
    // sagitta of its long chords) is nearer than their polygons follow them.
    const vec3d p = point_at(2.4, 1.1, 0.3), turned = point_at(2.4, 1.1, 2.0), beside = point_at(2.4 + 1e-3, 1.1, 1.0);
    const vec3d far = point_at(2.8, 0.9, 0.0);
    std::vector<line_request> requests;
    for (const vec3d& s : {p, turned, beside, far}) requests.push_back({{field_kind::b, s, 100.0}, seed_source::user});
    requests.push_back({{field_kind::j, p, 100.0}, seed_source::user});
    const topology_report r = read_topology(0, requests, trace_options{}, nullptr);
    for (const line_reading& l : r.lines) ASSERT_TRUE(l.closed) << l.id;
    auto relation = [&r](int64_t a, int64_t b) {
        for (const line_link& k : r.links) {
            if (k.a == a && k.b == b) return k.relation;
        }
        ADD_FAILURE() << "no pair " << a << ", " << b;
        return pair_relation::apart;
    };
    EXPECT_EQ(relation(1, 2), pair_relation::same_line);
    EXPECT_EQ(relation(1, 3), pair_relation::too_close);
    EXPECT_EQ(relation(1, 5), pair_relation::crossing);
    EXPECT_EQ(relation(1, 4), pair_relation::apart);
    EXPECT_EQ(relation(4, 5), pair_relation::apart);
    for (const line_link& k : r.links) {
        EXPECT_EQ(std::isnan(k.number), k.relation != pair_relation::apart) << k.a << ", " << k.b;
    }
    // The circle at r = 2.8 runs outside the J loop of the torus at r = 2.4
    // (psi smaller), so they do not link; the B circles link nothing.
    EXPECT_LT(r.lines[3].psi, r.lines[4].psi);
    for (const line_link& k : r.links) {
        if (k.relation == pair_relation::apart) {
            EXPECT_NEAR(k.number, 0.0, 1e-9);
        }
    }
}

TEST(LineTopology, PoolGivesTheSameReport)
{
    const std::vector<line_request> requests = mixed_requests(3);
    const topology_report one = read_topology(3, requests, trace_options{}, nullptr);
    worker_pool pool(4);
    const topology_report many = read_topology(3, requests, trace_options{}, &pool);
    ASSERT_EQ(one.lines.size(), many.lines.size());
    for (size_t i = 0; i < one.lines.size(); ++i) {
        EXPECT_EQ(one.lines[i].points.size(), many.lines[i].points.size());
        EXPECT_EQ(one.lines[i].turns.turns_z, many.lines[i].turns.turns_z);
        EXPECT_EQ(one.lines[i].length, many.lines[i].length);
    }
    ASSERT_EQ(one.links.size(), many.links.size());
    for (size_t i = 0; i < one.links.size(); ++i) EXPECT_EQ(one.links[i].number, many.links[i].number);
}

}  // namespace
