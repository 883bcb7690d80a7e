// The frame computed into arrays: the parallel recompute against the same
// frame computed on one thread and against the glyph-by-glyph frame's own
// glyphs (record_frame_arrays, which shares the frame's settings reads), the
// coefficients with `n` passed in against the field model's, and the frame's
// control (progress and stop) on both paths.

#include "tests/support/frame_checks.h"
#include "tests/support/setting_words.h"
#include "glrecord/glrecord.h"
#include "render/settings/display_settings.h"
#include "render/field/field_coefficients.h"
#include "render/field/field_model.h"
#include "render/frame/frame.h"
#include "render/frame/frame_arrays.h"
#include "render/kept/frame_compute.h"
#include "render/frame/frame_layout.h"
#include "render/settings/settings_args.h"
#include "render/kept/worker_pool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using test_support::machine_pool;
using test_support::no_budget;
using test_support::same_frame;
using test_support::small_pool;
using test_support::use_words;

struct arrays_case {
    const char* what;
    std::vector<std::string> words;
};
void PrintTo(const arrays_case& c, std::ostream* os) { *os << c.what; }

class ParallelRecompute : public ::testing::TestWithParam<arrays_case> {
protected:
    void TearDown() override { reset_display_settings(); }
};

}  // namespace

TEST_P(ParallelRecompute, EqualsTheSequentialFrameByteForByte)
{
    use_words(GetParam().words);
    frame_arrays sequential;
    ASSERT_TRUE(record_frame_arrays(sequential));
    const display_values values = read_display_values();
    EXPECT_EQ(lay_out_frame(values).glyphs, sequential.glyphs);

    test_support::expect_every_recompute_equals(sequential, values, {"rez=6", "render_shell=0", "render_basis=1"});
}

INSTANTIATE_TEST_SUITE_P(
    Settings, ParallelRecompute,
    ::testing::Values(arrays_case{"initial", {}}, arrays_case{"rez_0", {"rez=0"}}, arrays_case{"rez_1", {"rez=1"}},
                      arrays_case{"rez_1_all_shells", {"rez=1", "render_shell=0"}},
                      // The first shell has radius 0: every coefficient is not a number.
                      arrays_case{"all_shells", {"rez=5", "render_shell=0", "render_jxb=1"}},
                      arrays_case{"radius_zero_shell", {"shell_distance=-10", "render_basis=1"}},
                      arrays_case{"negative_radius", {"shell_distance=-12", "rez=9"}},
                      arrays_case{"half_even", {"render_half=1", "rez=10"}},
                      arrays_case{"half_odd_all_shells", {"render_half=1", "rez=7", "render_shell=0"}},
                      arrays_case{"half_axes_off", {"render_half=1", "rez=6", "render_axes=0"}},
                      arrays_case{"boost", {"follow_boost=1", "rez=4"}},
                      arrays_case{"boost_follow_0", {"follow_boost=1", "follow=0", "rez=3"}},
                      arrays_case{"not_normalised_not_reversed", {"normalize=0", "reverse=0", "follow=4"}},
                      arrays_case{"passes_off_chains_on", {"render_b=0", "render_j=0", "render_jxb=1"}},
                      arrays_case{"only_axes", {"render_b=0", "render_j=0", "follow_b=0", "follow_j=0"}},
                      arrays_case{"nothing", {"render_b=0", "render_j=0", "follow_b=0", "follow_j=0", "render_axes=0"}},
                      arrays_case{"negative_follow", {"follow=-5", "render_jxb=1"}},
                      arrays_case{"n_zero", {"n=0", "follow=3"}}),
    [](const ::testing::TestParamInfo<arrays_case>& info) { return std::string(info.param.what); });

// The arrays hold the glyph-by-glyph frame's own vertices and colours: every
// glColor current at a glyph's vertices, alpha 1 for glColor3fv.
TEST(FrameArrays, HoldTheRecordedFrame)
{
    use_words({"rez=4", "render_basis=1", "render_jxb=1", "render_shell=0"});
    frame_arrays arrays;
    EXPECT_TRUE(test_support::arrays_hold_the_drawn_frame(arrays));
    EXPECT_GT(arrays.glyphs, 0);
    reset_display_settings();
}

TEST(FrameArrays, OverTheBudgetNothingIsComputed)
{
    use_words({"rez=6"});
    const display_values values = read_display_values();
    const int64_t glyphs = lay_out_frame(values).glyphs;
    frame_arrays arrays;
    EXPECT_EQ(compute_frame(values, arrays, glyphs - 1), compute_outcome::too_large);
    EXPECT_EQ(arrays.bytes(), 0);
    EXPECT_EQ(compute_frame(values, arrays, glyphs), compute_outcome::done);
    // A grid no memory could hold is refused, not overflowed.
    use_words({"rez=2000000000", "render_shell=0"});
    EXPECT_FALSE(lay_out_frame(read_display_values()).counted);
    EXPECT_EQ(compute_frame(read_display_values(), arrays, no_budget), compute_outcome::too_large);
    reset_display_settings();
}

// ---------------------------------------------------------------------------
// The coefficients with n passed in.

TEST(FieldCoefficients, EqualTheModelsUnderTheSameN)
{
    const float radii[] = {0.0f, 0.3f, 1.0f, 9.090909f, -2.5f, 5.0f};
    const float thetas[] = {0.0f, 0.5f, 1.5707964f, 2.8559933f};
    const int32_t ns[] = {0, 1, 9, 40, -3};
    int compared = 0;
    for (float r : radii) {
        for (float t : thetas) {
            const field_point f = field_at(r, t);
            for (int32_t value : ns) {
                setting::n.store(value);
                for (field_kind kind : {field_kind::b, field_kind::j}) {
                    for (basis_axis axis : {basis_axis::r, basis_axis::theta, basis_axis::phi}) {
                        const float model = field_coefficient(kind, axis, f);
                        const float passed = field_coefficient_with_n(kind, axis, f, value);
                        if (std::isnan(model)) {
                            EXPECT_TRUE(std::isnan(passed));
                        } else {
                            EXPECT_EQ(std::memcmp(&model, &passed, sizeof model), 0)
                                << "r " << r << " theta " << t << " n " << value;
                        }
                        // Whether n is a factor: the model's value moves with it.
                        setting::n.store(value + 1);
                        const float moved = field_coefficient(kind, axis, f);
                        setting::n.store(value);
                        if (std::isfinite(model) && model != 0.0f) {
                            if (coefficient_uses_n(kind, axis))
                                EXPECT_NE(moved, model);
                            else
                                EXPECT_EQ(moved, model);
                        }
                        ++compared;
                    }
                }
            }
        }
    }
    reset_display_settings();
    EXPECT_GT(compared, 0);
}

// ---------------------------------------------------------------------------
// The control: progress and stop, on the glyph-by-glyph frame and on the
// recompute.

TEST(FrameControl, ProgressEndsAtTheTotalAndCallsAreUnchanged)
{
    use_words({"rez=5", "render_half=1", "render_shell=0"});
    glrecord::recorder plain, controlled;
    glrecord::set_sink(&plain);
    draw_frame();
    glrecord::set_sink(&controlled);
    frame_control control;
    EXPECT_TRUE(draw_frame(&control));
    glrecord::set_sink(nullptr);
    ASSERT_EQ(plain.calls.size(), controlled.calls.size());
    for (size_t i = 0; i < plain.calls.size(); ++i) {
        ASSERT_EQ(glrecord::format_record(plain.calls[i]), glrecord::format_record(controlled.calls[i])) << i;
    }
    // 5 shells of 3 visited rows (theta 0, pi/5, 2pi/5) of 5 points.
    EXPECT_EQ(control.points_total.load(), 75);
    EXPECT_EQ(control.points_done.load(), 75);

    frame_control recompute;
    frame_arrays arrays;
    ASSERT_EQ(compute_frame(read_display_values(), arrays, no_budget, &small_pool(), &recompute),
              compute_outcome::done);
    EXPECT_EQ(recompute.points_total.load(), 75);
    EXPECT_EQ(recompute.points_done.load(), 75);
    reset_display_settings();
}

TEST(FrameControl, AStopEndsTheFrameBeforeItsFirstGridPoint)
{
    use_words({"rez=6"});
    frame_control control;
    control.request_stop();
    glrecord::recorder rec;
    glrecord::set_sink(&rec);
    EXPECT_FALSE(draw_frame(&control));
    glrecord::set_sink(nullptr);
    // Blending, then the axes of the first azimuth step, then nothing.
    EXPECT_EQ(rec.calls.size(), 2u + 3u * 5u);
    EXPECT_EQ(control.points_done.load(), 0);

    frame_arrays arrays;
    EXPECT_EQ(compute_frame(read_display_values(), arrays, no_budget, &small_pool(), &control),
              compute_outcome::stopped);
    EXPECT_EQ(arrays.glyphs, 0);
    EXPECT_EQ(control.points_done.load(), 0);
    reset_display_settings();
}

// A stop requested from another thread, once the first grid point is done,
// ends the recompute early. On a loaded machine the stopping thread may come
// too late for one frame; it gets a few.
TEST(FrameControl, AStopFromAnotherThreadAbandonsTheRecompute)
{
    use_words({"rez=14", "render_shell=0", "follow_boost=1"});
    frame_arrays arrays;
    bool stopped = false;
    for (int attempt = 0; attempt < 5 && !stopped; ++attempt) {
        frame_control control;
        std::thread stopper([&] {
            while (control.points_done.load() == 0) std::this_thread::yield();
            control.request_stop();
        });
        const compute_outcome outcome =
            compute_frame(read_display_values(), arrays, no_budget, &small_pool(), &control);
        stopper.join();
        stopped = outcome == compute_outcome::stopped;
        if (stopped) {
            EXPECT_EQ(arrays.glyphs, 0);
            EXPECT_LT(control.points_done.load(), control.points_total.load());
        }
    }
    EXPECT_TRUE(stopped);
    reset_display_settings();
}

// ---------------------------------------------------------------------------
// A stop inside one grid point's long chain or line ends it within a few
// thousand links, on both paths; the grid point it cut is not counted done.

namespace {

struct long_point_case {
    const char* what;
    std::vector<std::string> words;
    bool stop_after_first_strip;  // else at the 2000th vertex
    int64_t points_before;        // grid points done before the one that is cut
};
void PrintTo(const long_point_case& c, std::ostream* os) { *os << c.what; }

// Requests the stop at its moment and counts the vertices that still come.
class stopping_sink : public glrecord::sink {
public:
    stopping_sink(frame_control& control, bool after_strip) : control_(control), after_strip_(after_strip) {}
    void on_call(const glrecord::gl_record& r) override
    {
        if (control_.stop_requested()) {
            if (r.call == glrecord::gl_call::vertex3f) ++vertices_after;
            return;
        }
        if (r.call == glrecord::gl_call::begin) in_strip_ = r.e[0] == GL_LINE_STRIP;
        if (r.call == glrecord::gl_call::vertex3f) ++vertices_;
        const bool strip_ended = r.call == glrecord::gl_call::end && in_strip_;
        if (after_strip_ ? strip_ended : vertices_ == 2000) control_.request_stop();
    }
    int64_t vertices_after = 0;

private:
    frame_control& control_;
    bool after_strip_;
    bool in_strip_ = false;
    int64_t vertices_ = 0;
};

class StopInsideAGridPoint : public ::testing::TestWithParam<long_point_case> {
protected:
    void TearDown() override { reset_display_settings(); }
};

}  // namespace

TEST_P(StopInsideAGridPoint, EndsTheFrameDrawnGlyphByGlyph)
{
    use_words(GetParam().words);
    frame_control control;
    stopping_sink sink(control, GetParam().stop_after_first_strip);
    glrecord::set_sink(&sink);
    const bool whole = draw_frame(&control);
    glrecord::set_sink(nullptr);
    EXPECT_FALSE(whole);
    ASSERT_TRUE(control.stop_requested()) << "the frame never reached the stop";
    // A few thousand links of each chain, the rest of the grid point's glyphs.
    EXPECT_LT(sink.vertices_after, 40000) << "the chain or line went on after the stop";
    EXPECT_EQ(control.points_done.load(), GetParam().points_before);
}

INSTANTIATE_TEST_SUITE_P(
    LongChains, StopInsideAGridPoint,
    ::testing::Values(long_point_case{"a_B_chain_of_a_million_links", {"follow=1000000", "follow_j=0"}, false, 0},
                      long_point_case{"both_chains_of_a_million_links", {"follow=1000000"}, false, 0},
                      // The first row (11 grid points) lies on the z axis: its lines
                      // run along it to the whole radii, a dozen points each, so the
                      // 2000th vertex falls in the line of the first point off it.
                      long_point_case{"a_line_a_million_units_long", {"field_lines=1", "follow=1000000"}, false, 11}),
    [](const ::testing::TestParamInfo<long_point_case>& info) { return std::string(info.param.what); });

// The recompute on the calling thread, stopped a little after its first grid
// point is done, well inside the second and last: that one's chains end within
// a few thousand links, it is not counted, and the frame is abandoned. A
// stopping thread that comes later than a whole grid point on a loaded machine
// gets a few tries.
struct recompute_stop_case {
    const char* what;
    std::vector<std::string> words;
};
void PrintTo(const recompute_stop_case& c, std::ostream* os) { *os << c.what; }

class StopInsideARecomputedGridPoint : public ::testing::TestWithParam<recompute_stop_case> {
protected:
    void TearDown() override { reset_display_settings(); }
};

TEST_P(StopInsideARecomputedGridPoint, LeavesItUncountedAndTheFrameAbandoned)
{
    use_words(GetParam().words);
    frame_arrays arrays;
    int64_t done_at_stop = -1;
    for (int attempt = 0; attempt < 5 && done_at_stop != 1; ++attempt) {
        frame_control control;
        std::thread stopper([&] {
            while (control.points_done.load() == 0) {}
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            control.request_stop();
        });
        const compute_outcome outcome = compute_frame(read_display_values(), arrays, no_budget, nullptr, &control);
        stopper.join();
        ASSERT_TRUE(outcome == compute_outcome::stopped) << "a frame stopped inside its last grid point was kept";
        EXPECT_EQ(arrays.vertex_count(), 0);
        done_at_stop = control.points_done.load();
    }
    EXPECT_EQ(done_at_stop, 1) << "the grid point in progress ran to its end after the stop";
}

// Two grid points (the upper half of rez 2) of 300,000-link chains, each some
// tens of milliseconds: both chains side by side, one chain alone, and both
// with magnitude colours (the traced frame's path).
INSTANTIATE_TEST_SUITE_P(
    LongChains, StopInsideARecomputedGridPoint,
    ::testing::Values(recompute_stop_case{"paired_chains", {"rez=2", "render_half=1", "follow=300000"}},
                      recompute_stop_case{"one_chain", {"rez=2", "render_half=1", "follow=300000", "follow_j=0"}},
                      recompute_stop_case{"coloured_chains",
                                          {"rez=2", "render_half=1", "follow=300000", "color_by_magnitude=1"}}),
    [](const ::testing::TestParamInfo<recompute_stop_case>& info) { return std::string(info.param.what); });
