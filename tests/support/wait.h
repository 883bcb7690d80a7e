#pragma once

// Waits that keep Qt's loop running when called on the GUI thread, which is
// the test's main thread; other threads sleep in between.

#include <functional>

namespace test_support {

// Polls `condition` until it holds or `ms` pass; on the GUI thread it runs
// Qt's loop in between. Returns whether it held.
bool wait_until(const std::function<bool()>& condition, int ms, bool on_gui_thread = true);

// Runs Qt's loop (GUI thread) or sleeps (other threads) for `ms`.
void pause(int ms, bool on_gui_thread = true);

}  // namespace test_support
