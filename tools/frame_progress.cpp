/*
 * Polls a frame's counters from a second thread and shows them as one bar, or as two in turn. The
 * constructor starts the thread; finish() raises the stop flag, wakes the thread and joins it, so
 * a later call, such as the destructor's, finds nothing to join. The counters are read relaxed
 * because they feed just a display.
 */
#include "tools/frame_progress.h"

#include "tools/progress.h"

#include <chrono>
#include <memory>
#include <unistd.h>

frame_progress::frame_progress(const char* label, const frame_control& control, int fd, const char* drawing_label)
    : label_(label), drawing_label_(drawing_label), control_(control), fd_(fd)
{
    if (isatty(fd_)) thread_ = std::thread([this] { watch(); });
}

void frame_progress::finish()
{
    if (!thread_.joinable()) return;
    {
        // Set under the mutex, so the wake-up cannot slip in between the watcher's test of the
        // flag and its sleep.
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void frame_progress::watch()
{
    // Each bar is made once the frame has published its total, so its clock
    // starts with the frame's first points, or with its draw.
    std::unique_ptr<progress_reporter> bar;
    bool drawing = false;
    std::unique_lock<std::mutex> lock(mutex_);
    while (!wake_.wait_for(lock, std::chrono::milliseconds(50), [this] { return stopping_; })) {
        const int64_t vertices = control_.vertices_total.load(std::memory_order_relaxed);
        if (drawing_label_ && vertices > 0) {
            if (!drawing) {
                if (bar) bar->finish();
                bar = std::make_unique<progress_reporter>(drawing_label_, vertices, fd_);
                drawing = true;
            }
            bar->advance_to(control_.vertices_drawn.load(std::memory_order_relaxed));
            continue;
        }
        const int64_t total = control_.points_total.load(std::memory_order_relaxed);
        // Once the drawing bar exists, the points no longer move a bar.
        if (total <= 0 || drawing) continue;
        if (!bar) bar = std::make_unique<progress_reporter>(label_, total, fd_);
        bar->advance_to(control_.points_done.load(std::memory_order_relaxed));
    }
    if (bar) bar->finish();
}
