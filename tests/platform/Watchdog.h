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

class Watchdog {
public:
    explicit Watchdog(std::string what, int seconds = 20)
        : fThread([this, what = std::move(what), seconds] {
              std::unique_lock<std::mutex> lock(fMutex);
              if (!fCond.wait_for(lock, std::chrono::seconds(seconds), [this] { return fDone; })) {
                  std::fprintf(stderr, "watchdog: %s (after %d s)\n", what.c_str(), seconds);
                  std::abort();
              }
          })
    {
    }

    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(fMutex);
            fDone = true;
        }
        fCond.notify_all();
        fThread.join();
    }

private:
    std::mutex fMutex;
    std::condition_variable fCond;
    bool fDone = false;
    std::thread fThread;
};
