/*
 * Waits either by processing GUI events or by sleeping. The polling wait checks its condition
 * before the deadline and pauses 5 ms between tries, so the condition is tried once even when ms
 * is 0.
 */
#include "tests/support/wait.h"

#include "tests/support/platform/TestSupport.h"

#include <chrono>
#include <thread>

namespace test_support {

void pause(int ms, bool on_gui_thread)
{
    if (on_gui_thread) {
        test_process_events(ms);
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
}

bool wait_until(const std::function<bool()>& condition, int ms, bool on_gui_thread)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        pause(5, on_gui_thread);
    }
    return true;
}

}  // namespace test_support
