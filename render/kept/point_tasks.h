#pragma once

// The split of a walk of the grid's points into the tasks of a worker pool's
// job.

#include <cstdint>

// A walk of `points` grid points (at least one) split into tasks of
// consecutive points: eight a thread, so that a thread slowed by other work on
// the machine holds up the others by little, and each task shorter than the
// one before it, so that the last ones, which a thread may run while the
// others have finished, are short. Task k starts at the point
//   k + (points - tasks) * (1 - ((tasks - k) / tasks)^2)
// rounded down: every task has a point at least, the first about twice the
// mean, the last ones a few; the count of tasks (and so of the arrays' runs
// the tasks write) stays eight a thread.
struct point_tasks {
    int64_t points;
    int64_t tasks;
    int64_t first(int64_t task) const
    {
        const __int128 n = tasks;
        const __int128 left = n - task;
        const __int128 spread = static_cast<__int128>(points - tasks) * (n * n - left * left);
        return task + static_cast<int64_t>(spread / (n * n));
    }
    int64_t last(int64_t task) const { return first(task + 1); }
};
inline point_tasks split_points(int64_t points, int64_t threads)
{
    return {points, points < threads * 8 ? points : threads * 8};
}
