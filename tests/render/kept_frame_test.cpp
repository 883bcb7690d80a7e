// The kept frame recomputes only when a setting changed, and its arrays are
// then those of the current settings; a stopped recompute is done again at the
// next update. Under ThreadSanitizer, updates race with commands changing the
// settings from another thread.

#include "tests/support/frame_checks.h"
#include "render/settings/display_settings.h"
#include "render/frame/frame.h"
#include "render/kept/frame_cache.h"
#include "render/kept/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using test_support::same_frame;

frame_arrays sequential_frame()
{
    frame_arrays arrays;
    record_frame_arrays(arrays);
    return arrays;
}

class KeptFrame : public ::testing::Test {
protected:
    void SetUp() override { reset_display_settings(); }
    void TearDown() override { reset_display_settings(); }
    worker_pool pool_{4};
};

}  // namespace

TEST_F(KeptFrame, RecomputesOnlyWhenASettingChanged)
{
    kept_frame frame(&pool_);
    EXPECT_EQ(frame.update(), kept_frame::state::recomputed);
    EXPECT_TRUE(same_frame(frame.arrays(), sequential_frame()));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(frame.update(), kept_frame::state::kept);
    EXPECT_EQ(frame.recomputes(), 1u);

    flip_setting(setting::render_basis);
    EXPECT_EQ(frame.update(), kept_frame::state::recomputed);
    EXPECT_EQ(frame.recomputes(), 2u);
    EXPECT_TRUE(same_frame(frame.arrays(), sequential_frame()));

    // Changed and changed back before the next frame: the kept arrays hold.
    raise_count(setting::rez, 1);
    lower_count(setting::rez, 1, 0);
    EXPECT_EQ(frame.update(), kept_frame::state::kept);
    // follow_jxb is read by no drawing, but is a setting like any other.
    flip_setting(setting::follow_jxb);
    EXPECT_EQ(frame.update(), kept_frame::state::recomputed);
    EXPECT_EQ(frame.update(), kept_frame::state::kept);
    EXPECT_EQ(frame.recomputes(), 3u);
}

TEST_F(KeptFrame, AFrameOverTheBudgetIsNotKept)
{
    kept_frame frame(&pool_, 100);
    EXPECT_EQ(frame.update(), kept_frame::state::too_large);
    EXPECT_EQ(frame.update(), kept_frame::state::too_large);
    EXPECT_EQ(frame.arrays().glyphs, 0);
    set_count(setting::rez, 1);
    set_setting(setting::follow_b, false);
    set_setting(setting::follow_j, false);
    EXPECT_EQ(frame.update(), kept_frame::state::recomputed);
    // 3 axes and 2 glyphs, those that draw something.
    EXPECT_GT(frame.arrays().glyphs, 0);
    EXPECT_LE(frame.arrays().glyphs, 3 + 2);
    EXPECT_TRUE(same_frame(frame.arrays(), sequential_frame()));
}

TEST_F(KeptFrame, AStoppedRecomputeIsDoneAgainNextTime)
{
    kept_frame frame(&pool_);
    frame_control control;
    control.request_stop();
    EXPECT_EQ(frame.update(&control), kept_frame::state::stopped);
    EXPECT_EQ(frame.recomputes(), 0u);
    EXPECT_EQ(frame.update(), kept_frame::state::recomputed);
    EXPECT_TRUE(same_frame(frame.arrays(), sequential_frame()));
}

// Commands land while frames are recomputed. Each recompute reads the settings
// once, so whatever it saw, its arrays must be those of the values it kept;
// once the commands stop, the next update catches up with the last values.
TEST_F(KeptFrame, RecomputesWhileCommandsChangeSettings)
{
    set_count(setting::rez, 4);
    kept_frame frame(&pool_);
    std::atomic<bool> done{false};
    std::atomic<int> frames{0};
    std::thread commands([&] {
        for (int i = 0; i < 400 || frames.load() < 40; ++i) {
            flip_setting(i % 3 == 0 ? setting::render_basis : i % 3 == 1 ? setting::render_jxb : setting::render_half);
            if (i % 5 == 0) raise_count(setting::n, 1);
            if (i % 7 == 0) flip_setting(setting::normalize);
            std::this_thread::yield();
        }
        done.store(true);
    });
    while (!done.load()) {
        EXPECT_NE(frame.update(), kept_frame::state::stopped);
        frames.fetch_add(1);
    }
    commands.join();
    const kept_frame::state last = frame.update();
    EXPECT_TRUE(last == kept_frame::state::recomputed || last == kept_frame::state::kept);
    EXPECT_EQ(frame.update(), kept_frame::state::kept);
    EXPECT_TRUE(frame.values() == read_display_values());
    EXPECT_TRUE(same_frame(frame.arrays(), sequential_frame()));
    EXPECT_GE(frames.load(), 40);
    EXPECT_GT(frame.recomputes(), 1u);
}
