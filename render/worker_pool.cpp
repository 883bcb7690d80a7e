/*
 * Runs a numbered batch of tasks on a fixed set of threads, with the calling thread taking a
 * share. run publishes the batch under mutex_ and wakes the workers, then everyone draws indices
 * from next_task_ until none remain. run returns only after the last worker has checked out.
 */
#include "render/worker_pool.h"

worker_pool::worker_pool(unsigned threads)
{
    if (threads == 0) threads = std::thread::hardware_concurrency();
    if (threads == 0) threads = 1;
    // The caller of run is one of the threads, so 4 threads means 3 workers.
    workers_.reserve(threads - 1);
    for (unsigned i = 1; i < threads; ++i) workers_.emplace_back([this] { work(); });
}

worker_pool::~worker_pool()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quitting_ = true;
    }
    start_.notify_all();
    for (std::thread& t : workers_) t.join();
}

void worker_pool::take_tasks(task_fn fn, void* context, int64_t tasks)
{
    for (;;) {
        int64_t task;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (next_task_ >= tasks) return;
            task = next_task_++;
        }
        fn(context, task);
    }
}

void worker_pool::run(int64_t tasks, task_fn fn, void* context)
{
    if (tasks <= 0) return;
    // Held for the whole batch, so callers queue up and fn must not call run on this pool.
    std::lock_guard<std::mutex> job(job_mutex_);
    if (workers_.empty() || tasks == 1) {
        for (int64_t t = 0; t < tasks; ++t) fn(context, t);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        fn_ = fn;
        context_ = context;
        tasks_ = tasks;
        next_task_ = 0;
        // Counts even workers that will find no task left; otherwise a late one could apply an old
        // fn to the next batch's indices.
        busy_ = static_cast<unsigned>(workers_.size());
        ++generation_;
    }
    start_.notify_all();
    take_tasks(fn, context, tasks);
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, [this] { return busy_ == 0; });
}

void worker_pool::work()
{
    uint64_t seen = 0;
    for (;;) {
        task_fn fn;
        void* context;
        int64_t tasks;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            start_.wait(lock, [&] { return quitting_ || generation_ != seen; });
            if (quitting_) return;
            seen = generation_;
            fn = fn_;
            context = context_;
            tasks = tasks_;
        }
        take_tasks(fn, context, tasks);
        std::lock_guard<std::mutex> lock(mutex_);
        if (--busy_ == 0) finished_.notify_one();
    }
}
