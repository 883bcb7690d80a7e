#pragma once

// Running code on Qt's GUI thread from any thread. Calls are queued in our
// own mutex-guarded queue (first in, first out) and run one per Qt event,
// so Qt events interleave and the hand-over is visible to thread checkers.

#include <functional>

namespace gl_sp_qt {

// GUI thread: set up and tear down the queue's receiver (BApplication does).
void gui_init();
void gui_shutdown();

// True in Qt's GUI thread (false while there is no Qt application).
bool on_gui_thread();
// Queues fn onto the GUI thread; returns at once (even on the GUI thread).
void gui_post(std::function<void()> fn);
// On the GUI thread: runs fn now. Elsewhere: queues it and returns.
void gui_run(std::function<void()> fn);
// On the GUI thread: runs fn now. Elsewhere: queues it and waits until it
// ran. Never call it from a thread the GUI thread may be waiting for.
void gui_run_wait(std::function<void()> fn);

}  // namespace gl_sp_qt
