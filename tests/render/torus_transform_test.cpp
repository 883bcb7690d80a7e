// The turns of a field's lines per circuit of a torus, from the field, against
// traced lines: B's are -1/n on every torus; J's are the turn a traced J line
// makes between two returns to the plane z = 0 outside the core; and on the
// tori found for J's lines to close, traced J lines close after the turns
// found, the closing point within the tracer's closing distance.

#include "render/field/field_lines.h"
#include "render/field/torus_transform.h"
#include "render/field/winding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double two_pi = 6.283185307179586;

TEST(TorusTransform, BTurnsMinusOneOverNPerCircuitEverywhere)
{
    for (int32_t n : {1, 2, 5, 9, -3}) {
        for (int64_t shell : {0, 1, 5, 9}) {
            for (double psi : {0.02, 0.3, 0.7, 0.97}) {
                const torus_circuit c = circuit_of_torus(field_kind::b, n, shell, psi);
                ASSERT_TRUE(c.defined);
                EXPECT_EQ(std::abs(c.turns_core), 1);
                // With turns_core being 1 or -1, the product gives the turns per positive circuit
                // whichever way the line runs round the core. For n = 9 it is -1/9, and for n = -3
                // it is +1/3.
                EXPECT_NEAR(c.turns_z * c.turns_core, -1.0 / n, 1e-11)
                    << "n " << n << " shell " << shell << " psi " << psi;
                EXPECT_LT(c.error, 1e-11);
            }
        }
    }
    // The ends of the psi range, 0 and 1, have no circuit and must be reported as undefined.
    EXPECT_FALSE(circuit_of_torus(field_kind::b, 3, 1, 0.0).defined);
    EXPECT_FALSE(circuit_of_torus(field_kind::b, 3, 1, 1.0).defined);
}

// The turns about the axis between successive returns of a traced line to
// the half-plane z = 0, rho > k + 1/2 (each edge's crossing interpolated).
std::vector<double> returns(const field_line& line, double core)
{
    // The first crossing only sets the starting angle, so m crossings give m - 1 entries, and
    // fewer than two give an empty result.
    std::vector<double> turns;
    double phi = 0.0, at_last = 0.0;
    bool seen = false;
    for (size_t i = 1; i < line.size(); ++i) {
        const vec3d& a = line.exact[i - 1];
        const vec3d& b = line.exact[i];
        // The remainder brings the difference into half a turn either way, so crossing the cut of
        // atan2 does no harm: from 3.1 to -3.1 the raw -6.2 becomes about +0.083. This needs edges
        // that turn less than half a turn.
        const double step = std::remainder(std::atan2(b.y, b.x) - std::atan2(a.y, a.x), two_pi);
        // A point exactly on the plane counts as the upper side, so it can't be counted twice, and
        // the differing signs keep the divisor below from being zero.
        if ((a.z < 0.0) != (b.z < 0.0)) {
            const double t = a.z / (a.z - b.z);
            // A loop round the core meets the plane both inside and outside the core radius; only
            // the outer crossings are kept, so that successive ones are a whole circuit apart.
            if (std::hypot(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)) > core) {
                const double crossing = phi + t * step;
                if (seen) turns.push_back((crossing - at_last) / two_pi);
                at_last = crossing;
                seen = true;
            }
        }
        // Advanced only after the crossing test, which needs phi to be the angle at the edge's
        // start.
        phi += step;
    }
    return turns;
}

TEST(TorusTransform, JTurnsAsATracedLineReturns)
{
    field_line line;
    line.reserve(points_for_length(900.0) * 3);
    trace_options options;
    options.tolerance = 1e-12;
    struct torus {
        int32_t n;
        int64_t shell;
        double psi;
    };
    for (const torus& t :
         {torus{1, 0, 0.6}, torus{9, 1, 0.3}, torus{2, 4, 0.85}, torus{9, 9, 0.5}, torus{5, 2, 0.08}}) {
        SCOPED_TRACE(::testing::Message() << "n " << t.n << " shell " << t.shell << " psi " << t.psi);
        const torus_circuit c = circuit_of_torus(field_kind::j, t.n, t.shell, t.psi);
        ASSERT_TRUE(c.defined);
        trace_field_line(field_kind::j, t.n, torus_seed(t.shell, t.psi), 8.0 * c.length, options, line);
        const std::vector<double> seen = returns(line, core_radius_of_shell(t.shell));
        // Without this, a line with too few returns would pass the loop below with little or
        // nothing compared.
        ASSERT_GE(seen.size(), 5u);
        for (double turn : seen) EXPECT_NEAR(turn, c.turns_z, 1e-7);
    }
}

TEST(TorusTransform, JLinesCloseOnTheToriFound)
{
    field_line line;
    line.reserve(points_for_length(700.0) * 3);
    trace_options options;
    options.tolerance = 1e-12;
    struct shell_case {
        int32_t n;
        int64_t shell;
        int most;
    };
    for (const shell_case& s : {shell_case{1, 1, 3}, shell_case{9, 9, 2}, shell_case{2, 0, 3}, shell_case{0, 3, 1}}) {
        const std::vector<closing_torus> tori = closing_tori_of_j(s.n, s.shell, s.most);
        ASSERT_FALSE(tori.empty());
        // Starts at the top of the psi range; the strict comparison below then also rules out the
        // same torus being listed twice.
        double last_psi = 1.0;
        for (const closing_torus& t : tori) {
            SCOPED_TRACE(::testing::Message() << "n " << s.n << " shell " << s.shell << " psi " << t.psi << " turns "
                                              << t.turns_z << "/" << t.turns_core);
            EXPECT_LT(t.psi, last_psi) << "tori from the core outwards";
            last_psi = t.psi;
            EXPECT_LE(std::abs(t.turns_z), s.most);
            EXPECT_LE(std::abs(t.turns_core), s.most);
            EXPECT_GE(std::abs(t.turns_core), 1);
            EXPECT_EQ(shell_of(t.seed), s.shell);
            EXPECT_NEAR(flux_function(t.seed), t.psi, 1e-14);
            const torus_circuit c = circuit_of_torus(field_kind::j, s.n, s.shell, t.psi);
            // Both sides are turns about the axis per circuit of the core: a line closing after 1
            // turn and 2 circuits must lie where the circuit gives 1/2.
            EXPECT_NEAR(c.turns_z * c.turns_core, static_cast<double>(t.turns_z) / t.turns_core, 1e-12);

            // The extra 2 percent and 1 unit let the trace run past the expected closing point: a
            // length of 100 is traced for up to 103.
            trace_field_line(field_kind::j, s.n, t.seed, 1.02 * t.length + 1.0, options, line);
            ASSERT_TRUE(line.closed());
            EXPECT_NEAR(line.length, t.length, 1e-6 * t.length);
            // Counts the turns from the traced points themselves, as a check on the whole numbers
            // found without relying on them.
            const line_turns turns =
                turns_of(line.exact.data(), line.size(), polygon_kind::closed, core_radius_of_shell(s.shell));
            EXPECT_NEAR(turns.turns_z, t.turns_z, 1e-6);
            EXPECT_NEAR(turns.turns_core, t.turns_core, 1e-6);
        }
    }
}

TEST(TorusTransform, WithNZeroEveryJLineIsAMeridianLoop)
{
    const std::vector<closing_torus> tori = closing_tori_of_j(0, 2, 10);
    // Up to 10 turns are allowed, yet only single circuits are expected: with no turns about the
    // axis, two circuits would merely run the same loop twice.
    ASSERT_EQ(tori.size(), 3u);
    for (const closing_torus& t : tori) {
        EXPECT_EQ(t.turns_z, 0);
        EXPECT_EQ(std::abs(t.turns_core), 1);
    }
}

}  // namespace
