// The worker pool when a task throws: the exception reaches the caller of
// run() whichever thread the task ran on, once the tasks already running have
// finished; the tasks nobody took are not run; and the pool runs its next job
// whole.

#include "render/kept/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <new>
#include <thread>

namespace {

constexpr int64_t tasks = 400;

struct throwing_job {
    std::thread::id caller;
    bool throw_on_workers = true;
    std::atomic<int64_t> ran{0};
    std::atomic<int> running{0};
    std::atomic<int> most_running{0};
};

void run_task(void* context, int64_t)
{
    auto& job = *static_cast<throwing_job*>(context);
    const int now = job.running.fetch_add(1) + 1;
    int most = job.most_running.load();
    while (now > most && !job.most_running.compare_exchange_weak(most, now)) {}
    job.ran.fetch_add(1);
    std::this_thread::sleep_for(std::chrono::microseconds(500));
    const bool on_worker = std::this_thread::get_id() != job.caller;
    job.running.fetch_sub(1);
    if (job.throw_on_workers && on_worker) throw std::bad_alloc();
}

}  // namespace

TEST(WorkerPool, ATaskThatThrowsOnAWorkerReachesTheCallerAndThePoolGoesOn)
{
    worker_pool pool(4);
    throwing_job failing;
    failing.caller = std::this_thread::get_id();
    EXPECT_THROW(pool.run(tasks, run_task, &failing), std::bad_alloc);
    EXPECT_EQ(failing.running.load(), 0) << "run() returned while tasks still ran";
    EXPECT_GT(failing.most_running.load(), 1) << "no worker took a task";
    EXPECT_LT(failing.ran.load(), tasks) << "the tasks nobody had taken ran all the same";

    throwing_job whole;
    whole.caller = std::this_thread::get_id();
    whole.throw_on_workers = false;
    pool.run(tasks, run_task, &whole);
    EXPECT_EQ(whole.ran.load(), tasks);
}

// With no worker the caller runs every task: the exception comes straight
// through and the tasks after it are not run.
TEST(WorkerPool, WithNoWorkerTheExceptionComesStraightThrough)
{
    worker_pool alone(1);
    auto throw_first = [](void* context, int64_t task) {
        static_cast<throwing_job*>(context)->ran.fetch_add(1);
        if (task == 0) throw std::bad_alloc();
    };
    throwing_job first;
    EXPECT_THROW(alone.run(tasks, throw_first, &first), std::bad_alloc);
    EXPECT_EQ(first.ran.load(), 1);
}
