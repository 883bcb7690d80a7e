#pragma once

// Ends a hung test fast: aborts with a clear message when the scope is not
// left within the time limit.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace test_support {

class watchdog {
public:
    explicit watchdog(std::string what, int seconds = 20)
        : thread_([this, what = std::move(what), seconds] {
              std::unique_lock<std::mutex> lock(mutex_);
              if (!cond_.wait_for(lock, std::chrono::seconds(seconds), [this] { return done_; })) {
                  std::fprintf(stderr, "watchdog: %s (after %d s)\n", what.c_str(), seconds);
                  std::abort();
              }
          })
    {
    }

    ~watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        cond_.notify_all();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable cond_;
    bool done_ = false;
    std::thread thread_;
};

}  // namespace test_support
