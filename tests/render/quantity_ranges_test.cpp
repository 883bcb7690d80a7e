// Every quantity of the glyph kinds' list (GL_SP_QUANTITIES) reaches the
// colours through members of its own: its magnitude at a grid point is the
// tests' own evaluation of that quantity, and its range is a range apart from
// the others' (empty at first, given the user's ends, widened alone). The
// cases are made from the list itself, so a quantity added there without its
// magnitude, or falling back on another's member, fails here.

#include "geometry/glyph_kinds.h"
#include "render/colour/frame_ranges.h"
#include "render/settings/sampling_grid.h"
#include "tests/support/reference_field.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

struct quantity_case {
    field_quantity quantity;
    const char* name;
};

const std::vector<quantity_case>& listed_quantities()
{
    static const std::vector<quantity_case> cases = {
#define GL_SP_QUANTITY_CASE(name, ...) {field_quantity::name, #name},
        GL_SP_QUANTITIES(GL_SP_QUANTITY_CASE)
#undef GL_SP_QUANTITY_CASE
    };
    return cases;
}

// The tests' own evaluation of each quantity, by its name in the list.
struct reference_entry {
    const char* name;
    long double (*of)(const test_support::reference_magnitudes& m);
};
const reference_entry references[] = {
    {"b", [](const test_support::reference_magnitudes& m) { return m.b; }},
    {"j", [](const test_support::reference_magnitudes& m) { return m.j; }},
    {"jxb", [](const test_support::reference_magnitudes& m) { return m.jxb; }},
};

const reference_entry* reference_for(const char* name)
{
    for (const reference_entry& r : references) {
        if (std::strcmp(r.name, name) == 0) return &r;
    }
    return nullptr;
}

bool same_range(const magnitude_range& a, const magnitude_range& b) { return a.min == b.min && a.max == b.max; }

// Grid points away from the symmetry points (no whole radius, off the axis),
// for several n: every quantity is nonzero there and of its own size.
struct point_case {
    int32_t n;
    int32_t rez;
    int64_t shell;
    int32_t row;
};
const point_case points[] = {
    {9, 11, 10, 3}, {9, 11, 7, 5}, {1, 7, 6, 2}, {3, 13, 4, 9}, {100, 11, 10, 1}, {2, 7, 3, 4},
};

TEST(QuantityRanges, EachListedQuantitysMagnitudeIsItsOwnEvaluation)
{
    for (const quantity_case& q : listed_quantities()) {
        SCOPED_TRACE(q.name);
        const reference_entry* reference = reference_for(q.name);
        ASSERT_NE(reference, nullptr) << "the quantity '" << q.name
                                      << "' of the list has no evaluation of its own in this test";
        for (const point_case& p : points) {
            const float r = sampling_grid::shell_radius(p.rez, p.shell);
            const float theta = sampling_grid::row_theta(p.rez, p.row);
            SCOPED_TRACE(testing::Message() << "n " << p.n << ", r " << r << ", theta " << theta);
            const point_magnitudes m = magnitudes_at(p.n, r, theta);
            const long double expected = reference->of(test_support::reference_magnitudes_at(p.n, r, theta));
            ASSERT_GT(expected, 0.0L);
            EXPECT_FALSE(left_out_of(m.left_out, q.quantity)) << "no symmetry point, yet left out";
            EXPECT_NEAR(static_cast<long double>(magnitude_of(m, q.quantity)) / expected, 1.0L, 1e-9L);
        }
    }
}

TEST(QuantityRanges, EachListedQuantityHasARangeApartFromTheOthers)
{
    const frame_ranges empty = empty_ranges();
    for (const quantity_case& q : listed_quantities()) {
        SCOPED_TRACE(q.name);
        EXPECT_FALSE(range_of(empty, q.quantity).valid()) << "a range before anything widened it";

        // Widening this quantity's range leaves every other one as it was,
        // and the range read back is the one widened.
        frame_ranges ranges = empty_ranges();
        widen_range(range_of(ranges, q.quantity), 2.5);
        widen_range(range_of(ranges, q.quantity), 0.25);
        const frame_ranges& read = ranges;
        EXPECT_EQ(range_of(read, q.quantity).min, 0.25);
        EXPECT_EQ(range_of(read, q.quantity).max, 2.5);
        for (const quantity_case& other : listed_quantities()) {
            if (other.quantity == q.quantity) continue;
            EXPECT_TRUE(same_range(range_of(read, other.quantity), range_of(empty, other.quantity)))
                << "widening " << q.name << " changed " << other.name;
        }

        // The user's two ends reach this quantity's range too.
        const frame_ranges user = with_user_ends(empty, 0.5, 8.0);
        EXPECT_EQ(range_of(user, q.quantity).min, 0.5);
        EXPECT_EQ(range_of(user, q.quantity).max, 8.0);
    }
}

TEST(QuantityRanges, TheGridsRangeOfEachListedQuantityHoldsItsMagnitudes)
{
    // All shells of rez 7 with n 3: every row of every shell whose radius is
    // not whole, off the axis rows, lies within each quantity's range.
    const frame_grid grid{7, false, 0, false, 3};
    const frame_ranges ranges = grid_ranges_of(grid);
    for (const quantity_case& q : listed_quantities()) {
        SCOPED_TRACE(q.name);
        const reference_entry* reference = reference_for(q.name);
        ASSERT_NE(reference, nullptr) << q.name;
        const magnitude_range& range = range_of(ranges, q.quantity);
        ASSERT_TRUE(range.valid());
        for (int64_t shell = 1; shell < grid.rez; ++shell) {
            const float r = sampling_grid::shell_radius(grid.rez, shell);
            for (int32_t row = 1; row < grid.rez; ++row) {
                const float theta = sampling_grid::row_theta(grid.rez, row);
                const double value =
                    static_cast<double>(reference->of(test_support::reference_magnitudes_at(grid.n, r, theta)));
                EXPECT_GE(value, range.min * (1 - 1e-9)) << "shell " << shell << ", row " << row;
                EXPECT_LE(value, range.max * (1 + 1e-9)) << "shell " << shell << ", row " << row;
            }
        }
    }
}

}  // namespace
