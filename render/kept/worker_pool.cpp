#include "render/kept/worker_pool.h"

// A job is finished when its last task is: the caller does not wait for
// workers that wake too late to take a task, so a small job costs no more
// than the wake-ups of the workers that actually help with it.

worker_pool::worker_pool(unsigned threads)
{
    if (threads == 0) threads = std::thread::hardware_concurrency();
    if (threads == 0) threads = 1;
    workers_.reserve(threads - 1);
    try {
        for (unsigned i = 1; i < threads; ++i) workers_.emplace_back([this] { work(); });
    } catch (...) {
        // A thread the system would not give (std::system_error, under a
        // memory limit say): the ones made are ended before the caller hears.
        stop_workers();
        throw;
    }
}

worker_pool::~worker_pool() { stop_workers(); }

void worker_pool::stop_workers()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quitting_ = true;
    }
    start_.notify_all();
    for (std::thread& t : workers_) t.join();
    workers_.clear();
}

void worker_pool::take_tasks()
{
    std::unique_lock<std::mutex> lock(mutex_);
    while (next_task_ < tasks_) {
        const int64_t task = next_task_++;
        const task_fn fn = fn_;
        void* const context = context_;
        lock.unlock();
        std::exception_ptr failure;
        try {
            fn(context, task);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        if (failure) {
            if (!failure_) failure_ = failure;
            // The job has failed: the tasks nobody took count as done unrun.
            done_tasks_ += tasks_ - next_task_;
            next_task_ = tasks_;
        }
        if (++done_tasks_ == tasks_) finished_.notify_all();
    }
}

void worker_pool::run(int64_t tasks, task_fn fn, void* context)
{
    if (tasks <= 0) return;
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
        done_tasks_ = 0;
        failure_ = nullptr;
        ++generation_;
    }
    start_.notify_all();
    take_tasks();
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, [this] { return done_tasks_ == tasks_; });
    if (failure_) {
        std::exception_ptr failure = failure_;
        failure_ = nullptr;
        lock.unlock();
        std::rethrow_exception(failure);
    }
}

void worker_pool::work()
{
    uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            start_.wait(lock, [&] { return quitting_ || generation_ != seen; });
            if (quitting_) return;
            seen = generation_;
        }
        take_tasks();
    }
}
