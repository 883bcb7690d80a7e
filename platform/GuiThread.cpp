// The GUI thread's call queue: posting, running, and waiting for a call.

#include "platform/GuiThread.h"

#include <deque>
#include <future>
#include <mutex>

namespace gl_sp_kit {

namespace {

std::mutex queueMutex;
std::deque<std::function<void()>> queue;  // under queueMutex

// Takes the oldest call out of the queue; false when it is empty.
bool take_call(std::function<void()>* fn)
{
    std::lock_guard<std::mutex> lock(queueMutex);
    if (queue.empty()) return false;
    *fn = std::move(queue.front());
    queue.pop_front();
    return true;
}

}  // namespace

void gui_post(std::function<void()> fn)
{
    std::lock_guard<std::mutex> lock(queueMutex);
    queue.push_back(std::move(fn));
    backend::gui_wake();
}

void gui_run(std::function<void()> fn)
{
    if (on_gui_thread())
        fn();
    else
        gui_post(std::move(fn));
}

void gui_run_wait(std::function<void()> fn)
{
    if (on_gui_thread()) {
        fn();
        return;
    }
    std::promise<void> done;
    std::future<void> ran = done.get_future();
    gui_post([&] {
        fn();
        done.set_value();
    });
    ran.wait();
}

// --- The kit's entries for the backend ---

void backend::sync_with_posters() { std::lock_guard<std::mutex> lock(queueMutex); }

void backend::run_next_call()
{
    std::function<void()> fn;
    if (take_call(&fn)) fn();
}

void backend::run_all_calls()
{
    std::function<void()> fn;
    while (take_call(&fn)) fn();
}

}  // namespace gl_sp_kit
