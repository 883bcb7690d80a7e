#pragma once

// Running code on the GUI thread from any thread (kit-internal). Calls wait
// in one mutex-guarded queue, first in, first out, and the backend runs one
// per wake-up event, so native events interleave with them. Everything the
// kit sends to the GUI thread goes through this queue: window and menu
// work, and the application's message draining. The wake-up and the test of
// the thread are the backend's; the calls through which its receiver runs the
// queue are listed with them (platform/backend.h).

#include <functional>

#include "platform/backend.h"

namespace gl_sp_kit {

// True in the GUI thread (false while there is no native application).
using backend::on_gui_thread;
// Queues fn onto the GUI thread; returns at once (even on the GUI thread).
void gui_post(std::function<void()> fn);
// On the GUI thread: runs fn now. Elsewhere: queues it and returns.
void gui_run(std::function<void()> fn);
// On the GUI thread: runs fn now. Elsewhere: queues it and waits until it
// ran. Never call it from a thread the GUI thread may be waiting for.
void gui_run_wait(std::function<void()> fn);

}  // namespace gl_sp_kit
