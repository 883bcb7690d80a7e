#pragma once

// View > Record Turntable...: N PNG frames of a full turn about the vertical
// axis of the view as it is shown, written by `gl_sp_snapshot --state FILE
// --turntable N --out DIR` (the program beside the viewer's own executable),
// so that each frame is the snapshot of that view at its angle. The view's
// state goes to a temporary file in $TMPDIR (or /tmp) that is removed when the
// recording ends; the program is started with fork and exec on an argument
// vector (no shell), and a thread of the recorder's own waits for it, so the
// window never waits.
//
// Every member is for the window's thread.

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>

#include "render/scene/view_state.h"

class turntable_recorder {
public:
    turntable_recorder() = default;
    // Stops the recordings still running (stop_all).
    ~turntable_recorder();
    turntable_recorder(const turntable_recorder&) = delete;
    turntable_recorder& operator=(const turntable_recorder&) = delete;

    // Starts recording `frames` (the text as typed: the program checks it)
    // of `state` into `folder` and returns at once. When the program has
    // ended it posts `reply` to the application (be_app) with the string
    // field "error": empty when every frame was written, else one line that
    // says why not (the program's own line when it gave one). A recording
    // ended by stop_all posts nothing.
    void start(const view_state& state, const std::string& frames, const std::string& folder, uint32_t reply);

    // Ends every recording in progress (SIGTERM: the program removes the
    // frame it was writing, so no partial file is left) and waits for them.
    void stop_all();

    // Recordings started and not yet ended.
    int running() const;

private:
    struct job {
        std::mutex lock;
        pid_t pid = -1;        // the program, until it has been reaped
        bool stopped = false;  // stop_all ended it
        bool ended = false;
        std::string state_path;
        std::thread thread;
    };
    void forget_ended();

    std::list<std::unique_ptr<job>> jobs_;
};

// The path of `program` beside the running executable, or just `program`
// when that cannot be read.
std::string program_beside_executable(const std::string& program);
