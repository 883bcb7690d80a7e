#pragma once

// Running code on the GUI thread from any thread (kit-internal). Calls wait
// in one mutex-guarded queue, first in, first out, and the backend runs one
// per wake-up event, so native events interleave with them. Everything the
// kit sends to the GUI thread goes through this queue: window and menu
// work, and the application's message draining.

#include <functional>

namespace gl_sp_kit {

// True in the GUI thread (false while there is no native application).
// Provided by the backend.
bool on_gui_thread();
// Queues fn onto the GUI thread; returns at once (even on the GUI thread).
void gui_post(std::function<void()> fn);
// On the GUI thread: runs fn now. Elsewhere: queues it and returns.
void gui_run(std::function<void()> fn);
// On the GUI thread: runs fn now. Elsewhere: queues it and waits until it
// ran. Never call it from a thread the GUI thread may be waiting for.
void gui_run_wait(std::function<void()> fn);

// --- the backend's side ---

// GUI thread: set up and tear down the backend's receiver of wake-up events
// (BApplication does). gui_shutdown() first runs what is still queued, so
// nothing queued for a window is lost. Provided by the backend.
void gui_init();
void gui_shutdown();
// Asks the GUI thread for one run_next_call(). Called by gui_post with the
// queue's mutex held, so whatever it allocates is published under that
// mutex. Provided by the backend.
void gui_wake();
// Takes and releases the queue's mutex. The backend's receiver calls it
// before it looks at a wake-up event, which was made under that mutex: the
// native hand-over is not visible to thread checkers.
void sync_with_posters();
// GUI thread, once per wake-up: runs the oldest queued call, if any.
void run_next_call();
// GUI thread: runs queued calls until the queue is empty.
void run_all_calls();

}  // namespace gl_sp_kit
