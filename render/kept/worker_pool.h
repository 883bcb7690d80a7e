#pragma once

// A fixed set of worker threads, made once, that run the tasks of one job
// together with the thread that hands the job in. A job is a count of tasks
// and one function called with each task's index; tasks are taken in index
// order by whichever thread is free, and run() returns once every task has
// finished, with everything the tasks wrote visible to the caller.
//
// Handing in a job allocates nothing. One job at a time: run() called from
// two threads at once runs the jobs one after the other.
//
// A task that throws (std::bad_alloc, say) never ends a worker: the exception
// is caught where the task ran, the tasks not yet taken are dropped, and run()
// rethrows the first one in the caller once the tasks already running have
// finished. The pool is ready for the next job.

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

class worker_pool {
public:
    using task_fn = void (*)(void* context, int64_t task);

    // `threads` working on each job, the caller included, so threads - 1 are
    // made; 0 takes the machine's hardware_concurrency(). Throws
    // std::system_error, with no thread left running, when one cannot be made.
    explicit worker_pool(unsigned threads = 0);
    ~worker_pool();
    worker_pool(const worker_pool&) = delete;
    worker_pool& operator=(const worker_pool&) = delete;

    unsigned threads() const { return static_cast<unsigned>(workers_.size()) + 1; }

    void run(int64_t tasks, task_fn fn, void* context);

private:
    void work();
    // Ends and joins every worker.
    void stop_workers();
    // Runs tasks of the current job until none is left to take.
    void take_tasks();

    std::mutex job_mutex_;  // one job at a time
    std::mutex mutex_;
    std::condition_variable start_;
    std::condition_variable finished_;
    uint64_t generation_ = 0;  // counts jobs; a worker starts on a change
    bool quitting_ = false;
    task_fn fn_ = nullptr;
    void* context_ = nullptr;
    // The current job, all under mutex_.
    int64_t tasks_ = 0;
    int64_t next_task_ = 0;
    int64_t done_tasks_ = 0;
    std::exception_ptr failure_;  // the job's first exception
    std::vector<std::thread> workers_;
};
