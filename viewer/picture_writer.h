#pragma once

// View > Save Picture...: the picture read from the window is written as a
// PNG (export/png_file.h) on a thread of its own, so that the window's thread
// never waits for the file. A FIFO waits there for its reader and for the
// reader to take the bytes, while the window's menus, keys and close button go
// on; quitting gives such a write up.
//
// Used from the window's thread only; each write's own thread touches nothing
// of the window.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class picture_writer {
public:
    picture_writer() = default;
    // Gives up the writes in progress and waits for their threads.
    ~picture_writer();
    picture_writer(const picture_writer&) = delete;
    picture_writer& operator=(const picture_writer&) = delete;

    // Writes the picture (width * height RGB triples, top row first) to
    // `path` on a new thread and, when it is done, posts `reply` (a message
    // code) to the application (be_app, which outlives the window) with the
    // string field "error": empty when the file was written, else its one
    // line. A write given up by cancel_all() posts nothing. Returns at once.
    void start(const std::string& path, int width, int height, std::vector<uint8_t> rgb, uint32_t reply);

    // Gives up every write in progress (a FIFO with no reader, or one that
    // takes no more) and waits until their threads have ended; each ends
    // within a poll interval. Later starts are given up at once.
    void cancel_all();

private:
    struct write_job {
        std::thread thread;
        std::atomic<bool> done{false};
    };
    // Joins the threads of the writes that have ended.
    void forget_finished();

    std::shared_ptr<std::atomic<bool>> cancel_ = std::make_shared<std::atomic<bool>>(false);
    std::vector<std::unique_ptr<write_job>> jobs_;
};
