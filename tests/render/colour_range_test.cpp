// The colour ranges a frame uses: what it draws, without the points where a
// quantity vanishes by symmetry, checked against the tests' own evaluation
// of the field; the user's ends from the color_min= / color_max= words; and
// the legend's decades.

#include "render/colour/frame_colors.h"
#include "render/colour/legend.h"
#include "render/frame/drawn_ranges.h"
#include "render/settings/display_settings.h"
#include "render/settings/sampling_grid.h"
#include "render/settings/settings_args.h"
#include "tests/support/reference_field.h"
#include "tests/support/setting_words.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

class ColourRange : public ::testing::Test {
protected:
    void SetUp() override { reset_display_settings(); }
    void TearDown() override { reset_display_settings(); }
};

bool apply(std::vector<std::string> words, std::string& error)
{
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    return apply_setting_words(static_cast<int>(argv.size()), argv.data(), error);
}

// All shells of rez 11 without chains: the glyphs at the grid points only.
// Their range, from the tests' own field, leaving out the origin (r = 0) for
// all, and for J x B the axis rows (theta = 0 and pi).
TEST_F(ColourRange, GlyphRangesLeaveOutTheSymmetryPoints)
{
    std::string error;
    ASSERT_TRUE(apply({"color_by_magnitude=1", "render_shell=0", "render_jxb=1", "follow_b=0", "follow_j=0"}, error))
        << error;
    const frame_ranges r = frame_ranges_of(read_display_values());
    long double lo[3] = {1e300L, 1e300L, 1e300L}, hi[3] = {0, 0, 0};
    for (int i = 0; i < 11; ++i) {
        const float radius = sampling_grid::shell_radius(11, i);
        if (radius == 0.0f) continue;  // the origin
        for (int j = 0; j < 11; ++j) {
            const float theta = sampling_grid::row_theta(11, j);
            const test_support::reference_magnitudes m = test_support::reference_magnitudes_at(9, radius, theta);
            const long double v[3] = {m.b, m.j, m.jxb};
            for (int q = 0; q < 3; ++q) {
                if (q == 2 && std::fabs(std::sin(static_cast<long double>(theta))) < 1e-6L) continue;  // the axis
                lo[q] = std::min(lo[q], v[q]);
                hi[q] = std::max(hi[q], v[q]);
            }
        }
    }
    const magnitude_range* got[3] = {&r.b, &r.j, &r.jxb};
    for (int q = 0; q < 3; ++q) {
        SCOPED_TRACE(q);
        ASSERT_TRUE(got[q]->valid());
        // mu0 is a float in the model: J's values agree to some 5e-9.
        EXPECT_NEAR(got[q]->min / static_cast<double>(lo[q]), 1.0, 1e-8);
        EXPECT_NEAR(got[q]->max / static_cast<double>(hi[q]), 1.0, 1e-8);
    }
    // Some ten decades for |B|, not the 32 a rounding residue would give.
    EXPECT_LT(std::log10(r.b.max / r.b.min), 12.0);
}

// rez 10, all shells: the spheres r = 1 .. 9 are whole. |B| vanishes there
// (a residue of sin^2(pi r)), |J| does not with n != 0.
TEST_F(ColourRange, WholeRadiiAreLeftOutOfBButNotOfJ)
{
    std::string error;
    ASSERT_TRUE(apply({"color_by_magnitude=1", "render_shell=0", "rez=10", "follow_b=0", "follow_j=0"}, error));
    const frame_ranges r = frame_ranges_of(read_display_values());
    const test_support::reference_magnitudes at_whole =
        test_support::reference_magnitudes_at(9, 5.0L, static_cast<long double>(sampling_grid::row_theta(10, 3)));
    EXPECT_LT(static_cast<double>(at_whole.b), 1e-12) << "the field vanishes at whole radii";
    EXPECT_GT(r.b.min, 1e-6) << "and that is left out of |B|'s range";
    EXPECT_TRUE(r.j.valid());
    EXPECT_LE(r.j.min, static_cast<double>(at_whole.j) * (1 + 1e-9)) << "|J| there is drawn and counted";
}

TEST_F(ColourRange, UserEndsReplaceTheEndsFound)
{
    std::string error;
    ASSERT_TRUE(apply({"color_by_magnitude=1"}, error));
    const frame_ranges found = frame_ranges_of(read_display_values());
    ASSERT_TRUE(apply({"color_min=0.5", "color_max=20"}, error)) << error;
    const frame_ranges set = frame_ranges_of(read_display_values());
    EXPECT_EQ(set.b.min, 0.5);
    EXPECT_EQ(set.b.max, 20.0);
    EXPECT_EQ(set.j.min, 0.5) << "one pair of ends for every quantity";
    legend_layout legends[3];
    const display_values v = read_display_values();
    ASSERT_EQ(frame_legends(v, set, legends), 2);
    EXPECT_STREQ(legends[0].low_label, "<=5.00e-1");
    EXPECT_STREQ(legends[0].high_label, ">=2.00e1");
    // One end set: the other is found; an end found beyond it follows it.
    ASSERT_TRUE(apply({"color_min=0", "color_max=1e-9"}, error)) << error;
    const frame_ranges one = frame_ranges_of(read_display_values());
    EXPECT_EQ(one.b.max, 1e-9);
    EXPECT_EQ(one.b.min, 1e-9) << "the low end found (" << found.b.min << ") lies above the set high end";
}

TEST_F(ColourRange, RangeWordsTakePositiveNumbersOnly)
{
    struct item {
        std::vector<std::string> words;
        bool good;
        const char* named;  // the word the error names
    };
    const item table[] = {
        {{"color_min=1e-3"}, true, ""},
        {{"color_max=250.5"}, true, ""},
        {{"color_min=0"}, true, ""},
        {{"color_min=-1"}, false, "color_min=-1"},
        {{"color_min=nan"}, false, "color_min=nan"},
        {{"color_max=inf"}, false, "color_max=inf"},
        {{"color_max=1e999"}, false, "color_max=1e999"},
        {{"color_max=0x10"}, false, "color_max=0x10"},
        {{"color_min="}, false, "color_min="},
        {{"color_min=2", "color_max=1"}, false, "color_max=1"},
        {{"color_min=2", "color_max=2"}, false, "color_max=2"},
        {{"rez=5", "color_min=abc"}, false, "color_min=abc"},
    };
    for (const item& i : table) {
        reset_display_settings();
        std::string error;
        const bool ok = apply(i.words, error);
        EXPECT_EQ(ok, i.good) << i.words.back() << ": " << error;
        if (!i.good) {
            EXPECT_NE(error.find(i.named), std::string::npos) << error;
            EXPECT_EQ(read_display_values(), display_values{}) << "a bad word changes nothing";
        }
    }
}

// Decade ticks at every power of ten within the range, thinned beyond 64.
TEST(LegendTicks, AtEveryDecadeWithinTheRange)
{
    const legend_layout l = make_legend(field_quantity::b, {3.06e-2, 2.94});
    ASSERT_EQ(l.tick_count, 2);
    EXPECT_EQ(l.ticks[0].exponent, -1);
    EXPECT_EQ(l.ticks[1].exponent, 0);
    EXPECT_NEAR(l.ticks[0].position, (-1 - std::log10(3.06e-2)) / std::log10(2.94 / 3.06e-2), 1e-12);
    EXPECT_STREQ(l.units, "T*");
    EXPECT_EQ(make_legend(field_quantity::j, {2.0, 9.0}).tick_count, 0) << "no decade inside";
    const legend_layout wide = make_legend(field_quantity::jxb, {1e-200, 1e200});
    EXPECT_LE(wide.tick_count, legend_layout::max_ticks);
    EXPECT_EQ(wide.ticks[1].exponent - wide.ticks[0].exponent, 10);
    EXPECT_EQ(wide.ticks[0].exponent, -200);
}

}  // namespace
