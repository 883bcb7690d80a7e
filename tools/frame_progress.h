#pragma once

// A frame's progress on the tools' progress bar: while the caller's thread
// computes or draws a frame with a control, a thread of this object's own
// reads the control's grid points done and total every 50 ms and drives a
// progress_reporter with them. With a second label, a frame drawn from its
// arrays then gets a bar of its own under that label once the draw begins,
// driven by the vertices handed to the GL (the renderer's work, which may take
// longer than computing them). The frame itself is untouched: it only counts
// its points and vertices, as it does for any control. Nothing runs when the
// descriptor is not a terminal.

#include "render/settings/frame_control.h"

#include <condition_variable>
#include <mutex>
#include <thread>

class frame_progress {
public:
    frame_progress(const char* label, const frame_control& control, int fd = 2, const char* drawing_label = nullptr);
    ~frame_progress() { finish(); }
    frame_progress(const frame_progress&) = delete;
    frame_progress& operator=(const frame_progress&) = delete;

    // Stops watching and clears the bar; the frame is over.
    void finish();

private:
    void watch();

    const char* label_;
    const char* drawing_label_;
    const frame_control& control_;
    int fd_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};
