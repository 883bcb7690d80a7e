// The frame allocates nothing: draw_frame against the GL that does nothing,
// with operator new replaced by a counting one (bench/allocation_counter.cpp).

#include "bench/allocation_counter.h"

#include "glrecord/glrecord.h"
#include "render/settings/settings_args.h"
#include "render/settings/display_settings.h"
#include "render/frame/frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<int>* volatile escaped = nullptr;

TEST(FrameAllocation, CounterSeesAnAllocation)
{
    const int64_t before = allocation_count();
    auto* v = new std::vector<int>(100);
    escaped = v;
    delete escaped;
    EXPECT_EQ(allocation_count() - before, 2) << "the replaced operator new is not in this binary";
}

class FrameAllocation : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(FrameAllocation, DrawFrameAllocatesNothing)
{
    reset_display_settings();
    std::vector<char*> words;
    for (const std::string& w : GetParam()) words.push_back(const_cast<char*>(w.c_str()));
    std::string error;
    ASSERT_TRUE(apply_setting_words(static_cast<int>(words.size()), words.data(), error)) << error;
    glrecord::set_sink(nullptr);

    const int64_t before = allocation_count();
    draw_frame();
    draw_frame();
    const int64_t allocations = allocation_count() - before;
    reset_display_settings();
    EXPECT_EQ(allocations, 0);
}

INSTANTIATE_TEST_SUITE_P(Settings, FrameAllocation,
                         ::testing::Values(std::vector<std::string>{}, std::vector<std::string>{"follow_boost=1"},
                                           // Every pass on, normalising and reversing off.
                                           std::vector<std::string>{"render_jxb=1", "render_basis=1", "follow_jxb=1",
                                                                    "normalize=0", "reverse=0", "render_half=1",
                                                                    "render_shell=0", "rez=4"}));

}  // namespace

// The kept frame: once its arrays have grown to a frame's size, recomputing
// that frame or a smaller one on the worker pool, and keeping it, allocate
// nothing; neither does the glyph-by-glyph frame with a control.
#include "render/kept/frame_cache.h"
#include "render/settings/frame_control.h"
#include "render/kept/worker_pool.h"

namespace {

TEST(FrameAllocation, KeptFrameAllocatesNothingOnceGrown)
{
    reset_display_settings();
    worker_pool pool(4);
    kept_frame frame(&pool);
    frame_control control;
    set_setting(setting::follow_boost, true);
    set_setting(setting::render_basis, true);
    ASSERT_EQ(frame.update(&control), kept_frame::state::recomputed);  // grows the arrays
    const int64_t before = allocation_count();
    EXPECT_EQ(frame.update(&control), kept_frame::state::kept);
    flip_setting(setting::render_basis);
    EXPECT_EQ(frame.update(&control), kept_frame::state::recomputed);
    set_setting(setting::follow_boost, false);
    EXPECT_EQ(frame.update(&control), kept_frame::state::recomputed);
    EXPECT_EQ(frame.update(&control), kept_frame::state::kept);
    glrecord::set_sink(nullptr);
    EXPECT_TRUE(draw_frame(&control));
    const int64_t allocations = allocation_count() - before;
    reset_display_settings();
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(frame.recomputes(), 3u);
}

}  // namespace
