// The frame with traced field lines and magnitude colours: the arrays of the
// parallel recompute against the same frame appended glyph by glyph, and both
// against the calls the frame makes in immediate mode; the colours ordered by
// magnitude with the legends' ranges those of the frame; the kept frame
// recomputing when either switch changes.

#include "tests/support/frame_checks.h"
#include "tests/support/setting_words.h"
#include "geometry/glyph_colors.h"
#include "glrecord/glrecord.h"
#include "render/settings/display_settings.h"
#include "render/frame/frame.h"
#include "render/frame/frame_arrays.h"
#include "render/kept/frame_cache.h"
#include "render/colour/frame_colors.h"
#include "render/frame/drawn_ranges.h"
#include "tests/support/reference_field.h"
#include "render/kept/frame_compute.h"
#include "render/settings/frame_control.h"
#include "render/field/physical_field.h"
#include "render/settings/settings_args.h"
#include "render/kept/worker_pool.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using test_support::no_budget;
using test_support::same_frame;
using test_support::small_pool;
using test_support::use_words;

enum class lines_drawn { some, none };

struct traced_case {
    const char* what;
    std::vector<std::string> words;
    lines_drawn lines = lines_drawn::some;
};
void PrintTo(const traced_case& c, std::ostream* os) { *os << c.what; }

class TracedFrame : public ::testing::TestWithParam<traced_case> {
protected:
    void SetUp() override { use_words(GetParam().words); }
    void TearDown() override { reset_display_settings(); }
};

}  // namespace

TEST_P(TracedFrame, ParallelRecomputeEqualsTheSequentialFrame)
{
    frame_arrays sequential;
    ASSERT_TRUE(record_frame_arrays(sequential));
    const display_values values = read_display_values();
    // The reused arrays first hold a larger frame with lines.
    test_support::expect_every_recompute_equals(sequential, values,
                                                {"rez=6", "render_shell=0", "field_lines=1", "follow_boost=1"});
    if (GetParam().lines == lines_drawn::some) {
        EXPECT_GT(sequential.strip_points, 0) << "no line traced: the case shows nothing";
    } else {
        EXPECT_EQ(sequential.strip_points, 0);
        EXPECT_TRUE(sequential.spans.empty());
    }
}

// The arrays hold what the frame hands the GL in immediate mode: every vertex,
// with the colour current at it, and one span per GL_LINE_STRIP block.
TEST_P(TracedFrame, ArraysHoldTheImmediateModeCalls)
{
    frame_arrays arrays;
    EXPECT_TRUE(test_support::arrays_hold_the_drawn_frame(arrays));
}

INSTANTIATE_TEST_SUITE_P(
    Settings, TracedFrame,
    ::testing::Values(
        traced_case{"lines", {"field_lines=1"}},
        traced_case{"lines_boost", {"field_lines=1", "follow_boost=1", "rez=5", "shell_distance=1"}},
        traced_case{"lines_and_colours", {"field_lines=1", "color_by_magnitude=1", "render_jxb=1", "n=4"}},
        // Radius 0 and whole radii: seeds without a line, glyphs not finite.
        traced_case{"lines_all_shells", {"field_lines=1", "color_by_magnitude=1", "render_shell=0", "rez=4"}},
        traced_case{"lines_half_even", {"field_lines=1", "render_half=1", "rez=6", "render_basis=1"}},
        // The one grid point at radius 0; no grid point at all.
        traced_case{"lines_rez_1", {"field_lines=1", "rez=1"}, lines_drawn::none},
        traced_case{"lines_rez_0", {"field_lines=1", "rez=0"}, lines_drawn::none},
        traced_case{"only_b_line", {"field_lines=1", "follow_j=0", "render_axes=0"}},
        // No length: the seed alone, which draws nothing.
        traced_case{"lines_follow_0", {"field_lines=1", "follow=0"}, lines_drawn::none},
        traced_case{"lines_negative_follow", {"field_lines=1", "follow=-7"}, lines_drawn::none},
        traced_case{"colours_chains", {"color_by_magnitude=1", "render_basis=1", "render_jxb=1"}, lines_drawn::none},
        traced_case{"colours_all_shells",
                    {"color_by_magnitude=1", "render_shell=0", "rez=5", "normalize=0"},
                    lines_drawn::none}),
    [](const ::testing::TestParamInfo<traced_case>& info) { return std::string(info.param.what); });

// ---------------------------------------------------------------------------
// Colours by magnitude

namespace {

struct coloured_glyph {
    double magnitude;  // of the physical field at the glyph's origin
    const float* color;
};

}  // namespace

// Over several shells, the B, J and J x B glyphs: the larger the field at the
// glyph, the further along the map its colour (viridis' green rises along the
// whole map); the smallest and largest take the map's ends; the kind's alpha
// stays; and each legend's range is the range of its glyphs.
TEST(MagnitudeColours, LargerFieldsLieFurtherAlongAndTheLegendsSpanTheFrame)
{
    // No shell at a whole radius, where the field at the glyph's rounded
    // origin would not tell its size at the grid point.
    use_words({"color_by_magnitude=1", "render_shell=0", "rez=7", "render_jxb=1", "render_axes=0", "follow_b=0",
               "follow_j=0", "n=5"});
    frame_arrays arrays;
    ASSERT_EQ(compute_frame(read_display_values(), arrays, no_budget, &small_pool()), compute_outcome::done);
    ASSERT_EQ(arrays.glyphs % 3, 0);
    std::vector<coloured_glyph> kinds[3];
    for (int64_t g = 0; g < arrays.glyphs; ++g) {
        const float* o = arrays.vertices.data() + 6 * g;
        const vec3d p{o[0], o[1], o[2]};
        const field_pair f = fields_at_point(5, p);
        const double m[3] = {norm(f.b), norm(f.j), norm(cross(f.j, f.b))};
        const int kind = static_cast<int>(g % 3);  // B, J, J x B at each grid point
        if (!std::isfinite(m[kind]) || !(m[kind] > 0.0)) continue;
        const float* c = arrays.colors.data() + 8 * g;
        ASSERT_EQ(std::memcmp(c, c + 4, 4 * sizeof(float)), 0) << "both ends of a glyph in one colour";
        ASSERT_EQ(c[3], magnitude_alpha) << "magnitude colours are opaque";
        kinds[kind].push_back({m[kind], c});
    }

    legend_layout legends[3];
    ASSERT_EQ(frame_legends(read_display_values(), frame_ranges_of(read_display_values()), legends), 3);
    const char* titles[3] = {"|B|", "|J|", "|JxB|"};
    float first[4], last[4];
    map_color_at(0.0, 1.0f, first);
    map_color_at(1.0, 1.0f, last);
    for (int kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(titles[kind]);
        std::vector<coloured_glyph>& glyphs = kinds[kind];
        ASSERT_GT(glyphs.size(), 20u);
        std::sort(glyphs.begin(), glyphs.end(),
                  [](const coloured_glyph& a, const coloured_glyph& b) { return a.magnitude < b.magnitude; });
        EXPECT_GT(glyphs.back().magnitude / glyphs.front().magnitude, 10.0) << "a range worth colouring";
        for (size_t i = 1; i < glyphs.size(); ++i) {
            // Glyphs of one row differ only by the rounding of their origin.
            if (glyphs[i].magnitude <= glyphs[i - 1].magnitude * (1.0 + 1e-5)) continue;
            EXPECT_GT(glyphs[i].color[1], glyphs[i - 1].color[1])
                << glyphs[i - 1].magnitude << " then " << glyphs[i].magnitude;
        }
        // The field at a glyph's float origin is that at its grid point to
        // some 1e-6 (the model's steep radial terms amplify the rounding).
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(glyphs.front().color[c], first[c], 1e-4);
            EXPECT_NEAR(glyphs.back().color[c], last[c], 1e-4);
        }
        EXPECT_STREQ(legends[kind].title, titles[kind]);
        EXPECT_NEAR(legends[kind].range.min / glyphs.front().magnitude, 1.0, 1e-4);
        EXPECT_NEAR(legends[kind].range.max / glyphs.back().magnitude, 1.0, 1e-4);
    }
    // Axes and basis glyphs keep their table colours.
    use_words({"color_by_magnitude=1", "render_b=0", "render_j=0", "follow_b=0", "follow_j=0", "render_basis=1"});
    frame_arrays plain;
    ASSERT_EQ(compute_frame(read_display_values(), plain, no_budget), compute_outcome::done);
    for (int64_t g = 0; g < plain.glyphs; ++g) {
        const float* c = plain.colors.data() + 8 * g;
        const bool table = std::memcmp(c, color_for_index(color_axes).rgba, 3 * sizeof(float)) == 0 ||
                           std::memcmp(c, color_for_index(color_basis).rgba, 4 * sizeof(float)) == 0;
        ASSERT_TRUE(table) << "glyph " << g;
    }
    EXPECT_EQ(frame_legends(read_display_values(), frame_ranges_of(read_display_values()), legends), 0)
        << "no field drawn, no legend";
    reset_display_settings();
}

// A traced line's points by |F| at each point, over a range that spans the
// glyphs and the lines, so that both ends of the map are drawn; the chain
// links of a grid point in its glyph's colour with the chain's alpha.
TEST(MagnitudeColours, LinePointsAndChainLinks)
{
    use_words({"color_by_magnitude=1", "field_lines=1", "follow_j=0", "render_j=0", "render_axes=0", "rez=7"});
    frame_arrays lines;
    ASSERT_EQ(compute_frame(read_display_values(), lines, no_budget, &small_pool()), compute_outcome::done);
    const frame_ranges ranges = frame_ranges_of(read_display_values());
    int64_t checked = 0;
    float first[4], last[4];
    map_color_at(0.0, 1.0f, first);
    map_color_at(1.0, 1.0f, last);
    bool first_drawn = false, last_drawn = false;
    for (int64_t v = 0; v < lines.vertex_count(); ++v) {
        first_drawn = first_drawn || std::memcmp(lines.colors.data() + 4 * v, first, 3 * sizeof(float)) == 0;
        last_drawn = last_drawn || std::memcmp(lines.colors.data() + 4 * v, last, 3 * sizeof(float)) == 0;
    }
    EXPECT_TRUE(first_drawn && last_drawn) << "the range is wider than what the frame draws";
    EXPECT_GT(ranges.b.max, grid_ranges_of(grid_of(read_display_values())).b.max) << "the lines widen the range";
    for (const array_span& s : lines.spans) {
        if (s.mode != span_line_strip) continue;
        for (int64_t v = s.first; v < s.first + s.count; ++v) {
            const float* p = lines.vertices.data() + 3 * v;
            const double m = norm(field_at_point(field_kind::b, 9, {p[0], p[1], p[2]}));
            float expected[4];
            magnitude_color(m, ranges.b, magnitude_alpha, expected);
            // The point is stored rounded; its colour was made from the exact one.
            for (int c = 0; c < 4; ++c) ASSERT_NEAR(lines.colors[4 * v + c], expected[c], 1e-5) << v;
            ++checked;
        }
    }
    EXPECT_GT(checked, 1000);

    // Each chain link by the field at its own start, against the tests' own
    // evaluation of the field there.
    use_words({"color_by_magnitude=1", "render_axes=0", "follow=3", "render_j=0", "follow_j=0"});
    frame_arrays chains;
    ASSERT_EQ(compute_frame(read_display_values(), chains, no_budget), compute_outcome::done);
    ASSERT_EQ(chains.glyphs, 121 * 4);
    const frame_ranges chain_ranges = frame_ranges_of(read_display_values());
    int differing = 0;
    for (int64_t point = 0; point < 121; ++point) {
        const float* b = chains.colors.data() + 8 * (4 * point);
        for (int link = 1; link <= 3; ++link) {
            const int64_t g = 4 * point + link;
            const float* c = chains.colors.data() + 8 * g;
            const float* o = chains.vertices.data() + 6 * g;
            const double m = static_cast<double>(test_support::reference_magnitudes_at_point(9, o[0], o[1], o[2]).b);
            float expected[4];
            magnitude_color(m, chain_ranges.b, magnitude_alpha, expected);
            // The link's start is stored in floats, as the frame takes it.
            const double position = map_position(m, chain_ranges.b);
            const double entry = position * 256.0;
            if (std::fabs(entry - std::round(entry)) > 1e-3) {
                ASSERT_EQ(std::memcmp(expected, c, 4 * sizeof(float)), 0) << point << " " << link;
            }
            differing += std::memcmp(b, c, 3 * sizeof(float)) != 0;
        }
    }
    EXPECT_GT(differing, 121) << "links are not all in their grid point's colour";
    reset_display_settings();
}

// ---------------------------------------------------------------------------
// The kept frame

TEST(TracedKeptFrame, RecomputesWhenEitherSwitchChanges)
{
    reset_display_settings();
    kept_frame frame(&small_pool());
    ASSERT_EQ(frame.update(), kept_frame::state::recomputed);
    EXPECT_EQ(frame.arrays().strip_points, 0);
    for (const array_span& s : frame.arrays().spans) EXPECT_EQ(s.mode, span_lines);
    const frame_arrays plain = frame.arrays();

    set_setting(setting::field_lines, true);
    ASSERT_EQ(frame.update(), kept_frame::state::recomputed);
    EXPECT_GT(frame.arrays().strip_points, 0);
    EXPECT_EQ(frame.update(), kept_frame::state::kept);
    set_setting(setting::color_by_magnitude, true);
    ASSERT_EQ(frame.update(), kept_frame::state::recomputed);
    frame_arrays sequential;
    ASSERT_TRUE(record_frame_arrays(sequential));
    EXPECT_TRUE(same_frame(frame.arrays(), sequential));

    set_setting(setting::field_lines, false);
    set_setting(setting::color_by_magnitude, false);
    ASSERT_EQ(frame.update(), kept_frame::state::recomputed);
    EXPECT_TRUE(same_frame(frame.arrays(), plain)) << "back to the chains";
    EXPECT_EQ(frame.recomputes(), 4u);
}

TEST(TracedKeptFrame, AFrameOfMoreLinePointsThanTheBudgetIsNotKept)
{
    use_words({"field_lines=1"});
    frame_arrays arrays;
    ASSERT_EQ(compute_frame(read_display_values(), arrays, no_budget), compute_outcome::done);
    const int64_t vertices = arrays.vertex_count();
    EXPECT_EQ(compute_frame(read_display_values(), arrays, vertices / 2 - 1, &small_pool()),
              compute_outcome::too_large);
    EXPECT_EQ(compute_frame(read_display_values(), arrays, (vertices + 1) / 2, &small_pool()), compute_outcome::done);
    kept_frame frame(&small_pool(), vertices / 4);
    EXPECT_EQ(frame.update(), kept_frame::state::too_large);
    reset_display_settings();
}

// The frame drawn glyph by glyph traces its lines for the ranges before its
// first glyph; a stop requested meanwhile ends that tracing, and ranges cut
// short are not remembered as the frame's.
TEST(TracedRanges, AStopEndsTheTracingAndLeavesNothingRemembered)
{
    use_words({"field_lines=1", "color_by_magnitude=1", "rez=7", "n=2"});
    const display_values values = read_display_values();
    frame_control control;
    control.stop.store(true);
    const frame_ranges cut = frame_ranges_of(values, &control);
    EXPECT_FALSE(cut.b.valid()) << "nothing measured after the stop";
    EXPECT_FALSE(cut.j.valid());
    const frame_ranges whole = frame_ranges_of(values);
    EXPECT_TRUE(whole.b.valid()) << "the cut ranges were remembered";
    EXPECT_GT(whole.b.max, grid_ranges_of(grid_of(values)).b.max) << "the lines widen the range";

    reset_display_settings();
}

// A frame too large to keep is drawn glyph by glyph, which needs the ranges
// before its first glyph: the recompute that found it too large measures them
// on every core and remembers them, the same to the last bit as the frame's
// walk on one thread, so that neither the frame nor its legends walk it again.
namespace {

struct TooLargeCase {
    const char* name;
    std::vector<std::string> words;
};

void PrintTo(const TooLargeCase& c, std::ostream* os) { *os << c.name; }

class TooLargeRanges : public ::testing::TestWithParam<TooLargeCase> {};

TEST_P(TooLargeRanges, AreMeasuredOnEveryCoreAsOneThreadWalksThem)
{
    use_words(GetParam().words);
    const display_values values = read_display_values();
    display_values other = values;
    other.n = values.n + 1;
    remember_frame_ranges(other, empty_ranges());  // nothing of `values` remembered

    const frame_layout layout = lay_out_frame(values);
    const frame_ranges walked = with_user_ends(found_ranges_of_points(values, layout, 0, layout.points, nullptr),
                                               values.color_min, values.color_max);
    ASSERT_TRUE(walked.b.valid());

    frame_arrays arrays;
    ASSERT_EQ(compute_frame(values, arrays, 8, &small_pool()), compute_outcome::too_large);
    frame_ranges kept;
    ASSERT_TRUE(remembered_frame_ranges(values, kept)) << "the ranges were left for one thread to walk";
    for (const field_quantity q : {field_quantity::b, field_quantity::j, field_quantity::jxb}) {
        EXPECT_EQ(range_of(kept, q).min, range_of(walked, q).min) << static_cast<int>(q);
        EXPECT_EQ(range_of(kept, q).max, range_of(walked, q).max) << static_cast<int>(q);
    }
    reset_display_settings();
}

INSTANTIATE_TEST_SUITE_P(
    Frames, TooLargeRanges,
    ::testing::Values(TooLargeCase{"lines", {"field_lines=1", "color_by_magnitude=1", "rez=7", "n=2"}},
                      TooLargeCase{"lines_boost", {"field_lines=1", "color_by_magnitude=1", "follow_boost=1", "rez=7"}},
                      TooLargeCase{"glyphs_all_shells", {"color_by_magnitude=1", "render_shell=0", "rez=9"}},
                      TooLargeCase{"user_ends", {"color_by_magnitude=1", "field_lines=1", "color_min=0.01", "rez=6"}}),
    [](const ::testing::TestParamInfo<TooLargeCase>& i) { return std::string(i.param.name); });

}  // namespace
