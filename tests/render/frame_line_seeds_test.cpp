// The frame's line seeds: traced as the frame traces them, they give exactly
// the line strips the frame draws, in its order, for one shell and for all,
// with either field's lines or both, and with the upper half only.

#include "render/field/field_lines.h"
#include "render/frame/frame.h"
#include "render/frame/frame_arrays.h"
#include "render/frame/frame_line_seeds.h"
#include "tests/support/setting_words.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using test_support::use_words;

struct seeds_case {
    const char* what;
    std::vector<std::string> words;
};
// GoogleTest finds this overload by argument-dependent lookup and names the failing case by it
// instead of dumping the struct's bytes.
void PrintTo(const seeds_case& c, std::ostream* os) { *os << c.what; }

class FrameLineSeeds : public ::testing::TestWithParam<seeds_case> {
protected:
    // Runs even when an ASSERT leaves the test body early, so one case's words don't carry over
    // into the next test.
    void TearDown() override { reset_display_settings(); }
};

TEST_P(FrameLineSeeds, TracedTheyAreTheFramesStrips)
{
    use_words(GetParam().words);
    frame_arrays frame;
    ASSERT_TRUE(record_frame_arrays(frame));
    // Spans of other modes are dropped but the frame's order is kept, since the seeds are matched
    // to strips by position alone.
    std::vector<array_span> strips;
    for (const array_span& s : frame.spans) {
        if (s.mode == span_line_strip) strips.push_back(s);
    }
    ASSERT_FALSE(strips.empty()) << "the case draws no line";

    std::vector<line_seed> seeds;
    append_frame_line_seeds(read_display_values(), seeds);
    field_line line;
    size_t strip = 0;
    for (const line_seed& s : seeds) {
        line.reserve(points_for_length(s.length));
        trace_options o;
        o.seed_unit = s.unit;
        trace_field_line(s.kind, read_display_values().n, s.point, s.length, o, line);
        // Skipping before the strip index advances keeps later seeds paired with their own strips.
        if (line.size() < 2) continue;  // the frame draws no strip for it
        // Must stop the test here: one line too many would index past the end of strips.
        ASSERT_LT(strip, strips.size());
        const array_span& span = strips[strip++];
        ASSERT_EQ(span.count, static_cast<int64_t>(line.size()));
        // Bit for bit, with three floats a vertex: a span starting at vertex 10 begins at float
        // 30.
        EXPECT_EQ(
            std::memcmp(frame.vertices.data() + 3 * span.first, line.points.data(), line.points.size() * sizeof(float)),
            0)
            << "strip " << strip;
    }
    // Catches the opposite mismatch, strips left over that no seed accounts for.
    EXPECT_EQ(strip, strips.size());
}

INSTANTIATE_TEST_SUITE_P(
    Settings, FrameLineSeeds,
    ::testing::Values(seeds_case{"initial", {"field_lines=1"}},
                      seeds_case{"all shells, B only", {"field_lines=1", "rez=4", "render_shell=0", "follow_j=0"}},
                      seeds_case{"moved shell, J only, boost",
                                 {"field_lines=1", "rez=7", "shell_distance=-2", "follow_b=0", "follow_boost=1"}},
                      seeds_case{"upper half", {"field_lines=1", "rez=6", "render_half=1", "n=2"}}));

TEST(FrameLineSeedsShells, EachShellOfTheGridOnce)
{
    display_values v;
    EXPECT_EQ(frame_grid_shells(v), (std::vector<int64_t>{9}));  // r = 100/11
    v.render_shell = false;
    v.rez = 4;  // radii 0, 2.5, 5, 7.5
    // A shell is its radius rounded down: 2.5 gives 2 and 7.5 gives 7.
    EXPECT_EQ(frame_grid_shells(v), (std::vector<int64_t>{0, 2, 5, 7}));
    v.rez = 20;  // radii 0, 0.5, 1, ..., 9.5
    // Twenty radii fall in pairs on ten shells, as 3 and 3.5 both give 3, and each shell is listed
    // once.
    EXPECT_EQ(frame_grid_shells(v).size(), 10u);
    std::vector<line_seed> none;
    append_frame_line_seeds(v, none);
    EXPECT_TRUE(none.empty()) << "field_lines is off";
}

}  // namespace
