/*
 * Holds at most one fence between blocks: each end_block waits on the fence its predecessor left,
 * then replaces it.
 */
#include "render/frame/draw_queue.h"

namespace {

constexpr GLenum sync_gpu_commands_complete = 0x9117;  // GL_SYNC_GPU_COMMANDS_COMPLETE
constexpr GLbitfield sync_flush_commands_bit = 0x1;    // GL_SYNC_FLUSH_COMMANDS_BIT
// A wait never lasts beyond this, whatever the renderer does.
constexpr uint64_t wait_nanoseconds = 1000000000;

}  // namespace

void draw_queue::end_block()
{
    if (fences_) {
        if (queued_) {
            // The wait's result is not used: after a timeout of one second the frame simply goes
            // on.
            gl_.client_wait_sync(queued_, sync_flush_commands_bit, wait_nanoseconds);
            gl_.delete_sync(queued_);
        }
        queued_ = gl_.fence_sync(sync_gpu_commands_complete, 0);
    }
    gl_.flush();
}

void draw_queue::finish()
{
    if (queued_) gl_.delete_sync(queued_);
    queued_ = nullptr;
}
