// Sleeping and the clock.

#include <chrono>
#include <thread>

#include "platform/OS.h"

// Sleeps the calling thread and reads a monotonic microsecond clock; a zero or negative snooze
// returns B_OK at once.
status_t snooze(bigtime_t microseconds)
{
    if (microseconds > 0) std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
    return B_OK;
}

bigtime_t system_time()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}
