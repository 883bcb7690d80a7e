#pragma once

// The GL work waiting for the renderer while a frame is handed over in
// blocks, kept short: at the end of each block the GL is flushed, so that the
// renderer works on the block while the next is handed over; where the GL has
// sync objects (GL 3.2, ARB_sync) each block is marked with a fence, and the
// block before the last one must be drawn before a new one begins, so that no
// more than two blocks wait. A frame stopped between blocks then leaves
// little for the renderer to finish, and the stop (or the program's end)
// waits for little. Without sync objects the blocks are only flushed.
//
// The entry points are the array drawer's (array_gl.h), from the lookup
// its caller gives. Use with the context current, from the thread that holds
// it; allocates nothing.

#include "render/frame/array_gl.h"

class draw_queue {
public:
    enum class fences : bool { off, on };

    // With `use` off (or a GL without sync objects) the blocks are flushed only.
    explicit draw_queue(const array_gl& gl, fences use = fences::on)
        : gl_(gl), fences_(use == fences::on && gl.fence_sync && gl.client_wait_sync && gl.delete_sync)
    {
    }
    ~draw_queue() { finish(); }
    draw_queue(const draw_queue&) = delete;
    draw_queue& operator=(const draw_queue&) = delete;

    // Ends the block just handed over: waits until the block before it is
    // drawn, marks this one, and flushes.
    void end_block();
    // Deletes the last fence; the work it marks goes on.
    void finish();

private:
    const array_gl& gl_;
    bool fences_;
    void* queued_ = nullptr;  // the fence after the last block ended
};
