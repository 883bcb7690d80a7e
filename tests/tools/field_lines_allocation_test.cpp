// Tracing and drawing field lines allocates nothing once the buffers are
// grown (operator new replaced by the benchmarks' counting one).

#include "bench/allocation_counter.h"

#include "glrecord/glrecord.h"
#include "render/field_lines.h"

#include <gtest/gtest.h>

TEST(FieldLinesAllocation, GridPointsDrawWithoutAllocating)
{
    field_line_workspace workspace;
    prepare_workspace(workspace, 220);
    glrecord::set_sink(nullptr);
    const int64_t before = allocation_count();
    for (int j = 0; j < 11; ++j) {
        for (int k = 0; k < 11; ++k) {
            const spherical_polar p(0.57f * k, 0.2855f * j, 100.0f / 11.0f);
            draw_field_lines(p, 9, 220, field_line_set::both, line_coloring::chain_color, nullptr, nullptr, workspace);
        }
    }
    EXPECT_EQ(allocation_count() - before, 0);
    EXPECT_GT(workspace.j.size(), 1000u);
}
