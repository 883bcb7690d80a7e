// Tracing field lines and drawing them allocates nothing once the buffers
// are grown (operator new replaced by the benchmarks' counting one).

#include "bench/allocation_counter.h"

#include "glrecord/glrecord.h"
#include "render/frame/gl_drawer.h"
#include "render/frame/line_tracer.h"

#include <gtest/gtest.h>

TEST(FieldLinesAllocation, GridPointsDrawWithoutAllocating)
{
    line_tracer tracer;
    prepare_workspace(tracer.workspace, 220);
    glrecord::set_sink(nullptr);
    const gl_drawer drawer{gl()};
    auto draw_lines_at = [&](int j, int k) {
        spherical_polar p(0.57f * k, 0.2855f * j, 100.0f / 11.0f);
        const float seed[3] = {p.get_x(), p.get_y(), p.get_z()};
        for (field_kind field : {field_kind::b, field_kind::j}) {
            const field_line& line = tracer.trace(field, seed, 9, 220);
            if (line.size() < 2) continue;
            const glyph_kind kind = field == field_kind::b ? glyph_kind::b_field_line : glyph_kind::j_field_line;
            drawer.strip(frame_strip{kind, static_cast<int64_t>(line.size()), line.points.data(), line.magnitude.data(),
                                     tracer.point_colors(line, kind, nullptr), item_coloring::table, 9});
        }
    };
    draw_lines_at(1, 1);  // grows the colour buffer
    const int64_t before = allocation_count();
    for (int j = 0; j < 11; ++j) {
        for (int k = 0; k < 11; ++k) draw_lines_at(j, k);
    }
    EXPECT_EQ(allocation_count() - before, 0);
    EXPECT_GT(tracer.workspace.j.size(), 1000u);
}

// The frames with traced lines and magnitude colours: once the tracer's
// buffers, the kept arrays and the slices have grown, drawing the frame glyph
// by glyph again, and recomputing it or a smaller one on the pool, allocate
// nothing.
#include "render/settings/display_settings.h"
#include "render/frame/frame.h"
#include "render/kept/frame_cache.h"
#include "render/kept/worker_pool.h"

TEST(FieldLinesAllocation, TracedFramesAllocateNothingOnceGrown)
{
    reset_display_settings();
    set_setting(setting::field_lines, true);
    set_setting(setting::color_by_magnitude, true);
    set_setting(setting::follow_boost, true);
    glrecord::set_sink(nullptr);
    draw_frame();  // grows this thread's tracer
    int64_t before = allocation_count();
    draw_frame();
    EXPECT_EQ(allocation_count() - before, 0) << "glyph by glyph";

    worker_pool pool(4);
    kept_frame frame(&pool);
    // Grows the arrays and the slices, and the tracer of every worker that
    // takes a task: over ten recomputes of 32 tasks each, every one of them.
    for (int round = 0; round < 10; ++round) {
        set_setting(setting::render_b, round % 2 == 1);
        ASSERT_EQ(frame.update(), kept_frame::state::recomputed);
    }
    before = allocation_count();
    set_setting(setting::render_b, false);
    EXPECT_EQ(frame.update(), kept_frame::state::recomputed);
    set_setting(setting::render_b, true);
    EXPECT_EQ(frame.update(), kept_frame::state::recomputed);
    EXPECT_EQ(frame.update(), kept_frame::state::kept);
    EXPECT_EQ(allocation_count() - before, 0) << "recomputed on the pool";
    EXPECT_GT(frame.arrays().strip_points, 0);
    reset_display_settings();
}
