// The split of a walk of the grid's points into tasks.

#include "render/kept/point_tasks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

// Every point in exactly one task, in order; eight tasks a thread (or one a
// point); no task empty; none longer than the one before it but for the
// rounding (one point); and the last
// thread's worth of tasks short, so that no thread is left running a long one
// alone at the end. Large walks must not overflow the arithmetic.
TEST(SplitPoints, CoversEveryPointOnceInShrinkingTasks)
{
    struct split_case {
        int64_t points;
        int64_t threads;
    };
    const split_case cases[] = {
        {1, 15}, {7, 1}, {119, 15}, {120, 15}, {121, 15}, {1000, 1}, {1215000, 15}, {1215000, 2},
        {int64_t{1} << 40, 256}, {(int64_t{1} << 62) + 12345, 64},
    };
    for (const split_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.points << " points, " << c.threads << " threads");
        const point_tasks split = split_points(c.points, c.threads);
        ASSERT_EQ(split.tasks, std::min(c.points, 8 * c.threads));
        ASSERT_EQ(split.first(0), 0);
        ASSERT_EQ(split.last(split.tasks - 1), c.points);
        int64_t before = INT64_MAX - 1;
        for (int64_t t = 0; t < split.tasks; ++t) {
            ASSERT_EQ(split.last(t), t + 1 < split.tasks ? split.first(t + 1) : c.points);
            const int64_t size = split.last(t) - split.first(t);
            ASSERT_GE(size, 1) << "task " << t;
            ASSERT_LE(size, before + 1) << "task " << t << " longer than the one before";
            before = size;
        }
        if (split.tasks == 8 * c.threads && c.points >= 100 * split.tasks) {
            const int64_t mean = c.points / split.tasks;
            int64_t tail = 0;
            for (int64_t t = split.tasks - c.threads; t < split.tasks; ++t) tail = std::max(tail, split.last(t) - split.first(t));
            EXPECT_LE(tail, mean / 3) << "the last tasks are not short";
        }
    }
}
